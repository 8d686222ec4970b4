// The sound bank's mechanism: recipes by name, baked packs and what a broken pack does. The game's own
// recipes are tested with the game (tests/game/sounds).

#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/audio/SoundSynth.h"

using namespace engine;

namespace {

// A short chirp: noise and a falling tone, seeded by the name like every recipe.
std::shared_ptr<AudioClip> Chirp(const std::string& name) {
    // The tone falls from 900 Hz to 500 Hz over its 0.2 s, and the noise covers the first half.
    // The name seeds the synth, so two names given to this one recipe differ in their noise.
    synth::Synth s(name, 0.2f);
    synth::Tone(
        s, 0, 0.2f, [](float t) { return 900 - 2000 * t; },
        [](float t) { return synth::Env(t, 0.01f, 0.05f); }, 0.5f);
    synth::NoiseBand(
        s, 0, 0.1f, 1000, 4000, [](float t) { return synth::Env(t, 0.001f, 0.02f); }, 0.3f);
    return synth::Finish(s, 0.8f);
}

// Reads two bytes, low byte first. The step through uint16_t brings back the sign: 0x00 0xC0 is
// 0xC000, which becomes -16384.
int16_t SampleAt(const std::vector<uint8_t>& pack, size_t byte) {
    return static_cast<int16_t>(static_cast<uint16_t>(pack[byte] | (pack[byte + 1] << 8)));
}

TEST(SoundBank, RecipesAreSeededByTheirName) {
    SoundBank bank;
    bank.Register("chirp_a", Chirp);
    bank.Register("chirp_b", Chirp);
    auto a = bank.Get("chirp_a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "chirp_a");
    EXPECT_EQ(a->sampleRate, synth::kRate);
    // Compares the samples and not the pointers, so the test holds whether or not the bank keeps
    // the clip it made.
    EXPECT_EQ(bank.Get("chirp_a")->samples, a->samples) << "the same name gives the same samples";
    EXPECT_NE(bank.Get("chirp_b")->samples, a->samples) << "another name, other noise";
    EXPECT_EQ(bank.Get("no_such_sound"), nullptr);
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"chirp_a", "chirp_b"}));
}

TEST(SoundBank, APackGivesItsSamplesBeforeAnyRecipe) {
    SoundBank maker;
    maker.Register("chirp", Chirp);
    // Made straight from the recipe, this clip is the reference for what the pack gives back.
    auto made = maker.Synthesize("chirp");
    auto quiet = std::make_shared<AudioClip>();
    quiet->name = "hush";
    quiet->sampleRate = 11025;
    quiet->samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};  // the last is out of range
    const std::vector<uint8_t> pack = SoundBank::WritePack({made, quiet});

    SoundBank bank;
    int recipeRuns = 0;
    bank.Register("chirp", [&](const std::string& n) {
        ++recipeRuns;
        return Chirp(n);
    });
    // The recipe was registered first and the pack still wins, so precedence does not depend on
    // which came last.
    ASSERT_TRUE(bank.AddPack(pack.data(), pack.size()));
    auto baked = bank.Get("chirp");
    EXPECT_EQ(recipeRuns, 0) << "a baked sound is read, not made";
    ASSERT_EQ(baked->samples.size(), made->samples.size());
    for (size_t i = 0; i < made->samples.size(); ++i)
        ASSERT_NEAR(baked->samples[i], made->samples[i], 1.0f / 32767) << i;
    // Synthesize goes past the pack to the recipe, which is why the count rises to 1 only here.
    EXPECT_NE(bank.Synthesize("chirp"), nullptr);
    EXPECT_EQ(recipeRuns, 1);

    // A pack entry needs no recipe; samples are clamped into range.
    auto hush = bank.Get("hush");
    ASSERT_TRUE(hush);
    EXPECT_EQ(hush->sampleRate, 11025);
    // 0.5 * 32767 is 16383.5, stored as 16384, so it comes back as 16384 / 32767, a little over a
    // half. The 2.0 is clamped to 1.0 instead of wrapping.
    EXPECT_EQ(hush->samples,
              (std::vector<float>{0.0f, 16384 / 32767.0f, -16384 / 32767.0f, 1.0f, -1.0f, 1.0f}));
    // The chirp is in both the pack and the recipes but is listed once.
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"chirp", "hush"}));
}

TEST(SoundBank, ABrokenPackIsRefusedWhole) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tick";
    clip->samples = {0.25f, -0.25f, 0.5f};
    const std::vector<uint8_t> good = SoundBank::WritePack({clip});
    // The last clip value, 0.5, sits in the last two bytes. Dropping a single byte from the end
    // therefore cuts into the samples.
    ASSERT_EQ(SampleAt(good, good.size() - 2), 16384);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
    cases.push_back({"cut inside the samples", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({"another magic", magic});
    std::vector<uint8_t> longName = good;
    longName[12] = 0xff, longName[13] = 0xff;  // the name length
    cases.push_back({"a name past the end", longName});
    std::vector<uint8_t> farData = good;
    // The offset is eight bytes with the low byte first, so 0x7f in the last one makes it about
    // 9e18, far beyond any pack.
    farData[12 + 4 + 4 + 4 + 4 + 7] = 0x7f;  // the top byte of the samples' offset
    cases.push_back({"samples past the end", farData});
    std::vector<uint8_t> moreClips = good;
    moreClips[8] = 2;
    cases.push_back({"more clips than written", moreClips});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBank bank;
        EXPECT_FALSE(bank.AddPack(c.bytes.data(), c.bytes.size()));
        // A refused pack must leave nothing behind, not even an entry read before the damage was
        // found.
        EXPECT_FALSE(bank.Has("tick"));
    }
    // The unchanged bytes are accepted, so each refusal above comes from the one change made to
    // them.
    SoundBank bank;
    EXPECT_TRUE(bank.AddPack(good.data(), good.size()));
    EXPECT_TRUE(bank.Has("tick"));
}

}  // namespace
