// The game's sounds, synthesized: noise through resonant filters for wood, friction and water,
// inharmonic partials for metal, pulse trains through formants for the voice bed. Every sound is
// seeded from its name, so the bank gives the same samples on every run and every machine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>

#include "engine/audio/Audio.h"

namespace engine {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * kPi;

struct Synth {
    std::mt19937 rng;
    std::vector<float> out;

    explicit Synth(const std::string& name, float seconds) : out(static_cast<size_t>(seconds * kRate), 0.0f) {
        uint32_t h = 2166136261u;  // FNV-1a: stable across compilers, unlike std::hash
        for (unsigned char c : name) h = (h ^ c) * 16777619u;
        rng.seed(h);
    }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    float Noise() { return Uniform(-1.0f, 1.0f); }
    size_t At(float seconds) const {
        return std::min(out.size(), static_cast<size_t>(std::max(seconds, 0.0f) * kRate));
    }
    static float T(size_t i) { return static_cast<float>(i) / kRate; }

    void Normalize(float peak) {
        float m = 0;
        for (float s : out) m = std::max(m, std::fabs(s));
        if (m > 0)
            for (float& s : out) s *= peak / m;
    }
    // Makes the end flow into the start: the last `seconds` are faded over the first.
    void MakeLoop(float seconds) {
        size_t f = At(seconds);
        if (f * 2 >= out.size()) return;
        size_t n = out.size() - f;
        for (size_t i = 0; i < f; ++i) {
            float a = static_cast<float>(i) / static_cast<float>(f);
            out[i] = out[i] * std::sqrt(a) + out[n + i] * std::sqrt(1 - a);
        }
        out.resize(n);
    }
};

// RBJ biquad.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad BandPass(float freq, float q) {
        Biquad f;
        f.SetBandPass(freq, q);
        return f;
    }
    void SetBandPass(float freq, float q) {
        float w = kTwoPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q),
              a0 = 1 + alpha;
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    void SetLowPass(float freq, float q = 0.707f) {
        float w = kTwoPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q),
              c = std::cos(w), a0 = 1 + alpha;
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    static Biquad LowPass(float freq, float q = 0.707f) {
        Biquad f;
        f.SetLowPass(freq, q);
        return f;
    }
    static Biquad HighPass(float freq, float q = 0.707f) {
        Biquad f;
        float w = kTwoPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q),
              c = std::cos(w), a0 = 1 + alpha;
        f.b0 = (1 + c) / 2 / a0;
        f.b1 = -(1 + c) / a0;
        f.b2 = f.b0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    float operator()(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

float Env(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// ---- Building blocks ----------------------------------------------------------------------------

// Wood under strain: a stick-slip pulse train whose rate wanders, ringing a few body resonances.
void Creak(Synth& s, float start, float dur, float rateFrom, float rateTo, std::vector<float> modes,
           float gain) {
    std::vector<Biquad> res;
    for (float m : modes) res.push_back(Biquad::BandPass(m * s.Uniform(0.95f, 1.05f), 12));
    float phase = 0, wander = 0;
    size_t a = s.At(start), b = s.At(start + dur);
    std::vector<float> part(b - a);
    for (size_t i = a; i < b; ++i) {
        float u = static_cast<float>(i - a) / static_cast<float>(b - a);
        wander += (s.Noise() * 0.02f - wander * 0.001f);
        float rate = (rateFrom + (rateTo - rateFrom) * u) * (1 + 0.6f * std::sin(u * 9.0f + wander * 3));
        phase += rate / kRate;
        float x = 0;
        if (phase >= 1) {
            phase -= 1;
            x = s.Uniform(0.6f, 1.0f);
        }
        float y = 0;
        for (auto& r : res) y += r(x);
        float env = std::sin(kPi * u) * (0.6f + 0.4f * std::sin(u * 23.0f));
        part[i - a] = y * env;
    }
    // Resonators rung by single pulses come out quiet; scale the creak to the gain asked for.
    float peak = 0;
    for (float v : part) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (size_t i = a; i < b; ++i) s.out[i] += part[i - a] * gain / peak;
}

// A blow on wood or a floor: a falling low tone and a short muffled noise.
void Thump(Synth& s, float start, float freq, float decay, float gain, float noiseCut = 900) {
    Biquad lp = Biquad::LowPass(noiseCut);
    float phase = 0;
    for (size_t i = s.At(start); i < s.out.size(); ++i) {
        float t = Synth::T(i) - start;
        if (t > decay * 8) break;
        float f = freq * (1 + 1.5f * std::exp(-t / 0.015f));
        phase += kTwoPi * f / kRate;
        s.out[i] +=
            gain * (std::sin(phase) * Env(t, 0.002f, decay) + lp(s.Noise()) * Env(t, 0.001f, decay * 0.4f));
    }
}

void Click(Synth& s, float start, float gain, float bright = 3000) {
    Biquad bp = Biquad::BandPass(bright, 2.5f);
    for (size_t i = s.At(start); i < s.At(start + 0.025f); ++i) {
        float t = Synth::T(i) - start;
        s.out[i] += gain * bp(s.Noise()) * std::exp(-t / 0.003f) * 4;
    }
}

// Struck metal: inharmonic partials, each with its own decay.
void Ring(Synth& s, float start, float base, const std::vector<float>& ratios, float decay, float gain) {
    for (size_t k = 0; k < ratios.size(); ++k) {
        float f = base * ratios[k] * s.Uniform(0.99f, 1.01f);
        float d = decay / (1 + 0.5f * static_cast<float>(k));
        float amp = gain / (1 + 0.4f * static_cast<float>(k));
        float ph = s.Uniform(0, kTwoPi);
        for (size_t i = s.At(start); i < s.out.size(); ++i) {
            float t = Synth::T(i) - start;
            if (t > d * 7) break;
            s.out[i] += amp * std::sin(ph + kTwoPi * f * t) * Env(t, 0.001f, d);
        }
    }
}

// Filtered noise shaped by an envelope function of time (seconds from start).
void NoiseBand(Synth& s, float start, float dur, float lo, float hi, const std::function<float(float)>& env,
               float gain) {
    Biquad hp = Biquad::HighPass(lo), lp = Biquad::LowPass(hi);
    for (size_t i = s.At(start); i < s.At(start + dur); ++i)
        s.out[i] += gain * lp(hp(s.Noise())) * env(Synth::T(i) - start);
}

// Deep red noise: wind, rumble, the roar of a fire.
void Rumble(Synth& s, float cutoff, const std::function<float(float)>& env, float gain) {
    Biquad lp = Biquad::LowPass(cutoff);
    float brown = 0;
    for (size_t i = 0; i < s.out.size(); ++i) {
        brown = std::clamp(brown * 0.995f + s.Noise() * 0.08f, -1.0f, 1.0f);
        s.out[i] += gain * lp(brown) * env(Synth::T(i));
    }
}

void Tone(Synth& s, float start, float dur, const std::function<float(float)>& freq,
          const std::function<float(float)>& env, float gain, int harmonics = 1) {
    float phase = 0;
    for (size_t i = s.At(start); i < s.At(start + dur); ++i) {
        float t = Synth::T(i) - start;
        phase += kTwoPi * freq(t) / kRate;
        float v = 0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
        s.out[i] += gain * v * env(t);
    }
}

void Heartbeat(Synth& s, float bpm, float gain) {
    for (float t = 0.05f; t < Synth::T(s.out.size()) - 0.3f; t += 60.0f / bpm) {
        Thump(s, t, 48, 0.06f, gain, 200);
        Thump(s, t + 0.16f, 44, 0.05f, gain * 0.7f, 200);
    }
}

// ---- The sounds ---------------------------------------------------------------------------------

using Maker = std::function<std::shared_ptr<AudioClip>(const std::string&)>;

std::shared_ptr<AudioClip> Finish(Synth& s, float peak) {
    s.Normalize(peak);
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = kRate;
    clip->samples = std::move(s.out);
    return clip;
}

std::shared_ptr<AudioClip> DoorWood(const std::string& n, bool open) {
    Synth s(n, open ? 1.3f : 1.0f);
    if (open) {
        Click(s, 0.0f, 0.08f, 2200);
        Creak(s, 0.08f, 1.1f, 28, 70, {520, 980, 1650}, 1.0f);
    } else {
        Creak(s, 0.0f, 0.5f, 60, 35, {480, 900, 1500}, 0.5f);
        Thump(s, 0.52f, 85, 0.09f, 1.0f);
        Click(s, 0.55f, 0.1f, 2500);
    }
    return Finish(s, 0.8f);
}

std::shared_ptr<AudioClip> DoorMetal(const std::string& n, bool open) {
    Synth s(n, open ? 1.6f : 1.8f);
    if (open) {
        Click(s, 0.0f, 0.7f, 3500);
        Ring(s, 0.0f, 310, {1, 2.43f, 3.97f, 5.81f}, 0.25f, 0.3f);
        // The hinge squeal: a wavering tone rubbed by noise.
        Tone(
            s, 0.1f, 1.3f, [](float t) { return 820 + 140 * std::sin(t * 5.3f) + 60 * std::sin(t * 17.0f); },
            [](float t) {
                return std::sin(kPi * std::min(t / 1.3f, 1.0f)) * (0.6f + 0.4f * std::sin(t * 31.0f));
            },
            0.35f, 3);
        NoiseBand(
            s, 0.1f, 1.3f, 1500, 4000, [](float t) { return std::sin(kPi * std::min(t / 1.3f, 1.0f)); },
            0.3f);
    } else {
        Tone(
            s, 0.0f, 0.5f, [](float t) { return 700 - 200 * t; },
            [](float t) { return std::sin(kPi * t / 0.5f); }, 0.25f, 3);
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
    for (size_t i = 0; i < s.At(0.6f); ++i) {
        float t = Synth::T(i);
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
    NoiseBand(
        s, 0.0f, 0.4f, 500, 3500,
        [](float t) { return Env(t, 0.03f, 0.06f) + 0.6f * Env(t - 0.15f, 0.02f, 0.05f); }, 1.0f);
    Thump(s, 0.02f, 160, 0.03f, 0.4f, 1500);
    return Finish(s, 0.6f);
}

std::shared_ptr<AudioClip> ItemInsert(const std::string& n) {
    Synth s(n, 0.6f);
    Click(s, 0.0f, 0.8f, 4000);
    for (int k = 0; k < 4; ++k) Click(s, 0.12f + 0.04f * static_cast<float>(k), 0.4f, 2500);
    Thump(s, 0.3f, 95, 0.06f, 1.0f, 800);
    Ring(s, 0.3f, 900, {1, 2.1f, 3.3f}, 0.05f, 0.2f);
    return Finish(s, 0.75f);
}

std::shared_ptr<AudioClip> NotePaper(const std::string& n) {
    Synth s(n, 0.8f);
    std::vector<float> flutter(s.out.size());
    float f = 0;
    for (size_t i = 0; i < flutter.size(); ++i) {
        if (s.Uniform(0, 1) < 0.004f) f = s.Uniform(0.3f, 1.0f);
        f *= 0.9992f;
        flutter[i] = f;
    }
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
    auto swell = [](float t) { return std::min(1.0f, t / 0.6f) * std::min(1.0f, (4.0f - t) / 0.8f); };
    Rumble(
        s, 500, [&](float t) { return swell(t) * (0.8f + 0.2f * std::sin(t * 3.1f)); }, 2.5f);
    NoiseBand(
        s, 0.0f, 4.0f, 600, 2500,
        [&](float t) { return swell(t) * (0.5f + 0.5f * std::sin(t * 7.3f + std::sin(t * 2.1f))); }, 0.35f);
    for (int k = 0; k < 30; ++k) {  // gurgles
        float at = s.Uniform(0.3f, 3.4f), f0 = s.Uniform(250, 600);
        Tone(
            s, at, 0.12f, [f0](float t) { return f0 * (1 + 4 * t); },
            [](float t) { return Env(t, 0.005f, 0.03f); }, 0.25f);
    }
    Ring(s, 0.0f, 140, {1, 2.3f, 4.1f}, 0.5f, 0.4f);  // the gate's iron
    return Finish(s, 0.8f);
}

std::shared_ptr<AudioClip> FootstepFloor(const std::string& n) {
    Synth s(n, 0.35f);
    float heel = s.Uniform(70, 110);
    Thump(s, 0.0f, heel, s.Uniform(0.03f, 0.05f), 1.0f, s.Uniform(700, 1100));
    Thump(s, s.Uniform(0.06f, 0.09f), heel * 1.3f, 0.025f, 0.5f, 1500);  // the toe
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
        Tone(
            s, at, 0.08f, [f0](float t) { return f0 * (1 + 6 * t); },
            [](float t) { return Env(t, 0.003f, 0.02f); }, 0.3f);
    }
    return Finish(s, s.Uniform(0.45f, 0.6f));
}

std::shared_ptr<AudioClip> AmbienceCalm(const std::string& n) {
    Synth s(n, 14.0f);
    Rumble(
        s, 350, [](float t) { return 0.6f + 0.4f * std::sin(t * 0.45f) * std::sin(t * 0.17f + 1); }, 2.0f);
    NoiseBand(
        s, 0.0f, 14.0f, 300, 900, [](float t) { return 0.15f + 0.15f * std::sin(t * 0.3f + 2); },
        0.2f);  // wind at a gap
    for (int k = 0; k < 3; ++k)
        Creak(s, s.Uniform(1, 11), 0.9f, 20, 40, {300, 700}, 0.06f);  // the house settling
    s.MakeLoop(1.5f);
    return Finish(s, 0.5f);
}

std::shared_ptr<AudioClip> AmbienceIntense(const std::string& n) {
    Synth s(n, 12.0f);
    auto drone = [](float t) { return 0.7f + 0.3f * std::sin(t * 0.8f); };
    Tone(
        s, 0, 12, [](float) { return 55.0f; }, drone, 0.4f, 4);
    Tone(
        s, 0, 12, [](float) { return 58.3f; }, drone, 0.3f, 4);  // beats against the first
    Tone(
        s, 0, 12, [](float) { return 77.8f; }, drone, 0.25f, 3);  // the tritone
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
    NoiseBand(
        s, 0.05f, 0.6f, 300, 2000,
        [](float t) { return Env(t, 0.01f, 0.12f) * (0.6f + 0.4f * std::sin(t * 90)); }, 0.7f);
    Thump(s, 0.55f, 80, 0.08f, 0.5f, 700);  // falling
    return Finish(s, 0.9f);
}

std::shared_ptr<AudioClip> CarBrake(const std::string& n) {
    Synth s(n, 2.2f);
    auto env = [](float t) { return std::min(1.0f, t / 0.08f) * std::max(0.0f, 1 - t / 2.0f); };
    float jitter = 0;
    Tone(
        s, 0, 2.1f,
        [&](float t) {
            jitter = jitter * 0.99f + s.Noise() * 2;
            return 1150 - 150 * t + jitter * 8;
        },
        env, 0.35f, 3);
    NoiseBand(s, 0.0f, 2.1f, 1500, 4000, env, 0.5f);
    Rumble(
        s, 150, [](float t) { return std::max(0.0f, 1 - t / 2.0f); }, 1.2f);
    return Finish(s, 0.8f);
}

std::shared_ptr<AudioClip> CarEngine(const std::string& n) {
    constexpr float kLen = 4.0f;
    Synth s(n, kLen);
    // Firing pulses; the wobble completes whole periods in the clip so the loop is seamless.
    Biquad body = Biquad::LowPass(420, 1.2f);
    float phase = 0;
    for (size_t i = 0; i < s.out.size(); ++i) {
        float t = Synth::T(i);
        float rpm = 34 + 2 * std::sin(kTwoPi * t / kLen) + 0.8f * std::sin(kTwoPi * 3 * t / kLen);
        phase += rpm / kRate;
        float frac = phase - std::floor(phase);
        float pulse = std::exp(-frac * 9) + 0.15f * s.Noise();
        s.out[i] = body(pulse);
    }
    return Finish(s, 0.6f);
}

std::shared_ptr<AudioClip> Explosion(const std::string& n) {
    Synth s(n, 3.0f);
    Biquad lp;
    for (size_t i = 0; i < s.out.size(); ++i) {
        float t = Synth::T(i);
        lp.SetLowPass(200 + 3800 * std::exp(-t * 3));
        s.out[i] += lp(s.Noise()) * Env(t, 0.003f, 0.6f) * 1.2f;
    }
    Thump(s, 0.0f, 38, 0.5f, 1.5f, 200);
    Rumble(
        s, 120, [](float t) { return Env(t, 0.05f, 1.0f); }, 2.0f);
    for (int k = 0; k < 20; ++k)
        Click(s, s.Uniform(0.2f, 1.8f), s.Uniform(0.1f, 0.4f), s.Uniform(1500, 5000));  // debris
    return Finish(s, 0.95f);
}

std::shared_ptr<AudioClip> Flames(const std::string& n) {
    Synth s(n, 6.0f);
    Rumble(
        s, 450, [](float t) { return 0.7f + 0.3f * std::sin(t * 2.3f) * std::sin(t * 0.7f); }, 2.0f);
    for (int k = 0; k < 160; ++k)
        Click(s, s.Uniform(0, 5.9f), s.Uniform(0.05f, 0.35f), s.Uniform(1500, 6000));  // crackle
    s.MakeLoop(0.8f);
    return Finish(s, 0.6f);
}

std::shared_ptr<AudioClip> VoiceBed(const std::string& n) {
    constexpr float kLen = 9.0f;
    Synth s(n, kLen);
    // A low murmuring voice: a glottal pulse train through moving vowel formants, in syllables.
    const float vowels[][2] = {{700, 1100}, {450, 800}, {350, 650}, {600, 1000}, {400, 1700}};
    Biquad f1, f2, chest = Biquad::LowPass(300);
    float phase = 0;
    int syll = 0;
    float nextSyll = 0;
    float vA = 0, vB = 1;
    for (size_t i = 0; i < s.out.size(); ++i) {
        float t = Synth::T(i);
        if (t >= nextSyll) {
            nextSyll = t + s.Uniform(0.18f, 0.35f);
            vA = vB;
            vB = static_cast<float>(syll++ % 5);
        }
        float pitch = 88 + 10 * std::sin(t * 1.1f) + 5 * std::sin(t * 2.9f);
        phase += pitch / kRate;
        float frac = phase - std::floor(phase);
        float glottal = frac < 0.4f ? std::sin(kPi * frac / 0.4f) : 0.0f;
        int a = static_cast<int>(vA), b = static_cast<int>(vB);
        float m = 0.5f;
        f1.SetBandPass(vowels[a][0] * (1 - m) + vowels[b][0] * m, 6);
        f2.SetBandPass(vowels[a][1] * (1 - m) + vowels[b][1] * m, 8);
        float v = 0.4f * chest(glottal) + f1(glottal) + 0.5f * f2(glottal) + 0.004f * s.Noise();
        // Syllables and pauses between phrases.
        float syllEnv = 0.5f + 0.5f * std::sin(t * kTwoPi * 3.5f);
        float phrase = std::max(0.0f, std::sin(kTwoPi * t / 4.5f + 0.3f)) > 0.15f ? 1.0f : 0.2f;
        s.out[i] = v * syllEnv * phrase;
    }
    s.MakeLoop(0.7f);
    return Finish(s, 0.5f);
}

std::shared_ptr<AudioClip> CanFall(const std::string& n) {
    Synth s(n, 1.2f);
    float at = 0, g = 1;
    for (int k = 0; k < 4; ++k) {
        Ring(s, at, 1150, {1, 2.4f, 3.9f, 5.2f}, 0.08f, 0.5f * g);
        Click(s, at, 0.5f * g, 3000);
        at += 0.28f * g;
        g *= 0.55f;
    }
    return Finish(s, 0.7f);
}

const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        m["door_wood_open"] = [](const std::string& n) { return DoorWood(n, true); };
        m["door_wood_close"] = [](const std::string& n) { return DoorWood(n, false); };
        m["door_metal_open"] = [](const std::string& n) { return DoorMetal(n, true); };
        m["door_metal_close"] = [](const std::string& n) { return DoorMetal(n, false); };
        m["wardrobe_open"] = [](const std::string& n) { return Wardrobe(n, true); };
        m["wardrobe_close"] = [](const std::string& n) { return Wardrobe(n, false); };
        m["drawer"] = Drawer;
        m["key_pickup"] = KeyPickup;
        m["item_pickup"] = ItemPickup;
        m["item_insert"] = ItemInsert;
        m["note_paper"] = NotePaper;
        m["switch_click"] = SwitchClick;
        m["electricity_off"] = ElectricityOff;
        m["water_gates"] = WaterGates;
        for (int i = 1; i <= 4; ++i) {
            m["footstep_floor_" + std::to_string(i)] = FootstepFloor;
            m["footstep_water_" + std::to_string(i)] = FootstepWater;
        }
        m["ambience_calm"] = AmbienceCalm;
        m["ambience_intense"] = AmbienceIntense;
        m["chasing"] = Chasing;
        m["nearby"] = Nearby;
        m["end_sting"] = EndSting;
        m["head_off_hit"] = HeadOffHit;
        m["car_brake"] = CarBrake;
        m["car_engine"] = CarEngine;
        m["explosion"] = Explosion;
        m["flames"] = Flames;
        m["voice_bed"] = VoiceBed;
        m["can_fall"] = CanFall;
        return m;
    }();
    return makers;
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeSound(const std::string& name) {
    auto it = Makers().find(name);
    if (it == Makers().end()) return nullptr;
    auto clip = it->second(name);
    clip->name = name;
    return clip;
}

const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [n, m] : Makers()) v.push_back(n);
        return v;
    }();
    return names;
}

}  // namespace engine
