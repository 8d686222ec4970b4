// The rows of the props: the book that opens the secret room, the gear with its place and the exit
// switch that ends the first chapter. The water task's rows are in WaterRows.cpp.

#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/house/Inventory.h"
#include "game/house/Props.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/story/LevelIntroManager.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

namespace {

// The exit door the switch box opens.
constexpr const char* kExitDoor = "DurysRudys.000";
constexpr const char* kGearMarker = "ParticleSystemBlinkeDantratis";

void TargetBook(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::Use);
}

void TargetGear(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::TakeGear);
}

// Without the needed item the place only says so, every frame; the prompt and targets of the frame
// before stay as they were.
void SomethingMissing(PlayerManager& pm) {
    pm.hitActivated = true;
    if (pm.gControls) pm.gControls->ShowSomethingMissingMessage();
}

void TargetGearPlace(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    if (pm.hasGear)
        pm.RecogniseTarget(tag, Prompts::InsertGear);
    else
        SomethingMissing(pm);
}

void TargetExitSwitch(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    if (pm.insertedGear)
        pm.RecogniseTarget(tag, Prompts::OpenClose, false);
    else
        SomethingMissing(pm);
}

void UseBook(PlayerManager& pm) {
    if (pm.usedBook) return;
    if (pm.stalcius) pm.stalcius->Play();
    pm.usedBook = true;
    if (engine::GameObject* book = pm.scene().FindWithTag("book")) {
        if (auto* opener = book->GetComponent<BookOpener>()) opener->MoveBook();
        book->layer = engine::Layers::Default;
    }
    pm.HidePrompt();
}

void TakeGear(PlayerManager& pm) {
    if (pm.hasGear) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    pm.hasGear = true;
    pm.TakeTaggedObject("gear");
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("gear");
    pm.StopBlinking(kGearMarker);
}

void InsertGear(PlayerManager& pm) {
    if (pm.insertedGear) return;
    pm.insertedGear = true;
    if (pm.insertingDaiktas) pm.insertingDaiktas->Play();
    pm.ShowTaggedObject("dantra_viet");
    pm.HidePrompt();
    if (pm.inv) pm.inv->RemoveItem("gearInv");
}

// The chapter is done: what the next chapter takes along is stored, the door to the passage swings
// and the picture fades to the next scene while the player stands still.
void UseExitSwitch(PlayerManager& pm) {
    if (pm.inv) pm.inv->SaveResources();
    if (pm.zibintuvelioBaterija) pm.zibintuvelioBaterija->SavePadalos();
    pm.HidePrompt();
    if (engine::GameObject* door = pm.scene().Find(kExitDoor))
        if (auto* d = door->GetComponent<Door>()) d->OpenCloseDoor();
    if (engine::GameObject* hub = pm.Hub())
        if (auto* frame = hub->GetComponent<LevelIntroManager>()) frame->LevelComplete();
    if (pm.controls) pm.controls->DisableControls();
    if (pm.fpsController) pm.fpsController->DisableControls();
}

}  // namespace

const MechanismRows& PropRows() {
    static const MechanismRows rows{
        .targets =
            {
                {10, {{"book", &PlayerManager::seeBook}}, {}, TargetBook},
                {15, {{"gear", &PlayerManager::seeGear}}, {}, TargetGear},
                {16, {{"dantra_viet", &PlayerManager::seeGearPlace}}, {}, TargetGearPlace},
                {17, {{"dez_jungtuk", &PlayerManager::seeIsejimoJungtukas}}, {}, TargetExitSwitch},
            },
        .actions =
            {
                {.precedence = 6, .seeFlag = &PlayerManager::seeBook, .effect = UseBook},
                {.precedence = 11, .seeFlag = &PlayerManager::seeGear, .effect = TakeGear},
                {.precedence = 13, .seeFlag = &PlayerManager::seeGearPlace, .effect = InsertGear},
                {.precedence = 14, .seeFlag = &PlayerManager::seeIsejimoJungtukas, .effect = UseExitSwitch},
            },
    };
    return rows;
}

}  // namespace Pomby
