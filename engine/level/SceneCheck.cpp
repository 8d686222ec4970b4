/*
 * Looks over a loaded scene without running the game and returns its faults as lines of text.
 * CheckScene runs the checks in turn, each appending to one shared list, so a check that gives up
 * early does not stop the later ones. The wall check tests object positions against the boxes of
 * the plans' walls, while the reach check builds a walkable mesh from static colliders and looks
 * for paths on it. Both follow the rules scripted walks use, through WalkTarget and
 * BuildPlayerMesh.
 */
#include "engine/level/SceneCheck.h"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/level/Level.h"
#include "engine/level/PlanData.h"
#include "engine/level/Walking.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

// Three significant digits, not three decimals: 12.345 prints as 12.3.
std::string At(Vector3 p) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// A plan's own boxes: the mesh colliders its build gives every room shell and group.
bool PlanShell(const GameObject& o) {
    if (!o.GetComponent<MeshCollider>()) return false;
    // The walk up starts at the object itself, so a mesh collider on the plan's own object counts
    // too.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<LevelPlan>()) return true;
    return false;
}

// A disabled collider counts as none. Being listed in laterTargets, by name or tag, excuses only
// the wrong layer; a target without an enabled collider is reported all the same.
void CheckTargets(Scene& scene, const SceneCheckOptions& options, std::vector<std::string>& out) {
    for (GameObject* o : scene.AllObjects()) {
        if (!o->activeInHierarchy() || !options.targetTags.count(o->tag)) continue;
        bool onLayer = false, any = false;
        for (Collider* c : o->GetComponents<Collider>()) {
            if (!c->enabled) continue;
            any = true;
            onLayer = onLayer || o->layer == options.lookLayer;
        }
        if (!any)
            out.push_back(o->Path() + " [" + o->tag + "]: the look ray acts on it, but it has no collider");
        else if (!onLayer && !options.laterTargets.count(o->name) && !options.laterTargets.count(o->tag))
            out.push_back(o->Path() + " [" + o->tag + "]: its collider is on layer " +
                          std::to_string(o->layer) + ", not on the look layer " +
                          Layers::Name(options.lookLayer));
    }
}

// Both pointers refer into the plan's own object and geometry, so a WallBox is good only while the
// scene stays unchanged.
struct WallBox {
    const Transform* root;
    const level::Piece* piece;
};

// Takes the point into the plan's space, then into the piece's own axes, where the box test is a
// plain comparison with its half size. The extra millimetre makes boxes that meet overlap: with
// strict comparisons alone, a point exactly on the seam between two skins would be in neither.
bool Inside(const WallBox& w, Vector3 world) {
    Vector3 local = w.root->InverseTransformPoint(world) - w.piece->centre;
    local = Quaternion::Inverse(w.piece->rotation) * local;
    Vector3 h = w.piece->size * 0.5f + Vector3{0.001f, 0.001f, 0.001f};
    return std::fabs(local.x) < h.x && std::fabs(local.y) < h.y && std::fabs(local.z) < h.z;
}

// Deep in solid wall: the point and the points 2 cm round it across the ground are all inside the
// walls' boxes (a wall is two skins that meet at its middle). Something hung on a wall's face is not.
bool Buried(const std::vector<WallBox>& walls, Vector3 p) {
    // Each point may lie in a different box. In a wall of two 0.1 m skins, a point on the seam has
    // its neighbours in one skin or the other and is buried; on the outer face, a neighbour 2 cm
    // out is in the open.
    auto solid = [&](Vector3 q) {
        for (const WallBox& w : walls)
            if (Inside(w, q)) return true;
        return false;
    };
    for (Vector3 d : {Vector3{}, Vector3{0.02f, 0, 0}, Vector3{-0.02f, 0, 0}, Vector3{0, 0, 0.02f},
                      Vector3{0, 0, -0.02f}})
        if (!solid(p + d)) return false;
    return true;
}

void CheckWalls(Scene& scene, std::vector<std::string>& out) {
    std::vector<WallBox> walls;
    for (GameObject* o : scene.AllObjects())
        if (auto* lp = o->GetComponent<LevelPlan>(); lp && lp->geometry)
            for (const level::Piece& p : lp->geometry->pieces)
                if (p.role == level::PieceRole::Wall || p.role == level::PieceRole::Lintel ||
                    p.role == level::PieceRole::Sill)
                    walls.push_back({&lp->transform(), &p});
    // Without plan walls nothing can be buried, so the second pass is skipped.
    if (walls.empty()) return;
    for (GameObject* o : scene.AllObjects()) {
        if (!o->activeInHierarchy() || PlanShell(*o)) continue;
        bool solid = false;
        // Triggers count here as well; only a character capsule does not.
        for (Collider* c : o->GetComponents<Collider>())
            solid = solid || (c->enabled && c->shape() != Collider::Shape::Character);
        if (!solid) continue;
        Vector3 at = WalkTarget(*o);
        if (Buried(walls, at)) out.push_back(o->Path() + ": stands inside a wall at " + At(at));
    }
}

// A spot of the room the walkable surface reaches, or false.
bool SpotIn(const NavMeshData& mesh, const GameObject& roomObject, const PlanRoom& room, Vector3& spot) {
    // Room space starts at the room's min corner, so its x runs from 0 to w and its z from 0 to d.
    float w = room.max.x - room.min.x, d = room.max.y - room.min.y;
    for (int ring = 0; ring < 6; ++ring)
        for (int k = 0; k < (ring == 0 ? 1 : 8); ++k) {
            // Tries the middle first, then eight directions at growing fractions of the room's
            // size. In a 4 by 3 m room the first try is at (2, 1.5) and the next at (2.8, 1.5).
            // Outer rings can fall beyond the walls; the test below sorts those out.
            float a = static_cast<float>(k) * kPi / 4;
            float r = static_cast<float>(ring) * 0.2f;
            Vector3 local{w * 0.5f + std::cos(a) * r * w, 0.3f, d * 0.5f + std::sin(a) * r * d};
            Vector3 on;
            if (!mesh.NearestPoint(roomObject.transform().TransformPoint(local), {0.5f, 1.0f, 0.5f}, on))
                continue;
            // The nearest walkable point may lie past a wall or on another storey, so it is
            // accepted only if it is within this room's bounds and near its floor height.
            Vector3 inRoom = roomObject.transform().InverseTransformPoint(on);
            if (inRoom.x > 0 && inRoom.x < w && inRoom.z > 0 && inRoom.z < d && std::fabs(inRoom.y) < 0.6f) {
                spot = on;
                return true;
            }
        }
    return false;
}

// A plan built for its outside only (a house seen from afar) has rooms without floors nobody walks.
bool InOutsideOnlyPlan(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* plan = t->gameObject().GetComponent<LevelPlan>(); plan && plan->exteriorOnly) return true;
    return false;
}

void CheckReach(Scene& scene, std::vector<std::string>& out) {
    std::vector<GameObject*> rooms, openings;
    for (GameObject* o : scene.AllObjects()) {
        if (!o->activeInHierarchy() || InOutsideOnlyPlan(*o)) continue;
        if (o->GetComponent<PlanRoom>()) rooms.push_back(o);
        if (auto* op = o->GetComponent<PlanOpening>(); op && op->kind != "window") openings.push_back(o);
    }
    // Openings are checked only in a scene that has rooms as well.
    if (rooms.empty()) return;
    GameObject* player = scene.FindWithTag("Player");
    auto* capsule = player ? player->GetComponent<CharacterController>() : nullptr;
    if (!capsule) {
        out.push_back("the scene has plan rooms but no player with a character capsule to walk them");
        return;
    }
    // Doors and everything else that moves stand open or aside: only what is static blocks.
    PlayerMeshOptions options;
    options.ignore = [](const GameObject& o) { return !o.isStatic; };
    auto mesh = BuildPlayerMesh(scene, *capsule, options);
    if (!mesh) {
        out.push_back("nothing is walkable for the player");
        return;
    }
    // The bottom of the capsule, where the mesh is looked up: with its centre at 0.9 and a height
    // of 1.8 the offset is 0.
    Vector3 start =
        player->transform().position() + Vector3{0, capsule->center.y - capsule->height * 0.5f, 0};
    Vector3 from;
    if (!mesh->NearestPoint(start, {0.5f, 1.0f, 0.5f}, from)) {
        out.push_back("the player starts at " + At(start) + ", off the walkable floor");
        return;
    }
    // FindPath can succeed with a way that stops short, so the complete flag must be set too.
    auto reachable = [&](Vector3 to) {
        std::vector<Vector3> corners;
        bool complete = false;
        return mesh->FindPath(from, to, corners, complete) && complete;
    };
    for (GameObject* r : rooms) {
        Vector3 spot;
        if (!SpotIn(*mesh, *r, *r->GetComponent<PlanRoom>(), spot))
            out.push_back("room " + r->Path() + ": no floor in it the player can stand on");
        else if (!reachable(spot))
            out.push_back("room " + r->Path() +
                          ": the player cannot walk there from the start, even with every door open");
    }
    // Each doorway and arch leads through: both sides of it are reached the same way.
    for (GameObject* o : openings) {
        // The narrow search of 0.15 m keeps both points close to their own side. The path runs
        // between them, not from the player's start, so this tests the opening's fit alone.
        Vector3 across = o->transform().forward() * 0.7f;
        Vector3 base = o->transform().position();
        Vector3 a, b;
        bool onA = mesh->NearestPoint(base - across, {0.15f, 0.6f, 0.15f}, a);
        bool onB = mesh->NearestPoint(base + across, {0.15f, 0.6f, 0.15f}, b);
        std::vector<Vector3> corners;
        bool complete = false;
        if (!onA || !onB || !mesh->FindPath(a, b, corners, complete) || !complete) {
            out.push_back("opening " + o->Path() + ": the player's capsule does not fit through it");
            continue;
        }
        // The two points are about 1.4 m apart, so a way through stays well under the 3 m limit,
        // while a longer one is taken as a detour through another opening.
        float length = 0;
        Vector3 prev = a;
        for (Vector3 c : corners) length += (c - prev).Magnitude(), prev = c;
        // Through the opening, not round by another way.
        if (length > 3.0f)
            out.push_back("opening " + o->Path() + ": the player's capsule does not fit through it");
    }
}

}  // namespace

namespace {

// The game and its scripts find buttons by their names, and a name finds one object: a second button
// of the same name could never be reached that way.
void CheckButtonNames(Scene& scene, std::vector<std::string>& out) {
    // Inactive buttons are not filtered out here, and the map lists shared names in sorted order.
    std::map<std::string, std::vector<GameObject*>> byName;
    for (GameObject* o : scene.AllObjects())
        if (o->GetComponent<Button>()) byName[o->name].push_back(o);
    for (const auto& [name, objects] : byName) {
        if (objects.size() < 2) continue;
        std::ostringstream line;
        line << name << ": " << objects.size() << " buttons have this name:";
        for (GameObject* o : objects) line << " " << o->Path();
        out.push_back(line.str());
    }
}

}  // namespace

std::vector<std::string> CheckScene(Scene& scene, const SceneCheckOptions& options) {
    std::vector<std::string> out;
    // Must come before the checks, which depend on where colliders are.
    Physics::SyncTransforms();
    CheckTargets(scene, options, out);
    CheckWalls(scene, out);
    CheckReach(scene, out);
    CheckButtonNames(scene, out);
    return out;
}

}  // namespace engine
