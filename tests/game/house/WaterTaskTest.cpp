// The flooded passage: the wheel and the bolt, the first valve that takes them and is turned, the
// second valve, the two gates and the water that runs off; and the look under the water.

#include "game/house/TaskLowerWater.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HouseTest.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/player/PlayerManager.h"

namespace {

using Pomby::TaskLowerWater;

// The gates and the water turned so that their own z points up, as the gate prefab has it. The
// pick-ups and the valves wait away from the look ray; a test brings one in front of the camera.
std::string Passage() {
    housetest::HouseScene s;
    s.renderSettings = true;
    s.hub = R"(
      - TaskLowerWater:
          waterGameObject: /Water
          wheelVamzdisGameObject: /Valve1/Wheel1
          wheelVamzdisGameObject2: /Valve2/Wheel2
          boltGameObject: /Valve1/Bolt1
          vartaiGameObject: /Gate1
          vartaiGameObject2: /Gate2
          waterStopHeight: -5.6
      - Underwater: {}
)";
    s.templates = R"(
      - {name: WheelTemplate, tag: wheelasInv}
      - {name: BoltTemplate, tag: varztasInv}
)";
    s.sounds = {housetest::kPickUpSound, {"kanalizacijaSound", "Sewer", "water_gates"}};
    s.objects = R"(
  - {name: Water, position: [0, -3.6, 50], rotation: [-90, 0, 0], components: [MeshRenderer: {mesh: box}]}
  - {name: Gate1, position: [-3, -4.2, 50], rotation: [-90, 0, 0]}
  - {name: Gate2, position: [3, -2.6, 50], rotation: [-90, 0, 0]}
  - name: Valve1
    tag: wheelo_vieta
    layer: CamRayCast
    position: [20, 1.7, 0]
    components: [BoxCollider: {size: [0.4, 0.4, 0.4]}]
    children:
      - name: Wheel1
        children:
          - {name: Rim, components: [MeshRenderer: {mesh: cylinder}]}
          - {name: Spoke, components: [MeshRenderer: {mesh: box}]}
      - {name: Bolt1, components: [MeshRenderer: {mesh: box}]}
  - name: Valve2
    tag: wheelo_vieta2
    layer: CamRayCast
    position: [22, 1.7, 0]
    components: [BoxCollider: {size: [0.4, 0.4, 0.4]}]
    children:
      - {name: Wheel2, components: [MeshRenderer: {mesh: cylinder}]}
  - {name: Wheelas, tag: wheelas, layer: CamRayCast, position: [24, 1.7, 0], components: [MeshRenderer: {mesh: cylinder}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: Varztas, tag: varztas, layer: CamRayCast, position: [26, 1.7, 0], components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: ParticleSystemBlinkeVarztas, components: [ParticleSystem: {}]}
  # Comes down over the player's head when a test needs something above it.
  - {name: LowCeiling, position: [0, 40, 0], components: [BoxCollider: {size: [4, 0.2, 4]}]}
)";
    return s.Text();
}

class WaterTaskTest : public housetest::HouseTest {
protected:
    WaterTaskTest() {
        engine::InstallPhysics(engine_);
        engine::InstallAudio(engine_);
    }
    void SetUp() override {
        LoadHouse(Passage());
        task_ = Get<TaskLowerWater>("Internal");
    }

    float Height(const std::string& name) const { return Obj(name)->transform().position().y; }
    bool Shown(const std::string& name) const {
        for (auto* r : Obj(name)->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (!r->enabled) return false;
        return true;
    }
    bool SewerPlaying() const { return Get<engine::AudioSource>("Sewer")->isPlaying(); }
    // Runs frames until the condition holds; false if it never did within the frames given.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The wheel and the bolt taken and both fitted, as the player does it.
    void FitWheelAndBolt() {
        Press("Wheelas");
        Press("Varztas");
        Press("Valve1");
        Press("Valve1");
        ASSERT_TRUE(pm_->insertedWheel && pm_->insertedBolt);
    }
    bool Drained() const { return !task_->vanduoNubega && task_->WaterLevel() <= task_->waterStopHeight; }

    TaskLowerWater* task_ = nullptr;
};

// --- The valves, as the player uses them ---------------------------------------------------------------

TEST_F(WaterTaskTest, PickUpsGoIntoTheInventoryAndTheBoltsMarkerStops) {
    Obj("ParticleSystemBlinkeVarztas")->GetComponent<engine::ParticleSystem>()->Play();
    LookAt("Wheelas");
    EXPECT_EQ(Prompt(), "Take wheel");
    pm_->TakeAction();
    LookAt("Varztas");
    EXPECT_EQ(Prompt(), "Take bolt");
    pm_->TakeAction();

    EXPECT_TRUE(pm_->hasWheel && pm_->hasBolt);
    EXPECT_FALSE(Get<engine::MeshRenderer>("Wheelas")->enabled);
    EXPECT_EQ(Obj("Varztas")->layer, engine::Layers::Default) << "a taken bolt leaves the look ray";
    EXPECT_EQ(Copies("wheelasInv"), 1);
    EXPECT_EQ(Copies("varztasInv"), 1);
    EXPECT_FALSE(Get<engine::ParticleSystem>("ParticleSystemBlinkeVarztas")->isPlaying());
    EXPECT_FALSE(PromptShown());
}

TEST_F(WaterTaskTest, TheFirstValveAsksForEachPartInTurnAndTakesOnePartAUse) {
    EXPECT_FALSE(Shown("Wheel1")) << "the first valve's wheel is hidden until fitted";
    EXPECT_FALSE(Shown("Bolt1"));

    // Nothing held: a message, and the valve is still the one target.
    LookAt("Valve1");
    EXPECT_EQ(InfoLine(), Texts().missingText);
    EXPECT_FALSE(PromptShown());
    EXPECT_TRUE(pm_->seeWheelVieta);
    pm_->TakeAction();
    EXPECT_FALSE(pm_->insertedWheel);

    // Bolt and wheel held: the first use fits the wheel only.
    Press("Varztas");
    Press("Wheelas");
    LookAt("Valve1");
    EXPECT_EQ(Prompt(), "Insert wheel");
    pm_->TakeAction();
    EXPECT_TRUE(pm_->insertedWheel);
    EXPECT_FALSE(pm_->insertedBolt);
    EXPECT_TRUE(Shown("Wheel1"));
    EXPECT_FALSE(Shown("Bolt1"));
    EXPECT_EQ(Copies("wheelasInv"), 0);
    EXPECT_TRUE(PromptShown()) << "fitting leaves the prompt to the next frame's targeting";

    Step();
    EXPECT_EQ(Prompt(), "Insert bolt");
    pm_->TakeAction();
    EXPECT_TRUE(pm_->insertedBolt);
    EXPECT_TRUE(Shown("Bolt1"));
    EXPECT_EQ(Copies("varztasInv"), 0);
    EXPECT_FALSE(SewerPlaying()) << "fitting makes no sewer sound";

    Step();
    EXPECT_EQ(Prompt(), "Use");
    pm_->TakeAction();
    EXPECT_TRUE(pm_->wheelasPasuktas1);
    EXPECT_TRUE(task_->varteliuPakelimas);
    EXPECT_TRUE(SewerPlaying());

    // Turned once: a second use does nothing.
    Get<engine::AudioSource>("Sewer")->Stop();
    pm_->TakeAction();
    EXPECT_FALSE(SewerPlaying());
}

TEST_F(WaterTaskTest, WheelFittedWithoutABoltAnywhereSaysMissingBoltEveryFrameAndKeepsThePrompt) {
    Press("Wheelas");
    Press("Valve1");
    ASSERT_TRUE(pm_->insertedWheel);
    Get<engine::Text>("TextButtonE")->text = "Earlier";
    Get<engine::Button>("ButtonE")->enabled = true;
    LookAt("Valve1");
    EXPECT_EQ(InfoLine(), Texts().missingBoltText);
    Get<engine::Text>("TextInfo")->text = "";
    Step();
    EXPECT_EQ(InfoLine(), Texts().missingBoltText) << "shown again while the valve stays in view";
    EXPECT_EQ(Prompt(), "Earlier");
    EXPECT_TRUE(PromptShown());
    pm_->TakeAction();
    EXPECT_FALSE(pm_->wheelasPasuktas1) << "no turn without the bolt";
}

TEST_F(WaterTaskTest, TheSecondValveTurnsOnlyOnce) {
    LookAt("Valve2");
    EXPECT_EQ(Prompt(), "Use");
    pm_->TakeAction();
    EXPECT_TRUE(pm_->wheelasPasuktas2);
    EXPECT_TRUE(task_->varteliuNuleidimas);
    EXPECT_TRUE(SewerPlaying());
    ASSERT_TRUE(RunUntil([&] { return task_->varteliai2Nuleisti; }));

    // Turned: its row gives way to the later ones, and the valve neither sounds nor moves again.
    Get<engine::AudioSource>("Sewer")->Stop();
    Step();
    EXPECT_EQ(Prompt(), "Use") << "it still offers the use";
    pm_->TakeAction();
    EXPECT_FALSE(SewerPlaying());
    EXPECT_FALSE(task_->varteliuNuleidimas);
}

// --- The gates and the water ---------------------------------------------------------------------------

TEST_F(WaterTaskTest, EitherOrderOfTheValvesDrainsThePassage) {
    struct Case {
        const char* first;
        const char* second;
    };
    for (const Case c : {Case{"Valve1", "Valve2"}, Case{"Valve2", "Valve1"}}) {
        SCOPED_TRACE(c.first);
        SetUp();
        FitWheelAndBolt();
        Press(c.first);
        // The first gate rises all the way, or the second sinks all the way, before the other turn.
        ASSERT_TRUE(RunUntil([&] { return !task_->varteliuPakelimas && !task_->varteliuNuleidimas; }));
        EXPECT_FALSE(task_->vanduoNubega) << "one gate alone lets no water off";
        EXPECT_NEAR(task_->WaterLevel(), -3.6f, 1e-4f);
        Press(c.second);
        ASSERT_TRUE(RunUntil([&] { return Drained(); }));
        EXPECT_GE(Height("Gate1"), TaskLowerWater::kGate1Up);
        EXPECT_LE(Height("Gate2"), TaskLowerWater::kGate2Down);
        EXPECT_LT(Height("Gate1"), TaskLowerWater::kGate1Up + 0.02f) << "stops within a frame of the top";
        EXPECT_GT(Height("Gate2"), TaskLowerWater::kGate2Down - 0.02f);
    }
}

TEST_F(WaterTaskTest, WithTheSecondGateDownTheWaterGoesOnceTheFirstPassesItsOpening) {
    Press("Valve2");
    ASSERT_TRUE(RunUntil([&] { return task_->varteliai2Nuleisti; }));
    FitWheelAndBolt();
    Press("Valve1");
    ASSERT_TRUE(RunUntil([&] { return task_->vanduoNubega; }));
    EXPECT_GT(Height("Gate1"), TaskLowerWater::kGate1Open);
    EXPECT_LT(Height("Gate1"), TaskLowerWater::kGate1Open + 0.02f) << "as soon as, not at the top";
    EXPECT_TRUE(task_->varteliaiPakelti);
    // The gate goes on up to its stop while the water runs.
    ASSERT_TRUE(RunUntil([&] { return !task_->varteliuPakelimas; }));
    EXPECT_GE(Height("Gate1"), TaskLowerWater::kGate1Up);
}

TEST_F(WaterTaskTest, TurningTheSecondWheelHoldsTheRisingFirstGateUntilTheSecondIsDown) {
    FitWheelAndBolt();
    Press("Valve1");
    Step(30);
    Press("Valve2");
    const float held = Height("Gate1");
    ASSERT_GT(held, -4.2f);
    const engine::Quaternion wheel1 = Obj("Wheel1")->transform().localRotation();
    Step(60);
    EXPECT_FLOAT_EQ(Height("Gate1"), held);
    EXPECT_EQ(Obj("Wheel1")->transform().localRotation(), wheel1) << "its wheel waits too";
    EXPECT_LT(Height("Gate2"), -2.6f);
    ASSERT_TRUE(RunUntil([&] { return task_->varteliai2Nuleisti; }));
    Step(2);
    EXPECT_GT(Height("Gate1"), held) << "moves again once the second gate is down";
}

TEST_F(WaterTaskTest, EachGatesWheelTurnsWhileItsGateMoves) {
    FitWheelAndBolt();
    engine::Transform& wheel1 = Obj("Wheel1")->transform();
    engine::Transform& wheel2 = Obj("Wheel2")->transform();
    Press("Valve1");
    Step(30);  // half a second at 200 degrees a second
    EXPECT_NEAR(wheel1.localEulerAngles().z, 100.0f, 2.0f);
    ASSERT_TRUE(RunUntil([&] { return !task_->varteliuPakelimas; }));
    Press("Valve2");
    Step(30);
    EXPECT_NEAR(wheel2.localEulerAngles().z, 360.0f - 100.0f, 2.0f) << "the second turns the other way";
}

// The water stops where the scene says, measured along the axis it sinks on: laid with that axis
// up it ends at the stop height; turned any other way it still stops after the same travel, instead
// of sinking for ever because its world height never reaches the stop.
TEST_F(WaterTaskTest, TheWaterStopsAtItsStopHeightWhicheverWayItIsTurned) {
    struct Case {
        engine::Vector3 rotation;
        engine::Vector3 travel;  // where it ends, from where it started
    };
    const Case cases[] = {
        {{-90, 0, 0}, {0, -2.0f, 0}},  // its own z up: it sinks 2 units to -5.6
        {{0, 0, 0}, {0, 0, -2.0f}},    // its own z along world z: it slides the same 2 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation.x);
        SetUp();
        engine::Transform& water = Obj("Water")->transform();
        water.SetEulerAngles(c.rotation);
        // Its level starts 2 units above the stop, whichever way it lies.
        const engine::Vector3 start = water.position() + water.forward() * (-3.6f - task_->WaterLevel());
        water.SetPosition(start);
        task_->vanduoNubega = true;
        ASSERT_TRUE(RunUntil([&] { return !task_->vanduoNubega; }, 120)) << "it stops";
        const engine::Vector3 moved = water.position() - start;
        EXPECT_NEAR(engine::Vector3::Distance(moved, c.travel), 0.0f, 5.0f / 60.0f + 1e-3f);
        const float after = task_->WaterLevel();
        Step(30);
        EXPECT_FLOAT_EQ(task_->WaterLevel(), after) << "and stays";
    }
}

// --- The look under the water --------------------------------------------------------------------------

TEST_F(WaterTaskTest, CrouchingBelowTheWaterLineSwitchesTheLookAndAnyStandAttemptSwitchesItBack) {
    engine::RenderSettings& look = *engine::RenderSettings::Find(scene());
    pm_->checkUnderwater = true;
    struct Case {
        float height;
        bool underwater;
    };
    for (const Case c : {Case{-3.0f, true}, Case{-2.8f, false}, Case{-2.6f, false}}) {
        SCOPED_TRACE(c.height);
        Obj("Player")->transform().SetPosition({0, c.height, 0});
        look.fog = false;
        pm_->Crouch();
        EXPECT_EQ(look.fog, c.underwater);
        if (c.underwater) {
            EXPECT_FLOAT_EQ(look.fogDensity, 1.0f);
            EXPECT_EQ(look.fogColor, (engine::Color{0.05f, 0.2f, 0.2f, 0.05f}));
        }
        pm_->Crouch();
        EXPECT_TRUE(pm_->standing);
        EXPECT_FALSE(look.fog);
        EXPECT_FLOAT_EQ(look.fogDensity, 0.01f);
        EXPECT_EQ(look.fogColor, (engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
    }

    // Under something, standing up is refused, and the look goes back to normal all the same.
    Obj("Player")->transform().SetPosition({0, -3.0f, 0});
    pm_->Crouch();
    ASSERT_TRUE(look.fog);
    Obj("LowCeiling")->transform().SetPosition({0, -1.5f, 0});
    Step();
    pm_->Crouch();
    EXPECT_FALSE(pm_->standing);
    EXPECT_FALSE(look.fog);
}

TEST_F(WaterTaskTest, OutsideTheWaterChapterCrouchingNeverChangesTheLook) {
    engine::RenderSettings& look = *engine::RenderSettings::Find(scene());
    ASSERT_FALSE(pm_->checkUnderwater) << "a scene outside the build list is no chapter 2";
    look.fog = true;
    Obj("Player")->transform().SetPosition({0, -4.0f, 0});
    pm_->Crouch();
    pm_->Crouch();
    EXPECT_TRUE(look.fog);
}

}  // namespace
