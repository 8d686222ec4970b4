#pragma once
// Layers are 0-31; a mask has bit n set for layer n. Layers have names for scene files and code: the
// engine names the two it uses itself, and a game names its own at start (Define), before any scene
// loads.

#include <stdexcept>
#include <string>

namespace engine {

namespace Layers {
constexpr int Default = 0;
// Left out of the physics queries' default mask.
constexpr int IgnoreRaycast = 2;

struct LayerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Names a layer. Naming it again the same way is harmless; a number out of range, an empty name, or a
// layer or a name already taken otherwise is a LayerError.
void Define(int layer, const std::string& name);
// "" for an unnamed layer.
const std::string& Name(int layer);
// -1 for an unknown name.
int FromName(const std::string& name);
constexpr unsigned Mask(int layer) {
    return 1u << layer;
}
constexpr unsigned All = 0xffffffffu;
}  // namespace Layers

}  // namespace engine
