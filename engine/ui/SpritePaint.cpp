/*
 * Computes distances from a point to simple shapes and keeps no state, so a fill can call these
 * functions once per pixel. Ring reshapes a distance another function returned, and Polygon builds
 * on Segment.
 */
#include "engine/ui/SpritePaint.h"

namespace engine::paint {

float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    r = std::min({r, hw, hh});
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
float Segment(float x, float y, float ax, float ay, float bx, float by, float thickness) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // The floor avoids dividing by zero when both ends coincide: t is then 0 and the distance is
    // measured to a.
    float t = Mathf::Clamp01((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f));
    return std::hypot(px - dx * t, py - dy * t) - thickness * 0.5f;
}
// Convex polygon, counter-clockwise points.
float Polygon(float x, float y, const std::vector<Vector2>& pts) {
    float inside = -1e9f, edge = 1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
        float ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        float side = ((x - a.x) * ey - (y - a.y) * ex) / std::max(len, 1e-6f);  // > 0 outside for CCW
        inside = std::max(inside, side);
        edge = std::min(edge, Segment(x, y, a.x, a.y, b.x, b.y, 0));
    }
    // Past a corner the edge lines understate the distance, so an outside point takes its nearest
    // edge segment instead.
    return inside > 0 ? edge : inside;
}
float Ring(float d, float thickness) {
    return std::fabs(d) - thickness * 0.5f;
}

float Hash(int i) {
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // The low 24 bits fit a float exactly, so the result reaches both 0 and 1.
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}


}  // namespace engine::paint
