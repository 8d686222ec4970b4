// The rows of the key and the bronze key, and where the chapter hides the key.

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {

// Both keys are found again by their tags when taken.
void TargetKey(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::TakeKey);
}

void TargetBronzeKey(PlayerManager& pm, const std::string& tag, engine::GameObject&) {
    pm.RecogniseTarget(tag, Prompts::TakeBronzeKey);
}

void TakeKey(PlayerManager& pm) {
    // The flag is the guard: a repeated use returns here, so the sound plays once and one key
    // enters the inventory.
    if (pm.hasKey) return;
    if (pm.raktas) pm.raktas->Play();
    pm.hasKey = true;
    pm.TakeTaggedObject("raktas");
    if (pm.inv) pm.inv->AddItem("raktas");
    pm.HidePrompt();
}

void TakeBronzeKey(PlayerManager& pm) {
    // Same guard as for the other key, with its own flag, so the two keys can be taken in either
    // order. Both share the sound in raktas.
    if (pm.hasRaktasBronze) return;
    if (pm.raktas) pm.raktas->Play();
    pm.hasRaktasBronze = true;
    pm.TakeTaggedObject("bronzinis_raktas");
    pm.HidePrompt();
    if (pm.inv) pm.inv->AddItem("bronzinis_raktas");
}

}  // namespace

const MechanismRows& KeyRows() {
    static const MechanismRows rows{
        .targets =
            {
                {7, {{"raktas", &PlayerManager::seeKey}}, {}, TargetKey},
                {9, {{"bronzinis_raktas", &PlayerManager::seeRaktasBronze}}, {}, TargetBronzeKey},
            },
        .actions =
            {
                {.precedence = 3, .seeFlag = &PlayerManager::seeRaktasBronze, .effect = TakeBronzeKey},
                {.precedence = 5, .seeFlag = &PlayerManager::seeKey, .effect = TakeKey},
            },
    };
    return rows;
}

// ---- The player's key operation ----

void PlayerManager::HideKey() {
    // The cast drops the fraction, so the result runs from 1 to 5: 3.7 gives 3 and picks
    // "Stalcius3". The upper bound stays below 6 so that no sixth drawer can be asked for.
    const int n = static_cast<int>(engine::Random::Range(1.0f, 5.9f));
    engine::GameObject* key = scene().FindWithTag("raktas");
    engine::GameObject* drawer = scene().Find("Stalcius" + std::to_string(n));
    // With the key or the chosen drawer absent, the key stays where the scene put it.
    if (!key || !drawer) return;
    // The parent comes first because the offset below is measured in the drawer's space. As a
    // child, the key also moves with the drawer.
    key->transform().SetParent(&drawer->transform());
    key->transform().SetLocalPosition({0.3f, -0.004f, -0.0013f});
}

}  // namespace Pomby
