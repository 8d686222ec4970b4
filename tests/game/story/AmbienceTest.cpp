/*
 * Checks when the hub's calm ambience starts, loops, ends and comes back, and how the intensive
 * ambience takes over from it. Each test sets the manager's mode first, then starts the scene and
 * steps the game clock in half-second frames up to the moments of interest. The manager's own
 * timeInit and delay serve as reference points, so the expectations follow the wait it actually
 * chose. Audio advances on the same clock, which lets clips run out during the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/story/SoundAmbientManager.h"

using namespace engine;
using Pomby::SoundAmbientManager;

namespace {

// The length is turned into samples at the clip's default rate. The constant 0.1 gives it content;
// only its duration matters here.
std::shared_ptr<AudioClip> ClipOf(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(static_cast<size_t>(seconds * static_cast<float>(clip->sampleRate)), 0.1f);
    return clip;
}

// The hub's ambience manager with a calm and (optionally) an intensive source; the audio system
// moves the clips on in game time, so a non-looping clip ends by itself.
class AmbienceTest : public gametest::GameTest {
protected:
    // Half a second is exact in binary, so adding up frames brings no rounding drift, and a 30 s
    // wait ends exactly on a frame boundary.
    static constexpr float kFrame = 0.5f;
    Scene* scene = nullptr;
    SoundAmbientManager* ambience = nullptr;
    AudioSource* calm = nullptr;
    AudioSource* intensive = nullptr;

    AmbienceTest() {
        InstallAudio(engine_);
        scene = &NewScene();
        calm = scene->CreateGameObject("AmbientCalm")->AddComponent<AudioSource>();
        calm->clip = ClipOf(2.0f);
        GameObject* hub = scene->CreateGameObject("Internal");
        hub->tag = "Internal";
        ambience = hub->AddComponent<SoundAmbientManager>();
        ambience->ambientNonIntensive = calm;
    }
    void AddIntensive() {
        intensive = scene->CreateGameObject("AmbientIntensive")->AddComponent<AudioSource>();
        intensive->clip = ClipOf(2.0f);
        intensive->loop = true;
        ambience->ambientIntesive = intensive;
    }
    // Set the mode and the sources before this call; the first frame is included, so the manager's
    // delay and timeInit can be read afterwards.
    void Start() {
        engine_.StartScene();
        engine_.Frame(kFrame);
    }
    // Runs until the game clock reaches `time`.
    void RunUntil(double time) {
        while (Time::timeAsDouble() + 1e-9 < time) engine_.Frame(kFrame);
    }
};

TEST_F(AmbienceTest, ManualModeNeverStartsTheCalmAmbience) {
    ambience->checkDelay = false;
    Start();
    EXPECT_FLOAT_EQ(ambience->delay, 9999.0f);
    RunUntil(120);
    EXPECT_FALSE(calm->isPlaying());
}

TEST_F(AmbienceTest, AutomaticModeStartsItLoopingOnTheFirstFrameAfterThirtySeconds) {
    ambience->checkDelay = true;
    Start();
    const double start = ambience->timeInit;
    EXPECT_FLOAT_EQ(ambience->delay, 30.0f);
    RunUntil(start + 30.0);
    EXPECT_FALSE(calm->isPlaying()) << "exactly 30 s is not yet over";
    // The wait must be exceeded, not just reached: silent at 30.0 s, playing one frame later at
    // 30.5 s.
    engine_.Frame(kFrame);
    EXPECT_TRUE(calm->isPlaying());
    EXPECT_TRUE(calm->loop);
    // The clip lasts 2 s, so sound half a minute later proves the loop.
    RunUntil(start + 60.0);
    EXPECT_TRUE(calm->isPlaying()) << "it loops";
}

TEST_F(AmbienceTest, ACalmAmbienceThatEndsComesBackTenToThirtySecondsLater) {
    ambience->checkDelay = true;
    calm->clip = ClipOf(40.0f);
    calm->Play();  // the scene starts it once, without looping, and it outlasts the first wait
    Start();
    RunUntil(35.0);
    EXPECT_TRUE(calm->isPlaying());
    RunUntil(45.0);
    EXPECT_FALSE(calm->isPlaying()) << "the clip ended and is not restarted at once";
    const double stopped = ambience->timeInit;  // the wait was re-armed until the clip ended
    EXPECT_GT(stopped, 39.0);
    EXPECT_GE(ambience->delay, 10.0f);
    EXPECT_LE(ambience->delay, 30.0f);
    // The delay is random between 10 and 30 s, so only the outer limits are tested: still silent
    // after 9.5 s, playing by 31 s.
    RunUntil(stopped + 9.5);
    EXPECT_FALSE(calm->isPlaying());
    RunUntil(stopped + 31.0);
    EXPECT_TRUE(calm->isPlaying());
    EXPECT_TRUE(calm->loop);
}

TEST_F(AmbienceTest, IntensiveThenCalmLeavesTheCalmLoopingAndTheModeManual) {
    AddIntensive();
    ambience->checkDelay = true;
    Start();
    ambience->PlayIntensive();
    EXPECT_TRUE(intensive->isPlaying());
    EXPECT_FALSE(calm->isPlaying());
    EXPECT_FALSE(ambience->checkDelay);
    RunUntil(60);
    EXPECT_FALSE(calm->isPlaying()) << "the intensive ambience ends the automatic mode";

    ambience->StartPlayingAmbient();
    EXPECT_TRUE(calm->isPlaying());
    EXPECT_TRUE(calm->loop);
    EXPECT_FALSE(intensive->isPlaying());
    EXPECT_FALSE(ambience->checkDelay);

    // Stopped by hand, because the looping clip would otherwise hide whether the manager starts it
    // again.
    calm->Stop();
    RunUntil(200);
    EXPECT_FALSE(calm->isPlaying()) << "no automatic restart after the intensive ambience";
}

TEST_F(AmbienceTest, WithoutAnIntensiveSourceOnlyTheCalmAmbienceStarts) {
    Start();
    ambience->StartPlayingAmbient();
    EXPECT_TRUE(calm->isPlaying());
    EXPECT_TRUE(calm->loop);
    // With no intensive source assigned, the call still silences the calm one.
    ambience->PlayIntensive();
    EXPECT_FALSE(calm->isPlaying());
}

}  // namespace
