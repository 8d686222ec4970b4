// The game's icon: a dark house with one lit window under a dusk sky and a crescent moon. One list of
// shapes is both rasterised here and written out as SVG, so the two cannot differ.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "app/Identity.h"

namespace {

// DrawIcon and IconSvg both read Shapes(), kFrame and kSky, so a moved or recoloured shape changes
// both outputs. The raster path samples points: Inside tests the frame, then the shapes from front
// to back, SkyAt fills what no shape covers, and the samples are averaged into a pixel. The SVG
// path lets SvgElement write the same shapes from back to front, clipped by the frame. A new Kind
// needs a case in Inside, Bounds and SvgElement alike.
constexpr float kCanvas = 256.0f;  // the shapes' coordinate space, y down as in SVG

struct Rgb {
    float r, g, b;
};

// Channels stay in the range 0 to 255, so DrawIcon can round an average straight to a byte:
// 0xe08a4a gives 224, 138, 74.
constexpr Rgb Hex(unsigned v) {
    return {static_cast<float>((v >> 16) & 0xff), static_cast<float>((v >> 8) & 0xff),
            static_cast<float>(v & 0xff)};
}

struct Stop {
    float offset;
    unsigned color;
};

// The sky runs from night at the top to the last light behind the hill.
constexpr float kSkyTop = 8.0f, kSkyBottom = 248.0f;
// Offsets must rise strictly, since SkyAt divides by the gap between neighbours, and begin at 0 so
// that every t has a stop before it.
constexpr std::array<Stop, 4> kSky{{{0.0f, 0x10163a}, {0.5f, 0x3d2b5c}, {0.78f, 0xb35a3c}, {1.0f, 0xe08a4a}}};

enum class Kind { Rect, RoundRect, Circle, Ellipse, Polygon };

// The length of v is not checked anywhere: Inside, Bounds and SvgElement index it by kind, so a
// shape must carry all the numbers its kind lists.
struct Shape {
    Kind kind;
    std::vector<float>
        v;  // Rect x y w h; RoundRect x y w h r; Circle cx cy r; Ellipse cx cy rx ry; Polygon x y ...
    unsigned color;                      // ignored by the frame, which is filled with the sky
    // In canvas coordinates, not relative to the shape. The moon's own centre (180, 72) is 14 and
    // 10 away from its hole's centre; 196 + 100 = 296 is within 27 squared, 729, so it is cut away
    // and a crescent remains.
    std::array<float, 3> hole{0, 0, 0};  // a circle cut out of the shape (cx cy r); r 0: none
};

constexpr unsigned kDark = 0x0a0910;

// Its top and bottom, 8 and 248, match kSkyTop and kSkyBottom, so the whole gradient shows inside
// it.
const Shape kFrame{Kind::RoundRect, {8, 8, 240, 240, 44}, 0};

// Order is depth, back to front: the window's bars must follow its pane or they would vanish
// behind it. The list is built on the first call and lives until the program ends, so callers may
// keep the reference.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes{
        {Kind::Circle, {180, 72, 30}, 0xefe6c4, {194, 62, 27}},  // the crescent moon
        {Kind::Circle, {58, 46, 2.5f}, 0xcfd3ee},
        {Kind::Circle, {96, 30, 2}, 0xcfd3ee},
        {Kind::Circle, {34, 96, 2}, 0xcfd3ee},
        {Kind::Circle, {222, 128, 2}, 0xcfd3ee},
        {Kind::Ellipse, {128, 292, 210, 100}, kDark},  // the hill
        {Kind::Polygon, {50, 124, 118, 60, 186, 124, 176, 124, 176, 210, 60, 210, 60, 124}, kDark},
        {Kind::Rect, {142, 70, 14, 40}, kDark},     // chimney
        {Kind::Rect, {84, 138, 26, 30}, 0xf6c65b},  // the lit window
        {Kind::Rect, {95.5f, 138, 3, 30}, kDark},
        {Kind::Rect, {84, 151.5f, 26, 3}, kDark},
        {Kind::Circle, {118, 100, 9}, 0xc77a3a},     // a dimmer light in the attic
        {Kind::Rect, {130, 170, 22, 40}, 0x221d2e},  // the door
    };
    return shapes;
}

// Comparing squares needs no root. The edge counts as inside, so for a hole the edge is cut away
// too.
bool InCircle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool Inside(const Shape& s, float x, float y) {
    const std::vector<float>& v = s.v;
    bool in = false;
    switch (s.kind) {
        case Kind::Rect:
            in = x >= v[0] && x <= v[0] + v[2] && y >= v[1] && y <= v[1] + v[3];
            break;
        case Kind::RoundRect: {
            float r = v[4];
            // Distance to the inner rectangle that the corner circles are centred on.
            float dx = std::max({v[0] + r - x, 0.0f, x - (v[0] + v[2] - r)});
            // In the frame, r is 44. Point (12, 12) has dx = dy = 40, and 3200 exceeds 1936, so
            // the corner is cut; at (12, 128) dy is 0 and 1600 passes.
            float dy = std::max({v[1] + r - y, 0.0f, y - (v[1] + v[3] - r)});
            in = x >= v[0] && x <= v[0] + v[2] && y >= v[1] && y <= v[1] + v[3] && dx * dx + dy * dy <= r * r;
            break;
        }
        case Kind::Circle:
            in = InCircle(x, y, v[0], v[1], v[2]);
            break;
        case Kind::Ellipse: {
            float ex = (x - v[0]) / v[2], ey = (y - v[1]) / v[3];
            in = ex * ex + ey * ey <= 1.0f;
            break;
        }
        case Kind::Polygon: {
            size_t n = v.size() / 2;
            // Even-odd rule: each edge crossed to the right of the point flips the answer. j
            // trails i and starts at the last vertex, which closes the outline.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
                // Treating one end of an edge as open counts a shared vertex once and skips level
                // edges, so yj - yi is never 0 in the division. On the house at y = 100 the roof
                // is crossed at x = 75.5 and 160.5: x = 118 flips once and is inside, x = 70 flips
                // twice and is outside.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            break;
        }
    }
    if (in && s.hole[2] > 0) in = !InCircle(x, y, s.hole[0], s.hole[1], s.hole[2]);
    return in;
}

struct Box {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A cheap first test for DrawIcon, so a box must never be smaller than its shape. The hole is
// ignored because it only takes area away.
Box Bounds(const Shape& s) {
    const std::vector<float>& v = s.v;
    switch (s.kind) {
        case Kind::Rect:
        case Kind::RoundRect:
            return {v[0], v[1], v[0] + v[2], v[1] + v[3]};
        case Kind::Circle:
            return {v[0] - v[2], v[1] - v[2], v[0] + v[2], v[1] + v[2]};
        case Kind::Ellipse:
            return {v[0] - v[2], v[1] - v[3], v[0] + v[2], v[1] + v[3]};
        case Kind::Polygon: {
            // Starts at the first vertex; starting at zeros would stretch every box to the origin.
            Box b{v[0], v[1], v[0], v[1]};
            for (size_t i = 0; i < v.size(); i += 2) {
                b.x0 = std::min(b.x0, v[i]);
                b.x1 = std::max(b.x1, v[i]);
                b.y0 = std::min(b.y0, v[i + 1]);
                b.y1 = std::max(b.y1, v[i + 1]);
            }
            return b;
        }
    }
    return {0, 0, 0, 0};
}

// Blends linearly between the two stops around y. At y = 68, t is 60 / 240 = 0.25, halfway from
// the first stop to the second, so red is 38.5, between 16 and 61. The clamp gives points beyond
// the sky the end colours.
Rgb SkyAt(float y) {
    float t = std::clamp((y - kSkyTop) / (kSkyBottom - kSkyTop), 0.0f, 1.0f);
    for (size_t i = 1; i < kSky.size(); ++i) {
        if (t <= kSky[i].offset) {
            float f = (t - kSky[i - 1].offset) / (kSky[i].offset - kSky[i - 1].offset);
            Rgb a = Hex(kSky[i - 1].color), b = Hex(kSky[i].color);
            return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
        }
    }
    return Hex(kSky.back().color);
}

// %g drops trailing zeros and hides float noise: 8 becomes "8" and 0.78f becomes "0.78".
std::string Num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

// The buffer holds exactly '#', six digits and the terminator, so a colour must fit in 24 bits.
// Padding keeps the leading zero of 0x0a0910.
std::string HexText(unsigned c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", c);
    return buf;
}

// The fill is passed in because the frame is written with the gradient or a plain colour instead
// of its own. Each element must end in "/>", where IconSvg inserts the mask.
std::string SvgElement(const Shape& s, const std::string& fill) {
    const std::vector<float>& v = s.v;
    std::string attrs = " fill=\"" + fill + "\"";
    switch (s.kind) {
        case Kind::Rect:
            return "<rect x=\"" + Num(v[0]) + "\" y=\"" + Num(v[1]) + "\" width=\"" + Num(v[2]) +
                   "\" height=\"" + Num(v[3]) + "\"" + attrs + "/>";
        case Kind::RoundRect:
            return "<rect x=\"" + Num(v[0]) + "\" y=\"" + Num(v[1]) + "\" width=\"" + Num(v[2]) +
                   "\" height=\"" + Num(v[3]) + "\" rx=\"" + Num(v[4]) + "\"" + attrs + "/>";
        case Kind::Circle:
            return "<circle cx=\"" + Num(v[0]) + "\" cy=\"" + Num(v[1]) + "\" r=\"" + Num(v[2]) + "\"" +
                   attrs + "/>";
        case Kind::Ellipse:
            return "<ellipse cx=\"" + Num(v[0]) + "\" cy=\"" + Num(v[1]) + "\" rx=\"" + Num(v[2]) +
                   "\" ry=\"" + Num(v[3]) + "\"" + attrs + "/>";
        case Kind::Polygon: {
            std::string points;
            for (size_t i = 0; i < v.size(); i += 2)
                points += (i ? " " : "") + Num(v[i]) + "," + Num(v[i + 1]);
            return "<polygon points=\"" + points + "\"" + attrs + "/>";
        }
    }
    return {};
}

}  // namespace

engine::TextureImage DrawIcon(int size) {
    engine::TextureImage img;
    if (size <= 0) return img;
    img.width = img.height = size;
    // Zeros are transparent black, so pixels outside the frame need no writing. Widening before
    // multiplying keeps the byte count from overflowing an int.
    img.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    // Small icons get more samples a pixel so that thin parts still blend in smoothly.
    const int samples = size <= 64 ? 8 : 4;
    const float scale = kCanvas / static_cast<float>(size);
    const std::vector<Shape>& shapes = Shapes();
    // Boxes share their index with shapes, so the two must stay in the same order.
    std::vector<Box> boxes;
    for (const Shape& s : shapes) boxes.push_back(Bounds(s));
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // The half step centres each sample in its cell: at size 64 with 8 samples,
                    // the first lies at 0.5 / 8 * 4 = 0.25 canvas units.
                    float x = (static_cast<float>(px) +
                               (static_cast<float>(sx) + 0.5f) / static_cast<float>(samples)) *
                              scale;
                    float y = (static_cast<float>(py) +
                               (static_cast<float>(sy) + 0.5f) / static_cast<float>(samples)) *
                              scale;
                    // Samples outside the frame add neither colour nor count, so they don't darken
                    // the edge.
                    if (!Inside(kFrame, x, y)) continue;
                    Rgb c = SkyAt(y);
                    // Later shapes lie on top: the first hit from the end is the one seen.
                    for (size_t i = shapes.size(); i-- > 0;) {
                        if (boxes[i].Contains(x, y) && Inside(shapes[i], x, y)) {
                            c = Hex(shapes[i].color);
                            break;
                        }
                    }
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++covered;
                }
            }
            uint8_t* out = img.Pixel(px, py);
            if (covered == 0) continue;
            // Colour is averaged over covered samples only, and coverage goes into alpha alone, so
            // alpha is not premultiplied. With 16 of 64 samples covered, alpha is 63.75, rounded
            // to 64.
            float n = static_cast<float>(covered);
            out[0] = static_cast<uint8_t>(std::lround(r / n));
            out[1] = static_cast<uint8_t>(std::lround(g / n));
            out[2] = static_cast<uint8_t>(std::lround(b / n));
            out[3] = static_cast<uint8_t>(std::lround(255.0f * n / static_cast<float>(samples * samples)));
        }
    }
    return img;
}

std::string IconSvg() {
    // The 256 in the header and masks is written out by hand and must follow kCanvas if that
    // changes.
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        << "<title>Duskhouse</title>\n<defs>\n"
        << "<linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" << Num(kSkyTop)
        << "\" x2=\"0\" y2=\"" << Num(kSkyBottom) << "\">\n";
    for (const Stop& s : kSky)
        svg << "<stop offset=\"" << Num(s.offset) << "\" stop-color=\"" << HexText(s.color) << "\"/>\n";
    svg << "</linearGradient>\n<clipPath id=\"frame\">" << SvgElement(kFrame, "#000") << "</clipPath>\n";
    const std::vector<Shape>& shapes = Shapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        if (s.hole[2] <= 0) continue;
        // In a mask white shows and black hides, so the shape is kept except for its hole. The id
        // uses the list index; the moon, first in the list, gets hole0.
        svg << "<mask id=\"hole" << i
            << "\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"256\" height=\"256\">"
            << SvgElement(s, "#fff") << "<circle cx=\"" << Num(s.hole[0]) << "\" cy=\"" << Num(s.hole[1])
            << "\" r=\"" << Num(s.hole[2]) << "\" fill=\"#000\"/></mask>\n";
    }
    svg << "</defs>\n<g clip-path=\"url(#frame)\">\n" << SvgElement(kFrame, "url(#sky)") << "\n";
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        std::string element = SvgElement(s, HexText(s.color));
        // Steps back over the closing "/>" to add the attribute. The index must be the one the
        // mask was named with above.
        if (s.hole[2] > 0)
            element.insert(element.size() - 2, " mask=\"url(#hole" + std::to_string(i) + ")\"");
        svg << element << "\n";
    }
    svg << "</g>\n</svg>\n";
    return svg.str();
}
