// Code-drawn sprites: each has a picture at any size, its shape scales with the size and its edges
// stay sharp; pictures are kept per size and dropped when unused.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/Sprites.h"

namespace {

using engine::SpriteLibrary;
using engine::UiImage;

float Coverage(const UiImage& img) {
    double sum = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i];
    return static_cast<float>(sum / (255.0 * img.width * img.height));
}
// Share of pixels whose alpha differs from the next pixel's: the edge band. A sharp picture keeps it
// to the outlines; an upscaled or blurred one spreads it over the shapes.
float SoftShare(const UiImage& img) {
    int soft = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x + 1 < img.width; ++x) {
            size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4 + 3;
            soft += std::abs(img.rgba[i] - img.rgba[i + 4]) > 4;
        }
    return static_cast<float>(soft) / static_cast<float>(img.width * img.height);
}

const char* const kBuiltIn[] = {"White", "Panel", "Button", "InputField", "Checkmark", "Knob", "Arrow"};

TEST(SpriteTest, EveryBuiltInSpriteScalesWithSharpEdges) {
    SpriteLibrary lib;
    for (const char* name : kBuiltIn) {
        ASSERT_TRUE(lib.Has(name)) << name;
        const UiImage* small = lib.Get(name, 48, 48);
        const UiImage* large = lib.Get(name, 256, 256);
        ASSERT_TRUE(small && large) << name;
        EXPECT_EQ(large->width * large->height * 4, static_cast<int>(large->rgba.size()));
        EXPECT_GT(Coverage(*large), 0.005f) << name << " draws nothing";
        // Same shape at both sizes: the covered share agrees.
        EXPECT_NEAR(Coverage(*small), Coverage(*large), 0.06f) << name;
        EXPECT_LT(SoftShare(*large), 0.05f) << name << " is blurred at 256 px";
    }
}

TEST(SpriteTest, PicturesAreCachedBySizeAndCollectedWhenUnused) {
    SpriteLibrary lib;
    EXPECT_EQ(lib.Get("NoSuchSprite", 10, 10), nullptr);
    lib.SetFrame(1);
    const UiImage* a = lib.Get("Panel", 100, 40);
    EXPECT_EQ(lib.Get("Panel", 100, 40), a);
    EXPECT_NE(lib.Get("Panel", 101, 40), a);
    EXPECT_EQ(lib.Get("Panel", 0, 5000)->width, 1);  // sizes are clamped to what can be drawn
    EXPECT_EQ(lib.cachedCount(), 3u);
    lib.SetFrame(200);
    lib.Get("Panel", 100, 40);  // still in use
    lib.Collect(200, 120);
    EXPECT_EQ(lib.cachedCount(), 1u);

    // Games may add their own pictures; re-registering a name redraws it.
    lib.Register("Dot", [](UiImage& img) { img.rgba[3] = 255; });
    EXPECT_EQ(lib.Get("Dot", 2, 2)->rgba[3], 255);
    lib.Register("Dot", [](UiImage& img) { img.rgba[7] = 255; });
    EXPECT_EQ(lib.Get("Dot", 2, 2)->rgba[3], 0);
}

}  // namespace
