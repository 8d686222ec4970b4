#pragma once
// The look of one scene: fog, ambient light, the baked light's two sets and the tone of the picture.
// A scene carries it as a component on one of its objects; RenderSettings::Get() finds that one in
// the active scene and adds it to a "RenderSettings" object when the scene has none, so game code can
// always write to it.
//
// Every scene has two baked sets, lights on (0) and lights off (1): the static geometry's baked light
// with the lamps on the mains lit or out (see docs/ARCHITECTURE.md, "Light"). Switching the set
// switches the whole scene at once, as the lights-out mechanism expects. bakedLightsOn and
// bakedLightsOff are each set's fill light for what is not baked (moving objects, and everything
// until the bake is done).

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

class RenderSettings : public Component {
public:
    static constexpr int kLightsOn = 0;
    static constexpr int kLightsOff = 1;

    bool fog = false;
    Color fogColor{0.02f, 0.02f, 0.03f, 1.0f};
    float fogDensity = 0.01f;  // exponential-squared fog, per unit
    Color ambientLight{0.025f, 0.025f, 0.035f, 1.0f};
    Color bakedLightsOn{0.06f, 0.05f, 0.035f, 1.0f};
    Color bakedLightsOff{0.0f, 0.0f, 0.0f, 1.0f};
    int lightmapSet = kLightsOn;
    float emissionScale = 1.0f;  // glow of emissive (lamp) materials
    // The tone of the picture: exposure scales the light, the white point is the light that shows
    // as full white, the lift raises the darkest tones so that shapes in the dark still read. At
    // the levels with effects: film grain and the darkening towards the picture's corners.
    float exposure = 1.3f;
    float whitePoint = 2.5f;
    float shadowLift = 0.8f;
    float filmGrain = 0.035f;
    float vignette = 0.35f;

    void SetLightmapSet(int set) { lightmapSet = set; }
    // Ambient plus the current set's fill.
    Color EffectiveAmbient() const;

    // The active scene's settings (created when missing); a detached instance without an engine.
    static RenderSettings& Get();
    // The settings component of a scene, or null.
    static RenderSettings* Find(const Scene& scene);

    static void Describe(TypeBuilder<RenderSettings>& t);
};

}  // namespace engine
