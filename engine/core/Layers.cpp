/*
 * Maps the 32 layer numbers to unique names in one process-wide table, where an empty string marks
 * a free slot. Define fills slots and never renames one, while Name and FromName look up in either
 * direction.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine::Layers {

namespace {
std::array<std::string, 32>& Table() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[Default] = "Default";
        n[IgnoreRaycast] = "Ignore Raycast";
        return n;
    }();
    return names;
}
}  // namespace

void Define(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) throw LayerError("layer " + std::to_string(layer) + " is not one of 0-31");
    if (name.empty()) throw LayerError("layer " + std::to_string(layer) + " needs a name");
    auto& t = Table();
    std::string& slot = t[static_cast<size_t>(layer)];
    // Repeating a definition must return before the checks below, which would otherwise report the
    // name as taken.
    if (slot == name) return;
    if (!slot.empty())
        throw LayerError("layer " + std::to_string(layer) + " is named '" + slot + "' already, not '" + name +
                         "'");
    if (int other = FromName(name); other >= 0)
        throw LayerError("the layer name '" + name + "' is layer " + std::to_string(other) + " already");
    slot = name;
}

const std::string& Name(int layer) {
    static const std::string none;
    if (layer < 0 || layer > 31) return none;
    return Table()[static_cast<size_t>(layer)];
}

int FromName(const std::string& name) {
    // Without this check an empty name would match the first unnamed slot and return its number.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::Layers
