#pragma once
// The object model: scene objects, their transforms and their components.
// A scene owns its objects, an object owns its components; everything else holds Ref<T>, a non-owning
// handle that reads null once its target has been destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/ComponentClass.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {

class Scene;
class GameObject;
class Component;
class Collider;
struct ControllerColliderHit;
struct TypeInfo;

class Object {
public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }
    const std::shared_ptr<Lifetime>& lifetime() const { return life_; }
    bool alive() const { return life_->alive; }

private:
    friend class Scene;
    std::shared_ptr<Lifetime> life_;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Direct or deeper child by name, or by a path "A/B".
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform* other) const;

    // Setting a parent keeps the world pose unless worldPositionStays is false.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkDirty();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        MarkDirty();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkDirty();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    enum class Space { Self, World };
    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    // Changes whenever the world pose (or scale) may have changed since it was last read: a system
    // that reads the pose and keeps this number knows, by comparing, whether it must look again.
    uint32_t version() const { return version_; }

private:
    friend class Scene;
    friend class GameObject;
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();

    // The world pose, computed when read after a change. A dirty transform's descendants are dirty too,
    // so marking stops at the first one that already is.
    void MarkDirty();
    void UpdateWorld() const;
    mutable bool worldDirty_ = true;
    uint32_t version_ = 0;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_ = Vector3::one();
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    Scene& scene() const;
    // Registered type, set when the component is created through the registry or AddComponent.
    const TypeInfo* type() const { return type_; }
    // The C++ class, always set once the component is on an object.
    const ComponentClass& componentClass() const { return *class_; }

    // Reads and assigns like a bool; switching it runs OnEnable or OnDisable once the component is
    // awake.
    class EnabledFlag {
    public:
        explicit EnabledFlag(Component* owner) : owner_(owner) {}
        EnabledFlag(const EnabledFlag&) = delete;
        operator bool() const { return value_; }
        EnabledFlag& operator=(bool value) {
            owner_->SwitchEnabled(value);
            return *this;
        }
        EnabledFlag& operator=(const EnabledFlag& other) { return *this = static_cast<bool>(other); }

    private:
        friend class Component;
        Component* owner_;
        bool value_ = true;
    };
    EnabledFlag enabled{this};

    // Enabled, and its object active in the hierarchy: what gets Update calls.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    template <class T>
    T* GetComponent() const;

    // Lifecycle; see docs/ARCHITECTURE.md for the frame order.
    virtual void Awake() {}
    // When the component starts taking part, once awake: after Awake, and whenever it is enabled or
    // its object activated again. OnDisable is the reverse, and also comes before OnDestroy.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // Called by the physics module on the components of the trigger's own object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // Called by the character capsule on the components of its own object.
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

private:
    friend class GameObject;
    friend class Scene;
    void SwitchEnabled(bool value);
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const ComponentClass* class_ = nullptr;
    uint64_t serial_ = 0;  // order of arrival in the scene: the order of every list of the scene
    bool awoken_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not: in the scene's live lists
};

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Never moves after the scene is built: the renderer may merge its meshes, physics need not sync it,
    // and baked light may be computed for it. Set from scene files ("static: true").
    bool isStatic = false;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // "Parent/Child/Name" from the scene root.
    std::string Path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (T* t = ComponentAs<T>(c.get(), *c->class_)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (T* t = ComponentAs<T>(c.get(), *c->class_)) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponent(const std::string& typeName) const;

    // Adds a component at run time: it is awoken at once when the object is active, and starts
    // before its first Update.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), TypeOf(typeid(T)), ClassOf<T>());
        return raw;
    }
    // By registered type name (in the scene's registry); null when the name is unknown.
    Component* AddComponent(const std::string& typeName);
    // A component of a registered type; null when the type cannot be made from nothing.
    Component* AddComponent(const TypeInfo& type);

    // Calls the named registered operation on every component of this object that has it.
    // Returns how many components handled it.
    int SendMessage(const std::string& operation, const Value& argument = {});

    void SendTriggerEnter(Collider& other);
    void SendTriggerExit(Collider& other);

private:
    friend class Scene;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    const TypeInfo* TypeOf(const std::type_info& t) const;
    void Attach(std::unique_ptr<Component> c, const TypeInfo* type, const ComponentClass& cls);

    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // kept up to date by SetActive and SetParent
    bool destroyPending_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
