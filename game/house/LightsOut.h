#pragma once
// The house's lighting as a whole.
//
// lightsOut (on the hub object): swaps the scene between its lights-on and lights-off baked lighting
// and gives every glowing lamp object (tag "lightObject") its lit or its dark material. The fuse panel
// and the electricity outage call it.
//
// LightsSetup: the lights grouped by tag (indoor lamps on switches, indoor lamps without a switch,
// outdoor lamps), with operations that the scene may bind to switch a group on or off.
//
// Lithuanian: geltona yellow, lauko outdoor, be jungtuko without a switch, jungtukai switches.

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

namespace Pomby {

class lightsOut : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> lightsObjectsArray;  // every "lightObject", found at start
    std::shared_ptr<engine::Material> lightGeltonaExtraBrightIjungta;  // their glow while the lights are on
    std::shared_ptr<engine::Material> lightGeltonaExtraBright;         // ...and while they are off
    // The engine bakes each scene's lighting as two whole sets (lights on, lights off) rather than a
    // list of light-map textures, so the two sets built at start are the scene's set numbers.
    int lightmaparrayLightsOn = 0;
    int lightmaparrayLightsOff = 1;

    void Start() override;

    // Lamp objects lit, light maps of the lights-on set. Called when the fuse panel is switched on.
    void EnableLights();
    // Lamp objects dark, light maps of the lights-off set. Called by the outage and the fuse panel.
    void DisableLights();

    static void Describe(engine::TypeBuilder<lightsOut>& t);

private:
    // The start-up runs on first use too, so a caller that starts earlier (the fuse panel switches the
    // lights on from its own start) never meets an empty set.
    void SetUp();
    void Apply(const std::shared_ptr<engine::Material>& lampMaterial, int lightmapSet);
    bool setUp_ = false;
};

class LightsSetup : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> lightsInsideArray;            // "light"
    std::vector<engine::Ref<engine::GameObject>> lightsOutsideArray;           // "light_lauko"
    std::vector<engine::Ref<engine::GameObject>> jungtukaiArray;               // "jungtukas": the switches
    std::vector<engine::Ref<engine::GameObject>> lightsInsideBeJungtukoArray;  // "lightBeJungtuk"

    void Start() override;

    void DisableInsideLights();
    void EnableInsideLights();
    void DisableOutsideLights();
    void EnableOutsideLights();

    static void Describe(engine::TypeBuilder<LightsSetup>& t);
};

// A lamp object's Light and its Blink flicker (when it has one) on or off together.
void SetLampLight(engine::GameObject& lamp, bool on);

}  // namespace Pomby
