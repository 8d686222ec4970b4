#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>

#include "engine/core/Registry.h"

namespace engine {

Scene::Scene(std::string path, int buildIndex) : path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

std::vector<GameObject*> Scene::rootObjects() const { return roots_; }

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        out.push_back(o);
        for (Transform* c : o->transform().children()) visit(&c->gameObject());
    };
    for (GameObject* r : roots_) visit(r);
    return out;
}

GameObject* Scene::FindAny(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::Find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        std::string p = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        GameObject* o = FindAny(p);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (GameObject* o : AllObjects())
        if (o->name == nameOrPath && o->activeInHierarchy() && !o->destroyPending_) return o;
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (GameObject* o : AllObjects())
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : AllObjects())
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) out.push_back(o);
    return out;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void Scene::Register(Component* c) {
    order_.push_back(c);
    if (live_ && c->gameObject().activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
    }
}

void Scene::AwakeAll() {
    live_ = true;
    // Index loop: an Awake may add components, which are then awoken as they register.
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        if (!c->awoken_ && !c->destroyPending_ && c->gameObject().activeInHierarchy()) {
            c->awoken_ = true;
            c->Awake();
        }
    }
}

void Scene::AwakeSubtree(GameObject& root) {
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c->awoken_ || c->destroyPending_) continue;
        if (!c->transform().IsChildOf(&root.transform()) || !c->gameObject().activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
}

void Scene::RunStarts() {
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c->started_ || !c->awoken_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
}

template <class F>
void Scene::ForEachCallable(F&& f) {
    // Components added during this pass wait for the next one (after their Start).
    size_t n = order_.size();
    for (size_t i = 0; i < n && i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c->started_ && !c->destroyPending_ && !c->gameObject().destroyPending_ && c->isActiveAndEnabled()) f(c);
    }
}

void Scene::RunFixedUpdate() {
    RunStarts();
    ForEachCallable([](Component* c) { c->FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunStarts();
    ForEachCallable([](Component* c) { c->Update(); });
}

void Scene::RunLateUpdate() {
    ForEachCallable([](Component* c) { c->LateUpdate(); });
}

// ---- Destruction --------------------------------------------------------------------------------

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyPending_ || &object->scene() != this) return;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->destroyPending_ = true;
        for (Transform* c : o->transform().children()) mark(&c->gameObject());
    };
    mark(object);
    destroyObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.push_back(component);
}

void Scene::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        subtree.push_back(o);
        for (Transform* c : o->transform().children()) collect(&c->gameObject());
    };
    collect(root);
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c->awoken_) c->OnDestroy();
    if (Transform* p = root->transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root->transform()), siblings.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    }
    std::unordered_set<const Component*> dead;
    std::unordered_set<const GameObject*> deadObjects(subtree.begin(), subtree.end());
    for (GameObject* o : subtree)
        for (auto& c : o->components_) dead.insert(c.get());
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](Component* c) { return dead.count(c) > 0; }),
                 order_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& o) { return deadObjects.count(o.get()) > 0; }),
                   objects_.end());
}

void Scene::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            if (c->awoken_) c->OnDestroy();
            order_.erase(std::remove(order_.begin(), order_.end(), c), order_.end());
            auto& list = c->gameObject().components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) DestroyNow(o);
    }
}

void Scene::DestroyAll() {
    for (Component* c : order_)
        if (c->awoken_) c->OnDestroy();
    order_.clear();
    roots_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    // Children hold raw pointers to parents; drop components first, then objects.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    live_ = false;
}

// ---- Instantiate --------------------------------------------------------------------------------

namespace {

Value Remap(const Value& v, const std::map<const GameObject*, GameObject*>& objects,
            const std::map<const Component*, Component*>& components) {
    if (auto* o = std::get_if<GameObject*>(&v.data)) {
        auto it = objects.find(*o);
        return it == objects.end() ? v : Value(it->second);
    }
    if (auto* c = std::get_if<Component*>(&v.data)) {
        auto it = components.find(*c);
        return it == components.end() ? v : Value(it->second);
    }
    if (auto* b = std::get_if<EventBinding>(&v.data)) {
        EventBinding copy = *b;
        auto it = objects.find(b->target.get());
        if (it != objects.end()) copy.target = it->second;
        return Value(copy);
    }
    if (auto* l = std::get_if<std::vector<Value>>(&v.data)) {
        std::vector<Value> out;
        for (const Value& e : *l) out.push_back(Remap(e, objects, components));
        return Value(std::move(out));
    }
    return v;
}

}  // namespace

GameObject* Scene::Instantiate(GameObject& original, Transform* parent) {
    std::map<const GameObject*, GameObject*> objects;
    std::map<const Component*, Component*> components;
    struct Pending {
        GameObject* target;
        const Component* source;
        std::unique_ptr<Component> copy;
    };
    std::vector<Pending> pending;

    std::function<GameObject*(GameObject&, Transform*)> cloneTree = [&](GameObject& src, Transform* under) {
        GameObject* dst = CreateGameObject(src.name, under);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->isStatic = src.isStatic;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_.localPosition_ = src.transform_.localPosition_;
        dst->transform_.localRotation_ = src.transform_.localRotation_;
        dst->transform_.localScale_ = src.transform_.localScale_;
        objects[&src] = dst;
        for (auto& c : src.components_) {
            if (c->destroyPending_ || !c->type_ || !c->type_->create) continue;
            auto copy = c->type_->create();
            components[c.get()] = copy.get();
            pending.push_back({dst, c.get(), std::move(copy)});
        }
        for (Transform* child : src.transform_.children_) cloneTree(child->gameObject(), &dst->transform_);
        return dst;
    };
    GameObject* root = cloneTree(original, parent);
    if (!parent) {
        // Keep the world pose of the original.
        root->transform_.SetPosition(original.transform_.position());
        root->transform_.SetRotation(original.transform_.rotation());
    }
    for (auto& p : pending) {
        for (const FieldInfo& f : p.source->type_->fields) f.set(*p.copy, Remap(f.get(*p.source), objects, components));
    }
    for (auto& p : pending) p.target->Attach(std::move(p.copy), p.source->type_);
    return root;
}

GameObject* Scene::Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* o = Instantiate(original, parent);
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    return o;
}

}  // namespace engine
