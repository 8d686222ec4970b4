#pragma once
// A loaded scene: the owner of its objects, and the order in which their components are called.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Engine;
class TypeRegistry;

class Scene {
public:
    // `types` gives components added in code their registered type; a scene without one (a tool's
    // scratch scene) holds components that cannot be reached by name.
    Scene(std::string path, int buildIndex, TypeRegistry* types = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& path() const { return path_; }
    // Number in the build list, or -1 for a scene loaded from a file outside it.
    int buildIndex() const { return buildIndex_; }
    TypeRegistry* types() const { return types_; }

    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    // Roots in hierarchy order.
    std::vector<GameObject*> rootObjects() const;
    // Every object, roots and children, in hierarchy (depth-first) order.
    std::vector<GameObject*> AllObjects() const;

    // Active objects only, in hierarchy order. A name with '/' is a path from the roots.
    GameObject* Find(const std::string& nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // Also inactive objects; for loaders and tools.
    GameObject* FindAny(const std::string& path) const;

    // Components of T (or of a class derived from it) on active objects (inactive ones too when asked),
    // enabled or not, in the order they arrived in the scene. Found through the scene's index of
    // classes, not by walking the objects.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* best = nullptr;
        ForEachOfKind<T>(includeInactive, [&](T* t) {
            if (!best || SerialOf(*t) < SerialOf(*best)) best = t;
        });
        return best;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ForEachOfKind<T>(false, [&](T* t) { out.push_back(t); });
        std::sort(out.begin(), out.end(), [](T* a, T* b) { return SerialOf(*a) < SerialOf(*b); });
        return out;
    }

    // The live components of T (or of a class derived from it): awake, enabled, on an active object
    // and not being destroyed; in the order they arrived in the scene. Kept up to date as components
    // come and go, are enabled or disabled and objects activated: what systems walk every frame
    // instead of the scene. The list changes under a caller whose calls enable, disable or destroy
    // components: copy it first.
    template <class T>
    const std::vector<T*>& Live() const {
        return static_cast<LiveList<T>&>(LiveListOf(ClassOf<T>(), []() -> std::unique_ptr<LiveListBase> { return std::make_unique<LiveList<T>>(); }))
            .items;
    }

    // Deep copy of an object tree under a parent (null for a root). References inside the copied tree
    // point at the copies.
    GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

    // Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    // Called by the engine's main loop.
    void AwakeAll();
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();
    void DestroyAll();
    bool live() const { return live_; }

    // Every component, in the order they arrived in the scene.
    const std::vector<Component*>& components() const { return order_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    // A list of live components of one kind, sorted by arrival.
    struct LiveListBase {
        virtual ~LiveListBase() = default;
        virtual bool Matches(Component& c) const = 0;  // asked once per class, then remembered
        virtual void Insert(Component& c) = 0;
        virtual void Erase(Component& c) = 0;
        const ComponentClass* kind = nullptr;
    };
    template <class T>
    struct LiveList : LiveListBase {
        std::vector<T*> items;
        bool Matches(Component& c) const override { return dynamic_cast<T*>(&c) != nullptr; }
        void Insert(Component& c) override { InsertByArrival(items, static_cast<T*>(&c)); }
        void Erase(Component& c) override { EraseByArrival(items, static_cast<T*>(&c)); }
    };

    static uint64_t SerialOf(const Component& c) { return c.serial_; }
    template <class T>
    static void InsertByArrival(std::vector<T*>& list, T* c) {
        auto at = std::upper_bound(list.begin(), list.end(), c,
                                   [](const T* a, const T* b) { return SerialOf(*a) < SerialOf(*b); });
        if (at != list.begin() && *(at - 1) == c) return;
        list.insert(at, c);
    }
    template <class T>
    static void EraseByArrival(std::vector<T*>& list, T* c) {
        auto at = std::lower_bound(list.begin(), list.end(), c,
                                   [](const T* a, const T* b) { return SerialOf(*a) < SerialOf(*b); });
        if (at != list.end() && *at == c) list.erase(at);
    }

    template <class T, class F>
    void ForEachOfKind(bool includeInactive, F&& f) const {
        for (const auto& list : byClass_) {
            if (list.empty() || !ComponentAs<T>(list.front(), *list.front()->class_)) continue;
            for (Component* c : list)
                if (!c->destroyPending_ && (includeInactive || c->gameObject().activeInHierarchy()))
                    f(static_cast<T*>(c));
        }
    }
    template <class F>
    GameObject* FirstInHierarchy(F&& wanted) const;
    LiveListBase& LiveListOf(const ComponentClass& kind, std::unique_ptr<LiveListBase> (*make)()) const;

    void Register(Component* c);
    void Wake(Component& c);
    // Brings a component's live state (and its lists, OnEnable/OnDisable) in line with its flags.
    void RefreshLive(Component& c);
    void Enlist(Component& c);
    void Delist(Component& c);
    // The update lists (or the wait for Start) only.
    void AddCalls(Component& c);
    void RemoveCalls(Component& c);
    // Drops a component about to be freed from the scene's indexes.
    void Forget(Component& c);
    // After an object's own active flag or its parent changed.
    void ActiveChanged(GameObject& o);
    void ParentChanged(GameObject& o) { ActiveChanged(o); }
    void RunCalls(ComponentClass::Callback which, void (Component::*call)());
    void DestroyNow(GameObject* o);
    std::vector<Component*>& ClassList(const ComponentClass& c);

    std::string path_;
    int buildIndex_;
    TypeRegistry* types_;
    bool live_ = false;
    bool closing_ = false;
    uint64_t nextSerial_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> order_;
    // Every component by its exact class (index of the class), in arrival order.
    std::vector<std::vector<Component*>> byClass_;
    // Live components waiting for Start, and started live ones by the calls their class overrides.
    std::vector<Component*> pendingStart_;
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Component*> passScratch_;
    // Live lists by the index of their kind; created by the first Live<T>() of a kind.
    mutable std::vector<std::unique_ptr<LiveListBase>> liveLists_;
    mutable std::vector<LiveListBase*> liveListsInUse_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
};

}  // namespace engine
