#pragma once
// The text tables' component types.

namespace engine {
class TypeRegistry;
}

// Registers GameplayTranslate and MenuTranslate; calling it again is harmless.
void RegisterTextTypes(engine::TypeRegistry& r);
