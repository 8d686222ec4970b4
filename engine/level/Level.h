#pragma once
// Levels built from floor plans. A scene object with `plan: NAME` is filled from scenes/plans/NAME.yaml
// when the scene loads: storeys, rooms, walls with their openings, floors, ceilings, stairs, the roof
// and the grounds, as static objects with colliders; doors go into named openings (`opening: NAME`
// on any object entry) and furniture stands in rooms at room-relative coordinates. docs/LEVELS.md
// describes the plan files.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

namespace level {
struct Plan;
struct Geometry;
}  // namespace level

// On the object a plan was built into: the plan as read and the boxes made from it, for the tools
// that draw and check a level.
class LevelPlan : public Component {
public:
    std::string file;
    bool exteriorOnly = false;
    std::shared_ptr<const level::Plan> plan;
    std::shared_ptr<const level::Geometry> geometry;

    static void Describe(TypeBuilder<LevelPlan>& t);
};

// On every room object. The room object stands at the room's south-west corner on its floor, so its
// children (furniture) are placed in room coordinates.
class PlanRoom : public Component {
public:
    std::string storey;
    Vector2 min, max;  // x and z of the room's rectangle, at the walls' centre lines
    float floor = 0;
    float height = 0;

    Vector3 Centre() const { return {(min.x + max.x) * 0.5f, floor, (min.y + max.y) * 0.5f}; }
    bool Contains(Vector3 p, float margin = 0) const {
        return p.x >= min.x - margin && p.x <= max.x + margin && p.z >= min.y - margin && p.z <= max.y + margin;
    }

    static void Describe(TypeBuilder<PlanRoom>& t);
};

// On every opening object: it stands on the wall's centre line at the middle of the opening's bottom,
// its +z pointing into the room a door in it opens toward. A door fitted into it gets its hinge at one
// side of the opening and is scaled to its width.
class PlanOpening : public Component {
public:
    std::string kind = "doorway";  // doorway, arch or window
    float width = 1.0f;
    float height = 2.1f;
    float sill = 0;
    std::string roomA, roomB;  // "" for outdoors

    static void Describe(TypeBuilder<PlanOpening>& t);
};

// A named place to look at a level from (`--view NAME`); it looks along its own +z.
class Viewpoint : public Component {
public:
    float fieldOfView = 60;
    static void Describe(TypeBuilder<Viewpoint>& t);
};

// Puts a door model into an opening: hinge at the side its leaf grows away from, leaf scaled to the
// opening's width, opening toward the opening's +z.
void FitIntoOpening(GameObject& door, GameObject& opening);

// PlanRoom, PlanOpening, Viewpoint, LevelPlan and the scene keys `plan` and `opening`.
void RegisterLevelTypes(TypeRegistry& registry);

}  // namespace engine
