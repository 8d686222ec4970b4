#pragma once
// The capsule character mover: an upright capsule that moves by collide-and-slide against the physics
// world, climbs steps up to stepOffset and walks slopes up to slopeLimit. It is a collider: rays see it
// on its object's layer, triggers see it enter and leave, rigid bodies bump into it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

namespace engine {

class CharacterController;

// Which sides of the capsule touched something during the last Move.
enum class CollisionFlags : unsigned {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags bit) {
    return (flags & bit) != CollisionFlags::None;
}

// Delivered to Component::OnControllerColliderHit on the capsule's object, once per touched collider
// and Move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point{};
    Vector3 normal{};
    Vector3 moveDirection{};
    float moveLength = 0;  // how far the capsule had travelled in this Move when it touched
};

class CharacterController : public Collider {
public:
    float height = 2.0f;  // end to end; below 2 * radius the capsule is a sphere of that radius
    float radius = 0.5f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.02f;   // gap kept between the capsule and what it touches

    // Moves by `motion` (world units), sliding along what it meets; moves the object's transform.
    CollisionFlags Move(Vector3 motion);
    // Ground contact below during the last Move.
    bool isGrounded() const { return grounded_; }
    // Displacement of the last Move divided by the frame time it ran in.
    Vector3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    // World position of the capsule's centre.
    Vector3 WorldCenter() const;
    // Half the distance between the two cap centres (0 when the capsule is a sphere).
    float HalfSegment() const;

    Shape shape() const override { return Shape::Character; }
    static void Describe(TypeBuilder<CharacterController>& t);

private:
    bool grounded_ = false;
    Vector3 velocity_{};
    CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace engine
