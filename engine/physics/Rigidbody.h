#pragma once
// A rigid body moves its object's colliders by physics. Dynamic bodies drive their object's transform;
// kinematic ones follow it (a script or an animation moves them).

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

enum class ForceMode {
    Force = 0,           // mass * distance / time^2, applied over one step
    Acceleration = 1,    // distance / time^2, mass ignored
    Impulse = 2,         // mass * distance / time, at once
    VelocityChange = 3,  // distance / time, mass ignored
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isKinematic = false;  // switchable at run time
    bool useGravity = true;

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(Vector3 v);

    // Queued and applied at the next physics step; ignored while kinematic.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    void Awake() override;
    static void Describe(TypeBuilder<Rigidbody>& t);

    // For the physics world.
    struct PendingForce {
        Vector3 value;
        Vector3 worldPoint;
        ForceMode mode;
        enum Kind { Central, AtPoint, Torque } kind;
    };
    std::vector<PendingForce>& pendingForces() { return pending_; }
    bool velocityDirty = false;
    void StoreSimulatedVelocity(Vector3 linear, Vector3 angular) {
        velocity_ = linear;
        angularVelocity_ = angular;
    }

private:
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    std::vector<PendingForce> pending_;
};

}  // namespace engine
