#pragma once
// Turning the view: drags on the right of the screen (right of the movement pad, outside the banner)
// turn the body about the vertical axis and the camera about its horizontal axis. On the desktop the
// locked mouse does the same. Owned by FirstPersonController, not a component of its own.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Pomby {

class Controls;

class MouseLook {
public:
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;
    bool lockCursor = true;
    bool m_cursorIsLocked = true;

    engine::Ref<Controls> control;
    engine::Quaternion m_CharacterTargetRot{};
    engine::Quaternion m_CameraTargetRot{};
    float yRot = 0;
    float xRot = 0;
    engine::Vector2 firstpoint{};
    engine::Vector2 secondpoint{};

    void Init(engine::Transform& character, engine::Transform& camera);
    void LookRotation(engine::Transform& character, engine::Transform& camera);
    // Values below 0.1 become 0.01; the value is stored as the player's setting.
    void SetSensitivity(float sensitivity);
    float GetSensitivity() const { return XSensitivity; }
    void SetCursorLock(bool value);

    // Whether a touch at this screen point turns the view.
    bool IsLookPoint(engine::Vector2 screenPoint) const;
    // Desktop pointer lock: a click in the look area locks the pointer, Escape frees it. Call once a
    // frame while play runs.
    void UpdateCursorLock(engine::Scene& scene);
    // Frees a locked pointer, e.g. when a dialog opens and the mouse has to reach its buttons.
    void ReleasePointer();

    // The camera's pitch limited to [MinimumX, MaximumX], yaw and roll over w kept.
    engine::Quaternion ClampRotationAroundXAxis(engine::Quaternion q) const;
};

}  // namespace Pomby
