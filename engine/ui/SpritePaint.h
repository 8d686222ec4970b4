#pragma once
// Painting for sprites drawn by code. Every shape is a signed distance in pixels (negative inside),
// filled with one pixel of anti-aliasing whatever the picture's size, so a sprite painted at the size
// it is shown at stays crisp. The engine's built-in sprites and the game's own use the same tools.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawData.h"

namespace engine::paint {

// Paints into an image (already sized, transparent): blending is premultiplied, written back to
// the image when the canvas goes away.
class Canvas2D {
public:
    explicit Canvas2D(UiImage& img) : img_(img), px_(static_cast<size_t>(img.width * img.height) * 4, 0.0f) {}
    ~Canvas2D() {
        for (size_t i = 0; i < px_.size(); i += 4) {
            float a = px_[i + 3];
            for (size_t k = 0; k < 3; ++k)
                img_.rgba[i + k] =
                    static_cast<uint8_t>(std::lround(Mathf::Clamp01(a > 0 ? px_[i + k] / a : 1.0f) * 255));
            img_.rgba[i + 3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(a) * 255));
        }
    }
    Canvas2D(const Canvas2D&) = delete;
    Canvas2D& operator=(const Canvas2D&) = delete;

    float w() const { return static_cast<float>(img_.width); }
    float h() const { return static_cast<float>(img_.height); }
    float unit() const { return std::min(w(), h()); }

    // dist(x, y) in pixels, with y up from the bottom of the picture.
    template <class Dist>
    void Fill(Dist dist, Color c) {
        for (int y = 0; y < img_.height; ++y)
            for (int x = 0; x < img_.width; ++x) {
                float d = dist(static_cast<float>(x) + 0.5f, h() - (static_cast<float>(y) + 0.5f));
                float cover = Mathf::Clamp01(0.5f - d) * c.a;
                if (cover <= 0) continue;
                Blend(x, y, c, cover);
            }
    }
    // A shape whose colour varies: colorAt(x, y) for every pixel it covers (gradients, grain).
    template <class Dist, class ColorAt>
    void FillShaded(Dist dist, ColorAt colorAt) {
        for (int y = 0; y < img_.height; ++y)
            for (int x = 0; x < img_.width; ++x) {
                const float fx = static_cast<float>(x) + 0.5f, fy = h() - (static_cast<float>(y) + 0.5f);
                const float d = dist(fx, fy);
                if (d >= 0.5f) continue;
                const Color c = colorAt(fx, fy);
                const float cover = Mathf::Clamp01(0.5f - d) * c.a;
                if (cover > 0) Blend(x, y, c, cover);
            }
    }
    template <class Alpha>
    void Paint(Alpha alpha, Color c) {  // a soft shape: alpha(x, y) in 0-1
        for (int y = 0; y < img_.height; ++y)
            for (int x = 0; x < img_.width; ++x) {
                float a = Mathf::Clamp01(
                              alpha(static_cast<float>(x) + 0.5f, h() - (static_cast<float>(y) + 0.5f))) *
                          c.a;
                if (a > 0) Blend(x, y, c, a);
            }
    }

private:
    void Blend(int x, int y, Color c, float a) {
        float* p =
            &px_[(static_cast<size_t>(y) * static_cast<size_t>(img_.width) + static_cast<size_t>(x)) * 4];
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    UiImage& img_;
    std::vector<float> px_;  // premultiplied
};

// Distances, in pixels, y up from the bottom of the picture.
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r);
float Circle(float x, float y, float cx, float cy, float r);
float Segment(float x, float y, float ax, float ay, float bx, float by, float thickness);
// Convex polygon, counter-clockwise points.
float Polygon(float x, float y, const std::vector<Vector2>& pts);
// The outline of a shape, `thickness` wide, from the shape's distance.
float Ring(float d, float thickness);
// Repeatable noise in 0-1.
float Hash(int i);

}  // namespace engine::paint
