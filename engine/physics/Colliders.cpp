/*
 * Passes a collider's wake, switch and destroy calls to the physics system of the current engine,
 * lists collider fields for the type registry and builds triangle data for mesh colliders. A
 * collider keeps no Bullet object: Register, ColliderSwitched and Unregister let the system make,
 * switch and drop one for it. Boxes become triangles through AppendBoxTriangles, either at once in
 * AddBox or later in CollectTriangles.
 */
#include <array>

#include "engine/physics/Physics.h"

namespace engine {

namespace {
// Null when no engine is current or it has no physics system; the callbacks below then do nothing,
// so colliders can exist without physics.
PhysicsSystem* CurrentSystem() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}
}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::Awake() {
    if (PhysicsSystem* s = CurrentSystem()) s->Register(*this);
}

void Collider::OnEnable() {
    if (PhysicsSystem* s = CurrentSystem()) s->ColliderSwitched(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* s = CurrentSystem()) s->ColliderSwitched(*this);
}

void Collider::OnDestroy() {
    if (PhysicsSystem* s = CurrentSystem()) s->Unregister(*this);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    DescribeCollider(t);
    t.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    DescribeCollider(t);
    t.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeCollider(t);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    DescribeCollider(t);
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("triangles", &MeshCollider::triangles);
    t.Field("boxes", &MeshCollider::boxes);
}

void MeshCollider::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    MarkChanged();
}

void MeshCollider::AddBox(Vector3 boxCenter, Vector3 boxSize, Quaternion rotation) {
    AppendBoxTriangles(boxCenter, boxSize, rotation, vertices, triangles);
    MarkChanged();
}

void MeshCollider::CollectTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outTriangles) const {
    int base = static_cast<int>(outVertices.size());
    outVertices.insert(outVertices.end(), vertices.begin(), vertices.end());
    // Stored indices count from this collider's own first vertex; with 10 vertices already in the
    // output, index 2 becomes 12.
    for (int i : triangles) outTriangles.push_back(base + i);
    // A last centre without a size is left out: of three entries, the first two make one box.
    for (size_t i = 0; i + 1 < boxes.size(); i += 2)
        AppendBoxTriangles(boxes[i], boxes[i + 1], Quaternion::identity(), outVertices, outTriangles);
}

void AppendBoxTriangles(Vector3 c, Vector3 size, Quaternion rotation, std::vector<Vector3>& vertices,
                        std::vector<int>& triangles) {
    Vector3 h = size * 0.5f;
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 0 is x, bit 1 y, bit 2 z, so 5 (binary 101) is +x,
        // -y, +z. The face table below depends on this numbering.
        Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(c + rotation * corner);
    }
    // Each face wound so that (b - a) x (c - a) points out of the box.
    static constexpr std::array<int, 36> faces = {
        0, 4, 6, 0, 6, 2,  // -x
        1, 3, 7, 1, 7, 5,  // +x
        0, 1, 5, 0, 5, 4,  // -y
        2, 6, 7, 2, 7, 3,  // +y
        0, 2, 3, 0, 3, 1,  // -z
        4, 5, 7, 4, 7, 6,  // +z
    };
    for (int f : faces) triangles.push_back(base + f);
}

}  // namespace engine
