// Wall switches and their lamps, the wires and the wired switch, the house's lights as a whole, and
// the electricity going out when the player holds both fuse 1 and the flashlight.

#include "game/house/Jungtukas.h"
#include "game/house/Skydine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HouseTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Layers.h"
#include "game/house/Door.h"
#include "game/house/LightsOut.h"
#include "game/player/PlayerManager.h"
#include "game/story/ScreenEffects.h"
#include "game/text/GameplayTranslate.h"

namespace {

using engine::GameObject;
using Pomby::Door;
using Pomby::Jungtukas;
using Pomby::KamerosJungtukas;
using Pomby::PlayerManager;

// Every target is parked far from the look ray; a test brings one in front of the camera. Lamp 1 hangs
// on a switch that starts on, lamp 2 on a type-2 switch that starts off, lamp 3 on a switch of type 3.
std::string House() {
    housetest::HouseScene s;
    // Turns on the optional parts the outage tests need: the light map settings, the subtitle
    // line, the click of the switches and the flashlight.
    s.renderSettings = s.subtitles = s.switchClick = s.flashlight = true;
    // In the lights component the first material glows and the second does not, so whether
    // GlowLamp is emissive tells which of the two it was last given.
    s.hub = R"(
      - SkydineSetup: {}
      - lightsOut: {lightGeltonaExtraBrightIjungta: "lamp #ffe0b0 glow #ffc880", lightGeltonaExtraBright: "#202020"}
      - LightsSetup: {}
)";
    s.templates = R"(
      - {name: WireTemplate, tag: wireInv}
      - {name: FlashlightTemplate, tag: zibintuvelisInv}
)";
    s.sounds = {
        housetest::kPickUpSound, housetest::kInsertSound, {"audioElectricityOff", "Off", "electricity_off"}};
    s.objects = R"(
  - {name: Lamp1, tag: light, position: [40, 3, 0], components: [Light: {}, Blink: {}]}
  - {name: Lamp1Shade, position: [40, 3.2, 0], components: [MeshRenderer: {materials: ["#808080"]}]}
  - {name: Lamp2, position: [42, 3, 0], components: [Light: {}]}
  - {name: Lamp2Shade, components: [MeshRenderer: {materials: ["#808080"]}]}
  - {name: Lamp3, components: [Light: {}]}
  - {name: Lamp3Shade, components: [MeshRenderer: {materials: ["#808080"]}]}
)";
    using housetest::WallSwitch;
    // Only this switch is marked as on at start. Its lamp also carries a Blink, so the flicker can
    // be followed together with the light.
    s.objects += WallSwitch(
        "Switch1", 20,
        R"(ijungtasOnStart: true, light1: /Lamp1, light1Object1: /Lamp1Shade, light1Ijungta: "lamp #ffffff glow #ffffff", light1Isjungta: "#101010")");
    // Hangs its lamp on the third light slot and the second object of that slot, where the other
    // two switches use the first of each.
    s.objects += WallSwitch(
        "Switch2", 22,
        R"(jungtukasType: 2, light3: /Lamp2, light3Object2: /Lamp2Shade, light3Ijungta: "lamp #ffffff glow #ffffff", light3Isjungta: "#101010")");
    // Has its lamp and both materials assigned like the first switch, so if the lamp does not
    // react, the cause is the type and not an empty field.
    s.objects += WallSwitch(
        "Switch3", 24,
        R"(jungtukasType: 3, light1: /Lamp3, light1Object1: /Lamp3Shade, light1Ijungta: "lamp #ffffff glow #ffffff", light1Isjungta: "#101010")");
    // The first three lamps belong to no switch and are found by their tags. The sockets start
    // with their renderers off, since a shown socket stands for an inserted wire, and both
    // StuckDoor and the panel's door start closed.
    s.objects += R"(
  - {name: LampNoSwitch, tag: lightBeJungtuk, components: [Light: {}, Blink: {}]}
  - {name: PorchLamp, tag: light_lauko, components: [Light: {}, Blink: {}]}
  - {name: GlowLamp, tag: lightObject, components: [MeshRenderer: {materials: ["lamp #ffe0b0 glow #ffc880"]}]}

  - {name: wire1, tag: wire, layer: CamRayCast, position: [26, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - {name: wire2, tag: wire, layer: CamRayCast, position: [28, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - {name: Socket1, tag: wire_vieta, layer: CamRayCast, position: [30, 1.7, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - {name: Socket2, tag: wire_vieta, layer: CamRayCast, position: [32, 1.7, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - name: WiredSwitch
    tag: kam_jungiklis
    layer: CamRayCast
    position: [34, 1.7, 0]
    components:
      - BoxCollider: {size: [0.3, 0.3, 0.1]}
      - KamerosJungtukas: {zaliaIjungta: "#00ff00", zaliaIsjungta: "#003300", raudonaIjungta: "#ff0000", raudonaIsjungta: "#330000", zaliaLempute: Green, raudonaLempute: Red, doorRef: /StuckDoor}
    children:
      - {name: Lever, position: [0.01, 0.02, 0]}
      - {name: Green, components: [MeshRenderer: {materials: ["#808080"]}]}
      - {name: Red, components: [MeshRenderer: {materials: ["#808080"]}]}
  - {name: StuckDoor, tag: door, layer: CamRayCast, position: [36, 1.7, 0], components: [Animator: {runtimeAnimatorController: door}, BoxCollider: {size: [1, 1, 0.1]}, Door: {closed: true}]}
  - {name: SkydinesDurys, tag: door, layer: CamRayCast, position: [38, 1.7, 0], components: [Animator: {runtimeAnimatorController: door}, Door: {closed: true}]}
  - {name: Durys.006, tag: door, position: [44, 1.7, 0], components: [Animator: {runtimeAnimatorController: door}, Door: {}]}
  - {name: Flashlight, tag: zibintuvelis, layer: CamRayCast, position: [46, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
)";
    return s.Text();
}

// Angle in (-180, 180] of a rotation about one axis.
float Signed(float degrees) {
    // Engine angles may come back as 0 to 360, so a lever at -25 can read as 335; 335 - 360 gives
    // -25 again. The lower bound is excluded, so -180 becomes 180 and a half turn has a single
    // form.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

class SwitchTest : public housetest::HouseTest {
protected:
    // Installed before a test calls Load, because the scene is full of colliders, animators and
    // sounds. There is no SetUp here: each test loads its own scene, and some load it more than
    // once or without starting it.
    SwitchTest() {
        engine::InstallPhysics(engine_);
        engine::InstallAnimation(engine_);
        engine::InstallAudio(engine_);
    }

    // With start false the scene is loaded but its components have not started, so a test can call
    // one of them first. It must then start the scene and fetch pm_ itself.
    void Load(bool start = true) { LoadHouse(House(), start); }
    void RunUntilOpen(Door* door) {
        // Stops after 240 frames even if the door never opens, so a stuck door fails the caller's
        // check of doorState instead of hanging the test.
        for (int i = 0; i < 240 && !door->doorState; ++i) Step();
    }

    bool LightOn(const std::string& lamp) const { return Get<engine::Light>(lamp)->enabled; }
    bool BlinkOn(const std::string& lamp) const { return Get<Pomby::Blink>(lamp)->enabled; }
    engine::Material* MaterialOf(const std::string& name) const {
        return Get<engine::MeshRenderer>(name)->material();
    }
    // Lit materials in this scene have a glow and dark ones do not, so this tells which of a
    // lamp's two materials is on it.
    bool Glows(const std::string& name) const { return MaterialOf(name)->emissive(); }
    // Levers turn about either their up or their right axis; these two read one axis each, so a
    // test can also check that the other stayed at zero.
    float Yaw(const std::string& name) const { return Signed(Obj(name)->transform().localEulerAngles().y); }
    float Pitch(const std::string& name) const { return Signed(Obj(name)->transform().localEulerAngles().x); }
    // Sets both conditions straight on the player and runs the check, for tests that care about
    // what follows the outage and not about how the items were taken.
    void Outage() {
        pm_->hasSaugiklis = true;
        pm_->hasZibintuvelis = true;
        pm_->CheckElektrosDingimas();
    }
};

// --- Wall switches -------------------------------------------------------------------------------------

TEST_F(SwitchTest, WallSwitchPromptsItsStateAndTogglesLampLeverAndClick) {
    Load();
    auto* sw = Get<Jungtukas>("Switch1");
    // The start applies the switch's state to the lamp, its flicker and its shade, so all of them
    // agree before anyone touches the switch.
    EXPECT_TRUE(sw->ijungtasActual) << "on at start";
    EXPECT_TRUE(LightOn("Lamp1"));
    EXPECT_TRUE(BlinkOn("Lamp1"));
    EXPECT_TRUE(Glows("Lamp1Shade"));

    LookAt("Switch1");
    EXPECT_EQ(pm_->actualItem, 7);
    // The player remembers which switch is in view as well as the kind of target; TakeAction has
    // no argument, so this reference is how it knows what to toggle.
    EXPECT_EQ(pm_->jungtukasRef.get(), sw);
    EXPECT_TRUE(pm_->hitActivated);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(Prompt(), Texts().turnOffText);

    pm_->TakeAction();
    EXPECT_FALSE(sw->ijungtasActual);
    EXPECT_FALSE(PromptShown()) << "the action hides the prompt";
    EXPECT_TRUE(Get<engine::AudioSource>("jungtukas_ijungti_363084__wobbelnarquist__light-switch")->isPlaying());
    EXPECT_FALSE(LightOn("Lamp1"));
    EXPECT_FALSE(BlinkOn("Lamp1")) << "a dark lamp does not flicker";
    EXPECT_FALSE(Glows("Lamp1Shade"));
    // The switch is still in front of the camera, so the next frame's look brings the prompt back,
    // now worded for the new state.
    Step();
    EXPECT_EQ(Prompt(), Texts().turnOnText);

    pm_->TakeAction();
    EXPECT_TRUE(sw->ijungtasActual);
    EXPECT_TRUE(LightOn("Lamp1"));
    EXPECT_TRUE(BlinkOn("Lamp1"));
    EXPECT_TRUE(Glows("Lamp1Shade"));
}

TEST_F(SwitchTest, LeverTurnsByItsKindAndOnlyTheTwoLeverKindsTouchTheirLamps) {
    Load();
    // One row for each lever type: the axis it turns about, its angle at start and after each of
    // two toggles, and the lamp at start and after the first. Two toggles must bring the lamp back
    // to where it began.
    struct Case {
        const char* sw;
        const char* lamp;
        bool yaw;                   // turns about its up axis, else about its right axis
        float atStart, afterOne, afterTwo;
        bool lampAtStart, lampAfterOne;
    };
    const Case cases[] = {
        {"Switch1", "Lamp1", true, 25, -25, 25, true, false},  // on at start, swings 50 between +-25
        {"Switch2", "Lamp2", false, -45, 0, -45, false, true},  // off at start: -45, then back to modelled
        {"Switch3", "Lamp3", true, 0, 0, 0, true, true},        // never moves, lamp as the scene made it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sw);
        auto* sw = Get<Jungtukas>(c.sw);
        auto angle = [&] { return c.yaw ? Yaw(c.sw) : Pitch(c.sw); };
        auto other = [&] { return c.yaw ? Pitch(c.sw) : Yaw(c.sw); };
        EXPECT_NEAR(angle(), c.atStart, 1e-3f);
        // Lamp 2 is enabled in the scene like lamp 3, yet it is dark here, because a type-2 switch
        // that starts off turns its lamp off at start. Type 3 leaves it burning.
        EXPECT_EQ(LightOn(c.lamp), c.lampAtStart);
        sw->IjungtiIsjungti();
        EXPECT_NEAR(angle(), c.afterOne, 1e-3f);
        EXPECT_NEAR(other(), 0, 1e-3f);
        EXPECT_EQ(LightOn(c.lamp), c.lampAfterOne);
        // The second toggle goes through the other entry point, which must turn the lever and
        // switch the lamp just as the first one does.
        sw->IjungtiIsjungtiBeGarso();
        EXPECT_NEAR(angle(), c.afterTwo, 1e-3f);
        EXPECT_EQ(LightOn(c.lamp), c.lampAtStart);
    }
    EXPECT_EQ(MaterialOf("Lamp3Shade")->baseColor, engine::ParseHexColor("#808080"))
        << "a type-3 switch never swaps its lamp's material";
}

// --- The outage ----------------------------------------------------------------------------------------

TEST_F(SwitchTest, OutageNeedsFuseOneAndTheFlashlightBothHeld) {
    struct Case {
        bool fuse1, flashlight, goesOut;
    };
    // All four combinations of the two items; only the last cuts the power, so neither item is
    // enough alone.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "fuse 1 " << c.fuse1 << ", flashlight " << c.flashlight);
        // A fresh scene for each row, since an outage happens once per scene and would otherwise
        // show in the rows after it.
        Load();
        // Fuses 2 to 4 never count.
        pm_->hasSaugiklis2 = pm_->hasSaugiklis3 = pm_->hasSaugiklis4 = true;
        pm_->hasSaugiklis = c.fuse1;
        pm_->hasZibintuvelis = c.flashlight;
        pm_->CheckElektrosDingimas();
        EXPECT_EQ(pm_->dingoElektra, c.goesOut);
        // The outage empties the panel and switches it off.
        EXPECT_EQ(Get<Pomby::SkydineSetup>("Internal")->ArSkydineIjungta(), !c.goesOut);
        // The light maps are swapped together with the panel, so the baked light of the house does
        // not stay bright while the power is out.
        EXPECT_EQ(engine::RenderSettings::Find(scene())->lightmapSet,
                  c.goesOut ? engine::RenderSettings::kLightsOff : engine::RenderSettings::kLightsOn);
    }
}

TEST_F(SwitchTest, TakingTheFlashlightWithFuseOneHeldDarkensTheHouseAndFreesThePanelDoor) {
    Load();
    pm_->hasSaugiklis = true;
    Get<Pomby::lightsOut>("Internal")->EnableLights();  // as the fuse panel does at its start
    ASSERT_TRUE(Glows("GlowLamp"));
    // Run by hand with the fuse alone, so that the outage seen below can only be due to the
    // flashlight.
    pm_->CheckElektrosDingimas();
    EXPECT_FALSE(pm_->dingoElektra) << "the fuse alone cuts nothing";

    // No check is called after this: taking the flashlight has to run it by itself.
    Press("Flashlight");
    EXPECT_TRUE(pm_->hasZibintuvelis);
    EXPECT_TRUE(pm_->dingoElektra);
    // Marks the power as not yet repaired. While it is out and this is false, LeistiIjungtiSviesa
    // refuses to let a switch light its lamp.
    EXPECT_FALSE(pm_->elektraSutvarkyta);
    EXPECT_FALSE(pm_->LeistiIjungtiSviesa());
    EXPECT_FALSE(Get<Pomby::SkydineSetup>("Internal")->ArSkydineIjungta());
    EXPECT_TRUE(Get<engine::AudioSource>("Off")->isPlaying());
    auto* subtitles = Get<engine::Text>("TextSubtitles");
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_EQ(subtitles->text, Texts().noElectricitySubtitlesText);
    EXPECT_EQ(engine::RenderSettings::Find(scene())->lightmapSet, engine::RenderSettings::kLightsOff);
    EXPECT_FALSE(Glows("GlowLamp"));

    auto* panelDoor = Get<Door>("SkydinesDurys");
    auto* otherDoor = Get<Door>("Durys.006");
    // The panel's door was closed in the scene, and the player has to reach the fuses behind it,
    // so the outage must free it as well as open it.
    EXPECT_FALSE(panelDoor->closed);
    // The scene gives this door no layer for the look ray; the outage puts it there, so from then
    // on the player can use it.
    EXPECT_EQ(Obj("Durys.006")->layer, Pomby::Layers::CamRayCast);
    RunUntilOpen(panelDoor);
    RunUntilOpen(otherDoor);
    EXPECT_TRUE(panelDoor->doorState) << "the panel's door swings open";
    EXPECT_TRUE(otherDoor->doorState);

    // Once per scene: a second check changes nothing, the doors are not toggled back.
    pm_->CheckElektrosDingimas();
    // Leaves time for a swing, since a door that was wrongly toggled would not show it at once.
    Step(120);
    EXPECT_FALSE(Get<Pomby::SkydineSetup>("Internal")->ArSkydineIjungta());
    EXPECT_TRUE(panelDoor->doorState);
    EXPECT_TRUE(otherDoor->doorState);
}

TEST_F(SwitchTest, DuringTheOutageLampsStayAsTheyWereUntilTheRepair) {
    Load();
    auto* lit = Get<Jungtukas>("Switch1");   // on
    auto* dark = Get<Jungtukas>("Switch2");  // off
    Outage();
    EXPECT_TRUE(LightOn("Lamp1")) << "the outage itself does not touch the switch lamps";

    // One switch goes off and the other on, so a lamp that still listened would be caught in
    // either direction: lamp 1 would go dark or lamp 2 would light up.
    lit->IjungtiIsjungti();
    dark->IjungtiIsjungti();
    EXPECT_FALSE(lit->ijungtasActual);
    EXPECT_TRUE(dark->ijungtasActual);
    // State and lever follow the hand even without power; only the lamp and its material wait for
    // it. That is why a switch and its lamp can disagree until the next toggle after the repair.
    EXPECT_NEAR(Yaw("Switch1"), -25, 1e-3f) << "the lever still turns";
    EXPECT_TRUE(LightOn("Lamp1"));
    EXPECT_TRUE(Glows("Lamp1Shade"));
    EXPECT_FALSE(LightOn("Lamp2"));

    pm_->elektraSutvarkyta = true;  // the fuse panel was switched on again
    EXPECT_TRUE(pm_->LeistiIjungtiSviesa());
    // These toggles undo the ones made in the dark, so both lamps end up as they already were.
    // That alone would not show the lamps listening again, hence the third toggle below.
    lit->IjungtiIsjungti();
    dark->IjungtiIsjungti();
    EXPECT_TRUE(LightOn("Lamp1")) << "on again, and lit";
    EXPECT_FALSE(LightOn("Lamp2")) << "off now, and dark";
    lit->IjungtiIsjungti();
    EXPECT_FALSE(LightOn("Lamp1")) << "the lamps follow their switches again";
    EXPECT_FALSE(Glows("Lamp1Shade"));
}

// --- Lights as a whole -----------------------------------------------------------------------------------

TEST_F(SwitchTest, LightGroupsSwitchOnlyTheLampsOfSwitchesThatAreOn) {
    Load();
    auto* groups = Get<Pomby::LightsSetup>("Internal");
    // Sets up one switch of each state, both opposite to how they started, so the groups must go
    // by the present state and not by the one at start.
    Get<Jungtukas>("Switch2")->IjungtiIsjungti();  // type 2 now on, lamp 2 lit
    Get<Jungtukas>("Switch1")->IjungtiIsjungti();  // off: lamp 1 dark
    Get<engine::Light>("Lamp1")->enabled = true;   // ...though something lit it again meanwhile

    groups->DisableInsideLights();
    EXPECT_TRUE(LightOn("Lamp1")) << "a switch that is off leaves its lamp alone";
    // The lamp goes dark though its switch stays on; that kept state is how EnableInsideLights
    // knows to light it again.
    EXPECT_FALSE(LightOn("Lamp2"));
    EXPECT_FALSE(Glows("Lamp2Shade"));
    EXPECT_NEAR(Pitch("Switch2"), 0, 1e-3f) << "the lever does not move";
    // A lamp without a switch has no state to ask, so it goes off and on with the group whatever
    // the switches say.
    EXPECT_FALSE(LightOn("LampNoSwitch"));
    EXPECT_FALSE(BlinkOn("LampNoSwitch"));
    EXPECT_TRUE(LightOn("PorchLamp")) << "the outdoor lamps are a group of their own";

    groups->EnableInsideLights();
    EXPECT_TRUE(LightOn("Lamp2"));
    EXPECT_TRUE(Glows("Lamp2Shade"));
    EXPECT_TRUE(LightOn("LampNoSwitch"));
    EXPECT_TRUE(BlinkOn("LampNoSwitch"));

    groups->DisableOutsideLights();
    EXPECT_FALSE(LightOn("PorchLamp"));
    EXPECT_FALSE(BlinkOn("PorchLamp"));
    // Checked in the other direction too: putting out the outdoor lamps leaves the indoor ones
    // burning.
    EXPECT_TRUE(LightOn("LampNoSwitch"));
    groups->EnableOutsideLights();
    EXPECT_TRUE(LightOn("PorchLamp"));
    EXPECT_TRUE(BlinkOn("PorchLamp"));
}

TEST_F(SwitchTest, LightsOutSwapsLampGlowAndLightMapsEvenWhenCalledBeforeItsStart) {
    Load(/*start=*/false);
    auto* lights = scene().Find("Internal")->GetComponent<Pomby::lightsOut>();
    // The call must find the glowing lamps for itself, as the component's start has not run yet to
    // collect them.
    lights->DisableLights();  // a component that starts earlier may call it first
    EXPECT_FALSE(Glows("GlowLamp"));
    EXPECT_EQ(engine::RenderSettings::Find(scene())->lightmapSet, engine::RenderSettings::kLightsOff);
    engine_.StartScene();
    Step();
    // The player can only be fetched now, after the scene has been started by hand.
    pm_ = Get<PlayerManager>("Player");
    // One object carries the lamp tag, so a count of one shows that the early call and the start
    // together did not list it twice.
    EXPECT_EQ(lights->lightsObjectsArray.size(), 1u);
    // The early call has already replaced the lamp's material, so the glow must come from the
    // component's own lit material and not from what the lamp wore when it was collected.
    lights->EnableLights();
    EXPECT_TRUE(Glows("GlowLamp"));
    EXPECT_EQ(engine::RenderSettings::Find(scene())->lightmapSet, engine::RenderSettings::kLightsOn);
}

// --- Wires and the wired switch ------------------------------------------------------------------------

TEST_F(SwitchTest, SocketWithoutAWireRefusesAndStaysTargetable) {
    Load();
    LookAt("Socket1");
    // The socket prompts even with empty hands, unlike the gear's place; the refusal comes only
    // when the player acts.
    EXPECT_TRUE(pm_->seeWireVieta);
    EXPECT_EQ(Prompt(), Texts().insertWireText);
    pm_->TakeAction();
    Step();
    EXPECT_EQ(InfoLine(), Texts().wireDontText);
    EXPECT_FALSE(Get<engine::MeshRenderer>("Socket1")->enabled);
    EXPECT_EQ(Obj("Socket1")->layer, Pomby::Layers::CamRayCast);
    EXPECT_FALSE(pm_->insertedWire1 || pm_->insertedWire2);
}

TEST_F(SwitchTest, WiresAreTakenAndInsertedWireOneFirstWhicheverSocket) {
    Load();
    // The second wire is taken first on purpose: the order of insertion must not follow the order
    // of taking.
    LookAt("wire2");
    EXPECT_TRUE(pm_->seeWire);
    EXPECT_EQ(Prompt(), Texts().takeWireText);
    pm_->TakeAction();
    EXPECT_TRUE(pm_->hasWire2);
    EXPECT_FALSE(pm_->hasWire1);
    EXPECT_FALSE(Get<engine::MeshRenderer>("wire2")->enabled);
    // A taken wire is hidden and moved off the look ray's layer; the object itself stays in the
    // scene, which is why it can still be looked up here.
    EXPECT_EQ(Obj("wire2")->layer, engine::Layers::Default);
    Press("wire1");
    EXPECT_TRUE(pm_->hasWire1);
    EXPECT_TRUE(pm_->TuriuWire());
    EXPECT_EQ(Copies("wireInv"), 2);

    // The second socket comes first so that the numbers differ: wire 1 lands in socket 2, which
    // shows that the flags count wires and not sockets.
    Press("Socket2");
    EXPECT_TRUE(pm_->insertedWire1) << "wire 1 goes in first, into any socket";
    // Unlike the gear, whose held flag stays set, a wire is no longer held once it is in, and this
    // is what lets the next press choose wire 2.
    EXPECT_FALSE(pm_->hasWire1);
    EXPECT_FALSE(pm_->insertedWire2);
    EXPECT_TRUE(pm_->hasWire2);
    EXPECT_TRUE(Get<engine::MeshRenderer>("Socket2")->enabled) << "the wire shows in its socket";
    EXPECT_EQ(Obj("Socket2")->layer, engine::Layers::Default);
    EXPECT_TRUE(Get<engine::AudioSource>("Insert")->isPlaying());
    EXPECT_EQ(Copies("wireInv"), 1);

    Press("Socket1");
    EXPECT_TRUE(pm_->insertedWire2);
    EXPECT_FALSE(pm_->TuriuWire());
    EXPECT_EQ(Copies("wireInv"), 0);
}

TEST_F(SwitchTest, WiredSwitchNeedsBothWiresThenFreesItsDoorOnce) {
    Load();
    auto* wired = Get<KamerosJungtukas>("WiredSwitch");
    EXPECT_EQ(MaterialOf("Red")->baseColor, engine::ParseHexColor("#ff0000")) << "starts off: red lit";
    EXPECT_EQ(MaterialOf("Green")->baseColor, engine::ParseHexColor("#003300"));

    // One wire in: a message instead of a prompt, and what was remembered before stays.
    pm_->insertedWire1 = true;
    // Gives the player a target to remember, item 7 with its prompt. The wired switch must leave
    // both alone while a wire is missing.
    LookAt("Switch1");
    LookAt("WiredSwitch");
    EXPECT_EQ(InfoLine(), Texts().missingText);
    EXPECT_EQ(pm_->actualItem, 7);
    EXPECT_EQ(Prompt(), Texts().turnOffText);
    EXPECT_EQ(pm_->kamerosJungtukasRef.get(), nullptr);

    // The stuck door refuses.
    Press("StuckDoor");
    Step();
    EXPECT_EQ(InfoLine(), Texts().closedDoorText);

    // The flag is set directly, as taking and inserting have their own test; the switch asks only
    // whether both wires are in.
    pm_->insertedWire2 = true;
    LookAt("WiredSwitch");
    EXPECT_EQ(pm_->actualItem, 9);
    EXPECT_EQ(Prompt(), Texts().turnOnText);
    pm_->TakeAction();
    EXPECT_TRUE(wired->ijungtasActual);
    EXPECT_TRUE(Get<engine::AudioSource>("jungtukas_ijungti_363084__wobbelnarquist__light-switch")->isPlaying());
    // Local to the switch, so the check holds wherever LookAt has moved it. The lever slides along
    // z, to 0.0002 for on and to -0.0002 for off.
    const engine::Vector3 lever = Obj("Lever")->transform().localPosition();
    EXPECT_FLOAT_EQ(lever.z, 0.0002f);
    EXPECT_FLOAT_EQ(lever.x, 0.01f) << "x and y are kept";
    EXPECT_FLOAT_EQ(lever.y, 0.02f);
    EXPECT_EQ(MaterialOf("Green")->baseColor, engine::ParseHexColor("#00ff00"));
    EXPECT_EQ(MaterialOf("Red")->baseColor, engine::ParseHexColor("#330000"));
    // Off the look ray's layer the player cannot reach it again, so the door cannot be stuck a
    // second time by play.
    EXPECT_EQ(Obj("WiredSwitch")->layer, engine::Layers::Default) << "switched only once";

    auto* door = Get<Door>("StuckDoor");
    EXPECT_FALSE(door->closed);
    // Freeing the door only clears closed; it does not open it, so the player still has to use it.
    Press("StuckDoor");
    RunUntilOpen(door);
    EXPECT_TRUE(door->doorState);

    // Switched back (only the scene can, now): the door sticks again, the lever goes to the off side.
    wired->IjungtiIsjungti();
    EXPECT_TRUE(door->closed);
    EXPECT_FLOAT_EQ(Obj("Lever")->transform().localPosition().z, -0.0002f);
    EXPECT_EQ(MaterialOf("Red")->baseColor, engine::ParseHexColor("#ff0000"));
}

// --- The test house ------------------------------------------------------------------------------------

TEST_F(SwitchTest, TestHouseHallSwitchDrivesTheHallLampAndTheWiredSwitchFreesTheStuckDoor) {
    // Loads the scene file itself in place of the text built above, so this test covers the names
    // and references written there. The switches are toggled directly, without the player.
    engine_.LoadSceneFileNow(std::filesystem::path(DUSK_SOURCE_ROOT) / "scenes/test/house.yaml");
    Step();
    auto* hall = Get<Jungtukas>("HallSwitch");
    EXPECT_TRUE(LightOn("HallLamp"));
    EXPECT_TRUE(Glows("HallLampShade"));
    hall->IjungtiIsjungti();
    EXPECT_FALSE(LightOn("HallLamp"));
    EXPECT_FALSE(Glows("HallLampShade"));

    auto* door = Get<Door>("Rysotke.004Durys");
    auto* wired = Get<KamerosJungtukas>("KamerosJungiklis");
    // The reference holds the door's object and not its Door component, hence the comparison with
    // gameObject.
    EXPECT_EQ(wired->doorRef.get(), &door->gameObject());
    EXPECT_TRUE(door->closed) << "stuck until the wired switch frees it";
    // Two wires and two sockets, to match the two inserted flags the switch waits for; with fewer
    // the stuck door could not be freed in play.
    EXPECT_EQ(scene().FindGameObjectsWithTag("wire").size(), 2u);
    EXPECT_EQ(scene().FindGameObjectsWithTag("wire_vieta").size(), 2u);
    // Works with no wire inserted, because the wires are asked for when the player looks at the
    // switch and not in the toggle itself.
    wired->IjungtiIsjungti();
    EXPECT_FALSE(door->closed);
}

}  // namespace
