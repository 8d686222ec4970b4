// The rows of the code locks (the padlock, the safe) and of the wooden number with its place, and the
// player's operations of the locks: the codes, the close-ups, the checks after every turn of a wheel
// and hold-to-unlock.

#include <initializer_list>

#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/house/Inventory.h"
#include "game/player/CodeLocks.h"
#include "game/player/FirstPersonController.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

// The padlock and the safe are found again by their tags when opened.
void TargetLock(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::Use);
}

void TargetNumber(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.kodas9Ref = &hit;
    pm.RecogniseTarget(tag, Prompts::Take);
}

void TargetNumberPlace(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.kodas9VietaRef = &hit;
    pm.RecogniseTarget(tag, Prompts::Insert);
}

void OpenPadlock(PlayerManager& pm) {
    if (pm.openedSpyna) return;
    pm.ActivateSpynosAtrakinimas();
    pm.HidePrompt();
    pm.PauseGame();
}

void OpenSafe(PlayerManager& pm) {
    if (pm.openedSeifas) return;
    if (pm.stalcius) pm.stalcius->Play();
    pm.ActivateSeifoAtrakinimas();
    pm.HidePrompt();
    pm.PauseGame();
}

void TakeNumber(PlayerManager& pm) {
    if (pm.hasKodas9) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    pm.hasKodas9 = true;
    pm.TakeTaggedObject("kodas9");
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("kodas9");
    pm.StopBlinking("ParticleSystemBlinkeKodas9");
}

void PlaceNumber(PlayerManager& pm) {
    if (!pm.hasKodas9) {
        if (pm.gControls) pm.gControls->ShowSomethingMissingMessage();
        return;
    }
    engine::GameObject* place = pm.kodas9VietaRef;
    if (!place) return;
    // The place's own mesh is the number sitting in it.
    if (auto* r = place->GetComponent<engine::MeshRenderer>()) r->enabled = true;
    place->layer = engine::Layers::FromName("Default");
    pm.HidePrompt();
    if (pm.inv) pm.inv->RemoveItem("kodas9Inv");
}

}  // namespace

const MechanismRows& CodeLockRows() {
    static const MechanismRows rows{
        .targets =
            {
                {14, {{"spyna_kod", &PlayerManager::seeSpyna}}, {}, TargetLock},
                {21, {{"seifas", &PlayerManager::seeSeifas}}, {}, TargetLock},
                {25, {{"kodas9", &PlayerManager::seeKodas9}}, &PlayerManager::kodas9Ref, TargetNumber},
                {26,
                 {{"kodas9Vieta", &PlayerManager::seeKodas9Vieta}},
                 &PlayerManager::kodas9VietaRef,
                 TargetNumberPlace},
            },
        .actions =
            {
                {.precedence = 12, .seeFlag = &PlayerManager::seeSpyna, .effect = OpenPadlock},
                {.precedence = 20, .seeFlag = &PlayerManager::seeSeifas, .effect = OpenSafe},
                {.precedence = 22, .seeFlag = &PlayerManager::seeKodas9, .effect = TakeNumber},
                {.precedence = 23, .seeFlag = &PlayerManager::seeKodas9Vieta, .effect = PlaceNumber},
            },
    };
    return rows;
}

// ---- The player's operations of the code locks ----

namespace {

// The digits the wheel objects show, in order; a missing wheel reads as nothing.
std::string ReadWheels(std::initializer_list<const engine::Ref<engine::GameObject>*> wheels) {
    std::string code;
    for (const auto* w : wheels)
        if (engine::GameObject* o = *w)
            if (auto* wheel = o->GetComponent<KodoRatas>()) code += static_cast<char>('0' + wheel->actualKodasNo);
    return code;
}

void SetTaggedLayer(engine::Scene& scene, const std::string& tag, const char* layer) {
    if (engine::GameObject* o = scene.FindWithTag(tag)) o->layer = engine::Layers::FromName(layer);
}

// A close-up takes the main camera's place, and its lock (tagged `tag`) leaves targeting, so that
// only the wheels are under the pointer; leaving it is the reverse, and the game resumes. The lock's
// canvas is the caller's.
void ShowCloseUp(PlayerManager& pm, engine::Camera* closeUp, const char* tag) {
    if (pm.fpsController) pm.fpsController->DisableCamera();
    if (closeUp) closeUp->enabled = true;
    if (pm.mainCam) pm.mainCam->enabled = false;
    SetTaggedLayer(pm.scene(), tag, "Default");
    pm.spynosAtrakinimasDialogActive = !pm.spynosAtrakinimasDialogActive;
}

void LeaveCloseUp(PlayerManager& pm, engine::Camera* closeUp, const char* tag) {
    if (pm.fpsController) pm.fpsController->EnableCamera();
    if (closeUp) closeUp->enabled = false;
    if (pm.mainCam) pm.mainCam->enabled = true;
    SetTaggedLayer(pm.scene(), tag, "CamRayCast");
    if (pm.mManager) pm.mManager->ActivateCanvasGameplay();
    pm.ResumeGame();
    pm.spynosAtrakinimasDialogActive = !pm.spynosAtrakinimasDialogActive;
}

}  // namespace

void PlayerManager::GenerateSeifoKodas() {
    // Start prepares the game before it stores the scene number, so the scene is asked directly.
    requiredSeifoKodas = MakeSpynosKodas(scene().buildIndex());
    requiredSeifoKodas2 = MakeSeifoKodas();
}

void PlayerManager::ActivateSpynosAtrakinimas() {
    ShowCloseUp(*this, spynaCam, "spyna_kod");
    if (mManager) mManager->ActivateCanvasSpynosAtrakinimas();
}

void PlayerManager::DeactivateSpynosAtrakinimas() {
    LeaveCloseUp(*this, spynaCam, "spyna_kod");
}

void PlayerManager::ActivateSeifoAtrakinimas() {
    ShowCloseUp(*this, seifasCam, "seifas");
    if (mManager) mManager->ActivateCanvasSeifoAtrakinimas();
}

void PlayerManager::DeactivateSeifoAtrakinimas() {
    LeaveCloseUp(*this, seifasCam, "seifas");
}

void PlayerManager::CheckCode() {
    seifoKodas = ReadWheels({&kodas1, &kodas2, &kodas3, &kodas4});
    if (seifoKodas != requiredSeifoKodas) return;
    DeactivateSpynosAtrakinimas();
    openedSpyna = true;
    // The door the padlock guards in chapters 1 and 2.
    const char* guardedDoor = sceneIndex == Scenes::Chapter2   ? "DurysPozemiu.002"
                              : sceneIndex == Scenes::Chapter1 ? "DurysRudys.002"
                                                               : nullptr;
    if (guardedDoor)
        if (engine::GameObject* o = scene().Find(guardedDoor))
            if (Door* door = o->GetComponent<Door>()) door->locked = false;
    NukrentaSpyna();
}

void PlayerManager::NukrentaSpyna() {
    if (engine::GameObject* shackle = scene().Find("SpynosUzraktas.")) {
        engine::Vector3 pose = shackle->transform().localEulerAngles();
        pose.y = 50.0f;
        shackle->transform().SetLocalEulerAngles(pose);
    }
    if (engine::GameObject* padlock = scene().FindWithTag("spyna_kod")) {
        if (auto* body = padlock->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
        padlock->layer = engine::Layers::FromName("Default");
    }
}

void PlayerManager::CheckSeifasCode() {
    seifoKodas2 = ReadWheels({&kodas1Seifo, &kodas2Seifo, &kodas3Seifo});
    if (seifoKodas2 != requiredSeifoKodas2) return;
    DeactivateSeifoAtrakinimas();
    openedSeifas = true;
    if (engine::GameObject* o = scene().Find("SeifoDurys")) {
        if (Door* door = o->GetComponent<Door>()) {
            door->locked = false;
            door->OpenCloseDoor();
        }
        o->layer = engine::Layers::FromName("Default");
    }
    SetTaggedLayer(scene(), "seifas", "Default");
    if (engine::GameObject* ghost = scene().FindWithTag("enemy"))
        if (auto* enemy = ghost->GetComponent<EnemyManager>()) {
            enemy->SetEnemyPosition();
            enemy->TurnOffEnemyLight();
        }
    // The scares near the safe can no longer fire.
    for (const char* name : {"Scarejump13Trigger", "Scarejump13Trigger2", "Scarejump14Trigger",
                             "Scarejump14Trigger2", "Scarejump17Trigger", "Scarejump17Trigger2"})
        if (engine::GameObject* o = scene().Find(name))
            if (auto* box = o->GetComponent<engine::BoxCollider>()) box->enabled = false;
}

void PlayerManager::StartUnlocking() {
    unlocking = true;
}

void PlayerManager::Unlocking() {
    if (!unlockProgressImage) return;  // a scene without the bar has nothing to hold
    if (unlockProgressImage->fillAmount < 1.0f) {
        unlockProgressImage->fillAmount += kUnlockFillPerSecond * engine::Time::deltaTime();
        return;
    }
    unlocking = false;
    if (gControls) gControls->HideUnlock();
    if (!doorRef) return;
    doorRef->OpenCloseDoor();
    if (doorUnlockingNo == kSuccessDoorNo) {
        EndAudio();
        PauseGame();
        doorRef->OpenCloseDoor();
        if (gControls) gControls->ShowSucess();
    }
}

void PlayerManager::ResetUnlockingProgress() {
    unlocking = false;
    if (unlockProgressImage) unlockProgressImage->fillAmount = 0.0f;
}

int PlayerManager::DoorUnlocked(int doorNo) {
    doorUnlockingNo = doorNo;
    return 0;
}

}  // namespace Pomby
