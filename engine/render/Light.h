#pragma once
// Real-time lights: lamps (point), the flashlight (spot) and moonlight (directional).

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1.0f, 0.85f, 0.65f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot: no light beyond this distance
    float spotAngle = 40.0f;  // spot: full cone angle in degrees

    static void Describe(TypeBuilder<Light>& t);
};

}  // namespace engine
