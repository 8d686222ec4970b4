/*
 * Drives rigid bodies and triggers through a running engine, one fixed step at a time, and checks
 * where they end up. A test places its objects with Box, Body or Zone, calls Start, then
 * alternates changes with Step and reads back transforms, velocities or a trigger log. Changes
 * made to a transform or a flag are checked after at least one Step. The step is 0.02 s, so 50
 * steps are one second, and the expected numbers follow from that. Tolerances leave room for the
 * solver, so the tests do not pin its exact output.
 */
#include <functional>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class BodyTest : public PhysicsWorldTest {};

TEST_F(BodyTest, DynamicBodyFallsAndRestsOnTheFloor) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Body(crate);
    Start();
    // Half a second under ordinary gravity drops the crate about 1.2, to roughly 1.8, so it is
    // still in the air. Landing takes about 36 steps, since the centre has 2.5 to fall before it
    // rests half a crate above the floor.
    Step(25);
    float midway = crate->transform().position().y;
    EXPECT_LT(midway, 3.0f);
    Step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

// A body at rest falls asleep (the world then stops stepping); whatever would move it wakes it.
TEST_F(BodyTest, ABodyAsleepAtRestWakesForWhatMovesIt) {
    struct Case {
        const char* what;
        // The objects come in as arguments because each case builds its own after this table is
        // made.
        std::function<void(GameObject& floor, GameObject& crate, GameObject& pusher)> act;
        std::function<bool(GameObject& crate)> moved;
    };
    const Case cases[] = {
        {"a push", [](GameObject&, GameObject& crate, GameObject&) {
             crate.GetComponent<Rigidbody>()->AddForce({3, 0, 0}, ForceMode::VelocityChange);
         },
         [](GameObject& crate) { return crate.transform().position().x > 0.5f; }},
        {"its floor switched off", [](GameObject& floor, GameObject&, GameObject&) {
             floor.GetComponent<BoxCollider>()->enabled = false;
         },
         [](GameObject& crate) { return crate.transform().position().y < 0.0f; }},
        {"its floor destroyed", [](GameObject& floor, GameObject&, GameObject&) {
             floor.scene().Destroy(&floor);
         },
         [](GameObject& crate) { return crate.transform().position().y < 0.0f; }},
        {"a kinematic board moved into it", [](GameObject&, GameObject&, GameObject& pusher) {
             // The board is 0.4 wide, so its right face lands at -0.4, while the crate's left face
             // is at -0.5. The overlap of 0.1 must be resolved by pushing the crate towards +x.
             pusher.transform().SetPosition({-0.6f, 0.5f, 0});
         },
         [](GameObject& crate) { return crate.transform().position().x > 0.05f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scene; otherwise the last case's crate and board would
        // stand where the new ones go.
        scene.DestroyAll();
        GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        // A static floor is not re-read at every step, so the two floor cases also cover that
        // switching it off or destroying it reaches the resting crate.
        floor->isStatic = true;
        GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
        Body(crate);
        GameObject* pusher = Box("Board", {-3, 0.5f, 0}, {0.4f, 1, 2});
        Body(pusher)->isKinematic = true;
        Start();
        Step(200);  // four seconds: long enough to fall asleep
        // The crate must have stayed put before the act, or the later movement would prove
        // nothing. ASSERT leaves the whole test, so a failure here also skips the remaining cases.
        ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
        ASSERT_NEAR(crate->transform().position().x, 0.0f, 0.01f);
        c.act(*floor, *crate, *pusher);
        Step(30);
        EXPECT_TRUE(c.moved(*crate)) << crate->transform().position().x << " " << crate->transform().position().y;
    }
}

TEST_F(BodyTest, ForceModesChangeVelocityByMassAndStep) {
    struct Case {
        ForceMode mode;
        float expectedVelocityX;  // mass 2, push 4 along x, one 0.02 s step
    };
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    // Bodies stand 3 apart along z, so the half-unit boxes never touch and each velocity comes
    // from its own push alone.
    float z = 0;
    std::vector<std::pair<Rigidbody*, float>> bodies;
    for (const Case& c : cases) {
        GameObject* o = Box("Body", {0, 10, z}, {0.5f, 0.5f, 0.5f});
        z += 3;
        Rigidbody* rb = Body(o, 2.0f);
        rb->useGravity = false;
        bodies.push_back({rb, c.expectedVelocityX});
    }
    Start();
    // Bodies were added in case order, so index i pairs each body with its mode.
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i].first->AddForce({4, 0, 0}, cases[i].mode);
    Step();
    for (auto& [rb, expected] : bodies) {
        // The tolerance is 2% of the expected value, because the results range from 0.04 for Force
        // to 4 for VelocityChange and one absolute margin could not suit both.
        EXPECT_NEAR(rb->velocity().x, expected, expected * 0.02f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);  // gravity is off
    }
    // Forces act for one step only; impulses are not repeated.
    Step(5);
    // A force that kept acting would show here: Force would have reached 0.04 * 6 = 0.24 instead
    // of staying at 0.04.
    for (auto& [rb, expected] : bodies) EXPECT_NEAR(rb->velocity().x, expected, expected * 0.02f);
}

TEST_F(BodyTest, SetVelocityAndGravitySwitch) {
    GameObject* o = Box("Ball", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(o);
    rb->useGravity = false;
    Start();
    rb->SetVelocity({2, 0, 0});
    Step(50);  // one second
    EXPECT_NEAR(o->transform().position().x, 2.0f, 0.05f);
    EXPECT_NEAR(o->transform().position().y, 10.0f, 1e-3f);
    rb->useGravity = true;
    Step(50);
    // Vertical speed was zero when gravity came on, so after one second it equals the gravity
    // value itself.
    EXPECT_NEAR(rb->velocity().y, Physics::gravity.y, 0.3f);
    EXPECT_LT(o->transform().position().y, 6.0f);
}

TEST_F(BodyTest, ForceAtAPointOffCentreAlsoSpins) {
    GameObject* o = Box("Plank", {0, 10, 0}, {2, 0.2f, 0.2f});
    Rigidbody* rb = Body(o);
    rb->useGravity = false;
    Start();
    // The point is in world space, at the plank's right end. With mass 1 the impulse gives a speed
    // of 1 along z, and its lever arm of 1 along x turns the plank about y. Only the size of the
    // spin is checked, not its direction.
    rb->AddForceAtPosition({0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity().z, 1.0f, 0.02f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.5f);
}

TEST_F(BodyTest, KinematicSwitchFreezesAndReleases) {
    GameObject* o = Box("Prop", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(o);
    rb->isKinematic = true;
    Start();
    Step(20);
    EXPECT_FLOAT_EQ(o->transform().position().y, 5.0f);
    // On a mass of 1 this would mean 100 units per second upwards, so an impulse kept for later
    // would break the falling checks after release.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored while kinematic
    // A kinematic body follows its transform.
    o->transform().SetPosition({2, 5, 0});
    Step();
    // The ray goes up at x = 2, which shows that the physics body moved there and not just the
    // transform.
    EXPECT_TRUE(Physics::Raycast({2, 0, 0}, {0, 1, 0}, 10.0f));
    rb->isKinematic = false;
    Step(20);
    EXPECT_LT(o->transform().position().y, 4.5f);
    EXPECT_LT(rb->velocity().y, -2.0f);
    // The jump of 2 in one step must not turn into sideways velocity when the body is released.
    EXPECT_NEAR(o->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(BodyTest, LayerMatrixLetsIgnoredLayersPassThrough) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, kFloorLayer);
    GameObject* ghost = Box("Ghost", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, kGhostLayer);
    Body(ghost);
    Physics::IgnoreLayerCollision(kFloorLayer, kGhostLayer);
    // The layers are asked for in the opposite order, since the pair has no direction. The matrix
    // is global, and the fixture resets it before and after each test.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGhostLayer, kFloorLayer));
    Start();
    Step(50);
    EXPECT_LT(ghost->transform().position().y, -1.0f);
}

class TriggerTest : public PhysicsWorldTest {
protected:
    // Returns the log rather than the zone; tests reach the zone through log->gameObject().
    TriggerLog* Zone(Vector3 pos, Vector3 size) {
        GameObject* zone = Box("Zone", pos, size);
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        return zone->AddComponent<TriggerLog>();
    }
};

TEST_F(TriggerTest, KinematicBodyMovedByScriptEntersAndLeaves) {
    TriggerLog* log = Zone({0, 0, 0}, {2, 2, 2});
    GameObject* car = Box("Car", {-5, 0, 0}, {1, 1, 1});
    Body(car)->isKinematic = true;
    Start();
    std::vector<std::string> expected;
    // The half sizes add up to 1.5, so the car overlaps at -1, 0 and 1 only. It enters at -1 and
    // leaves at 3, and the steps in between must not report it again.
    for (float x : {-3.0f, -1.0f, 0.0f, 1.0f, 3.0f, 5.0f}) {
        car->transform().SetPosition({x, 0, 0});
        Step();
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Car", "exit Car"}));
}

TEST_F(TriggerTest, StaticAndDynamicCollidersAreReported) {
    TriggerLog* log = Zone({0, 0, 0}, {4, 1, 4});
    Box("Floor", {0, -3, 0}, {10, 1, 10});
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Body(ball);
    GameObject* post = Box("Post", {5, 0, 0}, {0.2f, 3, 0.2f});
    Start();
    // The zone spans y from -0.5 to 0.5 and the floor's top is at -2.5, so the ball has left the
    // zone completely by the time it rests. Floor and post stay clear of the zone and must not
    // appear in the log.
    Step(100);  // the ball drops through the zone onto the floor
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    log->events.clear();
    // A plain collider moved by script (no rigid body) counts too.
    post->transform().SetPosition({1.5f, 0, 0});
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Post"}));
    log->events.clear();
    // Switching the visitor off is leaving.
    post->GetComponent<BoxCollider>()->enabled = false;
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"exit Post"}));
}

TEST_F(TriggerTest, DisabledTriggerStopsReportingAndStartsAfresh) {
    TriggerLog* log = Zone({0, 0, 0}, {2, 2, 2});
    GameObject* visitor = Box("Visitor", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    Start();
    visitor->transform().SetPosition({0, 0, 0});
    Step();
    auto* zoneCollider = log->gameObject().GetComponent<BoxCollider>();
    // Unlike switching off a visitor, switching off the trigger itself reports no exit, and the
    // visitor's departure meanwhile goes unreported too.
    zoneCollider->enabled = false;
    Step();
    visitor->transform().SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Visitor"}));
    visitor->transform().SetPosition({0, 0, 0});
    // The visitor is back inside before the zone returns, so it counts as a new arrival and a
    // second enter follows with no exit between.
    zoneCollider->enabled = true;
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Visitor", "enter Visitor"}));
}

TEST_F(TriggerTest, TriggerSwitchedToSolidBlocksAndStopsReporting) {
    TriggerLog* log = Zone({0, 0, 0}, {4, 0.5f, 4});
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Body(ball);
    log->gameObject().GetComponent<BoxCollider>()->isTrigger = false;
    Start();
    Step(100);
    // The zone's top is at 0.25 and the ball's radius is 0.25, so it rests at 0.5.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(TriggerTest, SceneUnloadClearsTheWorld) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Start();
    // The system belongs to the engine, not the scene, so this pointer stays usable after the
    // scene is replaced.
    auto* system = engine.GetSystem<PhysicsSystem>();
    // A collider without a Rigidbody still has a body in the world.
    EXPECT_EQ(system->bodyCount(), 1);
    engine.NewEmptyScene("next");
    EXPECT_EQ(system->bodyCount(), 0);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
}

}  // namespace
}  // namespace engine::test
