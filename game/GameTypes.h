#pragma once
// Registers every game component type with an engine's registry.
//
// Each folder lists its own components in its <Folder>Types.cpp, one line a component; a new
// component is added to its folder's list and nowhere else. Registering twice is harmless.

namespace engine {
class TypeRegistry;
}

namespace Pomby {

void RegisterGameTypes(engine::TypeRegistry& r);

// The lists of the folders, which RegisterGameTypes calls.
void RegisterPlayerTypes(engine::TypeRegistry& r);
void RegisterHouseTypes(engine::TypeRegistry& r);
void RegisterGhostTypes(engine::TypeRegistry& r);
void RegisterStoryTypes(engine::TypeRegistry& r);
void RegisterGameUiTypes(engine::TypeRegistry& r);
void RegisterAdTypes(engine::TypeRegistry& r);

}  // namespace Pomby
