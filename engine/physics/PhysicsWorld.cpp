/*
 * Keeps one PhysicsBody per registered collider and makes its Bullet object follow the scene, then
 * carries simulated motion back. SyncBody is the centre: it compares a body with its collider,
 * transform and Rigidbody, and rebuilds, moves or removes it, then hands over velocities and
 * forces. Step expects a sync before it; it runs Bullet only if a dynamic body is awake, writes
 * poses back and then reports trigger changes. The movable, triggers and placed lists point into
 * bodies, so a removed body is first taken off them and freed later, in SyncAll.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The matrix version taken at the start of a sync. Rebuild stamps it on the body, and SyncBody
// rebuilds a body whose stamp differs.
unsigned g_matrixVersionSeen = 0;

bool IsSimulated(PhysicsBody::Kind k) {
    return k == PhysicsBody::Kind::Dynamic;
}

// Pairs are only worth Bullet's narrow phase when something in them is simulated and the layer matrix
// lets the two layers collide; triggers are handled apart by contact tests.
struct LayerFilter : btOverlapFilterCallback {
    // Bullet asks this when a pair starts to overlap, not at every step. A change of kind, trigger
    // flag, layer or matrix therefore takes effect by removing the body and adding it again, which
    // Rebuild does.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* b0 = static_cast<PhysicsBody*>(o0->getUserPointer());
        auto* b1 = static_cast<PhysicsBody*>(o1->getUserPointer());
        if (!b0 || !b1) return true;
        // Two static walls, or a kinematic door in a static frame, need no contacts; a dynamic
        // crate against either does.
        if (!IsSimulated(b0->kind) && !IsSimulated(b1->kind)) return false;
        if (b0->trigger || b1->trigger) return false;
        // One direction is enough because the matrix is symmetric.
        return (Physics::CollisionMask(b0->layer) & Layers::Mask(b1->layer)) != 0;
    }
};

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Everything that decides the Bullet shape (the object's scale given); a change rebuilds it.
std::array<float, 8> ShapeKeyOf(const Collider& c, Vector3 s) {
    std::array<float, 8> key{static_cast<float>(c.shape()), s.x, s.y, s.z, 0, 0, 0, 0};
    switch (c.shape()) {
        case Collider::Shape::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            key[4] = b.size.x;
            key[5] = b.size.y;
            key[6] = b.size.z;
            break;
        }
        case Collider::Shape::Sphere:
            key[4] = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            key[4] = k.radius;
            key[5] = k.height;
            key[6] = static_cast<float>(k.direction);
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            // Comparing all vertices at each sync would be slow, so the version stands for them.
            // The list sizes also catch direct additions; moving a vertex in place shows only
            // through MarkChanged().
            key[4] = static_cast<float>(m.version());
            key[5] = static_cast<float>(m.vertices.size());
            key[6] = static_cast<float>(m.triangles.size());
            key[7] = static_cast<float>(m.boxes.size());
            break;
        }
        case Collider::Shape::Character: {
            auto& cc = static_cast<const CharacterController&>(c);
            key[4] = cc.radius;
            key[5] = cc.height;
            break;
        }
    }
    return key;
}

// Call it only once b.object is gone, because a Bullet object keeps a plain pointer to its shape.
// The scale is made positive, so a mirrored object still gets valid extents.
void BuildShape(PhysicsBody& b, const Collider& c) {
    Vector3 s = Abs(c.gameObject().transform().lossyScale());
    b.mesh.reset();
    const float tiny = 1e-4f;
    switch (c.shape()) {
        case Collider::Shape::Box: {
            // Bullet takes half extents: size (1, 2, 1) at scale (2, 1, 1) gives (1, 1, 0.5). A
            // flat side is raised to 1e-4 so that the box keeps some volume.
            Vector3 half = Vector3::Scale(static_cast<const BoxCollider&>(c).size, s) * 0.5f;
            half = {std::max(half.x, tiny), std::max(half.y, tiny), std::max(half.z, tiny)};
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The default margin would round thin boxes; keep it inside the smallest half extent.
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            b.shape = std::move(box);
            break;
        }
        case Collider::Shape::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 3, 2) becomes 1.5.
            float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
            b.shape = std::make_unique<btSphereShape>(std::max(r, tiny));
            break;
        }
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(k.direction, 0, 2);
            float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float r = std::max(k.radius * across, tiny);
            // Bullet's capsule height leaves out the caps, while ours includes them: height 2 and
            // radius 0.5 give a cylinder of 1. When the caps alone exceed the height, the result
            // is 0 and the capsule becomes a sphere.
            float cyl = std::max(k.height * along - 2 * r, 0.0f);
            if (axis == 0)
                b.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1)
                b.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                b.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case Collider::Shape::Mesh: {
            std::vector<Vector3> verts;
            std::vector<int> tris;
            static_cast<const MeshCollider&>(c).CollectTriangles(verts, tris);
            b.mesh = std::make_unique<btTriangleMesh>();
            // Leftover indices that do not fill a triangle are ignored, so 7 indices give 2
            // triangles. An index out of range reads as the local origin instead of running past
            // the list.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                auto at = [&](int idx) {
                    return idx >= 0 && static_cast<size_t>(idx) < verts.size()
                               ? verts[static_cast<size_t>(idx)]
                               : Vector3{};
                };
                b.mesh->addTriangle(ToBt(at(tris[i])), ToBt(at(tris[i + 1])), ToBt(at(tris[i + 2])));
            }
            if (b.mesh->getNumTriangles() == 0) {
                // An empty mesh still needs a shape; a point-sized box blocks nothing that matters.
                b.mesh.reset();
                b.shape = std::make_unique<btBoxShape>(btVector3(tiny, tiny, tiny));
                break;
            }
            // The shape refers to the triangle mesh without copying it, so b.mesh has to live as
            // long as b.shape.
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(b.mesh.get(), true);
            bvh->setLocalScaling(ToBt(s));
            b.shape = std::move(bvh);
            break;
        }
        case Collider::Shape::Character: {
            auto& cc = static_cast<const CharacterController&>(c);
            float r = std::max(cc.radius, tiny);
            b.shape = std::make_unique<btCapsuleShape>(r, 2 * cc.HalfSegment());
            break;
        }
    }
}

// World pose of the shape: the object's pose moved by the (scaled) centre offset.
btTransform ShapePose(const Collider& c) {
    const Transform& t = c.gameObject().transform();
    Quaternion rot = t.rotation();
    Vector3 pos = t.position();
    if (c.shape() == Collider::Shape::Character) {
        // The capsule stays upright and unscaled whatever the object's rotation.
        return btTransform(btQuaternion::getIdentity(), ToBt(pos + c.center));
    }
    // The offset is scaled, then turned: an unrotated object at (5, 0, 0) with scale 2 and centre
    // (0, 1, 0) has its shape at (5, 2, 0). WriteBack undoes exactly this, so the two must change
    // together.
    Vector3 offset = rot * Vector3::Scale(c.center, t.lossyScale());
    return btTransform(ToBt(rot), ToBt(pos + offset));
}

bool SamePose(Vector3 a, Quaternion qa, Vector3 b, Quaternion qb) {
    const float eps = 1e-6f;
    // A quaternion and its negative are the same rotation, with a dot product of -1, hence the
    // inner absolute value.
    return (a - b).SqrMagnitude() < eps * eps && std::fabs(std::fabs(Quaternion::Dot(qa, qb)) - 1.0f) < 1e-7f;
}

}  // namespace

bool BodyAlive(const PhysicsBody* b) {
    return b && b->usable();
}

PhysicsSystem::Impl::Impl() {
    // Only what is awake or was moved by us has its bounds refreshed: resting scenery costs no time.
    world.setForceUpdateAllAabbs(false);
    filter = std::make_unique<LayerFilter>();
    // The pair cache stores a plain pointer, so the filter is a member that lives alongside the
    // world.
    world.getPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(ToBt(Physics::gravity));
}

PhysicsSystem::Impl::~Impl() {
    Clear();
}

PhysicsBody* PhysicsSystem::Impl::Find(const Collider* c) const {
    auto it = byCollider.find(const_cast<Collider*>(c));
    // The map is keyed by address, and a new collider may reuse the address of a destroyed one.
    // The check against the body's reference keeps a stale entry from being taken for the new
    // collider.
    if (it == byCollider.end() || it->second->removed || it->second->collider.get() != c) return nullptr;
    return it->second;
}

void PhysicsSystem::Impl::Register(Collider& c) {
    // A repeated call changes nothing, which lets a collider register again when it wakes.
    if (Find(&c)) return;
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &c;
    body->raw = &c;
    byCollider[&c] = body.get();
    PhysicsBody* raw = body.get();
    bodies.push_back(std::move(body));
    // Must come before SyncBody, which may put a static object's body on the movable list once it
    // finds a Rigidbody.
    SetMovable(*raw, !c.gameObject().isStatic);
    SyncBody(*raw);
}

// The flag and the list change together; returning early when nothing changes keeps a body from
// being listed twice. SyncAll, AnythingAwake and WriteBack work from this list.
void PhysicsSystem::Impl::SetMovable(PhysicsBody& b, bool on) {
    if (b.movable == on) return;
    b.movable = on;
    if (on)
        movable.push_back(&b);
    else
        std::erase(movable, &b);
}

void PhysicsSystem::Impl::SetTrigger(PhysicsBody& b, bool on) {
    if (b.trigger == on) return;
    b.trigger = on;
    if (on)
        triggers.push_back(&b);
    else
        std::erase(triggers, &b);
}

// Wakes all dynamic bodies in the world wherever they are, which saves finding out what rested on
// what. Without it, a sleeping crate would hang in the air once its floor is taken away.
void PhysicsSystem::Impl::WakeAll() {
    for (PhysicsBody* b : movable)
        if (b->kind == PhysicsBody::Kind::Dynamic && b->inWorld) b->object->activate(true);
}

// The body is unhooked but not freed: it stays in bodies, marked removed, until SyncAll erases it.
// Loops over a copied list, and SyncBody's callers, can thus still look at it.
void PhysicsSystem::Impl::Remove(PhysicsBody& b) {
    // What rested on it must fall.
    if (b.inWorld) WakeAll();
    if (b.inWorld) world.removeRigidBody(b.object.get());
    b.inWorld = false;
    b.removed = true;
    b.inside.clear();
    b.insideRefs.clear();
    auto it = byCollider.find(b.raw);
    // The address may already belong to a newer body, whose entry has to stay.
    if (it != byCollider.end() && it->second == &b) byCollider.erase(it);
    SetMovable(b, false);
    SetTrigger(b, false);
    std::erase(placed, &b);
    haveRemoved = true;
    // A destroyed collider leaves triggers without a report: there is nothing left to hand over.
    for (PhysicsBody* other : triggers) {
        for (size_t i = 0; i < other->inside.size();) {
            // inside and insideRefs are parallel lists, so an entry leaves both at the same index.
            // The index stays put after an erase, as the next entry has moved into its place.
            if (other->inside[i] == &b) {
                other->inside.erase(other->inside.begin() + static_cast<long>(i));
                other->insideRefs.erase(other->insideRefs.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
}

void PhysicsSystem::Impl::Clear() {
    // Take the objects out of the world before bodies.clear() destroys them, or the world would
    // keep dangling pointers.
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->object.get());
    bodies.clear();
    byCollider.clear();
    movable.clear();
    placed.clear();
    triggers.clear();
    haveRemoved = false;
}

// Makes a new Bullet object from the kind, trigger flag and mass that SyncBody has just stored in
// b, so those must be set first. The shape is reused while its key is unchanged: a crate going
// from mass 1 to 5 gets a new object around the old shape.
void PhysicsSystem::Impl::Rebuild(PhysicsBody& b, Collider& c) {
    if (b.inWorld) world.removeRigidBody(b.object.get());
    b.inWorld = false;

    Vector3 keepVelocity{}, keepAngular{};
    bool keep = false;
    // Velocities live in the old object, so they are saved here; otherwise a falling crate would
    // stop dead on a change of mass or layer.
    if (b.object && b.kind == PhysicsBody::Kind::Dynamic) {
        keepVelocity = FromBt(b.object->getLinearVelocity());
        keepAngular = FromBt(b.object->getAngularVelocity());
        keep = true;
    }

    const Transform& t = c.gameObject().transform();
    Vector3 scale = Abs(t.lossyScale());
    auto key = ShapeKeyOf(c, scale);
    if (!b.shape || key != b.shapeKey) {
        b.object.reset();  // the old object points at the old shape
        BuildShape(b, c);
        b.shapeKey = key;
    }

    // Bullet reads mass 0 as immovable. A dynamic body of mass 0 gets 1e-4 instead, so it still
    // falls.
    float mass = b.kind == PhysicsBody::Kind::Dynamic ? std::max(b.mass, 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    // Without an inertia the body would move but never turn.
    if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform = ShapePose(c);
    b.object = std::make_unique<btRigidBody>(info);
    // Set before the body enters the world, since the layer filter and the query callbacks find
    // the PhysicsBody through this pointer.
    b.object->setUserPointer(&b);

    int flags = b.object->getCollisionFlags();
    if (b.kind == PhysicsBody::Kind::Kinematic || b.kind == PhysicsBody::Kind::Character)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.object->setCollisionFlags(flags);
    // Simulated bodies may fall asleep at rest (and wake by the rules in AnythingAwake and SyncBody);
    // bodies we move ourselves stay awake so that the simulation sees them move; what never moves
    // by itself sleeps, and PlaceAtObject updates it.
    if (b.kind == PhysicsBody::Kind::Kinematic || b.kind == PhysicsBody::Kind::Character)
        b.object->setActivationState(DISABLE_DEACTIVATION);
    else if (b.kind == PhysicsBody::Kind::Static)
        b.object->setActivationState(ISLAND_SLEEPING);
    if (b.kind == PhysicsBody::Kind::Dynamic) {
        Rigidbody* rb = b.rigidbody.get();
        if (keep) {
            b.object->setLinearVelocity(ToBt(keepVelocity));
            b.object->setAngularVelocity(ToBt(keepAngular));
        } else if (rb) {
            b.object->setLinearVelocity(ToBt(rb->velocity()));
            b.object->setAngularVelocity(ToBt(rb->angularVelocity()));
        }
    }
    world.addRigidBody(b.object.get());
    b.inWorld = true;
    // These records describe what Bullet has now, so the next sync does not mistake the pose just
    // used for a move.
    b.matrixVersion = g_matrixVersionSeen;
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    b.lastScale = scale;
    b.poseVersion = t.version();
    b.havePose = true;
    if (b.kind != PhysicsBody::Kind::Dynamic) NotePlaced(b);
}

void PhysicsSystem::Impl::NotePlaced(PhysicsBody& b) {
    // placed collects bodies until the next step, possibly over several syncs; the flag keeps a
    // body from being added twice.
    if (b.placedSinceStep) return;
    b.placedSinceStep = true;
    placed.push_back(&b);
}

void PhysicsSystem::Impl::PlaceAtObject(PhysicsBody& b) {
    Collider* c = b.collider.get();
    if (!b.inWorld || !c) return;
    btTransform pose = ShapePose(*c);
    b.object->setWorldTransform(pose);
    b.object->setInterpolationWorldTransform(pose);
    // The constructor turned off the refresh of all bounds, so a body moved by hand needs its own
    // updated, or rays and overlaps would look for it at the old place.
    world.updateSingleAabb(b.object.get());
    const Transform& t = c->gameObject().transform();
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    b.poseVersion = t.version();
    // A body put somewhere by a script is awake there; what we placed may wake sleeping ones.
    if (b.kind == PhysicsBody::Kind::Dynamic)
        b.object->activate(true);
    else
        NotePlaced(b);
}

// Safe to repeat: with nothing changed it leaves the pose alone, and queued forces are handed over
// once. It may remove b, which stays readable afterwards.
void PhysicsSystem::Impl::SyncBody(PhysicsBody& b) {
    Collider* c = b.collider.get();
    if (!c) {
        Remove(b);
        return;
    }
    if (!c->isActiveAndEnabled()) {
        // The shape and object are kept for later. When the collider is switched on again, inWorld
        // is false, which forces a Rebuild that can reuse both the shape and the last velocity.
        if (b.inWorld) WakeAll();
        if (b.inWorld) world.removeRigidBody(b.object.get());
        b.inWorld = false;
        // A switched-off trigger says nothing more about what was inside it.
        b.inside.clear();
        b.insideRefs.clear();
        return;
    }

    if (b.findRigidbody) {
        b.rigidbody = c->attachedRigidbody();
        b.findRigidbody = false;
        // A rigid body moves even what was marked static.
        if (b.rigidbody) SetMovable(b, true);
    }
    Rigidbody* rb = b.rigidbody.get();
    // A character stays a character even with a Rigidbody. A mesh with one becomes kinematic,
    // because Bullet's triangle mesh shape cannot be used for dynamic bodies.
    PhysicsBody::Kind kind = PhysicsBody::Kind::Static;
    if (c->shape() == Collider::Shape::Character)
        kind = PhysicsBody::Kind::Character;
    else if (rb)
        kind = (rb->isKinematic || c->shape() == Collider::Shape::Mesh) ? PhysicsBody::Kind::Kinematic
                                                                        : PhysicsBody::Kind::Dynamic;
    bool trigger = c->isTrigger && kind != PhysicsBody::Kind::Character;
    int layer = c->gameObject().layer;
    float mass = rb ? rb->mass : 0.0f;

    // The transform is read only when it says it may have changed since we last read it.
    const Transform& t = c->gameObject().transform();
    const bool mayHaveMoved = !b.havePose || t.version() != b.poseVersion;
    const Vector3 scale = mayHaveMoved ? Abs(t.lossyScale()) : b.lastScale;
    // The shape key is compared even when the transform is unchanged, as a script may edit a size
    // or radius alone. Mass counts for dynamic bodies only, the others being built with mass 0.
    bool rebuild = !b.inWorld || kind != b.kind || trigger != b.trigger || layer != b.layer ||
                   (kind == PhysicsBody::Kind::Dynamic && mass != b.mass) ||
                   b.matrixVersion != g_matrixVersionSeen || ShapeKeyOf(*c, scale) != b.shapeKey;
    if (rebuild) {
        // No exit is reported for what was inside; a collider that becomes a trigger starts with
        // an empty list and reports entries afresh.
        if (trigger != b.trigger) {
            b.inside.clear();
            b.insideRefs.clear();
        }
        b.kind = kind;
        SetTrigger(b, trigger);
        b.layer = layer;
        b.mass = mass;
        Rebuild(b, *c);
    } else if (mayHaveMoved) {
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        // The version can rise without a real move, and placing a dynamic body would wake it for
        // nothing. The last pose is kept when a move is skipped, so small ones add up: two of
        // 0.6e-6 make 1.2e-6, and the second is applied.
        if (!SamePose(p, q, b.lastPosition, b.lastRotation)) PlaceAtObject(b);
        b.lastScale = scale;
        b.poseVersion = t.version();
    }

    if (kind == PhysicsBody::Kind::Dynamic && rb) {
        btRigidBody& o = *b.object;
        // A push or a new velocity wakes a sleeping body, or Bullet would ignore it.
        if (rb->velocityDirty || !rb->pendingForces().empty()) o.activate(true);
        btVector3 gravity = rb->useGravity ? ToBt(Physics::gravity) : btVector3(0, 0, 0);
        // Compare before setGravity overwrites the old value. A body asleep in mid-air without
        // gravity has to wake when useGravity is turned on.
        if (gravity != o.getGravity()) o.activate(true);
        o.setGravity(gravity);
        o.setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
        // Velocity goes in before the forces, so that a queued impulse adds to it. The flag is
        // then cleared, or each later sync would overwrite what the simulation has computed.
        if (rb->velocityDirty) {
            o.setLinearVelocity(ToBt(rb->velocity()));
            o.setAngularVelocity(ToBt(rb->angularVelocity()));
            rb->velocityDirty = false;
        }
        // The same floor as in Rebuild, so multiplying by m cancels Bullet's division by mass: an
        // acceleration of 2 on mass 5 becomes a force of 10 and again an acceleration of 2.
        float m = std::max(rb->mass, 1e-4f);
        btVector3 com = o.getCenterOfMassPosition();
        for (const auto& f : rb->pendingForces()) {
            btVector3 v = ToBt(f.value);
            // Bullet wants the point as an offset from the centre of mass, not as a world
            // position.
            btVector3 rel = ToBt(f.worldPoint) - com;
            switch (f.kind) {
                case Rigidbody::PendingForce::Torque:
                    switch (f.mode) {
                        case ForceMode::Force:
                            o.applyTorque(v);
                            break;
                        case ForceMode::Acceleration:
                            // Bullet multiplies a torque by the inverse inertia. Multiplying by
                            // the inertia first cancels that, leaving v as the angular
                            // acceleration whatever the body's shape.
                            o.applyTorque(o.getInvInertiaTensorWorld().inverse() * v);
                            break;
                        case ForceMode::Impulse:
                            o.applyTorqueImpulse(v);
                            break;
                        case ForceMode::VelocityChange:
                            o.setAngularVelocity(o.getAngularVelocity() + v);
                            break;
                    }
                    break;
                case Rigidbody::PendingForce::Central:
                case Rigidbody::PendingForce::AtPoint: {
                    bool atPoint = f.kind == Rigidbody::PendingForce::AtPoint;
                    switch (f.mode) {
                        case ForceMode::Force:
                            // A force is gathered by Bullet until the next step, whereas the
                            // impulses below change the velocity at once.
                            atPoint ? o.applyForce(v, rel) : o.applyCentralForce(v);
                            break;
                        case ForceMode::Acceleration:
                            atPoint ? o.applyForce(v * m, rel) : o.applyCentralForce(v * m);
                            break;
                        case ForceMode::Impulse:
                            atPoint ? o.applyImpulse(v, rel) : o.applyCentralImpulse(v);
                            break;
                        case ForceMode::VelocityChange:
                            atPoint ? o.applyImpulse(v * m, rel) : o.applyCentralImpulse(v * m);
                            break;
                    }
                    break;
                }
            }
        }
        // Forces are used up by the sync, so two syncs before one step do not apply them twice.
        rb->pendingForces().clear();
    } else if (rb) {
        // Kinematic bodies take no forces; what was queued meanwhile is dropped, not saved for later.
        rb->pendingForces().clear();
        rb->velocityDirty = false;
    }
}

void PhysicsSystem::Impl::SyncAll() {
    // Taken before the loop, as SyncBody compares each body's stamp with it.
    g_matrixVersionSeen = Physics::MatrixVersion();
    world.setGravity(ToBt(Physics::gravity));
    // Index loop over a copy: a sync may remove a body (its collider is gone), which edits the list.
    std::vector<PhysicsBody*> list = movable;
    for (PhysicsBody* b : list)
        if (!b->removed) SyncBody(*b);
    // Forget what is gone for good.
    if (haveRemoved) {
        // Must come after the loop, which still reads the removed flag of bodies in its copied
        // list.
        std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->removed; });
        haveRemoved = false;
    }
    // Triggers may still list a removed body: drop those entries.
    for (PhysicsBody* b : triggers) {
        for (size_t i = 0; i < b->inside.size();) {
            if (!b->insideRefs[i]) {
                b->inside.erase(b->inside.begin() + static_cast<long>(i));
                b->insideRefs.erase(b->insideRefs.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
}

// Call it once per step: besides answering, it may wake bodies and it empties the placed list.
bool PhysicsSystem::Impl::AnythingAwake() {
    std::vector<PhysicsBody*> sleeping;
    bool awake = false;
    for (PhysicsBody* b : movable) {
        if (b->kind != PhysicsBody::Kind::Dynamic || !b->inWorld) continue;
        if (b->object->isActive())
            awake = true;
        else
            sleeping.push_back(b);
    }
    // What we moved ourselves (a door, the player) wakes a sleeping body it now touches, as the
    // simulation would have.
    if (!awake) {
        // Bounds are compared, not exact shapes. With a sleeping box whose top is at 1.00, a door
        // edge at 1.04 wakes it and one at 1.06 does not.
        const btVector3 margin(0.05f, 0.05f, 0.05f);
        for (PhysicsBody* s : sleeping) {
            const btBroadphaseProxy* sp = s->object->getBroadphaseHandle();
            for (PhysicsBody* p : placed) {
                if (p->removed || !p->inWorld) continue;
                const btBroadphaseProxy* pp = p->object->getBroadphaseHandle();
                if (sp && pp &&
                    TestAabbAgainstAabb2(sp->m_aabbMin - margin, sp->m_aabbMax + margin, pp->m_aabbMin,
                                         pp->m_aabbMax)) {
                    s->object->activate(true);
                    awake = true;
                    break;
                }
            }
        }
    }
    // The flags go down together with the list; a flag left up would make NotePlaced refuse that
    // body from then on.
    for (PhysicsBody* p : placed) p->placedSinceStep = false;
    placed.clear();
    return awake;
}

void PhysicsSystem::Impl::Step(float dt) {
    // With no time passing, triggers are not checked either.
    if (dt <= 0) return;
    // Bullet's step walks every body it has, scenery included; it is only needed while something is
    // simulated and awake. Everything else we place ourselves, and triggers and queries ask the world
    // directly.
    if (AnythingAwake()) {
        // With 0 substeps Bullet advances by exactly dt in one step, instead of cutting time into
        // its own fixed steps and interpolating.
        world.stepSimulation(dt, 0);
        WriteBack();
    }
    // Runs even when Bullet was skipped, because a door or character we moved can enter a trigger
    // while all dynamic bodies sleep.
    UpdateTriggers();
}

void PhysicsSystem::Impl::SyncEverything() {
    g_matrixVersionSeen = Physics::MatrixVersion();
    // Covers the bodies that SyncAll leaves out; the movable ones follow in the call below, which
    // also frees what was removed here.
    for (size_t i = 0; i < bodies.size(); ++i)
        if (!bodies[i]->removed && !bodies[i]->movable) SyncBody(*bodies[i]);
    SyncAll();
}

void PhysicsSystem::Impl::WriteBack() {
    for (PhysicsBody* bp : movable) {
        PhysicsBody& b = *bp;
        Collider* cp = b.collider.get();
        if (!cp || !b.usable() || b.kind != PhysicsBody::Kind::Dynamic) continue;
        Collider& c = *cp;
        Transform& t = c.gameObject().transform();
        const btTransform& w = b.object->getWorldTransform();
        Quaternion rot = FromBt(w.getRotation()).Normalized();
        // The reverse of ShapePose: with an unrotated body at height 3, centre (0, 1, 0) and scale
        // 1, the object goes to height 2.
        Vector3 pos = FromBt(w.getOrigin()) - rot * Vector3::Scale(c.center, t.lossyScale());
        t.SetRotation(rot);
        t.SetPosition(pos);
        // Remembering our own write keeps the next sync from taking it for a move by a script,
        // which would wake the body each time and never let it rest.
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
        b.poseVersion = t.version();
        if (Rigidbody* rb = b.rigidbody.get())
            rb->StoreSimulatedVelocity(FromBt(b.object->getLinearVelocity()),
                                       FromBt(b.object->getAngularVelocity()));
    }
}

namespace {

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<PhysicsBody*> found;
    explicit OverlapCollector(const btCollisionObject* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The trigger is itself in the world and would otherwise be tested against itself. Layers
        // are not checked here but in UpdateTriggers.
        return o != self && BodyAlive(static_cast<PhysicsBody*>(o->getUserPointer()));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap: shapes 0.02 apart are near each other but not inside.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may hand over the pair in either order.
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* b = static_cast<PhysicsBody*>(other->getUserPointer());
        if (std::find(found.begin(), found.end(), b) == found.end()) found.push_back(b);
        return 0;
    }
};

}  // namespace

// Compares what each trigger held last time with what touches it now, and sends the reports after
// all triggers are done. With A and B inside before and B and C now, A gets an exit, C an enter,
// and the list becomes B, C.
void PhysicsSystem::Impl::UpdateTriggers() {
    struct Event {
        Ref<Collider> trigger;
        Ref<Collider> other;
        bool enter;
    };
    std::vector<Event> events;
    for (PhysicsBody* bp : triggers) {
        PhysicsBody& t = *bp;
        if (!t.usable() || !t.trigger) continue;
        OverlapCollector cb(t.object.get());
        world.contactTest(t.object.get(), cb);
        std::vector<PhysicsBody*> now;
        for (PhysicsBody* o : cb.found) {
            // Triggers do not report one another; layers that ignore each other pass unnoticed.
            if (o->trigger) continue;
            if ((Physics::CollisionMask(t.layer) & Layers::Mask(o->layer)) == 0) continue;
            now.push_back(o);
        }
        // Leaving, in the order things entered; then entering, in a stable order.
        std::vector<PhysicsBody*> keptBodies;
        std::vector<Ref<Collider>> keptRefs;
        for (size_t i = 0; i < t.inside.size(); ++i) {
            PhysicsBody* o = t.inside[i];
            // The reference has to be alive as well as the body present. A collider switched off
            // while inside still gets its exit, as its reference lives on; a destroyed one is
            // dropped silently.
            bool still = t.insideRefs[i] && std::find(now.begin(), now.end(), o) != now.end();
            if (still) {
                keptBodies.push_back(o);
                keptRefs.push_back(t.insideRefs[i]);
            } else if (t.insideRefs[i]) {
                events.push_back({t.collider, t.insideRefs[i], false});
            }
        }
        for (PhysicsBody* o : now) {
            if (std::find(keptBodies.begin(), keptBodies.end(), o) != keptBodies.end()) continue;
            keptBodies.push_back(o);
            keptRefs.push_back(o->collider);
            events.push_back({t.collider, o->collider, true});
        }
        // Stored before any handler runs, so a handler that destroys a collider edits the current
        // list through Remove.
        t.inside = std::move(keptBodies);
        t.insideRefs = std::move(keptRefs);
    }
    // Handlers may switch colliders off or destroy objects: deliver only to what is still there.
    for (auto& e : events) {
        // Looked up again for each event, since an earlier handler may have destroyed either side.
        Collider* trig = e.trigger.get();
        Collider* other = e.other.get();
        if (!trig || !other) continue;
        if (e.enter)
            trig->gameObject().SendTriggerEnter(*other);
        else
            trig->gameObject().SendTriggerExit(*other);
    }
}

}  // namespace engine
