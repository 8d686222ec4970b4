// The night ride and the crash: the car, the fire, the voice on the radio.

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
constexpr float kTwoPi = 2.0f * kPi;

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

}  // namespace

void RegisterRideSounds(engine::SoundBank& bank) {
    bank.Register("car_brake", CarBrake);
    bank.Register("car_engine", CarEngine);
    bank.Register("explosion", Explosion);
    bank.Register("flames", Flames);
    bank.Register("voice_bed", VoiceBed);
}

}  // namespace Pomby
