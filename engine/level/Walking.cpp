// Scripted walks steer like a player: the forward key held, the view turned by the look input. The
// look input's effect depends on the player's sensitivity and smoothing settings, so the turn is
// measured frame by frame and the input scaled to it.

#include "engine/level/Walking.h"

#include <cmath>
#include <sstream>

#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/level/Level.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

constexpr const char* kForwardKey = "W";
constexpr float kReach = 1.3f;        // from the eye: well inside the look ray's 2 m
constexpr float kCornerReached = 0.3f;
constexpr long kDefaultFrames = 1200;

std::string Here(Vector3 p) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Walker {
    GameObject* player = nullptr;
    CharacterController* capsule = nullptr;
    Transform* camera = nullptr;
};

Walker FindWalker(Scene& scene) {
    Walker w;
    w.player = scene.FindWithTag("Player");
    if (!w.player) throw ScriptError("no active object tagged Player to walk");
    w.capsule = w.player->GetComponent<CharacterController>();
    if (!w.capsule) throw ScriptError("the player has no character capsule");
    for (GameObject* o : scene.FindGameObjectsWithTag("MainCamera"))
        if (o->transform().IsChildOf(&w.player->transform())) w.camera = &o->transform();
    if (!w.camera) w.camera = &w.player->transform();
    return w;
}

// Yaw and pitch (degrees) of the direction from `from` to `to`, as the player's body and camera hold them.
void Angles(Vector3 from, Vector3 to, float& yaw, float& pitch) {
    Vector3 d = to - from;
    yaw = std::atan2(d.x, d.z) * kRad2Deg;
    pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * kRad2Deg;
}

float Pitch(const Transform& camera) {
    Vector3 f = camera.forward();
    return -std::atan2(f.y, std::hypot(f.x, f.z)) * kRad2Deg;
}

float Yaw(const Transform& body) {
    Vector3 f = body.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

// Turns the view by the look input. How far a unit of input turns it depends on the player's
// sensitivity, and with smoothing on the view follows the input over several frames: so the turn a
// unit of input makes is measured first, once the view has come to rest.
class Steering {
public:
    Steering(ScriptContext& ctx, const Walker& w) : ctx_(ctx), w_(w), input_(ctx.engine().input()) {
        wasLocked_ = input_.pointerLocked;
        // Mouse look answers only while the pointer is held by the game.
        input_.pointerLocked = true;
    }
    ~Steering() {
        input_.ReleaseKey(kForwardKey);
        input_.pointerLocked = wasLocked_;
    }

    // Degrees per unit of input, about the vertical (yaw) and the horizontal (pitch) axis.
    void Calibrate(bool pitchToo) {
        constexpr float kProbe = 20.0f;
        Settle();  // a turn still under way would count as the probe's
        float yaw0 = Yaw(body()), pitch0 = Pitch(*w_.camera);
        // The pitch probe turns toward the horizon: from a view near straight up or down, a turn
        // the other way would stop at the look's limit and measure too little.
        const float pitchProbe = !pitchToo ? 0.0f : pitch0 > 0 ? kProbe : -kProbe;
        Input({kProbe, pitchProbe}, false);
        Settle();
        yawGain_ = Mathf::DeltaAngle(yaw0, Yaw(body())) / kProbe;
        if (pitchToo) pitchGain_ = (Pitch(*w_.camera) - pitch0) / pitchProbe;
        if (std::fabs(yawGain_) < 1e-4f || (pitchToo && std::fabs(pitchGain_) < 1e-4f))
            throw ScriptError("the view does not turn (are the controls off?)");
        commanded_ = Yaw(body());
    }

    // Turns straight onto the angles (pitch only when given), in a few settled steps.
    bool TurnTo(float yaw, const float* pitch) {
        for (int step = 0; step < 10; ++step) {
            float ey = Mathf::DeltaAngle(Yaw(body()), yaw);
            float ep = pitch ? *pitch - Pitch(*w_.camera) : 0.0f;
            if (std::fabs(ey) < 0.2f && std::fabs(ep) < 0.2f) return true;
            Input({ey / yawGain_, pitch ? ep / pitchGain_ : 0.0f}, false);
            Settle();
        }
        return false;
    }

    // One frame of walking toward a heading: the turn is spread over frames, and the forward key
    // is held only while the body faces nearly the right way.
    void WalkFrame(float yaw) {
        // What was asked for runs at most a little ahead of the view, so that a gain measured a bit
        // wrong is made good by the view's own turn.
        float actual = Yaw(body());
        commanded_ = actual + std::clamp(Mathf::DeltaAngle(actual, commanded_), -15.0f, 15.0f);
        float turn = std::clamp(Mathf::DeltaAngle(commanded_, yaw), -10.0f, 10.0f);
        commanded_ += turn;
        Input({turn / yawGain_, 0}, std::fabs(Mathf::DeltaAngle(actual, yaw)) < 30.0f);
    }

private:
    Transform& body() const { return w_.player->transform(); }

    void Input(Vector2 delta, bool walk) {
        input_.mouseDelta = delta;
        if (walk)
            input_.PressKey(kForwardKey);
        else
            input_.ReleaseKey(kForwardKey);
        ctx_.Advance(1);
    }

    // Frames without input until the view stops turning.
    void Settle() {
        float yaw = Yaw(body()), pitch = Pitch(*w_.camera);
        for (int i = 0, still = 0; i < 120 && still < 2; ++i) {
            Input({0, 0}, false);
            float y = Yaw(body()), p = Pitch(*w_.camera);
            still = (std::fabs(Mathf::DeltaAngle(yaw, y)) < 0.002f && std::fabs(p - pitch) < 0.002f) ? still + 1 : 0;
            yaw = y, pitch = p;
        }
    }

    ScriptContext& ctx_;
    const Walker& w_;
    InputState& input_;
    bool wasLocked_ = false;
    float yawGain_ = 0, pitchGain_ = 0;
    float commanded_ = 0;
};

void LookAt(ScriptContext& ctx, const Walker& w, GameObject& target, const std::string& name) {
    Steering steer(ctx, w);
    steer.Calibrate(true);
    Vector3 aim = WalkTarget(target);
    if (target.GetComponent<PlanRoom>()) aim.y = w.camera->position().y;
    float yaw, pitch;
    Angles(w.camera->position(), aim, yaw, pitch);
    pitch = std::clamp(pitch, -79.0f, 79.0f);
    if (!steer.TurnTo(yaw, &pitch)) throw ScriptError("could not turn the view onto '" + name + "'");
}

// How far an eye over a standing spot is from an object's box (from its middle when it has none): an
// arm's length means the walk may end there.
float Reach(const GameObject& o, Vector3 feet) {
    Vector3 eye = feet + Vector3{0, 1.6f, 0};
    for (auto* box : o.GetComponents<BoxCollider>()) {
        if (!box->enabled || box->isTrigger) continue;
        Vector3 local = o.transform().InverseTransformPoint(eye) - box->center;
        Vector3 h = box->size * 0.5f;
        Vector3 nearest{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
        return (o.transform().TransformPoint(nearest + box->center) - eye).Magnitude();
    }
    return (WalkTarget(o) - eye).Magnitude();
}

struct Goal {
    GameObject* object = nullptr;
    Vector3 aim;       // what the walk is for
    Vector3 onMesh;    // where it ends
    std::vector<Vector3> corners;
};

void ParseWalkTo(const std::vector<std::string>& w, std::string& target, bool& byTag, long& frames) {
    size_t at = 1;
    byTag = false;
    if (w.size() >= 3 && w[1] == "tag") {
        byTag = true;
        at = 2;
    }
    if (at >= w.size()) throw ScriptError("usage: walkto OBJECT [max K] | walkto tag TAG [max K]");
    target = w[at++];
    frames = kDefaultFrames;
    if (at == w.size()) return;
    if (at + 2 != w.size() || w[at] != "max") throw ScriptError("usage: walkto OBJECT [max K] | walkto tag TAG [max K]");
    char* end = nullptr;
    frames = std::strtol(w[at + 1].c_str(), &end, 10);
    if (w[at + 1].empty() || *end || frames <= 0) throw ScriptError("expected a frame count after 'max'");
}

void WalkTo(const std::vector<std::string>& words, ScriptContext& ctx) {
    std::string name;
    bool byTag;
    long maxFrames;
    ParseWalkTo(words, name, byTag, maxFrames);
    Scene* scene = ctx.engine().activeScene();
    if (!scene) throw ScriptError("no scene");
    Walker w = FindWalker(*scene);
    Physics::SyncTransforms();

    std::vector<GameObject*> candidates;
    if (byTag) {
        candidates = scene->FindGameObjectsWithTag(name);
        if (candidates.empty()) throw ScriptError("no active object tagged '" + name + "'");
    } else {
        GameObject* o = ctx.FindObject(name);
        if (!o) throw ScriptError("no object '" + name + "'");
        candidates.push_back(o);
    }
    Vector3 feet = w.player->transform().position() + Vector3{0, w.capsule->center.y - w.capsule->height * 0.5f, 0};

    // The nearest target by the length of the walk there.
    Goal best;
    float bestLength = 1e30f;
    std::string why;
    for (GameObject* o : candidates) {
        Goal g;
        g.object = o;
        g.aim = WalkTarget(*o);
        PlayerMeshOptions mo;
        mo.clip = true;
        mo.from = feet;
        mo.to = g.aim;
        // The walk ignores the player's own capsule and the target itself (a door to walk up to).
        auto mesh = BuildPlayerMesh(*scene, *w.capsule, mo);
        if (!mesh) {
            why = "nothing walkable around the player";
            continue;
        }
        // Spots to end at: the walkable point nearest the object, and points round it; the way to a
        // spot may stop short of it (the top of a bed, the far side of a door), and a way that ends
        // within arm's length of the object, or inside the room asked for, will do.
        auto* room = o->GetComponent<PlanRoom>();
        std::vector<Vector3> spots;
        Vector3 on;
        if (mesh->NearestPoint(g.aim, {1.6f, 3.0f, 1.6f}, on)) spots.push_back(on);
        if (!room)
            for (float r : {0.7f, 1.1f})
                for (int k = 0; k < 8; ++k) {
                    float a = static_cast<float>(k) * kPi / 4;
                    Vector3 round = g.aim + Vector3{std::cos(a) * r, -1.0f, std::sin(a) * r};
                    if (mesh->NearestPoint(round, {0.3f, 1.2f, 0.3f}, on)) spots.push_back(on);
                }
        if (spots.empty()) {
            why = "'" + o->name + "' is nowhere near where the player can walk";
            continue;
        }
        // Ending within a step of a spot this near keeps the object inside the look ray's 2 m even
        // when it lies on the floor; straight above it the view could not tilt down far enough.
        auto good = [&](Vector3 end) {
            if (!room) {
                Vector3 eye = end + Vector3{0, 1.6f, 0};
                float flat = Flat(eye, g.aim), drop = eye.y - g.aim.y;
                return Reach(*o, end) < 1.75f && std::atan2(drop, flat) * kRad2Deg < 70.0f;
            }
            Vector3 inRoom = o->transform().InverseTransformPoint(end);
            return inRoom.x > 0.3f && inRoom.x < room->max.x - room->min.x - 0.3f && inRoom.z > 0.3f &&
                   inRoom.z < room->max.y - room->min.y - 0.3f && std::fabs(inRoom.y) < 0.6f;
        };
        // The shortest way to a spot within reach; failing that, the shortest complete one (the
        // check after the walk then tells what was out of reach).
        bool found = false, foundGood = false;
        float shortest = 1e30f;
        for (Vector3 spot : spots) {
            std::vector<Vector3> corners;
            bool complete = false;
            if (!mesh->FindPath(feet, spot, corners, complete) || corners.empty()) continue;
            bool reachable = good(corners.back());
            if (!complete && !reachable) continue;
            if (foundGood && !reachable) continue;
            float length = 0;
            Vector3 prev = feet;
            for (Vector3 c : corners) length += (c - prev).Magnitude(), prev = c;
            if (length < shortest || (reachable && !foundGood)) {
                foundGood = foundGood || reachable;
                shortest = length;
                g.corners = corners;
                g.onMesh = corners.back();
                found = true;
            }
        }
        if (!found) {
            why = "no way for the player from " + Here(feet) + " to '" + o->name + "' (a closed door?)";
            continue;
        }
        float length = 0;
        Vector3 prev = feet;
        for (Vector3 c : g.corners) length += (c - prev).Magnitude(), prev = c;
        if (length < bestLength) bestLength = length, best = g;
    }
    if (!best.object) throw ScriptError(why);

    const bool room = best.object->GetComponent<PlanRoom>() != nullptr;
    auto arrived = [&]() {
        Vector3 p = w.player->transform().position();
        if (room) {
            auto* r = best.object->GetComponent<PlanRoom>();
            Vector3 local = best.object->transform().InverseTransformPoint(p);
            // Well inside: a metre from the walls, or less in a small room.
            float wdt = r->max.x - r->min.x, dpt = r->max.y - r->min.y;
            float m = std::min(1.0f, 0.4f * std::min(wdt, dpt));
            // On the room's own floor, not on a storey above or below it.
            float sole = local.y + w.capsule->center.y - w.capsule->height * 0.5f;
            if (local.x > m && local.x < wdt - m && local.z > m && local.z < dpt - m && std::fabs(sole) < 0.25f) return true;
        } else if ((w.camera->position() - best.aim).Magnitude() < kReach) {
            return true;
        }
        Vector3 sole = p + Vector3{0, w.capsule->center.y - w.capsule->height * 0.5f, 0};
        return Flat(sole, best.onMesh) < kCornerReached && std::fabs(sole.y - best.onMesh.y) < 0.6f;
    };

    {
        Steering steer(ctx, w);
        steer.Calibrate(false);
        const Vector3 start = w.player->transform().position();
        size_t next = 0;
        float lastDistance = 1e30f;
        long lastCheck = 0;
        for (long frame = 0;; ++frame) {
            if (arrived()) break;
            if (frame >= maxFrames)
                throw ScriptError("did not reach '" + best.object->name + "' within " + std::to_string(maxFrames) +
                                  " frames (the player is at " + Here(w.player->transform().position()) + ")");
            Vector3 p = w.player->transform().position();
            while (next + 1 < best.corners.size() && Flat(p, best.corners[next]) < kCornerReached) ++next;
            // Aim a little ahead on the way rather than at its next corner, which pulls the walk
            // back onto the line after every drift (on a stair an edge is never far).
            Vector3 from = next == 0 ? start : best.corners[next - 1];
            Vector3 to = best.corners[std::min(next, best.corners.size() - 1)];
            Vector3 seg{to.x - from.x, 0, to.z - from.z};
            float len = seg.Magnitude();
            Vector3 c = to;
            if (len > 1e-3f) {
                Vector3 u = seg / len;
                float along = std::clamp(Vector3::Dot(Vector3{p.x - from.x, 0, p.z - from.z}, u) + 0.6f, 0.0f, len);
                c = from + u * along;
            }
            steer.WalkFrame(std::atan2(c.x - p.x, c.z - p.z) * kRad2Deg);
            // Walking into something that was not there when the way was found shows as no progress
            // along the way.
            if (frame - lastCheck >= 120) {
                float d = (to - p).Magnitude();
                for (size_t k = next; k + 1 < best.corners.size(); ++k) d += (best.corners[k + 1] - best.corners[k]).Magnitude();
                if (d > lastDistance - 0.2f)
                    throw ScriptError("stuck at " + Here(w.player->transform().position()) + " on the way to '" +
                                      best.object->name + "'");
                lastDistance = d;
                lastCheck = frame;
            }
        }
    }
    LookAt(ctx, w, *best.object, best.object->name);
}

void Look(const std::vector<std::string>& words, ScriptContext& ctx) {
    Scene* scene = ctx.engine().activeScene();
    if (!scene) throw ScriptError("no scene");
    GameObject* o = ctx.FindObject(words[1]);
    if (!o) throw ScriptError("no object '" + words[1] + "'");
    Walker w = FindWalker(*scene);
    LookAt(ctx, w, *o, words[1]);
}

// Whether a collider stops the capsule: solid, and on a layer the capsule's layer meets.
bool Blocks(const Collider& c, unsigned mask) {
    if (!c.enabled || c.isTrigger || c.shape() == Collider::Shape::Character) return false;
    if (!(mask & Layers::Mask(c.gameObject().layer))) return false;
    // What falls and rolls is not ground to plan a walk on.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && !rb->isKinematic && c.shape() != Collider::Shape::Mesh) return false;
    return true;
}

}  // namespace

Vector3 WalkTarget(const GameObject& o) {
    if (auto* r = o.GetComponent<PlanRoom>())
        return o.transform().TransformPoint({(r->max.x - r->min.x) * 0.5f, 0, (r->max.y - r->min.y) * 0.5f});
    // The middle of all of its solid boxes (furniture is often several), else of any collider.
    bool any = false;
    Vector3 lo, hi;
    for (auto* box : o.GetComponents<BoxCollider>()) {
        if (!box->enabled || box->isTrigger) continue;
        for (int i = 0; i < 8; ++i) {
            Vector3 corner = box->center + Vector3{(i & 1 ? 0.5f : -0.5f) * box->size.x, (i & 2 ? 0.5f : -0.5f) * box->size.y,
                                                   (i & 4 ? 0.5f : -0.5f) * box->size.z};
            Vector3 p = o.transform().TransformPoint(corner);
            lo = any ? Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
            hi = any ? Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
            any = true;
        }
    }
    if (any) return (lo + hi) * 0.5f;
    for (auto* c : o.GetComponents<Collider>())
        if (c->enabled && c->shape() != Collider::Shape::Character) return o.transform().TransformPoint(c->center);
    return o.transform().position();
}

std::unique_ptr<NavMeshData> BuildPlayerMesh(Scene& scene, const CharacterController& capsule, const PlayerMeshOptions& options) {
    unsigned mask = Physics::CollisionMask(capsule.gameObject().layer);
    std::vector<Vector3> verts;
    std::vector<int> tris;
    for (GameObject* o : scene.AllObjects()) {
        if (!o->activeInHierarchy() || o == &capsule.gameObject()) continue;
        if (options.ignore && options.ignore(*o)) continue;
        for (Collider* c : o->GetComponents<Collider>())
            if (Blocks(*c, mask)) AppendColliderTriangles(*c, verts, tris);
    }
    NavMeshBuildSettings s;
    s.agentRadius = capsule.radius;
    s.agentHeight = capsule.height;
    s.agentClimb = capsule.stepOffset;
    s.agentSlope = capsule.slopeLimit;
    s.cellSize = 0.1f;
    s.cellHeight = 0.05f;
    if (options.clip) {
        s.clip = true;
        s.clipMin = {std::min(options.from.x, options.to.x) - options.around, std::min(options.from.y, options.to.y) - 6,
                     std::min(options.from.z, options.to.z) - options.around};
        s.clipMax = {std::max(options.from.x, options.to.x) + options.around, std::max(options.from.y, options.to.y) + 6,
                     std::max(options.from.z, options.to.z) + options.around};
    }
    auto mesh = std::make_unique<NavMeshData>();
    if (!mesh->Build(verts, tris, s)) return nullptr;
    return mesh;
}

void AddWalkingCommands() {
    ScriptCommand walkto;
    walkto.help =
        "  walkto OBJECT [max K]            walk the player to within reach of OBJECT (a room: into it) with the\n"
        "  walkto tag TAG [max K]           forward key and the look input, then look at it; fails when no way\n"
        "                                   leads there (a closed door) or after K frames (default 1200)\n";
    walkto.check = [](const std::vector<std::string>& w) {
        std::string t;
        bool byTag;
        long k;
        ParseWalkTo(w, t, byTag, k);
    };
    walkto.run = WalkTo;
    AddScriptCommand("walkto", walkto);

    ScriptCommand look;
    look.help = "  look OBJECT                      turn the view onto OBJECT with the look input\n";
    look.check = [](const std::vector<std::string>& w) {
        if (w.size() != 2) throw ScriptError("usage: look OBJECT");
    };
    look.run = Look;
    AddScriptCommand("look", look);
}

}  // namespace engine
