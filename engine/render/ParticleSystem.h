#pragma once
// Camera-facing billboard particles: the blinking markers beside items, candle flames, dust.
// Simulated in Update (headless too) with the system's own random generator so that it never
// disturbs the game's random sequence.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;       // seconds of emission per cycle
    float emissionRate = 10.0f;  // particles per second
    int maxParticles = 100;
    float startLifetime = 1.0f;
    float startSpeed = 0.2f;
    float startSize = 0.1f;
    Color startColor{1.0f, 0.8f, 0.4f, 1.0f};
    float shapeRadius = 0.05f;    // particles start within this sphere
    float gravity = 0.0f;         // units per second squared, downwards
    float blinkFrequency = 0.0f;  // > 0: the whole system pulses this many times per second
    bool additive = true;         // glow (flames, markers) or alpha blend (dust)
    int seed = 1;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Stops and removes every particle.
    void Clear();
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Brightness factor of the pulse now (1 without blinking).
    float PulseFactor() const;

    void Awake() override;
    void Update() override;
    // Advances the simulation; Update calls it with the frame time.
    void Simulate(float dt);

    static void Describe(TypeBuilder<ParticleSystem>& t);

private:
    void Emit();
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    float clock_ = 0;
};

}  // namespace engine
