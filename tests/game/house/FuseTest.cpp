// The fuse panel: taking fuses, refilling the empty panel after the outage, and the panel switch that
// needs all four fuses in place and brings the lights back.

#include "game/house/Skydine.h"

#include <gtest/gtest.h>

#include <string>

#include "HouseTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Layers.h"
#include "game/house/Jungtukas.h"
#include "game/player/PlayerManager.h"
#include "game/text/GameplayTranslate.h"

namespace {

using engine::GameObject;
using Pomby::PlayerManager;
using Pomby::SkydineSetup;

// Targets are parked away from the look ray; a test brings one in front of the camera. The panel's
// fuse objects are named apart from the pick-ups so that a mix-up between the two shows.
std::string House() {
    // Builds the scene text piece by piece. Several starting values are deliberately wrong so that
    // the setup's own work shows: the panel fuses start hidden, the lever starts at z 0.7, and
    // both lamps start grey, which is neither their lit nor their unlit colour.
    housetest::HouseScene s;
    s.renderSettings = s.subtitles = s.switchClick = true;
    s.hub = R"(
      - lightsOut: {lightGeltonaExtraBrightIjungta: "lamp #ffe0b0 glow #ffc880", lightGeltonaExtraBright: "#202020"}
      - SkydineSetup:
          saugiklis1: /Panel/PanelFuseA
          saugiklis2: /Panel/PanelFuseB
          saugiklis3: /Panel/PanelFuseC
          saugiklis4: /Panel/PanelFuseD
          skydinesJungiklis: /Panel/Lever
          zaliaLemputeMesh: /Panel/Green
          raudonaLemputeMesh: /Panel/Red
          zaliaLemputeIjungta: "#00ff00"
          zaliaLempute: "#003300"
          raudonaLempute: "#330000"
          raudonaLemputeIjungta: "#ff0000"
)";
    // The object that inventory entries are copied from. The tests count copies by its tag, and
    // the count starts at zero, so the template itself is not included.
    s.templates = "      - {name: FuseTemplate, tag: saugiklisInv}";
    s.sounds = {housetest::kPickUpSound, housetest::kInsertSound};
    s.objects = R"(
  - name: Panel
    position: [20, 1.7, 0]
    children:
      - {name: PanelFuseA, tag: saugiklio_vieta, position: [0, 0, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
      - {name: PanelFuseB, tag: saugiklio_vieta, position: [1, 0, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
      - {name: PanelFuseC, tag: saugiklio_vieta, position: [2, 0, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
      - {name: PanelFuseD, tag: saugiklio_vieta, position: [3, 0, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
      - {name: Lever, position: [0.05, 0.1, 0.7]}
      - {name: Green, components: [MeshRenderer: {materials: ["#808080"]}]}
      - {name: Red, components: [MeshRenderer: {materials: ["#808080"]}]}
  - {name: PanelSwitch, tag: skydines_jungiklis, layer: CamRayCast, position: [26, 1.7, 0], components: [BoxCollider: {size: [0.2, 0.2, 0.1]}]}

  - {name: saugiklis1, tag: saugiklis, layer: CamRayCast, position: [30, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
  - {name: saugiklis2, tag: saugiklis, layer: CamRayCast, position: [31, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
  - {name: saugiklis3, tag: saugiklis, layer: CamRayCast, position: [32, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
  - {name: saugiklis4, tag: saugiklis, layer: CamRayCast, position: [33, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
  - {name: saugiklisX, tag: saugiklis, layer: CamRayCast, position: [34, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.2, 0.2, 0.1]}]}
  - {name: ParticleSystemBlinkeSaugiklis1, components: [ParticleSystem: {}]}
  - {name: ParticleSystemBlinkeSaugiklis2, components: [ParticleSystem: {}]}
  - {name: ParticleSystemBlinkeSaugiklis3, components: [ParticleSystem: {}]}
  - {name: TinCan, tag: skarba, components: [SkardineAnimation: {bronzeKey: /KeyUnderCan}]}
  - {name: KeyUnderCan, position: [36, 1.7, 0], components: [MeshRenderer: {}]}

  - {name: Lamp1, position: [40, 3, 0], components: [Light: {}]}
)";
    // A wall switch that starts on and controls Lamp1. It lets the tests tell what the panel does
    // to the house from what a single switch does to its lamp.
    s.objects += housetest::WallSwitch("Switch1", 42, "ijungtasOnStart: true, light1: /Lamp1");
    s.objects += R"(
  - {name: GlowLamp, tag: lightObject, components: [MeshRenderer: {materials: ["lamp #ffe0b0 glow #ffc880"]}]}
  - {name: SkydinesDurys, tag: door, position: [44, 1.7, 0], components: [Animator: {runtimeAnimatorController: door}, Door: {closed: true}]}
)";
    return s.Text();
}

const char* const kPanelFuses[] = {"PanelFuseA", "PanelFuseB", "PanelFuseC", "PanelFuseD"};

class FuseTest : public housetest::HouseTest {
protected:
    // The constructor runs before SetUp(), so the systems are in place when the house is loaded
    // with its colliders, Animators and sounds.
    FuseTest() {
        engine::InstallPhysics(engine_);
        engine::InstallAnimation(engine_);
        engine::InstallAudio(engine_);
    }
    void SetUp() override {
        LoadHouse(House());
        // The panel exists only once the house has been loaded, so this lookup has to come second.
        panel_ = Get<SkydineSetup>("Internal");
    }

    // The outage as the player brings it about: the flashlight owned, then fuse 1 picked up.
    void TakeFuseOneWithFlashlight() {
        // The flashlight must be owned before the pick-up, because fuse 1 taken without it cuts
        // nothing. A failed assertion here ends only this helper, not the test that called it.
        pm_->hasZibintuvelis = true;
        Press("saugiklis1");
        ASSERT_TRUE(pm_->dingoElektra);
    }
    void RefillAll() {
        // Sets the flags directly instead of picking the fuses up. Four flags match four empty
        // places, and each press uses up one, so the player ends with none.
        pm_->hasSaugiklis = pm_->hasSaugiklis2 = pm_->hasSaugiklis3 = pm_->hasSaugiklis4 = true;
        for (const char* place : kPanelFuses) Press(place);
        ASSERT_EQ(panel_->KiekSaugikliuSudeta(), 4);
    }

    // A fuse that is out stays in the scene with its renderer off, so visibility is what tells a
    // filled place from an empty one.
    bool InPlace(const std::string& fuse) const { return Get<engine::MeshRenderer>(fuse)->enabled; }
    engine::Color LampColor(const std::string& lamp) const {
        return Get<engine::MeshRenderer>(lamp)->material()->baseColor;
    }
    bool LightsOn() const {
        return engine::RenderSettings::Find(scene())->lightmapSet == engine::RenderSettings::kLightsOn;
    }
    // Whether the tin can started to fall since the last look: its fall hides the key it covers. The
    // key is shown again, as the can's landing would, for the next look.
    bool TinCanFell() const {
        auto* key = Get<engine::MeshRenderer>("KeyUnderCan");
        // Read before the key is shown again. Because of that reset, a second call without a new
        // fall returns false, so each call answers for the time since the one before.
        const bool fell = !key->enabled;
        key->enabled = true;
        return fell;
    }
    // Checks the panel's state together with what should follow from it: lever, lamps and house
    // lights. The lamps work in opposition: when the panel is on, green is bright and red is dim,
    // and when it is off they swap.
    void ExpectPanel(bool on) const {
        EXPECT_EQ(panel_->ArSkydineIjungta(), on);
        // The two positions differ only in sign and lie far from the 0.7 in the scene text, so a
        // lever that was never set fails in either state.
        EXPECT_FLOAT_EQ(Obj("Lever")->transform().localPosition().z, on ? 0.0002f : -0.0002f);
        EXPECT_FLOAT_EQ(Obj("Lever")->transform().localPosition().x, 0.05f) << "only z moves";
        EXPECT_EQ(LampColor("Green"), engine::ParseHexColor(on ? "#00ff00" : "#003300"));
        EXPECT_EQ(LampColor("Red"), engine::ParseHexColor(on ? "#330000" : "#ff0000"));
        EXPECT_EQ(LightsOn(), on);
    }

    SkydineSetup* panel_ = nullptr;
};

// --- The panel on its own ------------------------------------------------------------------------------

TEST_F(FuseTest, PanelStartsOnWithFourFusesOutOfTheRaysReach) {
    ExpectPanel(true);
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 4);
    for (const char* fuse : kPanelFuses) {
        SCOPED_TRACE(fuse);
        EXPECT_TRUE(InPlace(fuse));
        // A fuse in place sits on the default layer, which keeps the look ray from picking it.
        // Taking it out moves it to CamRayCast, and the empty place becomes a target.
        EXPECT_EQ(Obj(fuse)->layer, engine::Layers::Default);
    }
    LookAt("PanelFuseB");
    EXPECT_FALSE(pm_->seeSaugiklioVieta) << "a fuse in place is not a target";
}

TEST_F(FuseTest, FusesGoInAndOutByTheirObjectNameOnly) {
    panel_->DeaktyvuotiSaugikli("PanelFuseC");
    EXPECT_FALSE(InPlace("PanelFuseC"));
    EXPECT_EQ(Obj("PanelFuseC")->layer, Pomby::Layers::CamRayCast);
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 3);
    // The pick-up's name is not a panel fuse: nothing changes.
    panel_->AktyvuotiSaugikli("saugiklis3");
    // Panel fuses and pick-ups have different names in this house. An unknown name must change
    // neither the count nor the object that really bears it.
    panel_->DeaktyvuotiSaugikli("saugiklis1");
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 3);
    EXPECT_TRUE(Get<engine::MeshRenderer>("saugiklis1")->enabled) << "the panel only touches its own fuses";
    panel_->AktyvuotiSaugikli("PanelFuseC");
    EXPECT_TRUE(InPlace("PanelFuseC"));
    EXPECT_EQ(Obj("PanelFuseC")->layer, engine::Layers::Default);
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 4);
}

// --- Taking fuses --------------------------------------------------------------------------------------

TEST_F(FuseTest, TakingAFuseSetsTheFlagOfItsNumberAndStopsItsMarker) {
    struct Case {
        const char* pickUp;
        bool PlayerManager::*flag;  // null: no flag at all
        const char* marker;         // null: no marker stops
    };
    // Not every fuse has both effects. Fuse 4 has a flag but no marker to stop, and saugiklisX has
    // neither, yet it still counts as taken and enters the inventory.
    const Case cases[] = {
        {"saugiklis2", &PlayerManager::hasSaugiklis2, "ParticleSystemBlinkeSaugiklis2"},
        {"saugiklis3", &PlayerManager::hasSaugiklis3, "ParticleSystemBlinkeSaugiklis3"},
        {"saugiklis4", &PlayerManager::hasSaugiklis4, nullptr},
        {"saugiklisX", nullptr, nullptr},
        {"saugiklis1", &PlayerManager::hasSaugiklis, "ParticleSystemBlinkeSaugiklis1"},
    };
    bool PlayerManager::*const flags[] = {&PlayerManager::hasSaugiklis, &PlayerManager::hasSaugiklis2,
                                          &PlayerManager::hasSaugiklis3, &PlayerManager::hasSaugiklis4};
    const char* const markers[] = {"ParticleSystemBlinkeSaugiklis1", "ParticleSystemBlinkeSaugiklis2",
                                   "ParticleSystemBlinkeSaugiklis3"};
    // The count runs on through the table because the inventory is not emptied between rows, so
    // the fifth pick-up must bring it to five.
    int copies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickUp);
        // Flags are cleared and markers restarted for each row, so that whatever changes next was
        // caused by this pick-up alone.
        pm_->hasSaugiklis = pm_->hasSaugiklis2 = pm_->hasSaugiklis3 = pm_->hasSaugiklis4 = false;
        for (const char* m : markers) Get<engine::ParticleSystem>(m)->Play();

        LookAt(c.pickUp);
        EXPECT_TRUE(pm_->seeSaugiklis);
        EXPECT_EQ(pm_->saugiklisRef.get(), Obj(c.pickUp));
        EXPECT_EQ(Prompt(), Texts().takeFuseText);
        pm_->TakeAction();

        // One comparison covers both directions: the row's own flag must be set and the others
        // must stay clear. A null entry equals none of them, so saugiklisX must set nothing.
        for (bool PlayerManager::*f : flags) EXPECT_EQ(pm_->*f, f == c.flag);
        for (const char* m : markers)
            EXPECT_EQ(Get<engine::ParticleSystem>(m)->isPlaying(), !c.marker || std::string(c.marker) != m)
                << m;
        // The pick-up is hidden and moved off the ray's layer, not destroyed, so it can no longer
        // be targeted but can still be looked up by name.
        EXPECT_FALSE(Get<engine::MeshRenderer>(c.pickUp)->enabled);
        EXPECT_EQ(Obj(c.pickUp)->layer, engine::Layers::Default);
        EXPECT_FALSE(PromptShown());
        EXPECT_EQ(Copies("saugiklisInv"), ++copies) << "every fuse taken shows in the inventory";
    }
    EXPECT_TRUE(Get<engine::AudioSource>("Item")->isPlaying());
    // The flashlight is never given in this test, and fuse 1 comes last in the table, so the
    // outage had its chance to start and did not.
    EXPECT_FALSE(pm_->dingoElektra) << "fuse 1 without the flashlight cuts nothing";
}

TEST_F(FuseTest, FuseOneWithTheFlashlightEmptiesThePanelAndDarkensTheHouse) {
    TakeFuseOneWithFlashlight();
    // The outage does more than switch the panel off: it also empties all four places, so the
    // player has to refill them before the lights can return.
    ExpectPanel(false);
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 0);
    for (const char* fuse : kPanelFuses) {
        SCOPED_TRACE(fuse);
        EXPECT_EQ(Obj(fuse)->layer, Pomby::Layers::CamRayCast);
    }
    EXPECT_FALSE(Get<engine::MeshRenderer>("GlowLamp")->material()->emissive());
    EXPECT_FALSE(pm_->elektraSutvarkyta);
}

// --- Refilling -----------------------------------------------------------------------------------------

TEST_F(FuseTest, EmptyPlaceWithoutAFuseSaysSoAndStaysTargetable) {
    TakeFuseOneWithFlashlight();
    // Picking up fuse 1 left it in the player's hands. Clearing the flag gives an outage with
    // nothing to insert.
    pm_->hasSaugiklis = false;
    LookAt("PanelFuseA");
    EXPECT_TRUE(pm_->seeSaugiklioVieta);
    EXPECT_EQ(Prompt(), Texts().insertFuseText);
    pm_->TakeAction();
    EXPECT_EQ(InfoLine(), Texts().fuseDontText);
    EXPECT_FALSE(InPlace("PanelFuseA"));
    EXPECT_EQ(Obj("PanelFuseA")->layer, Pomby::Layers::CamRayCast);
    EXPECT_FALSE(Get<engine::AudioSource>("Insert")->isPlaying());
    // Targeting is worked out again on the next frame, which shows that the refused insert did not
    // take the place out of reach.
    Step();
    EXPECT_TRUE(pm_->seeSaugiklioVieta) << "still a target";
}

TEST_F(FuseTest, AnyHeldFuseFillsAnyPlaceAndTheLowestNumberedIsUsed) {
    TakeFuseOneWithFlashlight();
    // Fuse 1 went into the panel's first empty place; fuses 2 and 3 are held next.
    Press("PanelFuseD");
    // The single fuse held was used, although place D is the fourth and the fuse is number 1:
    // numbers are not matched to places.
    EXPECT_FALSE(pm_->TuriuSaugikliu());
    Press("saugiklis2");
    Press("saugiklis3");
    // Three fuses were taken and one was inserted, so two entries remain.
    ASSERT_EQ(Copies("saugiklisInv"), 2);

    Press("PanelFuseB");
    EXPECT_FALSE(pm_->hasSaugiklis2) << "the lowest-numbered fuse held goes in";
    EXPECT_TRUE(pm_->hasSaugiklis3);
    EXPECT_EQ(Copies("saugiklisInv"), 1) << "one fuse leaves the inventory";
    EXPECT_TRUE(InPlace("PanelFuseB"));
    EXPECT_EQ(Obj("PanelFuseB")->layer, engine::Layers::Default);
    // Places D and B are filled now. Filling a place does not switch the panel on, which is why it
    // is still expected to be off below.
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 2);
    EXPECT_TRUE(Get<engine::AudioSource>("Insert")->isPlaying());
    EXPECT_FALSE(PromptShown());
    ExpectPanel(false);
    LookAt("PanelFuseB");
    EXPECT_FALSE(pm_->seeSaugiklioVieta) << "a filled place leaves targeting";
}

// --- The panel switch ----------------------------------------------------------------------------------

TEST_F(FuseTest, SwitchWithAFuseMissingOnlySaysSo) {
    TakeFuseOneWithFlashlight();
    // Three fuses for three places leave D empty, one short of what the switch needs.
    pm_->hasSaugiklis = pm_->hasSaugiklis2 = pm_->hasSaugiklis3 = true;
    for (const char* place : {"PanelFuseA", "PanelFuseB", "PanelFuseC"}) Press(place);
    ASSERT_EQ(panel_->KiekSaugikliuSudeta(), 3);

    LookAt("PanelSwitch");
    EXPECT_TRUE(pm_->seeSkydinesMygtukas);
    EXPECT_EQ(Prompt(), Texts().turnOnText) << "the panel is off";
    // Remembered so that the whole position can be compared after the refusal, not only the axis
    // that the switch moves.
    const engine::Vector3 lever = Obj("Lever")->transform().localPosition();
    pm_->TakeAction();
    EXPECT_EQ(InfoLine(), Texts().missingFuseText);
    ExpectPanel(false);
    EXPECT_EQ(Obj("Lever")->transform().localPosition(), lever);
    EXPECT_FALSE(pm_->elektraSutvarkyta);
    // A refused press must not have the side effects of a real one, and the falling can is one of
    // them.
    EXPECT_FALSE(TinCanFell());
    EXPECT_TRUE(PromptShown()) << "the prompt stays";
}

TEST_F(FuseTest, SwitchBeforeTheOutageTogglesTheLightsWithoutAnOutage) {
    LookAt("PanelSwitch");
    EXPECT_EQ(Prompt(), Texts().turnOffText);
    pm_->TakeAction();
    ExpectPanel(false);
    EXPECT_FALSE(Get<engine::MeshRenderer>("GlowLamp")->material()->emissive());
    EXPECT_TRUE(TinCanFell());
    // Switching off by hand darkens the house just as the outage does, but it must not be recorded
    // as one, or later code would expect a repair.
    EXPECT_FALSE(pm_->dingoElektra);
    EXPECT_FALSE(pm_->elektraSutvarkyta);
    EXPECT_EQ(panel_->KiekSaugikliuSudeta(), 4) << "the fuses stay";
    EXPECT_FALSE(PromptShown());

    // The action hid the prompt. The camera still faces the switch, so one more frame finds it
    // again and shows the text for the new state.
    Step();
    EXPECT_EQ(Prompt(), Texts().turnOnText);
    pm_->TakeAction();
    ExpectPanel(true);
    EXPECT_TRUE(Get<engine::MeshRenderer>("GlowLamp")->material()->emissive());
    // The can falls on each successful switch, not only the first. This can be seen because the
    // previous look showed the key again.
    EXPECT_TRUE(TinCanFell());
    EXPECT_FALSE(pm_->dingoElektra);
}

TEST_F(FuseTest, RepairBringsTheLightsBackAndSwitchesKeepWorkingAfterward) {
    auto* sw = Get<Pomby::Jungtukas>("Switch1");
    ASSERT_TRUE(sw->ijungtasActual);
    TakeFuseOneWithFlashlight();
    // During the outage the switch still flips its own state, but the lamp does not follow.
    // Flipping it twice leaves the switch on, as the checks after the repair need.
    sw->IjungtiIsjungti();
    EXPECT_TRUE(Get<engine::Light>("Lamp1")->enabled) << "switches do nothing during the outage";
    sw->IjungtiIsjungti();  // back on, the lamp unchanged

    RefillAll();
    EXPECT_FALSE(pm_->TuriuSaugikliu());
    // Four fuses in place are not enough by themselves; the lights wait for the panel switch.
    ExpectPanel(false);
    Press("PanelSwitch");
    ExpectPanel(true);
    // This flag marks the repair as done. It stays set when the panel is switched off later, and
    // wall switches go on working because of it.
    EXPECT_TRUE(pm_->elektraSutvarkyta);
    EXPECT_TRUE(Get<engine::AudioSource>("Insert")->isPlaying());
    EXPECT_TRUE(TinCanFell());

    // Off again: the house darkens, but the repair stands and switches follow their state.
    Step();
    pm_->TakeAction();
    ExpectPanel(false);
    EXPECT_TRUE(pm_->elektraSutvarkyta);
    EXPECT_TRUE(pm_->LeistiIjungtiSviesa());
    // The switch was left on, so the first flip turns the lamp off and the second turns it on,
    // even though the panel itself is off.
    sw->IjungtiIsjungti();
    EXPECT_FALSE(Get<engine::Light>("Lamp1")->enabled);
    sw->IjungtiIsjungti();
    EXPECT_TRUE(Get<engine::Light>("Lamp1")->enabled);
    EXPECT_TRUE(TinCanFell());
}

TEST_F(FuseTest, PanelSwitchWorksWithoutATinCanInTheScene) {
    // The frame after the removal lets it take effect, so the switch is pressed when there is no
    // can left to drop.
    scene().Destroy(Obj("TinCan"));
    Step();
    LookAt("PanelSwitch");
    pm_->TakeAction();
    ExpectPanel(false);
}

TEST(FuseHolding, PanaudotiSaugikliClearsTheLowestHeldFlagOnly) {
    struct Case {
        bool held[4];
        bool after[4];
    };
    // The second row holds fuses 2 and 3: using one clears 2 and leaves 3. The last row holds
    // none, and the call must then change nothing.
    const Case cases[] = {
        {{true, true, true, true}, {false, true, true, true}},
        {{false, true, true, false}, {false, false, true, false}},
        {{false, false, false, true}, {false, false, false, false}},
        {{false, false, false, false}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The manager is created on its own, with no scene or engine, so these two methods may
        // depend on nothing but the four flags.
        PlayerManager pm;
        pm.hasSaugiklis = c.held[0];
        pm.hasSaugiklis2 = c.held[1];
        pm.hasSaugiklis3 = c.held[2];
        pm.hasSaugiklis4 = c.held[3];
        // Asked before a fuse is used, because afterwards a player who held just one would
        // correctly report none.
        EXPECT_EQ(pm.TuriuSaugikliu(), c.held[0] || c.held[1] || c.held[2] || c.held[3]);
        pm.PanaudotiSaugikli();
        EXPECT_EQ(pm.hasSaugiklis, c.after[0]);
        EXPECT_EQ(pm.hasSaugiklis2, c.after[1]);
        EXPECT_EQ(pm.hasSaugiklis3, c.after[2]);
        EXPECT_EQ(pm.hasSaugiklis4, c.after[3]);
    }
}

}  // namespace
