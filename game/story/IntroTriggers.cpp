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
    if (!m) return false;
    const bool flags[] = {m->camPadangaTriggered, m->camLookAtTriggered, m->camAboveTrigered,
                          m->camAboveMovingTriggered, m->camCarRoofTriggered};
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

void RegisterIntroTriggerTypes(engine::TypeRegistry& r) {
    if (!r.Find("IntroTriggerCamMoving_1")) r.Register<IntroTriggerCamMoving_1>("IntroTriggerCamMoving_1");
    if (!r.Find("IntroTriggerCamLookAt_2")) r.Register<IntroTriggerCamLookAt_2>("IntroTriggerCamLookAt_2");
    if (!r.Find("IntroTriggerCamAbove_3")) r.Register<IntroTriggerCamAbove_3>("IntroTriggerCamAbove_3");
    if (!r.Find("IntroTriggerCamAboveMoving_4"))
        r.Register<IntroTriggerCamAboveMoving_4>("IntroTriggerCamAboveMoving_4");
    if (!r.Find("IntroTriggerCamCarRoof_5")) r.Register<IntroTriggerCamCarRoof_5>("IntroTriggerCamCarRoof_5");
    if (!r.Find("IntroTriggerCarStop_6")) r.Register<IntroTriggerCarStop_6>("IntroTriggerCarStop_6");
    if (!r.Find("IntroTriggerLightBlink_7")) r.Register<IntroTriggerLightBlink_7>("IntroTriggerLightBlink_7");
    if (!r.Find("IntroTriggerLightTurnOff_8"))
        r.Register<IntroTriggerLightTurnOff_8>("IntroTriggerLightTurnOff_8");
    if (!r.Find("IntroTriggerFadeOut_9")) r.Register<IntroTriggerFadeOut_9>("IntroTriggerFadeOut_9");
}

}  // namespace Pomby
