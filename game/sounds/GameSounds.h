#pragma once
// The game's sounds: a recipe for every name the scenes use, and the pack the build bakes from them.

#include <cstddef>

#include <memory>

namespace engine {
class SoundBank;
class TypeRegistry;
}  // namespace engine

namespace Pomby {

void RegisterHouseSounds(engine::SoundBank& bank);
void RegisterFootstepSounds(engine::SoundBank& bank);
void RegisterMoodSounds(engine::SoundBank& bank);
void RegisterRideSounds(engine::SoundBank& bank);
void RegisterTunnelSounds(engine::SoundBank& bank);
// Every recipe above.
void RegisterSoundRecipes(engine::SoundBank& bank);

// The pack the build baked from the recipes, as built into the program.
struct SoundPackBytes {
    const void* data;
    size_t size;
};
SoundPackBytes BakedSoundPack();

// The recipes with the baked pack: the same bank for every engine of the program, as it never changes.
const std::shared_ptr<const engine::SoundBank>& GameSoundBank();

// The game's sounds for an engine's clips; again is harmless.
void RegisterGameSounds(engine::TypeRegistry& registry);

}  // namespace Pomby
