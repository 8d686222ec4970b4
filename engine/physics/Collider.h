#pragma once
// Collision shapes as components. The object's layer is the collider's layer; moving the object, by
// script or animation, moves the collider at the next physics sync. A static object's collider is read
// when it wakes and when it is switched on or off; it never moves, and a later change to its layer or
// shape is read by Physics::SyncTransforms().

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports what enters and leaves it and blocks nothing; switchable at run time.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local space.
    Vector3 center{};

    // The rigid body on the same object, if any.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    enum class Shape { Box, Sphere, Capsule, Mesh, Character };
    virtual Shape shape() const = 0;

    template <class T>
    static void DescribeCollider(TypeBuilder<T>& t) {
        t.Field("isTrigger", &Collider::isTrigger);
        t.Field("center", &Collider::center);
    }
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one();
    Shape shape() const override { return Shape::Box; }
    static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
    static void Describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis: 0 x, 1 y, 2 z
    Shape shape() const override { return Shape::Capsule; }
    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

// A static triangle mesh for level geometry. Fill it with triangles, or with box-shaped pieces
// (walls, floors, stairs), in the object's local space. A mesh collider never moves by physics: a
// rigid body on its object is treated as kinematic.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices each
    // Box pieces as pairs: centre, then size (local axes); turned into triangles when the mesh is built.
    std::vector<Vector3> boxes;

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    // A box piece, optionally turned about its centre.
    void AddBox(Vector3 boxCenter, Vector3 boxSize, Quaternion rotation = Quaternion::identity());
    // Triangles and box pieces together, as the physics world and the navigation builder see them.
    void CollectTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outTriangles) const;
    // Bumped by every change made through the functions above; direct edits of the lists should call
    // MarkChanged() so the shape is rebuilt.
    unsigned version() const { return version_; }
    void MarkChanged() { ++version_; }

    Shape shape() const override { return Shape::Mesh; }
    static void Describe(TypeBuilder<MeshCollider>& t);

private:
    unsigned version_ = 0;
};

// Appends the 12 triangles of a box (local centre, size, rotation) to a triangle list.
void AppendBoxTriangles(Vector3 boxCenter, Vector3 boxSize, Quaternion rotation,
                        std::vector<Vector3>& vertices, std::vector<int>& triangles);

}  // namespace engine
