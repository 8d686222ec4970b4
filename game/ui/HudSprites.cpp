/*
 * Draws the HUD's sprites in code and registers a painter under each name. A painter wraps the
 * image it is handed in a Canvas2D and lays shapes over one another, later ones on top. Fill takes
 * a signed distance, negative inside the shape, while Paint takes the coverage itself, 0 to 1.
 * Sizes follow the canvas, so the pictures scale with it.
 */
#include "game/ui/HudSprites.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/SpritePaint.h"
#include "engine/ui/Sprites.h"

namespace Pomby {

namespace {

using engine::Color;
using engine::kRad2Deg;
namespace Mathf = engine::Mathf;
using engine::UiImage;
using engine::Vector2;
using namespace engine::paint;

void PaintSpeaker(Canvas2D& c, float s, float ox, float oy) {
    // Box and cone, facing right, in a square of side s from (ox, oy).
    c.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, ox + s * 0.2f, oy + s * 0.5f, s * 0.1f, s * 0.14f, s * 0.03f);
        },
        Color(1, 1, 1, 1));
    // The narrow end, 0.36 to 0.64 of s, matches the height of the box and starts at 0.24, inside
    // the box's right edge at 0.3, so no gap shows between them.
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
                    // A large distance puts the pixel far outside the shape, which cuts away the
                    // rest of the ring.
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
    // Two walls and two clearances, each t wide, come off the body. For a 100 by 40 image t is
    // 2.8, bodyW 93, inner 81.8, gap 1.68 and segW about 15.0; the last segment ends at 87.9, one
    // t short of the wall's inner side at 90.7.
    float inner = bodyW - 4 * t, gap = t * 0.6f, segW = (inner - 4 * gap) / 5;
    // Zero or less leaves the case empty; more than five draws five.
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
            // 0 in the middle, 1 in the corners, about 0.71 halfway along an edge. The tint starts
            // at 0.45, so the centre stays clear; the middle of an edge gets about 0.38 and a
            // corner 0.85.
            float r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
            return Mathf::SmoothStep(0, 1, (r - 0.45f) / 0.55f) * 0.85f;
        },
        Color(0.45f, 0.0f, 0.0f, 1));
    for (int i = 0; i < 40; ++i) {
        float side = Hash(i * 7 + 1), along = Hash(i * 7 + 2), depth = Hash(i * 7 + 3) * 0.18f;
        // side picks the edge: below 0.25 low y, below 0.5 high y, below 0.75 left, otherwise
        // right. With side 0.6 and depth 0.09 the drop sits 9 percent of the width in from the
        // left.
        float cx = side < 0.5f ? along * w : (side < 0.75f ? depth * w : (1 - depth) * w);
        float cy = side < 0.25f ? depth * h : side < 0.5f ? (1 - depth) * h : along * h;
        float r = u * (0.015f + Hash(i * 7 + 4) * 0.05f);
        float drip = Hash(i * 7 + 5) * u * 0.12f;
        c.Fill(
            [&](float x, float y) {
                // The smaller distance joins drop and drip into one shape, so the translucent
                // colour is not laid on twice where they overlap.
                return std::min(Circle(x, y, cx, cy, r), Segment(x, y, cx, cy, cx, cy - drip, r * 0.6f));
            },
            Color(0.55f, 0.02f, 0.02f, 0.9f));
    }
}

}  // namespace

void RegisterHudSprites(engine::SpriteLibrary& sprites) {
    sprites.Register("PadBorder", [](UiImage& img) {
        Canvas2D c(img);
        float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f, t = std::max(2.0f, r * 0.06f);
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r - 1); }, Color(1, 1, 1, 0.18f));
        c.Fill([&](float x, float y) { return Ring(Circle(x, y, cx, cy, r - t * 0.5f - 0.5f), t); },
               Color(1, 1, 1, 0.75f));
    });
    sprites.Register("PadKnob", [](UiImage& img) {
        Canvas2D c(img);
        float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f;
        c.Paint(
            [&](float x, float y) {
                // Full up to 0.8 r and gone at r: with r 50, a distance of 45 gives 0.5. The knob
                // drawn over it leaves a soft shadow around its rim.
                return 1 - Mathf::Clamp01((std::hypot(x - cx, y - cy) - r * 0.8f) / (r * 0.2f));
            },
            Color(0, 0, 0, 0.35f));
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r * 0.8f); }, Color(1, 1, 1, 0.85f));
    });
    sprites.Register("SoundOn", [](UiImage& img) { PaintSound(img, true); });
    sprites.Register("SoundOff", [](UiImage& img) { PaintSound(img, false); });
    // i is captured by value, since the loop variable is gone if a painter runs after
    // registration.
    for (int i = 0; i <= 5; ++i)
        sprites.Register("Battery" + std::to_string(i), [i](UiImage& img) { PaintBattery(img, i); });
    sprites.Register("BloodOverlay", PaintBlood);
    sprites.Register("AimDot", [](UiImage& img) {
        Canvas2D c(img);
        float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f;
        // The dark disc goes first; the white one covers 0.62 of r and leaves a dark rim.
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r - 0.5f); }, Color(0, 0, 0, 0.5f));
        c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r * 0.62f); }, Color(1, 1, 1, 1));
    });
}

}  // namespace Pomby
