#pragma once
// Rays against a fixed set of triangles, for the light baker: a bounding volume hierarchy built once,
// then read by any number of threads at the same time.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TriangleBvh {
public:
    struct Hit {
        float t = 0;
        int triangle = -1;  // index as given to Build
        float u = 0, v = 0;  // barycentric weights of the second and third corner
        bool front = true;   // the ray met the triangle's outside (the side its winding faces)
    };

    // Three corners a triangle; degenerate triangles are left out.
    void Build(const std::vector<Vector3>& corners);
    bool empty() const { return nodes_.empty(); }
    int triangleCount() const { return static_cast<int>(tris_.size()); }

    // True when anything lies on the ray between t = 0 and tMax.
    bool Occluded(Vector3 origin, Vector3 direction, float tMax) const;
    // The nearest triangle on the ray before tMax.
    bool Closest(Vector3 origin, Vector3 direction, float tMax, Hit& hit) const;

private:
    struct Node {
        float lo[3], hi[3];
        uint32_t first;  // leaf: first triangle; inner: the second child (the first follows the node)
        uint32_t count;  // leaf: triangles; inner: 0
        uint8_t axis;
    };
    struct Tri {
        Vector3 v0, e1, e2;
        int original;
    };
    struct Bounds {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        void Add(Vector3 p);
        void Add(const Bounds& b);
        float Area() const;
    };
    template <bool AnyHit>
    bool Trace(Vector3 origin, Vector3 direction, float tMax, Hit* hit) const;
    uint32_t BuildNode(uint32_t begin, uint32_t end, int depth);

    std::vector<Node> nodes_;
    std::vector<Tri> tris_;
    // While building.
    std::vector<Bounds> boxes_;
    std::vector<Vector3> centres_;
    std::vector<uint32_t> order_;
};

}  // namespace engine
