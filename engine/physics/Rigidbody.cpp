/*
 * Script calls leave velocities and forces here as plain data; none of them touches the simulation
 * directly. Setting a velocity raises velocityDirty, and forces wait in pending_ in the order they
 * were added.
 */
#include "engine/physics/Physics.h"

namespace engine {

void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    // One flag covers both velocities. StoreSimulatedVelocity writes the same fields without
    // raising it.
    velocityDirty = true;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    angularVelocity_ = v;
    velocityDirty = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    pending_.push_back({force, {}, mode, PendingForce::Central});
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    pending_.push_back({force, worldPoint, mode, PendingForce::AtPoint});
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    pending_.push_back({torque, {}, mode, PendingForce::Torque});
}

void Rigidbody::Awake() {
    Engine* e = Engine::Current();
    // Without an engine or a physics system there is nothing to refresh.
    if (PhysicsSystem* s = e ? e->GetSystem<PhysicsSystem>() : nullptr) s->RefreshObject(gameObject());
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("useGravity", &Rigidbody::useGravity);
}

}  // namespace engine
