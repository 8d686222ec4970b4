#pragma once
// Registers every game component type with the engine's registry.

namespace engine {
class TypeRegistry;
}

namespace Pomby {

void RegisterGameTypes(engine::TypeRegistry& r);

}  // namespace Pomby
