/*
 * Sorts a scene's lights into dynamic and baked roles and remembers which lamp belongs to which
 * fixture. Assign rebuilds both maps in one pass, after gathering the objects that component
 * fields refer to, because a light that something else can reach may change. RoleOf answers from
 * its map alone, while LampOf can fall back to the lights on the object itself.
 */
#include "engine/render/LightRoles.h"

#include "engine/core/Registry.h"

namespace engine {

namespace {

// A component counts as its game object and lists are walked recursively, so the set holds objects
// only; null references add nothing.
void CollectReferences(const Value& v, std::set<const GameObject*>& out) {
    if (auto* o = std::get_if<GameObject*>(&v.data)) {
        if (*o) out.insert(*o);
    } else if (auto* c = std::get_if<Component*>(&v.data)) {
        if (*c) out.insert(&(*c)->gameObject());
    } else if (auto* b = std::get_if<EventBinding>(&v.data)) {
        if (GameObject* t = b->target.get()) out.insert(t);
    } else if (auto* list = std::get_if<std::vector<Value>>(&v.data)) {
        for (const Value& item : *list) CollectReferences(item, out);
    }
}

// Goes by the declared kind alone, so the getters of fields that cannot hold a reference are not
// called.
bool MayReferToObjects(const FieldInfo& f) {
    auto refers = [](ValueKind k) {
        return k == ValueKind::Object || k == ValueKind::Component || k == ValueKind::Binding;
    };
    return refers(f.kind) || (f.kind == ValueKind::List && refers(f.elementKind));
}

// What may sit on a lamp's object without changing its light: the lamp itself, its fixture's
// renderers and particles, and its colliders.
bool Inert(const Component& c) {
    const TypeInfo* t = c.type();
    if (!t) return false;
    const std::string& n = t->name;
    if (n == "Light" || n == "MeshRenderer" || n == "SkinnedMeshRenderer" || n == "ParticleSystem") return true;
    // The size test must come first: for a shorter name n.size() - 8 would wrap round and compare
    // would throw. "BoxCollider" has 11 letters, so its match starts at index 3.
    return n.size() >= 8 && n.compare(n.size() - 8, 8, "Collider") == 0;
}

}  // namespace

std::set<const GameObject*> LightRoles::ReferencedObjects(const Scene& scene) {
    std::set<const GameObject*> out;
    for (const GameObject* o : scene.AllObjects())
        for (const auto& c : o->components()) {
            const TypeInfo* t = c->type();
            // A light's own fields (its fixture) drive nothing.
            if (!t || dynamic_cast<const Light*>(c.get())) continue;
            for (const FieldInfo& f : t->fields)
                if (MayReferToObjects(f) && f.get) CollectReferences(f.get(*c), out);
        }
    return out;
}

LightRole LightRoles::AutoRole(const Light& light, const std::set<const GameObject*>& referenced) {
    // Directional lights skip the tests below, so a reference to their object does not make them
    // dynamic.
    if (light.type == LightType::Directional) return LightRole::Both;
    const GameObject& o = light.gameObject();
    if (!o.isStatic || o.tag != "Untagged" || referenced.count(&o)) return LightRole::Dynamic;
    for (const auto& c : o.components())
        if (!Inert(*c)) return LightRole::Dynamic;
    return LightRole::Both;
}

void LightRoles::Assign(const Scene& scene) {
    roles_.clear();
    lamps_.clear();
    std::set<const GameObject*> referenced = ReferencedObjects(scene);
    for (const GameObject* o : scene.AllObjects())
        for (Light* l : o->GetComponents<Light>()) {
            LightRole role = LightRole::Dynamic;
            switch (l->bake) {
                case LightBake::Baked: role = LightRole::Baked; break;
                case LightBake::Both: role = LightRole::Both; break;
                case LightBake::Dynamic: role = LightRole::Dynamic; break;
                default: role = AutoRole(*l, referenced); break;
            }
            roles_[l] = {Ref<Light>(l), role};
            // When several lamps share a fixture, emplace keeps the first one found.
            if (l->type != LightType::Directional) lamps_.emplace(&l->fixtureObject(), Ref<Light>(l));
        }
}

const Light* LightRoles::LampOf(const GameObject& fixture) const {
    auto it = lamps_.find(&fixture);
    if (it != lamps_.end())
        if (const Light* l = it->second.get()) return l;
    // Reached when no lamp was recorded for the object or the recorded one is gone; lights that
    // name a fixture are passed over.
    for (const Light* l : fixture.GetComponents<Light>())
        if (l->type != LightType::Directional && !l->fixture) return l;
    return nullptr;
}

LightRole LightRoles::RoleOf(const Light& light) const {
    auto it = roles_.find(&light);
    // A new light may reuse a destroyed one's address, so the stored Ref must still lead to this
    // very light, or it would inherit the old role.
    if (it == roles_.end() || it->second.light.get() != &light) return LightRole::Dynamic;
    return it->second.role;
}

}  // namespace engine
