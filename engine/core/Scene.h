#pragma once
// A loaded scene: the owner of its objects, and the order in which their components are called.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(std::string path, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& path() const { return path_; }
    // Number in the build list, or -1 for a scene loaded from a file outside it.
    int buildIndex() const { return buildIndex_; }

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

    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* o : AllObjects())
            if (o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (GameObject* o : AllObjects())
            if (o->activeInHierarchy())
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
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

    // Components in the order they are called.
    const std::vector<Component*>& components() const { return order_; }

private:
    friend class GameObject;
    friend class Transform;
    void Register(Component* c);
    void AwakeSubtree(GameObject& o);
    void DestroyNow(GameObject* o);
    template <class F>
    void ForEachCallable(F&& f);

    std::string path_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> order_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
};

}  // namespace engine
