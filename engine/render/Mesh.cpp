/*
 * Builds the vertex and index data of the built-in shapes and hands them out by name. A lookup
 * that misses the cache runs Make, which drives a Builder over a fresh MeshData and then lets
 * Finish fill in submeshes, bounds and radius. Larger shapes are composed from smaller builder
 * calls, and indices are appended in one place, which also settles the winding. Vertices must be
 * added before a triangle refers to them, since their positions and normals are read back from the
 * mesh.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace engine {

namespace {

class Builder {
public:
    explicit Builder(MeshData& m) : m_(m) {}

    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y}) m_.vertices.push_back(f);
        return static_cast<uint32_t>(m_.vertexCount() - 1);
    }
    // Orders the corners so that the face's geometric normal agrees with its vertex normals; the
    // renderer then culls back faces with one rule for every shape.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 pa = m_.Position(a), pb = m_.Position(b), pc = m_.Position(c);
        Vector3 n = m_.Normal(a) + m_.Normal(b) + m_.Normal(c);
        Vector3 g = Vector3::Cross(pb - pa, pc - pa);
        // The length of g is twice the triangle's area, so this drops slivers below about 5e-8
        // square units. Nothing is appended then, which Quad detects by counting.
        if (g.SqrMagnitude() < 1e-14f) return;  // degenerate at a pole
        // b and c are local copies, so the swap changes the index order but not the corners that
        // Quad records.
        if (Vector3::Dot(g, n) < 0) std::swap(b, c);
        m_.indices.push_back(a);
        m_.indices.push_back(b);
        m_.indices.push_back(c);
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        uint32_t first = static_cast<uint32_t>(m_.indices.size());
        Triangle(a, b, c);
        Triangle(a, c, d);
        // Two whole triangles add six indices. In the top row of a sphere a and b coincide, so the
        // first triangle is dropped and three indices are added: the other triangle is drawn, but
        // no Face is recorded.
        if (m_.indices.size() == first + 6) m_.faces.push_back({{a, b, c, d}, first});
    }

    // A grid over a surface of revolution: `at(u, v)` gives point and normal for u, v in 0-1.
    template <class F>
    void Grid(int us, int vs, F at) {
        // The base offset lets a grid join a mesh that already has vertices. On a closed surface
        // the last column repeats the positions of the first but carries u = 1, so the texture
        // doesn't run backwards across the seam.
        uint32_t base = static_cast<uint32_t>(m_.vertexCount());
        for (int j = 0; j <= vs; ++j)
            for (int i = 0; i <= us; ++i) {
                float u = static_cast<float>(i) / static_cast<float>(us),
                      v = static_cast<float>(j) / static_cast<float>(vs);
                Vector3 p, n;
                at(u, v, p, n);
                Vertex(p, n, {u, v});
            }
        // Rows are us + 1 vertices wide. With us = 24 and base 0, the first quad is 0, 1, 26, 25.
        auto idx = [&](int i, int j) { return base + static_cast<uint32_t>(j * (us + 1) + i); };
        for (int j = 0; j < vs; ++j)
            for (int i = 0; i < us; ++i) Quad(idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), idx(i, j + 1));
    }

    // Each face gets four vertices of its own, 24 in all, because a shared corner could hold just
    // one normal and the edges would shade as if rounded.
    void Box(Vector3 centre, Vector3 size) {
        const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
        for (int a = 0; a < 3; ++a)
            for (float sign : {-1.0f, 1.0f}) {
                Vector3 n = axes[a] * sign;
                Vector3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
                Vector3 h = Vector3::Scale(size, Vector3{0.5f, 0.5f, 0.5f});
                Vector3 c = centre + Vector3::Scale(n, h);
                Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
                uint32_t i0 = Vertex(c - du - dv, n, {0, 0});
                uint32_t i1 = Vertex(c + du - dv, n, {1, 0});
                uint32_t i2 = Vertex(c + du + dv, n, {1, 1});
                uint32_t i3 = Vertex(c - du + dv, n, {0, 1});
                Quad(i0, i1, i2, i3);
            }
    }

    // Lies flat in x-z whatever n is; n gives the shading normal and, through Triangle, the side
    // that faces out. The last rim vertex repeats the first, and no Face is recorded for the fan.
    void Disc(Vector3 centre, float radius, Vector3 n, int segments) {
        uint32_t mid = Vertex(centre, n, {0.5f, 0.5f});
        uint32_t first = 0, prev = 0;
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            uint32_t cur = Vertex(centre + Vector3{std::cos(a) * radius, 0, std::sin(a) * radius}, n,
                                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            if (i == 0)
                first = cur;
            else
                Triangle(mid, prev, cur);
            prev = cur;
        }
        (void)first;
    }

    void Cylinder(Vector3 centre, float radius, float height, int segments, bool caps) {
        Grid(segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
            float a = 2 * kPi * u;
            n = {std::cos(a), 0, std::sin(a)};
            p = centre + Vector3{n.x * radius, (v - 0.5f) * height, n.z * radius};
        });
        if (caps) {
            Disc(centre + Vector3{0, height / 2, 0}, radius, Vector3::up(), segments);
            Disc(centre - Vector3{0, height / 2, 0}, radius, Vector3::down(), segments);
        }
    }

    // Part of a sphere between polar angles (0 = top, pi = bottom).
    void SphereBand(Vector3 centre, float radius, float from, float to, int us, int vs) {
        Grid(us, vs, [&](float u, float v, Vector3& p, Vector3& n) {
            float theta = from + (to - from) * v, phi = 2 * kPi * u;
            n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            p = centre + n * radius;
        });
    }

private:
    MeshData& m_;
};

// Runs after all geometry is in place and needs at least one vertex, as the bounds start from
// vertex 0. A mesh that set its own submeshes keeps them; otherwise one covers all indices.
void Finish(MeshData& m) {
    if (m.submeshes.empty()) m.submeshes.push_back({0, static_cast<uint32_t>(m.indices.size())});
    m.boundsMin = m.boundsMax = m.Position(0);
    for (size_t i = 1; i < m.vertexCount(); ++i) {
        Vector3 p = m.Position(i);
        m.boundsMin = {std::min(m.boundsMin.x, p.x), std::min(m.boundsMin.y, p.y),
                       std::min(m.boundsMin.z, p.z)};
        m.boundsMax = {std::max(m.boundsMax.x, p.x), std::max(m.boundsMax.y, p.y),
                       std::max(m.boundsMax.z, p.z)};
    }
    // Measured from the origin, not from the middle of the bounds: the figure's head ends at 1.6 +
    // 0.15, so its radius is 1.75.
    for (size_t i = 0; i < m.vertexCount(); ++i) m.radius = std::max(m.radius, m.Position(i).Magnitude());
}

std::unique_ptr<MeshData> Make(const std::string& name) {
    auto m = std::make_unique<MeshData>();
    Builder b(*m);
    if (name == "box" || name == "cube") {
        b.Box({}, Vector3::one());
    } else if (name == "plane") {
        uint32_t i0 = b.Vertex({-0.5f, 0, -0.5f}, Vector3::up(), {0, 0});
        uint32_t i1 = b.Vertex({0.5f, 0, -0.5f}, Vector3::up(), {1, 0});
        uint32_t i2 = b.Vertex({0.5f, 0, 0.5f}, Vector3::up(), {1, 1});
        uint32_t i3 = b.Vertex({-0.5f, 0, 0.5f}, Vector3::up(), {0, 1});
        b.Quad(i0, i1, i2, i3);
    } else if (name == "quad") {
        uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, Vector3::back(), {0, 1});
        uint32_t i1 = b.Vertex({0.5f, -0.5f, 0}, Vector3::back(), {1, 1});
        uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, Vector3::back(), {1, 0});
        uint32_t i3 = b.Vertex({-0.5f, 0.5f, 0}, Vector3::back(), {0, 0});
        b.Quad(i0, i1, i2, i3);
    } else if (name == "cylinder") {
        b.Cylinder({}, 0.5f, 2.0f, 20, true);
    } else if (name == "sphere") {
        b.SphereBand({}, 0.5f, 0, kPi, 24, 16);
    } else if (name == "capsule") {
        // Two half spheres and an open wall: 0.5 + 1 + 0.5 gives the height of 2. All three use 20
        // segments so that their rims meet.
        b.SphereBand({0, 0.5f, 0}, 0.5f, 0, kPi / 2, 20, 6);
        b.Cylinder({}, 0.5f, 1.0f, 20, false);
        b.SphereBand({0, -0.5f, 0}, 0.5f, kPi / 2, kPi, 20, 6);
    } else if (name == "figure") {
        // A standing shape about 1.8 tall, feet at y = 0: a robed body and a head.
        b.SphereBand({0, 1.1f, 0}, 0.25f, 0, kPi / 2, 16, 4);
        b.Cylinder({0, 0.55f, 0}, 0.25f, 1.1f, 16, true);
        b.SphereBand({0, 1.6f, 0}, 0.15f, 0, kPi, 16, 10);
    } else if (name == "wedge") {
        // A triangular prism: the triangle stands in x-y on a base along x at y -0.5 with its apex at the
        // top middle, one unit deep along z. Gable ends and ramps.
        Vector3 l{-0.5f, -0.5f, 0}, r{0.5f, -0.5f, 0}, t{0, 0.5f, 0}, dz{0, 0, 0.5f};
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n{0, 0, side};
            b.Triangle(b.Vertex(l + dz * side, n, {0, 0}), b.Vertex(r + dz * side, n, {1, 0}), b.Vertex(t + dz * side, n, {0.5f, 1}));
        }
        auto face = [&](Vector3 p, Vector3 q, Vector3 n) {
            b.Quad(b.Vertex(p - dz, n, {0, 0}), b.Vertex(q - dz, n, {1, 0}), b.Vertex(q + dz, n, {1, 1}),
                   b.Vertex(p + dz, n, {0, 1}));
        };
        face(l, r, Vector3::down());
        // The slope runs along (0.5, 1), and (-2, 1) is perpendicular to it: -2 * 0.5 + 1 * 1 = 0.
        face(l, t, Vector3{-2, 1, 0}.Normalized());
        face(r, t, Vector3{2, 1, 0}.Normalized());
    } else if (name == "picture") {
        b.Box({0, 0, 0}, {1, 1, 0.05f});
        uint32_t frameCount = static_cast<uint32_t>(m->indices.size());
        // The canvas sits just in front of the frame's face, inside a border.
        float z = -0.026f, h = 0.42f;
        uint32_t i0 = b.Vertex({-h, -h, z}, Vector3::back(), {0, 1});
        uint32_t i1 = b.Vertex({h, -h, z}, Vector3::back(), {1, 1});
        uint32_t i2 = b.Vertex({h, h, z}, Vector3::back(), {1, 0});
        uint32_t i3 = b.Vertex({-h, h, z}, Vector3::back(), {0, 0});
        b.Quad(i0, i1, i2, i3);
        // Gives {0, 36} and {36, 6}: six box faces of 6 indices, then the canvas's two triangles.
        // Without this, Finish would make one submesh of everything.
        m->submeshes = {{0, frameCount}, {frameCount, static_cast<uint32_t>(m->indices.size()) - frameCount}};
    } else {
        return nullptr;
    }
    Finish(*m);
    return m;
}

}  // namespace

const MeshData* BuiltinMesh(const std::string& name) {
    // Entries are never removed and each mesh sits behind a unique_ptr, so returned pointers stay
    // valid as the map grows. The aliases box and cube are cached as separate meshes.
    static std::map<std::string, std::unique_ptr<MeshData>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    // Only real meshes are kept: a stream of unknown names must not grow the cache.
    std::unique_ptr<MeshData> made = Make(name);
    if (!made) return nullptr;
    return cache.emplace(name, std::move(made)).first->second.get();
}

// Asking about a known name builds and caches its mesh on the first call.
bool IsBuiltinMesh(const std::string& name) {
    return BuiltinMesh(name) != nullptr;
}

// Written by hand, so a new branch in Make needs its name added here too.
const char* BuiltinMeshNames() {
    return "box, cube, plane, quad, cylinder, sphere, capsule, figure, picture, wedge";
}

}  // namespace engine
