#pragma once
// What each light of a scene is for the baked light: worked out once, when the scene is first drawn,
// from the lights' `bake` fields and, for `Auto`, from whether anything in the scene can change the
// light (see Light.h).

#include <map>
#include <set>

#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace engine {

enum class LightRole {
    Dynamic,  // drawn every frame on everything
    Baked,    // in the baked light only
    Both,     // baked onto static geometry, drawn on moving objects
};

class LightRoles {
public:
    void Assign(const Scene& scene);
    void Clear() { roles_.clear(), lamps_.clear(); }

    // A light the scene did not have when the roles were assigned is dynamic.
    LightRole RoleOf(const Light& light) const;
    bool IsBaked(const Light& light) const { return RoleOf(light) != LightRole::Dynamic; }
    // The lamp (not the moon) whose fixture is this object: one the scene had, else one on the object.
    const Light* LampOf(const GameObject& fixture) const;

    // The objects that scene data refers to: component fields and event bindings.
    static std::set<const GameObject*> ReferencedObjects(const Scene& scene);
    // The role `Auto` resolves to for a light, given the referenced objects.
    static LightRole AutoRole(const Light& light, const std::set<const GameObject*>& referenced);

private:
    struct Entry {
        Ref<Light> light;
        LightRole role;
    };
    std::map<const Light*, Entry> roles_;
    std::map<const GameObject*, Ref<Light>> lamps_;  // by fixture
};

}  // namespace engine
