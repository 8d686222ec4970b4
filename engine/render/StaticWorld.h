#pragma once
// Static geometry merged for drawing. Every renderer on a static object is copied once into world
// space and sorted into cells of the level, so that the camera skips the cells it does not see. A
// cell is one draw whatever its materials: each vertex carries its material (colour, texture layer,
// tiling, smoothness, glow) and its baked light, so the number of draws does not grow with the
// number of objects, and switching the baked set is one uniform.
//
// A merged object must stay as it was merged. The renderer checks its sources every frame; one that
// was disabled, deactivated, destroyed or given other materials leaves the world (its cells are
// rebuilt without it) and is drawn like a moving object from then on.

#include <map>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// The layout of a merged vertex, in floats.
struct StaticVertexLayout {
    static constexpr int kPosition = 0;    // xyz
    static constexpr int kNormal = 3;      // xyz
    static constexpr int kAlbedo = 6;      // linear rgb, texture layer (-1: none)
    static constexpr int kSurface = 10;    // tiling, smoothness
    static constexpr int kEmission = 12;   // linear rgb, 1 when the glow follows the lights-on set
    static constexpr int kBakedOn = 16;    // rgb: baked light of the lights-on set
    static constexpr int kBakedOff = 19;   // rgb: ...of the lights-off set
    static constexpr int kMoon = 22;       // rgb: baked moonlight, per unit of the moon's colour
    static constexpr int kOcclusion = 25;  // how much of the ambient light reaches the vertex, 0-1
    static constexpr int kFloats = 26;
};

// Baked light at one point.
struct BakedLight {
    Vector3 on, off, moon;
    float occlusion = 1;
};

// One static object's triangles in world space, a piece per submesh, with baked light per vertex.
struct SurfaceVertex {
    Vector3 position, normal;
    BakedLight light;
};
struct SurfacePiece {
    int submesh = 0;
    std::vector<SurfaceVertex> vertices;
    std::vector<uint32_t> indices;
};
struct StaticSurface {
    std::vector<SurfacePiece> pieces;
};

// One merged object.
struct StaticSource {
    Ref<MeshRenderer> renderer;
    std::vector<std::shared_ptr<Material>> materials;  // as merged
    const MeshData* mesh = nullptr;
    bool glowFollowsSet = false;  // the fixture of a baked lamp on the mains
    // True while the renderer is as it was merged.
    bool Unchanged() const;
    // The material of a submesh (the last one for a shorter list), or null.
    const Material* MaterialOf(int submesh) const;
};

struct StaticCell {
    Vector3 boundsMin, boundsMax, centre;
    float radius = 0;
    std::vector<float> vertices;  // StaticVertexLayout
    std::vector<uint32_t> indices;
    std::vector<float> depthVertices;  // xyz of the unsubdivided triangles: shadow maps draw these
    std::vector<uint32_t> depthIndices;
};

class StaticWorld {
public:
    static constexpr float kCellWidth = 6.0f;   // across x and z
    static constexpr float kCellHeight = 4.0f;  // about one storey
    static constexpr size_t kCellTriangles = 4000;  // sparse neighbours merge up to this

    // Enabled, on an active static object, a built-in mesh, no picture textures.
    static bool Mergeable(const MeshRenderer& r);
    // The renderers whose glow follows the lights-on set: those of a baked mains lamp's fixture.
    static std::unordered_set<const MeshRenderer*> MainsFixtures(const Scene& scene, const LightRoles& roles);

    // Collects the scene's mergeable renderers and builds cells of their plain triangles.
    void Gather(const Scene& scene, const LightRoles& roles);
    void Clear();
    // Replaces the plain triangles with baked ones: one surface per source, in source order, a fine
    // and a coarse cut of the same light.
    void SetBaked(std::vector<StaticSurface> fine, std::vector<StaticSurface> coarse);
    // Leaves out the sources that changed since they were merged; true when any did (the cells are
    // then rebuilt).
    bool Refresh();

    bool baked() const { return !baked_.empty(); }
    bool IsMerged(const MeshRenderer* r) const { return merged_.count(r) > 0; }
    const std::vector<StaticSource>& sources() const { return sources_; }
    const std::vector<StaticSurface>& plainSurfaces() const { return plain_; }
    const std::vector<StaticSurface>& bakedSurfaces() const { return baked_; }
    const std::vector<StaticSurface>& coarseSurfaces() const { return coarse_; }
    // The cells as drawn; `coarse` for the lowest quality levels (the same as the fine ones until
    // the light is baked). Each cut is built when it is first asked for after a change, so a start
    // builds only what it draws, and plain cells are not built when baked light comes at once.
    const std::vector<StaticCell>& cells(bool coarse = false) const;
    // Bumped whenever the cells are rebuilt, so that their GPU copies know when to follow.
    int generation() const { return generation_; }

    // The triangles of a renderer's mesh in world space, without baked light.
    static StaticSurface PlainSurface(const MeshRenderer& r, const MeshData& mesh);

private:
    void Rebuild();
    void BuildCells(const std::vector<StaticSurface>& shading, std::vector<StaticCell>& cells, bool depth) const;
    static void MergeSparseCells(const std::map<std::tuple<int, int, int>, size_t>& byKey,
                                 std::vector<StaticCell>& cells);
    std::vector<StaticSource> sources_;
    std::vector<StaticSurface> plain_, baked_, coarse_;
    std::vector<bool> evicted_;
    std::unordered_set<const MeshRenderer*> merged_;
    mutable std::vector<StaticCell> cells_, coarseCells_;
    mutable bool fineStale_ = false, coarseStale_ = false;
    int generation_ = 0;
};

}  // namespace engine
