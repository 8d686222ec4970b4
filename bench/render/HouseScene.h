#pragma once
// A house-sized scene for measuring the renderer: rooms of walls, floors and ceilings, furniture
// made of boxes, lamps with glowing shades, the player's flashlight and fog.

#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Render.h"

namespace bench {

struct HouseScene {
    engine::Camera* camera = nullptr;
    int boxes = 0;
    int lights = 0;
};

// Builds into an empty scene: a grid of rooms until at least `minBoxes` boxes are placed.
HouseScene BuildHouse(engine::Scene& scene, int minBoxes);

// Open grounds under the moon, every piece static, for measuring what the light bake takes: a square
// slab `size` units across, `trunks` box-shaped tree trunks casting shadows on it, `trees` round
// trees (a cylinder trunk and a sphere crown) and `lamps` street lamps in a row.
HouseScene BuildGrounds(engine::Scene& scene, float size, int trunks, int trees, int lamps);

}  // namespace bench
