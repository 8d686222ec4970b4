// Collide-and-slide for the character capsule, on Bullet convex sweeps: lift by the step offset,
// slide across, settle back down; refuse a step that lands on a slope too steep to stand on.

#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vector3 point{}, normal{};
    PhysicsBody* body = nullptr;
};

// Finds the closest body that blocks the capsule. The capsule itself, triggers and layers that its
// own layer does not collide with are left out before any shape test.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    int layer;
    btVector3 dir;
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* s, int l)
        : ClosestConvexResultCallback(from, to), self(s), layer(l), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
        return BodyAlive(b) && !b->trigger && (Physics::CollisionMask(layer) & Layers::Mask(b->layer)) != 0;
    }
    // Returning the current closest fraction unchanged makes Bullet go on as if this contact had
    // not been found. A floor with normal (0, 1, 0) therefore stops neither a lift, where the dot
    // product is 1, nor a level walk, where it is 0.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching something while moving away from it is no obstacle.
        if (n.dot(dir) >= -1e-5f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Keeps only the deepest overlap, as the vector that moves the capsule out of it.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    int layer;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
        return BodyAlive(b) && !b->trigger && (Physics::CollisionMask(layer) & Layers::Mask(b->layer)) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet gives overlap as a negative distance: -0.03 becomes a push of 0.03 along the
        // normal, while anything shallower than 0.0001 is ignored.
        float d = cp.getDistance();
        if (d >= -1e-4f) return 0;
        // The normal on B points from B towards A.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        if (-d > deepest) {
            deepest = -d;
            push = n * -d;
        }
        return 0;
    }
};

// The working state of a single Move. It holds references to the body and the controller, so it
// must not outlive that call.
struct Solver {
    PhysicsSystem::Impl& world;
    PhysicsBody& self;
    CharacterController& cc;
    float halfSeg;
    float radius;
    float skin;
    // Smallest upward part of a normal that still counts as ground: about 0.707 for a limit of 45
    // degrees.
    float walkableCos;
    Vector3 moveDir;
    float travelled = 0;
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerColliderHit> hits;
    bool lastDownWalkable = false;
    bool lastDownHit = false;
    Vector3 lastDownPoint{};

    Solver(PhysicsSystem::Impl& w, PhysicsBody& b, CharacterController& c, Vector3 dir)
        : world(w),
          self(b),
          cc(c),
          halfSeg(c.HalfSegment()),
          radius(c.radius),
          skin(std::max(c.skinWidth, 1e-4f)),
          walkableCos(std::cos(std::clamp(c.slopeLimit, 0.0f, 90.0f) * kDeg2Rad)),
          moveDir(dir) {}

    // Sweeps the body's shape without rotation, so the capsule stays upright however its object is
    // turned. The hit fraction times the length gives the distance: 0.25 of a 2 unit sweep is 0.5.
    // Very short moves return no hit, as they have no usable direction.
    SweepHit Sweep(Vector3 from, Vector3 delta) {
        SweepHit out;
        float len = delta.Magnitude();
        if (len < 1e-7f) return out;
        btTransform a(btQuaternion::getIdentity(), ToBt(from));
        btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
        SweepCallback cb(a.getOrigin(), b.getOrigin(), self.object.get(), self.layer);
        world.world.convexSweepTest(static_cast<const btConvexShape*>(self.shape.get()), a, b, cb, 0);
        if (!cb.hasHit()) return out;
        out.hit = true;
        out.distance = cb.m_closestHitFraction * len;
        out.point = FromBt(cb.m_hitPointWorld);
        out.normal = FromBt(cb.m_hitNormalWorld).Normalized();
        out.body = static_cast<PhysicsBody*>(cb.m_hitCollisionObject->getUserPointer());
        return out;
    }

    // The rounded bottom meets a step's edge at a slant; the surface under that edge is what counts.
    Vector3 SurfaceUnder(const SweepHit& h) {
        // Goes 2 cm against the horizontal part of the normal, which leads from the edge in over
        // the step, then casts from 5 cm above the contact to 5 cm below it.
        Vector3 away = Vector3{h.normal.x, 0, h.normal.z}.Normalized();
        Vector3 from = h.point - away * 0.02f + Vector3{0, 0.05f, 0};
        btVector3 a = ToBt(from), b = ToBt(from + Vector3{0, -0.1f, 0});
        struct Cb : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            int layer;
            Cb(const btVector3& f, const btVector3& t, const btCollisionObject* s, int l)
                : ClosestRayResultCallback(f, t), self(s), layer(l) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (o == self) return false;
                auto* body = static_cast<PhysicsBody*>(o->getUserPointer());
                return BodyAlive(body) && !body->trigger &&
                       (Physics::CollisionMask(layer) & Layers::Mask(body->layer)) != 0;
            }
        } cb(a, b, self.object.get(), self.layer);
        world.world.rayTest(a, b, cb);
        // When the ray finds nothing, the slanted normal of the sweep decides.
        return cb.hasHit() ? FromBt(cb.m_hitNormalWorld).Normalized() : h.normal;
    }

    // The small slack keeps a slope exactly at the limit walkable despite rounding.
    bool Walkable(Vector3 n) const { return n.y >= walkableCos - 1e-3f; }

    // Sorts the contact by its height against the two cap centres. With height 2 and radius 0.5
    // the centres lie 0.5 from the middle, so a contact 0.9 below it is Below and one 0.2 below it
    // is Sides. Flags add up over all reported contacts, but a collider enters the hit list only
    // with its first.
    void Record(const SweepHit& h, Vector3 pos) {
        float rel = h.point.y - pos.y;
        if (rel < -halfSeg - 1e-4f)
            flags |= CollisionFlags::Below;
        else if (rel > halfSeg + 1e-4f)
            flags |= CollisionFlags::Above;
        else
            flags |= CollisionFlags::Sides;
        Collider* c = h.body->collider.get();
        if (!c) return;
        for (auto& existing : hits)
            if (existing.collider == c) return;
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = c;
        hit.gameObject = &c->gameObject();
        hit.point = h.point;
        hit.normal = h.normal;
        hit.moveDirection = moveDir;
        hit.moveLength = travelled;
        hits.push_back(hit);
    }

    // Up ends at the first contact, Down ends on walkable ground and slides along anything
    // steeper, and Across slides along whatever it meets.
    enum class Mode { Across, Up, Down };

    // Moves pos by delta, sliding along what it meets. Returns whether anything was met.
    bool Slide(Vector3& pos, Vector3 delta, Mode mode, bool report) {
        bool any = false;
        Vector3 firstPlane{};
        bool havePlane = false;
        // Each pass handles one surface. The limit bounds the work in tight corners; motion left
        // after five passes is dropped.
        for (int iter = 0; iter < 5; ++iter) {
            float len = delta.Magnitude();
            if (len < 1e-6f) break;
            Vector3 dir = delta / len;
            // Look one skin width further, so that a surface within the skin counts as touched.
            SweepHit h = Sweep(pos, dir * (len + skin));
            if (!h.hit) {
                pos += delta;
                if (report) travelled += len;
                break;
            }
            any = true;
            // Stops one skin width short of the surface. For a move of 1 with a skin of 0.02, a
            // hit at 0.5 advances 0.48 and leaves 0.52 to slide. A surface already inside the skin
            // gives 0, so the capsule is never pulled backwards.
            float advance = std::clamp(h.distance - skin, 0.0f, len);
            pos += dir * advance;
            if (report) {
                travelled += advance;
                Record(h, pos);
            }
            Vector3 rest = dir * (len - advance);
            if (mode == Mode::Up) break;
            if (mode == Mode::Down) {
                // Later passes overwrite these, so they describe the last surface met on the way
                // down. Move uses them to judge whether a step was good.
                lastDownHit = true;
                lastDownPoint = h.point;
                lastDownWalkable = Walkable(h.normal) || Walkable(SurfaceUnder(h));
                // Ending here is what lets a character stand still on a gentle slope; sliding on
                // would carry it downhill each frame.
                if (lastDownWalkable) break;
                // Too steep to stand on: slide down along it.
                rest -= h.normal * Vector3::Dot(rest, h.normal);
                delta = rest;
                continue;
            }
            // Across: walls and steep slopes are treated as upright so the capsule does not climb them.
            Vector3 n = h.normal;
            // A walkable normal is kept as it is, so the remaining motion is led up the slope.
            // With a limit of 45 degrees, a normal of (0.8, 0.6, 0) is too steep and becomes (1,
            // 0, 0), which stops a move along -x instead of lifting it.
            if (!Walkable(n)) {
                n = Vector3{n.x, 0, n.z}.Normalized();
                // A surface facing straight down has no horizontal side to slide along, so the
                // move ends.
                if (n.SqrMagnitude() == 0) break;
            }
            rest -= n * Vector3::Dot(rest, n);
            // Sliding along the new plane may lead back into the one before it. Between two
            // upright walls the crease is vertical, so a level move has no part along it and stops
            // in the corner.
            if (havePlane && Vector3::Dot(rest, firstPlane) < 0) {
                // Wedged between two planes: follow their crease, or stop.
                Vector3 crease = Vector3::Cross(firstPlane, n).Normalized();
                rest = crease * Vector3::Dot(rest, crease);
            }
            // Replaced on each pass, so the test above compares with the plane met just before,
            // not with the first of the whole slide.
            firstPlane = n;
            havePlane = true;
            delta = rest;
        }
        return any;
    }

    // Pushes the capsule out of what it overlaps at the start, one deepest contact per round, as
    // solving one can uncover or cause another. The body and its bounds have to follow pos each
    // round, because the contact test reads them from the physics world.
    void Depenetrate(Vector3& pos) {
        for (int iter = 0; iter < 4; ++iter) {
            btTransform t(btQuaternion::getIdentity(), ToBt(pos));
            self.object->setWorldTransform(t);
            world.world.updateSingleAabb(self.object.get());
            PenetrationCallback cb;
            cb.self = self.object.get();
            cb.layer = self.layer;
            world.world.contactTest(self.object.get(), cb);
            if (cb.deepest <= 0) break;
            // Half a skin width is added so the capsule ends clear of the surface rather than
            // exactly on it.
            pos += FromBt(cb.push) + FromBt(cb.push.normalized()) * (skin * 0.5f);
        }
    }
};

}  // namespace

float CharacterController::HalfSegment() const {
    // Height 2 with radius 0.5 gives 0.5; height 0.8 would give -0.1 and is held at 0.
    return std::max(0.0f, height * 0.5f - radius);
}

// The offset is added without the object's rotation or scale. Move starts from the same sum and
// subtracts the same offset at its end, so the two must stay alike.
Vector3 CharacterController::WorldCenter() const {
    return transform().position() + center;
}

// Frees the capsule from overlaps, walks the motion with a lift for steps, walks it again without
// the lift if that step was no good, and only then writes the transform and reports contacts.
// Handlers therefore run when the object is already at its new place.
CollisionFlags CharacterController::Move(Vector3 motion) {
    Transform& t = transform();
    Vector3 startObject = t.position();
    Engine* engine = Engine::Current();
    float dt = engine ? Time::deltaTime() : 0.0f;
    PhysicsSystem* system = engine ? engine->GetSystem<PhysicsSystem>() : nullptr;
    // Without physics, or while the controller is inactive, the full motion is applied with no
    // collision and the character counts as not grounded.
    if (!system || !isActiveAndEnabled()) {
        t.SetPosition(startObject + motion);
        velocity_ = dt > 0 ? motion / dt : Vector3{};
        flags_ = CollisionFlags::None;
        grounded_ = false;
        return flags_;
    }
    PhysicsSystem::Impl& impl = system->impl();
    PhysicsBody* self = impl.Find(this);
    if (!self) {
        impl.Register(*this);
        self = impl.Find(this);
    } else {
        impl.SyncBody(*self);  // picks up a changed height, radius or layer
    }
    if (!self || !self->inWorld) {
        t.SetPosition(startObject + motion);
        return flags_ = CollisionFlags::None;
    }

    Solver s(impl, *self, *this, motion.Normalized());
    Vector3 pos = startObject + center;
    s.Depenetrate(pos);
    // Taken after the overlaps are solved; each trial walk below restarts here.
    const Vector3 origin = pos;

    Vector3 across{motion.x, 0, motion.z};
    float up = std::max(motion.y, 0.0f);
    float down = std::max(-motion.y, 0.0f);
    // grounded_ still holds the result of the previous Move at this point, so a character in the
    // air cannot climb steps.
    bool tryStep = grounded_ && stepOffset > 0 && across.SqrMagnitude() > 1e-12f;

    // Walks the whole motion from the origin: rise, lift, across, settle. It resets all results
    // first, so it can be repeated with another lift and the last call is the one that counts.
    auto run = [&](float lift) {
        pos = origin;
        s.travelled = 0;
        s.flags = CollisionFlags::None;
        s.hits.clear();
        s.lastDownHit = s.lastDownWalkable = false;
        if (up > 0) s.Slide(pos, {0, up, 0}, Solver::Mode::Up, true);
        float lifted = 0;
        if (lift > 0) {
            float before = pos.y;
            // Not reported, so a ceiling touched only by the trial lift sets no Above flag and
            // sends no hit.
            s.Slide(pos, {0, lift, 0}, Solver::Mode::Up, false);
            // A low ceiling may cut the lift short, and only the height really gained is taken
            // back. A lift of 0.3 stopped after 0.1, with 0.05 of downward motion, settles by
            // 0.15.
            lifted = pos.y - before;
        }
        s.Slide(pos, across, Solver::Mode::Across, true);
        float settle = lifted + down;
        if (settle > 0) s.Slide(pos, {0, -settle, 0}, Solver::Mode::Down, true);
        return lifted;
    };

    float lifted = run(tryStep ? stepOffset : 0.0f);
    // A step that ends on ground too steep to stand on, or in the air above where we started, is no
    // step: walk it again at floor level.
    // So is one whose foothold is higher than the step offset (the capsule perched on a ledge's edge).
    float footY = origin.y - s.halfSeg - radius;
    auto reach = [&]() { return Vector3{pos.x - origin.x, 0, pos.z - origin.z}.Magnitude(); };
    // Only a walk that ends higher than it began is judged as a step, so coming down off a ledge
    // does not count as a failed one. With the foot at 0 and an offset of 0.3, a foothold at 0.35
    // is refused.
    if (lifted > 1e-4f && pos.y > origin.y + 1e-4f &&
        (!s.lastDownHit || !s.lastDownWalkable || s.lastDownPoint.y > footY + stepOffset + 1e-3f)) {
        run(0.0f);
    } else if (lifted > 1e-4f && reach() < across.Magnitude() - 1e-4f) {
        // The lifted capsule met something overhead that it passes under at floor level (someone
        // crawling under a bed frame): the walk that gets farther wins.
        const float liftedReach = reach();
        run(0.0f);
        // On a tie the lifted walk is kept. It has to be run again because the walk at floor level
        // has replaced its position, flags and hits.
        if (reach() <= liftedReach + 1e-5f) run(stepOffset);
    }

    t.SetPosition(pos - center);
    impl.PlaceAtObject(*self);
    flags_ = s.flags;
    grounded_ = HasFlag(flags_, CollisionFlags::Below);
    // Measured from where the object really went, including any push out of an overlap, so walking
    // against a wall gives almost no velocity. A frame time of 0 gives zero instead of a division
    // by zero.
    velocity_ = dt > 0 ? (t.position() - startObject) / dt : Vector3{};

    // The receivers are listed before any call, since a handler may add components and change the
    // list being walked.
    std::vector<Component*> receivers;
    for (auto& c : gameObject().components()) receivers.push_back(c.get());
    for (const auto& hit : s.hits) {
        // Tested again before each receiver, because an earlier one may have destroyed the
        // collider.
        Ref<Collider> still = hit.collider;
        for (Component* c : receivers)
            if (c->enabled && still) c->OnControllerColliderHit(hit);
    }
    return flags_;
}

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
    t.Field("center", &Collider::center);
    t.Field("height", &CharacterController::height);
    t.Field("radius", &CharacterController::radius);
    t.Field("stepOffset", &CharacterController::stepOffset);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("skinWidth", &CharacterController::skinWidth);
}

}  // namespace engine
