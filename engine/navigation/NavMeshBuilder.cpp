// The classic single-tile Recast pipeline (rasterise, filter, regions, contours, polygons, detail),
// then a Detour mesh and query over it.

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "engine/navigation/Navigation.h"

namespace engine {

namespace {
// Build stores this flag in the walkable polygons and the query filter demands it, so polygons
// with flag 0 are never found. It is saved inside the tile, so changing it calls for a new
// kPipelineVersion.
constexpr unsigned short kWalkFlag = 1;
// Sizes the stack arrays in FindPath. A route over more than 512 polygons is cut off there and
// reported as incomplete.
constexpr int kMaxPathPolys = 512;
constexpr char kMagic[8] = {'D', 'U', 'S', 'K', 'N', 'A', 'V', '1'};
// Changes whenever the pipeline would build a different mesh from the same geometry.
constexpr uint64_t kPipelineVersion = 1;

// Folds bytes into h one by one, xor before multiply, with unsigned wrap-around. Byte order
// matters, and a result can be passed back in as h to go on over the next block, as Key does.
uint64_t Mix(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Frees a Recast object on whichever return leaves Build. Copying is deleted because two owners
// would free the same pointer twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};
}  // namespace

struct NavMeshData::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polys = 0;
    // The query points into the mesh, so it goes first. Either may still be null when Build or
    // Load gives up halfway.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMeshData::NavMeshData() = default;
NavMeshData::~NavMeshData() = default;

bool NavMeshData::valid() const {
    return impl_ && impl_->mesh && impl_->query;
}
int NavMeshData::polygonCount() const {
    return impl_ ? impl_->polys : 0;
}

// Drops the old mesh before anything else, so after a failure the object is not valid. The error
// text is written only on failure and names the step that stopped.
bool NavMeshData::Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                        const NavMeshBuildSettings& s, std::string* error) {
    impl_.reset();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        impl_.reset();
        return false;
    };
    if (vertices.empty() || triangles.size() < 3) return fail("no geometry");
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    std::vector<float> verts(vertices.size() * 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
        verts[i * 3] = vertices[i].x;
        verts[i * 3 + 1] = vertices[i].y;
        verts[i * 3 + 2] = vertices[i].z;
    }
    // Recast indexes the vertex array without checking, so a bad index has to be caught here.
    for (int idx : triangles)
        if (idx < 0 || idx >= nv) return fail("triangle index out of range");

    rcConfig cfg{};
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = s.agentSlope;
    // Sizes become whole cells, rounded against the agent so that it is never given a gap too low
    // or a step too high. With cells 0.3 wide and 0.2 high, a height of 1.7 gives 9, a climb of
    // 0.5 gives 2 and a radius of 0.4 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells, so they shrink with the cell size. At 0.25 units per cell, isolated
    // regions under 64 cells (4 square units) are dropped, and regions under 400 cells (25 square
    // units) are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    if (s.clip) {
        float lo[3] = {s.clipMin.x, s.clipMin.y, s.clipMin.z}, hi[3] = {s.clipMax.x, s.clipMax.y, s.clipMax.z};
        for (int k = 0; k < 3; ++k) {
            // Keeps the overlap of geometry and clip box: bounds of 0 to 50 with a clip of 10 to
            // 80 leave 10 to 50. Boxes that don't meet end with a minimum at or above the maximum.
            cfg.bmin[k] = std::max(cfg.bmin[k], lo[k]);
            cfg.bmax[k] = std::min(cfg.bmax[k], hi[k]);
        }
        if (cfg.bmin[0] >= cfg.bmax[0] || cfg.bmin[1] >= cfg.bmax[1] || cfg.bmin[2] >= cfg.bmax[2])
            return fail("no geometry inside the clip box");
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Must start at zero, the unwalkable area, because the marking call only writes to triangles
    // that are flat enough. Steeper ones are still rasterised and stand as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, triangles.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, triangles.data(), areas.data(), nt, *solid.p,
                              cfg.walkableClimb))
        return fail("rasterise");
    // This filter only adds walkable spans, while the next two only remove them. Run later, it
    // could bring back spans they had already ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
        return fail("compact heightfield");
    // Pulling the surface back from its borders by the radius lets queries treat the agent as a
    // point. It has to come before the distance field, which measures from those borders and on
    // which the regions are built.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail("erode");
    if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p))
        return fail("contours");
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *pmesh.p)) return fail("polygons");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh.p))
        return fail("detail mesh");
    if (pmesh.p->npolys == 0) return fail("nothing walkable");
    // Polygons refer to vertices by 16-bit index, and 0xffff is reserved to mean no vertex.
    if (pmesh.p->nverts >= 0xffff) return fail("too many vertices for one tile");
    for (int i = 0; i < pmesh.p->npolys; ++i)
        pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // These three are in world units again, not in the cell counts used for rcConfig.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("navigation data");

    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds, and Impl's destructor
    // then releases both. Until that point it has to be freed by hand.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("navigation mesh");
    }
    impl->query = dtAllocNavMeshQuery();
    // 4096 is the number of search nodes. A search that runs out of them yields a partial path
    // rather than the whole one.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 4096))) return fail("query");
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    impl->polys = pmesh.p->npolys;
    impl_ = std::move(impl);
    return true;
}

// Identifies a mesh by everything that goes into building it. Values are hashed bit for bit and in
// order, so the same triangles listed in another order give a different key and cause a rebuild at
// worst.
uint64_t NavMeshData::Key(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                          const NavMeshBuildSettings& s) {
    uint64_t h = Mix(1469598103934665603ull, &kPipelineVersion, sizeof kPipelineVersion);
    // The file holds Detour's tile bytes as they are, so a library with another tile format must
    // not match old files.
    const int version = DT_NAVMESH_VERSION;
    h = Mix(h, &version, sizeof version);
    const float settings[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
                              s.clip ? 1.0f : 0.0f, s.clipMin.x, s.clipMin.y, s.clipMin.z, s.clipMax.x, s.clipMax.y,
                              s.clipMax.z};
    h = Mix(h, settings, sizeof settings);
    for (const Vector3& v : vertices) {
        // Copied out so that the hash depends on three floats and not on the layout of Vector3.
        const float xyz[3] = {v.x, v.y, v.z};
        h = Mix(h, xyz, sizeof xyz);
    }
    return Mix(h, triangles.data(), triangles.size() * sizeof(int));
}

// The file: magic, key, polygon count, the Detour tile's bytes, then a checksum of all before it.
bool NavMeshData::Save(const std::filesystem::path& file, uint64_t key) const {
    if (!valid()) return false;
    const dtNavMesh* mesh = impl_->mesh;
    // Tile 0 is the whole mesh, since Build and Load both initialise Detour with a single tile.
    const dtMeshTile* tile = mesh->getMaxTiles() > 0 ? mesh->getTile(0) : nullptr;
    if (!tile || !tile->data || tile->dataSize <= 0) return false;
    const int32_t polys = impl_->polys, size = tile->dataSize;
    // The head takes 8 + 8 + 4 + 4 = 24 bytes and the checksum 8, so a tile of 1000 bytes makes a
    // file of 1032.
    std::vector<uint8_t> bytes(sizeof kMagic + 8 + 4 + 4 + static_cast<size_t>(size) + 8);
    size_t at = 0;
    auto put = [&](const void* p, size_t n) {
        std::memcpy(bytes.data() + at, p, n);
        at += n;
    };
    put(kMagic, sizeof kMagic), put(&key, sizeof key), put(&polys, sizeof polys), put(&size, sizeof size);
    put(tile->data, static_cast<size_t>(size));
    const uint64_t sum = Mix(1469598103934665603ull, bytes.data(), at);
    put(&sum, sizeof sum);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return false;
    // Written aside and renamed, so a reader never meets half a file.
    std::filesystem::path tmp = file;
    // The process id keeps two processes saving the same mesh from writing into one temporary
    // file.
    tmp += ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

// Replaces the current mesh only in the last step; a file that is absent, damaged or made for
// another key returns false and leaves the present mesh in place.
bool NavMeshData::Load(const std::filesystem::path& file, uint64_t key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t head = sizeof kMagic + 8 + 4 + 4;
    // The length test comes first, because the fixed offsets read below need at least a head and a
    // checksum.
    if (bytes.size() < head + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    uint64_t stored, fileKey;
    int32_t polys, size;
    std::memcpy(&stored, bytes.data() + bytes.size() - 8, 8);
    if (stored != Mix(1469598103934665603ull, bytes.data(), bytes.size() - 8)) return false;
    std::memcpy(&fileKey, bytes.data() + sizeof kMagic, 8);
    std::memcpy(&polys, bytes.data() + sizeof kMagic + 8, 4);
    std::memcpy(&size, bytes.data() + sizeof kMagic + 12, 4);
    // The tile must fill exactly the space between head and checksum: 1032 - 24 - 8 = 1000. The
    // sign is tested before the cast, which would turn a negative size into a huge one.
    if (fileKey != key || size <= 0 || static_cast<size_t>(size) != bytes.size() - head - 8) return false;
    // Taken from Detour's allocator because the mesh will release it with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bytes.data() + head, static_cast<size_t>(size));
    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 4096))) return false;
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    impl->polys = polys;
    impl_ = std::move(impl);
    return true;
}

// Appends three corners for each triangle without clearing the vector first. It reads the detail
// triangles, which follow the ground's height more closely than the flat polygons.
void NavMeshData::Triangles(std::vector<Vector3>& corners) const {
    if (!valid()) return;
    const dtNavMesh* mesh = impl_->mesh;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[i];
            for (unsigned j = 0; j < detail.triCount; ++j) {
                // Each detail triangle takes four bytes: three corner indices, then edge flags
                // that are not needed here.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Low indices mean the polygon's own vertices, the rest its extra detail
                    // vertices. With vertCount 5, index 3 is the polygon's fourth vertex and index
                    // 7 is detail vertex vertBase + 2.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    corners.push_back({v[0], v[1], v[2]});
                }
            }
        }
    }
}

bool NavMeshData::NearestPoint(Vector3 point, Vector3 halfExtents, Vector3& onMesh) const {
    if (!valid()) return false;
    float c[3] = {point.x, point.y, point.z};
    float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float out[3];
    dtPolyRef ref = 0;
    // Detour reports success even when the box holds no polygon and leaves ref at 0, so both are
    // tested. onMesh is written only when a point was found.
    if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &impl_->filter, &ref, out)) || !ref) return false;
    onMesh = {out[0], out[1], out[2]};
    return true;
}

// Returns true for a partial route too, with complete set to false. The first corner is the start
// moved onto the mesh, which SetDestination relies on when it drops that point.
bool NavMeshData::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners, bool& complete) const {
    corners.clear();
    complete = false;
    if (!valid()) return false;
    dtNavMeshQuery& q = *impl_->query;
    const dtQueryFilter& f = impl_->filter;
    // Tries the small box first and widens it only when nothing is found. The start must have mesh
    // within 2 units sideways, while a target may lie up to 32 away; the vertical reach is twice
    // that.
    auto nearest = [&](Vector3 p, std::initializer_list<float> sizes, dtPolyRef& ref, float* out) {
        float c[3] = {p.x, p.y, p.z};
        for (float size : sizes) {
            float e[3] = {size, size * 2, size};
            if (dtStatusSucceed(q.findNearestPoly(c, e, &f, &ref, out)) && ref) return true;
        }
        return false;
    };
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!nearest(from, {0.5f, 2.0f}, startRef, start)) return false;
    if (!nearest(to, {0.5f, 2.0f, 8.0f, 32.0f}, endRef, end)) return false;

    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    dtStatus st = q.findPath(startRef, endRef, start, end, &f, path, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    complete = path[count - 1] == endRef && !(st & DT_PARTIAL_RESULT);
    if (path[count - 1] != endRef) {
        // Unreachable: aim at the point of the last reachable polygon nearest the target.
        float target[3] = {to.x, to.y, to.z};
        // Overwrites end, so the straight path below finishes inside the last polygon reached and
        // not at a point outside the corridor.
        q.closestPointOnPoly(path[count - 1], target, end, nullptr);
    }
    float straight[kMaxPathPolys * 3];
    int n = 0;
    // Pulls the polygon corridor tight into the points where the route bends, with start and end
    // included. Equal start and end can come back as a single point.
    if (dtStatusFailed(
            q.findStraightPath(start, end, path, count, straight, nullptr, nullptr, &n, kMaxPathPolys)) ||
        n == 0)
        return false;
    for (int i = 0; i < n; ++i)
        corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return true;
}

}  // namespace engine
