// The rows of doors, wardrobes, drawers and chests: targeting finds them through actualItem, the
// action opens or closes them, or says why it cannot.

#include "engine/core/Scene.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/house/Inventory.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/story/LevelIntroManager.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

namespace {

constexpr float kGhostDoorDistance = 2.0f;

// A door-like target: remembered in `ref` with its actualItem code; the prompt says open or close.
void TargetDoorLike(PlayerManager& pm, const std::string& tag, engine::GameObject& hit,
                    engine::Ref<Door> PlayerManager::*ref, int item) {
    Door* door = hit.GetComponent<Door>();
    if (!door) {
        pm.ResetTargets();
        return;
    }
    pm.*ref = door;
    pm.actualItem = item;
    pm.RecogniseTarget(tag, Prompts::OpenClose, door->doorState);
}

void TargetDoor(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    // In the last chapter a door next to the ghost is left alone: what was shown and remembered stays.
    if (pm.sceneIndex == Scenes::Chapter3)
        if (engine::GameObject* ghost = pm.scene().FindWithTag("enemy"))
            if (engine::Vector3::Distance(ghost->transform().position(), pm.transform().position()) <=
                kGhostDoorDistance)
                return;
    TargetDoorLike(pm, tag, hit, &PlayerManager::doorRef, 1);
}

void TargetDrawer(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    TargetDoorLike(pm, tag, hit, &PlayerManager::komodosRef, 3);
}

void TargetChest(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    TargetDoorLike(pm, tag, hit, &PlayerManager::skryniaRef, 8);
}

// The chapter's frame on the hub: its end and the last chapter's outro.
LevelIntroManager* HubFrame(PlayerManager& pm) {
    engine::GameObject* hub = pm.Hub();
    return hub ? hub->GetComponent<LevelIntroManager>() : nullptr;
}

// The player's controls stop while a chapter's ending takes over.
void StopPlayer(PlayerManager& pm) {
    if (pm.controls) pm.controls->DisableControls();
    if (pm.fpsController) pm.fpsController->DisableControls();
}

void UseDoor(PlayerManager& pm) {
    Door* door = pm.doorRef;
    if (!door) return;
    GameplayControls* messages = pm.gControls;
    if (door->closed) {
        if (messages) messages->ShowClosedMessage();
        return;
    }
    if (door->locked) {
        if (messages) messages->ShowLockedMessage();
        return;
    }
    if (door->requiresKey) {
        if (!pm.hasKey) {
            if (messages) messages->ShowKeyRequiredMessage();
            return;
        }
        // The key stays with the player: a second key door opens with it too.
        door->OpenCloseDoor();
        if (messages) messages->ShowSimpleKeyUsedMessage();
        if (pm.inv) pm.inv->RemoveItem("raktasInv");
        door->requiresKey = false;
        if (door->gameObject().name == "Rysotke.003Durys") pm.StopBlinking("ParticleSystemBlinkeCode");
        if (pm.sceneIndex == Scenes::Chapter2) {
            // Chapter 2 ends at its key door.
            if (pm.inv) pm.inv->SaveResources();
            if (pm.zibintuvelioBaterija) pm.zibintuvelioBaterija->SavePadalos();
            if (auto* frame = HubFrame(pm)) frame->LevelComplete();
            StopPlayer(pm);
        }
        return;
    }
    if (door->requiresBronzeKey) {
        if (pm.hasRaktasBronze) {
            door->OpenCloseDoor();
            if (messages) messages->ShowBronzeKeyUsedMessage();
            if (pm.inv) pm.inv->RemoveItem("bronzinis_raktasInv");
        } else if (messages) {
            messages->ShowBronzeKeyRequiredMessage();
        }
        return;
    }
    door->OpenCloseDoor();
    if (pm.checkEnding && door->gameObject().name == "DurysLigonineTipas2.005") {
        // The last door of the game opens its twin and starts the outro.
        if (engine::GameObject* twinObj = pm.scene().Find("DurysLigonineTipas2.001"))
            if (Door* twin = twinObj->GetComponent<Door>(); twin && !twin->doorState) twin->OpenCloseDoor();
        if (auto* frame = HubFrame(pm)) frame->StartOutroFirstCamera();
        StopPlayer(pm);
    }
}

void UseDrawer(PlayerManager& pm) {
    if (pm.komodosRef) pm.komodosRef->OpenCloseDoor();
}

void UseChest(PlayerManager& pm) {
    if (pm.skryniaRef) pm.skryniaRef->OpenCloseDoor();
}

}  // namespace

const MechanismRows& DoorRows() {
    static const MechanismRows rows{
        .targets =
            {
                {1,
                 {{"door"}, {"doorDesne"}, {"spinta"}, {"spintaDesne"}, {"doorMetal"}, {"doorDesneMetal"}},
                 &PlayerManager::doorRef,
                 TargetDoor},
                {2, {{"stalcius"}}, &PlayerManager::komodosRef, TargetDrawer},
                {3, {{"skrynia"}}, &PlayerManager::skryniaRef, TargetChest},
            },
        .actions =
            {
                {.precedence = 24, .actualItem = 1, .effect = UseDoor},
                {.precedence = 24, .actualItem = 3, .effect = UseDrawer},
                {.precedence = 24, .actualItem = 8, .effect = UseChest},
            },
    };
    return rows;
}

}  // namespace Pomby
