#pragma once
// Per-layer cull distances on a camera: objects of a layer farther than its distance are not drawn.
// The quality levels scale all distances with the multiplier; UpdateCulling applies a change.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

class LayerCulling : public Component {
public:
    // Index = layer; 0 or a missing entry = no limit but the camera's far plane.
    std::vector<float> layerCullDistances;
    float distanceMultiplier = 1.0f;

    void UpdateCulling();
    // The distance in effect for a layer, 0 for no limit.
    float CullDistance(int layer) const;
    void SetDistanceMultiplier(float m) { distanceMultiplier = m; }

    void Awake() override { UpdateCulling(); }
    static void Describe(TypeBuilder<LayerCulling>& t);

private:
    std::vector<float> effective_;
};

}  // namespace engine
