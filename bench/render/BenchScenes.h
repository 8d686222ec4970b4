#pragma once
// The scenes the drawing benchmarks measure, each in an engine of its own: the test house as the
// game loads it (every module, the game's components started), or a house of boxes built in code.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Render.h"

namespace bench {

struct BenchScene {
    std::string name;
    engine::PrefsStore prefs;  // in memory: nothing is written
    std::unique_ptr<engine::Engine> engine;
    engine::Camera* camera = nullptr;
    int objects = 0;  // mesh renderers
    int lights = 0;
};

// "house": scenes/test/house.yaml; "house-apart": the same with nothing static, so that nothing is
// merged (each box its own draw); "lights": scenes/test/lights.yaml; "boxes": a grid of furnished
// rooms of about 1 500 boxes; open grounds with everything static: "terrain" (a slab 800 units across
// with 80 trunks and 12 street lamps), "forest" (1 500 round trees), "grove" (300 round trees); any
// other name is a scene file, "FILE@VIEW" that scene seen from the viewpoint VIEW of its plans.
// Throws std::runtime_error for a scene without a camera or without that viewpoint.
std::unique_ptr<BenchScene> OpenBenchScene(const std::string& name);

}  // namespace bench
