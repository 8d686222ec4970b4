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
    c.Fill([&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 0.5f, hh - 0.5f, r); },
           Color(1, 1, 1, 1));
    if (border) {
        float t = std::max(1.5f, c.unit() * 0.04f);
        c.Fill(
            [&](float x, float y) {
                return Ring(RoundRect(x, y, hw, hh, hw - 0.5f - t * 0.5f, hh - 0.5f - t * 0.5f, r), t);
            },
            Color(0.72f, 0.72f, 0.72f, 1));
    }
}

void PaintSpeaker(Canvas2D& c, float s, float ox, float oy) {
    // Box and cone, facing right, in a square of side s from (ox, oy).
    c.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, ox + s * 0.2f, oy + s * 0.5f, s * 0.1f, s * 0.14f, s * 0.03f);
        },
        Color(1, 1, 1, 1));
    std::vector<Vector2> cone{{ox + s * 0.24f, oy + s * 0.36f},
                              {ox + s * 0.46f, oy + s * 0.16f},
                              {ox + s * 0.46f, oy + s * 0.84f},
                              {ox + s * 0.24f, oy + s * 0.64f}};
    c.Fill([&](float x, float y) { return Polygon(x, y, cone); }, Color(1, 1, 1, 1));
}

void PaintSound(UiImage& img, bool on) {
    Canvas2D c(img);
    float s = c.unit(), ox = (c.w() - s) * 0.5f, oy = (c.h() - s) * 0.5f;
    PaintSpeaker(c, s, ox, oy);
    float t = std::max(1.5f, s * 0.06f);
    if (on) {
        for (float r : {0.18f, 0.32f}) {
            c.Fill(
                [&](float x, float y) {
                    float cx = ox + s * 0.46f, cy = oy + s * 0.5f;
                    float d = Ring(Circle(x, y, cx, cy, s * r), t);
                    // Only the right-hand arc, within 50 degrees of the horizontal.
                    float ang = std::atan2(y - cy, x - cx) * kRad2Deg;
                    return (x > cx && std::fabs(ang) < 50) ? d : std::max(d, 1e3f);
                },
                Color(1, 1, 1, 1));
        }
    } else {
        float cx = ox + s * 0.74f, cy = oy + s * 0.5f, a = s * 0.14f;
        c.Fill([&](float x, float y) { return Segment(x, y, cx - a, cy - a, cx + a, cy + a, t); },
               Color(1, 1, 1, 1));
        c.Fill([&](float x, float y) { return Segment(x, y, cx - a, cy + a, cx + a, cy - a, t); },
               Color(1, 1, 1, 1));
    }
}

void PaintBattery(UiImage& img, int segments) {
    Canvas2D c(img);
    // A horizontal cell with a tip on the right and five segments; lit ones green, the last one red.
    float w = c.w(), h = c.h();
    float tipW = w * 0.06f, bodyW = w - tipW - 1, t = std::max(1.5f, std::min(w, h) * 0.07f);
    float hw = bodyW * 0.5f, hh = h * 0.5f - 0.5f;
    c.Fill(
        [&](float x, float y) {
            return Ring(RoundRect(x, y, hw + 0.5f, h * 0.5f, hw - t * 0.5f, hh - t * 0.5f, t), t);
        },
        Color(1, 1, 1, 1));
    c.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, bodyW + tipW * 0.5f, h * 0.5f, tipW * 0.5f, h * 0.2f, t * 0.3f);
        },
        Color(1, 1, 1, 1));
    float inner = bodyW - 4 * t, gap = t * 0.6f, segW = (inner - 4 * gap) / 5;
    for (int i = 0; i < segments && i < 5; ++i) {
        float x0 = 2 * t + 0.5f + static_cast<float>(i) * (segW + gap);
        Color col = segments == 1 ? Color(0.9f, 0.2f, 0.15f, 1) : Color(0.45f, 0.9f, 0.35f, 1);
        c.Fill(
            [&](float x, float y) {
                return RoundRect(x, y, x0 + segW * 0.5f, h * 0.5f, segW * 0.5f, hh - 2 * t, t * 0.2f);
            },
            col);
    }
}

void PaintBlood(UiImage& img) {
    Canvas2D c(img);
    float w = c.w(), h = c.h(), u = c.unit();
    // Darkening towards the edges, then drops scattered along the border.
    c.Paint(
        [&](float x, float y) {
            float dx = (x / w - 0.5f) * 2, dy = (y / h - 0.5f) * 2;
            float r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
            return Mathf::SmoothStep(0, 1, (r - 0.45f) / 0.55f) * 0.85f;
        },
        Color(0.45f, 0.0f, 0.0f, 1));
    for (int i = 0; i < 40; ++i) {
        float side = Hash(i * 7 + 1), along = Hash(i * 7 + 2), depth = Hash(i * 7 + 3) * 0.18f;
        float cx = side < 0.5f ? along * w : (side < 0.75f ? depth * w : (1 - depth) * w);
        float cy = side < 0.25f ? depth * h : side < 0.5f ? (1 - depth) * h : along * h;
        float r = u * (0.015f + Hash(i * 7 + 4) * 0.05f);
        float drip = Hash(i * 7 + 5) * u * 0.12f;
        c.Fill(
            [&](float x, float y) {
                return std::min(Circle(x, y, cx, cy, r), Segment(x, y, cx, cy, cx, cy - drip, r * 0.6f));
            },
            Color(0.55f, 0.02f, 0.02f, 0.9f));
    }
}

}  // namespace

uint64_t NextUiImageVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

SpriteLibrary::SpriteLibrary() {
    Register("White", [](UiImage& img) { std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{255}); });
    Register("Panel", [](UiImage& img) { PaintPanel(img, 0.12f, false); });
    Register("Button", [](UiImage& img) { PaintPanel(img, 0.22f, true); });
    Register("InputField", [](UiImage& img) { PaintPanel(img, 0.15f, true); });
    Register("Checkmark", [](UiImage& img) {
        Canvas2D c(img);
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
        std::vector<Vector2> tri{{ox + s * 0.5f, oy + s * 0.25f},
                                 {ox + s * 0.85f, oy + s * 0.7f},
                                 {ox + s * 0.15f, oy + s * 0.7f}};
        c.Fill([&](float x, float y) { return Polygon(x, y, tri); }, Color(1, 1, 1, 1));
    });
    Register("PadBorder", [](UiImage& img) {
        Canvas2D c(img);
        float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f, t = std::max(2.0f, r * 0.06f);
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r - 1); }, Color(1, 1, 1, 0.18f));
        c.Fill([&](float x, float y) { return Ring(Circle(x, y, cx, cy, r - t * 0.5f - 0.5f), t); },
               Color(1, 1, 1, 0.75f));
    });
    Register("PadKnob", [](UiImage& img) {
        Canvas2D c(img);
        float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f;
        c.Paint(
            [&](float x, float y) {
                return 1 - Mathf::Clamp01((std::hypot(x - cx, y - cy) - r * 0.8f) / (r * 0.2f));
            },
            Color(0, 0, 0, 0.35f));
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r * 0.8f); }, Color(1, 1, 1, 0.85f));
    });
    Register("SoundOn", [](UiImage& img) { PaintSound(img, true); });
    Register("SoundOff", [](UiImage& img) { PaintSound(img, false); });
    for (int i = 0; i <= 5; ++i)
        Register("Battery" + std::to_string(i), [i](UiImage& img) { PaintBattery(img, i); });
    Register("BloodOverlay", PaintBlood);
    Register("AimDot", [](UiImage& img) {
        Canvas2D c(img);
        float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f;
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r - 0.5f); }, Color(0, 0, 0, 0.5f));
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r * 0.62f); }, Color(1, 1, 1, 1));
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
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.lastFrame + keepFrames < frame ? cache_.erase(it) : std::next(it);
}

}  // namespace engine
