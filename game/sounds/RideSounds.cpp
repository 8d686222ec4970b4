// The night ride and the crash: the car, the fire, the voice on the radio, the driver's line and the
// ride's sting.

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

// The driver, tired, to himself: "25 miles to go. Almost home." No words, but a man's voice with the
// line's syllables, its vowels and the hiss and puff of its consonants, a short breath between the
// two sentences, the pitch sinking to the end.
std::shared_ptr<AudioClip> VoiceAlmostHome(const std::string& n) {
    struct Syllable {
        float start, length;
        float f1From, f2From, f1To, f2To;  // vowel formants, gliding from the first pair to the second
        float hiss;                        // noise of the consonant at its onset: 0 none, 1 an "s" or "f"
        float pitch;                       // Hz at its start
    };
    const Syllable line[] = {
        {0.05f, 0.17f, 530, 1840, 530, 1840, 0.6f, 118},  // twen
        {0.23f, 0.12f, 300, 2200, 280, 2250, 0.5f, 114},  // ty
        {0.37f, 0.26f, 730, 1100, 300, 2200, 0.8f, 116},  // five
        {0.66f, 0.30f, 720, 1100, 320, 2100, 0.3f, 110},  // miles
        {0.99f, 0.12f, 320, 900, 300, 870, 0.5f, 106},    // to
        {1.13f, 0.32f, 560, 900, 450, 800, 0.1f, 112},    // go
        {1.78f, 0.18f, 600, 900, 560, 860, 0.0f, 104},    // al
        {1.98f, 0.24f, 500, 850, 420, 800, 0.7f, 100},    // most
        {2.25f, 0.50f, 520, 860, 380, 780, 0.4f, 96},     // home
    };
    Synth s(n, 3.0f);
    Biquad f1, f2, f3 = Biquad::BandPass(2500, 9), chest = Biquad::LowPass(320),
                   hiss = Biquad::HighPass(3200);
    Biquad cabin = Biquad::LowPass(3600);
    float phase = 0;
    for (size_t i = 0; i < s.out.size(); ++i) {
        const float t = Synth::T(i);
        float voiced = 0, noise = 0;
        for (const Syllable& y : line) {
            const float u = t - y.start;
            if (u < -0.06f || u > y.length + 0.06f) continue;
            const float k = std::clamp(u / y.length, 0.0f, 1.0f);
            f1.SetBandPass(y.f1From + (y.f1To - y.f1From) * k, 5);
            f2.SetBandPass(y.f2From + (y.f2To - y.f2From) * k, 7);
            const float pitch = y.pitch * (1 - 0.08f * k);
            phase += pitch / kRate;
            // The vowel swells and dies within the syllable; the consonant comes just before it.
            voiced =
                u < 0 ? 0 : std::min(1.0f, u / 0.03f) * std::min(1.0f, std::max(0.0f, y.length - u) / 0.05f);
            noise = y.hiss * std::max(0.0f, 1 - std::fabs(u + 0.02f) / 0.05f);
            break;
        }
        const float frac = phase - std::floor(phase);
        const float glottal = frac < 0.45f ? std::sin(kPi * frac / 0.45f) : 0.0f;
        float v = voiced * (0.5f * chest(glottal) + f1(glottal) + 0.55f * f2(glottal) + 0.2f * f3(glottal));
        v += 0.35f * noise * hiss(s.Noise());
        s.out[i] = cabin(v) * (1 + 0.04f * std::sin(t * 31));
    }
    return Finish(s, 0.7f);
}

// The title's sting as the car starts its road again: a deep hit, a cluster of strings that swells
// and bends upward, a scrape on top, and a long hollow tail.
std::shared_ptr<AudioClip> IntroSting(const std::string& n) {
    Synth s(n, 5.0f);
    Thump(s, 0.0f, 38, 0.9f, 1.3f, 250);
    for (float f : {98.0f, 103.8f, 146.8f, 155.6f, 207.7f, 293.7f})
        Tone(
            s, 0.02f, 4.8f, [f](float t) { return f * (1 + 0.035f * std::min(t, 2.0f)); },
            [](float t) {
                return std::min(1.0f, t / 0.6f) * std::exp(-std::max(0.0f, t - 1.2f) * 0.9f) *
                       (0.85f + 0.15f * std::sin(t * 37));
            },
            0.22f, 5);
    NoiseBand(
        s, 0.0f, 2.6f, 2500, 7000, [](float t) { return std::min(1.0f, t / 0.4f) * Env(t, 0.4f, 0.7f); },
        0.35f);
    Rumble(
        s, 90, [](float t) { return Env(t, 0.02f, 2.2f); }, 0.9f);
    return Finish(s, 0.9f);
}

}  // namespace

void RegisterRideSounds(engine::SoundBank& bank) {
    bank.Register("car_brake", CarBrake);
    bank.Register("car_engine", CarEngine);
    bank.Register("explosion", Explosion);
    bank.Register("flames", Flames);
    bank.Register("voice_bed", VoiceBed);
    bank.Register("voice_almost_home", VoiceAlmostHome);
    bank.Register("intro_sting", IntroSting);
}

}  // namespace Pomby
