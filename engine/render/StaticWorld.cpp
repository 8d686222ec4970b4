/*
 * Copies the meshes of static renderers into world space and sorts their triangles into grid
 * cells, each with one vertex and one index list. Gather picks the sources and fills sources_,
 * plain_ and evicted_, which share one index, as do baked_ and coarse_ once SetBaked has filled
 * them. Rebuild only marks the cells stale and raises the generation; cells() does the building
 * when next asked. Refresh drops changed sources but never takes one back: that needs a new
 * Gather.
 */
#include "engine/render/StaticWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/render/FrameRules.h"
#include "engine/render/Matrix.h"
#include "engine/render/Mesh.h"

namespace engine {

// Materials are compared as pointers: another material object or a list of another length counts
// as a change, an edited colour inside the same object does not.
bool StaticSource::Unchanged() const {
    const MeshRenderer* r = renderer.get();
    if (!r || !r->enabled || !r->gameObject().activeInHierarchy()) return false;
    return r->materials == materials;
}

// With two materials, submesh 5 gives min(5, 1) = 1. The empty list has to return first, because
// size() - 1 would wrap round to a huge number and the clamp would no longer hold.
const Material* StaticSource::MaterialOf(int submesh) const {
    if (materials.empty()) return nullptr;
    return materials[std::min(static_cast<size_t>(submesh), materials.size() - 1)].get();
}

bool StaticWorld::Mergeable(const MeshRenderer& r) {
    if (!r.enabled || !r.gameObject().isStatic || !r.gameObject().activeInHierarchy()) return false;
    if (!BuiltinMesh(r.mesh)) return false;
    // A vertex can name a generated texture by its layer but has no way to name a picture. Null
    // materials pass, since AttributesOf has a fallback for them.
    for (const auto& m : r.materials)
        if (m && m->texture == TextureKind::Image) return false;
    return true;
}

// A set, so a fixture shared by two lamps is entered once.
std::unordered_set<const MeshRenderer*> StaticWorld::MainsFixtures(const Scene& scene, const LightRoles& roles) {
    std::unordered_set<const MeshRenderer*> out;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        if (!l->mains || l->type == LightType::Directional || !roles.IsBaked(*l)) continue;
        for (MeshRenderer* r : l->fixtureObject().GetComponentsInChildren<MeshRenderer>(true)) out.insert(r);
    }
    return out;
}

StaticSurface StaticWorld::PlainSurface(const MeshRenderer& r, const MeshData& mesh) {
    const Transform& t = r.transform();
    Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
    Vector3 s = t.lossyScale();
    // A zero scale gives 0 instead of infinity, which could turn the normal into NaN. For a scale
    // of (2, 1, 1) the factors are (0.5, 1, 1): the normal (0.707, 0.707, 0) becomes (0.354,
    // 0.707, 0), then (0.447, 0.894, 0) at unit length.
    Vector3 inv{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
    Quaternion q = t.rotation();
    StaticSurface out;
    for (size_t sub = 0; sub < mesh.submeshes.size(); ++sub) {
        const MeshData::Submesh& sm = mesh.submeshes[sub];
        SurfacePiece piece;
        piece.submesh = static_cast<int>(sub);
        // Each piece numbers its vertices from 0 in order of first use: mesh indices 7, 9, 7 store
        // two vertices and the indices 0, 1, 0. Vertices that the submesh does not use are left
        // out.
        std::unordered_map<uint32_t, uint32_t> remap;
        for (uint32_t i = 0; i < sm.count; ++i) {
            uint32_t v = mesh.indices[sm.first + i];
            auto [it, fresh] = remap.emplace(v, static_cast<uint32_t>(piece.vertices.size()));
            if (fresh) {
                SurfaceVertex sv;
                sv.position = model.MultiplyPoint(mesh.Position(v));
                // Normals take the inverse scale, then the rotation.
                sv.normal = (q * Vector3::Scale(mesh.Normal(v), inv)).Normalized();
                piece.vertices.push_back(sv);
            }
            piece.indices.push_back(it->second);
        }
        out.pieces.push_back(std::move(piece));
    }
    return out;
}

// The generation goes up instead of back to 0, so that copies made from the old cells do not pass
// for current ones.
void StaticWorld::Clear() {
    sources_.clear(), plain_.clear(), baked_.clear(), coarse_.clear(), evicted_.clear(), merged_.clear();
    cells_.clear(), coarseCells_.clear();
    fineStale_ = coarseStale_ = false;
    ++generation_;
}

// Clearing first also throws away the baked light, so SetBaked has to be called again after each
// Gather that is to show it.
void StaticWorld::Gather(const Scene& scene, const LightRoles& roles) {
    Clear();
    std::unordered_set<const MeshRenderer*> fixtures = MainsFixtures(scene, roles);
    // A lamp that the game switches or that flickers takes its fixture's glow along: those renderers
    // are drawn one by one.
    std::unordered_set<const MeshRenderer*> switched;
    for (Light* l : scene.FindObjectsOfType<Light>())
        if (l->type != LightType::Directional && !roles.IsBaked(*l))
            for (MeshRenderer* r : l->fixtureObject().GetComponentsInChildren<MeshRenderer>(true)) switched.insert(r);
    for (const GameObject* o : scene.AllObjects())
        for (MeshRenderer* r : o->GetComponents<MeshRenderer>()) {
            if (!Mergeable(*r) || switched.count(r)) continue;
            StaticSource s;
            s.renderer = r;
            s.materials = r->materials;
            s.mesh = BuiltinMesh(r->mesh);
            s.glowFollowsSet = fixtures.count(r) > 0;
            // plain_ and sources_ grow together: index i must mean the same object in both.
            plain_.push_back(PlainSurface(*r, *s.mesh));
            sources_.push_back(std::move(s));
        }
    evicted_.assign(sources_.size(), false);
    Rebuild();
}

void StaticWorld::SetBaked(std::vector<StaticSurface> fine, std::vector<StaticSurface> coarse) {
    // BuildCells looks surfaces up by source index without a check, so lists of another length are
    // refused and the present cells stay. Evicted sources still need their place in both lists.
    if (fine.size() != sources_.size() || coarse.size() != sources_.size()) return;
    baked_ = std::move(fine);
    coarse_ = std::move(coarse);
    Rebuild();
}

bool StaticWorld::Refresh() {
    bool changed = false;
    // Eviction goes one way: an evicted source is not tested again, so a renderer that is switched
    // back on stays outside the cells.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (!evicted_[i] && !sources_[i].Unchanged()) evicted_[i] = true, changed = true;
    if (changed) Rebuild();
    return changed;
}

namespace {

using CellKey = std::tuple<int, int, int>;

// Rounds down instead of towards zero: x = -1 gives floor(-0.17) = -1, where a bare cast would
// give 0 and put both sides of the origin into one cell of double width.
CellKey KeyOf(Vector3 p) {
    return {static_cast<int>(std::floor(p.x / StaticWorld::kCellWidth)),
            static_cast<int>(std::floor(p.y / StaticWorld::kCellHeight)),
            static_cast<int>(std::floor(p.z / StaticWorld::kCellWidth))};
}

// The first point replaces whatever the bounds held. The flag is a char because a vector of bool
// could not hand out a reference to its element.
void Grow(StaticCell& c, Vector3 p, char& empty) {
    if (empty) {
        c.boundsMin = c.boundsMax = p;
        empty = 0;
        return;
    }
    c.boundsMin = {std::min(c.boundsMin.x, p.x), std::min(c.boundsMin.y, p.y), std::min(c.boundsMin.z, p.z)};
    c.boundsMax = {std::max(c.boundsMax.x, p.x), std::max(c.boundsMax.y, p.y), std::max(c.boundsMax.z, p.z)};
}

// The vertex values that are the same for a whole piece, worked out once and copied into each
// vertex.
struct MaterialAttributes {
    float albedo[4];
    float surface[2];
    float emission[4];
};

MaterialAttributes AttributesOf(const Material* m, bool glowFollowsSet) {
    static const Material fallback = [] {
        Material f;
        f.baseColor = {0.6f, 0.6f, 0.6f, 1};
        return f;
    }();
    if (!m) m = &fallback;
    MaterialAttributes a;
    a.albedo[0] = LinearValue(m->baseColor.r), a.albedo[1] = LinearValue(m->baseColor.g);
    a.albedo[2] = LinearValue(m->baseColor.b);
    bool procedural = m->texture != TextureKind::None && m->texture != TextureKind::Image;
    // Layers count from 0 without None: Wood (1) becomes 0 and Asphalt (8) becomes 7. None and
    // Image both give -1.
    a.albedo[3] = procedural ? static_cast<float>(static_cast<int>(m->texture) - 1) : -1.0f;
    a.surface[0] = m->tiling, a.surface[1] = m->smoothness;
    a.emission[0] = LinearValue(m->emission.r), a.emission[1] = LinearValue(m->emission.g);
    a.emission[2] = LinearValue(m->emission.b), a.emission[3] = glowFollowsSet ? 1.0f : 0.0f;
    return a;
}

}  // namespace

void StaticWorld::Rebuild() {
    ++generation_;
    // This set is brought up to date at once, not with the cells, because IsMerged may be asked
    // before anyone calls cells().
    merged_.clear();
    for (size_t s = 0; s < sources_.size(); ++s)
        if (!evicted_[s]) merged_.insert(sources_[s].renderer.get());
    cells_.clear(), coarseCells_.clear();
    fineStale_ = true;
    coarseStale_ = !coarse_.empty();
}

const std::vector<StaticCell>& StaticWorld::cells(bool coarse) const {
    if (coarse && !coarse_.empty()) {
        // Coarse cells are built without depth triangles; those exist in the fine list only.
        if (coarseStale_) BuildCells(coarse_, coarseCells_, false), coarseStale_ = false;
        if (!coarseCells_.empty()) return coarseCells_;
    }
    if (fineStale_) BuildCells(baked_.empty() ? plain_ : baked_, cells_, true), fineStale_ = false;
    return cells_;
}

// Each triangle goes whole into the cell that holds its centre, so bounds may reach past the grid:
// corners at x = 5, 8 and 8 have their centre at 7, in the cell that starts at 6, whose bounds
// then start at 5.
void StaticWorld::BuildCells(const std::vector<StaticSurface>& shading, std::vector<StaticCell>& out, bool depth) const {
    out.clear();
    std::map<CellKey, size_t> byKey;
    std::vector<char> empty;
    auto cellAt = [&](Vector3 p) -> size_t {
        auto [it, fresh] = byKey.emplace(KeyOf(p), out.size());
        // The flags grow in step with the cells. Adding a cell can move the whole vector, so
        // references into `out` are taken after this call and not kept past the next one.
        if (fresh) out.emplace_back(), empty.push_back(1);
        return it->second;
    };
    for (size_t s = 0; s < sources_.size(); ++s) {
        if (evicted_[s]) continue;
        for (const SurfacePiece& piece : shading[s].pieces) {
            MaterialAttributes a = AttributesOf(sources_[s].MaterialOf(piece.submesh), sources_[s].glowFollowsSet);
            // Each cell that takes a triangle of the piece copies the vertices it uses, once.
            std::map<size_t, std::vector<uint32_t>> remaps;
            for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
                const SurfaceVertex* v[3] = {&piece.vertices[piece.indices[t]], &piece.vertices[piece.indices[t + 1]],
                                             &piece.vertices[piece.indices[t + 2]]};
                size_t c = cellAt((v[0]->position + v[1]->position + v[2]->position) / 3.0f);
                StaticCell& cell = out[c];
                auto& remap = remaps[c];
                // UINT32_MAX marks a vertex that this cell does not have yet.
                if (remap.empty()) remap.assign(piece.vertices.size(), UINT32_MAX);
                for (int k = 0; k < 3; ++k) {
                    uint32_t src = piece.indices[t + static_cast<size_t>(k)];
                    if (remap[src] == UINT32_MAX) {
                        // Read before the insert: with 52 floats present, the new vertex is number
                        // 52 / 26 = 2.
                        remap[src] = static_cast<uint32_t>(cell.vertices.size() / StaticVertexLayout::kFloats);
                        const SurfaceVertex& sv = *v[k];
                        const BakedLight& b = sv.light;
                        // The order and count must match StaticVertexLayout. One value too many or
                        // too few would shift all later vertices of the cell.
                        cell.vertices.insert(
                            cell.vertices.end(),
                            {sv.position.x, sv.position.y, sv.position.z, sv.normal.x, sv.normal.y, sv.normal.z,
                             a.albedo[0], a.albedo[1], a.albedo[2], a.albedo[3], a.surface[0], a.surface[1],
                             a.emission[0], a.emission[1], a.emission[2], a.emission[3], b.on.x, b.on.y, b.on.z,
                             b.off.x, b.off.y, b.off.z, b.moon.x, b.moon.y, b.moon.z, b.occlusion});
                        Grow(cell, sv.position, empty[c]);
                    }
                    cell.indices.push_back(remap[src]);
                }
            }
        }
        // The plain triangles for depth: the shadow map needs no subdivision.
        if (!depth) continue;
        // Depth always takes the plain triangles, three unshared vertices each. A large triangle
        // may land in a cell without shading triangles, so a cell can hold depth alone.
        for (const SurfacePiece& piece : plain_[s].pieces)
            for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
                const Vector3& a = piece.vertices[piece.indices[t]].position;
                const Vector3& b = piece.vertices[piece.indices[t + 1]].position;
                const Vector3& c = piece.vertices[piece.indices[t + 2]].position;
                size_t ci = cellAt((a + b + c) / 3.0f);
                StaticCell& cell = out[ci];
                for (const Vector3* p : {&a, &b, &c}) {
                    cell.depthIndices.push_back(static_cast<uint32_t>(cell.depthVertices.size() / 3));
                    cell.depthVertices.insert(cell.depthVertices.end(), {p->x, p->y, p->z});
                    Grow(cell, *p, empty[ci]);
                }
            }
    }
    // Merging comes before the centre and radius, as it changes the bounds. A box of 6 x 4 x 6 has
    // a diagonal of 9.38 and so a radius of 4.69.
    MergeSparseCells(byKey, out);
    for (StaticCell& cell : out) {
        cell.centre = (cell.boundsMin + cell.boundsMax) * 0.5f;
        cell.radius = (cell.boundsMax - cell.boundsMin).Magnitude() * 0.5f;
    }
}

// A draw costs the same however few triangles it has: where cells are sparse (grounds, roofs, an
// empty storey) eight neighbours become one, up to three times (cells of 48 units), as long as the
// one stays under kCellTriangles.
void StaticWorld::MergeSparseCells(const std::map<std::tuple<int, int, int>, size_t>& byKey,
                                   std::vector<StaticCell>& cells) {
    struct Entry {
        std::tuple<int, int, int> key;
        StaticCell cell;
        bool open = true;  // may still merge
    };
    std::vector<Entry> entries;
    for (const auto& [key, index] : byKey) entries.push_back({key, std::move(cells[index]), true});
    // Shading and depth triangles both count: 300 indices and 60 depth indices make 120.
    auto triangles = [](const StaticCell& c) { return (c.indices.size() + c.depthIndices.size()) / 3; };
    for (int level = 0; level < 3; ++level) {
        std::map<std::tuple<int, int, int>, std::vector<size_t>> groups;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].open) continue;
            auto [x, y, z] = entries[i].key;
            // Halving rounds down for negative keys too.
            groups[{x >> 1, y >> 1, z >> 1}].push_back(i);
        }
        std::vector<Entry> next;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].open) next.push_back(std::move(entries[i]));
        for (auto& [parent, members] : groups) {
            size_t total = 0;
            for (size_t m : members) total += triangles(entries[m].cell);
            // A group over the limit is closed for good, since its parent would hold at least as
            // many triangles: four cells of 1500 make 6000 and stay four cells.
            if (total > kCellTriangles) {
                for (size_t m : members) {
                    entries[m].open = false;
                    next.push_back(std::move(entries[m]));
                }
                continue;
            }
            // A lone cell also takes the parent's key, so that it can meet wider neighbours at the
            // next level.
            Entry merged{parent, std::move(entries[members[0]].cell), true};
            for (size_t k = 1; k < members.size(); ++k) {
                StaticCell& from = entries[members[k]].cell;
                StaticCell& to = merged.cell;
                // Taken before the append: if `to` has 10 vertices, index 3 of `from` becomes 13.
                uint32_t base = static_cast<uint32_t>(to.vertices.size() / StaticVertexLayout::kFloats);
                to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
                for (uint32_t v : from.indices) to.indices.push_back(base + v);
                uint32_t depthBase = static_cast<uint32_t>(to.depthVertices.size() / 3);
                to.depthVertices.insert(to.depthVertices.end(), from.depthVertices.begin(), from.depthVertices.end());
                for (uint32_t v : from.depthIndices) to.depthIndices.push_back(depthBase + v);
                to.boundsMin = {std::min(to.boundsMin.x, from.boundsMin.x), std::min(to.boundsMin.y, from.boundsMin.y),
                                std::min(to.boundsMin.z, from.boundsMin.z)};
                to.boundsMax = {std::max(to.boundsMax.x, from.boundsMax.x), std::max(to.boundsMax.y, from.boundsMax.y),
                                std::max(to.boundsMax.z, from.boundsMax.z)};
            }
            next.push_back(std::move(merged));
        }
        entries = std::move(next);
    }
    // The cells come back in a new order and number, so the indices in byKey no longer apply.
    cells.clear();
    for (Entry& e : entries) cells.push_back(std::move(e.cell));
}

}  // namespace engine
