#pragma once
// Top-down plans of a scene, one picture per storey of its floor plans (and one of the grounds):
// walls and windows, rooms with their names, doors with their names and states, targets by tag,
// trigger volumes, the navigation mesh, the viewpoints and the player's start. A scene without a
// plan gets one picture at the player's height.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/TextureImage.h"

namespace engine {

enum class MapKind { Plain, Door, Target, Trigger, Hidden };

struct MapOptions {
    // What an object is on the map. By default an object with a collider on the target layer is a
    // target and a trigger volume a trigger; the game knows its doors.
    std::function<MapKind(const GameObject&)> kind;
    int targetLayer = -1;
    // The text beside a door or a target; by default its name and its tag.
    std::function<std::string(const GameObject&)> label;
    float pixelsPerMetre = 36;  // at most; large storeys are drawn smaller
    int maxSide = 2400;         // pixels
};

struct LevelMapImage {
    std::string name;  // the storey's name, "Grounds", or "Scene"
    TextureImage image;
};

// Needs the fonts of the UI toolkit; the navigation mesh is the scene's, built if need be.
std::vector<LevelMapImage> DrawLevelMaps(Scene& scene, const MapOptions& options = {});

}  // namespace engine
