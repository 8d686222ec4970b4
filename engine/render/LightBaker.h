#pragma once
// The light baker: the light of the lamps that never change and of the moon, worked out once for the
// static geometry and kept in its vertices.
//
// Faces are cut into squares of about two units, and each square is halved again (up to three times,
// to a quarter of a unit) where the light across it does not follow a straight blend of its corners:
// at the edge of a shadow, under a lamp. Curved shapes keep their own vertices. A level too large for
// the vertex budget is cut coarser, so the bake's memory stays bounded whatever the level. Every vertex then gets, for each of the two sets (lights on, lights off), the direct
// light of the lamps lit in that set, their shadows cast by all static geometry, and one bounce of that
// light off the surfaces around it; the moonlight (per unit of the moon's colour, which is applied
// live) with its shadows and bounce; and how much of the ambient light reaches it.
//
// The bake reads only its input, so it may run on other threads while the game goes on; the same
// input always gives the same output.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Matrix.h"
#include "engine/render/Mesh.h"
#include "engine/render/StaticWorld.h"

namespace engine {

struct BakeSettings {
    float cellSize = 2.0f;       // faces are first cut into squares of about this size
    int refineLevels = 3;        // ...and these are halved up to this many times where the light changes
    float tolerance = 0.06f;     // largest error of the blended light allowed, in gamma-encoded units
    int bounceRays = 48;         // rays per vertex for the bounce light and the ambient occlusion
    int shadowRays = 8;          // rays per lamp and point, over the lamp's bulb, for soft shadow edges
    float bulbRadius = 0.06f;
    float occlusionDistance = 1.0f;  // surfaces nearer than this take ambient light away
    // How bright moonlight is taken to be when its errors are weighed against the lamps'. The
    // moon's real brightness is applied live (dark mode changes it), so the bake does not read it.
    float moonWeight = 0.25f;
    // The coarse light for the lowest quality levels: fewer vertices, a larger error allowed.
    float coarseTolerance = 0.1f;
    int coarseRefineLevels = 1;
    // The most vertices the fine light of a level could take, counting every face as cut as finely
    // as it may be: this bounds the bake's memory (under 1 KB a vertex at its peak) and its time,
    // whatever the level. A level over it is cut coarser, its largest faces first (fewer halvings,
    // then larger squares); one whose curved shapes alone take more, or that stays over even at one
    // square a face, is not baked, and its lamps are drawn every frame.
    int vertexBudget = 1000000;
};

struct BakeLamp {
    LightType type = LightType::Point;
    Vector3 position, direction;
    Vector3 color;  // linear, times intensity
    float range = 10, cosHalf = 0;
    bool lightsOff = false;  // lit in the lights-off set too (off the mains)
};

struct BakeSource {
    std::string mesh;  // built-in mesh name, for the cache key
    const MeshData* data = nullptr;
    Vector3 position, scale;
    Quaternion rotation;
    std::vector<Vector3> albedo;  // per submesh: linear colour, the texture's mean included
    std::vector<bool> emissive;   // per submesh: glowing surfaces let light through
};

struct BakeInput {
    std::vector<BakeSource> sources;  // the static world's sources, in its order
    std::vector<BakeLamp> lamps;
    bool moon = false;
    Vector3 towardMoon;  // unit vector
    BakeSettings settings;

    // Everything above, and the baker's own version: a changed level gives another key.
    uint64_t Key() const;
};

// The input for a scene's static world: its baked lamps (LightRoles), the moon, the sources.
BakeInput MakeBakeInput(const Scene& scene, const StaticWorld& world, const LightRoles& roles);

struct BakeStats {
    double seconds = 0;
    int vertices = 0, triangles = 0, faces = 0;  // of the fine light
    int coarseTriangles = 0;
    long long rays = 0;
    int coarsened = 0;   // faces cut coarser than the settings ask, to stay within the budget
    std::string refused;  // why the level was not baked at all; empty when it was
};

// One surface per source, in the static world's order, cut two ways: fine, and coarse for the lowest
// quality levels, where a vertex costs more than a little error shows.
struct BakeResult {
    std::vector<StaticSurface> fine, coarse;
    bool empty() const { return fine.empty(); }
};

// The cores this process may run on (what taskset or a container allows), at least 1.
int AvailableCores();

// `threads` < 1: as many as AvailableCores(). When `cancel` turns true the bake stops early and
// returns nothing; so does a level over the vertex budget (BakeStats::refused says why).
BakeResult BakeLight(const BakeInput& input, int threads = 0, const std::atomic<bool>* cancel = nullptr,
                     BakeStats* stats = nullptr);

}  // namespace engine
