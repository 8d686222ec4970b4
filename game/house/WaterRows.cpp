// The rows of the water task: the wheel and the bolt to pick up, the first valve that takes them
// one after the other and is then turned, and the second valve.

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/house/TaskLowerWater.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

namespace {

// A valve that answers with a message keeps the previous prompt, but is still the one target.
void ValveMessage(PlayerManager& pm, const std::string& tag, void (GameplayControls::*message)()) {
    pm.hitActivated = true;
    if (pm.gControls) ((*pm.gControls).*message)();
    pm.DisableItemsExceptActual(tag);
}

void TargetWheel(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::TakeWheel);
}

void TargetBolt(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::TakeBolt);
}

// The first valve tells the player what it needs next: the wheel, then the bolt, then a turn.
void TargetFirstValve(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    if (!pm.hasWheel && !pm.insertedWheel) {
        ValveMessage(pm, tag, &GameplayControls::ShowSomethingMissingMessage);
    } else if (!pm.insertedWheel) {
        pm.RecogniseTarget(tag, Prompts::InsertWheel);
    } else if (!pm.hasBolt && !pm.insertedBolt) {
        ValveMessage(pm, tag,
                     pm.hasWheel ? &GameplayControls::ShowBoltMissingMessage
                                 : &GameplayControls::ShowSomethingMissingMessage);
    } else if (!pm.insertedBolt) {
        pm.RecogniseTarget(tag, Prompts::InsertBolt);
    } else {
        pm.RecogniseTarget(tag, Prompts::Use);
    }
}

void TargetSecondValve(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::Use);
}

void TakeWheel(PlayerManager& pm) {
    if (pm.hasWheel) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    pm.hasWheel = true;
    pm.TakeTaggedObject("wheelas");
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("wheelas");
}

void TakeBolt(PlayerManager& pm) {
    if (pm.hasBolt) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    pm.hasBolt = true;
    pm.TakeTaggedObject("varztas");
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("varztas");
    pm.StopBlinking("ParticleSystemBlinkeVarztas");
}

// One step a use: fit the wheel, fit the bolt, then turn it once. Fitting neither plays a sound
// nor hides the prompt; the next frame's targeting shows the next step.
void UseFirstValve(PlayerManager& pm) {
    if (!pm.hasWheel && !pm.insertedWheel) return;
    TaskLowerWater* task = pm.tLowerWater;
    if (!pm.insertedWheel) {
        pm.insertedWheel = true;
        if (task) task->RodytiWheela();
        if (pm.inv) pm.inv->RemoveItem("wheelasInv");
        return;
    }
    if (pm.hasBolt && !pm.insertedBolt) {
        pm.insertedBolt = true;
        if (task) task->RodytiVarzta();
        if (pm.inv) pm.inv->RemoveItem("varztasInv");
        return;
    }
    if (!pm.hasBolt && !pm.insertedBolt) return;
    if (pm.wheelasPasuktas1) return;
    pm.wheelasPasuktas1 = true;
    if (pm.kanalizacijaSound) pm.kanalizacijaSound->Play();
    if (task) task->KeltiVartelius();
}

void UseSecondValve(PlayerManager& pm) {
    pm.wheelasPasuktas2 = true;
    if (pm.kanalizacijaSound) pm.kanalizacijaSound->Play();
    if (TaskLowerWater* task = pm.tLowerWater) task->LeistiVartelius();
}

// Once turned, the second valve's row gives way to the later rows.
bool SecondWheelNotTurned(const PlayerManager& pm) { return !pm.wheelasPasuktas2; }

}  // namespace

const MechanismRows& WaterRows() {
    static const MechanismRows rows{
        .targets =
            {
                {18, {{"varztas", &PlayerManager::seeBolt}}, {}, TargetBolt},
                {19, {{"wheelas", &PlayerManager::seeWheel}}, {}, TargetWheel},
                {20, {{"wheelo_vieta", &PlayerManager::seeWheelVieta}}, {}, TargetFirstValve},
                {21, {{"wheelo_vieta2", &PlayerManager::seeWheelVieta2}}, {}, TargetSecondValve},
            },
        .actions =
            {
                {.precedence = 15, .seeFlag = &PlayerManager::seeWheel, .effect = TakeWheel},
                {.precedence = 16, .seeFlag = &PlayerManager::seeBolt, .effect = TakeBolt},
                {.precedence = 17, .seeFlag = &PlayerManager::seeWheelVieta, .effect = UseFirstValve},
                {.precedence = 18,
                 .seeFlag = &PlayerManager::seeWheelVieta2,
                 .alsoNeeds = SecondWheelNotTurned,
                 .effect = UseSecondValve},
            },
    };
    return rows;
}

}  // namespace Pomby
