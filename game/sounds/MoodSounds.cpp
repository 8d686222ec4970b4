// What the house sounds like around the player: calm and tense beds, the chase, the ghost nearby, the end.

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

std::shared_ptr<AudioClip> AmbienceCalm(const std::string& n) {
    Synth s(n, 14.0f);
    // The product of two slow sines of unrelated speeds keeps the gain between 0.2 and 1.0 without
    // an obvious cycle.
    Rumble(
        s, 350, [](float t) { return 0.6f + 0.4f * std::sin(t * 0.45f) * std::sin(t * 0.17f + 1); }, 2.0f);
    NoiseBand(
        s, 0.0f, 14.0f, 300, 900, [](float t) { return 0.15f + 0.15f * std::sin(t * 0.3f + 2); },
        0.2f);  // wind at a gap
    // The latest creak starts at 11 s and lasts 0.9 s, so none is cut by the end of the 14 s clip.
    for (int k = 0; k < 3; ++k)
        Creak(s, s.Uniform(1, 11), 0.9f, 20, 40, {300, 700}, 0.06f);  // the house settling
    // Looping comes after the last layer is mixed in, so that the whole bed is joined up and not
    // just part of it.
    s.MakeLoop(1.5f);
    return Finish(s, 0.5f);
}

std::shared_ptr<AudioClip> AmbienceIntense(const std::string& n) {
    Synth s(n, 12.0f);
    auto drone = [](float t) { return 0.7f + 0.3f * std::sin(t * 0.8f); };
    Tone(
        s, 0, 12, [](float) { return 55.0f; }, drone, 0.4f, 4);
    // The fundamentals lie 3.3 Hz apart, which is heard as a throb of about three beats a second;
    // retuning either one changes its speed.
    Tone(
        s, 0, 12, [](float) { return 58.3f; }, drone, 0.3f, 4);  // beats against the first
    Tone(
        s, 0, 12, [](float) { return 77.8f; }, drone, 0.25f, 3);  // the tritone
    // A thin high whine that wavers 12 Hz either way and fades fully out and back, as its gain
    // runs from 0 to 1.
    Tone(
        s, 0, 12, [](float t) { return 1108 + 12 * std::sin(t * 5); },
        [](float t) { return 0.5f + 0.5f * std::sin(t * 1.3f); }, 0.05f);
    Rumble(
        s, 200, [](float) { return 1.0f; }, 1.0f);
    Heartbeat(s, 70, 0.5f);
    s.MakeLoop(1.5f);
    return Finish(s, 0.55f);
}

std::shared_ptr<AudioClip> Chasing(const std::string& n) {
    Synth s(n, 7.0f);
    Heartbeat(s, 132, 0.9f);
    // A driving low ostinato, eighth notes at the heart's pace.
    for (float t = 0; t < 6.8f; t += 60.0f / 264) {
        // Steps come 264 / 60 = 4.4 a second, so t * 4.4 turns time back into a step count, and
        // the count modulo 4 picks the steps raised to 77.8 Hz. The last note starts before 6.8 s,
        // so its 0.2 s still fits.
        float f = (static_cast<int>(t * 4.4f) % 4 == 3) ? 77.8f : 73.4f;
        Tone(
            s, t, 0.2f, [f](float) { return f; }, [](float u) { return Env(u, 0.005f, 0.06f); }, 0.35f, 6);
    }
    Tone(
        s, 0, 7, [](float t) { return 1500 + 300 * std::sin(t * 0.9f); },
        [](float t) { return 0.4f + 0.3f * std::sin(t * 11); }, 0.06f, 2);
    s.MakeLoop(0.8f);
    return Finish(s, 0.7f);
}

// The breath's sine is cut at zero before it is squared; without that, squaring would turn the
// negative half into a second breath. One swell comes about every 3.7 s, with a rest of half that
// time.
std::shared_ptr<AudioClip> Nearby(const std::string& n) {
    Synth s(n, 7.0f);
    // Breath: band noise in slow swells, and a pulse under it.
    NoiseBand(
        s, 0.0f, 7.0f, 900, 3000, [](float t) { return std::pow(std::max(0.0f, std::sin(t * 1.7f)), 2.0f); },
        0.5f);
    Heartbeat(s, 96, 0.6f);
    Tone(
        s, 0, 7, [](float) { return 49.0f; }, [](float t) { return 0.6f + 0.4f * std::sin(t * 0.5f); }, 0.3f,
        3);
    s.MakeLoop(1.0f);
    return Finish(s, 0.6f);
}

std::shared_ptr<AudioClip> EndSting(const std::string& n) {
    Synth s(n, 3.5f);
    // Close pairs such as 55 and 58.3 Hz grate against each other. All the notes sag together, 7 %
    // by the end, so 55 Hz sinks to about 51.
    for (float f : {55.0f, 58.3f, 82.4f, 87.3f, 174.6f, 233.1f, 311.1f})
        Tone(
            s, 0, 3.5f, [f](float t) { return f * (1 - 0.02f * t); },
            [](float t) { return Env(t, 0.01f, 0.9f); }, 0.3f, 6);
    NoiseBand(
        s, 0.0f, 2.0f, 2000, 9000, [](float t) { return Env(t, 0.002f, 0.3f); }, 0.6f);
    Thump(s, 0.0f, 45, 0.4f, 1.0f, 300);
    return Finish(s, 0.9f);
}

std::shared_ptr<AudioClip> HeadOffHit(const std::string& n) {
    Synth s(n, 1.4f);
    Thump(s, 0.0f, 55, 0.18f, 1.2f, 500);
    for (int k = 0; k < 12; ++k)
        Click(s, s.Uniform(0.0f, 0.12f), s.Uniform(0.3f, 0.8f), s.Uniform(600, 1800));  // crunch
    // The sine shakes the noise about 14 times a second, between 0.2 and 1.0 of its envelope,
    // which makes it wet and ragged rather than a smooth hiss.
    NoiseBand(
        s, 0.05f, 0.6f, 300, 2000,
        [](float t) { return Env(t, 0.01f, 0.12f) * (0.6f + 0.4f * std::sin(t * 90)); }, 0.7f);
    Thump(s, 0.55f, 80, 0.08f, 0.5f, 700);  // falling
    return Finish(s, 0.9f);
}

}  // namespace

// These recipes need nothing but the name, so they are registered directly, without a wrapper.
void RegisterMoodSounds(engine::SoundBank& bank) {
    bank.Register("ambience_calm", AmbienceCalm);
    bank.Register("ambience_intense", AmbienceIntense);
    bank.Register("chasing", Chasing);
    bank.Register("nearby", Nearby);
    bank.Register("end_sting", EndSting);
    bank.Register("head_off_hit", HeadOffHit);
}

}  // namespace Pomby
