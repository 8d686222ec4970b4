#pragma once
// The physics module's public face: queries (Physics), project-wide settings, and the engine system
// that keeps the physics world in step with the scene. Bullet stays behind this header.

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    // Every layer but "Ignore Raycast".
    static constexpr unsigned DefaultRaycastLayers = ~Layers::Mask(Layers::IgnoreRaycast);
    static constexpr unsigned AllLayers = Layers::All;

    // Project-wide: whether queries report trigger colliders unless a query says otherwise.
    static inline bool queriesHitTriggers = true;
    // When set, every query first brings the physics world up to date with the transforms; otherwise
    // that happens each physics step and after the animation and late steps of a frame.
    static inline bool autoSyncTransforms = false;
    static inline Vector3 gravity{0, -9.81f, 0};

    // Nearest hit along the ray within maxDistance, on the layers of the mask. A ray that starts inside
    // a collider does not hit that collider.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                        unsigned layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e30f,
                        unsigned layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider on the mask that touches or lies within the sphere.
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, unsigned layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer-collision matrix: pairs of layers that pass through each other. Rays and overlaps are
    // filtered by their masks only.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The layers a collider on `layer` collides with.
    static unsigned CollisionMask(int layer);
    // Restores the matrix in which every layer collides with every other.
    static void ResetLayerCollisionMatrix();
    // Bumped by every matrix change, so the world can refresh its pairs.
    static unsigned MatrixVersion();

    static void SyncTransforms();
};

// Keeps Bullet objects in sync with the scene's colliders each fixed step, steps the world, writes
// dynamic bodies back to their transforms and reports trigger enter and exit.
class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void FixedStep(Scene& scene, float dt) override;
    void AnimationStep(Scene& scene, float dt) override;
    void LateStep(Scene& scene, float dt) override;

    // Colliders register themselves when they wake; a scene built in code needs nothing more.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // A rigid body was added to an object: its colliders become bodies of that kind.
    void RefreshObject(GameObject& object);
    // A collider was switched on or off, or its object activated or deactivated.
    void ColliderSwitched(Collider& collider);

    // Makes Bullet match the transforms and enabled flags now. Every step does this for what may
    // move; this also reads again the colliders of static objects (a changed layer or size).
    void SyncTransforms();
    // One step of the simulation without the engine's loop (benchmarks, tools).
    void Step(float dt);

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                 bool hitTriggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask, bool hitTriggers);

    int bodyCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

void RegisterPhysicsTypes(TypeRegistry& registry);
// Adds the physics system to the engine (once).
void InstallPhysics(Engine& engine);

}  // namespace engine
