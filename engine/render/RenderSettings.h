#pragma once
// The look of one scene: fog, ambient light and the baked-lighting stand-in. A scene carries it as a
// component on one of its objects; RenderSettings::Get() finds that one in the active scene and
// adds it to a "RenderSettings" object when the scene has none, so game code can always write to it.
//
// Baked lighting stand-in: every scene has two baked sets, lights on (0) and lights off (1). A set
// is the extra ambient light the baked lamps would leave on the walls; switching the set switches
// that light for the whole scene at once, as the lights-out mechanism expects.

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

    void SetLightmapSet(int set) { lightmapSet = set; }
    // Ambient plus the current baked set.
    Color EffectiveAmbient() const;

    // The active scene's settings (created when missing); a detached instance without an engine.
    static RenderSettings& Get();
    // The settings component of a scene, or null.
    static RenderSettings* Find(const Scene& scene);

    static void Describe(TypeBuilder<RenderSettings>& t);
};

}  // namespace engine
