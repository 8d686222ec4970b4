#pragma once
// The game clock and the seeded random generator, read by game code through the engine.

namespace engine {

class Time {
public:
    // Seconds since the application started; a scene change does not reset it.
    static float time();
    static double timeAsDouble();
    // The current frame's duration; inside FixedUpdate, the fixed step.
    static float deltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static long frameCount();
    // Real seconds since start, for measuring the frame rate.
    static double realtimeSinceStartup();
};

class Random {
public:
    // Uniform in [min, max].
    static float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);
    static float value();
    static void InitState(unsigned long long seed);
};

}  // namespace engine
