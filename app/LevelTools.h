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

// Writes the scene's maps as PNG files: FILE itself for a scene of one storey, else FILE's name
// with "-STOREY" before its extension for each storey and for the grounds. Prints each file written.
// Returns the exit code (0, or 2 with one line on stderr).
int WriteMaps(engine::Engine& engine, const std::string& file);
