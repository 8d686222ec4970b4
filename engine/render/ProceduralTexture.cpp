/*
 * Computes surface textures from formulas and shrinks images into mip levels. GenerateTexture asks
 * Shade for the colour of each texel; Shade mixes a few base colours by layered noise, which rests
 * on an integer hash of lattice coordinates and a seed. No random state is kept between calls, so
 * a given kind and size produce the same picture each time. The name functions translate between
 * text and kinds through one table.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/TextureImage.h"

namespace engine {

namespace {

// A name's position is the numeric value of its TextureKind, so the two lists must stay in the
// same order.
constexpr const char* kNames[] = {"none",  "wood",  "plaster", "wallpaper", "concrete",
                                  "metal", "tiles", "grass",   "asphalt",   "image"};

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, as many as a float holds exactly, so the result covers 0 to 1 with both ends
// included.
float Rand(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffff) / 16777215.0f;
}

// Value noise that wraps every `period` lattice cells, so the picture tiles without seams.
float Noise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The second modulo is for negative cells: with period 4, -1 % 4 is -1, and adding 4 gives 3.
    auto w = [period](int v) { return ((v % period) + period) % period; };
    auto at = [&](int dx, int dy) { return Rand(w(x0 + dx), w(y0 + dy), seed); };
    // Smoothstep weights flatten the slope at the lattice points, which would otherwise show as
    // creases.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    float b = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return a + (b - a) * sy;
}

// Sum of octaves, 0-1; u and v in 0-1 over the picture.
float Fbm(float u, float v, int baseCells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // Each octave uses its own cell count as the period, so it wraps at the picture's edge,
        // and its own seed, so it doesn't repeat the pattern of the one before.
        sum += Noise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells,
                     seed + static_cast<uint32_t>(o)) *
               amp;
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875, and dividing by that keeps the range 0-1. At
    // least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}

Rgb Shade(TextureKind kind, float u, float v) {
    switch (kind) {
        case TextureKind::Wood: {
            // Planks along u, grain rings bent by noise.
            float plank = std::floor(v * 4);
            float warp = Fbm(u, v, 4, 3, 11) * 6;
            float ring = 0.5f + 0.5f * std::sin((v * 4 - plank) * 18 + warp * 3 + plank * 1.7f);
            // Darkens the outer 3% on both sides of each of the four planks.
            float seam = std::fabs(v * 4 - plank - 0.5f) > 0.47f ? 0.55f : 1.0f;
            Rgb c = Mix({0.30f, 0.18f, 0.09f}, {0.52f, 0.34f, 0.18f},
                        ring * 0.6f + Rand(static_cast<int>(plank), 0, 3) * 0.4f);
            return Scale(c, seam);
        }
        case TextureKind::Plaster: {
            float n = Fbm(u, v, 4, 5, 21);
            return Mix({0.62f, 0.60f, 0.55f}, {0.80f, 0.78f, 0.72f}, n);
        }
        case TextureKind::Wallpaper: {
            float stripe = 0.5f + 0.5f * std::cos(u * 2 * kPi * 8);
            // Odd columns are shifted by half a cell to stagger the dots: at u = 0.2, u * 8 is
            // 1.6, so column 1 moves by 0.5. The dot radius is 0.2 of a cell, since the test
            // compares squares with 0.04.
            float du = std::fmod(u * 8, 1.0f) - 0.5f,
                  dv = std::fmod(v * 8 + (static_cast<int>(u * 8) % 2) * 0.5f, 1.0f) - 0.5f;
            float dot = (du * du + dv * dv) < 0.04f ? 1.0f : 0.0f;
            float age = Fbm(u, v, 2, 4, 31);
            Rgb c = Mix({0.30f, 0.36f, 0.28f}, {0.42f, 0.46f, 0.36f}, stripe * 0.5f);
            c = Mix(c, {0.55f, 0.50f, 0.36f}, dot * 0.7f);
            return Scale(c, 0.75f + 0.25f * age);
        }
        case TextureKind::Concrete: {
            float n = Fbm(u, v, 8, 5, 41);
            float speck =
                Rand(static_cast<int>(u * 128), static_cast<int>(v * 128), 43) > 0.93f ? 0.8f : 1.0f;
            return Scale(Mix({0.38f, 0.38f, 0.37f}, {0.56f, 0.55f, 0.53f}, n), speck);
        }
        case TextureKind::Metal: {
            // Shrinking u stretches the noise twentyfold, so it reads as streaks along u.
            float streak = Fbm(u * 0.05f, v, 16, 3, 51);
            return Mix({0.45f, 0.46f, 0.48f}, {0.68f, 0.69f, 0.71f}, streak);
        }
        case TextureKind::Tiles: {
            float tu = u * 4, tv = v * 4;
            float fu = tu - std::floor(tu), fv = tv - std::floor(tv);
            // Grout is drawn on the low edges alone; the next tile's low edge closes the other
            // side.
            bool grout = fu < 0.04f || fv < 0.04f;
            float var = Rand(static_cast<int>(tu), static_cast<int>(tv), 61);
            if (grout) return {0.35f, 0.34f, 0.32f};
            return Mix({0.78f, 0.80f, 0.78f}, {0.88f, 0.90f, 0.88f}, var);
        }
        case TextureKind::Grass: {
            float n = Fbm(u, v, 8, 5, 71);
            float blade = Fbm(u, v * 0.25f, 32, 2, 73);
            return Mix({0.10f, 0.20f, 0.06f}, {0.22f, 0.38f, 0.12f}, n * 0.6f + blade * 0.4f);
        }
        case TextureKind::Asphalt: {
            float n = Fbm(u, v, 16, 4, 81);
            float speck = Rand(static_cast<int>(u * 128), static_cast<int>(v * 128), 83);
            return Scale(Mix({0.14f, 0.14f, 0.15f}, {0.24f, 0.24f, 0.25f}, n), speck > 0.9f ? 1.5f : 1.0f);
        }
        default:
            return {1, 1, 1};
    }
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

TextureKind TextureKindFromName(const std::string& name) {
    // Starts at 1 because "none" and unknown names both end in the fallback below.
    for (int i = 1; i < static_cast<int>(std::size(kNames)); ++i)
        if (name == kNames[i]) return static_cast<TextureKind>(i);
    return TextureKind::None;
}

const char* TextureKindName(TextureKind kind) {
    int i = static_cast<int>(kind);
    return (i >= 0 && i < static_cast<int>(std::size(kNames))) ? kNames[i] : "none";
}

TextureImage GenerateTexture(TextureKind kind, int size) {
    TextureImage img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at texel centres keeps u and v strictly between 0 and 1: a size of 4 gives
            // 0.125, 0.375, 0.625 and 0.875.
            Rgb c = Shade(kind, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                          (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            uint8_t* p = img.Pixel(x, y);
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = 255;
        }
    return img;
}

// The base isn't part of the result, and a 1x1 base gives an empty list. An 8x2 base yields 4x1,
// 2x1 and 1x1. An odd side loses its last row or column, as when 5 becomes 2.
std::vector<TextureImage> MipChain(const TextureImage& base) {
    std::vector<TextureImage> out;
    const TextureImage* from = &base;
    while (from->width > 1 || from->height > 1) {
        TextureImage next;
        next.width = std::max(1, from->width / 2), next.height = std::max(1, from->height / 2);
        next.rgba.resize(static_cast<size_t>(next.width) * static_cast<size_t>(next.height) * 4);
        // A side already one texel wide stays so while the other halves.
        const int sx = from->width > 1 ? 2 : 1, sy = from->height > 1 ? 2 : 1;
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x) {
                uint8_t* p = next.Pixel(x, y);
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < sy; ++dy)
                        for (int dx = 0; dx < sx; ++dx) sum += from->Pixel(x * sx + dx, y * sy + dy)[c];
                    int n = sx * sy;
                    // Adding half the divisor rounds to nearest: texels 10, 10, 11 and 11 sum to
                    // 42, and (42 + 2) / 4 is 11.
                    p[c] = static_cast<uint8_t>((sum + n / 2) / n);
                }
            }
        out.push_back(std::move(next));
        // push_back may move the earlier levels, so the pointer has to be taken again afterwards.
        from = &out.back();
    }
    return out;
}

}  // namespace engine
