#pragma once
// Draws a built-in mesh with a list of materials: submesh i with material i (the last material when
// the list is shorter). Furniture made of parts is a prefab of several boxes. Game code may swap any
// entry of the list, as a picture's second material (its canvas) is swapped.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    std::vector<std::shared_ptr<Material>> materials;

    // The material the mesh is drawn with (the first one), or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    void SetMaterial(std::shared_ptr<Material> m);
    // World-space centre and radius around the mesh, for culling and light choice.
    void WorldBounds(Vector3& centre, float& radius) const;

    static void Describe(TypeBuilder<MeshRenderer>& t);
};

// Stand-in for an animated, skinned character: the ghost figures draw as a "figure" mesh.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    SkinnedMeshRenderer() { mesh = "figure"; }
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);
};

}  // namespace engine
