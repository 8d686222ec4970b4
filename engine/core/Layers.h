#pragma once
// The one table of layer names. Layers are 0-31; a mask has bit n set for layer n.

#include <string>

namespace engine {

namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int UI = 5;
constexpr int Player = 9;
constexpr int NotInteractWithPlayer = 10;
constexpr int Enemy = 11;
constexpr int Water = 4;
constexpr int CamRayCast = 13;

// "" for an unnamed layer.
const std::string& Name(int layer);
// -1 for an unknown name.
int FromName(const std::string& name);
constexpr unsigned Mask(int layer) { return 1u << layer; }
constexpr unsigned All = 0xffffffffu;
}  // namespace Layers

}  // namespace engine
