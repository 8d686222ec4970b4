#pragma once
// Small per-frame effects that give the house its nervous look: a faulty lamp that flickers in short
// bursts now and then (Blink), a lamp that flickers almost without pause (BlinkIntro), and a camera
// whose depth-of-field focus follows whatever it looks at (DOFFocus). Each works on its own object.
// The light switches turn a lamp's Blink on and off with the lamp; a disabled one simply waits and
// carries on from where it stopped.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class DepthOfField;
class Light;
}  // namespace engine

namespace Pomby {

// A flicker: bursts of toggling the light, each burst followed by a wait measured from its start.
// The two flickers differ only in how their three times are drawn.
class LightFlicker : public engine::Component {
public:
    struct Range {
        float min, max;
    };
    struct Ranges {
        Range burst;   // blinkingTime: length of a burst
        Range wait;    // checkBlinkingTime: from the start of one burst to the next
        Range toggle;  // changeBlinkingTime: between two toggles of the light
    };

    void Start() override;
    void Update() override;

    // Whether a burst is running (for scenes' debugging and tests).
    bool IsBlinking() const { return blinking; }

protected:
    LightFlicker(Ranges atStart, Ranges atBurst) : startRanges(atStart), burstRanges(atBurst) {}

private:
    void Draw(const Ranges& ranges);

    Ranges startRanges;
    Ranges burstRanges;
    engine::Ref<engine::Light> light;

    bool blinking = false;
    float blinkingTime = 0;
    float blinkingTimeInit = 0;
    float checkBlinkingTime = 0;
    float checkBlinkingTimeInit = 0;
    float changeBlinkingTime = 0;
    float changeBlinkingTimeInit = 0;
};

// A faulty lamp: steady for 10 to 60 s from one burst to the next, bursts of 1 to 3 s.
class Blink : public LightFlicker {
public:
    Blink();
};

// A lamp that flickers without pause: the next burst begins right after the previous one ends.
class BlinkIntro : public LightFlicker {
public:
    BlinkIntro();
};

// Keeps the depth-of-field focus of its camera on the surface straight ahead, never farther than
// just under two units, so the close room stays sharp and the far end of the hall softens.
class DOFFocus : public engine::Component {
public:
    float aperture = 6.0f;  // f-number handed to the effect
    int focalLength = 40;   // millimetres
    int layer1 = 0;         // the layers the focus ray stops at
    int layer2 = 13;
    unsigned layerMask = 0;  // computed at start from layer1 and layer2

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<DOFFocus>& t);

private:
    engine::Ref<engine::DepthOfField> postProcessLayer;
};

}  // namespace Pomby
