/*
 * Turns a collider entering one of the road's volumes into one step of the ride. Start finds the
 * manager and, where the step wants it, the car. On entry the base class tests the gate, runs the
 * subclass's Act and then makes the box solid. The acts switch the manager's shots, lights and
 * final fade, and some also change the car's speed or stop it.
 */
#include "game/story/IntroTriggers.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/story/CarMovement.h"
#include "game/story/IntroManager.h"

namespace Pomby {

namespace {

constexpr float kLookAtSpeed = 20.0f;
constexpr float kLookAtSpeedRotate = 2.0f;
constexpr float kRoofSpeed = 10.0f;
constexpr float kRoofSpeedRotate = 0.8f;

}  // namespace

void IntroTrigger::Start() {
    if (engine::GameObject* hub = scene().FindWithTag("Internal"))
        iManager = hub->GetComponent<IntroManager>();
    if (needsCar_)
        if (engine::GameObject* car = scene().Find("car")) carMovement = car->GetComponent<CarMovement>();
}

bool IntroTrigger::GateOpen() const {
    const IntroManager* m = iManager.get();
    // With no manager the gate stays shut, which is why the Act methods use iManager without a
    // test; the car may be missing, so they do test carMovement.
    if (!m) return false;
    const bool flags[] = {m->camPadangaTriggered, m->camLookAtTriggered, m->camAboveTrigered,
                          m->camAboveMovingTriggered, m->camCarRoofTriggered};
    // Bit i of the gate asks for flags[i], so the array must keep the order of the Flag enum. A
    // gate of kPadanga | kLookAt is 3 and tests only the first two; gate 0 is open at once.
    for (unsigned i = 0; i < 5; ++i)
        if ((gate_ & (1u << i)) && !flags[i]) return false;
    return true;
}

bool IntroTrigger::Fired() const {
    const engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
    return box && !box->isTrigger;
}

void IntroTrigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (!GateOpen()) return;
    Act();
    // The solid box is the only record that the step is done; Fired reads it back.
    if (auto* box = GetComponent<engine::BoxCollider>()) box->isTrigger = false;
}

void IntroTriggerCamMoving_1::Act() {
    iManager->ActivateCarCameraPadanga();
}

void IntroTriggerCamLookAt_2::Act() {
    iManager->ActivateCarCameraLookAt();
    if (carMovement) {
        carMovement->SetSpeed(kLookAtSpeed);
        carMovement->SetSpeedRotation(kLookAtSpeedRotate);
    }
}

void IntroTriggerCamAbove_3::Act() {
    if (carMovement) carMovement->StartMovement();
    iManager->ActivateCarCameraAbove();
}

void IntroTriggerCamAboveMoving_4::Act() {
    iManager->ActivateCarCameraAboveMoving();
}

void IntroTriggerCamCarRoof_5::Act() {
    iManager->ActivateCarCameraRoof();
    if (carMovement) {
        carMovement->SetSpeed(kRoofSpeed);
        carMovement->SetSpeedRotation(kRoofSpeedRotate);
    }
}

void IntroTriggerCarStop_6::Act() {
    if (carMovement) carMovement->StopCar();
    iManager->ShowZombie();
}

void IntroTriggerLightBlink_7::Act() {
    iManager->TurnOffLights();
}

void IntroTriggerLightTurnOff_8::Act() {
    iManager->TurnOffLights();
}

void IntroTriggerFadeOut_9::Act() {
    iManager->SetFadeOut();
}

}  // namespace Pomby
