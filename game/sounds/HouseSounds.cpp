// The house answering the player: doors, furniture, things picked up, put in and switched, water let out.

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

// The flag sets the order as well as the length: opening releases the latch before the hinge
// creaks, closing creaks first and ends with the thump and the latch.
std::shared_ptr<AudioClip> DoorWood(const std::string& n, bool open) {
    Synth s(n, open ? 1.3f : 1.0f);
    if (open) {
        Click(s, 0.0f, 0.08f, 2200);
        Creak(s, 0.08f, 1.1f, 28, 70, {520, 980, 1650}, 1.0f);
    } else {
        Creak(s, 0.0f, 0.5f, 60, 35, {480, 900, 1500}, 0.5f);
        // Placed just after the 0.5 s creak, with the latch 0.03 s behind it, so the door is heard
        // to land and then catch.
        Thump(s, 0.52f, 85, 0.09f, 1.0f);
        Click(s, 0.55f, 0.1f, 2500);
    }
    return Finish(s, 0.8f);
}

// Opening layers a latch, a ring and a squeal; closing is a short falling squeal that ends in the
// slam.
std::shared_ptr<AudioClip> DoorMetal(const std::string& n, bool open) {
    Synth s(n, open ? 1.6f : 1.8f);
    if (open) {
        Click(s, 0.0f, 0.7f, 3500);
        Ring(s, 0.0f, 310, {1, 2.43f, 3.97f, 5.81f}, 0.25f, 0.3f);
        // The hinge squeal: a wavering tone rubbed by noise.
        Tone(
            s, 0.1f, 1.3f, [](float t) { return 820 + 140 * std::sin(t * 5.3f) + 60 * std::sin(t * 17.0f); },
            [](float t) {
                // The min holds the half sine at its end, where it is zero; past 1.3 s it would
                // otherwise turn negative. The second factor makes the gain tremble between 0.2
                // and 1.0.
                return std::sin(kPi * std::min(t / 1.3f, 1.0f)) * (0.6f + 0.4f * std::sin(t * 31.0f));
            },
            0.35f, 3);
        // Uses the same half-sine swell as the squeal, so the rubbing noise rises and dies with
        // it.
        NoiseBand(
            s, 0.1f, 1.3f, 1500, 4000, [](float t) { return std::sin(kPi * std::min(t / 1.3f, 1.0f)); },
            0.3f);
    } else {
        Tone(
            s, 0.0f, 0.5f, [](float t) { return 700 - 200 * t; },
            [](float t) { return std::sin(kPi * t / 0.5f); }, 0.25f, 3);
        // The thump and the ring share the 0.5 s mark, where the squeal's half sine has come back
        // to zero. Move one and the others must follow.
        Thump(s, 0.5f, 70, 0.12f, 1.0f, 600);
        Ring(s, 0.5f, 180, {1, 2.76f, 5.40f, 8.93f, 13.3f}, 0.7f, 0.8f);
    }
    return Finish(s, 0.85f);
}

std::shared_ptr<AudioClip> Wardrobe(const std::string& n, bool open) {
    Synth s(n, open ? 0.9f : 0.7f);
    if (open) {
        Click(s, 0.0f, 0.08f, 2800);
        Creak(s, 0.05f, 0.75f, 45, 90, {850, 1500, 2400}, 0.9f);
    } else {
        Creak(s, 0.0f, 0.35f, 80, 50, {800, 1400, 2300}, 0.4f);
        Thump(s, 0.38f, 120, 0.05f, 0.9f, 1400);
    }
    return Finish(s, 0.75f);
}

std::shared_ptr<AudioClip> Drawer(const std::string& n) {
    Synth s(n, 0.8f);
    // Wood sliding on wood: rough band noise whose grain follows the hand's uneven pull.
    Biquad grain = Biquad::BandPass(550, 1.2f), soft = Biquad::LowPass(1800);
    // Fills only the first 0.6 s of the 0.8 s clip; the rest is left for the thump that stops the
    // drawer. The filters carry state from sample to sample, so the samples must be run in order.
    for (size_t i = 0; i < s.At(0.6f); ++i) {
        float t = Synth::T(i);
        // The half sine starts and ends the slide in silence. The inner sine shifts the phase of
        // the outer one by up to 3 radians, which keeps the pull between 0.4 and 1.0 from sounding
        // regular.
        float pull = std::sin(kPi * t / 0.6f) * (0.7f + 0.3f * std::sin(t * 40 + std::sin(t * 7) * 3));
        s.out[i] += soft(grain(s.Noise())) * pull * 1.5f;
    }
    Thump(s, 0.6f, 110, 0.05f, 0.8f, 1200);
    return Finish(s, 0.7f);
}

std::shared_ptr<AudioClip> KeyPickup(const std::string& n) {
    Synth s(n, 0.6f);
    for (int k = 0; k < 5; ++k)
        Ring(s, 0.02f + s.Uniform(0, 0.3f), s.Uniform(2400, 3200), {1, 1.47f, 1.93f, 2.51f}, 0.06f, 0.5f);
    return Finish(s, 0.7f);
}

std::shared_ptr<AudioClip> ItemPickup(const std::string& n) {
    Synth s(n, 0.45f);
    // Two rustles in one envelope: the second is the same kind of burst shifted by 0.15 s at 0.6
    // of the strength.
    NoiseBand(
        s, 0.0f, 0.4f, 500, 3500,
        [](float t) { return Env(t, 0.03f, 0.06f) + 0.6f * Env(t - 0.15f, 0.02f, 0.05f); }, 1.0f);
    Thump(s, 0.02f, 160, 0.03f, 0.4f, 1500);
    return Finish(s, 0.6f);
}

std::shared_ptr<AudioClip> ItemInsert(const std::string& n) {
    Synth s(n, 0.6f);
    Click(s, 0.0f, 0.8f, 4000);
    // Four ratchet clicks at 0.12, 0.16, 0.20 and 0.24 s, all before the thump at 0.3 s that seats
    // the item.
    for (int k = 0; k < 4; ++k) Click(s, 0.12f + 0.04f * static_cast<float>(k), 0.4f, 2500);
    Thump(s, 0.3f, 95, 0.06f, 1.0f, 800);
    Ring(s, 0.3f, 900, {1, 2.1f, 3.3f}, 0.05f, 0.2f);
    return Finish(s, 0.75f);
}

std::shared_ptr<AudioClip> NotePaper(const std::string& n) {
    Synth s(n, 0.8f);
    // Worked out sample by sample beforehand, because each value depends on the one before, while
    // the envelope below is asked only for a time.
    std::vector<float> flutter(s.out.size());
    float f = 0;
    for (size_t i = 0; i < flutter.size(); ++i) {
        // Each sample has a 0.4 % chance of a new crackle, about one in 250 samples. Between them
        // the level decays by 0.9992 a sample, halving in roughly 870 samples, so crackles overlap
        // instead of leaving gaps.
        if (s.Uniform(0, 1) < 0.004f) f = s.Uniform(0.3f, 1.0f);
        f *= 0.9992f;
        flutter[i] = f;
    }
    // The envelope turns its time back into a sample index, and the min keeps an index at or past
    // the end on the last flutter value.
    NoiseBand(
        s, 0.0f, 0.8f, 1800, 7000,
        [&](float t) { return flutter[std::min(flutter.size() - 1, s.At(t))] * std::sin(kPi * t / 0.8f); },
        1.0f);
    return Finish(s, 0.55f);
}

std::shared_ptr<AudioClip> SwitchClick(const std::string& n) {
    Synth s(n, 0.15f);
    Click(s, 0.0f, 1.0f, 3200);
    Click(s, 0.035f, 0.6f, 1800);
    Thump(s, 0.0f, 300, 0.01f, 0.3f, 3000);
    return Finish(s, 0.7f);
}

// A burst of sparks in the first quarter second covers the start of the hum, whose pitch sinks
// from 118 Hz towards 18 Hz: one second in, it is at about 48 Hz.
std::shared_ptr<AudioClip> ElectricityOff(const std::string& n) {
    Synth s(n, 2.0f);
    for (int k = 0; k < 25; ++k) Click(s, s.Uniform(0, 0.25f), s.Uniform(0.2f, 0.7f), s.Uniform(2000, 6000));
    // The mains hum winding down.
    Tone(
        s, 0.05f, 1.9f, [](float t) { return 100 * std::exp(-t * 1.2f) + 18; },
        [](float t) { return Env(t, 0.01f, 0.6f); }, 0.7f, 7);
    Thump(s, 0.05f, 60, 0.15f, 0.6f, 400);
    return Finish(s, 0.8f);
}

std::shared_ptr<AudioClip> WaterGates(const std::string& n) {
    Synth s(n, 4.0f);
    // Fades in over 0.6 s and out over the last 0.8 s. The 4.0 is the clip's length and must
    // change with it, or the fade ends early or is cut off.
    auto swell = [](float t) { return std::min(1.0f, t / 0.6f) * std::min(1.0f, (4.0f - t) / 0.8f); };
    Rumble(
        s, 500, [&](float t) { return swell(t) * (0.8f + 0.2f * std::sin(t * 3.1f)); }, 2.5f);
    NoiseBand(
        s, 0.0f, 4.0f, 600, 2500,
        [&](float t) { return swell(t) * (0.5f + 0.5f * std::sin(t * 7.3f + std::sin(t * 2.1f))); }, 0.35f);
    for (int k = 0; k < 30; ++k) {  // gurgles
        // The latest gurgle starts at 3.4 s and lasts 0.12 s, so it ends inside the clip. Its
        // pitch rises by 48 %, from 250 to 370 Hz for the lowest.
        float at = s.Uniform(0.3f, 3.4f), f0 = s.Uniform(250, 600);
        Tone(
            s, at, 0.12f, [f0](float t) { return f0 * (1 + 4 * t); },
            [](float t) { return Env(t, 0.005f, 0.03f); }, 0.25f);
    }
    Ring(s, 0.0f, 140, {1, 2.3f, 4.1f}, 0.5f, 0.4f);  // the gate's iron
    return Finish(s, 0.8f);
}

std::shared_ptr<AudioClip> CanFall(const std::string& n) {
    Synth s(n, 1.2f);
    // Each bounce scales both the loudness and the wait for the next one, so the hits come at 0,
    // 0.28, 0.43 and 0.52 s with strengths 1, 0.55, 0.30 and 0.17.
    float at = 0, g = 1;
    for (int k = 0; k < 4; ++k) {
        Ring(s, at, 1150, {1, 2.4f, 3.9f, 5.2f}, 0.08f, 0.5f * g);
        Click(s, at, 0.5f * g, 3000);
        at += 0.28f * g;
        g *= 0.55f;
    }
    return Finish(s, 0.7f);
}

}  // namespace

// The lambdas fix the open flag, since a recipe takes only the name. The name is still passed on,
// as it seeds the synth.
void RegisterHouseSounds(engine::SoundBank& bank) {
    bank.Register("door_wood_open", [](const std::string& n) { return DoorWood(n, true); });
    bank.Register("door_wood_close", [](const std::string& n) { return DoorWood(n, false); });
    bank.Register("door_metal_open", [](const std::string& n) { return DoorMetal(n, true); });
    bank.Register("door_metal_close", [](const std::string& n) { return DoorMetal(n, false); });
    bank.Register("wardrobe_open", [](const std::string& n) { return Wardrobe(n, true); });
    bank.Register("wardrobe_close", [](const std::string& n) { return Wardrobe(n, false); });
    bank.Register("drawer", Drawer);
    bank.Register("key_pickup", KeyPickup);
    bank.Register("item_pickup", ItemPickup);
    bank.Register("item_insert", ItemInsert);
    bank.Register("note_paper", NotePaper);
    bank.Register("switch_click", SwitchClick);
    bank.Register("electricity_off", ElectricityOff);
    bank.Register("water_gates", WaterGates);
    bank.Register("can_fall", CanFall);
}

}  // namespace Pomby
