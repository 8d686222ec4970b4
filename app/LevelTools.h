#pragma once
// Looking at levels from the command line: --view (a named viewpoint becomes the camera) and --map
// (top-down plans of a scene, one picture per storey).

#include <string>

namespace engine {
class Engine;
}

// Draws the scene from the viewpoint named `name` (an object with a Viewpoint). False with one line
// in `error` when there is no such viewpoint.
bool ShowView(engine::Engine& engine, const std::string& name, std::string* error);
