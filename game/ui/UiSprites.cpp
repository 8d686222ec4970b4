/*
 * Draws the interface's pictures from signed distances: a shape function is negative inside the
 * shape, and the canvas colours the pixels there. std::max of two distances keeps their overlap,
 * std::min joins them, and a negated one cuts a hole. y grows upwards, and sizes are mostly
 * fractions of the canvas with small floors in pixels, so the proportions hold as the size
 * changes. Later fills lie on earlier ones, so painters go from the backing to the details.
 * RegisterUiSprites ties the painters to names; the icons share one round button and differ in the
 * glyph on it.
 */
#include "game/ui/UiSprites.h"

#include "game/ui/HudSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/SpritePaint.h"
#include "engine/ui/Sprites.h"

namespace Pomby {

namespace {

using engine::Color;
using engine::UiImage;
using engine::Vector2;
using namespace engine::paint;

// The interface's colours: near-black panels, bone-white lines and glyphs. Buttons are light at the
// rim so that the orange tint of a chosen button shows on them.
constexpr Color kPanelTop{0.105f, 0.098f, 0.092f, 1.0f};
constexpr Color kPanelBottom{0.052f, 0.049f, 0.047f, 1.0f};
// The alpha of 0.55 lets the panel's gradient show through its outline.
constexpr Color kPanelEdge{0.62f, 0.56f, 0.46f, 0.55f};
constexpr Color kBone{0.93f, 0.89f, 0.81f, 1.0f};
constexpr Color kButtonTop{0.27f, 0.26f, 0.25f, 1.0f};
constexpr Color kButtonBottom{0.16f, 0.155f, 0.15f, 1.0f};
constexpr Color kButtonRim{0.92f, 0.9f, 0.86f, 1.0f};

// A fill whose colour runs from top to bottom.
template <class Dist>
void FillGradient(Canvas2D& c, Dist dist, Color top, Color bottom) {
    const float h = c.h();
    // y / h is 0 at the canvas's bottom and 1 at its top, so the colours run over the whole canvas
    // and not over the shape: a small shape in the middle gets only the middle of the range.
    c.FillShaded(dist, [&](float, float y) { return Color::Lerp(bottom, top, y / h); });
}

// ---- Panels and buttons ----

// A dialog's panel, inset from the picture's edge by a soft shadow that sets it off whatever is
// under it.
void PaintPanel(UiImage& img) {
    Canvas2D c(img);
    // The margin left for the shadow: a unit of 400 gives 14 pixels, below about 86 the floor of 3
    // holds, above about 629 the cap of 22.
    const float m = std::clamp(c.unit() * 0.035f, 3.0f, 22.0f);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, pw = hw - m, ph = hh - m;
    const float r = std::min(28.0f, c.unit() * 0.06f) + 2;
    const float t = std::max(1.5f, c.unit() * 0.005f);
    auto body = [&](float x, float y) { return RoundRect(x, y, hw, hh, pw, ph, r); };
    c.Paint(
        [&](float x, float y) {
            const float d = body(x, y);
            if (d <= 0) return 0.0f;
            const float k = 1 - engine::Mathf::Clamp01(d / m);
            // Squaring makes the shadow fall off quickly: 0.6 at the panel's rim, 0.15 halfway
            // through the margin, 0 a full margin away. Under the panel none is needed, as the
            // opaque body covers it.
            return k * k * 0.6f;
        },
        Color(0, 0, 0, 1));
    FillGradient(c, body, kPanelTop, kPanelBottom);
    // The corner radius shrinks along with the box, so the line follows the panel's corners.
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, hw, hh, pw - t, ph - t, r - t * 0.5f), t); }, kPanelEdge);
    // A faint line under the top edge, as light catching a bevel.
    c.Fill(
        [&](float x, float y) {
            // hh - y is negative only in the upper half, so the maximum cuts the ring's lower half
            // away.
            return std::max(Ring(RoundRect(x, y, hw, hh, pw - 3 * t, ph - 3 * t, r - 2 * t), t * 0.8f), hh - y);
        },
        Color(1, 1, 1, 0.05f));
}

void PaintButton(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, r = c.unit() * 0.2f;
    // The floor keeps the rim visible on small buttons: a unit of 100 gives 3.6 pixels, one of 30
    // gives 1.5 instead of 1.08.
    const float t = std::max(1.5f, c.unit() * 0.036f);
    auto body = [&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 0.5f, hh - 0.5f, r); };
    FillGradient(c, body, kButtonTop, kButtonBottom);
    // The box is taken in by half the rim's thickness, plus the body's own half pixel, to line the
    // rim up with the body's edge.
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, hw, hh, hw - t * 0.5f - 0.5f, hh - t * 0.5f - 0.5f, r), t); },
           kButtonRim);
}

// ---- Icons: drawn in a square of side s whose bottom left corner is (ox, oy) ----

struct Square {
    float ox, oy, s;
    // Turns a fraction of the square into canvas pixels: with ox = 10 and s = 200, u = 0.5 gives
    // 110. The glyphs are laid out in these fractions, so they scale with the button.
    float X(float u) const { return ox + u * s; }
    float Y(float v) const { return oy + v * s; }
};

using IconPainter = std::function<void(Canvas2D&, const Square&, Color)>;

void IconClose(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.08f;
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.32f), q.Y(0.32f), q.X(0.68f), q.Y(0.68f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.32f), q.Y(0.68f), q.X(0.68f), q.Y(0.32f), t); }, col);
}

void IconConfirm(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.085f;
    // Both strokes use (0.44, 0.34), the tick's lowest point; if one is moved without the other,
    // the corner opens.
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.28f), q.Y(0.5f), q.X(0.44f), q.Y(0.34f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.44f), q.Y(0.34f), q.X(0.73f), q.Y(0.68f), t); }, col);
}

void IconBack(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.08f;
    // All three strokes start at (0.3, 0.5), the arrow's tip: the shaft runs right from it, the
    // two barbs slant up and down by 0.17.
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.3f), q.Y(0.5f), q.X(0.72f), q.Y(0.5f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.3f), q.Y(0.5f), q.X(0.47f), q.Y(0.67f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.3f), q.Y(0.5f), q.X(0.47f), q.Y(0.33f), t); }, col);
}

void IconPause(Canvas2D& c, const Square& q, Color col) {
    // Bars centred at 0.4 and 0.6 with a half width of 0.055 leave a gap from 0.455 to 0.545, a
    // little narrower than a bar.
    for (float u : {0.4f, 0.6f})
        c.Fill([&](float x, float y) { return RoundRect(x, y, q.X(u), q.Y(0.5f), q.s * 0.055f, q.s * 0.17f, q.s * 0.02f); }, col);
}

void IconPlay(Canvas2D& c, const Square& q, Color col) {
    // The corners average to about x = 0.507, so the triangle looks centred although its tip lies
    // farther from the middle than its back.
    std::vector<Vector2> tri{{q.X(0.4f), q.Y(0.3f)}, {q.X(0.72f), q.Y(0.5f)}, {q.X(0.4f), q.Y(0.7f)}};
    // Taking a constant off the distance grows the triangle by a hundredth of the square.
    c.Fill([&](float x, float y) { return Polygon(x, y, tri) - q.s * 0.01f; }, col);
}

void IconArrow(Canvas2D& c, const Square& q, Color col, bool left) {
    // The right arrow mirrors the left about 0.5: tips at 0.38 and 0.62, tails at 0.6 and 0.4.
    const float t = q.s * 0.09f, tip = left ? 0.38f : 0.62f, tail = left ? 0.6f : 0.4f;
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(tail), q.Y(0.7f), q.X(tip), q.Y(0.5f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(tip), q.Y(0.5f), q.X(tail), q.Y(0.3f), t); }, col);
}

void IconGear(Canvas2D& c, const Square& q, Color col) {
    const float cx = q.X(0.5f), cy = q.Y(0.5f), r = q.s * 0.2f;
    c.Fill(
        [&](float x, float y) {
            // Eight whole waves fit into the circle, so the teeth meet without a break where the
            // angle jumps from π to -π.
            const float a = std::atan2(y - cy, x - cx);
            // Eight teeth: the rim swells where the cosine of eight times the angle is high.
            const float tooth = std::clamp(std::cos(a * 8) * 3.0f, -1.0f, 1.0f) * 0.5f + 0.5f;
            // tooth is 1 on a tooth and 0 between two: at angle 0 the cosine is 1 and the radius
            // 0.26 of the square, at 22.5 degrees it is -1 and the radius 0.2. The factor 3 before
            // the clamp flattens tips and gaps and makes the flanks steep.
            const float outer = Circle(x, y, cx, cy, r + tooth * q.s * 0.06f);
            // The negated inner circle is positive within the hole, so the maximum drops the
            // pixels there.
            return std::max(outer, -Circle(x, y, cx, cy, r * 0.42f));
        },
        col);
}

void IconSliders(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.05f;
    const float knob[] = {0.38f, 0.62f, 0.46f};
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 0.33, 0.5 and 0.67 of the square, counted from the bottom, in the order
        // of the knobs' positions.
        const float v = 0.33f + 0.17f * static_cast<float>(i);
        c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.27f), q.Y(v), q.X(0.73f), q.Y(v), t); }, col);
        c.Fill([&](float x, float y) { return Circle(x, y, q.X(knob[i]), q.Y(v), q.s * 0.055f); }, col);
    }
}

void IconGlobe(Canvas2D& c, const Square& q, Color col) {
    const float cx = q.X(0.5f), cy = q.Y(0.5f), r = q.s * 0.22f, t = q.s * 0.045f;
    c.Fill([&](float x, float y) { return Ring(Circle(x, y, cx, cy, r), t); }, col);
    // Meridian: an ellipse half as wide; the equator and two parallels.
    c.Fill(
        [&](float x, float y) {
            // Stretching x by 2.2 turns the circle into an upright ellipse; dividing by it again
            // brings the width back to pixels. The ellipse crosses the middle at 0.48 of the
            // radius and would reach 1.056 radii up, hence the cut at r.
            const float dx = (x - cx) * 2.2f, dy = y - cy;
            return std::max(Ring(std::hypot(dx, dy) / 2.2f - r * 0.48f, t * 0.8f), std::fabs(dy) - r);
        },
        col);
    // This bar and the next go straight through the centre, one across and one upright; the
    // circle's distance clips their ends to the globe.
    c.Fill([&](float x, float y) { return std::max(std::fabs(y - cy) - t * 0.4f, Circle(x, y, cx, cy, r)); }, col);
    c.Fill([&](float x, float y) { return std::max(std::fabs(x - cx) - t * 0.4f, Circle(x, y, cx, cy, r)); }, col);
}

void Speaker(Canvas2D& c, const Square& q, Color col) {
    c.Fill([&](float x, float y) { return RoundRect(x, y, q.X(0.33f), q.Y(0.5f), q.s * 0.06f, q.s * 0.08f, q.s * 0.015f); }, col);
    // The cone starts at 0.36, inside the box that ends at 0.39, so no seam shows between them.
    std::vector<Vector2> cone{{q.X(0.36f), q.Y(0.42f)}, {q.X(0.5f), q.Y(0.3f)}, {q.X(0.5f), q.Y(0.7f)}, {q.X(0.36f), q.Y(0.58f)}};
    c.Fill([&](float x, float y) { return Polygon(x, y, cone); }, col);
}

void IconSound(Canvas2D& c, const Square& q, Color col, bool on) {
    Speaker(c, q, col);
    const float t = q.s * 0.045f, cx = q.X(0.5f), cy = q.Y(0.5f);
    if (on) {
        for (float r : {0.1f, 0.19f})
            c.Fill(
                [&](float x, float y) {
                    const float ang = std::atan2(y - cy, x - cx);
                    const float d = Ring(Circle(x, y, cx, cy, q.s * r), t);
                    // The arcs reach 0.85 radians, about 49 degrees, above and below the
                    // horizontal; the large distance elsewhere counts as far outside, so nothing
                    // is drawn there.
                    return x > cx && std::fabs(ang) < 0.85f ? d : 1e3f;
                },
                col);
    } else {
        // The cross begins at 0.58, clear of the cone's wide end at 0.5.
        c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.58f), q.Y(0.42f), q.X(0.74f), q.Y(0.58f), t); }, col);
        c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.58f), q.Y(0.58f), q.X(0.74f), q.Y(0.42f), t); }, col);
    }
}

// Two heads and shoulders: a page of people.
void IconPeople(Canvas2D& c, const Square& q, Color col) {
    for (float u : {0.4f, 0.6f}) {
        c.Fill([&](float x, float y) { return Circle(x, y, q.X(u), q.Y(0.6f), q.s * 0.075f); }, col);
        c.Fill(
            [&](float x, float y) {
                // The second term keeps the disc's upper half; its top at 0.49 leaves a gap below
                // the head, which begins at 0.525.
                return std::max(Circle(x, y, q.X(u), q.Y(0.36f), q.s * 0.13f), q.Y(0.36f) - y);
            },
            col);
    }
}

// A speech bubble with three dots: a page of news and talk.
void IconBubble(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.045f;
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, q.X(0.5f), q.Y(0.55f), q.s * 0.22f, q.s * 0.15f, q.s * 0.07f), t); }, col);
    // The tail starts at 0.41, just above the bubble's lower edge at 0.4, so it joins the outline.
    std::vector<Vector2> tail{{q.X(0.36f), q.Y(0.41f)}, {q.X(0.46f), q.Y(0.41f)}, {q.X(0.34f), q.Y(0.29f)}};
    c.Fill([&](float x, float y) { return Polygon(x, y, tail); }, col);
    for (float u : {0.41f, 0.5f, 0.59f})
        c.Fill([&](float x, float y) { return Circle(x, y, q.X(u), q.Y(0.55f), q.s * 0.028f); }, col);
}

void IconShield(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.045f;
    auto shield = [&](float x, float y) {
        // The top half a rounded box, the bottom a point.
        const float box = RoundRect(x, y, q.X(0.5f), q.Y(0.58f), q.s * 0.17f, q.s * 0.12f, q.s * 0.03f);
        // The triangle's top at 0.5 lies above the box's bottom at 0.46; without this overlap the
        // two would not be one shape.
        std::vector<Vector2> point{{q.X(0.33f), q.Y(0.5f)}, {q.X(0.5f), q.Y(0.27f)}, {q.X(0.67f), q.Y(0.5f)}};
        // The parts are joined before Ring is applied, so the line runs round the whole shield and
        // not round each part.
        return std::min(box, Polygon(x, y, point));
    };
    c.Fill([&](float x, float y) { return Ring(shield(x, y), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.43f), q.Y(0.5f), q.X(0.49f), q.Y(0.44f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.49f), q.Y(0.44f), q.X(0.58f), q.Y(0.58f), t); }, col);
}

void IconPower(Canvas2D& c, const Square& q, Color col) {
    const float cx = q.X(0.5f), cy = q.Y(0.48f), t = q.s * 0.06f;
    c.Fill(
        [&](float x, float y) {
            const float d = Ring(Circle(x, y, cx, cy, q.s * 0.18f), t);
            const float ang = std::atan2(x - cx, y - cy);  // 0 straight up
            // Leaves a gap of 0.6 radians, about 34 degrees, to each side of the top for the
            // upright stroke.
            return std::fabs(ang) < 0.6f ? 1e3f : d;
        },
        col);
    // The stroke ends 0.24 above the centre, beyond the ring's radius of 0.18, so it stands out
    // through the gap.
    c.Fill([&](float x, float y) { return Segment(x, y, cx, cy + q.s * 0.02f, cx, cy + q.s * 0.24f, t); }, col);
}

// An open hand, palm forward: press and hold.
void IconHand(Canvas2D& c, const Square& q, Color col) {
    c.Fill([&](float x, float y) { return RoundRect(x, y, q.X(0.5f), q.Y(0.4f), q.s * 0.13f, q.s * 0.12f, q.s * 0.06f); }, col);
    // Each pair is a finger's x and the height of its tip. The fingers start at 0.42, inside the
    // palm whose top is at 0.52, so they grow out of it without a gap.
    const float fingers[][2] = {{0.4f, 0.6f}, {0.47f, 0.64f}, {0.54f, 0.63f}, {0.61f, 0.58f}};
    for (const auto& f : fingers)
        c.Fill([&](float x, float y) { return Segment(x, y, q.X(f[0]), q.Y(0.42f), q.X(f[0]), q.Y(f[1]), q.s * 0.055f); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.38f), q.Y(0.36f), q.X(0.3f), q.Y(0.47f), q.s * 0.055f); }, col);
}

// A chevron pointing down over a line: get down low.
void IconCrouch(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.08f;
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.32f), q.Y(0.6f), q.X(0.5f), q.Y(0.42f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.5f), q.Y(0.42f), q.X(0.68f), q.Y(0.6f), t); }, col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.32f), q.Y(0.3f), q.X(0.68f), q.Y(0.3f), t * 0.8f); }, col);
}

// A satchel: the things carried.
void IconBag(Canvas2D& c, const Square& q, Color col) {
    const float t = q.s * 0.05f;
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, q.X(0.5f), q.Y(0.43f), q.s * 0.2f, q.s * 0.14f, q.s * 0.04f), t); }, col);
    c.Fill(
        [&](float x, float y) {
            // The handle is a ring centred on the bag's top edge at 0.57 (0.43 + 0.14); the second
            // term removes its lower half, which would otherwise run across the bag.
            return std::max(Ring(Circle(x, y, q.X(0.5f), q.Y(0.57f), q.s * 0.09f), t), q.Y(0.57f) - y);
        },
        col);
    c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.3f), q.Y(0.47f), q.X(0.7f), q.Y(0.47f), t * 0.8f); }, col);
}

// A torch lying on its side, beam to the right.
void IconFlashlight(Canvas2D& c, const Square& q, Color col) {
    c.Fill([&](float x, float y) { return RoundRect(x, y, q.X(0.4f), q.Y(0.5f), q.s * 0.13f, q.s * 0.06f, q.s * 0.02f); }, col);
    // The head starts at 0.52, within the barrel that ends at 0.53, and widens from 0.12 to 0.24
    // towards the beam.
    std::vector<Vector2> head{{q.X(0.52f), q.Y(0.44f)}, {q.X(0.62f), q.Y(0.38f)}, {q.X(0.62f), q.Y(0.62f)}, {q.X(0.52f), q.Y(0.56f)}};
    c.Fill([&](float x, float y) { return Polygon(x, y, head); }, col);
    // The rays fan out: they start at 0.6 of their ends' distance from the axis, so the lowest
    // goes from 0.416 to 0.36 and the middle one stays level.
    for (float v : {0.36f, 0.5f, 0.64f})
        c.Fill([&](float x, float y) { return Segment(x, y, q.X(0.67f), q.Y(0.5f + (v - 0.5f) * 0.6f), q.X(0.76f), q.Y(v), q.s * 0.035f); }, col);
}

// A round button: dark disc, light rim, the icon in bone white.
void PaintRoundButton(UiImage& img, const IconPainter& icon) {
    Canvas2D c(img);
    // One pixel is kept free round the disc: a unit of 64 gives a radius of 31.
    const float s = c.unit(), cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = s * 0.5f - 1;
    const float t = std::max(1.5f, s * 0.04f);
    c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r); }, Color(0.1f, 0.095f, 0.09f, 0.88f));
    c.Fill([&](float x, float y) { return Ring(Circle(x, y, cx, cy, r - t * 0.5f), t); }, Color(0.88f, 0.85f, 0.8f, 0.75f));
    // On a canvas that is not square the icon's square is centred like the disc. The icon goes on
    // last, or the disc would cover it.
    icon(c, Square{(c.w() - s) * 0.5f, (c.h() - s) * 0.5f, s}, kBone);
}

// ---- The key pad, the code paper, the diary page ----

void PaintKeypadPlate(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, u = c.unit(), r = u * 0.06f;
    auto body = [&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 1, hh - 1, r); };
    FillGradient(c, body, Color(0.36f, 0.37f, 0.38f, 1), Color(0.2f, 0.21f, 0.22f, 1));
    // Brushed metal: each row of pixels a little lighter or darker than the next.
    c.FillShaded(body, [&](float, float y) { return Color(1, 1, 1, Hash(static_cast<int>(y) * 13 + 5) * 0.07f); });
    const float t = std::max(1.5f, u * 0.012f);
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, hw, hh, hw - t, hh - t, r), t); }, Color(0.08f, 0.08f, 0.09f, 0.9f));
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, hw, hh, hw - 3 * t, hh - 3 * t, r * 0.8f), t * 0.7f); },
           Color(1, 1, 1, 0.18f));
    // Four screws in the corners, each with its slot.
    const float inset = u * 0.07f, sr = u * 0.022f;
    const float xs[] = {inset, c.w() - inset}, ys[] = {inset, c.h() - inset};
    int k = 0;
    for (float sx : xs)
        for (float sy : ys) {
            c.Fill([&](float x, float y) { return Circle(x, y, sx, sy, sr); }, Color(0.55f, 0.55f, 0.56f, 1));
            c.Fill([&](float x, float y) { return Ring(Circle(x, y, sx, sy, sr), std::max(1.0f, sr * 0.2f)); }, Color(0.1f, 0.1f, 0.1f, 0.8f));
            // k turns each slot 0.9 radians further than the last, so the angles are 0.6, 1.5, 2.4
            // and 3.3 and the slots do not line up. A slot reaches 0.7 of the screw's radius to
            // each side.
            const float a = 0.6f + static_cast<float>(k++) * 0.9f, dx = std::cos(a) * sr * 0.7f, dy = std::sin(a) * sr * 0.7f;
            c.Fill([&](float x, float y) { return Segment(x, y, sx - dx, sy - dy, sx + dx, sy + dy, std::max(1.0f, sr * 0.22f)); },
                   Color(0.12f, 0.12f, 0.12f, 0.9f));
        }
}

void PaintKeypadKey(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, u = c.unit(), r = u * 0.16f, b = std::max(2.0f, u * 0.07f);
    // A raised key: dark shadow below, the bevel lighter at the top, the face a soft dome.
    c.Fill([&](float x, float y) { return RoundRect(x, y, hw, hh - b * 0.4f, hw - 1, hh - b * 0.6f, r); }, Color(0.04f, 0.04f, 0.05f, 0.9f));
    // The body is shifted up and the shadow down. With a unit of 100, b is 7: the shadow starts
    // 1.4 pixels above the canvas's bottom and the body 5.6, which leaves a dark strip of 4.2
    // under the key.
    auto body = [&](float x, float y) { return RoundRect(x, y, hw, hh + b * 0.3f, hw - 1.5f, hh - b * 0.5f, r); };
    FillGradient(c, body, Color(0.78f, 0.78f, 0.76f, 1), Color(0.42f, 0.42f, 0.42f, 1));
    // The face is smaller than the body and its gradient weaker (0.62 to 0.5 against 0.78 to
    // 0.42), so the body's border shows round it as the bevel.
    auto face = [&](float x, float y) { return RoundRect(x, y, hw, hh + b * 0.35f, hw - b - 1, hh - b * 1.3f, r * 0.8f); };
    FillGradient(c, face, Color(0.62f, 0.62f, 0.6f, 1), Color(0.5f, 0.5f, 0.49f, 1));
}

// The jagged edge of torn paper: the rectangle's distance, pushed in by repeatable noise.
float TornEdge(float x, float y, float w, float h, float depth, int seed) {
    const float d = RoundRect(x, y, w * 0.5f, h * 0.5f, w * 0.5f - depth, h * 0.5f - depth, depth * 0.5f);
    // The noise runs along x + y, so it changes along level and upright edges alike; one step is
    // 1.5 depths, but at least 2 pixels.
    const float along = (x + y) / std::max(2.0f, depth * 1.5f);
    const int i = static_cast<int>(std::floor(along));
    const float f = along - static_cast<float>(i);
    // Blending two neighbouring values keeps the edge free of jumps: along = 7.25 takes three
    // quarters of value 7 and a quarter of value 8. The seed shifts the series, so papers with
    // different seeds tear differently.
    const float n = Hash(i + seed) * (1 - f) + Hash(i + 1 + seed) * f;
    return d + n * depth * 0.9f;
}

void PaintPaper(UiImage& img, Color top, Color bottom, bool ruled, int seed) {
    Canvas2D c(img);
    const float w = c.w(), h = c.h(), u = c.unit(), depth = std::max(2.0f, u * 0.025f);
    // The marks below are limited by this same distance, so creases, stain and rules stop at the
    // torn edge.
    auto sheet = [&](float x, float y) { return TornEdge(x, y, w, h, depth, seed); };
    FillGradient(c, sheet, top, bottom);
    // Creases where it was folded, and a stain.
    c.Fill([&](float x, float y) { return std::max(sheet(x, y), std::fabs(x - w * 0.52f) - 0.6f); }, Color(0.35f, 0.3f, 0.2f, 0.25f));
    c.Fill([&](float x, float y) { return std::max(sheet(x, y), std::fabs(y - h * 0.48f) - 0.6f); }, Color(0.35f, 0.3f, 0.2f, 0.18f));
    c.Paint(
        [&](float x, float y) {
            // The distance from the stain's centre, counted in stain radii: the opacity falls from
            // 0.35 in the middle to 0.175 at half a radius and 0 at one.
            const float r = std::hypot(x - w * 0.78f, y - h * 0.25f) / (u * 0.22f);
            return sheet(x, y) < 0 ? (1 - engine::Mathf::Clamp01(r)) * 0.35f : 0.0f;
        },
        Color(0.55f, 0.42f, 0.22f, 1));
    if (ruled) {
        // The spacing is 4.5 % of the height, 27 pixels for 600; the floor of 8 keeps the rules
        // apart on a small picture.
        const float gap = std::max(8.0f, h * 0.045f);
        const float first = h * 0.86f, last = h * 0.06f;
        c.Fill(
            [&](float x, float y) {
                // std::remainder gives the signed distance to the nearest multiple of gap, so both
                // sides of a rule count alike: with a gap of 27, points 26 and 28 below the first
                // rule are both 1 away. Taking off 0.45 makes a line about a pixel thick.
                const float line = std::fabs(std::remainder(first - y, gap)) - 0.45f;
                // Positive above the first rule and below the last limit, which keeps the page's
                // head and foot free.
                const float band = std::max(y - first - 1, last - y);
                // The last term starts the rules three depths from the left side. A pixel is inked
                // only where all four terms are negative.
                return std::max({sheet(x, y), line, band, depth * 3 - x});
            },
            Color(0.3f, 0.38f, 0.5f, 0.22f));
        c.Fill([&](float x, float y) { return std::max(sheet(x, y), std::fabs(x - w * 0.09f) - 0.6f); }, Color(0.6f, 0.2f, 0.2f, 0.3f));
    }
}

// ---- Bars, toggles, sliders ----

void PaintBarFrame(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, r = c.h() * 0.5f, t = std::max(1.5f, c.h() * 0.12f);
    c.Fill([&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 0.5f, hh - 0.5f, r); }, Color(0.05f, 0.05f, 0.05f, 0.75f));
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, hw, hh, hw - t * 0.5f - 0.5f, hh - t * 0.5f - 0.5f, r), t); },
           Color(0.88f, 0.85f, 0.8f, 0.8f));
}

void PaintBarFill(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, r = c.h() * 0.5f;
    // The same box and radius as the frame's backing, so at equal sizes the two outlines match.
    auto body = [&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 0.5f, hh - 0.5f, r); };
    FillGradient(c, body, Color(1.0f, 0.7f, 0.25f, 1), Color(0.85f, 0.38f, 0.05f, 1));
}

void PaintToggleBox(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, r = c.unit() * 0.18f, t = std::max(1.5f, c.unit() * 0.07f);
    c.Fill([&](float x, float y) { return RoundRect(x, y, hw, hh, hw - 0.5f, hh - 0.5f, r); }, Color(0.06f, 0.06f, 0.06f, 0.9f));
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, hw, hh, hw - t * 0.5f - 0.5f, hh - t * 0.5f - 0.5f, r), t); },
           Color(0.88f, 0.85f, 0.8f, 1));
}

void PaintSliderTrack(UiImage& img) {
    Canvas2D c(img);
    const float hw = c.w() * 0.5f, hh = c.h() * 0.5f, th = std::max(2.0f, c.h() * 0.16f);
    // The half height equals the corner radius, so the ends are round: a canvas 40 high gives th =
    // 6.4 and a track 12.8 high.
    c.Fill([&](float x, float y) { return RoundRect(x, y, hw, hh, hw - th, th, th); }, Color(0.85f, 0.82f, 0.76f, 0.55f));
}

// A dialog over a whole screen: the picture behind it dimmed, a panel in the middle. The panel's size
// follows the screen's height, as the canvases scale with it: 1.0 by 0.6 heights.
void PaintModalPanel(UiImage& img) {
    Canvas2D c(img);
    // A constant negative distance is inside everywhere, so the dimming covers the whole canvas.
    c.Fill([&](float, float) { return -1.0f; }, Color(0, 0, 0, 0.6f));
    // At 1920 by 1080 the half sizes are 540 and 324, a panel of 1080 by 648. On a canvas narrower
    // than that the width gives way and leaves 2 pixels at each side.
    const float hh = c.h() * 0.3f, hw = std::min(c.h() * 0.5f, c.w() * 0.5f - 2), cx = c.w() * 0.5f, cy = c.h() * 0.5f;
    const float r = c.h() * 0.03f, t = std::max(1.5f, c.h() * 0.004f);
    auto body = [&](float x, float y) { return RoundRect(x, y, cx, cy, hw, hh, r); };
    // FillGradient would spread the colours over the whole canvas; here 0 and 1 fall on the
    // panel's own bottom and top.
    c.FillShaded(body, [&](float, float y) { return Color::Lerp(kPanelBottom, kPanelTop, (y - (cy - hh)) / (2 * hh)); });
    c.Fill([&](float x, float y) { return Ring(RoundRect(x, y, cx, cy, hw - t, hh - t, r - t * 0.5f), t); }, kPanelEdge);
}

// Eight segments, dark red and bone in turn, under a brass rim.
void PaintPrizeWheel(UiImage& img) {
    Canvas2D c(img);
    const float cx = c.w() * 0.5f, cy = c.h() * 0.5f, r = c.unit() * 0.5f - 1;
    c.FillShaded([&](float x, float y) { return Circle(x, y, cx, cy, r); },
                 [&](float x, float y) {
                     // Moves the angle to 0 to 2π: the cast below cuts towards zero, so with
                     // negative angles the segments on both sides of 0 would merge.
                     const float a = std::atan2(y - cy, x - cx) + 3.14159265f;
                     // A segment spans 45 degrees: 280 degrees gives 6, bone, and 330 gives 7,
                     // red. The count must be even for the colours to alternate between the last
                     // segment and the first.
                     const int seg = static_cast<int>(a / (3.14159265f / 4)) % 2;
                     return seg ? Color(0.45f, 0.07f, 0.06f, 1) : Color(0.82f, 0.76f, 0.62f, 1);
                 });
    const float t = std::max(2.0f, r * 0.06f);
    c.Fill([&](float x, float y) { return Ring(Circle(x, y, cx, cy, r - t * 0.5f), t); }, Color(0.7f, 0.55f, 0.25f, 1));
    // The hub goes on last and hides the point where the segments meet.
    c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r * 0.1f); }, Color(0.7f, 0.55f, 0.25f, 1));
}

void PaintWheelPointer(UiImage& img) {
    Canvas2D c(img);
    // The corner at y = 1 is the lowest, so the pointer's tip points down.
    std::vector<Vector2> tri{{c.w() * 0.5f, 1}, {c.w() - 1, c.h() - 1}, {1, c.h() - 1}};
    c.Fill([&](float x, float y) { return Polygon(x, y, tri); }, kBone);
}

}  // namespace

void RegisterUiSprites(engine::SpriteLibrary& sprites) {
    RegisterHudSprites(sprites);
    sprites.Register("DialogPanel", PaintPanel);
    sprites.Register("DialogButton", PaintButton);
    sprites.Register("ModalPanel", PaintModalPanel);
    sprites.Register("PrizeWheel", PaintPrizeWheel);
    sprites.Register("WheelPointer", PaintWheelPointer);

    // The table holds painters of one signature; speaker and arrow need a further flag, which
    // small lambdas fix, giving two entries each.
    const std::pair<const char*, IconPainter> icons[] = {
        {"IconClose", IconClose},
        {"IconConfirm", IconConfirm},
        {"IconBack", IconBack},
        {"IconPause", IconPause},
        {"IconPlay", IconPlay},
        {"IconGear", IconGear},
        {"IconSliders", IconSliders},
        {"IconGlobe", IconGlobe},
        {"IconSoundOn", [](Canvas2D& c, const Square& q, Color col) { IconSound(c, q, col, true); }},
        {"IconSoundOff", [](Canvas2D& c, const Square& q, Color col) { IconSound(c, q, col, false); }},
        {"IconPeople", IconPeople},
        {"IconBubble", IconBubble},
        {"IconShield", IconShield},
        {"IconPower", IconPower},
        {"IconHand", IconHand},
        {"IconCrouch", IconCrouch},
        {"IconBag", IconBag},
        {"IconFlashlight", IconFlashlight},
        {"IconArrowLeft", [](Canvas2D& c, const Square& q, Color col) { IconArrow(c, q, col, true); }},
        {"IconArrowRight", [](Canvas2D& c, const Square& q, Color col) { IconArrow(c, q, col, false); }},
    };
    for (const auto& [name, icon] : icons) {
        // The copy gives the lambda a painter of its own: the table is local and gone once this
        // function returns, so a reference into it would dangle.
        IconPainter paint = icon;
        sprites.Register(name, [paint](UiImage& img) { PaintRoundButton(img, paint); });
    }

    sprites.Register("KeypadPlate", PaintKeypadPlate);
    sprites.Register("KeypadKey", PaintKeypadKey);
    sprites.Register("CodePaper", [](UiImage& img) {
        PaintPaper(img, Color(0.86f, 0.8f, 0.62f, 1), Color(0.74f, 0.67f, 0.5f, 1), false, 17);
    });
    sprites.Register("NotePaper", [](UiImage& img) {
        PaintPaper(img, Color(0.88f, 0.84f, 0.72f, 0.98f), Color(0.78f, 0.72f, 0.58f, 0.98f), true, 41);
    });
    sprites.Register("BarFrame", PaintBarFrame);
    sprites.Register("BarFill", PaintBarFill);
    sprites.Register("ToggleBox", PaintToggleBox);
    sprites.Register("SliderTrack", PaintSliderTrack);
}

}  // namespace Pomby
