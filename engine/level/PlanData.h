#pragma once
// Inside the level module: a floor plan as read from its file, and the pieces of geometry made from
// it. Plans are YAML files under scenes/plans/; docs/LEVELS.md describes the format.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/DataFile.h"

namespace engine::level {

using engine::DataNode;

// An axis-aligned rectangle on the ground (x east, z north).
struct PlanRect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float width() const { return x1 - x0; }
    float depth() const { return z1 - z0; }
    float area() const { return width() * depth(); }
    Vector3 Centre(float y = 0) const { return {(x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f}; }
    bool Contains(float x, float z, float margin = 0) const {
        return x >= x0 - margin && x <= x1 + margin && z >= z0 - margin && z <= z1 + margin;
    }
    // Overlap of the insides (touching edges do not count).
    float OverlapArea(const PlanRect& o) const;
};

// What a rectangle minus holes leaves, as non-overlapping rectangles.
std::vector<PlanRect> Subtract(const PlanRect& base, const std::vector<PlanRect>& holes);

enum class Side { South, North, West, East };
const char* SideName(Side s);

// Surface names, inherited plan -> storey -> room.
struct Materials {
    std::string floor = "wood #4a3422";
    std::string wall = "plaster #8a8070";
    std::string ceiling = "plaster #3a3630";
    std::string exterior = "plaster #5e574c";
    std::string trim = "wood #3a281a";    // door and window frames, rails
    std::string step = "wood #5a3c26";
};

struct Room {
    std::string name;
    int line = 0;
    int storey = 0;
    PlanRect rect;
    float floor = 0;   // walking surface; at the low edge of a sloped room
    float height = 0;  // clear height from floor to ceiling
    // A sloped floor rises (or falls) along x or z from `floor` at the rect's low edge to `slopeTo`.
    char slopeAxis = 0;  // 0 none, 'x' or 'z'
    float slopeTo = 0;
    bool open = false;       // no walls of its own: a porch; its sides count as outdoors
    bool hasCeiling = true;
    Materials materials;
    std::vector<DataNode> furniture;  // object entries, room-relative (copies that live with the plan)

    float FloorAt(float x, float z) const;
    float LowestFloor() const;
    float HighestCeiling() const;
};

enum class OpeningKind { Doorway, Arch, Window };
const char* OpeningKindName(OpeningKind k);

struct Opening {
    std::string name;
    int sourceLine = 0;
    int storey = 0;
    OpeningKind kind = OpeningKind::Doorway;
    int roomA = -1;  // the rooms on the two sides; -1 outdoors
    int roomB = -1;
    // The edge: a wall along x (z = line) or along z (x = line); `centre` along it.
    bool alongX = true;
    float line = 0;
    float centre = 0;
    float width = 1.0f;
    float height = 2.1f;
    float sill = 0;  // windows: height of the bottom above the floor
    int swingRoom = -1;  // the side doors placed in it open into (-1: roomB's side, or outdoors)

    // Centre of the opening's bottom, on the wall's centre line.
    Vector3 BasePoint(float floorY) const;
};

struct DoorEntry {
    int line = 0;
    std::string opening;
    DataNode entry;  // the object entry (prefab and keys)
};

struct Stair {
    std::string name;
    int line = 0;
    int from = 0, to = 0;  // storeys
    float sx = 0, sz = 0, ex = 0, ez = 0;  // foot at start, top at end (or the other way when descending)
    float width = 1.0f;
    std::string material;
    PlanRect Footprint() const;
};

struct Storey {
    std::string name;
    int line = 0;
    float floor = 0;
    float height = 2.7f;
    float slab = 0.15f;
    Materials materials;
};

struct Road {
    std::string name;
    int line = 0;
    std::vector<Vector3> points;  // y unused
    float width = 1.5f;
    std::string material;
    bool isRoad = false;  // roads carry lamps; paths do not
    std::string lampPrefab;
    float lampEvery = 0;
    float lampOffset = 0;  // from the road's edge, to its left seen along the points
};

struct Gate {
    std::string name;
    int line = 0;
    float x = 0, z = 0;
    float width = 1.6f;
};

struct Fence {
    std::string name;
    int line = 0;
    std::vector<Vector3> points;
    float height = 1.2f;
    float postEvery = 2.0f;
    std::string material;
    std::vector<Gate> gates;
};

struct Roof {
    int line = 0;
    bool present = false;
    std::string kind = "gable";  // gable (ridge along the longer side) or flat
    float rise = 2.2f;
    float overhang = 0.4f;
    std::string material = "wood #3a2c26";
};

struct Grounds {
    bool present = false;
    PlanRect terrain;
    float level = 0;
    float thickness = 0.2f;  // less than a cellar's ceiling under it, which its bottom then stays inside
    std::string material = "grass #2e3a24";
    std::vector<Road> roads;  // roads and paths
    std::vector<Fence> fences;
    std::vector<DataNode> props;  // object entries at world coordinates
};

struct View {
    std::string name;
    int line = 0;
    Vector3 at, lookAt;
    float fieldOfView = 60;
};

struct Plan {
    std::string file;
    float interiorWall = 0.2f;
    float exteriorWall = 0.3f;
    Materials materials;
    std::vector<Storey> storeys;
    std::vector<Room> rooms;
    std::vector<Opening> openings;
    std::vector<DoorEntry> doors;
    std::vector<Stair> stairs;
    Roof roof;
    int roofStorey = -1;
    Grounds grounds;
    std::vector<View> views;

    int FindStorey(const std::string& name) const;
    int FindRoom(const std::string& name) const;
    int FindOpening(const std::string& name) const;
    // The room of the storey that holds the point, or -1.
    int RoomAt(int storey, float x, float z, float margin = 0) const;
};

// Reads and checks a plan; every mistake is a LoadError naming the file and the line.
Plan ReadPlanFile(const std::filesystem::path& file);
Plan ParsePlan(const std::string& text, const std::string& fileName);

// ---- Geometry -------------------------------------------------------------------------------------

enum class PieceRole { Floor, Ceiling, Wall, Lintel, Sill, Trim, Step, Ramp, Rail, Roof, Terrain, Road, Fence };
const char* PieceRoleName(PieceRole r);

// One box of the built level. Owner: the room it belongs to, or -1 for the building's outside skin,
// stairs and grounds (see `group`).
struct Piece {
    PieceRole role = PieceRole::Wall;
    int storey = -1;
    int room = -1;
    std::string group;  // the object the piece goes under when it has no room: "Exterior", a stair, "Grounds"
    Vector3 centre, size;
    Quaternion rotation;
    std::string mesh = "box";
    std::string material;  // empty: collider only
    bool collider = true;
    bool visible = true;
};

struct Geometry {
    std::vector<Piece> pieces;
};

// Every piece of the plan: walls with their openings cut, lintels and sills, floors and ceilings
// with the stairwells cut, steps with the ramps the capsule walks on, rails round the stairwells,
// the roof and the grounds. `exteriorOnly` leaves out what cannot be seen from outside.
Geometry BuildGeometry(const Plan& plan, bool exteriorOnly = false);

}  // namespace engine::level
