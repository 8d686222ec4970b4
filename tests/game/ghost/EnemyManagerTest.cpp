// The ghost on its test level (scenes/test/ghost.yaml), with the real physics, navigation and
// animation. The level is loaded under a small build list so that it runs as the hunt chapter
// (scene 4) and, for the dormant case, as another chapter (scene 2).

#include "game/ghost/EnemyManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "game/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Pomby::EnemyManager;

constexpr float kFrame = 1.0f / 60.0f;

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class GhostLevelTest : public gametest::GameTest {
protected:
    // The level is scene 2 and scene 4 (the last chapter); the other numbers are empty scenes.
    GhostLevelTest()
        : GameTest([](gametest::DataFolder& f) {
              std::ifstream level(std::filesystem::path(DUSK_SOURCE_ROOT) / "scenes" / "test" / "ghost.yaml");
              f.Write("scenes/ghost.yaml", std::string(std::istreambuf_iterator<char>(level), {}));
              f.Write("scenes/empty.yaml", "objects: []\n");
              f.BuildList({"empty.yaml", "empty.yaml", "ghost.yaml", "empty.yaml", "ghost.yaml"});
          }) {
        // No frame-rate calibration on this level.
        engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_QualityTested, 1);
        engine::InstallPhysics(engine_);
        engine::InstallNavigation(engine_);
        engine::InstallAnimation(engine_);
        engine::InstallAudio(engine_);
    }

    // Loads the level as the given scene number and runs its first frame.
    void Load(int sceneNumber = 4) {
        engine_.LoadSceneNow(sceneNumber);
        scene_ = engine_.activeScene();
        ghostObject_ = scene_->FindWithTag("enemy");
        player_ = scene_->FindWithTag("Player");
        ASSERT_NE(ghostObject_, nullptr);
        ASSERT_NE(player_, nullptr);
        ghost_ = ghostObject_->GetComponent<EnemyManager>();
        agent_ = ghostObject_->GetComponent<engine::NavMeshAgent>();
        animator_ = ghostObject_->GetComponent<engine::Animator>();
        ASSERT_NE(ghost_, nullptr);
        Run(kFrame);
        ASSERT_TRUE(ghost_->started());
    }

    void Run(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) engine_.Frame(dt);
    }
    // Frames until the condition holds, at most `limit` seconds; false when it never did.
    template <class F>
    bool RunUntil(F condition, float limit, float dt = kFrame) {
        for (float t = 0; t < limit; t += dt) {
            if (condition()) return true;
            engine_.Frame(dt);
        }
        return condition();
    }

    // The ghost stands where it is put (speed 0), so that its sight alone is under test.
    void HoldGhostAt(Vector3 p) {
        agent_->speed = 0;
        agent_->Warp(p);
        Run(kFrame);
    }
    void PutPlayer(Vector3 p) {
        player_->transform().SetPosition(p);
        engine::Physics::SyncTransforms();
    }
    // A player position at `dist` from the ghost's eye, straight along -x at the player's height.
    Vector3 PlayerAtSightDistance(float dist) {
        Vector3 eye = ghostObject_->transform().position() + Vector3{0, 1.8f, 0};
        float dy = player_->transform().position().y - eye.y;
        float flat = std::sqrt(dist * dist - dy * dy);
        return {eye.x - flat, player_->transform().position().y, eye.z};
    }
    // Runs up to and through the next sight check.
    void NextSightCheck() {
        ghost_->initTimeCheckVisible = engine::Time::time() - ghost_->timeCheckVisible;
        Run(kFrame);
    }
    // The door registry has moved the doors below pivots of their own.
    Pomby::Door* DoorOf(const char* name) {
        for (GameObject* o : scene_->AllObjects())
            if (o->name == name) return o->GetComponent<Pomby::Door>();
        return nullptr;
    }

    engine::Scene* scene_ = nullptr;
    GameObject* ghostObject_ = nullptr;
    GameObject* player_ = nullptr;
    EnemyManager* ghost_ = nullptr;
    engine::NavMeshAgent* agent_ = nullptr;
    engine::Animator* animator_ = nullptr;
};

// --- Start-up and the dormant ghost ----------------------------------------------------------------

TEST_F(GhostLevelTest, StartReadsTheLevelOnlyInTheHuntChapter) {
    struct Case {
        int scene;
        size_t marks;
        float limits;  // timeChasing and chasingDistance
        bool knowsPlayer;
    };
    const Case cases[] = {{4, 2, 999.0f, true}, {2, 0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        EXPECT_TRUE(ghost_->isGameOover);
        // The first frame counts the placement on the mesh as a step; standing still it idles.
        Run(kFrame);
        EXPECT_EQ(ghost_->currentTrigger, "Idle");
        EXPECT_FALSE(animator_->GetBool("run"));
        EXPECT_EQ(ghost_->targetMask, 512);
        EXPECT_EQ(ghost_->obstaclesMask, (1 << Pomby::Layers::NotInteractWithPlayer) | 1);
        // Where the agent put it on the mesh, a little above the floor.
        EXPECT_LT(FlatDistance(ghost_->initPos, {6, 0, 2}), 1e-4f);
        EXPECT_NEAR(ghost_->initPos.y, 0.0f, 0.1f);
        EXPECT_EQ(ghost_->startPos, (Vector3{0, 0, -6}));
        ASSERT_EQ(ghost_->idleCheckpointsList.size(), c.marks);
        if (c.marks) {
            EXPECT_EQ(ghost_->idleCheckpointsList[0], (Vector3{-7, 0, 7}));
            EXPECT_EQ(ghost_->idleCheckpointsList[1], (Vector3{3, 0, -3}));
            EXPECT_EQ(ghost_->timeChasing, c.limits);
            EXPECT_EQ(ghost_->chasingDistance, c.limits);
        } else {
            // The creation values stay outside the hunt chapter.
            EXPECT_EQ(ghost_->timeChasing, 4.0f);
            EXPECT_EQ(ghost_->chasingDistance, 0.0f);
        }
        EXPECT_EQ(ghost_->playerPos.get() != nullptr, c.knowsPlayer);
    }
}

TEST_F(GhostLevelTest, DormantGhostNeverChasesButItsWalkFlagFollowsItsMovement) {
    Load(4);
    // Close and in plain sight, for several sight intervals.
    PutPlayer(PlayerAtSightDistance(3.0f));
    Run(1.0f);
    EXPECT_FALSE(ghost_->isChasing);
    EXPECT_FALSE(agent_->hasPath());
    EXPECT_FALSE(ghost_->waitingForIdle);

    // A scare moves the sleeping ghost itself: the run flag follows, and drops once it stands still.
    agent_->enabled = false;
    for (int i = 0; i < 5; ++i) {
        ghostObject_->transform().Translate({0, 0, 0.05f}, engine::Transform::Space::World);
        Run(kFrame);
        EXPECT_EQ(ghost_->currentTrigger, "Walk");
        EXPECT_TRUE(animator_->GetBool("run"));
    }
    Run(kFrame);
    EXPECT_EQ(ghost_->currentTrigger, "Idle");
    EXPECT_FALSE(animator_->GetBool("run"));
    EXPECT_FALSE(ghost_->isChasing);
}

// --- Sight and chase -------------------------------------------------------------------------------

TEST_F(GhostLevelTest, ARoamingGhostStartsAChaseOnlyFromTwoUnitsAway) {
    struct Case {
        float dist;
        bool chases;
    };
    const Case cases[] = {{1.5f, false}, {1.95f, false}, {2.05f, true}, {6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        Load(4);
        HoldGhostAt({0, 0, -6});
        PutPlayer(PlayerAtSightDistance(c.dist));
        ghost_->ActivateEnemyChasing();
        NextSightCheck();
        EXPECT_EQ(ghost_->isChasing, c.chases);
        EXPECT_FALSE(ghost_->fighting);
        if (c.chases) {
            EXPECT_LT(FlatDistance(agent_->destination(), player_->transform().position()), 0.2f);
        }
    }
}

TEST_F(GhostLevelTest, WallsHideThePlayerFromARoamingGhostButNotFromAChasingOne) {
    Load(4);
    HoldGhostAt({0, 0, -6});
    ghost_->ActivateEnemyChasing();
    // Behind the screen wall, in range.
    const Vector3 behindScreen{-5, 0.9f, 1.5f};
    PutPlayer(behindScreen);
    NextSightCheck();
    EXPECT_FALSE(ghost_->isChasing);

    // In the open the chase begins; behind the wall again the ghost still follows.
    PutPlayer({0, 0.9f, -2});
    NextSightCheck();
    ASSERT_TRUE(ghost_->isChasing);
    PutPlayer(behindScreen);
    NextSightCheck();
    EXPECT_TRUE(ghost_->isChasing);
    EXPECT_LT(FlatDistance(agent_->destination(), behindScreen), 0.2f);

    // Out of the 14-unit sphere: the last destination stays, and so does the chase.
    PutPlayer({-9, 0.9f, 8});
    Run(1.0f);
    EXPECT_TRUE(ghost_->isChasing);
    EXPECT_LT(FlatDistance(agent_->destination(), behindScreen), 0.2f);

    // Outdoors the sphere is 35 units.
    ghost_->SetExterior();
    NextSightCheck();
    EXPECT_EQ(ghost_->viewRadius, 35.0f);
    EXPECT_LT(FlatDistance(agent_->destination(), {-9, 0, 8}), 0.6f);
}

TEST_F(GhostLevelTest, WithinTwoUnitsTheGhostAttacksOnlyWithAClearLine) {
    struct Case {
        const char* what;
        Vector3 ghostAt, playerAt;
        bool attacks;
    };
    const Case cases[] = {
        {"open floor", {0, 0, -0.9f}, {0, 0.9f, 0.6f}, true},
        {"screen wall between", {-5, 0, -0.9f}, {-5, 0.9f, 0.6f}, false},
        // The line from the eyes clears the chest; the one from 0.6 above the floor does not.
        {"low chest between", {4, 0, 5}, {4, 0.9f, 6.7f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(4);
        HoldGhostAt(c.ghostAt);
        PutPlayer(c.playerAt);
        ghost_->ActivateEnemyChasing();
        ghost_->isChasing = true;
        const Vector3 before{3, 0, -3};
        ghost_->SetDestination(before);
        const Vector3 destinationBefore = agent_->destination();
        NextSightCheck();
        EXPECT_TRUE(ghost_->isChasing);
        EXPECT_EQ(ghost_->fighting, c.attacks);
        EXPECT_EQ(agent_->isStopped, c.attacks);
        EXPECT_EQ(agent_->destination(), destinationBefore);
        if (!c.attacks) {
            EXPECT_FALSE(animator_->IsTriggerSet("Fight"));
            EXPECT_NE(animator_->currentStateName(), "Fight");
            continue;
        }
        // The attack plays, and the ghost turns to the player while it lasts.
        EXPECT_EQ(animator_->currentStateName(), "Fight");
        ghostObject_->transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
        Run(kFrame);
        Vector3 toPlayer = c.playerAt - c.ghostAt;
        toPlayer.y = 0;
        EXPECT_GT(Vector3::Dot(ghostObject_->transform().forward(), toPlayer.Normalized()), 0.999f);

        // Stepping back to 2.0 or more ends the attack: the ghost walks after the player again.
        const Vector3 away = c.playerAt + Vector3{0, 0, 2.5f};
        PutPlayer(away);
        NextSightCheck();
        EXPECT_TRUE(ghost_->isChasing);
        EXPECT_FALSE(ghost_->fighting);
        EXPECT_FALSE(agent_->isStopped);
        EXPECT_LT(FlatDistance(agent_->destination(), away), 0.2f);
    }
}

TEST_F(GhostLevelTest, ALongChaseIsLostOnlyPastTheDistanceAndTimeLimits) {
    Load(4);
    HoldGhostAt({0, 0, -6});
    ghost_->ActivateEnemyChasing();
    PutPlayer({0, 0.9f, 0});
    NextSightCheck();
    ASSERT_TRUE(ghost_->isChasing);
    // The 999 limits of the hunt chapter are never reached indoors.
    Run(5.0f);
    EXPECT_TRUE(ghost_->isChasing);

    // With the creation limits (4 s, 0 units) the chase ends after four seconds.
    ghost_->timeChasing = 4.0f;
    ghost_->chasingDistance = 0.0f;
    ghost_->initTimeChasing = engine::Time::time();
    // Behind the screen wall, so that the lost player is not found again at once.
    PutPlayer({-5, 0.9f, 1.5f});
    Run(3.8f);
    EXPECT_TRUE(ghost_->isChasing);
    Run(0.5f);
    EXPECT_FALSE(ghost_->isChasing);
    EXPECT_FALSE(ghost_->fighting);
}

// --- Hiding places ---------------------------------------------------------------------------------

TEST_F(GhostLevelTest, HidingUnseenInAShutWardrobeEndsTheChaseUntilADoorOpens) {
    Load(4);
    HoldGhostAt({-4, 0, -2});
    ghost_->ActivateEnemyChasing();
    PutPlayer({-2, 0.9f, -5});
    NextSightCheck();
    ASSERT_TRUE(ghost_->isChasing);

    // Into wardrobe 1 with both doors shut: the ghost cannot see the player go in.
    PutPlayer({-6, 0.9f, -8.5f});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace == "SpintaTipas2.000"; }, 0.5f));
    EXPECT_TRUE(ghost_->playerHidden);
    EXPECT_FALSE(ghost_->isChasing);
    EXPECT_LT(FlatDistance(agent_->destination(), {-6, 0, -5.5f}), 0.05f);  // lookPlace1
    EXPECT_NEAR(ghost_->initTimeCheckIdle, engine::Time::time(), 0.05f);

    // While both doors stay shut the ghost ignores the player there.
    Run(1.0f);
    EXPECT_FALSE(ghost_->isChasing);

    // One door opens (the one in the line of sight): the next sight check finds the player.
    Pomby::Door* right = DoorOf("SpintosDurys1.R");
    ASSERT_NE(right, nullptr);
    right->OpenCloseDoor();
    ASSERT_TRUE(RunUntil([&] { return right->doorState; }, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return ghost_->isChasing; }, 0.5f));
    EXPECT_TRUE(ghost_->playerHidden);
    EXPECT_FALSE(ghost_->IsPlayerHidden());
}

TEST_F(GhostLevelTest, SeenGoingIntoAWardrobeTheGhostHeadsForItsKillPlaceThenForThePlayer) {
    Load(4);
    Pomby::Door* right = DoorOf("SpintosDurys1.R");
    ASSERT_NE(right, nullptr);
    right->OpenCloseDoor();
    ASSERT_TRUE(RunUntil([&] { return right->doorState; }, 3.0f));

    HoldGhostAt({-4, 0, -2});
    ghost_->ActivateEnemyChasing();
    PutPlayer({-2, 0.9f, -5});
    NextSightCheck();
    ASSERT_TRUE(ghost_->isChasing);

    ghost_->initTimeCheckVisible = engine::Time::time();  // no sight check while the player goes in
    PutPlayer({-6, 0.9f, -8.5f});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace == "SpintaTipas2.000"; }, 0.15f));
    EXPECT_TRUE(ghost_->SeePlayer());
    EXPECT_TRUE(ghost_->isChasing);
    EXPECT_FALSE(ghost_->playerHidden);
    EXPECT_LT(FlatDistance(agent_->destination(), {-6, 0, -7.3f}), 0.05f);  // killPlace1

    // The next sight check sends it to the player again.
    NextSightCheck();
    EXPECT_TRUE(ghost_->isChasing);
    EXPECT_LT(FlatDistance(agent_->destination(), {-6, 0, -8.5f}), 1.0f);
    EXPECT_GT(FlatDistance(agent_->destination(), {-6, 0, -7.3f}), 0.1f);
}

TEST_F(GhostLevelTest, AnOpenHidingPlaceHidesOnlyAPlayerWhoWentInUnseenDuringAChase) {
    // Entered while the ghost slept: the name is kept, but the player is not hidden.
    Load(4);
    PutPlayer({-8.5f, 0.9f, 4});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace == "Plane"; }, 0.5f));
    EXPECT_FALSE(ghost_->playerHidden);
    HoldGhostAt({-8.5f, 0, -3});
    ghost_->ActivateEnemyChasing();
    NextSightCheck();
    EXPECT_TRUE(ghost_->isChasing);

    // Entered during a chase, out of the ghost's sight (the screen wall between): hidden, even once
    // the ghost stands in clear view of the place.
    Load(4);
    HoldGhostAt({-5, 0, -1.0f});
    ghost_->ActivateEnemyChasing();
    ghost_->isChasing = true;
    PutPlayer({-8.5f, 0.9f, 4});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace == "Plane"; }, 0.5f));
    EXPECT_TRUE(ghost_->playerHidden);
    EXPECT_FALSE(ghost_->isChasing);
    EXPECT_LT(FlatDistance(agent_->destination(), {-7, 0, 4}), 0.05f);  // lookPlace3
    HoldGhostAt({-8.5f, 0, -3});
    Run(1.0f);
    EXPECT_FALSE(ghost_->isChasing);

    // Stepping out ends the hiding: the next sight check starts the chase.
    PutPlayer({-8.5f, 0.9f, 1.5f});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace.empty(); }, 0.5f));
    EXPECT_FALSE(ghost_->playerHidden);
    ASSERT_TRUE(RunUntil([&] { return ghost_->isChasing; }, 0.5f));
}

TEST_F(GhostLevelTest, HidingTestFollowsThePlaceAndItsDoors) {
    Load(4);
    Pomby::Door* w1l = DoorOf("SpintosDurys1.L");
    Pomby::Door* w1r = DoorOf("SpintosDurys1.R");
    Pomby::Door* w2l = DoorOf("SpintosDurys2.L");
    ASSERT_TRUE(w1l && w1r && w2l);
    struct Case {
        const char* place;
        bool hiddenFlag, w1LeftOpen, w1RightOpen, w2LeftOpen;
        bool hidden;
    };
    const Case cases[] = {
        {"SpintaTipas2.000", true, false, false, false, true},
        {"SpintaTipas2.000", true, true, false, false, false},
        {"SpintaTipas2.000", true, false, true, false, false},
        {"SpintaTipas2.000", true, false, false, true, true},  // the other wardrobe's door
        {"SpintaTipas2.002", true, false, false, false, true},
        {"SpintaTipas2.002", true, false, false, true, false},
        {"Plane", true, true, true, true, true},
        {"Plane.001", true, false, false, false, true},
        {"Plane", false, false, false, false, false},
        {"Lova", true, false, false, false, false},
        {"", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + (c.hiddenFlag ? " flagged" : ""));
        ghost_->safePlace = c.place;
        ghost_->playerHidden = c.hiddenFlag;
        w1l->doorState = c.w1LeftOpen;
        w1r->doorState = c.w1RightOpen;
        w2l->doorState = c.w2LeftOpen;
        EXPECT_EQ(ghost_->IsPlayerHidden(), c.hidden);
    }
}

TEST_F(GhostLevelTest, SafeZonesReportAnyColliderAndLeavingClearsTheHiding) {
    Load(4);
    // The ghost's own collider counts.
    agent_->enabled = false;
    ghostObject_->transform().SetPosition({8.5f, 0, 4});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace == "Plane.001"; }, 0.5f));

    ghost_->playerHidden = true;
    ghostObject_->transform().SetPosition({6, 0, -6});
    ASSERT_TRUE(RunUntil([&] { return ghost_->safePlace.empty(); }, 0.5f));
    EXPECT_FALSE(ghost_->playerHidden);

    // A name outside the table gives no destination but restarts the idle clock.
    agent_->enabled = true;
    ghost_->isChasing = true;
    ghost_->SetDestination({3, 0, -3});
    const Vector3 destination = agent_->destination();
    Run(0.5f);
    ghost_->SetPlayerSafe("Lova");
    EXPECT_EQ(agent_->destination(), destination);
    EXPECT_EQ(ghost_->initTimeCheckIdle, engine::Time::time());
}

// --- Going home ------------------------------------------------------------------------------------

TEST_F(GhostLevelTest, AfterSevenIdleSecondsTheGhostWalksToTheFinalSpotAndSleepsAtHome) {
    Load(4);
    // The player keeps out of sight in the shut wardrobe 2.
    PutPlayer({6, 0.9f, -8.5f});
    ghost_->SetEnemyPosition();
    const float dt = 0.125f;  // exact in binary, so the clock hits 7.0 s on the dot
    Run(dt, dt);
    ghost_->ActivateEnemyChasing();
    ASSERT_TRUE(RunUntil([&] { return ghost_->waitingForIdle; }, 1.0f, dt));
    const float began = ghost_->initTimeCheckIdle;
    while (engine::Time::time() - began < 7.0f) engine_.Frame(dt);
    ASSERT_EQ(engine::Time::time() - began, 7.0f);
    EXPECT_TRUE(ghost_->waitingForIdle);
    EXPECT_FALSE(ghost_->enemyToFinalDestinaion);
    engine_.Frame(dt);
    EXPECT_FALSE(ghost_->waitingForIdle);
    EXPECT_TRUE(ghost_->enemyToFinalDestinaion);
    EXPECT_LT(FlatDistance(agent_->destination(), {-7, 0, 7}), 1e-4f);

    auto* calm = scene_->Find("Internal/Calm")->GetComponent<engine::AudioSource>();
    EXPECT_FALSE(calm->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return ghost_->isGameOover; }, 10.0f, kFrame));
    EXPECT_FALSE(ghost_->enemyToFinalDestinaion);
    EXPECT_TRUE(calm->isPlaying());
    EXPECT_LT(FlatDistance(ghostObject_->transform().position(), {6, 0, 2}), 1e-4f);

    // Home and asleep for good: a player in plain sight is left alone.
    PutPlayer(PlayerAtSightDistance(4.0f));
    Run(1.0f);
    EXPECT_FALSE(ghost_->isChasing);
    EXPECT_LT(FlatDistance(ghostObject_->transform().position(), {6, 0, 2}), 1e-4f);
}

TEST_F(GhostLevelTest, AGhostThatStopsShortOfTheFinalSpotNeverGoesHome) {
    Load(4);
    PutPlayer({6, 0.9f, -8.5f});
    agent_->stoppingDistance = 0.5f;
    ghost_->SetEnemyPosition();
    Run(kFrame);
    ghost_->ActivateEnemyChasing();
    int waits = 0;
    bool was = false;
    for (float t = 0; t < 22.0f; t += 0.05f) {
        engine_.Frame(0.05f);
        if (ghost_->waitingForIdle && !was) ++waits;
        was = ghost_->waitingForIdle;
    }
    // Waits before the first walk, after arriving, and again after being sent anew.
    EXPECT_GE(waits, 3);
    EXPECT_FALSE(ghost_->isGameOover);
    EXPECT_TRUE(ghost_->enemyToFinalDestinaion);
    const Vector3 at = ghostObject_->transform().position();
    EXPECT_LT(FlatDistance(at, {-7, 0, 7}), 0.55f);
    EXPECT_GT(FlatDistance(at, {-7, 0, 7}), 1e-3f);
}

TEST_F(GhostLevelTest, ArrivalAtTheFinalSpotSendsTheGhostHomeEvenMidChase) {
    Load(4);
    ghost_->ActivateEnemyChasing();
    ghost_->isChasing = true;
    ghost_->enemyToFinalDestinaion = true;
    agent_->Warp({-7, 0, 7});
    Run(kFrame);
    EXPECT_TRUE(ghost_->isGameOover);
    EXPECT_FALSE(ghost_->enemyToFinalDestinaion);
    EXPECT_LT(FlatDistance(ghostObject_->transform().position(), {6, 0, 2}), 1e-4f);
}

// --- Operations bound in scenes --------------------------------------------------------------------

TEST_F(GhostLevelTest, OperationsBoundByNameDriveTheGhost) {
    Load(4);
    auto* light = scene_->Find("Ghost/GhostLight")->GetComponent<engine::Light>();
    auto* renderer = ghostObject_->GetComponentInChildren<engine::MeshRenderer>();
    auto* body = ghostObject_->GetComponent<engine::Rigidbody>();
    auto* box = ghostObject_->GetComponent<engine::BoxCollider>();
    auto* particles = scene_->Find("EnemyParticles")->GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(light && renderer && body && box && particles);

    // The safe opens: the ghost goes to the hunt start mark with its light off.
    EXPECT_EQ(ghostObject_->SendMessage("SetEnemyPosition"), 1);
    ghostObject_->SendMessage("TurnOffEnemyLight");
    EXPECT_LT(FlatDistance(ghostObject_->transform().position(), {0, 0, -6}), 1e-4f);
    EXPECT_FALSE(light->enabled);
    EXPECT_TRUE(agent_->enabled);

    ghostObject_->SendMessage("ActivateEnemyChasing");
    PutPlayer({0, 0.9f, -2});
    NextSightCheck();
    ASSERT_TRUE(ghost_->isChasing);

    // Pausing keeps the chase state; nothing moves or looks until resumed.
    ghostObject_->SendMessage("Pause");
    EXPECT_TRUE(ghost_->isGameOover);
    EXPECT_TRUE(agent_->isStopped);
    EXPECT_TRUE(ghost_->isChasing);
    ghostObject_->SendMessage("Resume");
    EXPECT_FALSE(ghost_->isGameOover);
    EXPECT_FALSE(agent_->isStopped);

    ghostObject_->SendMessage("HideEnemy");
    EXPECT_TRUE(ghost_->isGameOover);
    EXPECT_FALSE(agent_->enabled);
    EXPECT_FALSE(renderer->enabled);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FALSE(box->enabled);
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_TRUE(ghost_->isChasing);
    ghostObject_->SendMessage("UnHideEnemy");
    EXPECT_FALSE(ghost_->isGameOover);
    EXPECT_TRUE(agent_->enabled);
    EXPECT_FALSE(agent_->isStopped);
    EXPECT_TRUE(renderer->enabled);
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(box->enabled);
    EXPECT_TRUE(particles->isPlaying());

    // Back to the start mark, the chase over, indoors again.
    ghost_->SetExterior();
    Run(0.5f);
    ghostObject_->SendMessage("ResetPosition");
    EXPECT_FALSE(ghost_->isChasing);
    EXPECT_FALSE(ghost_->exterior);
    EXPECT_FALSE(ghost_->isGameOover);
    EXPECT_FALSE(agent_->hasPath());
    EXPECT_FALSE(agent_->isStopped);
    EXPECT_LT(FlatDistance(ghostObject_->transform().position(), {0, 0, -6}), 1e-4f);
    EXPECT_EQ(ghost_->initTimeCheckIdle, engine::Time::time());

    ghostObject_->SendMessage("SetChasingDistance");
    EXPECT_EQ(ghost_->timeChasing, 999.0f);
    EXPECT_EQ(ghost_->chasingDistance, 999.0f);
}

}  // namespace
