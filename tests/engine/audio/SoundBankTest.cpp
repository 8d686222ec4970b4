#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

using namespace engine;

namespace {

float Peak(const AudioClip& c) {
    float m = 0;
    for (float s : c.samples) m = std::max(m, std::fabs(s));
    return m;
}

// Zero crossings per second: a rough measure of how bright a sound is.
float Brightness(const AudioClip& c) {
    int crossings = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return static_cast<float>(crossings) / c.length();
}

}  // namespace

TEST(SoundBankTest, HasEverySoundTheHouseNeeds) {
    const char* required[] = {
        "door_wood_open",   "door_wood_close",  "door_metal_open",  "door_metal_close", "wardrobe_open",
        "wardrobe_close",   "drawer",           "key_pickup",       "item_pickup",      "item_insert",
        "note_paper",       "switch_click",     "electricity_off",  "water_gates",      "ambience_calm",
        "ambience_intense", "chasing",          "nearby",           "end_sting",        "head_off_hit",
        "car_brake",        "car_engine",       "explosion",        "flames",           "voice_bed",
        "footstep_floor_1", "footstep_floor_4", "footstep_water_1", "footstep_water_4"};
    const auto& names = SoundNames();
    for (const char* r : required) EXPECT_NE(std::find(names.begin(), names.end(), r), names.end()) << r;
    EXPECT_EQ(SynthesizeSound("no_such_sound"), nullptr);
}

TEST(SoundBankTest, EverySoundIsAudibleBoundedAndRepeatable) {
    for (const std::string& name : SoundNames()) {
        auto a = SynthesizeSound(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->name, name);
        EXPECT_GT(a->length(), 0.1f) << name;
        EXPECT_LT(a->length(), 20.0f) << name;
        float peak = Peak(*a);
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        for (float s : a->samples) ASSERT_TRUE(std::isfinite(s)) << name;
        EXPECT_EQ(SynthesizeSound(name)->samples, a->samples) << name << " differs between runs";
    }
}

TEST(SoundBankTest, FootstepVariantsDifferAndLoopsJoinSmoothly) {
    for (const char* family : {"footstep_floor_", "footstep_water_"})
        for (int i = 1; i <= 4; ++i)
            for (int j = i + 1; j <= 4; ++j)
                EXPECT_NE(SynthesizeSound(family + std::to_string(i))->samples,
                          SynthesizeSound(family + std::to_string(j))->samples)
                    << family << i << " and " << j;
    // The sounds played with loop on: the jump from the last sample back to the first is no larger
    // than the steps inside the clip.
    for (const char* name :
         {"ambience_calm", "ambience_intense", "chasing", "nearby", "car_engine", "flames", "voice_bed"}) {
        auto c = SynthesizeSound(name);
        float maxStep = 0;
        for (size_t i = 1; i < c->samples.size(); ++i)
            maxStep = std::max(maxStep, std::fabs(c->samples[i] - c->samples[i - 1]));
        EXPECT_LE(std::fabs(c->samples.front() - c->samples.back()), maxStep) << name;
    }
}

TEST(SoundBankTest, BrightAndDarkSoundsAreWhereTheyShouldBe) {
    // Pairs (brighter, darker) that anyone would order the same way.
    const std::pair<const char*, const char*> pairs[] = {
        {"note_paper", "footstep_floor_1"},   {"key_pickup", "door_wood_close"},
        {"switch_click", "explosion"},        {"car_brake", "car_engine"},
        {"door_metal_open", "ambience_calm"}, {"footstep_water_2", "footstep_floor_2"}};
    for (auto [bright, dark] : pairs)
        EXPECT_GT(Brightness(*SynthesizeSound(bright)), 1.5f * Brightness(*SynthesizeSound(dark)))
            << bright << " vs " << dark;
}
