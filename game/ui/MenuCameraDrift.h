#pragma once
// A slow drift for the menu's backdrop camera: it sways about where the scene put it and turns a
// little with the sway, so the picture behind the menu is never quite still.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class MenuCameraDrift : public engine::Component {
public:
    engine::Vector3 amplitude{1.5f, 0.2f, 0.6f};  // units, on each axis
    float period = 40.0f;                         // seconds for one sway there and back
    float yawAmplitude = 3.0f;                    // degrees

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<MenuCameraDrift>& t);

private:
    engine::Vector3 origin_{};
    engine::Quaternion rotation_{};
    float time_ = 0;
};

}  // namespace Pomby
