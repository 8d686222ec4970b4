#pragma once
// The game's layers: their numbers for code and their names for scene files.

#include "engine/core/Layers.h"

namespace Pomby::Layers {

using engine::Layers::Default;
using engine::Layers::IgnoreRaycast;
using engine::Layers::Mask;
constexpr int TransparentFX = 1;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Player = 9;
// Props the player's capsule walks through (door triggers, glass); they still block sight.
constexpr int NotInteractWithPlayer = 10;
constexpr int Enemy = 11;
// Solid furniture the ghost sees past (an open bed frame): it stops the player and shapes the
// ghost's paths, but hides nobody who was seen crawling under it.
constexpr int SeeThrough = 12;
// What the player's look ray can target.
constexpr int CamRayCast = 13;

// Names every layer above; again is harmless.
inline void DefineGameLayers() {
    engine::Layers::Define(TransparentFX, "TransparentFX");
    engine::Layers::Define(Water, "Water");
    engine::Layers::Define(UI, "UI");
    engine::Layers::Define(Player, "Player");
    engine::Layers::Define(NotInteractWithPlayer, "NotInteractWithPlayer");
    engine::Layers::Define(Enemy, "Enemy");
    engine::Layers::Define(SeeThrough, "SeeThrough");
    engine::Layers::Define(CamRayCast, "CamRayCast");
}

}  // namespace Pomby::Layers
