// The head-up display's pictures: drawn at any size with sharp edges, the battery filling segment by
// segment, the blood only at the screen's edges.

#include "game/ui/HudSprites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ui/Sprites.h"

namespace {

using engine::SpriteLibrary;
using engine::UiImage;

float Coverage(const UiImage& img) {
    double sum = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i];
    return static_cast<float>(sum / (255.0 * img.width * img.height));
}

// Share of pixels whose alpha differs from the next one's: the edge band, which a sharp picture keeps
// to its outlines.
float SoftShare(const UiImage& img) {
    int soft = 0;
    for (size_t i = 3; i + 4 < img.rgba.size(); i += 4)
        if ((i / 4 + 1) % static_cast<size_t>(img.width) != 0)
            soft += std::abs(img.rgba[i] - img.rgba[i + 4]) > 4;
    return static_cast<float>(soft) / static_cast<float>(img.width * img.height);
}

class HudSpritesTest : public ::testing::Test {
protected:
    HudSpritesTest() { Pomby::RegisterHudSprites(lib); }
    SpriteLibrary lib;
};

TEST_F(HudSpritesTest, EveryPictureScalesWithSharpEdges) {
    const char* const names[] = {"PadBorder", "PadKnob",  "SoundOn",  "SoundOff", "Battery0",     "Battery1",
                                 "Battery2",  "Battery3", "Battery4", "Battery5", "BloodOverlay", "AimDot"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(lib.Has(name));
        // Battery pictures are wide; the rest are drawn square here.
        bool wide = std::string(name).rfind("Battery", 0) == 0;
        const UiImage* small = lib.Get(name, wide ? 96 : 48, 48);
        const UiImage* large = lib.Get(name, wide ? 512 : 256, 256);
        ASSERT_TRUE(small && large);
        EXPECT_GT(Coverage(*large), 0.005f) << "draws nothing";
        EXPECT_NEAR(Coverage(*small), Coverage(*large), 0.06f) << "another shape at another size";
        // The soft overlay and the knob's shadow are soft on purpose.
        if (std::string(name) != "BloodOverlay" && std::string(name) != "PadKnob") {
            EXPECT_LT(SoftShare(*large), 0.05f) << "blurred at 256 px";
        }
    }
}

TEST_F(HudSpritesTest, VariantsDifferWhereTheyShould) {
    // Lit battery segments add ink one by one.
    float previous = -1;
    for (int i = 0; i <= 5; ++i) {
        float c = Coverage(*lib.Get("Battery" + std::to_string(i), 200, 80));
        EXPECT_GT(c, previous + 0.02f) << "Battery" << i;
        previous = c;
    }
    EXPECT_NE(lib.Get("SoundOn", 64, 64)->rgba, lib.Get("SoundOff", 64, 64)->rgba);
    // The blood overlay leaves the middle of the screen clear and darkens the edges.
    const UiImage* blood = lib.Get("BloodOverlay", 320, 180);
    auto alphaAt = [&](int x, int y) {
        return blood->rgba[(static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4 + 3];
    };
    EXPECT_LT(alphaAt(160, 90), 10);
    EXPECT_GT(alphaAt(2, 2), 150);
}

}  // namespace
