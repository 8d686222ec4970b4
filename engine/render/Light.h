#pragma once
// Real-time lights: lamps (point), the flashlight (spot) and moonlight (directional).
//
// Baked light: the renderer lights static geometry ahead of time with the lights that never change
// (see docs/ARCHITECTURE.md, "Light"). `bake` says what a light is:
//   Auto     baked when nothing can change it: its object is static and untagged, carries nothing
//            but lights, renderers and colliders, and no component of the scene refers to it; the
//            directional light (the moon) is always baked, with its colour and intensity applied live
//   Baked    in the baked light only: static geometry shows it, moving objects do not
//   Dynamic  drawn every frame, never baked (a lamp on a switch, a flickering lamp, the flashlight)
//   Both     baked onto static geometry and drawn on moving objects (doors, props, the ghost)
// A baked lamp is on the house's electricity (`mains`): it is lit in the lights-on set only. A baked
// light off the mains (a fire, a candle) is lit in both sets.
//
// The lamp's fixture (`fixture`, by default the light's own object) is the object whose renderers, on
// it and below it, are the lamp's glowing parts: they glow while the lamp is lit, and only in the
// lights-on set when it is on the mains. A lamp prefab that keeps its light on a child of its own sets
// `fixture: ..`.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };
enum class LightBake { Auto = 0, Baked = 1, Dynamic = 2, Both = 3 };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1.0f, 0.85f, 0.65f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot: no light beyond this distance
    float spotAngle = 40.0f;  // spot: full cone angle in degrees
    LightBake bake = LightBake::Auto;
    bool mains = true;
    Ref<GameObject> fixture;

    // The fixture, or the light's own object when none is set.
    const GameObject& fixtureObject() const { return fixture ? *fixture.get() : gameObject(); }

    static void Describe(TypeBuilder<Light>& t);
};

}  // namespace engine
