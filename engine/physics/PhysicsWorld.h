#pragma once
// Inside the physics module only: the Bullet world and one body per registered collider.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

struct PhysicsBody {
    enum class Kind { Static, Kinematic, Dynamic, Character };

    Ref<Collider> collider;
    Collider* raw = nullptr;  // for lookups after the collider is gone
    Ref<Rigidbody> rigidbody;
    Kind kind = Kind::Static;
    bool trigger = false;
    int layer = 0;
    float mass = 0;
    unsigned matrixVersion = 0;
    std::array<float, 8> shapeKey{};
    // Look the rigid body up again at the next sync (set when one may have been added).
    bool findRigidbody = true;

    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> object;
    bool inWorld = false;
    bool removed = false;

    // Pose of the object as last seen or written, to tell a script's move from our own; the transform's
    // version when it was read, so that an unmoved object is not read again.
    Vector3 lastPosition{};
    Quaternion lastRotation{};
    Vector3 lastScale{};
    uint32_t poseVersion = 0;
    bool havePose = false;
    // On an object that may move (not static, or with a rigid body): checked at every sync. The others
    // are read when they register, are switched on or off, or at an explicit full sync.
    bool movable = false;
    bool placedSinceStep = false;  // listed in Impl::placed

    // For triggers: what is inside now, in the order it entered.
    std::vector<PhysicsBody*> inside;
    std::vector<Ref<Collider>> insideRefs;

    bool usable() const { return !removed && inWorld && collider.get() != nullptr; }
};

struct PhysicsSystem::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::unordered_map<Collider*, PhysicsBody*> byCollider;
    std::vector<PhysicsBody*> movable;   // what a sync looks at
    std::vector<PhysicsBody*> triggers;  // what reports enter and leave
    std::vector<PhysicsBody*> placed;    // moved by us since the last step, not simulated
    bool haveRemoved = false;

    PhysicsBody* Find(const Collider* c) const;
    void Register(Collider& c);
    void Remove(PhysicsBody& b);
    void Clear();
    // The movable bodies; SyncEverything also reads the static ones again.
    void SyncAll();
    void SyncEverything();
    void SyncBody(PhysicsBody& b);
    void SetMovable(PhysicsBody& b, bool on);
    void SetTrigger(PhysicsBody& b, bool on);
    void Rebuild(PhysicsBody& b, Collider& c);
    void Step(float dt);
    // Whether a simulated body is awake, waking the sleeping ones that what was placed now touches.
    bool AnythingAwake();
    void NotePlaced(PhysicsBody& b);
    void WakeAll();
    void WriteBack();
    void UpdateTriggers();
    // Places a body at the object's pose now (the capsule after a Move).
    void PlaceAtObject(PhysicsBody& b);
};

// Whether a body is one a query or sweep may report.
bool BodyAlive(const PhysicsBody* b);

}  // namespace engine
