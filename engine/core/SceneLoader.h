#pragma once
// Reads scene and prefab files (YAML). Every mistake in a file is a LoadError that names the file,
// the line and the object path.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TypeRegistry;

// Builds the objects of a scene file into `scene` (not yet awoken). Prefab paths and asset names are
// relative to `dataRoot`.
void LoadSceneInto(Scene& scene, const std::filesystem::path& file, const std::filesystem::path& dataRoot,
                   TypeRegistry& registry);

// Same, from text in memory; `displayName` stands for the file in messages.
void LoadSceneText(Scene& scene, const std::string& text, const std::string& displayName,
                   const std::filesystem::path& dataRoot, TypeRegistry& registry);

// Reads the build list (scenes/build.yaml): scene files by number.
std::vector<std::string> ReadBuildList(const std::filesystem::path& dataRoot);

}  // namespace engine
