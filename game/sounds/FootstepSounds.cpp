// Steps on the floorboards and in water; each variant is seeded by its own name, so no two are alike.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "game/sounds/GameSounds.h"

namespace Pomby {

namespace {

using engine::AudioClip;
using engine::kPi;
using namespace engine::synth;

// The heel pitch is drawn once and kept, because the toe reuses it 1.3 times higher: a heel of 100
// gives a toe of 130, so both belong to the same foot.
std::shared_ptr<AudioClip> FootstepFloor(const std::string& n) {
    Synth s(n, 0.35f);
    float heel = s.Uniform(70, 110);
    Thump(s, 0.0f, heel, s.Uniform(0.03f, 0.05f), 1.0f, s.Uniform(700, 1100));
    Thump(s, s.Uniform(0.06f, 0.09f), heel * 1.3f, 0.025f, 0.5f, 1500);  // the toe
    // The draw comes from the synth seeded by the name, so a given variant either has the creak or
    // lacks it for good.
    if (s.Uniform(0, 1) < 0.6f) Creak(s, 0.05f, 0.2f, 70, 110, {600, 1200}, 0.08f);
    return Finish(s, s.Uniform(0.5f, 0.6f));
}

std::shared_ptr<AudioClip> FootstepWater(const std::string& n) {
    Synth s(n, 0.5f);
    NoiseBand(
        s, 0.0f, 0.4f, 700, 4500, [](float t) { return Env(t, 0.008f, 0.07f); }, 1.0f);
    Thump(s, 0.0f, 90, 0.04f, 0.5f, 600);
    for (int k = 0; k < 5; ++k) {  // bubbles and drops
        float at = s.Uniform(0.03f, 0.3f), f0 = s.Uniform(500, 1100);
        // The pitch climbs while the drop sounds: over 0.08 s a drop at 500 Hz reaches 500 * 1.48
        // = 740 Hz.
        Tone(
            s, at, 0.08f, [f0](float t) { return f0 * (1 + 6 * t); },
            [](float t) { return Env(t, 0.003f, 0.02f); }, 0.3f);
    }
    return Finish(s, s.Uniform(0.45f, 0.6f));
}

}  // namespace

void RegisterFootstepSounds(engine::SoundBank& bank) {
    for (int i = 1; i <= 4; ++i) {
        bank.Register("footstep_floor_" + std::to_string(i), FootstepFloor);
        bank.Register("footstep_water_" + std::to_string(i), FootstepWater);
    }
}

}  // namespace Pomby
