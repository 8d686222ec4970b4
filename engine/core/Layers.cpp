#include "engine/core/Layers.h"

#include <array>

namespace engine::Layers {

namespace {
const std::array<std::string, 32>& Table() {
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[9] = "Player";
        n[10] = "NotInteractWithPlayer";
        n[11] = "Enemy";
        n[13] = "CamRayCast";
        return n;
    }();
    return names;
}
}  // namespace

const std::string& Name(int layer) {
    static const std::string none;
    if (layer < 0 || layer > 31) return none;
    return Table()[static_cast<size_t>(layer)];
}

int FromName(const std::string& name) {
    if (name.empty()) return -1;
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::Layers
