// The icon drawn by code, the SVG written from the same shapes, and the icon at every size show one
// picture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Identity.h"

namespace fs = std::filesystem;

namespace {

// Mean difference per channel (alpha included), on a 0..255 scale.
double MeanDifference(const engine::TextureImage& a, const engine::TextureImage& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

// Colour channels weighted by alpha, so that the colour of a transparent pixel does not count.
engine::TextureImage Premultiplied(engine::TextureImage img) {
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            img.rgba[i + c] = static_cast<uint8_t>(img.rgba[i + c] * img.rgba[i + 3] / 255);
    return img;
}

engine::TextureImage Shrink(const engine::TextureImage& big, int size) {
    engine::TextureImage out;
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size * size * 4), 0);
    int f = big.width / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < f; ++j)
                    for (int i = 0; i < f; ++i) sum += big.Pixel(x * f + i, y * f + j)[c];
                out.Pixel(x, y)[c] = static_cast<uint8_t>((sum + f * f / 2) / (f * f));
            }
    return out;
}

TEST(Icon, TheSvgShowsThePictureDrawnInCode) {
    fs::path dir = fs::temp_directory_path() / ("dusk-icon-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "icon.svg") << IconSvg();
    for (int size : {48, 256}) {
        SCOPED_TRACE(size);
        fs::path png = dir / ("svg" + std::to_string(size) + ".png");
        std::string command = "rsvg-convert -w " + std::to_string(size) + " -h " + std::to_string(size) +
                              " '" + (dir / "icon.svg").string() + "' -o '" + png.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        engine::TextureImage fromSvg;
        std::string error;
        ASSERT_TRUE(engine::ReadPng(png, fromSvg, &error)) << error;
        engine::TextureImage drawn = DrawIcon(size);
        ASSERT_EQ(fromSvg.width, size);
        ASSERT_EQ(fromSvg.height, size);
        // The two rasterisers differ only in how they smooth edges.
        EXPECT_LT(MeanDifference(Premultiplied(fromSvg), Premultiplied(drawn)), 1.5);
    }
    fs::remove_all(dir);
}

TEST(Icon, EverySizeShowsTheSamePicture) {
    engine::TextureImage big = Premultiplied(DrawIcon(256));
    for (int size : {16, 32, 64, 128}) {
        SCOPED_TRACE(size);
        engine::TextureImage small = DrawIcon(size);
        ASSERT_EQ(small.width, size);
        ASSERT_EQ(small.rgba.size(), static_cast<size_t>(size * size * 4));
        EXPECT_LT(MeanDifference(Premultiplied(small), Shrink(big, size)), 4.0);
    }
}

}  // namespace
