#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class HitLog : public Component {
public:
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

class CharacterTest : public PhysicsWorldTest {
protected:
    CharacterTest() {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        player = scene.CreateGameObject("Player");
        player->layer = kPlayerLayer;
        player->transform().SetPosition({0, 0.9f, 0});
        cc = player->AddComponent<CharacterController>();
        cc->height = 1.75f;
        cc->radius = 0.3f;
        cc->stepOffset = 0.3f;
        log = player->AddComponent<HitLog>();
    }
    // Walks with a per-step motion, keeping the capsule pressed to the ground as a controller does.
    void Walk(Vector3 perStep, int steps) {
        for (int i = 0; i < steps; ++i) cc->Move(perStep + Vector3{0, -0.05f, 0});
    }
    float FootY() const { return player->transform().position().y - cc->height * 0.5f; }

    GameObject* player;
    CharacterController* cc;
    HitLog* log;
};

TEST_F(CharacterTest, SettlesOnTheFloorAndIsGrounded) {
    Start();
    EXPECT_FALSE(cc->isGrounded());
    cc->Move({0, -0.5f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(FootY(), 0.0f, cc->skinWidth + 0.01f);
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    ASSERT_FALSE(log->hits.empty());
    EXPECT_EQ(log->hits.back().gameObject->name, "Floor");
    EXPECT_NEAR(log->hits.back().normal.y, 1.0f, 1e-3f);
}

TEST_F(CharacterTest, SlidesAlongAWallItWalksInto) {
    // A wall across +z; walking diagonally into it keeps the x part of the motion.
    Box("Wall", {0, 1, 2}, {20, 2, 0.2f});
    Start();
    cc->Move({0, -0.5f, 0});
    log->hits.clear();
    Walk({0.05f, 0, 0.05f}, 60);
    Vector3 p = player->transform().position();
    EXPECT_LT(p.z, 1.9f - cc->radius + 1e-3f);
    EXPECT_GT(p.z, 1.9f - cc->radius - 0.05f);
    EXPECT_NEAR(p.x, 3.0f, 0.1f);
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    bool sawWall = false;
    for (auto& h : log->hits)
        if (h.gameObject->name == "Wall") {
            sawWall = true;
            EXPECT_NEAR(h.normal.z, -1.0f, 1e-2f);
            EXPECT_GT(h.moveDirection.z, 0.0f);
        }
    EXPECT_TRUE(sawWall);
}

TEST_F(CharacterTest, ClimbsAStepButNotAWall) {
    Box("Step", {0, 0.1f, 2}, {4, 0.2f, 2});     // 0.2 high: within the step offset
    Box("Ledge", {10, 0.25f, 2}, {4, 0.5f, 2});  // 0.5 high: too tall
    Start();
    cc->Move({0, -0.5f, 0});
    Walk({0, 0, 0.05f}, 50);
    EXPECT_GT(player->transform().position().z, 2.0f);
    EXPECT_NEAR(FootY(), 0.2f, cc->skinWidth + 0.02f);
    EXPECT_TRUE(cc->isGrounded());

    player->transform().SetPosition({10, 0.9f, 0});
    cc->Move({0, -0.5f, 0});
    Walk({0, 0, 0.05f}, 50);
    EXPECT_LT(player->transform().position().z, 1.0f - cc->radius + 1e-3f);
    EXPECT_NEAR(FootY(), 0.0f, cc->skinWidth + 0.02f);
}

TEST_F(CharacterTest, DoesNotWalkUpASlopeSteeperThanTheLimit) {
    auto ramp = [&](const char* name, float x, float degrees) {
        GameObject* r = Box(name, {x, 0, 4}, {2, 0.2f, 8});
        r->transform().SetRotation(Quaternion::Euler(-degrees, 0, 0));
    };
    ramp("Gentle", 0, 20);
    ramp("Steep", 8, 60);
    cc->slopeLimit = 45;
    Start();
    cc->Move({0, -0.5f, 0});
    // Both ramps meet the floor near z = 3.7 and rise towards +z.
    Walk({0, 0, 0.05f}, 120);
    float gentleHeight = FootY();
    player->transform().SetPosition({8, 0.9f, 0});
    cc->Move({0, -0.5f, 0});
    Walk({0, 0, 0.05f}, 120);
    EXPECT_GT(gentleHeight, 0.5f);
    EXPECT_LT(FootY(), 0.35f);
}

TEST_F(CharacterTest, CrouchUnderALowCeilingThenStandInTheOpen) {
    // A table top 1.2 up; standing (1.75) does not fit under it, crouching (0.2) does.
    Box("Table", {0, 1.25f, 3}, {4, 0.1f, 4});
    cc->radius = 0.1f;
    Start();
    cc->Move({0, -0.5f, 0});
    Walk({0, 0, 0.05f}, 20);
    EXPECT_LT(player->transform().position().z, 1.0f - cc->radius + 1e-3f);  // blocked by the table edge

    cc->height = 0.2f;
    player->transform().Translate({0, -0.775f, 0}, Transform::Space::World);
    cc->Move({0, -0.1f, 0});
    Walk({0, 0, 0.05f}, 40);
    float z = player->transform().position().z;
    EXPECT_GT(z, 2.0f);
    EXPECT_NEAR(FootY(), 0.0f, cc->skinWidth + 0.02f);

    // The head-room ray from a camera 0.4 up, along the player's up, at most 1.9: it sees the table
    // and not the capsule it starts in.
    Vector3 camera = player->transform().position() + Vector3{0, 0.3f, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera, player->transform().up(), hit, 1.9f));
    EXPECT_EQ(hit.gameObject->name, "Table");

    // Out in the open the ray is clear; standing up lifts by 1.0 and restores the height.
    Walk({0, 0, 0.05f}, 80);
    camera = player->transform().position() + Vector3{0, 0.3f, 0};
    EXPECT_FALSE(Physics::Raycast(camera, player->transform().up(), 1.9f));
    player->transform().Translate({0, 1.0f, 0}, Transform::Space::World);
    cc->height = 1.75f;
    for (int i = 0; i < 30; ++i) cc->Move({0, -0.05f, 0});
    EXPECT_NEAR(FootY(), 0.0f, cc->skinWidth + 0.02f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterTest, CrawlsUnderAnOverhangLowerThanAStepUpWouldReach) {
    // A bed frame 0.78 up: the crouched capsule (0.6 tall) fits under it, but lifted by the step
    // offset it would not.
    Box("Frame", {0, 0.89f, 3}, {1, 0.22f, 2});
    cc->height = 0.2f;
    player->transform().SetPosition({0, 0.32f, 0});
    Start();
    cc->Move({0, -0.1f, 0});
    Walk({0, 0, 0.02f}, 150);
    EXPECT_GT(player->transform().position().z, 2.9f);
    // Still on the floor: the capsule is a ball of its radius while crouched.
    EXPECT_NEAR(player->transform().position().y - cc->radius, 0.0f, cc->skinWidth + 0.02f);
}

TEST_F(CharacterTest, VelocityIsTheLastMoveOverTheFrameTime) {
    class Mover : public Component {
    public:
        CharacterController* cc = nullptr;
        void FixedUpdate() override { cc->Move(Vector3{1.0f, -0.1f, 0} * Time::deltaTime()); }
    };
    Start();
    cc->Move({0, -0.5f, 0});
    player->AddComponent<Mover>()->cc = cc;
    Step(10);
    EXPECT_NEAR(cc->velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(cc->velocity().y, 0.0f, 1e-3f);
}

TEST_F(CharacterTest, CapsuleEntersTriggersAndIsSeenByRays) {
    GameObject* zone = Box("Zone", {0, 1.1f, 3}, {2, 2, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zlog = zone->AddComponent<TriggerLog>();
    Start();
    cc->Move({0, -0.5f, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -3}, {0, 0, 1}, hit, 10.0f, Layers::Mask(kPlayerLayer)));
    EXPECT_EQ(hit.collider, cc);
    for (int i = 0; i < 120; ++i) {
        cc->Move({0, -0.05f, 0.05f});
        Step();
    }
    EXPECT_EQ(zlog->events, (std::vector<std::string>{"enter Player", "exit Player"}));
}

TEST_F(CharacterTest, HitCallbackCanPushARigidBody) {
    class Pusher : public Component {
    public:
        void OnControllerColliderHit(const ControllerColliderHit& h) override {
            Rigidbody* body = h.collider->attachedRigidbody();
            if (!body || body->isKinematic || h.normal.y > 0.7f) return;
            body->AddForceAtPosition(Vector3{0, 0, 2.0f}, h.point, ForceMode::Impulse);
        }
    };
    GameObject* crate = Box("Crate", {0, 0.5f, 2}, {1, 1, 1});
    crate->AddComponent<Rigidbody>()->mass = 1.0f;
    player->AddComponent<Pusher>();
    Start();
    cc->Move({0, -0.5f, 0});
    for (int i = 0; i < 40; ++i) {
        cc->Move({0, -0.05f, 0.05f});
        Step();
    }
    EXPECT_GT(crate->transform().position().z, 2.3f);
}

}  // namespace
}  // namespace engine::test
