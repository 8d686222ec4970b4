#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "game/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/DepthOfField.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "game/story/ScreenEffects.h"

using namespace engine;
using Pomby::Blink;
using Pomby::BlinkIntro;
using Pomby::DOFFocus;

namespace {

// Frames a little longer than the longest toggle interval, so during a burst every frame toggles.
constexpr float kFrame = 0.11f;

// One lamp with a flicker on it; the light's state is sampled after every frame.
template <class Flicker>
class LampFixture {
public:
    explicit LampFixture(unsigned long long seed) {
        gametest::RegisterEverything(engine.types());
        Random::InitState(seed);
        GameObject* lamp = engine.NewEmptyScene().CreateGameObject("Lamp");
        light = lamp->AddComponent<Light>();
        flicker = lamp->AddComponent<Flicker>();
        engine.StartScene();
        startTime = Time::time();
    }
    // One frame; returns the seconds since start and records the light.
    float Step() {
        engine.Frame(kFrame);
        return Time::time() - startTime;
    }

    Engine engine{EngineConfig{}};
    Light* light = nullptr;
    Flicker* flicker = nullptr;
    float startTime = 0;
};

// Follows one Blink lamp through two bursts, for several random draws.
TEST(BlinkTest, SteadyForTheWaitThenABurstOfTogglesThatEndsLit) {
    for (unsigned long long seed : {1ull, 7ull, 42ull, 1234ull, 99991ull}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LampFixture<Blink> f(seed);

        std::vector<float> burstStarts;
        std::vector<float> burstEnds;
        bool wasBlinking = false;
        bool lastLit = f.light->enabled;
        float t = 0;
        while (t < 130.0f && burstEnds.size() < 2) {
            t = f.Step();
            const bool blinking = f.flicker->IsBlinking();
            const bool lit = f.light->enabled;
            if (blinking) {
                ASSERT_NE(lit, lastLit)
                    << "a toggle shorter than the frame flips the light every frame, t=" << t;
            } else if (wasBlinking) {
                ASSERT_TRUE(lit) << "a burst ends with the light on, t=" << t;
            } else {
                ASSERT_TRUE(lit) << "between bursts the lamp burns steadily, t=" << t;
            }
            if (blinking && !wasBlinking) burstStarts.push_back(t);
            if (!blinking && wasBlinking) burstEnds.push_back(t);
            wasBlinking = blinking;
            lastLit = lit;
        }
        ASSERT_EQ(burstEnds.size(), 2u);
        EXPECT_GT(burstStarts[0], 10.0f);
        EXPECT_LE(burstStarts[0], 60.0f + kFrame);
        for (size_t i = 0; i < 2; ++i) {
            const float length = burstEnds[i] - burstStarts[i];
            EXPECT_GT(length, 1.0f);
            EXPECT_LE(length, 3.0f + kFrame);
        }
        // The wait runs from the start of the previous burst.
        EXPECT_GT(burstStarts[1] - burstStarts[0], 10.0f);
        EXPECT_LE(burstStarts[1] - burstStarts[0], 60.0f + kFrame);
    }
}

TEST(BlinkTest, DisabledFlickerLeavesTheLightAloneAndResumesWhereItStopped) {
    LampFixture<Blink> f(5);
    float t = 0;
    while (!f.flicker->IsBlinking() && t < 70.0f) t = f.Step();
    ASSERT_TRUE(f.flicker->IsBlinking());
    // The switch turns lamp and flicker off together in the middle of the burst.
    f.light->enabled = false;
    f.flicker->enabled = false;
    for (int i = 0; i < 100; ++i) f.Step();
    EXPECT_FALSE(f.light->enabled) << "a disabled flicker does not touch the light";
    EXPECT_TRUE(f.flicker->IsBlinking());

    // Switched back on long after the burst's length: the burst it was in ends at once, lit.
    f.light->enabled = true;
    f.flicker->enabled = true;
    f.Step();
    EXPECT_FALSE(f.flicker->IsBlinking());
    EXPECT_TRUE(f.light->enabled);
}

TEST(BlinkIntroTest, FlickersWithoutPause) {
    for (unsigned long long seed : {3ull, 77ull, 2024ull}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LampFixture<BlinkIntro> f(seed);
        float t = f.Step();
        float firstBurst = -1;
        int framesIdle = 0;
        int longestIdle = 0;
        int bursts = 0;
        bool wasBlinking = false;
        for (; t < 30.0f; t = f.Step()) {
            const bool blinking = f.flicker->IsBlinking();
            if (blinking && firstBurst < 0) firstBurst = t;
            if (blinking && !wasBlinking) ++bursts;
            framesIdle = blinking ? 0 : framesIdle + 1;
            if (firstBurst >= 0 && framesIdle > longestIdle) longestIdle = framesIdle;
            wasBlinking = blinking;
        }
        ASSERT_GE(firstBurst, 0);
        EXPECT_LE(firstBurst, 0.1f + 2 * kFrame) << "the first burst follows the start almost at once";
        EXPECT_LE(longestIdle, 1) << "a new burst starts on the frame after one ends";
        EXPECT_GE(bursts, 10) << "30 s of bursts of at most 3 s";
    }
}

// A camera with the focus component and its depth-of-field effect, looking along +z from the origin.
struct DofRig {
    Engine engine{EngineConfig{}};
    Scene* scene = nullptr;
    DOFFocus* focus = nullptr;
    DepthOfField* dof = nullptr;

    DofRig() {
        gametest::RegisterEverything(engine.types());
        InstallPhysics(engine);
        scene = &engine.NewEmptyScene();
        GameObject* camera = scene->CreateGameObject("Camera");
        dof = camera->AddComponent<DepthOfField>();
        focus = camera->AddComponent<DOFFocus>();
        focus->aperture = 4.0f;
        focus->focalLength = 35;
        dof->focusDistance = 7.0f;
    }

    // A thin wall across the view whose near face is `distance` ahead.
    GameObject* Wall(const std::string& name, float distance, int layer) {
        GameObject* wall = scene->CreateGameObject(name);
        wall->layer = layer;
        wall->transform().SetLocalPosition({0, 0, distance + 0.05f});
        wall->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
        return wall;
    }

    void StartAndStep() {
        engine.StartScene();
        engine.Frame(1 / 60.f);
        engine.Frame(1 / 60.f);
    }
};

class DOFFocusTest : public ::testing::Test, protected DofRig {};

TEST(DOFFocusTableTest, FocusFollowsTheWallAheadAndStaysNearBeyondTwoUnits) {
    struct Case {
        float wall;
        int layer;
        float focus;
    };
    const Case cases[] = {
        {1.5f, Pomby::Layers::CamRayCast, 1.5f}, {1.5f, Layers::Default, 1.5f},
        {2.0f, Layers::Default, 2.0f},  // up to 2.0 is used as it is
        {2.5f, Layers::Default, 1.8f},    {29.0f, Pomby::Layers::CamRayCast, 1.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wall at " + std::to_string(c.wall) + " on layer " + std::to_string(c.layer));
        DofRig f;
        f.Wall("Wall", c.wall, c.layer);
        f.StartAndStep();
        EXPECT_NEAR(f.dof->focusDistance, c.focus, 1e-3f);
        EXPECT_FLOAT_EQ(f.dof->aperture, 4.0f);
        EXPECT_FLOAT_EQ(f.dof->focalLength, 35.0f);
    }
}

TEST(DOFFocusTableTest, NothingWithinReachLeavesTheLastFocus) {
    for (float far : {31.0f, 0.0f}) {  // 0 stands for no wall at all
        SCOPED_TRACE("wall at " + std::to_string(far));
        DofRig f;
        if (far > 0) f.Wall("FarWall", far, Layers::Default);
        f.StartAndStep();
        EXPECT_FLOAT_EQ(f.dof->focusDistance, 7.0f);
    }

    // Focused once on a near wall, then the wall goes: the focus stays.
    DofRig f;
    GameObject* wall = f.Wall("Wall", 1.2f, Layers::Default);
    f.StartAndStep();
    ASSERT_NEAR(f.dof->focusDistance, 1.2f, 1e-3f);
    wall->SetActive(false);
    f.engine.Frame(1 / 60.f);
    f.engine.Frame(1 / 60.f);
    EXPECT_NEAR(f.dof->focusDistance, 1.2f, 1e-3f);
}

TEST_F(DOFFocusTest, ObjectsOnOtherLayersAreLookedThrough) {
    Wall("PlayerBody", 0.5f, Pomby::Layers::Player);
    Wall("Glass", 1.0f, Pomby::Layers::NotInteractWithPlayer);
    Wall("Wall", 1.6f, Layers::Default);
    StartAndStep();
    EXPECT_NEAR(dof->focusDistance, 1.6f, 1e-3f);
}

TEST_F(DOFFocusTest, TheRayFollowsTheCameraTurn) {
    GameObject* camera = scene->Find("Camera");
    camera->transform().SetLocalPosition({1, 1.5f, 0});
    camera->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // looking along +x
    Wall("Ahead", 1.0f, Layers::Default);                               // now off to the side
    GameObject* side = scene->CreateGameObject("SideWall");
    side->transform().SetLocalPosition({2.35f, 1.5f, 0});
    side->AddComponent<BoxCollider>()->size = {0.1f, 4, 4};
    StartAndStep();
    EXPECT_NEAR(dof->focusDistance, 1.3f, 1e-3f);
}

}  // namespace
