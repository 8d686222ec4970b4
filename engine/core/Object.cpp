/*
 * Computes world poses on demand from a tree of local poses, and tells the scene about changes of
 * parent, activity and components. Setters store local values and mark the transform and its
 * descendants dirty; the world getters go through UpdateWorld, which brings the parents up to date
 * first and caches the result. World-space setters therefore convert their input through the
 * parent before storing it. Calls by name need the TypeInfo stored by Attach, so components
 * without one are passed over.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace engine {

int ComponentClass::NextIndex() {
    static std::atomic<int> next{0};
    return next++;
}

// ---- Transform ----------------------------------------------------------------------------------

Transform* Transform::Find(const std::string& path) const {
    // For "A/B" the head is "A" and "B" is passed down; without a slash only direct children are
    // compared. Siblings may share a name, so a failed search below one moves on to the next.
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else {
        auto roots = gameObject_->scene().rootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return -1;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose is read before any link changes, since afterwards it would come from the new
    // parent. Reading also clears the dirty flag, so the MarkDirty below raises version_ and
    // reaches the children.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene& scene = gameObject_->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        auto& roots = scene.roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), gameObject_), roots.end());
    }
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        scene.roots_.push_back(gameObject_);
    MarkDirty();
    scene.ParentChanged(*gameObject_);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale is parent times local, so the local one is a quotient: 6 under a parent of 2
        // gives 3. Under a parent scale of 0 the world value is stored undivided.
        SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
    }
}

void Transform::MarkDirty() {
    // Several changes with no read in between raise version_ once: the first marks, the rest
    // return here.
    if (worldDirty_) return;
    worldDirty_ = true;
    ++version_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        // Cleaning the parent first keeps this transform from becoming clean under a dirty one.
        // Otherwise a later change above would stop at that dirty ancestor and leave this cache
        // stale.
        parent_->UpdateWorld();
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        // The local offset is scaled, rotated, then moved: local x 3 under an unrotated parent at
        // x 10 with scale 2 lands at x 16.
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).Normalized() : q.Normalized();
    MarkDirty();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse order. At x 10 with scale 2 and no rotation, world x 14
    // gives 2; an axis of scale 0 keeps its offset undivided.
    Vector3 d = Quaternion::Inverse(rotation()) * (world - position());
    Vector3 s = lossyScale();
    return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z};
}

void Transform::Translate(Vector3 delta, Space space) {
    Vector3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    SetPosition(position() + worldDelta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // A target closer than 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

// ---- Component ----------------------------------------------------------------------------------

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
Scene& Component::scene() const { return gameObject_->scene(); }
bool Component::isActiveAndEnabled() const { return enabled && gameObject_->activeInHierarchy(); }

void Component::SwitchEnabled(bool value) {
    if (enabled.value_ == value) return;
    // Written to value_ directly, because assigning to enabled would call this method again. A
    // component not yet on an object has no scene to tell.
    enabled.value_ = value;
    if (gameObject_) gameObject_->scene().RefreshLive(*this);
}

// ---- GameObject ---------------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

// components_ is the last member declared, so the components are destroyed first, while the name
// and transform still exist.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    scene_->ActiveChanged(*this);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (!c->destroyPending_ && c->type_ && c->type_->name == typeName) return c.get();
    return nullptr;
}

const TypeInfo* GameObject::TypeOf(const std::type_info& t) const {
    return scene_->types() ? scene_->types()->Find(t) : nullptr;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* info = scene_->types() ? scene_->types()->Find(typeName) : nullptr;
    return info ? AddComponent(*info) : nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c), &type, *type.componentClass);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, const ComponentClass& cls) {
    // The links and the ownership must be in place before Register, because transform(), name()
    // and scene() all go through gameObject_.
    c->gameObject_ = this;
    c->type_ = type;
    c->class_ = &cls;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->Register(raw);
}

int GameObject::SendMessage(const std::string& operation, const Value& argument) {
    int handled = 0;
    // Copy: an operation may add components to this object.
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        // Tested at each turn, so a component that an earlier operation marked for destruction is
        // skipped. Disabled components still get the operation, unlike the trigger calls below.
        if (c->destroyPending_ || !c->type_) continue;
        if (const OperationInfo* op = c->type_->FindOperation(operation)) {
            op->call(*c, argument);
            ++handled;
        }
    }
    return handled;
}

void GameObject::SendTriggerEnter(Collider& other) {
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list)
        if (!c->destroyPending_ && c->enabled) c->OnTriggerEnter(other);
}

void GameObject::SendTriggerExit(Collider& other) {
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list)
        if (!c->destroyPending_ && c->enabled) c->OnTriggerExit(other);
}

}  // namespace engine
