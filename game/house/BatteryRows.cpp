// The rows of the spare batteries and the flashlight, and the player's flashlight operations.

#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/render/Render.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {

void TargetBattery(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.batteryRef = &hit;
    pm.RecogniseTarget(tag, Prompts::TakeBattery);
}

// The flashlight is found again by its tag when taken.
void TargetFlashlight(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::TakeFlashlight);
}

void TakeBattery(PlayerManager& pm) {
    // The battery looked at; it leaves targeting, so each one is taken once.
    engine::GameObject* battery = pm.batteryRef;
    if (!battery) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    if (auto* r = battery->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    battery->layer = engine::Layers::FromName("Default");
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("baterija");  // counts the spare battery too
}

void TakeFlashlight(PlayerManager& pm) {
    if (pm.hasZibintuvelis) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    pm.hasZibintuvelis = true;
    pm.TakeTaggedObject("zibintuvelis");
    if (pm.flashlight) pm.flashlight->enabled = !pm.flashlight->enabled;
    if (pm.zibintuvelioBaterija) {
        pm.zibintuvelioBaterija->StartTimer();
        pm.zibintuvelioBaterija->ShowBaterryStatus();
    }
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("zibintuvelis");
    // Taking the flashlight can be what puts the lights out.
    pm.CheckElektrosDingimas();
}

}  // namespace

const MechanismRows& BatteryRows() {
    static const MechanismRows rows{
        .targets =
            {
                {5, {{"baterija", &PlayerManager::seeBaterija}}, &PlayerManager::batteryRef, TargetBattery},
                {8, {{"zibintuvelis", &PlayerManager::seeZibintuvelis}}, {}, TargetFlashlight},
            },
        .actions =
            {
                {.precedence = 2, .seeFlag = &PlayerManager::seeBaterija, .effect = TakeBattery},
                {.precedence = 4, .seeFlag = &PlayerManager::seeZibintuvelis, .effect = TakeFlashlight},
            },
    };
    return rows;
}

// ---- The player's flashlight ----

void PlayerManager::IjungtiZibintuveli() {
    if (flashlight) flashlight->enabled = true;
}

void PlayerManager::IsjungtiZibintuveli() {
    if (flashlight) flashlight->enabled = false;
}

void PlayerManager::ActivateZibintuvelis() {
    if (!hasZibintuvelis || !flashlight) return;
    flashlight->enabled = !flashlight->enabled;
    if (!zibintuvelioBaterija) return;
    if (flashlight->enabled)
        zibintuvelioBaterija->ResumeTime();
    else
        zibintuvelioBaterija->PauseTime();
}

}  // namespace Pomby
