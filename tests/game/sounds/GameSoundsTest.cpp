// The game's sound recipes, and the pack the build bakes from them.

#include "game/sounds/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/audio/SoundBank.h"

namespace {

using engine::AudioClip;

// Returns the largest distance from zero, whatever the sign, and 0 for an empty clip. A sample
// that is not a number loses the comparison inside std::max and is skipped, so callers test for
// finite samples separately.
float Peak(const AudioClip& c) {
    float m = 0;
    for (float s : c.samples) m = std::max(m, std::fabs(s));
    return m;
}

// Zero crossings per second: a rough measure of how bright a sound is.
float Brightness(const AudioClip& c) {
    // Counts neighbours of which exactly one is below zero; a sample of exactly zero sides with
    // the positive ones. A steady 440 Hz tone changes sign twice per wave and scores about 880.
    // The clip must have a length above zero, as the count is divided by it.
    int crossings = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return static_cast<float>(crossings) / c.length();
}

// The bank and the made clips are static because gtest builds a new fixture object for each test,
// while the suite's set-up runs once. The tests only read them.
class GameSoundsTest : public ::testing::Test {
protected:
    // Every recipe made once for the whole suite: synthesis is the slow part.
    static void SetUpTestSuite() {
        bank_ = new engine::SoundBank;
        Pomby::RegisterSoundRecipes(*bank_);
        made_ = new std::map<std::string, std::shared_ptr<AudioClip>>;
        // Names without a recipe are passed over, so the map holds a clip only for what the bank
        // can synthesize.
        for (const std::string& name : bank_->Names())
            if (bank_->HasRecipe(name)) (*made_)[name] = bank_->Synthesize(name);
    }
    static void TearDownTestSuite() {
        delete made_;
        delete bank_;
    }
    // at() throws for a name that was not made, where operator[] would add an empty pointer and
    // then dereference it.
    static const AudioClip& Made(const std::string& name) { return *made_->at(name); }

    static engine::SoundBank* bank_;
    static std::map<std::string, std::shared_ptr<AudioClip>>* made_;
};
engine::SoundBank* GameSoundsTest::bank_ = nullptr;
std::map<std::string, std::shared_ptr<AudioClip>>* GameSoundsTest::made_ = nullptr;

TEST_F(GameSoundsTest, EverySoundTheScenesUseHasARecipe) {
    const char* required[] = {
        "door_wood_open",    "door_wood_close",  "door_metal_open",  "door_metal_close", "wardrobe_open",
        "wardrobe_close",    "drawer",           "key_pickup",       "item_pickup",      "item_insert",
        "note_paper",        "switch_click",     "electricity_off",  "water_gates",      "ambience_calm",
        "ambience_intense",  "chasing",          "nearby",           "end_sting",        "head_off_hit",
        "car_brake",         "car_engine",       "explosion",        "flames",           "voice_bed",
        "can_fall",          "footstep_floor_1", "footstep_floor_4", "footstep_water_1", "footstep_water_4",
        "voice_almost_home", "intro_sting"};
    // EXPECT rather than ASSERT, so one run reports every missing name.
    for (const char* r : required) EXPECT_TRUE(bank_->HasRecipe(r)) << r;
}

TEST_F(GameSoundsTest, EverySoundIsAudibleBoundedAndRepeatable) {
    // With an empty map the loop below would pass without having checked anything.
    ASSERT_FALSE(made_->empty());
    for (const auto& [name, clip] : *made_) {
        SCOPED_TRACE(name);
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length(), 0.1f);
        EXPECT_LT(clip->length(), 20.0f);
        float peak = Peak(*clip);
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        // Peak skips values that are not numbers, so its bounds alone would let them through.
        for (float s : clip->samples) ASSERT_TRUE(std::isfinite(s));
        // Synthesizes a second time and compares sample for sample with no tolerance, so a recipe
        // that uses noise has to produce the same noise on every run.
        EXPECT_EQ(bank_->Synthesize(name)->samples, clip->samples) << "differs between runs";
    }
}

TEST_F(GameSoundsTest, ThePackInTheGameHoldsEverySoundAsItsRecipeMakesIt) {
    // A stale or partial pack shows here: the game would play other sounds than its recipes make.
    engine::SoundBank packOnly;
    // This bank gets no recipes, so whatever Get returns further down can only come from the pack.
    Pomby::SoundPackBytes pack = Pomby::BakedSoundPack();
    ASSERT_TRUE(packOnly.AddPack(pack.data, pack.size));
    EXPECT_EQ(packOnly.Names(), bank_->Names()) << "the pack holds every recipe's sound, and only those";
    EXPECT_EQ(Pomby::GameSoundBank()->Names(), bank_->Names());
    for (const auto& [name, made] : *made_) {
        SCOPED_TRACE(name);
        auto baked = packOnly.Get(name);
        ASSERT_TRUE(baked);
        EXPECT_EQ(baked->sampleRate, made->sampleRate);
        // Both clips are indexed with the same counter below, so unequal sizes must end the test
        // here.
        ASSERT_EQ(baked->samples.size(), made->samples.size());
        float worst = 0;
        for (size_t i = 0; i < made->samples.size(); ++i)
            worst = std::max(worst, std::fabs(baked->samples[i] - made->samples[i]));
        // Baking may round: each sample may be off by at most 1/32767, about 0.00003, which is one
        // step on a signed 16-bit scale.
        EXPECT_LE(worst, 1.0f / 32767);
    }
}

TEST_F(GameSoundsTest, FootstepVariantsDifferAndLoopsJoinSmoothly) {
    for (const char* family : {"footstep_floor_", "footstep_water_"})
        for (int i = 1; i <= 4; ++i)
            for (int j = i + 1; j <= 4; ++j)
                EXPECT_NE(Made(family + std::to_string(i)).samples, Made(family + std::to_string(j)).samples)
                    << family << i << " and " << j;
    // The sounds played with loop on: the jump from the last sample back to the first is no larger
    // than the steps inside the clip.
    for (const char* name :
         {"ambience_calm", "ambience_intense", "chasing", "nearby", "car_engine", "flames", "voice_bed"}) {
        // If neighbouring samples differ by up to 0.02, a jump of 0.015 at the loop point blends
        // in, while one of 0.05 fails, since it would be heard as a click.
        const AudioClip& c = Made(name);
        float maxStep = 0;
        for (size_t i = 1; i < c.samples.size(); ++i)
            maxStep = std::max(maxStep, std::fabs(c.samples[i] - c.samples[i - 1]));
        EXPECT_LE(std::fabs(c.samples.front() - c.samples.back()), maxStep) << name;
    }
}

// Loudness (root mean square) of a stretch of a clip.
float Loudness(const AudioClip& c, float from, float to) {
    // Seconds become sample indices: 1 to 2 s at 22050 Hz covers samples 22050 up to, but not
    // including, 44100. The end is clamped to the clip, the start is not, so a stretch beginning
    // past the end counts as silence and gives 0.
    const size_t a = static_cast<size_t>(from * static_cast<float>(c.sampleRate));
    const size_t b = std::min(c.samples.size(), static_cast<size_t>(to * static_cast<float>(c.sampleRate)));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += c.samples[i] * c.samples[i];
    return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

TEST_F(GameSoundsTest, TheDriversLineIsSaidWithinItsSubtitleAndTheStingStartsWithAHit) {
    // Two sentences with a breath between them, all over well before the subtitle's 5 s are up.
    const AudioClip& line = Made("voice_almost_home");
    EXPECT_LT(line.length(), 4.0f);
    // The windows leave gaps around the breath, so the end of one sentence and the start of the
    // next do not count towards it.
    const float first = Loudness(line, 0.1f, 1.4f), breath = Loudness(line, 1.52f, 1.7f),
                second = Loudness(line, 1.8f, 2.7f);
    EXPECT_GT(first, 8 * breath);
    EXPECT_GT(second, 8 * breath);
    // The last 0.15 s must have faded below a tenth of the second sentence, so the line is not cut
    // off in mid-word.
    EXPECT_LT(Loudness(line, line.length() - 0.15f, line.length()), 0.1f * second);
    const AudioClip& sting = Made("intro_sting");
    EXPECT_GT(Loudness(sting, 0.0f, 0.3f), 2 * Loudness(sting, 4.0f, 5.0f));
}

TEST_F(GameSoundsTest, BrightAndDarkSoundsAreWhereTheyShouldBe) {
    // Pairs (brighter, darker) that anyone would order the same way.
    const std::pair<const char*, const char*> pairs[] = {
        {"note_paper", "footstep_floor_1"},   {"key_pickup", "door_wood_close"},
        {"switch_click", "explosion"},        {"car_brake", "car_engine"},
        {"door_metal_open", "ambience_calm"}, {"footstep_water_2", "footstep_floor_2"}};
    // The factor leaves a clear margin: if the darker sound has 1000 crossings per second, the
    // brighter one needs more than 1500.
    for (auto [bright, dark] : pairs)
        EXPECT_GT(Brightness(Made(bright)), 1.5f * Brightness(Made(dark))) << bright << " vs " << dark;
}

}  // namespace
