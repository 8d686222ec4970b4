/*
 * Turns sprite names into pixels. The constructor registers painters, and Get runs the matching
 * one the first time a clamped size is asked for, then returns the stored image on later calls.
 * Get stamps entries with the number from SetFrame and Collect compares those stamps with its own
 * argument, so both must count the same frames. Pointers from Get belong to the cache and die when
 * Register replaces the name or Collect drops the entry.
 */
#include "engine/ui/Sprites.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/SpritePaint.h"

namespace engine {

namespace {

using namespace paint;

void PaintPanel(UiImage& img, float radiusShare, bool border) {
    Canvas2D c(img);
    float r = c.unit() * radiusShare;
    float hw = c.w() * 0.5f, hh = c.h() * 0.5f;
    // The half-pixel inset runs the straight edges through the centres of the outermost pixels,
    // which get half coverage.
    c.Fill([&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 0.5f, hh - 0.5f, r); },
           Color(1, 1, 1, 1));
    if (border) {
        float t = std::max(1.5f, c.unit() * 0.04f);
        c.Fill(
            [&](float x, float y) {
                // Moving the centre line in by t / 2 lines the ring's outer side up with the
                // panel's edge: at t = 4 the left border spans x = 0.5 to 4.5.
                return Ring(RoundRect(x, y, hw, hh, hw - 0.5f - t * 0.5f, hh - 0.5f - t * 0.5f, r), t);
            },
            Color(0.72f, 0.72f, 0.72f, 1));
    }
}

}  // namespace

uint64_t NextUiImageVersion() {
    static std::atomic<uint64_t> counter{0};
    // Incrementing first makes 1 the first version, and the atomic keeps two threads from getting
    // the same number.
    return ++counter;
}

SpriteLibrary::SpriteLibrary() {
    Register("White", [](UiImage& img) { std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{255}); });
    Register("Panel", [](UiImage& img) { PaintPanel(img, 0.12f, false); });
    Register("Button", [](UiImage& img) { PaintPanel(img, 0.22f, true); });
    Register("InputField", [](UiImage& img) { PaintPanel(img, 0.15f, true); });
    Register("Checkmark", [](UiImage& img) {
        Canvas2D c(img);
        // The mark sits in a centred square so it is not stretched: 100 x 60 gives s = 60, ox =
        // 20, oy = 0.
        float s = c.unit(), ox = (c.w() - s) * 0.5f, oy = (c.h() - s) * 0.5f, t = std::max(2.0f, s * 0.14f);
        c.Fill(
            [&](float x, float y) {
                return std::min(
                    Segment(x, y, ox + s * 0.18f, oy + s * 0.52f, ox + s * 0.42f, oy + s * 0.26f, t),
                    Segment(x, y, ox + s * 0.42f, oy + s * 0.26f, ox + s * 0.84f, oy + s * 0.76f, t));
            },
            Color(1, 1, 1, 1));
    });
    Register("Knob", [](UiImage& img) {
        Canvas2D c(img);
        c.Fill([&](float x,
                   float y) { return Circle(x, y, c.w() * 0.5f, c.h() * 0.5f, c.unit() * 0.5f - 0.5f); },
               Color(1, 1, 1, 1));
    });
    Register("Arrow", [](UiImage& img) {
        Canvas2D c(img);
        float s = c.unit(), ox = (c.w() - s) * 0.5f, oy = (c.h() - s) * 0.5f;
        // Counter-clockwise with y up, as Polygon requires; the tip points down.
        std::vector<Vector2> tri{{ox + s * 0.5f, oy + s * 0.25f},
                                 {ox + s * 0.85f, oy + s * 0.7f},
                                 {ox + s * 0.15f, oy + s * 0.7f}};
        c.Fill([&](float x, float y) { return Polygon(x, y, tri); }, Color(1, 1, 1, 1));
    });
}

void SpriteLibrary::Register(const std::string& name, Painter painter) {
    painters_[name] = std::move(painter);
    for (auto it = cache_.begin(); it != cache_.end();)
        it = std::get<0>(it->first) == name ? cache_.erase(it) : std::next(it);
}

bool SpriteLibrary::Has(const std::string& name) const {
    return painters_.count(name) > 0;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> out;
    for (auto& [n, p] : painters_) out.push_back(n);
    return out;
}

const UiImage* SpriteLibrary::Get(const std::string& name, int width, int height) {
    auto p = painters_.find(name);
    if (p == painters_.end()) return nullptr;
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    // The key uses the clamped size, so widths 3000 and 2048 share one picture.
    auto key = std::make_tuple(name, width, height);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        auto img = std::make_unique<UiImage>();
        img->width = width;
        img->height = height;
        img->rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        p->second(*img);
        img->version = NextUiImageVersion();
        it = cache_.emplace(key, Entry{std::move(img), frame_}).first;
    }
    it->second.lastFrame = frame_;
    return it->second.image.get();
}

void SpriteLibrary::Collect(long frame, long keepFrames) {
    // With keepFrames 120, a picture last used in frame 10 survives frame 130 and goes at 131.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.lastFrame + keepFrames < frame ? cache_.erase(it) : std::next(it);
}

}  // namespace engine
