/*
 * Checks what rays and sphere overlaps find in a world of boxes, spheres and meshes. Each test
 * builds its colliders, calls Start, which also syncs transforms into physics, and then queries.
 * Later edits reach the queries through a Step or an explicit SyncTransforms, except that
 * switching a static collider takes effect at once. Most rays run along one axis, so an expected
 * distance is simply the collider's centre minus half its size.
 */
#include <algorithm>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class QueryTest : public PhysicsWorldTest {};

TEST_F(QueryTest, RayReportsNearestHitWithPointNormalAndDistance) {
    Box("Near", {0, 0, 5}, {2, 2, 1});
    Box("Far", {0, 0, 9}, {2, 2, 1});
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.gameObject->name, "Near");
    // Near is centred at 5 and is 1 deep, so its front face lies at 4.5. The normal points back at
    // the ray's origin.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<BoxCollider>());
}

TEST_F(QueryTest, RayLengthAndMask) {
    // A wall on Default stands in front of a target on the look layer.
    Box("Wall", {0, 0, 1}, {4, 4, 0.2f}, Layers::Default);
    Box("Target", {0, 0, 1.6f}, {0.5f, 0.5f, 0.5f}, kTargetLayer);
    Start();
    struct Case {
        float length;
        unsigned mask;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {2.0f, Physics::DefaultRaycastLayers, "Wall"},
        {2.0f, Layers::Mask(kTargetLayer), "Target"},  // the wall is not in the mask
        {1.2f, Layers::Mask(kTargetLayer), nullptr},   // target face at 1.35 is beyond reach
        {0.85f, Physics::DefaultRaycastLayers, nullptr},     // wall face at 0.9
        {2.0f, Layers::Mask(kPlayerLayer), nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.length, c.mask);
        SCOPED_TRACE(testing::Message() << "length " << c.length << " mask " << c.mask);
        // The null case is split off because the name cannot be compared with a null pointer, and
        // a miss leaves no object to read.
        if (!c.expected) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(hit.gameObject->name, c.expected);
        }
    }
}

// A character's head-room ray starts inside its own capsule and relies on this rule. Here the ray
// leaves the room through its top at 1 without a hit, then meets the ceiling's underside at 2.9.
TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
    Box("Room", {0, 0, 0}, {2, 2, 2});
    Box("Ceiling", {0, 3, 0}, {4, 0.2f, 4});
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit, 5.0f));
    EXPECT_EQ(hit.gameObject->name, "Ceiling");
}

TEST_F(QueryTest, TriggersFollowTheProjectSettingUnlessTheQueryOverrides) {
    GameObject* zone = Box("Zone", {0, 0, 2}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Wall", {0, 0, 4}, {1, 1, 1});
    Start();
    RaycastHit hit;
    Physics::queriesHitTriggers = true;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.gameObject->name, "Zone");
    // This setting is global; the fixture's destructor puts it back to true, so it does not leak
    // into other tests.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    // The zone's face at 1.5 is nearer than the wall's at 3.5, so the explicit Collide brings the
    // zone back although the setting is still off.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject->name, "Zone");
    // The overlap passes no override, so it follows the setting. The sphere lies wholly inside the
    // zone and far from the wall, so only the trigger could have been found.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 0.2f).size(), 0u);
}

TEST_F(QueryTest, MovedAndDisabledCollidersAfterSync) {
    GameObject* box = Box("Box", {0, 0, 3}, {1, 1, 1});
    Start();
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    box->transform().SetPosition({5, 0, 3});
    // The box is not static, so a step is enough to carry its new position into the queries. The
    // same holds for the enabled flag and the layer below.
    Step();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, 10.0f));
    box->GetComponent<BoxCollider>()->enabled = false;
    Step();
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, 10.0f));
    box->GetComponent<BoxCollider>()->enabled = true;
    box->layer = kTargetLayer;
    Step();
    // Both masks are tried, so a collider left on its old layer would fail the first check and one
    // missing from the world the second.
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, 10.0f, Layers::Mask(Layers::Default)));
    EXPECT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, 10.0f, Layers::Mask(kTargetLayer)));
}

TEST_F(QueryTest, StaticCollidersAreReadWhenTheyWakeOrSwitchNotAtEveryStep) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* wall = Box("Wall", {0, 0, 3}, {1, 1, 1});
    wall->transform().SetParent(&holder->transform());
    // Set before Start, so the wall is static from the moment it enters the world.
    wall->isStatic = true;
    auto* collider = wall->GetComponent<BoxCollider>();
    Start();
    // Casts along +z at the given x. The wall is 1 wide, so the positions 0, 5 and -5 cannot be
    // confused.
    auto hitsAt = [](float x) { return Physics::Raycast({x, 0, 0}, {0, 0, 1}, 10.0f); };
    EXPECT_TRUE(hitsAt(0));

    // A static object is trusted not to move: the steps leave its body where it was.
    wall->transform().SetPosition({5, 0, 3});
    Step(3);
    EXPECT_TRUE(hitsAt(0));
    EXPECT_FALSE(hitsAt(5));
    // An explicit sync reads it again.
    Physics::SyncTransforms();
    EXPECT_FALSE(hitsAt(0));
    EXPECT_TRUE(hitsAt(5));

    // Switching it off or on, or its parent, takes effect at once, with no step between.
    collider->enabled = false;
    EXPECT_FALSE(hitsAt(5));
    collider->enabled = true;
    EXPECT_TRUE(hitsAt(5));
    holder->SetActive(false);
    EXPECT_FALSE(hitsAt(5));
    holder->SetActive(true);
    EXPECT_TRUE(hitsAt(5));

    // A rigid body makes it one that moves after all.
    wall->AddComponent<Rigidbody>()->isKinematic = true;
    wall->transform().SetPosition({-5, 0, 3});
    Step();
    EXPECT_FALSE(hitsAt(5));
    EXPECT_TRUE(hitsAt(-5));
}

TEST_F(QueryTest, RotatedAndScaledParentsMoveTheShape) {
    GameObject* pivot = scene.CreateGameObject("Pivot");
    GameObject* door = scene.CreateGameObject("Door", &pivot->transform());
    // The offset puts the door's edge on the pivot, so it spans x from 0 to 2 before the turn.
    door->transform().SetLocalPosition({1, 0, 0});
    door->AddComponent<BoxCollider>()->size = {2, 2, 0.1f};
    Start();
    // Swung a quarter turn about the pivot, the door now spans z in [0, 2] at x = 0.
    pivot->transform().SetRotation(Quaternion::Euler(0, -90, 0));
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 0, 1}, {1, 0, 0}, hit, 10.0f));
    EXPECT_EQ(hit.gameObject, door);
    // The ray comes from -x and meets the turned door's broad side, half its thickness of 0.1
    // before x = 0.
    EXPECT_NEAR(hit.point.x, -0.05f, 1e-3f);
    pivot->transform().SetLocalScale({1, 3, 1});
    Physics::SyncTransforms();
    // The door's half height grows from 1 to 3, so a ray at 2.5 hits only if the parent's scale
    // reached the shape.
    EXPECT_TRUE(Physics::Raycast({-3, 2.5f, 1}, {1, 0, 0}, 10.0f));
}

TEST_F(QueryTest, OverlapSphereFindsEveryColliderOnTheMaskWithinTheRadius) {
    Box("A", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
    Box("B", {-1.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, kPlayerLayer);
    Box("Far", {4, 0, 0}, {0.5f, 0.5f, 0.5f});
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform().SetPosition({0, 1.9f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Start();
    auto names = [](const std::vector<Collider*>& cs) {
        // Sorted, so the checks do not depend on the order in which the overlap returns its
        // colliders.
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    // What counts is the nearest surface, not the centre: A is 0.75 away, B 1.25 and Ball 1.4,
    // though Ball's centre is at 1.9. Far starts at 3.75. B is found on its own layer because no
    // mask was given.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.5f)), (std::vector<std::string>{"A", "B", "Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.5f, Layers::Mask(kPlayerLayer))),
              (std::vector<std::string>{"B"}));
    // Even the nearest surface, A's at 0.75, is out of reach.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{}));
}

TEST_F(QueryTest, MeshColliderFromBoxPiecesAndTriangles) {
    GameObject* level = scene.CreateGameObject("Level");
    auto* mesh = level->AddComponent<MeshCollider>();
    mesh->AddBox({0, -0.5f, 0}, {10, 1, 10});  // floor
    mesh->boxes = {{0, 1, 5}, {10, 2, 0.2f}};  // a wall given as scene data
    mesh->AddTriangle({-1, 3, -1}, {1, 3, -1}, {0, 3, 1});
    Start();
    RaycastHit hit;
    // The triangle lies flat at height 3 and covers the origin, so it stops this ray above the
    // floor. The next ray, at x = 3, passes beside it and reaches the floor's top at 0.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({3, 1, 0}, {0, 0, 1}, hit, 10.0f));
    // The wall is centred at z = 5 and is 0.2 thick, so its near face is at 4.9.
    EXPECT_NEAR(hit.point.z, 4.9f, 1e-3f);
}

TEST_F(QueryTest, ScenesFromTextRegisterTheirColliders) {
    const char* text = R"(
objects:
  - name: Floor
    position: [0, -0.5, 0]
    components:
      - BoxCollider: {size: [10, 1, 10]}
  - name: Zone
    layer: 13
    position: [0, 1, 0]
    components:
      - SphereCollider: {radius: 0.5, isTrigger: true}
)";
    // The component names in the text are looked up in engine.types(), which the fixture has
    // already filled with the physics types.
    LoadSceneText(scene, text, "inline", {}, engine.types());
    Start();
    RaycastHit hit;
    // The mask matches layer 13 from the text, so this hit also proves that the layer was read.
    // The zone is a trigger, and the ray sees it because the fixture turns trigger hits on.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, 10.0f, Layers::Mask(kTargetLayer)));
    EXPECT_EQ(hit.gameObject->name, "Zone");
    EXPECT_TRUE(hit.collider->isTrigger);
}

}  // namespace
}  // namespace engine::test
