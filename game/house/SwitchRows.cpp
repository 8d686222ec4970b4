// The rows of the wall switches, the wires, their sockets and the wired switch, and the player's side
// of the electricity: the outage that fuse 1 and the flashlight bring about, and the wires put in.

#include "engine/audio/Audio.h"
#include "game/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/house/Inventory.h"
#include "game/house/Jungtukas.h"
#include "game/house/LightsOut.h"
#include "game/house/Skydine.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

namespace {

void TargetSwitch(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    Jungtukas* sw = hit.GetComponent<Jungtukas>();
    if (!sw) {
        pm.ResetTargets();
        return;
    }
    pm.jungtukasRef = sw;
    pm.actualItem = 7;
    pm.RecogniseTarget(tag, Prompts::OnOff, sw->ijungtasActual);
}

void TargetWire(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.wireRef = &hit;
    pm.RecogniseTarget(tag, Prompts::TakeWire);
}

void TargetWireSocket(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.wireVietaRef = &hit;
    pm.RecogniseTarget(tag, Prompts::InsertWire);
}

void TargetWiredSwitch(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    // Until both wires are in, the switch only says so; what was shown and remembered stays.
    if (!pm.insertedWire1 || !pm.insertedWire2) {
        if (pm.gControls) pm.gControls->ShowSomethingMissingMessage();
        return;
    }
    KamerosJungtukas* sw = hit.GetComponent<KamerosJungtukas>();
    if (!sw) {
        pm.ResetTargets();
        return;
    }
    pm.kamerosJungtukasRef = sw;
    pm.actualItem = 9;
    pm.RecogniseTarget(tag, Prompts::OnOff, sw->ijungtasActual);
}

void UseSwitch(PlayerManager& pm) {
    Jungtukas* sw = pm.jungtukasRef;
    if (!sw) return;
    sw->IjungtiIsjungti();
    pm.HidePrompt();
}

void UseWiredSwitch(PlayerManager& pm) {
    if (KamerosJungtukas* sw = pm.kamerosJungtukasRef) sw->IjungtiIsjungti();
}

void TakeWire(PlayerManager& pm) {
    engine::GameObject* wire = pm.wireRef;
    if (!wire) return;
    if (pm.paimuDaikta) pm.paimuDaikta->Play();
    if (auto* r = wire->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    wire->layer = engine::Layers::Default;
    if (wire->name == "wire1")
        pm.hasWire1 = true;
    else if (wire->name == "wire2")
        pm.hasWire2 = true;
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("wire");
}

void InsertWire(PlayerManager& pm) {
    engine::GameObject* socket = pm.wireVietaRef;
    if (!socket) return;
    // Without a wire the socket stays as it is, and targetable.
    if (!pm.TuriuWire()) {
        if (pm.gControls) pm.gControls->ShowDontHaveWireMessage();
        return;
    }
    if (pm.insertingDaiktas) pm.insertingDaiktas->Play();
    // The socket's own mesh is the wire sitting in it.
    if (auto* r = socket->GetComponent<engine::MeshRenderer>()) r->enabled = true;
    socket->layer = engine::Layers::Default;
    pm.PanaudotiWire();
    pm.HidePrompt();
    if (pm.inv) pm.inv->RemoveItem("wireInv");
}

}  // namespace

const MechanismRows& SwitchRows() {
    static const MechanismRows rows{
        .targets =
            {
                {4, {{"jungtukas"}}, &PlayerManager::jungtukasRef, TargetSwitch},
                {22, {{"wire", &PlayerManager::seeWire}}, &PlayerManager::wireRef, TargetWire},
                {23, {{"wire_vieta", &PlayerManager::seeWireVieta}}, &PlayerManager::wireVietaRef, TargetWireSocket},
                {24, {{"kam_jungiklis"}}, &PlayerManager::kamerosJungtukasRef, TargetWiredSwitch},
            },
        .actions =
            {
                {.precedence = 19, .seeFlag = &PlayerManager::seeWire, .effect = TakeWire},
                {.precedence = 21, .seeFlag = &PlayerManager::seeWireVieta, .effect = InsertWire},
                {.precedence = 24, .actualItem = 7, .effect = UseSwitch},
                {.precedence = 24, .actualItem = 9, .effect = UseWiredSwitch},
            },
    };
    return rows;
}

// ---- The player's operations of the electricity and the wires ----

void PlayerManager::PanaudotiWire() {
    if (hasWire1) {
        insertedWire1 = true;
        hasWire1 = false;
    } else if (hasWire2) {
        insertedWire2 = true;
        hasWire2 = false;
    }
}

void PlayerManager::CheckElektrosDingimas() {
    // Only once, and only when fuse 1 and the flashlight are both held, whichever came last.
    if (dingoElektra || !hasSaugiklis || !hasZibintuvelis) return;
    dingoElektra = true;
    engine::GameObject* hub = Hub();
    // The fuse panel switches off and its four fuses vanish.
    if (hub)
        if (auto* panel = hub->GetComponent<SkydineSetup>()) panel->DeaktyvuotiVisusSaugiklius();
    if (audioElectricityOff) audioElectricityOff->Play();
    if (hub) {
        auto* subtitles = hub->GetComponent<SubtitlesTextManager>();
        auto* texts = hub->GetComponent<GameplayTranslate>();
        if (subtitles && texts) subtitles->ShowText(texts->noElectricitySubtitlesText);
        if (auto* lights = hub->GetComponent<lightsOut>()) lights->DisableLights();
    }
    // The panel's door swings open; the other door becomes one the player can use.
    if (engine::GameObject* o = scene().Find("SkydinesDurys"))
        if (Door* door = o->GetComponent<Door>()) {
            door->closed = false;
            door->OpenCloseDoor();
        }
    if (engine::GameObject* o = scene().Find("Durys.006")) {
        o->layer = Pomby::Layers::CamRayCast;
        if (Door* door = o->GetComponent<Door>()) door->OpenCloseDoor();
    }
}

}  // namespace Pomby
