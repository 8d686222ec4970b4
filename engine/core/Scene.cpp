/*
 * Owns the objects of a scene and takes their components through Awake, OnEnable, Start, the
 * update calls, OnDisable and OnDestroy. Register gives a component a rising serial, and the lists
 * are kept sorted by it, so calls follow arrival order. RefreshLive is the gate between flags and
 * lists: it derives the live state and edits the lists only when that state changes. AwakeAll has
 * to run before the Run methods have anything to call. Destroy only marks and switches off;
 * FlushDestroys does the freeing, which keeps raw pointers valid during a pass.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>

#include "engine/core/Registry.h"

namespace engine {

Scene::Scene(std::string path, int buildIndex, TypeRegistry* types)
    : path_(std::move(path)), buildIndex_(buildIndex), types_(types) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    // The object sits behind a unique_ptr, so raw pointers to it stay valid while objects_ grows.
    objects_.push_back(std::move(obj));
    // An object hangs either in its parent's children_ or in roots_; DestroyNow relies on this to
    // unlink it from the right list.
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

std::vector<GameObject*> Scene::rootObjects() const { return roots_; }

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    std::vector<const Transform*> stack;
    // Pushed in reverse so that the first root is popped first: roots A (with children B and C)
    // and D come out as A, B, C, D.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(&(*it)->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        out.push_back(&t->gameObject());
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

GameObject* Scene::FindAny(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        // Roots may share a name, so one that lacks the rest of the path does not end the search.
        // For "A/B/C" the head is "A" and "B/C" is looked up below it.
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

template <class F>
GameObject* Scene::FirstInHierarchy(F&& wanted) const {
    // Depth first without building the whole list: stops at the first match.
    std::vector<const Transform*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(&(*it)->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->gameObject();
        if (wanted(o)) return &o;
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

GameObject* Scene::Find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        std::string p = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        GameObject* o = FindAny(p);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    return FirstInHierarchy([&](const GameObject& o) {
        return o.name == nameOrPath && o.activeInHierarchy() && !o.destroyPending_;
    });
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    return FirstInHierarchy(
        [&](const GameObject& o) { return o.tag == tag && o.activeInHierarchy() && !o.destroyPending_; });
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    // The predicate collects and returns false, so the walk does not stop at a match and covers
    // the whole hierarchy.
    FirstInHierarchy([&](GameObject& o) {
        if (o.tag == tag && o.activeInHierarchy() && !o.destroyPending_) out.push_back(&o);
        return false;
    });
    return out;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

std::vector<Component*>& Scene::ClassList(const ComponentClass& c) {
    auto i = static_cast<size_t>(c.index());
    // Growing byClass_ can move the inner vectors, so do not hold a returned reference across a
    // call for another class.
    if (byClass_.size() <= i) byClass_.resize(i + 1);
    return byClass_[i];
}

Scene::LiveListBase& Scene::LiveListOf(const ComponentClass& kind, std::unique_ptr<LiveListBase> (*make)()) const {
    auto i = static_cast<size_t>(kind.index());
    if (liveLists_.size() <= i) liveLists_.resize(i + 1);
    if (!liveLists_[i]) {
        auto list = make();
        list->kind = &kind;
        // Filled once from what is live now; from then on, kept by every change of state.
        for (Component* c : order_) {
            if (!c->live_) continue;
            int k = c->class_->KnownKindOf(kind);
            // A negative answer means this class has not been tested against the kind yet. Matches
            // then does its dynamic_cast once and the class remembers the result.
            if (k < 0) k = c->class_->RememberKindOf(kind, list->Matches(*c)) ? 1 : 0;
            if (k) list->Insert(*c);
        }
        liveListsInUse_.push_back(list.get());
        // The list lives behind a pointer, so resizing liveLists_ for another kind leaves
        // references handed out by Live<T>() valid.
        liveLists_[i] = std::move(list);
    }
    return *liveLists_[i];
}

void Scene::Register(Component* c) {
    // Serials only rise, so appending keeps order_ and the class list sorted, which the binary
    // search in Forget depends on. Before AwakeAll the component is just recorded.
    c->serial_ = ++nextSerial_;
    order_.push_back(c);
    ClassList(*c->class_).push_back(c);
    if (live_ && !closing_ && c->gameObject().activeInHierarchy()) Wake(*c);
}

void Scene::Wake(Component& c) {
    // Set before the call, so that an activation change made inside Awake finds the component
    // awoken and does not call Awake again.
    c.awoken_ = true;
    c.Awake();
    RefreshLive(c);
}

void Scene::RefreshLive(Component& c) {
    if (closing_) return;
    const GameObject& o = *c.gameObject_;
    // All conditions must hold at once. An enabled component on an inactive object gives false;
    // activating the object later gives true, and OnEnable runs then. An unchanged result returns
    // early, so repeated calls cause no second callback.
    bool want = c.awoken_ && !c.destroyPending_ && !o.destroyPending_ && c.enabled && o.activeInHierarchy_;
    if (want == c.live_) return;
    c.live_ = want;
    // The flag is set first: OnEnable may switch the component off again, which then runs in full.
    if (want) {
        Enlist(c);
        c.OnEnable();
    } else {
        Delist(c);
        c.OnDisable();
    }
}

void Scene::AddCalls(Component& c) {
    // Until Start has run, a component waits in pendingStart_ alone, so no update call can reach
    // it first.
    if (!c.started_) {
        InsertByArrival(pendingStart_, &c);
        return;
    }
    if (c.class_->Calls(ComponentClass::kFixedUpdate)) InsertByArrival(fixedUpdates_, &c);
    if (c.class_->Calls(ComponentClass::kUpdate)) InsertByArrival(updates_, &c);
    if (c.class_->Calls(ComponentClass::kLateUpdate)) InsertByArrival(lateUpdates_, &c);
}

void Scene::RemoveCalls(Component& c) {
    // Tries all four lists, as the caller need not know whether Start has run; erasing an absent
    // entry does nothing.
    EraseByArrival(pendingStart_, &c);
    EraseByArrival(fixedUpdates_, &c);
    EraseByArrival(updates_, &c);
    EraseByArrival(lateUpdates_, &c);
}

void Scene::Enlist(Component& c) {
    AddCalls(c);
    for (LiveListBase* list : liveListsInUse_) {
        int k = c.class_->KnownKindOf(*list->kind);
        if (k < 0) k = c.class_->RememberKindOf(*list->kind, list->Matches(c)) ? 1 : 0;
        if (k) list->Insert(c);
    }
}

void Scene::Delist(Component& c) {
    RemoveCalls(c);
    // For a live component, Enlist or LiveListOf has already settled its class against every list
    // in use, so the remembered answer is enough.
    for (LiveListBase* list : liveListsInUse_)
        if (c.class_->KnownKindOf(*list->kind) == 1) list->Erase(c);
}

void Scene::ActiveChanged(GameObject& root) {
    const Transform* parent = root.transform_.parent_;
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    if (root.activeInHierarchy_ == (parentActive && root.activeSelf_)) return;
    // The new state for the whole subtree, and its components in arrival order.
    std::vector<Component*> touched;
    // Flags for the whole subtree are settled before any callback runs. When the root goes off, a
    // child with activeSelf_ false is already inactive, so its branch is skipped; a child that was
    // on goes off with the root.
    std::vector<std::pair<GameObject*, bool>> stack{{&root, parentActive}};
    while (!stack.empty()) {
        auto [o, above] = stack.back();
        stack.pop_back();
        bool now = above && o->activeSelf_;
        if (o->activeInHierarchy_ == now) continue;  // an inactive child stays as it was
        o->activeInHierarchy_ = now;
        for (auto& c : o->components_) touched.push_back(c.get());
        for (Transform* child : o->transform_.children_) stack.push_back({&child->gameObject(), now});
    }
    // Before AwakeAll only the flags change; AwakeAll reads them when it decides what to wake.
    if (!live_ || closing_) return;
    // The walk groups components by object, while callbacks are due in arrival order across the
    // subtree.
    std::sort(touched.begin(), touched.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
    for (Component* c : touched) {
        // Components that were created inactive wake when their object first becomes active.
        if (!c->awoken_ && !c->destroyPending_ && c->gameObject_->activeInHierarchy_)
            Wake(*c);
        else
            RefreshLive(*c);
    }
}

void Scene::AwakeAll() {
    // Register tests this flag, so it has to be set before the first Awake.
    live_ = true;
    // Index loop: an Awake may add components, which are then awoken as they register.
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        if (!c->awoken_ && !c->destroyPending_ && c->gameObject().activeInHierarchy()) Wake(*c);
    }
}

void Scene::RunStarts() {
    // A Start may enable or add components that start in the same pass, after those before them.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            // A component switched off earlier in the batch is passed over; switching it on again
            // puts it back into pendingStart_ for a later batch.
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            c->Start();
            if (c->live_) {
                // If it was switched off and on while the batch held it, Enlist has put it back
                // into pendingStart_. Removing and adding again, now with started_ set, leaves it
                // only in the update lists its class needs.
                RemoveCalls(*c);
                AddCalls(*c);
            }
        }
    }
}

void Scene::RunCalls(ComponentClass::Callback which, void (Component::*call)()) {
    const std::vector<Component*>& list =
        which == ComponentClass::kFixedUpdate ? fixedUpdates_ : which == ComponentClass::kUpdate ? updates_ : lateUpdates_;
    // A copy: components enabled during this pass wait for the next one.
    passScratch_.assign(list.begin(), list.end());
    // An earlier call in the pass may have switched a later component off, hence the check. The
    // copied pointers stay valid because Destroy leaves freeing to FlushDestroys.
    for (Component* c : passScratch_)
        if (c->live_ && c->started_) (c->*call)();
}

void Scene::RunFixedUpdate() {
    RunStarts();
    RunCalls(ComponentClass::kFixedUpdate, &Component::FixedUpdate);
}

void Scene::RunUpdate() {
    RunStarts();
    RunCalls(ComponentClass::kUpdate, &Component::Update);
}

void Scene::RunLateUpdate() {
    // Does not run starts: a component first enabled during Update gets neither Start nor
    // LateUpdate until the next RunStarts.
    RunCalls(ComponentClass::kLateUpdate, &Component::LateUpdate);
}

// ---- Destruction --------------------------------------------------------------------------------

namespace {
template <class F>
void ForSubtree(GameObject& root, F&& f) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        f(*o);
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}
}  // namespace

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyPending_ || &object->scene() != this) return;
    std::vector<Component*> leaving;
    // The whole subtree is marked before the first OnDisable, so callbacks find all of it pending.
    // Only the top object is queued, since DestroyNow takes the subtree along.
    ForSubtree(*object, [&](GameObject& o) {
        o.destroyPending_ = true;
        for (auto& c : o.components_) leaving.push_back(c.get());
    });
    destroyObjects_.push_back(object);
    // What is marked for destruction takes no further part: OnDisable now, OnDestroy at the frame's end.
    for (Component* c : leaving) RefreshLive(*c);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    // Set before RefreshLive, which reads it to switch the component off.
    component->destroyPending_ = true;
    destroyComponents_.push_back(component);
    RefreshLive(*component);
}

void Scene::Forget(Component& c) {
    // The component must still exist here, as the search reads its serial_.
    auto& list = ClassList(*c.class_);
    auto at = std::lower_bound(list.begin(), list.end(), &c,
                               [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    if (at != list.end() && *at == &c) list.erase(at);
    if (c.live_) Delist(c);  // only when closing left it listed
}

void Scene::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    ForSubtree(*root, [&](GameObject& o) { subtree.push_back(&o); });
    // OnDestroy runs for the whole subtree before anything is unlinked or freed, so a callback can
    // still reach its parent and siblings.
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
        for (auto& c : o->components_) {
            dead.insert(c.get());
            Forget(*c);
        }
    // One pass against a set of addresses, made before the erase from objects_ below, which frees
    // the objects together with their components.
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](Component* c) { return dead.count(c) > 0; }),
                 order_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& o) { return deadObjects.count(o.get()) > 0; }),
                   objects_.end());
}

void Scene::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        // The batch is taken out first, so a Destroy called from OnDestroy adds to a fresh list
        // and not to the one being walked.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            if (c->awoken_) c->OnDestroy();
            Forget(*c);
            order_.erase(std::remove(order_.begin(), order_.end(), c), order_.end());
            auto& list = c->gameObject().components_;
            // This frees the component, so it comes after the scene's indexes have let go of it.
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
    // Nothing wakes, enables or starts while the scene comes down.
    closing_ = true;
    // RefreshLive returns at once while closing_ is set, so the live flag and OnDisable are
    // handled here. A component gets its OnDisable and then its OnDestroy before the next one has
    // its turn.
    for (Component* c : order_) {
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    order_.clear();
    roots_.clear();
    byClass_.clear();
    pendingStart_.clear();
    fixedUpdates_.clear();
    updates_.clear();
    lateUpdates_.clear();
    liveListsInUse_.clear();
    // Frees the lists behind Live<T>(), so references to them must not outlast this call.
    liveLists_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    // Children hold raw pointers to parents; drop components first, then objects.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    // Back to the state before AwakeAll, so the scene can be filled and woken again. A repeated
    // call, such as the destructor's, finds empty lists.
    live_ = false;
    closing_ = false;
}

// ---- Instantiate --------------------------------------------------------------------------------

namespace {

Value Remap(const Value& v, const std::map<const GameObject*, GameObject*>& objects,
            const std::map<const Component*, Component*>& components) {
    if (auto* o = std::get_if<GameObject*>(&v.data)) {
        auto it = objects.find(*o);
        // A reference to something outside the copied tree, or a null one, is kept as it is.
        return it == objects.end() ? v : Value(it->second);
    }
    if (auto* c = std::get_if<Component*>(&v.data)) {
        auto it = components.find(*c);
        return it == components.end() ? v : Value(it->second);
    }
    if (auto* b = std::get_if<EventBinding>(&v.data)) {
        EventBinding copy = *b;
        auto it = objects.find(b->target.get());
        // Only the target is swapped; the rest of the binding is copied unchanged.
        if (it != objects.end()) copy.target = it->second;
        return Value(copy);
    }
    if (auto* l = std::get_if<std::vector<Value>>(&v.data)) {
        std::vector<Value> out;
        // Lists are rebuilt element by element, nested ones included.
        for (const Value& e : *l) out.push_back(Remap(e, objects, components));
        return Value(std::move(out));
    }
    return v;
}

}  // namespace

// Works in three passes: clone the objects and create their components, fill the fields, then
// attach. Filling needs both maps complete, because a field on the first object may refer to the
// last one.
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
        // CreateGameObject took over the parent's state alone; a source with activeSelf_ false
        // must stay inactive even under an active parent.
        dst->activeInHierarchy_ = src.activeSelf_ && (!under || under->gameObject().activeInHierarchy_);
        dst->transform_.localPosition_ = src.transform_.localPosition_;
        dst->transform_.localRotation_ = src.transform_.localRotation_;
        dst->transform_.localScale_ = src.transform_.localScale_;
        objects[&src] = dst;
        for (auto& c : src.components_) {
            // Components without a registered type cannot be created and are left out; copied
            // references to them still point at the original's.
            if (c->destroyPending_ || !c->type_ || !c->type_->create) continue;
            auto copy = c->type_->create();
            components[c.get()] = copy.get();
            pending.push_back({dst, c.get(), std::move(copy)});
        }
        for (Transform* child : src.transform_.children_) cloneTree(child->gameObject(), &dst->transform_);
        return dst;
    };
    GameObject* root = cloneTree(original, parent);
    // The cloned local pose matches the world pose only if the original was a root. An original at
    // local x 1 under an unrotated, unscaled parent at x 5 gives a root copy at x 6. Under a given
    // parent the local pose is kept.
    if (!parent) {
        // Keep the world pose of the original.
        root->transform_.SetPosition(original.transform_.position());
        root->transform_.SetRotation(original.transform_.rotation());
    }
    for (auto& p : pending) {
        for (const FieldInfo& f : p.source->type_->fields) f.set(*p.copy, Remap(f.get(*p.source), objects, components));
    }
    // Attached only once the fields are filled, so code that runs from here on sees the copied
    // values.
    for (auto& p : pending) p.target->Attach(std::move(p.copy), p.source->type_, *p.source->class_);
    return root;
}

GameObject* Scene::Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* o = Instantiate(original, parent);
    // Replaces the pose that the other overload gave the root; the children keep their local poses
    // and move with it.
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    return o;
}

}  // namespace engine
