#pragma once
// For engine modules that add keys of their own to scene objects (the floor plans of engine/level):
// what the scene loader offers them while a scene is being built. Scene files and game code never
// include this header.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/data/DataFile.h"

namespace engine {

class TypeRegistry;

class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    virtual Scene& scene() = 0;
    virtual const std::filesystem::path& dataRoot() const = 0;
    virtual TypeRegistry& registry() = 0;
    // Builds one object entry, written as in a scene file, under `parent` (null: a root). Fields are
    // set at the end of the load, so the node must live as long as the load: a node of a document
    // that Keep holds, or of one that outlives the scene.
    virtual GameObject* BuildEntry(const DataNode& entry, Transform* parent) = 0;
    // Holds a document until the load is over and returns it.
    virtual const DataNode& Keep(DataNode document) = 0;
    // Stops the load with the node's file and line and the object's path.
    [[noreturn]] virtual void FailAt(const DataNode& at, const GameObject* object, const std::string& message) = 0;
};

// Runs for an object entry that carries the key, once the entry's own keys, components and children
// are built, and before its `edit` and `set` overrides.
using SceneKeyHandler = std::function<void(GameObject& object, const DataNode& value, SceneBuild& build)>;
// Registering a key again replaces its handler.
void RegisterSceneKey(const std::string& key, SceneKeyHandler handler);

}  // namespace engine
