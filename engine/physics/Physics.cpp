/*
 * Answers ray and sphere queries, holds the project-wide layer matrix and turns engine events into
 * calls on the physics world. The static Physics functions look up the current engine's
 * PhysicsSystem and give an empty answer when there is none; the system then works on its Impl,
 * which owns the Bullet world and the bodies. Queries see bodies as they were at the last sync
 * unless autoSyncTransforms is set. The layer matrix lives outside the system, so clearing the
 * bodies of a scene leaves it as it is.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Row a is the mask of the layers that layer a collides with. IgnoreLayerCollision writes both
// rows of a pair, so the matrix stays symmetric and a reader may look at either row.
std::array<unsigned, 32> g_matrix = [] {
    std::array<unsigned, 32> m{};
    m.fill(Layers::All);
    return m;
}();
unsigned g_matrixVersion = 1;

PhysicsSystem* CurrentSystem() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

// The first test also covers Bullet objects without a PhysicsBody, whose user pointer is null. The
// layer matrix plays no part here.
bool Wanted(const PhysicsBody* b, unsigned layerMask, bool hitTriggers) {
    return BodyAlive(b) && (layerMask & Layers::Mask(b->layer)) != 0 && (hitTriggers || !b->trigger);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    unsigned mask;
    bool triggers;
    RayCallback(const btVector3& from, const btVector3& to, unsigned m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    // The base version is not called, so Bullet's own group and mask bits do not filter a query;
    // only Wanted does.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return Wanted(static_cast<PhysicsBody*>(o->getUserPointer()), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A ray leaving a solid it started in is not a hit on it.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal pointing along the ray marks a back face: a ray going +x leaves a box through
        // its +x face, where the dot product is positive. Returning the unchanged fraction keeps
        // the search open for surfaces behind it.
        if (n.dot(m_rayToWorld - m_rayFromWorld) > 0) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

// ---- Physics facade ----

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = CurrentSystem();
    // Without a physics system, and also on a miss, the caller's hit keeps its old contents.
    if (!s) return false;
    if (autoSyncTransforms) s->SyncTransforms();
    return s->Raycast(origin, direction, hit, maxDistance, layerMask, HitTriggers(triggers));
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, unsigned layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsSystem* s = CurrentSystem();
    if (!s) return {};
    if (autoSyncTransforms) s->SyncTransforms();
    return s->OverlapSphere(center, radius, layerMask, HitTriggers(triggers));
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    // Both directions are written, since LayerFilter looks at one row of a pair only. For layers 8
    // and 9, bit 9 of row 8 and bit 8 of row 9 change together.
    if (ignore) {
        g_matrix[ua] &= ~Layers::Mask(b);
        g_matrix[ub] &= ~Layers::Mask(a);
    } else {
        g_matrix[ua] |= Layers::Mask(b);
        g_matrix[ub] |= Layers::Mask(a);
    }
    // SyncAll picks up the new number and movable bodies are then put back into the world, which
    // makes Bullet filter their pairs again.
    ++g_matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (g_matrix[static_cast<size_t>(a)] & Layers::Mask(b)) == 0;
}

unsigned Physics::CollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return g_matrix[static_cast<size_t>(layer)];
}

void Physics::ResetLayerCollisionMatrix() {
    g_matrix.fill(Layers::All);
    ++g_matrixVersion;
}

unsigned Physics::MatrixVersion() {
    return g_matrixVersion;
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* s = CurrentSystem()) s->SyncTransforms();
}

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::OnSceneLoaded(Scene& scene) {
    // A scene read from a file is seen here before it wakes; its colliders register again in Awake,
    // which is harmless. Inactive objects' colliders wait until they wake.
    (void)scene;
}

void PhysicsSystem::OnSceneUnloading(Scene&) {
    // Drops the bodies without exit reports. A collider of the scene destroyed after this is no
    // longer found by Unregister, which then does nothing.
    impl_->Clear();
}

void PhysicsSystem::FixedStep(Scene&, float dt) {
    // Transforms and queued forces must reach Bullet before the step, or it would simulate last
    // step's scene.
    impl_->SyncAll();
    impl_->Step(dt);
}

void PhysicsSystem::AnimationStep(Scene&, float) {}

void PhysicsSystem::LateStep(Scene&, float) {
    // Animation and late scripts have moved things; queries in the next frame's fixed update see that.
    impl_->SyncAll();
}

void PhysicsSystem::Register(Collider& c) {
    impl_->Register(c);
}

void PhysicsSystem::Unregister(Collider& c) {
    if (PhysicsBody* b = impl_->Find(&c)) impl_->Remove(*b);
}

void PhysicsSystem::RefreshObject(GameObject& object) {
    for (Collider* c : object.GetComponents<Collider>())
        if (PhysicsBody* b = impl_->Find(c)) {
            // SyncBody looks up the Rigidbody only when this flag is set, so without it a newly
            // added one would go unnoticed.
            b->findRigidbody = true;
            impl_->SyncBody(*b);
        }
}

void PhysicsSystem::ColliderSwitched(Collider& c) {
    // A collider that has not registered yet has no body and is passed over; Register does its own
    // sync.
    if (PhysicsBody* b = impl_->Find(&c)) impl_->SyncBody(*b);
}

void PhysicsSystem::SyncTransforms() {
    impl_->SyncEverything();
}

void PhysicsSystem::Step(float dt) {
    impl_->SyncAll();
    impl_->Step(dt);
}

int PhysicsSystem::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b->usable() ? 1 : 0;
    return n;
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                            unsigned layerMask, bool hitTriggers) {
    Vector3 dir = direction.Normalized();
    // A zero direction gives no ray to follow. The negated comparison also turns away a NaN
    // distance, which maxDistance <= 0 would let through.
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    // The default distance of 1e30 would ruin float precision in the end point, so a ray reaches
    // at most a million units.
    float length = std::min(maxDistance, 1e6f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* b = static_cast<PhysicsBody*>(cb.m_collisionObject->getUserPointer());
    Collider* c = b->collider.get();
    if (!c) return false;
    hit.collider = c;
    hit.gameObject = &c->gameObject();
    hit.transform = &c->gameObject().transform();
    hit.rigidbody = b->rigidbody.get();
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    // The fraction is relative to the shortened ray: 0.25 on a ray of length 10 is a distance of
    // 2.5.
    hit.distance = cb.m_closestHitFraction * length;
    return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(Vector3 center, float radius, unsigned layerMask,
                                                    bool hitTriggers) {
    struct Cb : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        unsigned mask;
        bool triggers;
        std::vector<PhysicsBody*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The probe is never added to the world; it has no user pointer and serves this one
            // test.
            return o != probe && Wanted(static_cast<PhysicsBody*>(o->getUserPointer()), mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports pairs that are near but apart, with a positive distance; a gap
            // of 0.01 is dropped here, while touching or overlapping shapes pass.
            if (cp.getDistance() > 1e-4f) return 0;
            const btCollisionObject* other =
                w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
            auto* b = static_cast<PhysicsBody*>(other->getUserPointer());
            // A mesh or box can yield several contact points; its collider is still returned once.
            if (std::find(found.begin(), found.end(), b) == found.end()) found.push_back(b);
            return 0;
        }
    };
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Cb cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    impl_->world.contactTest(&probe, cb);
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (PhysicsBody* b : cb.found) out.push_back(b->collider.get());
    return out;
}

// ---- registration ----

void RegisterPhysicsTypes(TypeRegistry& r) {
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<CharacterController>("CharacterController");
}

void InstallPhysics(Engine& engine) {
    if (!engine.GetSystem<PhysicsSystem>()) engine.AddSystem(std::make_unique<PhysicsSystem>());
}

}  // namespace engine
