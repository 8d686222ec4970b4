#include "game/player/MouseLook.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/Controls.h"

namespace Pomby {

using engine::Input;
using engine::Quaternion;
using engine::Vector2;

namespace {
constexpr float kRad2Deg = 57.29577951308232f;
constexpr float kDeg2Rad = 0.017453292519943295f;
// Degrees per pixel of drag per frame time, per unit of sensitivity.
constexpr float kYawRate = 25.0f;
constexpr float kPitchRate = 17.5f;
// A mouse count turns the view as much as a one-pixel drag lasting one frame at 60 Hz, so the one
// sensitivity setting feels alike for both; mouse counts are already per frame, so no frame time.
constexpr float kMouseFrame = 1.0f / 60.0f;
}  // namespace

void MouseLook::Init(engine::Transform& character, engine::Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
    control = nullptr;
    if (auto* hub = character.gameObject().scene().FindWithTag("Internal")) control = hub->GetComponent<Controls>();
    if (!engine::PlayerPrefs::HasKey(PrefKeys::skevan_sensitivity))
        engine::PlayerPrefs::SetFloat(PrefKeys::skevan_sensitivity, 0.5f);
    SetSensitivity(engine::PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity));
    firstpoint = secondpoint = {};
    yRot = xRot = 0;
}

bool MouseLook::IsLookPoint(Vector2 p) const {
    float padWidth = control ? control->controllerWidth : 0.0f;
    if (!(p.x > padWidth * 4.0f / 3.0f)) return false;
    if (control && control->bannerRect &&
        engine::RectTransformUtility::RectangleContainsScreenPoint(control->bannerRect.get(), p))
        return false;
    return true;
}

void MouseLook::LookRotation(engine::Transform& character, engine::Transform& camera) {
    yRot = 0;
    xRot = 0;
    const float dt = engine::Time::deltaTime();
    for (const engine::Touch& t : Input::touches()) {
        if (!IsLookPoint(t.position)) continue;
        if (t.phase == engine::TouchPhase::Began) {
            firstpoint = t.position;
        } else if (t.phase == engine::TouchPhase::Moved) {
            secondpoint = t.position;
            yRot += (secondpoint.x - firstpoint.x) * dt * XSensitivity * kYawRate;
            xRot += (secondpoint.y - firstpoint.y) * dt * YSensitivity * kPitchRate;
            firstpoint = secondpoint;
        }
    }
    if (Input::pointerLocked()) {
        Vector2 d = Input::mouseDelta();
        yRot += d.x * kMouseFrame * XSensitivity * kYawRate;
        xRot += d.y * kMouseFrame * YSensitivity * kPitchRate;
    }

    m_CharacterTargetRot = m_CharacterTargetRot * Quaternion::Euler(0, yRot, 0);
    m_CameraTargetRot = m_CameraTargetRot * Quaternion::Euler(-xRot, 0, 0);
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);

    if (smooth) {
        character.SetLocalRotation(Quaternion::Slerp(character.localRotation(), m_CharacterTargetRot, smoothTime * dt));
        camera.SetLocalRotation(Quaternion::Slerp(camera.localRotation(), m_CameraTargetRot, smoothTime * dt));
    } else {
        character.SetLocalRotation(m_CharacterTargetRot);
        camera.SetLocalRotation(m_CameraTargetRot);
    }
}

Quaternion MouseLook::ClampRotationAroundXAxis(Quaternion q) const {
    if (std::fabs(q.w) < 1e-6f) return q;  // exactly upside down: no pitch to read
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angleX = 2.0f * kRad2Deg * std::atan(q.x);
    angleX = engine::Mathf::Clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * kDeg2Rad * angleX);
    return q.Normalized();
}

void MouseLook::SetSensitivity(float sensitivity) {
    // A stored NaN or infinity would turn the view into NaN; it is no setting.
    if (!std::isfinite(sensitivity)) return;
    if (sensitivity < 0.1f) sensitivity = 0.01f;
    XSensitivity = sensitivity;
    YSensitivity = sensitivity;
    engine::PlayerPrefs::SetFloat(PrefKeys::skevan_sensitivity, sensitivity);
}

void MouseLook::SetCursorLock(bool value) {
    lockCursor = value;
    m_cursorIsLocked = value;
    Input::SetPointerLocked(value);
}

void MouseLook::ReleasePointer() {
    if (Input::pointerLocked()) Input::SetPointerLocked(false);
    m_cursorIsLocked = false;
}

void MouseLook::UpdateCursorLock(engine::Scene& scene) {
    if (!lockCursor) {
        ReleasePointer();
        return;
    }
    if (Input::pointerLocked()) {
        if (Input::GetKeyDown("Escape")) ReleasePointer();
        return;
    }
    if (!Input::GetMouseButtonDown(0)) return;
    Vector2 p = Input::mousePosition();
    if (!IsLookPoint(p)) return;
    // A click on a button in the look area (the action button, the pause button) stays a click.
    if (auto* ui = engine::UiSystem::Current(); ui && ui->IsPointerOverUi(scene, p)) return;
    Input::SetPointerLocked(true);
    m_cursorIsLocked = true;
}

}  // namespace Pomby
