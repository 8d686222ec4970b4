// What the passages under the house sound like: water dripping into the dark over the sewer's low
// hollow roar, a knock on a metal door, and the cell doors banging.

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

// One drop: a short falling plink, and its fainter echo off the vault a moment later.
void Drip(Synth& s, float t, float pitch, float gain) {
    for (int echo = 0; echo < 2; ++echo) {
        const float at = t + 0.09f * static_cast<float>(echo);
        const float g = gain * (echo ? 0.3f : 1.0f);
        Tone(
            s, at, 0.14f, [pitch](float u) { return pitch * (1.0f - 0.45f * std::min(u / 0.05f, 1.0f)); },
            [](float u) { return Env(u, 0.002f, 0.035f); }, g, 2);
    }
}

std::shared_ptr<AudioClip> AmbienceTunnel(const std::string& n) {
    Synth s(n, 16.0f);
    // The sewer: a hollow low roar that swells and ebbs, and water moving somewhere far off.
    Rumble(
        s, 220, [](float t) { return 0.7f + 0.3f * std::sin(t * 0.39f) * std::sin(t * 0.13f + 2); }, 1.6f);
    NoiseBand(
        s, 0.0f, 16.0f, 180, 520, [](float t) { return 0.25f + 0.2f * std::sin(t * 0.7f + 1); }, 0.18f);
    // Drops at uneven times, near and far.
    for (float t = 0.4f; t < 15.2f; t += s.Uniform(0.5f, 1.9f)) {
        const float pitch = s.Uniform(1300, 2300);
        Drip(s, t, pitch, s.Uniform(0.05f, 0.16f));
    }
    s.MakeLoop(1.5f);
    return Finish(s, 0.5f);
}

// Three knocks on a metal door somewhere beyond.
std::shared_ptr<AudioClip> KnockMetal(const std::string& n) {
    Synth s(n, 2.4f);
    for (int k = 0; k < 3; ++k) {
        const float t = 0.05f + 0.42f * static_cast<float>(k);
        Thump(s, t, 95, 0.1f, 0.8f, 700);
        Ring(s, t, 240, {1, 2.71f, 5.1f, 8.4f}, 0.45f, 0.35f);
    }
    return Finish(s, 0.8f);
}

// Twelve cell doors slamming and swinging at random over two seconds.
std::shared_ptr<AudioClip> CellDoorsBang(const std::string& n) {
    Synth s(n, 3.4f);
    for (int k = 0; k < 16; ++k) {
        const float t = s.Uniform(0.0f, 2.0f);
        const float base = s.Uniform(150, 260);
        const float low = s.Uniform(60, 90);
        Thump(s, t, low, 0.12f, s.Uniform(0.5f, 1.0f), 600);
        Ring(s, t, base, {1, 2.76f, 5.4f, 8.93f}, 0.6f, s.Uniform(0.3f, 0.6f));
    }
    NoiseBand(
        s, 0.0f, 2.2f, 300, 2500, [](float t) { return std::sin(kPi * std::min(t / 2.2f, 1.0f)); }, 0.1f);
    return Finish(s, 0.9f);
}

}  // namespace

void RegisterTunnelSounds(engine::SoundBank& bank) {
    bank.Register("ambience_tunnel", AmbienceTunnel);
    bank.Register("knock_metal", KnockMetal);
    bank.Register("cell_doors_bang", CellDoorsBang);
}

}  // namespace Pomby
