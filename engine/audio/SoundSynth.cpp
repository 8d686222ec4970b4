/*
 * Builds sounds by adding blocks into one float buffer. A Synth holds the buffer and the random
 * generator; each block turns its start time into an index with At, then mixes its samples on top
 * of what is there, so blocks may overlap. Since they draw from the same generator, changing the
 * order or number of draws changes the noise of every later block. Finish comes last: it scales
 * the sum to a peak and moves the buffer into a clip.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {
constexpr float kTwoPi = 2.0f * kPi;
}  // namespace

Synth::Synth(const std::string& name, float seconds) : out(static_cast<size_t>(seconds * kRate), 0.0f) {
    uint32_t h = 2166136261u;  // FNV-1a: stable across compilers, unlike std::hash
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    rng.seed(h);
}

// Truncates to a whole sample, so a block's first sample can lie just before its start; Env gives
// 0 there.
size_t Synth::At(float seconds) const {
    return std::min(out.size(), static_cast<size_t>(std::max(seconds, 0.0f) * kRate));
}

void Synth::Normalize(float peak) {
    float m = 0;
    // A silent buffer stays as it is, which avoids dividing by zero.
    for (float s : out) m = std::max(m, std::fabs(s));
    if (m > 0)
        for (float& s : out) s *= peak / m;
}

void Synth::MakeLoop(float seconds) {
    size_t f = At(seconds);
    // The fade may take less than half the clip; otherwise nothing changes.
    if (f * 2 >= out.size()) return;
    size_t n = out.size() - f;
    for (size_t i = 0; i < f; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(f);
        // Square-root weights keep the power steady when two unrelated noises cross. With 10
        // samples and f = 2, out[0] becomes the old out[8], which followed out[7], now the last
        // sample, so the wrap is seamless.
        out[i] = out[i] * std::sqrt(a) + out[n + i] * std::sqrt(1 - a);
    }
    out.resize(n);
}

Biquad Biquad::BandPass(float freq, float q) {
    Biquad f;
    f.SetBandPass(freq, q);
    return f;
}

// Only the coefficients change, not the filter's past samples, so a running filter can be retuned.
// The frequency is capped at 0.45 of the rate, 9922.5 Hz, to stay under half the rate.
void Biquad::SetBandPass(float freq, float q) {
    float w = kTwoPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0 = alpha / a0;
    b1 = 0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
}

void Biquad::SetLowPass(float freq, float q) {
    float w = kTwoPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w),
          a0 = 1 + alpha;
    b0 = (1 - c) / 2 / a0;
    b1 = (1 - c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

Biquad Biquad::LowPass(float freq, float q) {
    Biquad f;
    f.SetLowPass(freq, q);
    return f;
}

Biquad Biquad::HighPass(float freq, float q) {
    Biquad f;
    float w = kTwoPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w),
          a0 = 1 + alpha;
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

float Env(float t, float attack, float decay) {
    if (t < 0) return 0;
    // With an attack of 0 this branch is never taken, so nothing divides by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

void Creak(Synth& s, float start, float dur, float rateFrom, float rateTo, std::vector<float> modes,
           float gain) {
    std::vector<Biquad> res;
    // Each resonance shifts by up to 5 percent, drawn from the name's seed, so differently named
    // creaks differ in body.
    for (float m : modes) res.push_back(Biquad::BandPass(m * s.Uniform(0.95f, 1.05f), 12));
    float phase = 0, wander = 0;
    size_t a = s.At(start), b = s.At(start + dur);
    std::vector<float> part(b - a);
    for (size_t i = a; i < b; ++i) {
        float u = static_cast<float>(i - a) / static_cast<float>(b - a);
        // A leaky sum of noise: it drifts slowly, and the small pull toward 0 keeps it from
        // running off.
        wander += (s.Noise() * 0.02f - wander * 0.001f);
        float rate = (rateFrom + (rateTo - rateFrom) * u) * (1 + 0.6f * std::sin(u * 9.0f + wander * 3));
        // Phase counts pulses: at a rate of 50 a pulse falls every 441 samples. Subtracting 1
        // instead of resetting keeps the remainder, so the timing doesn't drift.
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
    // Scaled apart from s.out so that the gain applies to this creak alone.
    if (peak > 0)
        for (size_t i = a; i < b; ++i) s.out[i] += part[i - a] * gain / peak;
}

void Thump(Synth& s, float start, float freq, float decay, float gain, float noiseCut) {
    Biquad lp = Biquad::LowPass(noiseCut);
    float phase = 0;
    for (size_t i = s.At(start); i < s.out.size(); ++i) {
        float t = Synth::T(i) - start;
        if (t > decay * 8) break;
        // The pitch starts at 2.5 times freq and settles within a few hundredths of a second: 48
        // falls from 120 Hz. Summing the phase keeps the wave continuous while it falls.
        float f = freq * (1 + 1.5f * std::exp(-t / 0.015f));
        phase += kTwoPi * f / kRate;
        s.out[i] +=
            gain * (std::sin(phase) * Env(t, 0.002f, decay) + lp(s.Noise()) * Env(t, 0.001f, decay * 0.4f));
    }
}

void Click(Synth& s, float start, float gain, float bright) {
    Biquad bp = Biquad::BandPass(bright, 2.5f);
    for (size_t i = s.At(start); i < s.At(start + 0.025f); ++i) {
        float t = Synth::T(i) - start;
        s.out[i] += gain * bp(s.Noise()) * std::exp(-t / 0.003f) * 4;
    }
}

void Ring(Synth& s, float start, float base, const std::vector<float>& ratios, float decay, float gain) {
    for (size_t k = 0; k < ratios.size(); ++k) {
        float f = base * ratios[k] * s.Uniform(0.99f, 1.01f);
        // Higher partials die sooner and start quieter: for k = 2 the decay is halved and the gain
        // divided by 1.8.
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

void NoiseBand(Synth& s, float start, float dur, float lo, float hi, const Curve& env, float gain) {
    Biquad hp = Biquad::HighPass(lo), lp = Biquad::LowPass(hi);
    for (size_t i = s.At(start); i < s.At(start + dur); ++i)
        s.out[i] += gain * lp(hp(s.Noise())) * env(Synth::T(i) - start);
}

void Rumble(Synth& s, float cutoff, const Curve& env, float gain) {
    Biquad lp = Biquad::LowPass(cutoff);
    float brown = 0;
    for (size_t i = 0; i < s.out.size(); ++i) {
        // Summing noise with a slight leak favours low frequencies; the clamp bounds the sum
        // before the low-pass.
        brown = std::clamp(brown * 0.995f + s.Noise() * 0.08f, -1.0f, 1.0f);
        s.out[i] += gain * lp(brown) * env(Synth::T(i));
    }
}

void Tone(Synth& s, float start, float dur, const Curve& freq, const Curve& env, float gain, int harmonics) {
    float phase = 0;
    for (size_t i = s.At(start); i < s.At(start + dur); ++i) {
        float t = Synth::T(i) - start;
        // Phase is summed because freq may vary; it is left unwrapped and multiplied by h, which
        // keeps the harmonics aligned.
        phase += kTwoPi * freq(t) / kRate;
        float v = 0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
        s.out[i] += gain * v * env(t);
    }
}

void Heartbeat(Synth& s, float bpm, float gain) {
    // Beats stop 0.3 s before the end to leave room for the second thump at 0.16 s. At 60 bpm a 2
    // s clip gets beats at 0.05 and 1.05 s.
    for (float t = 0.05f; t < Synth::T(s.out.size()) - 0.3f; t += 60.0f / bpm) {
        Thump(s, t, 48, 0.06f, gain, 200);
        Thump(s, t + 0.16f, 44, 0.05f, gain * 0.7f, 200);
    }
}

std::shared_ptr<AudioClip> Finish(Synth& s, float peak) {
    s.Normalize(peak);
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = kRate;
    // Leaves the Synth without its samples, so nothing more can be mixed into it.
    clip->samples = std::move(s.out);
    return clip;
}

}  // namespace engine::synth
