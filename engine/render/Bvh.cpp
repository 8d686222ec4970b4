/*
 * Sorts triangles into a tree of axis-aligned boxes, then walks the tree to find what a ray meets.
 * Build fills the triangle, box and centroid arrays, BuildNode splits ranges of order_
 * recursively, and Build then puts the triangles in leaf order. Occluded and Closest share Trace,
 * which only reads nodes_ and tris_, so Build must have finished before rays are traced from other
 * threads. A tree built from no usable triangles has no nodes, and its queries return false.
 */
#include "engine/render/Bvh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kLeafSize = 4;
constexpr int kBins = 12;
constexpr int kMaxSahDepth = 48;  // the tracer's stack holds 96 nodes; halving adds at most 32 levels

float Axis(Vector3 v, int a) {
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

}  // namespace

void TriangleBvh::Bounds::Add(Vector3 p) {
    const float v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
}

void TriangleBvh::Bounds::Add(const Bounds& b) {
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], b.lo[i]), hi[i] = std::max(hi[i], b.hi[i]);
}

// Half the surface area, which is enough because costs are only compared with each other. An empty
// box has hi below lo, and the clamp gives it area 0 instead of a huge false one.
float TriangleBvh::Bounds::Area() const {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = std::max(hi[i] - lo[i], 0.0f);
    return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
}

// Replaces any earlier tree. Leftover corners that do not make a full triangle are ignored.
void TriangleBvh::Build(const std::vector<Vector3>& corners) {
    nodes_.clear();
    tris_.clear();
    boxes_.clear();
    centres_.clear();
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        Vector3 a = corners[i], b = corners[i + 1], c = corners[i + 2];
        // The cross product's length is twice the area, so this drops triangles whose doubled area
        // is below 1e-7. The stored i / 3 still counts the dropped ones, so Hit::triangle matches
        // the caller's list.
        if (Vector3::Cross(b - a, c - a).SqrMagnitude() < 1e-14f) continue;
        tris_.push_back({a, b - a, c - a, static_cast<int>(i / 3)});
        Bounds box;
        box.Add(a), box.Add(b), box.Add(c);
        boxes_.push_back(box);
        centres_.push_back((a + b + c) / 3.0f);
    }
    if (tris_.empty()) return;
    order_.resize(tris_.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    nodes_.reserve(tris_.size() * 2 / kLeafSize + 1);
    BuildNode(0, static_cast<uint32_t>(order_.size()), 0);
    // Triangles in leaf order, so that a leaf reads them from one place.
    std::vector<Tri> sorted(tris_.size());
    // Leaves hold ranges of positions in order_. After this reordering the same ranges index tris_
    // directly, which is how Trace reads them.
    for (size_t i = 0; i < order_.size(); ++i) sorted[i] = tris_[order_[i]];
    tris_ = std::move(sorted);
    boxes_ = {}, centres_ = {}, order_ = {};
}

// A node, then its first child's subtree, then its second child's.
uint32_t TriangleBvh::BuildNode(uint32_t begin, uint32_t end, int depth) {
    // The node is reached by index throughout, because the recursive calls push to nodes_ and may
    // move its storage.
    uint32_t index = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({});
    Bounds bounds, centroids;
    for (uint32_t i = begin; i < end; ++i) {
        bounds.Add(boxes_[order_[i]]);
        centroids.Add(centres_[order_[i]]);
    }
    std::copy(bounds.lo, bounds.lo + 3, nodes_[index].lo);
    std::copy(bounds.hi, bounds.hi + 3, nodes_[index].hi);
    uint32_t n = end - begin;
    if (n <= kLeafSize) {
        nodes_[index].first = begin, nodes_[index].count = n;
        return index;
    }
    // The split with the least surface-area cost over binned centroids.
    int bestAxis = -1, bestBin = -1;
    // The cost of not splitting, in the same unit as the splits below. Area 10 with 8 triangles
    // costs 80; two halves of area 4 with 4 triangles each cost 32, so that split wins.
    float bestCost = bounds.Area() * static_cast<float>(n);
    // Deep down only halving, so that the depth stays within the tracer's stack.
    for (int a = 0; a < 3 && depth < kMaxSahDepth; ++a) {
        float lo = centroids.lo[a], hi = centroids.hi[a];
        // Centroids this close together cannot be told apart on the axis, and the bin formula
        // would divide by almost nothing.
        if (hi - lo < 1e-6f) continue;
        Bounds binBox[kBins];
        int binCount[kBins] = {};
        for (uint32_t i = begin; i < end; ++i) {
            // With lo = 0 and hi = 6, a centroid at 3 falls in bin 6. One at hi computes 12, so
            // the min puts it in the last bin, 11.
            int b = std::min(kBins - 1, static_cast<int>((Axis(centres_[order_[i]], a) - lo) / (hi - lo) * kBins));
            binBox[b].Add(boxes_[order_[i]]);
            ++binCount[b];
        }
        // right[b] covers bins b to 11, gathered from the far end, so the sweep below can price
        // each split in one pass.
        Bounds right[kBins];
        int rightCount[kBins] = {};
        Bounds acc;
        int count = 0;
        for (int b = kBins - 1; b > 0; --b) {
            acc.Add(binBox[b]), count += binCount[b];
            right[b] = acc, rightCount[b] = count;
        }
        Bounds left;
        int leftCount = 0;
        for (int b = 1; b < kBins; ++b) {
            left.Add(binBox[b - 1]), leftCount += binCount[b - 1];
            // A split with an empty side would hand the same range down again.
            if (!leftCount || !rightCount[b]) continue;
            float cost = left.Area() * static_cast<float>(leftCount) + right[b].Area() * static_cast<float>(rightCount[b]);
            if (cost < bestCost) bestCost = cost, bestAxis = a, bestBin = b;
        }
    }
    uint32_t mid = begin;
    if (bestAxis >= 0) {
        float lo = centroids.lo[bestAxis], hi = centroids.hi[bestAxis];
        // Uses the same bin formula as the costing, so the two sides get the counts that were
        // priced and neither is empty.
        uint32_t* split = std::partition(order_.data() + begin, order_.data() + end, [&](uint32_t t) {
            int b = std::min(kBins - 1, static_cast<int>((Axis(centres_[t], bestAxis) - lo) / (hi - lo) * kBins));
            return b < bestBin;
        });
        mid = static_cast<uint32_t>(split - order_.data());
    }
    if (mid == begin || mid == end) {
        // Up to 16 triangles may stay in one leaf when splitting does not pay, but not at the
        // depth limit, where ranges above 4 are halved.
        if (n <= kLeafSize * 4 && depth < kMaxSahDepth) {
            nodes_[index].first = begin, nodes_[index].count = n;
            return index;
        }
        // No split pays, or every centroid is in one place: halve along the longest side.
        int a = 0;
        for (int k = 1; k < 3; ++k)
            if (bounds.hi[k] - bounds.lo[k] > bounds.hi[a] - bounds.lo[a]) a = k;
        bestAxis = a;
        // n is above 4 here, so both halves hold triangles. nth_element only has to put the
        // smaller centroids before mid; a full sort is not needed.
        mid = begin + n / 2;
        std::nth_element(order_.data() + begin, order_.data() + mid, order_.data() + end,
                         [&](uint32_t x, uint32_t y) { return Axis(centres_[x], a) < Axis(centres_[y], a); });
    }
    BuildNode(begin, mid, depth + 1);
    uint32_t second = BuildNode(mid, end, depth + 1);
    // The first child needs no index, as it was written right after this node. A count of 0 is
    // what marks the node as inner for Trace.
    nodes_[index].first = second, nodes_[index].count = 0, nodes_[index].axis = static_cast<uint8_t>(bestAxis);
    return index;
}

// AnyHit returns at the first triangle met and never touches `hit`, which may then be null.
// Otherwise `best` shrinks with each nearer hit. Distances count in lengths of d, so tMax is a
// world distance only for a unit direction.
template <bool AnyHit>
bool TriangleBvh::Trace(Vector3 o, Vector3 d, float tMax, Hit* hit) const {
    if (nodes_.empty()) return false;
    // A zero component becomes 1e-20, so its inverse stays finite. With an infinite one, an origin
    // lying on a box plane would give 0 times infinity, which is NaN.
    float inv[3] = {1.0f / (d.x != 0 ? d.x : 1e-20f), 1.0f / (d.y != 0 ? d.y : 1e-20f),
                    1.0f / (d.z != 0 ? d.z : 1e-20f)};
    float org[3] = {o.x, o.y, o.z};
    bool negative[3] = {inv[0] < 0, inv[1] < 0, inv[2] < 0};
    uint32_t stack[96];
    int top = 0;
    stack[top++] = 0;
    bool found = false;
    float best = tMax;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        // Starting from `best` skips boxes that lie wholly beyond the nearest hit so far.
        float t0 = 0, t1 = best;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            float n = (node.lo[a] - org[a]) * inv[a], f = (node.hi[a] - org[a]) * inv[a];
            if (n > f) std::swap(n, f);
            t0 = std::max(t0, n), t1 = std::min(t1, f);
            miss = t0 > t1;
        }
        if (miss) continue;
        if (node.count == 0) {
            uint32_t self = static_cast<uint32_t>(&node - nodes_.data());
            uint32_t first = self + 1, second = node.first;
            // Nearer child last, so that it is visited first.
            if (negative[node.axis]) std::swap(first, second);
            stack[top++] = second;
            stack[top++] = first;
            continue;
        }
        for (uint32_t i = node.first; i < node.first + node.count; ++i) {
            const Tri& tri = tris_[i];
            Vector3 p = Vector3::Cross(d, tri.e2);
            float det = Vector3::Dot(tri.e1, p);
            // The ray runs almost parallel to the triangle's plane, and dividing by det would blow
            // up.
            if (std::fabs(det) < 1e-12f) continue;
            float invDet = 1.0f / det;
            Vector3 s = o - tri.v0;
            float u = Vector3::Dot(s, p) * invDet;
            if (u < 0 || u > 1) continue;
            Vector3 q = Vector3::Cross(s, tri.e1);
            float v = Vector3::Dot(d, q) * invDet;
            if (v < 0 || u + v > 1) continue;
            float t = Vector3::Dot(tri.e2, q) * invDet;
            // The lower limit keeps a ray that starts on a surface from hitting it at once.
            if (t <= 1e-5f || t >= best) continue;
            if constexpr (AnyHit) return true;
            best = t;
            found = true;
            hit->t = t, hit->triangle = tri.original, hit->u = u, hit->v = v;
            // The meshes wind their outside so that e1 x e2 points out of it.
            hit->front = Vector3::Dot(d, Vector3::Cross(tri.e1, tri.e2)) < 0;
        }
    }
    return found;
}

bool TriangleBvh::Occluded(Vector3 origin, Vector3 direction, float tMax) const {
    return Trace<true>(origin, direction, tMax, nullptr);
}

// `hit` is written only when a triangle is found, so it keeps its old values on false.
bool TriangleBvh::Closest(Vector3 origin, Vector3 direction, float tMax, Hit& hit) const {
    return Trace<false>(origin, direction, tMax, &hit);
}

}  // namespace engine
