/*
 * Turns static geometry and baked lamps into lit vertices: direct light, one bounce and ambient
 * occlusion, kept apart for lights on, lights off and the moon. MakeBakeInput gathers the scene
 * into plain data, Key names that data for the cache, and BakeLight does the work. It sorts
 * triangles into flat faces and loose pieces, fits the faces into the vertex budget, lights all of
 * them in a first pass, then gathers the bounce in a second pass that reads what the first stored.
 * Random numbers come from indices and positions, so the thread count does not change the output.
 */
#include "engine/render/LightBaker.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/render/Bvh.h"
#include "engine/render/FrameRules.h"

namespace engine {

namespace {

// Bumped whenever the baker's output for the same input changes, so that old caches are not used.
constexpr uint32_t kBakerVersion = 3;

// ---- hashing and random numbers -----------------------------------------------------------------

struct Hasher {
    // Each byte is xored in and then multiplied, so the order of the calls matters as much as the
    // values.
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Float(float f) { Bytes(&f, sizeof f); }
    void Int(int64_t i) { Bytes(&i, sizeof i); }
    void Vec(Vector3 v) { Float(v.x), Float(v.y), Float(v.z); }
    void Text(const std::string& s) { Int(static_cast<int64_t>(s.size())), Bytes(s.data(), s.size()); }
};

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Each step can be undone,
// so two different inputs never give the same output; 0 stays 0.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t x) {
    return static_cast<float>(Mix(x) >> 8) * (1.0f / 16777216.0f);
}

// Mirrors the 32 bits of i around the binary point, swapping halves, then bits, pairs, nibbles and
// bytes: 1 gives 0.5, 2 gives 0.25, 3 gives 0.75. The first few values are thus already spread
// over the whole range.
float RadicalInverse(uint32_t i) {
    i = (i << 16) | (i >> 16);
    i = ((i & 0x55555555u) << 1) | ((i & 0xAAAAAAAAu) >> 1);
    i = ((i & 0x33333333u) << 2) | ((i & 0xCCCCCCCCu) >> 2);
    i = ((i & 0x0F0F0F0Fu) << 4) | ((i & 0xF0F0F0F0u) >> 4);
    i = ((i & 0x00FF00FFu) << 8) | ((i & 0xFF00FF00u) >> 8);
    return static_cast<float>(i) * 2.3283064365386963e-10f;
}

// Two unit vectors square to n and to each other; n must be of unit length. The helper axis
// changes when n leans towards x, because the cross product of near-parallel vectors is close to
// zero and cannot be normalized well.
void Basis(Vector3 n, Vector3& t, Vector3& b) {
    t = std::fabs(n.x) > 0.5f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    t = Vector3::Cross(n, t).Normalized();
    b = Vector3::Cross(n, t);
}

float Luma(Vector3 c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// ---- the scene as the baker sees it ---------------------------------------------------------------

// The direct light at one point of a surface.
struct Direct {
    Vector3 on, off;
    float moon = 0;
};

// Direct light by shadow rays. It keeps references only, so the input and the tree of occluders
// must outlive it. At writes to nothing but the caller's ray counter, so threads can share one
// object.
class DirectLight {
public:
    DirectLight(const BakeInput& in, const TriangleBvh& occluders) : in_(in), bvh_(occluders) {}

    Direct At(Vector3 p, Vector3 n, uint32_t seed, long long& rays) const {
        Direct d;
        // Lifted off the surface by 0.002, or the rays could hit the very triangle they start
        // from.
        Vector3 origin = p + n * 2e-3f;
        const int shadowRays = std::max(1, in_.settings.shadowRays);
        for (const BakeLamp& l : in_.lamps) {
            Vector3 toLamp = l.position - p;
            float dist = toLamp.Magnitude();
            if (dist >= l.range || dist < 1e-4f) continue;
            Vector3 dir = toLamp / dist;
            float ndl = Vector3::Dot(n, dir);
            if (ndl <= 0) continue;
            // The same fall-off as the shaders', so that baked and drawn lamps match.
            float x = dist / l.range;
            // At half the range x is 0.5: edge is 0.9375 and the result 0.879 / 7.25, about 0.12.
            // The edge term brings the light to exactly 0 at the range.
            float edge = std::clamp(1.0f - x * x * x * x, 0.0f, 1.0f);
            float att = edge * edge / (1.0f + 25.0f * x * x);
            if (l.type == LightType::Spot) {
                float c = Vector3::Dot(-dir, l.direction);
                // The cone's rim is soft over the outer 30 percent of the cosine's span: with
                // cosHalf 0.9 the light starts at 0.9 and is full from 0.93, with a smooth step
                // between.
                float lo = l.cosHalf, hi = l.cosHalf + (1.0f - l.cosHalf) * 0.3f;
                float t = std::clamp((c - lo) / std::max(hi - lo, 1e-5f), 0.0f, 1.0f);
                att *= t * t * (3.0f - 2.0f * t);
            }
            if (att <= 0) continue;
            float seen = 0;
            for (int s = 0; s < shadowRays; ++s) {
                Vector3 target = l.position;
                if (shadowRays > 1) {
                    // Points over the bulb, turned differently at every surface point.
                    uint32_t k = seed * 7919u + static_cast<uint32_t>(s) * 104729u;
                    // Each ray gets its own slice of the sphere's height and a random place in it:
                    // of 4 rays the first has z between 0.5 and 1. Equal slices of height hold
                    // equal areas of a sphere, so the bulb is covered evenly.
                    float z = 1.0f - 2.0f * (static_cast<float>(s) + Unit(k)) / static_cast<float>(shadowRays);
                    float phi = 6.2831853f * Unit(k + 1);
                    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                    target += Vector3{r * std::cos(phi), z, r * std::sin(phi)} * in_.settings.bulbRadius;
                }
                Vector3 ray = target - origin;
                float len = ray.Magnitude();
                ++rays;
                // The ray ends 0.001 short of its target, so that a surface touching the target
                // does not block it. A target on the origin itself counts as seen.
                if (len < 1e-4f || !bvh_.Occluded(origin, ray / len, len - 1e-3f)) seen += 1;
            }
            Vector3 light = l.color * (ndl * att * seen / static_cast<float>(shadowRays));
            d.on += light;
            if (l.lightsOff) d.off += light;
        }
        if (in_.moon) {
            float ndl = Vector3::Dot(n, in_.towardMoon);
            if (ndl > 0) {
                float seen = 0;
                for (int s = 0; s < shadowRays; ++s) {
                    Vector3 dir = in_.towardMoon;
                    if (shadowRays > 1) {
                        // The moon is half a degree wide.
                        Vector3 t, b;
                        Basis(dir, t, b);
                        uint32_t k = seed * 31337u + static_cast<uint32_t>(s) * 65537u;
                        float a = 6.2831853f * Unit(k), r = 0.0045f * std::sqrt(Unit(k + 3));
                        dir = (dir + t * (r * std::cos(a)) + b * (r * std::sin(a))).Normalized();
                    }
                    ++rays;
                    if (!bvh_.Occluded(origin, dir, 500.0f)) seen += 1;
                }
                d.moon = ndl * seen / static_cast<float>(shadowRays);
            }
        }
        return d;
    }

private:
    const BakeInput& in_;
    const TriangleBvh& bvh_;
};

// What the eye sees of the difference between two lights: compared after a gamma-like curve, so that
// an error in the dark counts as much as it shows.
float Error(const Direct& a, const Direct& b, float moonWeight) {
    // From 0.01 to 0.04 the roots differ by 0.1, from 0.81 to 0.84 by less than 0.02, though both
    // gaps are 0.03.
    auto g = [](float v) { return std::sqrt(std::max(v, 0.0f)); };
    float e = std::fabs(g(Luma(a.on)) - g(Luma(b.on)));
    e = std::max(e, std::fabs(g(Luma(a.off)) - g(Luma(b.off))));
    e = std::max(e, std::fabs(g(a.moon * moonWeight) - g(b.moon * moonWeight)));
    return e;
}

// Corners run around the square: a at (0,0), b at (1,0), c at (1,1), d at (0,1). The weights add
// up to 1; halfway along the first edge a and b count half each.
Direct Blend(const Direct& a, const Direct& b, const Direct& c, const Direct& d, float u, float v) {
    float wa = (1 - u) * (1 - v), wb = u * (1 - v), wc = u * v, wd = (1 - u) * v;
    Direct r;
    r.on = a.on * wa + b.on * wb + c.on * wc + d.on * wd;
    r.off = a.off * wa + b.off * wb + c.off * wc + d.off * wd;
    r.moon = a.moon * wa + b.moon * wb + c.moon * wc + d.moon * wd;
    return r;
}

// ---- work of the first pass: one face, or the curved triangles of one piece ---------------------

struct Item {
    int source = 0, piece = 0;
    Vector3 corner[4];
    Vector3 normal[4];
    float cell = 2;  // the size of its first squares...
    int levels = 3;  // ...and how often they may be halved: the settings', or coarser for the budget
};

// The triangles of a piece that are no flat quad (a sphere, a cylinder's side): lit at the mesh's
// own vertices, each shared by the triangles around it.
struct LoosePiece {
    int source = 0, piece = 0;
    std::vector<uint32_t> indices;  // into the mesh, three a triangle
    size_t vertexCount = 0;         // distinct mesh vertices among them
};

// The sides of a face, in units: the means of its opposite edges.
std::pair<float, float> FaceSides(const Item& it) {
    const Vector3* c = it.corner;
    return {0.5f * ((c[1] - c[0]).Magnitude() + (c[2] - c[3]).Magnitude()),
            0.5f * ((c[3] - c[0]).Magnitude() + (c[2] - c[1]).Magnitude())};
}

// The most samples (and so vertices) a face can take when cut that way: every corner of the finest grid.
double FaceSamples(std::pair<float, float> sides, float cell, int levels) {
    // The same steps, in the same arithmetic, as FaceBaker's.
    auto [lenU, lenV] = sides;
    cell = std::max(cell, 1e-3f);
    // The small allowance keeps a side of 4.001 at cell 2 from becoming three squares over a
    // rounding error. The cap keeps the cast to int in range for huge faces.
    int nu = std::max(1, static_cast<int>(std::min(std::ceil(lenU / cell - 1e-3f), 1e9f)));
    int nv = std::max(1, static_cast<int>(std::min(std::ceil(lenV / cell - 1e-3f), 1e9f)));
    int fine = 1 << std::clamp(levels, 0, 6);
    // A face of 10 by 0.2 at cell 2 with 3 levels has 5 by 1 squares. Cut in 8 or 4, its short
    // side gives steps of 0.025 or 0.05, below 2 / 32, so fine ends at 2 and the face takes at
    // most 11 * 3 = 33 samples.
    while (fine > 1 && std::min(lenU / static_cast<float>(nu), lenV / static_cast<float>(nv)) / static_cast<float>(fine) < cell / 32.0f)
        fine >>= 1;
    // A face of 4 by 4 at cell 2 and 3 levels: 2 squares of 8 steps a side make 17 by 17 corners,
    // 289. Doubles, because the product of two large counts would overflow an int.
    return (static_cast<double>(nu) * fine + 1) * (static_cast<double>(nv) * fine + 1);
}

// Makes a face's cut coarser until it can take no more than `cap` samples, or no coarser cut exists
// (one square); returns what it can take then.
double FitFace(std::pair<float, float> sides, float& cell, int& levels, double cap) {
    // Levels go first, then larger squares: a 4 by 4 face at cell 2 goes 289, 81, 25, 9 and, with
    // the cell at 4, down to 4. With a cap of 100 it stops at 81. Both are changed in place, so a
    // caller that only measures passes copies.
    double n = FaceSamples(sides, cell, levels);
    while (n > cap) {
        if (levels > 0) {
            --levels;
        } else if (sides.first > cell || sides.second > cell) {
            cell *= 2;
        } else {
            break;
        }
        n = FaceSamples(sides, cell, levels);
    }
    return n;
}

struct ItemResult {
    std::vector<SurfaceVertex> vertices;  // light.on/off/moon hold the direct light for now
    std::vector<uint32_t> indices;
};

// Adds a triangle wound to agree with its vertex normals, whatever order the mesh used. The second
// pass tells fronts from backs, and its tree is given only positions, so the winding is all it can
// go by. Slivers with next to no area are dropped.
void Emit(ItemResult& out, uint32_t a, uint32_t b, uint32_t c) {
    Vector3 pa = out.vertices[a].position, pb = out.vertices[b].position, pc = out.vertices[c].position;
    Vector3 g = Vector3::Cross(pb - pa, pc - pa);
    if (g.SqrMagnitude() < 1e-14f) return;
    Vector3 n = out.vertices[a].normal + out.vertices[b].normal + out.vertices[c].normal;
    if (Vector3::Dot(g, n) < 0) std::swap(b, c);
    out.indices.insert(out.indices.end(), {a, b, c});
}

// The moon's fraction is copied to all three channels because its bounce picks up the colour of
// the surfaces it hits.
SurfaceVertex VertexOf(Vector3 p, Vector3 n, const Direct& d) {
    SurfaceVertex v;
    v.position = p, v.normal = n;
    v.light.on = d.on, v.light.off = d.off, v.light.moon = Vector3{d.moon, d.moon, d.moon};
    return v;
}

// Cuts one flat face into squares where its light changes and turns them into triangles. Points
// are whole steps on a grid of nu_ * fine_ by nv_ * fine_; a square starts fine_ steps wide, a
// power of two, and may be halved down to one step. Each grid point is lit once and kept in
// samples_, which both cuts share. The item, settings and light are held by reference and must
// outlive the object.
class FaceBaker {
public:
    FaceBaker(const Item& item, const BakeSettings& s, const DirectLight& light, float moonWeight, uint32_t seed)
        : item_(item), settings_(s), light_(light), moonWeight_(moonWeight), seed_(seed) {
        auto [lenU, lenV] = FaceSides(item);
        float cell = std::max(item.cell, 1e-3f);
        nu_ = std::max(1, static_cast<int>(std::min(std::ceil(lenU / cell - 1e-3f), 1e9f)));
        nv_ = std::max(1, static_cast<int>(std::min(std::ceil(lenV / cell - 1e-3f), 1e9f)));
        fine_ = 1 << std::clamp(item.levels, 0, 6);
        // Narrow faces (a wall's end, a shelf's edge) are cut no finer than the widest faces are.
        while (fine_ > 1 && std::min(lenU / static_cast<float>(nu_), lenV / static_cast<float>(nv_)) /
                                    static_cast<float>(fine_) < cell / 32.0f)
            fine_ >>= 1;
    }

    long long rays = 0;

    // The face cut for the fine light, then, from the same samples, for the coarse light: the coarse
    // cuts are a part of the fine ones (a larger error splits fewer squares, never others), so it
    // costs no rays.
    std::pair<ItemResult, ItemResult> Run() {
        std::vector<Leaf> fine, coarse;
        int coarseMin = std::max(1, fine_ >> std::clamp(settings_.coarseRefineLevels, 0, 6));
        for (int j = 0; j < nv_; ++j)
            for (int i = 0; i < nu_; ++i) Cell(i * fine_, j * fine_, fine_, settings_.tolerance, 1, fine);
        // The larger of the two tolerances is used, for a smaller coarse one would split squares
        // that the fine cut left whole, and so need new rays.
        for (int j = 0; j < nv_; ++j)
            for (int i = 0; i < nu_; ++i)
                Cell(i * fine_, j * fine_, fine_, std::max(settings_.coarseTolerance, settings_.tolerance), coarseMin, coarse);
        return {Triangulate(fine), Triangulate(coarse)};
    }

private:
    struct Sample {
        Vector3 position, normal;
        Direct light;
    };
    struct Leaf {
        int x, y, size;
    };

    static uint64_t Key(int x, int y) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y); }

    // Lights a grid point on first use. The reference stays good while more points are added,
    // since an unordered_map does not move its elements.
    const Sample& At(int x, int y) {
        uint64_t k = Key(x, y);
        auto it = samples_.find(k);
        if (it != samples_.end()) return it->second;
        float u = static_cast<float>(x) / static_cast<float>(nu_ * fine_);
        float v = static_cast<float>(y) / static_cast<float>(nv_ * fine_);
        float wa = (1 - u) * (1 - v), wb = u * (1 - v), wc = u * v, wd = (1 - u) * v;
        Sample s;
        s.position = item_.corner[0] * wa + item_.corner[1] * wb + item_.corner[2] * wc + item_.corner[3] * wd;
        s.normal = (item_.normal[0] * wa + item_.normal[1] * wb + item_.normal[2] * wc + item_.normal[3] * wd).Normalized();
        // The seed comes from the face and the grid point, not from the order of visits, so a
        // point gets the same shadow rays however the squares were split.
        s.light = light_.At(s.position, s.normal, seed_ ^ Mix(static_cast<uint32_t>(k * 2654435761u) + static_cast<uint32_t>(k >> 32)), rays);
        return samples_.emplace(k, s).first->second;
    }

    ItemResult Triangulate(const std::vector<Leaf>& leaves) {
        // The mesh's vertices are the corners of the cells that were kept.
        std::unordered_map<uint64_t, bool> corners;
        for (const Leaf& l : leaves)
            for (auto [x, y] : {std::pair{l.x, l.y}, {l.x + l.size, l.y}, {l.x + l.size, l.y + l.size}, {l.x, l.y + l.size}})
                corners.emplace(Key(x, y), true);
        ItemResult out;
        std::unordered_map<uint64_t, uint32_t> index;
        auto vertex = [&](int x, int y) {
            uint64_t k = Key(x, y);
            auto it = index.find(k);
            if (it != index.end()) return it->second;
            const Sample& s = At(x, y);
            uint32_t i = static_cast<uint32_t>(out.vertices.size());
            out.vertices.push_back(VertexOf(s.position, s.normal, s.light));
            index.emplace(k, i);
            return i;
        };
        std::vector<uint32_t> ring;
        for (const Leaf& l : leaves) {
            ring.clear();
            // Each of the four loops leaves out its last corner, which the next one begins with,
            // so no corner enters the ring twice.
            int x0 = l.x, y0 = l.y, x1 = l.x + l.size, y1 = l.y + l.size;
            // Around the cell; a finer neighbour's corners on its edges join the ring, so that the
            // two meet without cracks.
            for (int x = x0; x < x1; ++x)
                if (corners.count(Key(x, y0))) ring.push_back(vertex(x, y0));
            for (int y = y0; y < y1; ++y)
                if (corners.count(Key(x1, y))) ring.push_back(vertex(x1, y));
            for (int x = x1; x > x0; --x)
                if (corners.count(Key(x, y1))) ring.push_back(vertex(x, y1));
            for (int y = y1; y > y0; --y)
                if (corners.count(Key(x0, y))) ring.push_back(vertex(x0, y));
            if (ring.size() == 4) {
                Emit(out, ring[0], ring[1], ring[2]);
                Emit(out, ring[0], ring[2], ring[3]);
                continue;
            }
            // Say a square of 4 steps meets two of 2 on its right side: the ring has 5 corners and
            // the fan around the centre 5 triangles. An extra corner can lie only inside an edge
            // of 2 steps or more, so the centre is on the grid.
            uint32_t centre = vertex(x0 + l.size / 2, y0 + l.size / 2);
            for (size_t k = 0; k < ring.size(); ++k) Emit(out, centre, ring[k], ring[(k + 1) % ring.size()]);
        }
        return out;
    }

    // Keeps a square or splits it in four, by comparing the real light at five points with what
    // its corners would blend to there. minSize is at least 1, so a square of one step is never
    // halved.
    void Cell(int x, int y, int size, float tolerance, int minSize, std::vector<Leaf>& leaves) {
        const Direct a = At(x, y).light, b = At(x + size, y).light, c = At(x + size, y + size).light,
                     d = At(x, y + size).light;
        if (size > minSize) {
            int h = size / 2;
            // The middles of the four edges and the centre are also the corners of the four
            // quarters: when the square splits, its quarters find these samples ready.
            const std::pair<int, int> probes[] = {{h, 0}, {size, h}, {h, size}, {0, h}, {h, h}};
            float worst = 0;
            for (auto [px, py] : probes) {
                Direct actual = At(x + px, y + py).light;
                Direct blended = Blend(a, b, c, d, static_cast<float>(px) / static_cast<float>(size),
                                       static_cast<float>(py) / static_cast<float>(size));
                worst = std::max(worst, Error(actual, blended, moonWeight_));
            }
            if (worst > tolerance) {
                Cell(x, y, h, tolerance, minSize, leaves);
                Cell(x + h, y, h, tolerance, minSize, leaves);
                Cell(x, y + h, h, tolerance, minSize, leaves);
                Cell(x + h, y + h, h, tolerance, minSize, leaves);
                return;
            }
        }
        leaves.push_back({x, y, size});
    }

    const Item& item_;
    const BakeSettings& settings_;
    const DirectLight& light_;
    float moonWeight_;
    uint32_t seed_;
    int nu_ = 1, nv_ = 1, fine_ = 1;
    std::unordered_map<uint64_t, Sample> samples_;
};

// Runs `work(i)` for i in [0, count) on `threads` threads; stops taking new work once cancelled.
void Parallel(int count, int threads, const std::atomic<bool>* cancel, const std::function<void(int)>& work) {
    // The counter hands out each index once, so a thread with quick items simply takes more of
    // them. The caller's thread works too: 4 threads means 3 new ones, and 1 means none.
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < count; i = next++) {
            // An index taken after the cancel is dropped, so the results may have gaps; a caller
            // that passes a flag must test it before using them.
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            work(i);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}

// The average colour of a generated texture, for bounced light. It is averaged in linear values,
// because that is how light adds up. The kinds None and Image give white, which leaves the
// material's base colour as it is.
Vector3 MeanLinearColour(TextureKind kind) {
    if (kind == TextureKind::None || kind == TextureKind::Image) return {1, 1, 1};
    TextureImage img = GenerateTexture(kind, 64);
    Vector3 sum;
    size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    for (size_t i = 0; i < n; ++i)
        sum += Vector3{LinearValue(img.rgba[i * 4] / 255.0f), LinearValue(img.rgba[i * 4 + 1] / 255.0f),
                       LinearValue(img.rgba[i * 4 + 2] / 255.0f)};
    return sum / static_cast<float>(std::max<size_t>(n, 1));
}

// Whether the fourth corner lies in the plane of the first three, within about a ten-thousandth of
// the diagonal: 0.001 for a diagonal of 10. False when the first three lie on a line, as they span
// no plane.
bool Planar(const Vector3 c[4]) {
    Vector3 n = Vector3::Cross(c[1] - c[0], c[2] - c[0]);
    float len = n.Magnitude();
    if (len < 1e-10f) return false;
    float size = std::max((c[2] - c[0]).Magnitude(), 1e-4f);
    return std::fabs(Vector3::Dot(c[3] - c[0], n / len)) < 1e-4f * size + 1e-6f;
}

}  // namespace

// The cores this process may run on, which a scheduler mask can hold below the machine's count.
// hardware_concurrency may return 0 when it does not know, hence the floor of 1.
int AvailableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Equal inputs give equal keys in any run. A setting or field that alters the baker's output has
// to be hashed here, or a stale bake would be taken for a fresh one. The thread count stays out,
// as it does not change the light.
uint64_t BakeInput::Key() const {
    Hasher h;
    h.Int(kBakerVersion);
    h.Float(settings.cellSize), h.Int(settings.refineLevels), h.Float(settings.tolerance);
    h.Int(settings.bounceRays), h.Int(settings.shadowRays), h.Float(settings.bulbRadius);
    h.Float(settings.occlusionDistance), h.Float(settings.moonWeight);
    h.Float(settings.coarseTolerance), h.Int(settings.coarseRefineLevels), h.Int(settings.vertexBudget);
    h.Int(static_cast<int64_t>(sources.size()));
    for (const BakeSource& s : sources) {
        h.Text(s.mesh), h.Vec(s.position), h.Vec(s.scale);
        h.Float(s.rotation.x), h.Float(s.rotation.y), h.Float(s.rotation.z), h.Float(s.rotation.w);
        for (Vector3 a : s.albedo) h.Vec(a);
        for (bool e : s.emissive) h.Int(e);
    }
    h.Int(static_cast<int64_t>(lamps.size()));
    for (const BakeLamp& l : lamps) {
        h.Int(static_cast<int>(l.type)), h.Vec(l.position), h.Vec(l.direction), h.Vec(l.color);
        h.Float(l.range), h.Float(l.cosHalf), h.Int(l.lightsOff);
    }
    h.Int(moon);
    if (moon) h.Vec(towardMoon);
    return h.h;
}

BakeInput MakeBakeInput(const Scene& scene, const StaticWorld& world, const LightRoles& roles) {
    BakeInput in;
    std::map<TextureKind, Vector3> means;
    auto mean = [&](TextureKind k) {
        auto it = means.find(k);
        if (it == means.end()) it = means.emplace(k, MeanLinearColour(k)).first;
        return it->second;
    };
    // A source without renderer or mesh still gets its entry, so that index n of the bake is index
    // n of world.sources().
    for (const StaticSource& s : world.sources()) {
        BakeSource b;
        const MeshRenderer* r = s.renderer.get();
        b.data = s.mesh;
        b.mesh = r ? r->mesh : std::string();
        if (r) {
            const Transform& t = r->transform();
            b.position = t.position(), b.rotation = t.rotation(), b.scale = t.lossyScale();
        }
        for (size_t sub = 0; sub < (s.mesh ? s.mesh->submeshes.size() : 0); ++sub) {
            const Material* m = s.MaterialOf(static_cast<int>(sub));
            Vector3 albedo{0.36f, 0.36f, 0.36f};  // the renderer's grey for no material
            bool glows = false;
            if (m) {
                albedo = Vector3{LinearValue(m->baseColor.r), LinearValue(m->baseColor.g), LinearValue(m->baseColor.b)};
                albedo = Vector3::Scale(albedo, mean(m->texture));
                glows = m->emissive();
            }
            b.albedo.push_back(albedo);
            b.emissive.push_back(glows);
        }
        in.sources.push_back(std::move(b));
    }
    for (const GameObject* o : scene.AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (const Light* l : o->GetComponents<Light>()) {
            if (!l->enabled || l->intensity <= 0 || !roles.IsBaked(*l)) continue;
            FrameLight f = MakeFrameLight(*l);
            if (l->type == LightType::Directional) {
                if (in.moon) continue;  // the first one is the moon; more are drawn every frame
                in.moon = true;
                // Turned round, because the shadow rays need the way to the moon. Its colour is
                // not stored: the moon is baked as a fraction.
                in.towardMoon = (-f.direction).Normalized();
                continue;
            }
            BakeLamp lamp;
            lamp.type = l->type;
            lamp.position = f.position, lamp.direction = f.direction;
            lamp.color = {f.r, f.g, f.b};
            lamp.range = f.range, lamp.cosHalf = f.cosHalf;
            lamp.lightsOff = !l->mains;
            in.lamps.push_back(lamp);
        }
    }
    return in;
}

namespace {

// Fits the faces' cuts into the vertex budget: the largest faces are made coarser first, down to
// what every face gets (`cap` samples at most, found by halving), so that a big terrain does not
// coarsen a small room. False when even the coarsest cut does not fit.
bool FitBudget(std::vector<Item>& items, size_t looseVertices, const BakeSettings& settings, int& coarsened) {
    const double budget = static_cast<double>(std::max(settings.vertexBudget, 0));
    std::vector<std::pair<float, float>> sides(items.size());
    // Curved pieces cannot be cut coarser, so their vertices are a fixed cost. 4 is the least a
    // face can take: one square.
    double full = static_cast<double>(looseVertices), biggest = 4;
    for (size_t i = 0; i < items.size(); ++i) {
        sides[i] = FaceSides(items[i]);
        double n = FaceSamples(sides[i], items[i].cell, items[i].levels);
        full += n, biggest = std::max(biggest, n);
    }
    coarsened = 0;
    if (full <= budget) return true;
    auto total = [&](double cap) {
        double sum = static_cast<double>(looseVertices);
        for (size_t i = 0; i < items.size(); ++i) {
            float cell = items[i].cell;
            int levels = items[i].levels;
            sum += FitFace(sides[i], cell, levels, cap);
        }
        return sum;
    };
    double lo = 4, hi = biggest;  // total(lo) is the least the faces can take
    if (total(lo) > budget) return false;
    // Throughout, lo fits the budget and hi does not; both are whole numbers, so the search ends
    // with them one apart.
    while (hi - lo > 1) {
        double mid = std::floor((lo + hi) / 2);
        (total(mid) <= budget ? lo : hi) = mid;
    }
    // Faces already under the cap keep their cut. At cell 2 and 3 levels a 4 by 4 face takes 289
    // and a 2 by 2 one 81; a budget of 200 gives the cap 288, so the first drops to 81 and the
    // second stays, 162 in all.
    for (size_t i = 0; i < items.size(); ++i) {
        float cell = items[i].cell;
        int levels = items[i].levels;
        FitFace(sides[i], cell, levels, lo);
        if (cell != items[i].cell || levels != items[i].levels) ++coarsened;
        items[i].cell = cell, items[i].levels = levels;
    }
    return true;
}

}  // namespace

// Bakes in two passes with a fixed order: all direct light must be in place before the bounce
// reads it. A refusal, explained in the stats, and a cancel both return an empty result. Fewer
// than 1 thread means all available cores.
BakeResult BakeLight(const BakeInput& in, int threads, const std::atomic<bool>* cancel, BakeStats* stats) {
    auto started = std::chrono::steady_clock::now();
    if (threads < 1) threads = AvailableCores();
    BakeStats local;
    const BakeSettings& settings = in.settings;
    auto finish = [&](BakeResult r) {
        local.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (stats) *stats = local;
        return r;
    };

    // Every source's flat faces and curved pieces in world space; what stops light.
    std::vector<Item> items;
    std::vector<LoosePiece> loose;
    size_t looseVertices = 0;
    std::vector<Vector3> occluderCorners;
    for (size_t si = 0; si < in.sources.size(); ++si) {
        const BakeSource& s = in.sources[si];
        if (!s.data) continue;
        const MeshData& mesh = *s.data;
        Matrix4 model = Matrix4::TRS(s.position, s.rotation, s.scale);
        // Normals are scaled by the inverse, or they would tilt on stretched shapes: with scale
        // (2,1,1) a slope's normal (1,1,0) becomes (0.5,1,0), still square to the slope. An axis
        // flattened to 0 gives 0 instead of a division by zero.
        Vector3 inv{s.scale.x != 0 ? 1 / s.scale.x : 0, s.scale.y != 0 ? 1 / s.scale.y : 0, s.scale.z != 0 ? 1 / s.scale.z : 0};
        auto position = [&](uint32_t v) { return model.MultiplyPoint(mesh.Position(v)); };
        auto normal = [&](uint32_t v) { return (s.rotation * Vector3::Scale(mesh.Normal(v), inv)).Normalized(); };
        for (size_t sub = 0; sub < mesh.submeshes.size(); ++sub) {
            const MeshData::Submesh& sm = mesh.submeshes[sub];
            bool glows = sub < s.emissive.size() && s.emissive[sub];
            std::vector<bool> covered(sm.count / 3, false);
            // A face is cut only when its corners are its own: a box's side. The quads of a smooth
            // shape (a sphere, a cylinder's side) share their corners with their neighbours and
            // are lit at those shared vertices instead, many times fewer.
            std::unordered_map<uint32_t, int> uses;
            for (uint32_t k = 0; k < sm.count; ++k) ++uses[mesh.indices[sm.first + k]];
            for (const MeshData::Face& f : mesh.faces) {
                if (f.firstIndex < sm.first || f.firstIndex + 6 > sm.first + sm.count) continue;
                // The two triangles of a quad use two of its corners twice and two once, 6 in all.
                // A corner that other triangles use as well raises the sum.
                int shared = 0;
                for (uint32_t c : f.corners) shared += uses[c];
                if (shared != 6) continue;
                Item it;
                it.source = static_cast<int>(si), it.piece = static_cast<int>(sub);
                it.cell = settings.cellSize, it.levels = std::clamp(settings.refineLevels, 0, 6);
                for (int k = 0; k < 4; ++k) it.corner[k] = position(f.corners[k]), it.normal[k] = normal(f.corners[k]);
                if (!Planar(it.corner)) continue;  // left as its two triangles
                covered[(f.firstIndex - sm.first) / 3] = covered[(f.firstIndex - sm.first) / 3 + 1] = true;
                items.push_back(it);
            }
            LoosePiece lp;
            lp.source = static_cast<int>(si), lp.piece = static_cast<int>(sub);
            for (uint32_t t = 0; t < sm.count / 3; ++t) {
                const uint32_t* idx = &mesh.indices[sm.first + t * 3];
                // Glowing pieces throw no shadow: a lamp inside its glowing globe would otherwise
                // be shut in by it.
                if (!glows)
                    for (int k = 0; k < 3; ++k) occluderCorners.push_back(position(idx[k]));
                if (!covered[t]) lp.indices.insert(lp.indices.end(), idx, idx + 3);
            }
            if (lp.indices.empty()) continue;
            std::vector<uint32_t> distinct = lp.indices;
            std::sort(distinct.begin(), distinct.end());
            lp.vertexCount = static_cast<size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
            looseVertices += lp.vertexCount;
            loose.push_back(std::move(lp));
        }
    }
    if (!FitBudget(items, looseVertices, settings, local.coarsened)) {
        local.refused = "the level needs more than " + std::to_string(settings.vertexBudget) +
                        " vertices of baked light (" + std::to_string(looseVertices) + " on curved shapes, " +
                        std::to_string(items.size()) + " flat faces)";
        return finish({});
    }
    TriangleBvh occluders;
    occluders.Build(occluderCorners);
    occluderCorners = {};
    DirectLight direct(in, occluders);

    // First pass: each face cut where its light changes, with the direct light at every vertex; a
    // fine and a coarse cut. Curved pieces keep their vertices in both.
    const size_t work = items.size() + loose.size();
    // Job i is flat face i or, from items.size() on, a loose piece. Each job writes only its own
    // slot, so the threads need no lock.
    std::vector<std::pair<ItemResult, ItemResult>> results(work);
    std::vector<long long> itemRays(work, 0);
    Parallel(static_cast<int>(work), threads, cancel, [&](int i) {
        // Drawn from the job's index, not its thread, so any number of threads bakes the same
        // light.
        uint32_t seed = Mix(static_cast<uint32_t>(i) * 2246822519u + 7u);
        if (static_cast<size_t>(i) < items.size()) {
            FaceBaker f(items[static_cast<size_t>(i)], settings, direct, settings.moonWeight, seed);
            results[static_cast<size_t>(i)] = f.Run();
            itemRays[static_cast<size_t>(i)] = f.rays;
            return;
        }
        const LoosePiece& lp = loose[static_cast<size_t>(i) - items.size()];
        const BakeSource& s = in.sources[static_cast<size_t>(lp.source)];
        const MeshData& mesh = *s.data;
        Matrix4 model = Matrix4::TRS(s.position, s.rotation, s.scale);
        Vector3 inv{s.scale.x != 0 ? 1 / s.scale.x : 0, s.scale.y != 0 ? 1 / s.scale.y : 0, s.scale.z != 0 ? 1 / s.scale.z : 0};
        ItemResult& r = results[static_cast<size_t>(i)].first;
        r.vertices.reserve(lp.vertexCount);
        std::unordered_map<uint32_t, uint32_t> seen;
        long long rays = 0;
        auto vertex = [&](uint32_t v) {
            // The number offered is the count before the vertex is added, so it becomes the new
            // vertex's own index. A vertex met before gives its old number and costs no rays.
            auto [it, fresh] = seen.emplace(v, static_cast<uint32_t>(r.vertices.size()));
            if (fresh) {
                Vector3 p = model.MultiplyPoint(mesh.Position(v));
                Vector3 n = (s.rotation * Vector3::Scale(mesh.Normal(v), inv)).Normalized();
                r.vertices.push_back(VertexOf(p, n, direct.At(p, n, seed + it->second, rays)));
            }
            return it->second;
        };
        for (size_t t = 0; t + 2 < lp.indices.size(); t += 3) {
            uint32_t a = vertex(lp.indices[t]), b = vertex(lp.indices[t + 1]), c = vertex(lp.indices[t + 2]);
            Emit(r, a, b, c);
        }
        results[static_cast<size_t>(i)].second = r;
        itemRays[static_cast<size_t>(i)] = rays;
    });
    if (cancel && cancel->load()) return finish({});

    // The surfaces, item by item in order: the same input gives the same output.
    BakeResult result;
    std::vector<StaticSurface>* sets[2] = {&result.fine, &result.coarse};
    for (int k = 0; k < 2; ++k) {
        std::vector<StaticSurface>& out = *sets[k];
        // A surface for each source and a piece for each submesh, empty ones too, so that
        // positions alone tell what belongs together.
        out.resize(in.sources.size());
        for (size_t si = 0; si < in.sources.size(); ++si) {
            size_t pieces = in.sources[si].data ? in.sources[si].data->submeshes.size() : 0;
            out[si].pieces.resize(pieces);
            for (size_t p = 0; p < pieces; ++p) out[si].pieces[p].submesh = static_cast<int>(p);
        }
        for (size_t i = 0; i < work; ++i) {
            ItemResult& r = k == 0 ? results[i].first : results[i].second;
            int source = i < items.size() ? items[i].source : loose[i - items.size()].source;
            int pieceIndex = i < items.size() ? items[i].piece : loose[i - items.size()].piece;
            SurfacePiece& piece = out[static_cast<size_t>(source)].pieces[static_cast<size_t>(pieceIndex)];
            // Items of one piece are put end to end: after a face with 9 vertices, index 2 of the
            // next becomes 11.
            uint32_t base = static_cast<uint32_t>(piece.vertices.size());
            piece.vertices.insert(piece.vertices.end(), r.vertices.begin(), r.vertices.end());
            for (uint32_t v : r.indices) piece.indices.push_back(base + v);
            r = {};  // each cut's copy goes as soon as it is in place
        }
    }
    for (size_t i = 0; i < work; ++i) local.rays += itemRays[i];
    local.faces = static_cast<int>(items.size());
    results = {};

    // Second pass: one bounce and the ambient occlusion, at the vertices of both cuts. Rays meet the
    // fine triangles, whose corners carry the direct light, so a hit reads the light where it lands.
    std::vector<StaticSurface>& fine = result.fine;
    struct Corner {
        uint32_t source, piece, vertex;
    };
    std::vector<Vector3> bounceCorners;
    std::vector<Corner> triangleCorners;
    std::vector<Vector3> triangleAlbedo;
    struct VertexRef {
        uint32_t set, source, piece, vertex;
    };
    // In order of set (0 fine, 1 coarse), source, piece and vertex. The last loop of this function
    // counts through the vertices in the same order to find their flags, so the two must agree.
    std::vector<VertexRef> allVertices;
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t si = 0; si < sets[k]->size(); ++si)
            for (uint32_t p = 0; p < (*sets[k])[si].pieces.size(); ++p)
                for (uint32_t v = 0; v < (*sets[k])[si].pieces[p].vertices.size(); ++v) allVertices.push_back({k, si, p, v});
    for (uint32_t si = 0; si < fine.size(); ++si)
        for (uint32_t p = 0; p < fine[si].pieces.size(); ++p) {
            const SurfacePiece& piece = fine[si].pieces[p];
            // Glowing pieces are left out of the tree, so bounce rays pass through them. Their own
            // vertices still gather light.
            if (p < in.sources[si].emissive.size() && in.sources[si].emissive[p]) continue;
            for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
                for (int k = 0; k < 3; ++k) {
                    uint32_t v = piece.indices[t + static_cast<size_t>(k)];
                    bounceCorners.push_back(piece.vertices[v].position);
                    triangleCorners.push_back({si, p, v});
                }
                triangleAlbedo.push_back(in.sources[si].albedo[p]);
            }
        }
    TriangleBvh surfaces;
    surfaces.Build(bounceCorners);
    const int rays = std::max(1, settings.bounceRays);
    // Gathered apart and added only after the last ray: the threads read direct light that no one
    // is changing, and no vertex picks up light that has already bounced once.
    std::vector<BakedLight> gathered(allVertices.size());
    std::vector<bool> buried(allVertices.size(), false);
    std::vector<long long> gatherRays(allVertices.size(), 0);
    auto vertexOf = [&](const VertexRef& r) -> SurfaceVertex& {
        return (*sets[r.set])[r.source].pieces[r.piece].vertices[r.vertex];
    };
    // A vector<bool> packs its flags, commonly up to 64 in one word, and threads must not write to
    // the same word at once. Runs of 64 vertices start at word borders, so each word of `buried`
    // belongs to one thread; keep this a multiple of 64.
    const int chunk = 64;
    int chunks = static_cast<int>((allVertices.size() + chunk - 1) / chunk);
    Parallel(chunks, threads, cancel, [&](int c) {
        for (size_t i = static_cast<size_t>(c) * chunk; i < std::min(allVertices.size(), static_cast<size_t>(c + 1) * chunk); ++i) {
            const SurfaceVertex& sv = vertexOf(allVertices[i]);
            Vector3 n = sv.normal, t, b;
            Basis(n, t, b);
            Vector3 origin = sv.position + n * 2e-3f;
            // Turned by the vertex's place, so that a vertex both cuts share gathers the same light.
            uint32_t where = Mix(std::bit_cast<uint32_t>(sv.position.x) * 73856093u ^ std::bit_cast<uint32_t>(sv.position.y) * 19349663u ^
                                 std::bit_cast<uint32_t>(sv.position.z) * 83492791u ^ std::bit_cast<uint32_t>(sv.normal.y));
            // Two shifts between 0 and 1, one for each coordinate of the ray pattern, so that
            // neighbouring vertices do not repeat one pattern, which would show as bands.
            float spinU = Unit(where * 3u + 1u), spinV = Unit(where * 3u + 2u);
            Vector3 on, off, moon;
            float open = 0;
            int backs = 0;
            for (int k = 0; k < rays; ++k) {
                // Hammersley points, turned for every vertex, over the cosine-weighted hemisphere.
                float r1 = std::fmod((static_cast<float>(k) + 0.5f) / static_cast<float>(rays) + spinU, 1.0f);
                // A shift past 1 comes back in at 0: 0.75 with a spin of 0.5 gives 0.25. The
                // pattern keeps its even spacing.
                float r2 = std::fmod(RadicalInverse(static_cast<uint32_t>(k)) + spinV, 1.0f);
                // An even spread over a disc, lifted onto the dome to the height sqrt(1 - r1),
                // sends rays out in proportion to the cosine. The plain mean of the hits is then
                // right, with no cosine factor on each.
                float phi = 6.2831853f * r2, rr = std::sqrt(r1);
                Vector3 dir = (t * (rr * std::cos(phi)) + b * (rr * std::sin(phi)) + n * std::sqrt(std::max(0.0f, 1 - r1))).Normalized();
                TriangleBvh::Hit hit;
                ++gatherRays[i];
                if (!surfaces.Closest(origin, dir, 100.0f, hit)) {
                    open += 1;
                    continue;
                }
                // With an occlusionDistance of 2, a hit at 0.5 counts as 0.25 open; a miss counts
                // as 1.
                open += std::min(hit.t / settings.occlusionDistance, 1.0f);
                // A back side gives no light: it is met from within something solid. When more
                // than half the rays meet one, the vertex is marked as buried.
                if (!hit.front) {
                    ++backs;
                    continue;
                }
                const Corner* cs = &triangleCorners[static_cast<size_t>(hit.triangle) * 3];
                // The weights of the triangle's three corners add up to 1: u 0.5 and v 0.25 leave
                // 0.25 for the first.
                float w0 = 1 - hit.u - hit.v;
                const BakedLight& l0 = fine[cs[0].source].pieces[cs[0].piece].vertices[cs[0].vertex].light;
                const BakedLight& l1 = fine[cs[1].source].pieces[cs[1].piece].vertices[cs[1].vertex].light;
                const BakedLight& l2 = fine[cs[2].source].pieces[cs[2].piece].vertices[cs[2].vertex].light;
                Vector3 albedo = triangleAlbedo[static_cast<size_t>(hit.triangle)];
                on += Vector3::Scale(l0.on * w0 + l1.on * hit.u + l2.on * hit.v, albedo);
                off += Vector3::Scale(l0.off * w0 + l1.off * hit.u + l2.off * hit.v, albedo);
                moon += Vector3::Scale(l0.moon * w0 + l1.moon * hit.u + l2.moon * hit.v, albedo);
            }
            float inv = 1.0f / static_cast<float>(rays);
            BakedLight g;
            g.on = on * inv, g.off = off * inv, g.moon = moon * inv, g.occlusion = open * inv;
            gathered[i] = g;
            // Inside other geometry: a wall's foot on the floor, the face of a box against a wall.
            buried[i] = backs * 2 > rays;
        }
    });
    if (cancel && cancel->load()) return finish({});
    for (size_t i = 0; i < allVertices.size(); ++i) {
        BakedLight& l = vertexOf(allVertices[i]).light;
        l.on += gathered[i].on, l.off += gathered[i].off, l.moon += gathered[i].moon;
        l.occlusion = gathered[i].occlusion;
        local.rays += gatherRays[i];
    }
    // Triangles with every corner inside other geometry are never seen.
    size_t first = 0;
    for (int k = 0; k < 2; ++k)
        for (StaticSurface& surface : *sets[k])
            for (SurfacePiece& piece : surface.pieces) {
                std::vector<uint32_t> kept;
                for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
                    bool hidden = true;
                    // One corner in the open is enough to keep a triangle, since part of it may
                    // show.
                    for (int j = 0; j < 3; ++j) hidden = hidden && buried[first + piece.indices[t + static_cast<size_t>(j)]];
                    if (!hidden) kept.insert(kept.end(), piece.indices.begin() + static_cast<long>(t), piece.indices.begin() + static_cast<long>(t) + 3);
                }
                piece.indices = std::move(kept);
                // Grows by all the piece's vertices, not just those still used: none are removed,
                // so the kept indices stay right.
                first += piece.vertices.size();
                if (k == 0) {
                    local.vertices += static_cast<int>(piece.vertices.size());
                    local.triangles += static_cast<int>(piece.indices.size() / 3);
                } else {
                    local.coarseTriangles += static_cast<int>(piece.indices.size() / 3);
                }
            }
    return finish(std::move(result));
}

}  // namespace engine
