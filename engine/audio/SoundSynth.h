#pragma once
// A small seeded synthesizer for the sounds a game makes in code instead of shipping recordings:
// noise through resonant filters for wood, friction and water, inharmonic partials for metal, pulse
// trains for voices and engines. A recipe fills a Synth with the building blocks below and finishes
// it into a clip. The noise is seeded from the sound's name, so a recipe gives the same samples on
// every run and every machine.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine::synth {

constexpr int kRate = 22050;

struct Synth {
    std::mt19937 rng;
    std::vector<float> out;

    Synth(const std::string& name, float seconds);
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    float Noise() { return Uniform(-1.0f, 1.0f); }
    // Sample index of a time, clamped to the clip.
    size_t At(float seconds) const;
    static float T(size_t i) { return static_cast<float>(i) / kRate; }

    void Normalize(float peak);
    // Makes the end flow into the start: the last `seconds` are faded over the first.
    void MakeLoop(float seconds);
};

// RBJ biquad.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad BandPass(float freq, float q);
    static Biquad LowPass(float freq, float q = 0.707f);
    static Biquad HighPass(float freq, float q = 0.707f);
    void SetBandPass(float freq, float q);
    void SetLowPass(float freq, float q = 0.707f);
    float operator()(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Linear attack, then exponential decay; 0 before the start.
float Env(float t, float attack, float decay);

using Curve = std::function<float(float)>;  // of seconds from a block's start

// Wood under strain: a stick-slip pulse train whose rate wanders, ringing a few body resonances.
void Creak(Synth& s, float start, float dur, float rateFrom, float rateTo, std::vector<float> modes,
           float gain);
// A blow on wood or a floor: a falling low tone and a short muffled noise.
void Thump(Synth& s, float start, float freq, float decay, float gain, float noiseCut = 900);
void Click(Synth& s, float start, float gain, float bright = 3000);
// Struck metal: inharmonic partials, each with its own decay.
void Ring(Synth& s, float start, float base, const std::vector<float>& ratios, float decay, float gain);
// Filtered noise shaped by an envelope.
void NoiseBand(Synth& s, float start, float dur, float lo, float hi, const Curve& env, float gain);
// Deep red noise over the whole clip: wind, rumble, the roar of a fire.
void Rumble(Synth& s, float cutoff, const Curve& env, float gain);
// A tone with falling harmonics, its frequency and level following curves.
void Tone(Synth& s, float start, float dur, const Curve& freq, const Curve& env, float gain,
          int harmonics = 1);
// Two thumps a beat over the whole clip.
void Heartbeat(Synth& s, float bpm, float gain);

// Normalizes to the peak and hands the samples over as a clip.
std::shared_ptr<AudioClip> Finish(Synth& s, float peak);

}  // namespace engine::synth
