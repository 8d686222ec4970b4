// The rows of the fuse panel: the fuses to pick up, their places in the panel and the panel switch;
// and the player's use of a held fuse.

#include <initializer_list>

#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/house/Props.h"
#include "game/house/Skydine.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

namespace {

// The blinking marker beside each of fuses 1 to 3; fuse 4 has none.
const char* FuseMarker(int number) {
    switch (number) {
        case 1:
            return "ParticleSystemBlinkeSaugiklis1";
        case 2:
            return "ParticleSystemBlinkeSaugiklis2";
        case 3:
            return "ParticleSystemBlinkeSaugiklis3";
        default:
            return nullptr;
    }
}

SkydineSetup* Panel(const PlayerManager& pm) {
    engine::GameObject* hub = pm.Hub();
    return hub ? hub->GetComponent<SkydineSetup>() : nullptr;
}

void TargetFuse(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.saugiklisRef = &hit;
    pm.RecogniseTarget(tag, Prompts::TakeFuse);
}

void TargetFusePlace(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.saugiklioVietaRef = &hit;
    pm.RecogniseTarget(tag, Prompts::InsertFuse);
}

void TargetPanelSwitch(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    // The prompt says what the switch will do: "Turn off" while the panel is on.
    SkydineSetup* panel = Panel(pm);
    pm.RecogniseTarget(tag, Prompts::OnOff, panel && panel->ArSkydineIjungta());
}

void TakeFuse(PlayerManager& pm) {
    engine::GameObject* fuse = pm.saugiklisRef;
    if (!fuse) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    if (auto* r = fuse->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    fuse->layer = engine::Layers::Default;
    // "saugiklis3" is fuse 3; a name without a number still leaves the scene but counts as no fuse.
    const int number = NumberInName(fuse->name, "saugiklis").value_or(0);
    bool* held[] = {nullptr, &pm.hasSaugiklis, &pm.hasSaugiklis2, &pm.hasSaugiklis3, &pm.hasSaugiklis4};
    if (number >= 1 && number <= 4) *held[number] = true;
    if (const char* marker = FuseMarker(number)) pm.StopBlinking(marker);
    pm.HidePrompt();
    pm.CheckElektrosDingimas();
    if (pm.inv) pm.inv->AddItem("saugiklis");
}

void InsertFuse(PlayerManager& pm) {
    engine::GameObject* place = pm.saugiklioVietaRef;
    if (!place) return;
    // Without a fuse the place stays empty, and targetable.
    if (!pm.TuriuSaugikliu()) {
        if (pm.gControls) pm.gControls->ShowDontHaveFuseMessage();
        return;
    }
    if (pm.insertingDaiktas) pm.insertingDaiktas->Play();
    if (auto* r = place->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    place->layer = engine::Layers::Default;
    // The place is the panel's fuse object of the same name: the panel shows it.
    if (SkydineSetup* panel = Panel(pm)) panel->AktyvuotiSaugikli(place->name);
    pm.PanaudotiSaugikli();
    pm.HidePrompt();
    if (pm.inv) pm.inv->RemoveItem("saugiklisInv");
}

void UsePanelSwitch(PlayerManager& pm) {
    SkydineSetup* panel = Panel(pm);
    if (!panel || panel->KiekSaugikliuSudeta() != 4) {
        if (pm.gControls) pm.gControls->ShowMissingFuseMessage();
        return;
    }
    if (pm.insertingDaiktas) pm.insertingDaiktas->Play();
    panel->IjungtiIsjungtiSkydine();
    // Any use of the full panel after the outage counts as the repair, switching off included.
    if (pm.dingoElektra) pm.elektraSutvarkyta = true;
    pm.HidePrompt();
    // The tin can on the shelf falls each time, hiding the bronze key until it lands.
    if (engine::GameObject* can = pm.scene().FindWithTag("skarba"))
        if (auto* fall = can->GetComponent<SkardineAnimation>()) fall->StartAnimation();
}

}  // namespace

const MechanismRows& FuseRows() {
    static const MechanismRows rows{
        .targets =
            {
                {6, {{"saugiklis", &PlayerManager::seeSaugiklis}}, &PlayerManager::saugiklisRef, TargetFuse},
                {11,
                 {{"saugiklio_vieta", &PlayerManager::seeSaugiklioVieta}},
                 &PlayerManager::saugiklioVietaRef,
                 TargetFusePlace},
                {12, {{"skydines_jungiklis", &PlayerManager::seeSkydinesMygtukas}}, {}, TargetPanelSwitch},
            },
        .actions =
            {
                {.precedence = 1, .seeFlag = &PlayerManager::seeSaugiklis, .effect = TakeFuse},
                {.precedence = 7, .seeFlag = &PlayerManager::seeSaugiklioVieta, .effect = InsertFuse},
                {.precedence = 8, .seeFlag = &PlayerManager::seeSkydinesMygtukas, .effect = UsePanelSwitch},
            },
    };
    return rows;
}

// ---- The player's fuses ----

void PlayerManager::PanaudotiSaugikli() {
    for (bool* held : {&hasSaugiklis, &hasSaugiklis2, &hasSaugiklis3, &hasSaugiklis4})
        if (*held) {
            *held = false;
            return;
        }
}

}  // namespace Pomby
