#pragma once
// The on-screen movement pad of the chapter scenes (on the hub object "Internal"): touches on the left
// of the screen become a movement input, and the pad's knob follows the finger. Screen positions are
// in pixels, origin bottom left.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Ui.h"

namespace Pomby {

class Controls : public engine::Component {
public:
    bool controlsActive = true;
    // The pad's size in canvas units, taken from "ControlBorderLeft" at start when it exists.
    float controlSpriteWidth = 0;
    float controlSpriteHeight = 0;
    // The pad's size in screen pixels (canvas units times the scale of the canvas named "Canvas").
    float controllerWidth = 0;
    float controllerHeight = 0;
    engine::Vector2 controllerCenter{};
    float controllerBottom = 0;  // y0, the pad's lower edge in pixels
    // Zone corners: lower left and upper right of each zone.
    engine::Vector2 forwardMin{}, forwardMax{};
    engine::Vector2 backwardMin{}, backwardMax{};
    engine::Vector2 leftMin{}, leftMax{};
    engine::Vector2 rightMin{}, rightMax{};
    // Margin around the pad within which the knob follows the finger.
    float controlPosOffset = 50;
    // The knob's rest position, in pixels: the centre of "ControlLeft" at start.
    engine::Vector3 joystickPosLeft{};
    engine::Ref<engine::Image> ImageCtrL;          // the knob picture
    engine::Ref<engine::RectTransform> bannerRect;  // reserved for the advertisement banner
    float currentScreenWidth = 1920;
    float currentScreenHeight = 1080;
    // The last position handed to SetLeftControlPos.
    engine::Vector2 leftControlPos{};

    void Start() override;
    void SetUpControllers();
    // Movement input: x sideways, y forward.
    engine::Vector2 GetInputMobile();
    void SetLeftControlPos(float posX, float posY);
    void ResetControllerLeft();
    void EnableControls() { controlsActive = true; }
    void DisableControls() { controlsActive = false; }

    // The pad's input for one touch point, applied over (x, y) the way GetInputMobile does.
    void ApplyTouch(engine::Vector2 p, float& x, float& y) const;
    static void Describe(engine::TypeBuilder<Controls>& t);
};

}  // namespace Pomby
