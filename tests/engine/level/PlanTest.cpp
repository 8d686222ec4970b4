// Floor plans: what a broken plan says, and whether the built house is one a player can walk: closed
// rooms, passable openings, doors on their hinges, stairs between storeys, no surfaces fighting.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/Level.h"
#include "engine/level/PlanData.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::level;

// Checks floor plans at three depths: the errors the reader gives, the rectangle arithmetic, and
// the built house. Two table-driven tests feed faulty YAML to ParsePlan or LoadSceneText and
// compare the text of the LoadError they catch. The Cottage fixture registers types and installs
// physics first, then Load builds the scene, starts it and syncs transforms, and after that the
// tests probe the house with rays and walk capsules through it. The PlanGeometry tests need no
// scene: they read plan files, call BuildGeometry and compare the resulting pieces as plain boxes.
const fs::path kData = fs::path(DUSK_SOURCE_ROOT) / "tests" / "engine" / "level" / "data";

// Used by the scene error test and by the fixture, in both cases before a scene is loaded, because
// the loader is handed this registry to look types up in.
void RegisterTypes(TypeRegistry& r) {
    RegisterPhysicsTypes(r);
    RegisterRenderTypes(r);
    RegisterLevelTypes(r);
}

// ---- Mistakes ----------------------------------------------------------------------------------

struct BrokenPlan {
    // Goes into SCOPED_TRACE, so a failing row is identified by this phrase.
    const char* what;
    const char* text;
    // Must stand at the very start of the message, whereas 'says' may occur anywhere in it.
    const char* where;  // "bad.yaml:LINE:"
    const char* says;
};

// Two rooms side by side on one storey: Hall (x 0-4) and Kitchen (x 4-8), both z 0-4.
#define TWO_ROOMS "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, 4, 4]}\n      - {name: Kitchen, rect: [4, 0, 8, 4]}\n"

const BrokenPlan kBrokenPlans[] = {
    {"overlapping rooms", "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, 4, 4]}\n      - {name: Den, rect: [3, 1, 6, 3]}\n",
     "bad.yaml:5:", "room 'Den' overlaps room 'Hall' (line 4)"},
    {"opening off a shared edge", TWO_ROOMS "    openings:\n      - {name: D, between: [Hall, Kitchen], at: 3.8}\n",
     "bad.yaml:7:", "opening 'D' (3.3 to 4.3) lies off its wall, which runs z 0 to 4"},
    {"opening off a room's side", TWO_ROOMS "    openings:\n      - {name: W, kind: window, room: Hall, side: south, at: -1}\n",
     "bad.yaml:7:", "lies off its wall, which runs x 0 to 4"},
    {"opening straddling two neighbours",
     "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, 8, 4]}\n      - {name: A, rect: [0, 4, 4, 8]}\n      - {name: B, rect: [4, 4, 8, 8]}\n"
     "    openings:\n      - {name: D, room: Hall, side: north, at: 4}\n",
     "bad.yaml:8:", "straddles the end of the wall between two rooms"},
    {"rooms that share no wall",
     "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, 4, 4]}\n      - {name: Shed, rect: [6, 0, 8, 4]}\n"
     "    openings:\n      - {name: D, between: [Hall, Shed], at: 2}\n",
     "bad.yaml:7:", "rooms 'Hall' and 'Shed' share no wall"},
    {"opening taller than its room", TWO_ROOMS "    openings:\n      - {name: D, between: [Hall, Kitchen], at: 2, height: 3.5}\n",
     "bad.yaml:7:", "opening 'D' is taller than room 'Hall'"},
    {"openings that run into each other",
     TWO_ROOMS "    openings:\n      - {name: D, between: [Hall, Kitchen], at: 2}\n      - {name: E, between: [Hall, Kitchen], at: 2.8}\n",
     "bad.yaml:8:", "opening 'E' runs into opening 'D' (line 7)"},
    {"unknown side", TWO_ROOMS "    openings:\n      - {name: D, room: Hall, side: up, at: 2}\n", "bad.yaml:7:",
     "a side is south, north, west or east"},
    {"opening in a room that is not there", TWO_ROOMS "    openings:\n      - {name: D, between: [Hall, Attic], at: 2}\n",
     "bad.yaml:7:", "no room 'Attic' in the plan"},
    {"door in a missing opening", TWO_ROOMS "doors:\n  - {opening: Nowhere, prefab: door_room, name: D}\n", "bad.yaml:7:",
     "no opening 'Nowhere' for the door"},
    {"door in a window",
     TWO_ROOMS "    openings:\n      - {name: W, kind: window, room: Hall, side: south, at: 2}\ndoors:\n  - {opening: W, prefab: door_room, name: D}\n",
     "bad.yaml:9:", "opening 'W' is a window"},
    {"door without a name of its own",
     TWO_ROOMS "    openings:\n      - {name: D, between: [Hall, Kitchen], at: 2}\ndoors:\n  - {opening: D, prefab: door_room}\n",
     "bad.yaml:9:", "a door needs a 'name' of its own"},
    {"stair to a missing storey", TWO_ROOMS "stairs:\n  - {name: S, from: Ground, to: Attic, start: [1, 1], end: [1, 4]}\n",
     "bad.yaml:7:", "no storey 'Attic' for the stair"},
    {"stair whose foot is in no room",
     TWO_ROOMS "  - name: Upper\n    floor: 3\n    rooms:\n      - {name: Loft, rect: [0, 0, 8, 4]}\nstairs:\n  - {name: S, from: Ground, to: Upper, start: [-2, 2], end: [3, 2]}\n",
     "bad.yaml:11:", "the foot of stair 'S' is in no room of storey 'Ground'"},
    {"stair that bends",
     TWO_ROOMS "  - name: Upper\n    floor: 3\n    rooms:\n      - {name: Loft, rect: [0, 0, 8, 4]}\nstairs:\n  - {name: S, from: Ground, to: Upper, start: [1, 1], end: [5, 3]}\n",
     "bad.yaml:11:", "a stair runs straight along x or along z"},
    {"stair too steep",
     TWO_ROOMS "  - name: Upper\n    floor: 3\n    rooms:\n      - {name: Loft, rect: [0, 0, 8, 4]}\nstairs:\n  - {name: S, from: Ground, to: Upper, start: [1, 2], end: [3, 2]}\n",
     "bad.yaml:11:", "stair 'S' is steeper than 45 degrees"},
    {"a name used twice", "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, 4, 4]}\n      - {name: Hall, rect: [4, 0, 8, 4]}\n",
     "bad.yaml:5:", "the name 'Hall' is used twice in the plan"},
    {"unknown key in a room", "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, 4, 4], colour: red}\n",
     "bad.yaml:4:", "unknown key 'colour' in a room"},
    {"room without a rectangle", "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall}\n", "bad.yaml:4:",
     "room 'Hall' needs 'rect'"},
    {"a rectangle of words", "storeys:\n  - name: Ground\n    rooms:\n      - {name: Hall, rect: [0, 0, wide, 4]}\n",
     "bad.yaml:4:", "must be a number"},
    {"gate off its fence",
     "grounds:\n  fences:\n    - name: F\n      points: [[0, 0], [10, 0]]\n      gates: [{name: G, at: [5, 2]}]\n",
     "bad.yaml:5:", "gate 'G' is not on its fence"},
    {"sloped room steeper than 45 degrees",
     "storeys:\n  - name: Ground\n    rooms:\n      - {name: Ramp, rect: [0, 0, 2, 4], slope: {along: x, to: 3}}\n",
     "bad.yaml:4:", "the slope is steeper than 45 degrees"},
    {"view that looks at itself", "grounds: {}\nviews:\n  - {name: V, at: [1, 1, 1], lookAt: [1, 1, 1]}\n", "bad.yaml:3:",
     "must look somewhere else"},
    {"empty plan", "description: nothing\n", "bad.yaml:1:", "a plan needs 'storeys' or 'grounds'"},
    {"unclosed bracket", "storeys:\n  - name: Ground\n    rooms: [\n", "bad.yaml:", ""},
};

#undef TWO_ROOMS

TEST(PlanErrors, EveryMistakeNamesTheFileAndTheLine) {
    for (const BrokenPlan& c : kBrokenPlans) {
        SCOPED_TRACE(c.what);
        try {
            // The text goes straight to the parser under an invented file name, so no file is
            // touched and the name can be recognised in the message.
            ParsePlan(c.text, "bad.yaml");
            // Reached only when ParsePlan returns normally. An exception of a type other than
            // LoadError is not caught below, and the test fails on that too.
            ADD_FAILURE() << "read without an error";
        } catch (const LoadError& e) {
            std::string message = e.what();
            // rfind with start position 0 can match at the front only, so this is a "starts with"
            // check. A message that mentions the place later on does not pass.
            EXPECT_EQ(message.rfind(c.where, 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

// Mistakes that only the scene can see: a plan that is not there, a door for an opening that is not.
TEST(PlanErrors, SceneEntriesNameTheSceneFile) {
    TypeRegistry types;
    RegisterTypes(types);
    struct Case {
        const char* text;
        // Searched for anywhere in the message, so a row may leave out the file and line. In the
        // CellarDoorway row the entry sits on the sixth line of the text, which is the
        // 'scene.yaml:6:' it expects.
        const char* says;
    } cases[] = {
        {"objects:\n  - name: House\n    plan: mansion\n", "scene.yaml:3: object 'House': no plan 'mansion'"},
        {"objects:\n  - name: House\n    plan: {file: cottage, windows: none}\n", "unknown key 'windows' in 'plan'"},
        {"objects:\n  - name: House\n    plan: cottage\n  - prefab: test_door\n    name: D\n    opening: CellarDoorway\n",
         "scene.yaml:6: object 'D': no opening 'CellarDoorway' to put the door into"},
        {"objects:\n  - name: House\n    plan: cottage\n  - prefab: test_door\n    name: D\n    opening: KitchenWindow\n",
         "opening 'KitchenWindow' is a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh scene per case, so objects made before the error in one case cannot be found by
        // the next.
        Scene scene("broken", -1, &types);
        try {
            // kData is the folder the cottage plan and the test_door prefab are looked up in;
            // 'scene.yaml' is just the name to be shown in errors.
            LoadSceneText(scene, c.text, "scene.yaml", kData, types);
            ADD_FAILURE() << "loaded without an error";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// ---- Rectangles ----------------------------------------------------------------------------------

TEST(PlanRects, SubtractLeavesWhatNoHoleCoversAsSeparateRectangles) {
    // Area 60, the figure the sums below start from.
    const PlanRect base{0, 0, 10, 6};
    struct Case {
        const char* what;
        std::vector<PlanRect> holes;
        // An upper bound, not an exact count: Subtract may cut the remainder up in any way that
        // needs no more pieces than this.
        size_t maxPieces;
    } cases[] = {
        {"no hole", {}, 1},
        {"hole outside", {{20, 20, 22, 22}}, 1},
        {"hole in the middle", {{4, 2, 6, 4}}, 4},
        {"hole across the whole depth", {{4, -1, 6, 7}}, 2},
        {"hole over everything", {{-1, -1, 11, 7}}, 0},
        {"two holes touching", {{1, 1, 3, 3}, {3, 1, 5, 3}}, 4},
        {"stairwell against an edge", {{7, 0, 10, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PlanRect> pieces = Subtract(base, c.holes);
        EXPECT_LE(pieces.size(), c.maxPieces);
        float holeArea = 0;
        // Only the part of a hole inside the base counts. The hole {4, -1, 6, 7} has an area of 16
        // but takes 2 x 6 = 12 from the base.
        for (const PlanRect& h : c.holes) holeArea += base.OverlapArea(h);
        // Ground covered by two holes was added twice above, so it is taken off once. This is
        // exact as long as no three holes share a spot and the overlaps lie inside the base, which
        // a new row has to respect.
        for (size_t i = 0; i < c.holes.size(); ++i)
            for (size_t j = i + 1; j < c.holes.size(); ++j) holeArea -= c.holes[i].OverlapArea(c.holes[j]);
        float area = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            area += pieces[i].area();
            // A piece whose overlap with the base equals its own area lies wholly inside it.
            EXPECT_NEAR(base.OverlapArea(pieces[i]), pieces[i].area(), 1e-4f) << "piece outside the base";
            for (const PlanRect& h : c.holes) EXPECT_NEAR(h.OverlapArea(pieces[i]), 0, 1e-4f) << "piece over a hole";
            for (size_t j = i + 1; j < pieces.size(); ++j) EXPECT_NEAR(pieces[i].OverlapArea(pieces[j]), 0, 1e-4f);
        }
        // The pieces are inside the base, clear of the holes and clear of each other, so a
        // matching total means that nothing was left out. For the two touching holes it is 60 - 4
        // - 4 = 52.
        EXPECT_NEAR(area, base.area() - holeArea, 1e-3f);
    }
}

// ---- The built cottage ----------------------------------------------------------------------------

class Cottage : public ::testing::Test {
protected:
    // Types have to be known before Load reads the scene. The layer matrix is reached through a
    // static call rather than through this engine, so it is put back to its defaults for each
    // test.
    Cottage() {
        RegisterTypes(engine.types());
        InstallPhysics(engine);
        Physics::ResetLayerCollisionMatrix();
    }
    // 'extra' is appended to the same 'objects' list, so it has to be YAML indented by two spaces,
    // with its entries starting with a dash.
    void Load(const std::string& extra = "") {
        LoadSceneText(scene, "objects:\n  - name: House\n    plan: cottage\n" + extra, "cottage-scene.yaml", kData,
                      engine.types());
        engine.StartScene();
        // Rays and capsule moves follow without a frame in between, so the colliders are brought
        // to their objects' places here.
        Physics::SyncTransforms();
    }
    // Reports a missing object but still returns null, since ASSERT cannot be used in a function
    // that returns a value. A test that goes on to use the pointer should ASSERT on it first.
    GameObject* Object(const std::string& path) {
        GameObject* o = scene.FindAny(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Valid only after Load, as neither the house nor its LevelPlan is checked for null.
    const Plan& plan() { return *scene.FindAny("House")->GetComponent<LevelPlan>()->plan; }
    // A capsule of the player's size standing at a point.
    CharacterController* Capsule(Vector3 feet) {
        GameObject* p = scene.CreateGameObject("Walker");
        p->layer = 9;  // any layer of its own
        auto* cc = p->AddComponent<CharacterController>();
        cc->height = 1.75f;
        cc->radius = 0.35f;
        cc->stepOffset = 0.3f;
        // The transform is the capsule's centre, so the feet are lifted by half the height plus a
        // gap of 0.05: feet at y 0 put the centre at 0.925. The gap keeps the capsule from
        // starting inside the floor.
        p->transform().SetPosition(feet + Vector3{0, cc->height * 0.5f + 0.05f, 0});
        // Closes the gap, so that the walk begins on the floor.
        cc->Move({0, -0.2f, 0});
        return cc;
    }
    // Moves in steps of 0.05 and presses down by the same amount each time, which keeps the
    // capsule on stairs and slopes going down at up to 45 degrees. Returns the capsule's centre;
    // callers subtract half the height to get the feet.
    static Vector3 Walk(CharacterController* cc, Vector3 direction, float distance) {
        for (float d = 0; d < distance; d += 0.05f) cc->Move(direction * 0.05f + Vector3{0, -0.05f, 0});
        return cc->transform().position();
    }

    // Declared before 'scene', whose initialiser calls into it; members are initialised in order
    // of declaration.
    Engine engine{EngineConfig{kData}};
    Scene& scene = engine.NewEmptyScene("cottage");
};

TEST_F(Cottage, RoomsStoreysAndOpeningsAreNamedObjects) {
    Load();
    GameObject* kitchen = Object("House/Ground/Kitchen");
    ASSERT_NE(kitchen, nullptr);
    auto* room = kitchen->GetComponent<PlanRoom>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->storey, "Ground");
    // The second component of this Vector2 is z, not height: the kitchen covers x 6 to 12 and z 0
    // to 4.
    EXPECT_EQ(room->min, (Vector2{6, 0}));
    EXPECT_EQ(room->max, (Vector2{12, 4}));
    // The room stands at its south-west corner, so furniture is placed in room coordinates.
    EXPECT_EQ(kitchen->transform().position(), (Vector3{6, 0, 0}));
    GameObject* crate = Object("House/Ground/Kitchen/Crate");
    ASSERT_NE(crate, nullptr);
    // World coordinates. With the room's corner at (6, 0, 0) the crate stands at (3, 0.25, 2)
    // within the room.
    EXPECT_EQ(crate->transform().position(), (Vector3{9, 0.25f, 2}));
    EXPECT_EQ(Object("House/Cellar/Tunnel")->transform().position(), (Vector3{12, -3, 1}));
    GameObject* arch = Object("House/Upper/BedroomArch");
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->GetComponent<PlanOpening>()->kind, "arch");
    EXPECT_EQ(arch->GetComponent<PlanOpening>()->roomB, "Bedroom");
    EXPECT_NE(Object("House/FrontView")->GetComponent<Viewpoint>(), nullptr);
    // Everything the plan made stays where it is.
    for (GameObject* o : scene.AllObjects())
        if (o->transform().IsChildOf(&Object("House/Ground/Hall/Shell")->transform())) {
            EXPECT_TRUE(o->isStatic) << o->Path();
        }
}

TEST_F(Cottage, EveryRoomIsClosedAboveItsDoorsAndWindows) {
    Load();
    const Plan& p = plan();
    for (const Room& r : p.rooms) {
        // An open room is not expected to be closed, and a sloped one has no single floor height
        // to measure against.
        if (r.open || r.slopeAxis) continue;
        SCOPED_TRACE(r.name);
        // Above every door, arch and window top and below the ceiling, nothing lets a ray out.
        Vector3 from = r.rect.Centre(r.floor + 2.45f);
        // Sixteen level rays, 22.5 degrees apart, from the middle of the room.
        for (int k = 0; k < 16; ++k) {
            float a = static_cast<float>(k) * 2 * kPi / 16;
            Vector3 dir{std::cos(a), 0, std::sin(a)};
            // Distance to the rectangle's edge along the ray.
            float tx = std::fabs(dir.x) > 1e-6f ? ((dir.x > 0 ? r.rect.x1 : r.rect.x0) - from.x) / dir.x : 1e9f;
            // An axis the ray runs along gets 1e9, so that the other one decides. From the
            // kitchen's centre (9, 2) the ray towards +x meets the edge after 3, and the hit must
            // come by 3.01; a later one means the ray slipped through this room's own wall.
            float tz = std::fabs(dir.z) > 1e-6f ? ((dir.z > 0 ? r.rect.z1 : r.rect.z0) - from.z) / dir.z : 1e9f;
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(from, dir, hit, 50)) << "ray " << k << " escapes";
            EXPECT_LE(hit.distance, std::min(tx, tz) + 0.01f) << "ray " << k;
        }
        // The floor and the ceiling are where the storey puts them, away from the stairwells.
        RaycastHit down, up;
        // A little off the centre, at 1.2 above the floor, so that the same point serves for the
        // ray down and the ray up.
        Vector3 mid = r.rect.Centre(r.floor + 1.2f) + Vector3{0.3f, 0, -0.3f};
        for (const Stair& st : p.stairs) {
            PlanRect well = st.Footprint();
            // Near a stairwell the rays would pass through the hole, so the point moves in z to
            // the side with space. In a room from z 0, a well that begins at 2.8 leaves more than
            // 1.5 free, so the point goes to z 0.5; otherwise it goes to 0.5 short of the far
            // edge.
            if (well.Contains(mid.x, mid.z, 1.0f)) mid.z = well.z0 > r.rect.z0 + 1.5f ? r.rect.z0 + 0.5f : r.rect.z1 - 0.5f;
        }
        ASSERT_TRUE(Physics::Raycast(mid, Vector3::down(), down, 5));
        EXPECT_NEAR(down.point.y, r.floor, 0.01f);
        if (r.hasCeiling && !p.stairs.empty()) {
            ASSERT_TRUE(Physics::Raycast(mid, Vector3::up(), up, 5));
            EXPECT_NEAR(up.point.y, r.floor + r.height, 0.01f);
        }
    }
}

TEST_F(Cottage, EveryDoorwayAndArchLetsThePlayerThroughAndNoWindowDoes) {
    Load();
    // The closed leaf would block the doorway, and this test is about the opening itself.
    scene.FindAny("House/Ground/KitchenDoorway/KitchenDoor")->SetActive(false);
    Physics::SyncTransforms();
    for (GameObject* o : scene.AllObjects()) {
        auto* opening = o->GetComponent<PlanOpening>();
        if (!opening) continue;
        SCOPED_TRACE(o->name);
        // The opening's forward axis points through the wall, so the same walk works for walls
        // along x and along z.
        Vector3 across = o->transform().forward();
        float floorY = o->transform().position().y;
        CharacterController* cc = Capsule(o->transform().position() - across * 0.8f);
        // From 0.8 before the opening to 0.8 beyond it if nothing is in the way, hence the 0.7
        // asked for below. At a window the capsule's centre must not even reach the wall's plane.
        Vector3 end = Walk(cc, across, 1.6f);
        float passed = Vector3::Dot(end - o->transform().position(), across);
        if (opening->kind == "window") {
            EXPECT_LT(passed, 0.0f);
        } else {
            EXPECT_GT(passed, 0.7f) << "stuck at " << passed;
            // On the floor beyond, not on top of anything.
            RaycastHit ground;
            // The ray starts inside the walker, half a unit above its centre. The mask keeps to
            // the Default layer, so the capsule on layer 9 is not what it hits.
            ASSERT_TRUE(Physics::Raycast(end + Vector3{0, 0.5f, 0}, Vector3::down(), ground, 3, Layers::Mask(Layers::Default)));
            EXPECT_NEAR(end.y - cc->height * 0.5f, ground.point.y, 0.05f);
            EXPECT_NEAR(ground.point.y, floorY, 0.15f);
        }
        scene.Destroy(&cc->gameObject());
        // Destroy is carried out later, so a frame of zero length removes this capsule before the
        // next one is placed.
        engine.Frame(0.0f);
    }
}

TEST_F(Cottage, DoorsHangOnTheHingeSideOfTheirOpeningAndOpenIntoTheSwingRoom) {
    // The two added doors name their openings in both accepted ways, by bare name and by full
    // path. KitchenDoor is not added here because it comes with the cottage.
    Load(R"(
  - prefab: test_door_right
    name: FrontDoor
    opening: FrontDoorway
  - prefab: test_door
    name: ArchDoor
    opening: /House/Upper/BedroomArch
)");
    struct Case {
        const char* door;
        // Set in by 0.05 from the opening's edge. The kitchen doorway ends at z 3.5, so its hinge
        // is at 3.45, and the same margin on both sides leaves 0.9 of its width of 1 for the leaf.
        Vector3 hinge;
        Vector3 opensToward;  // where the leaf's free end goes when the door turns open
        float width;          // the leaf's span across the opening
    } cases[] = {
        // Kitchen doorway at x 6, z 2.5 to 3.5, swinging into the kitchen (+x).
        {"KitchenDoor", {6, 0, 3.45f}, {1, 0, 0}, 0.9f},
        // Front doorway at z 0, x 2.5 to 3.5, opening inward into the hall (+z); a right-hand leaf.
        {"FrontDoor", {3.45f, 0, 0}, {0, 0, 1}, 0.9f},
        // The bedroom arch is 1.4 wide: the leaf is stretched to fill it.
        {"ArchDoor", {6, 3, 2.65f}, {1, 0, 0}, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        GameObject* door = nullptr;
        for (GameObject* o : scene.AllObjects())
            if (o->name == c.door) door = o;
        ASSERT_NE(door, nullptr);
        Transform& t = door->transform();
        EXPECT_LT((t.position() - c.hinge).Magnitude(), 0.01f) << t.position().x << " " << t.position().z;
        Transform& leaf = *t.Find("Leaf");
        auto flat = [](Vector3 v) { return Vector3{v.x, 0, v.z}; };
        // The leaf spans -0.5 to 0.5 along its own x axis, and its centre lies to one side of the
        // hinge, so the free end is the one on that same side. TransformPoint brings in the leaf's
        // scale, which is how the stretched arch door measures 1.3.
        Vector3 freeEnd = leaf.TransformPoint({leaf.localPosition().x > 0 ? 0.5f : -0.5f, 0, 0});
        EXPECT_NEAR(flat(freeEnd - t.position()).Magnitude(), c.width, 0.02f);
        // Turn it open the way its animation does, leaf to +x turning by -90 and leaf to -x by +90.
        float swing = leaf.localPosition().x > 0 ? -90.0f : 90.0f;
        t.SetLocalRotation(Quaternion::Euler(0, swing, 0));
        Vector3 open = flat(leaf.TransformPoint({leaf.localPosition().x > 0 ? 0.5f : -0.5f, 0, 0}) - t.position());
        // Allows about 18 degrees of deviation; a leaf opening into the other room would give a
        // value near -1.
        EXPECT_GT(Vector3::Dot(open.Normalized(), c.opensToward), 0.95f);
    }
}

TEST_F(Cottage, StairsCarryThePlayerUpAndDownAndTheirWellsAreOpen) {
    Load();
    CharacterController* up = Capsule({0.6f, 0, 3.3f});
    // The walk can reach x 5.2 at most, so ending beyond 4.8 with the feet at 3 shows that the
    // climb was not held up on the way.
    Vector3 top = Walk(up, {1, 0, 0}, 4.6f);
    EXPECT_NEAR(top.y - up->height * 0.5f, 3.0f, 0.05f);
    EXPECT_GT(top.x, 4.8f);
    CharacterController* down = Capsule({6.6f, 0, 0.8f});
    Vector3 bottom = Walk(down, {1, 0, 0}, 4.7f);
    EXPECT_NEAR(bottom.y - down->height * 0.5f, -3.0f, 0.05f);
    // Over the stair up, the hall's ceiling and the landing's floor are cut away.
    RaycastHit hit;
    // The ray starts under the hall's ceiling, above the stair, and should first meet the ceiling
    // of the upper storey at 5.7. A ceiling or floor left uncut would stop it at about 3.
    ASSERT_TRUE(Physics::Raycast({3, 2.2f, 3.3f}, Vector3::up(), hit, 10));
    EXPECT_NEAR(hit.point.y, 3.0f + 2.7f, 0.01f);
    // Upstairs, rails keep the player out of the well, except where the stair arrives.
    CharacterController* landing = Capsule({3, 3, 1.8f});
    // Unhindered, this walk would end at z 3.3, over the well that begins at 2.8.
    Vector3 stopped = Walk(landing, {0, 0, 1}, 1.5f);
    EXPECT_LT(stopped.z, 2.8f - 0.3f);
    // Standing on the landing puts the centre near 3.875; a lower value means the capsule fell
    // into the well.
    EXPECT_GT(stopped.y, 3.5f);
}

TEST_F(Cottage, ASlopedFloorRunsFromOneHeightToTheOther) {
    Load();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({12.5f, -2, 2}, Vector3::down(), hit, 5));
    // The floor drops by 0.5 over the 4 units from x 12 to 16. Half a unit in, that makes -3 -
    // 0.0625 = -3.0625, and at x 15.5 it is -3.4375.
    EXPECT_NEAR(hit.point.y, -3.0f - 0.5f * 0.5f / 4, 0.01f);
    ASSERT_TRUE(Physics::Raycast({15.5f, -2, 2}, Vector3::down(), hit, 5));
    EXPECT_NEAR(hit.point.y, -3.0f - 0.5f * 3.5f / 4, 0.01f);
    // Starts on the level floor before x 12, so the walk also crosses the join between flat and
    // sloped.
    CharacterController* cc = Capsule({11, -3, 2});
    Vector3 end = Walk(cc, {1, 0, 0}, 4.5f);
    EXPECT_GT(end.x, 15.0f);
    EXPECT_NEAR(end.y - cc->height * 0.5f, -3.0f - 0.5f * (end.x - 12) / 4, 0.05f);
}

TEST_F(Cottage, TheGroundStopsUnderTheHouseAndTheFenceKeepsThePlayerIn) {
    Load();
    const Plan& p = plan();
    Geometry g = BuildGeometry(p);
    for (const Piece& piece : g.pieces) {
        if (piece.role != PieceRole::Terrain) continue;
        PlanRect r{piece.centre.x - piece.size.x / 2, piece.centre.z - piece.size.z / 2, piece.centre.x + piece.size.x / 2,
                   piece.centre.z + piece.size.z / 2};
        // Only rooms of the Ground storey are compared, because a room at another height can share
        // ground area with the terrain without meeting it.
        for (const Room& room : p.rooms)
            if (room.storey == p.FindStorey("Ground")) {
                EXPECT_NEAR(r.OverlapArea(room.rect), 0, 1e-4f) << room.name;
            }
    }
    // The fence stops a walk across the yard; its gate lets one through.
    CharacterController* cc = Capsule({10, 0, -4});
    // The fence runs at z -6 and a free walk would end at -8. The centre has to stay at least 0.3
    // short of the fence, just under the capsule's radius of 0.35.
    EXPECT_GT(Walk(cc, {0, 0, -1}, 4).z, -6 + 0.3f);
    CharacterController* gate = Capsule({3, 0, -4});
    EXPECT_LT(Walk(gate, {0, 0, -1}, 4).z, -7.0f);
}

// The builder's boxes never share a face with another box facing the same way: two such faces would
// flicker against each other in the picture.
TEST(PlanGeometry, NoTwoVisibleFacesLieOnOneAnother) {
    // The cottage has to stay first, because files.front() below picks it out for the check on the
    // number of boxes.
    std::vector<fs::path> files{kData / "scenes" / "plans" / "cottage.yaml"};
    // Each entry of this folder is read as a plan, so a plan added there is covered without a
    // change here.
    for (const auto& e : fs::directory_iterator(fs::path(DUSK_SOURCE_ROOT) / "scenes" / "plans")) files.push_back(e.path());
    for (const fs::path& file : files)
    for (bool exterior : {false, true}) {
        SCOPED_TRACE(file.filename().string() + (exterior ? ", exterior only" : ", whole plan"));
        const Plan plan = ReadPlanFile(file);
        Geometry g = BuildGeometry(plan, exterior);
        // Points into g.pieces, which must not change while these are in use. Turned pieces are
        // left out, since the comparison below works along the world axes.
        std::vector<const Piece*> boxes;
        for (const Piece& p : g.pieces)
            if (p.visible && p.mesh == "box" && Quaternion::Angle(p.rotation, Quaternion::identity()) < 0.01f) boxes.push_back(&p);
        if (file == files.front()) {
            // Without this a builder that returned hardly any boxes would pass, having nothing to
            // compare.
            ASSERT_GT(boxes.size(), 50u) << "the cottage has walls to compare";
        }
        int fights = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Piece& a = *boxes[i];
                const Piece& b = *boxes[j];
                for (int axis = 0; axis < 3; ++axis)
                    for (float sign : {-1.0f, 1.0f}) {
                        auto c = [](const Vector3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
                        // The position of the face on this side of the box. Both boxes use the
                        // same sign, so only faces looking the same way are compared; two boxes
                        // standing back to back are no conflict.
                        float fa = c(a.centre, axis) + sign * c(a.size, axis) * 0.5f;
                        float fb = c(b.centre, axis) + sign * c(b.size, axis) * 0.5f;
                        if (std::fabs(fa - fb) > 1e-4f) continue;
                        float overlap = 1;
                        for (int k = 0; k < 3; ++k) {
                            if (k == axis) continue;
                            float lo = std::max(c(a.centre, k) - c(a.size, k) / 2, c(b.centre, k) - c(b.size, k) / 2);
                            float hi = std::min(c(a.centre, k) + c(a.size, k) / 2, c(b.centre, k) + c(b.size, k) / 2);
                            // Multiplies the shared lengths along the other two axes into an area.
                            // Boxes that merely touch at an edge give 0 and are skipped.
                            overlap *= std::max(0.0f, hi - lo);
                        }
                        if (overlap <= 1e-4f) continue;
                        // Faces buried in a third box or in the earth, or facing into a hollow room of the
                        // outside-only shell, are never seen.
                        Vector3 probe;
                        for (int k = 0; k < 3; ++k) {
                            float lo = std::max(c(a.centre, k) - c(a.size, k) / 2, c(b.centre, k) - c(b.size, k) / 2);
                            float hi = std::min(c(a.centre, k) + c(a.size, k) / 2, c(b.centre, k) + c(b.size, k) / 2);
                            // A point in the middle of the shared area, 0.002 in front of it. It
                            // therefore lies outside both boxes of the pair, and if a box contains
                            // it in the loop below, that is a third one covering the face.
                            float v = k == axis ? fa + sign * 0.002f : (lo + hi) / 2;
                            (k == 0 ? probe.x : k == 1 ? probe.y : probe.z) = v;
                        }
                        bool buried = false;
                        for (const Piece* o : boxes) {
                            bool in = true;
                            for (int k = 0; k < 3; ++k)
                                in = in && std::fabs(c(probe, k) - c(o->centre, k)) < c(o->size, k) / 2;
                            buried = buried || in;
                        }
                        bool inRoom = false;
                        for (const Room& r : plan.rooms)
                            inRoom = inRoom || (!r.open && r.rect.Contains(probe.x, probe.z) && probe.y > r.LowestFloor() &&
                                                probe.y < r.HighestCeiling());
                        // Applies to the exterior build alone. In the whole plan the player sees
                        // the rooms from within, so a conflict there counts.
                        if (exterior) buried = buried || inRoom;
                        // Below ground level and outside any room there is earth. The room test
                        // has to come first, or the cellar's walls would be taken for buried.
                        if (!inRoom && probe.y < plan.grounds.level) buried = true;
                        // Counts each visible conflict but describes just the first five, so one
                        // systematic error does not flood the log.
                        if (!buried && ++fights <= 5)
                            ADD_FAILURE() << PieceRoleName(a.role) << " at (" << a.centre.x << ", " << a.centre.y << ", "
                                          << a.centre.z << ") and " << PieceRoleName(b.role) << " at (" << b.centre.x << ", "
                                          << b.centre.y << ", " << b.centre.z << ") share a face on axis " << axis;
                    }
            }
        EXPECT_EQ(fights, 0);
    }
}

TEST(PlanGeometry, TheOutsideOnlyShellHasNoInsides) {
    const Plan plan = ReadPlanFile(kData / "scenes" / "plans" / "cottage.yaml");
    Geometry whole = BuildGeometry(plan), shell = BuildGeometry(plan, true);
    // A piece with a room index of 0 or more belongs to that room, and a negative one to none. The
    // comparison yields 0 or 1, which is added up.
    auto count = [](const Geometry& g, PieceRole role, bool inRooms) {
        int n = 0;
        for (const Piece& p : g.pieces) n += p.role == role && (p.room >= 0) == inRooms;
        return n;
    };
    // Shows that the full build does have room-side walls, without which the zero expected of the
    // shell would prove nothing.
    EXPECT_GT(count(whole, PieceRole::Wall, true), 0);
    EXPECT_EQ(count(shell, PieceRole::Wall, true), 0) << "no room-side skins";
    EXPECT_EQ(count(shell, PieceRole::Wall, false), count(whole, PieceRole::Wall, false)) << "the same outer walls";
    EXPECT_EQ(count(shell, PieceRole::Ceiling, true), 0);
    EXPECT_EQ(count(shell, PieceRole::Step, false), 0);
    EXPECT_GT(count(shell, PieceRole::Roof, false), 0);
    EXPECT_GT(count(shell, PieceRole::Terrain, false), 0);
}

}  // namespace
