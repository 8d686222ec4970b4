#pragma once
// Navigation: a walkable mesh built from the scene's static colliders, path queries on it, and the
// agent component that walks its object along those paths. Recast and Detour stay behind this header.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

// The scene's navigation settings: which static colliders are walkable geometry, and the size of the
// agents the mesh is made for. One per scene; a scene without one uses the defaults over all static
// colliders.
class NavMeshSurface : public Component {
public:
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;   // highest step an agent walks up
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.1f;     // horizontal resolution of the mesh
    float cellHeight = 0.05f;
    // Layers whose colliders count as geometry, as a bit mask (-1: all).
    int layerMask = -1;
    // Only colliders on this object and below it (otherwise the whole scene).
    bool collectChildrenOnly = false;

    static void Describe(TypeBuilder<NavMeshSurface>& t);
};

// Keeps an object (and everything below it) out of the mesh: doors that swing, props that move.
class NavMeshModifier : public Component {
public:
    bool ignoreFromBuild = true;
    static void Describe(TypeBuilder<NavMeshModifier>& t);
};

struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    // Only this box of the geometry (when clip is set): a mesh for one walk need not cover the world.
    bool clip = false;
    Vector3 clipMin{}, clipMax{};
};

class Collider;
// Appends a collider's shape as world-space triangles, as the mesh builder sees it (round shapes as
// boxes around them).
void AppendColliderTriangles(const Collider& collider, std::vector<Vector3>& vertices, std::vector<int>& triangles);

// A built mesh with its query object.
class NavMeshData {
public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Builds from world-space triangles (three indices each; (b - a) x (c - a) points out of a
    // surface). Returns false, with a reason, when nothing walkable comes out.
    bool Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
               const NavMeshBuildSettings& settings, std::string* error = nullptr);
    // What a build from this geometry and these settings makes: the key of its kept copy.
    static uint64_t Key(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                        const NavMeshBuildSettings& settings);
    // The built mesh kept in a file, and read back: false for a file that is missing, damaged or
    // of another key (the mesh is then left as it was).
    bool Save(const std::filesystem::path& file, uint64_t key) const;
    bool Load(const std::filesystem::path& file, uint64_t key);
    bool valid() const;
    int polygonCount() const;

    // Every triangle of the mesh's walkable surface, three corners each (for drawing maps).
    void Triangles(std::vector<Vector3>& corners) const;

    // The nearest point on the mesh within a box of the given half size around `point`.
    bool NearestPoint(Vector3 point, Vector3 halfExtents, Vector3& onMesh) const;
    // Path corners from `from` to `to` (both snapped onto the mesh first, `to` with a generous search).
    // `complete` is false when `to` cannot be reached: the path then ends at the reachable point
    // nearest to it.
    bool FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners, bool& complete) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Owns the active scene's navigation mesh: built when a scene with a NavMeshSurface loads, or on the
// first query in a scene built in code.
class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;

    // Builds the mesh from the scene's static colliders now. Returns false when nothing is walkable.
    bool Build(Scene& scene);
    // The mesh for the active scene, built if needed; null when there is no walkable geometry.
    const NavMeshData* Mesh();
    void Invalidate() { dirty_ = true; }
    double lastBuildMilliseconds() const { return lastBuildMs_; }
    const std::string& lastError() const { return lastError_; }
    // Built meshes are kept in this folder and read back when a scene's walkable geometry is the
    // same (a chapter's mesh takes about a second to build). Empty: always built.
    void SetCacheFolder(const std::filesystem::path& folder) { cacheFolder_ = folder; }
    // True when the last mesh came from the folder.
    bool lastFromCache() const { return lastFromCache_; }

    // Collects the walkable geometry of a scene as world-space triangles, with the settings to use.
    static NavMeshBuildSettings CollectGeometry(Scene& scene, std::vector<Vector3>& vertices,
                                                std::vector<int>& triangles);

private:
    std::unique_ptr<NavMeshData> mesh_;
    Scene* scene_ = nullptr;
    bool dirty_ = true;
    double lastBuildMs_ = 0;
    std::string lastError_;
    std::filesystem::path cacheFolder_;
    bool lastFromCache_ = false;
};

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    // Stopped agents brake and stay; they keep their path.
    bool isStopped = false;
    // When false the agent moves its simulated position only, leaving the transform alone.
    bool updatePosition = true;
    bool updateRotation = true;

    // Plans a path to the point (the nearest point on the mesh when it is off it). False when the
    // agent or the point is nowhere near the mesh.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    // Along the path; 0 without one.
    float remainingDistance() const;
    // Paths are planned at once, so none is ever waiting.
    bool pathPending() const { return false; }
    bool hasPath() const { return hasPath_; }
    // Whether the last path reaches the destination (false: it ends as near as the mesh allows).
    bool pathComplete() const { return pathComplete_; }
    Vector3 velocity() const { return velocity_; }
    Vector3 nextPosition() const { return position_; }
    Vector3 steeringTarget() const;
    const std::vector<Vector3>& corners() const { return corners_; }
    // Puts the agent at the point on the mesh nearest to `position`; clears the path.
    bool Warp(Vector3 position);
    void ResetPath();
    bool isOnNavMesh() const;

    void Start() override;
    void Update() override;
    // One movement step of `dt` seconds (Update calls it with the frame time).
    void Tick(float dt);

    static void Describe(TypeBuilder<NavMeshAgent>& t);

private:
    const NavMeshData* Mesh() const;
    void Adopt(Vector3 p);
    void Finish();

    Vector3 destination_{};
    Vector3 position_{};
    Vector3 lastWritten_{};
    bool placed_ = false;
    Vector3 velocity_{};
    std::vector<Vector3> corners_;  // still to reach, the last is the destination
    bool hasPath_ = false;
    bool pathComplete_ = false;
};

void RegisterNavigationTypes(TypeRegistry& registry);
// Adds the navigation system to the engine (once).
void InstallNavigation(Engine& engine);

}  // namespace engine
