/*
 * Switches groups of lamps that are found by tag, and the baked lighting that goes with them.
 * lightsOut gathers its glowing objects once, on Start or on the first call that needs them, and
 * both of its operations then pass a material and a lightmap set number to Apply. LightsSetup
 * gathers four groups in Start, and its operations reach the lamps either through the switch
 * component or directly through SetLampLight. The two classes share the tag search but no state,
 * so calling one leaves the groups of the other alone.
 */
#include "game/house/LightsOut.h"

#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "game/house/Jungtukas.h"
#include "game/story/ScreenEffects.h"

namespace Pomby {

namespace {

// A tag that nothing carries gives an empty vector, and the loops over it then do nothing. The
// callers store the result and test each entry before use.
std::vector<engine::Ref<engine::GameObject>> Tagged(const engine::Scene& scene, const std::string& tag) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (engine::GameObject* o : scene.FindGameObjectsWithTag(tag)) out.emplace_back(o);
    return out;
}

void SetSwitchLamps(const std::vector<engine::Ref<engine::GameObject>>& switches, bool on) {
    for (engine::GameObject* o : switches) {
        if (!o) continue;
        // The switch component decides what happens to its own lamp, so tagged objects without one
        // are passed over.
        if (auto* j = o->GetComponent<Jungtukas>()) {
            if (on)
                j->IjungtiSviesaDingusElektrai();
            else
                j->IsjungtiSviesaDingusElektrai();
        }
    }
}

void SetLampLights(const std::vector<engine::Ref<engine::GameObject>>& lamps, bool on) {
    for (engine::GameObject* o : lamps)
        if (o) SetLampLight(*o, on);
}

}  // namespace

void SetLampLight(engine::GameObject& lamp, bool on) {
    if (auto* light = lamp.GetComponent<engine::Light>()) light->enabled = on;
    // A dark lamp does not flicker; a lamp without a flicker is simply lit or not.
    if (auto* blink = lamp.GetComponent<Blink>()) blink->enabled = on;
}

// ---------------------------------------------------------------------------------------------
// lightsOut

void lightsOut::Start() {
    SetUp();
}

void lightsOut::SetUp() {
    // The search runs once. Objects that get the tag after this point do not join the set.
    if (setUp_) return;
    setUp_ = true;
    lightmaparrayLightsOn = engine::RenderSettings::kLightsOn;
    lightmaparrayLightsOff = engine::RenderSettings::kLightsOff;
    lightsObjectsArray = Tagged(scene(), "lightObject");
}

void lightsOut::EnableLights() {
    SetUp();
    Apply(lightGeltonaExtraBrightIjungta, lightmaparrayLightsOn);
}

void lightsOut::DisableLights() {
    SetUp();
    Apply(lightGeltonaExtraBright, lightmaparrayLightsOff);
}

void lightsOut::Apply(const std::shared_ptr<engine::Material>& lampMaterial, int lightmapSet) {
    // Without a material the lamps keep the one they have, but the lightmap set below is still
    // changed.
    if (lampMaterial)
        for (engine::GameObject* o : lightsObjectsArray)
            if (o)
                if (auto* r = o->GetComponent<engine::MeshRenderer>()) r->SetMaterial(lampMaterial);
    // Settings found in this scene come first; the shared ones serve only when the scene has none.
    engine::RenderSettings* settings = engine::RenderSettings::Find(scene());
    if (!settings) settings = &engine::RenderSettings::Get();
    settings->SetLightmapSet(lightmapSet);
}

void lightsOut::Describe(engine::TypeBuilder<lightsOut>& t) {
    t.Field("lightGeltonaExtraBrightIjungta", &lightsOut::lightGeltonaExtraBrightIjungta);
    t.Field("lightGeltonaExtraBright", &lightsOut::lightGeltonaExtraBright);
    t.Op("EnableLights", &lightsOut::EnableLights);
    t.Op("DisableLights", &lightsOut::DisableLights);
}

// ---------------------------------------------------------------------------------------------
// LightsSetup

void LightsSetup::Start() {
    // The groups are filled only here, so the four operations below change nothing until Start has
    // run.
    lightsInsideArray = Tagged(scene(), "light");
    lightsOutsideArray = Tagged(scene(), "light_lauko");
    jungtukaiArray = Tagged(scene(), "jungtukas");
    lightsInsideBeJungtukoArray = Tagged(scene(), "lightBeJungtuk");
}

void LightsSetup::DisableInsideLights() {
    // Lamps with a switch go through that switch, the others are set directly. Both calls are
    // needed to cover the indoor lamps.
    SetSwitchLamps(jungtukaiArray, false);
    SetLampLights(lightsInsideBeJungtukoArray, false);
}

void LightsSetup::EnableInsideLights() {
    SetSwitchLamps(jungtukaiArray, true);
    SetLampLights(lightsInsideBeJungtukoArray, true);
}

void LightsSetup::DisableOutsideLights() {
    SetLampLights(lightsOutsideArray, false);
}

void LightsSetup::EnableOutsideLights() {
    SetLampLights(lightsOutsideArray, true);
}

void LightsSetup::Describe(engine::TypeBuilder<LightsSetup>& t) {
    t.Op("DisableInsideLights", &LightsSetup::DisableInsideLights);
    t.Op("EnableInsideLights", &LightsSetup::EnableInsideLights);
    t.Op("DisableOutsideLights", &LightsSetup::DisableOutsideLights);
    t.Op("EnableOutsideLights", &LightsSetup::EnableOutsideLights);
}

}  // namespace Pomby
