/*
 * Keeps one sound bank for the whole program, filled with the recipes and then with the baked pack
 * on first use, and hands that same bank to each registry that asks.
 */
#include "game/sounds/GameSounds.h"

#include <cstddef>

#include "engine/audio/SoundBank.h"

// The pack the build bakes from the recipes (BakeSounds.cpp), built into the program (SoundPack.S).
extern "C" const unsigned char duskhouse_sound_pack[];
extern "C" const unsigned long long duskhouse_sound_pack_size;

namespace Pomby {

SoundPackBytes BakedSoundPack() {
    return {duskhouse_sound_pack, static_cast<size_t>(duskhouse_sound_pack_size)};
}

const std::shared_ptr<const engine::SoundBank>& GameSoundBank() {
    // A function-local static is initialised once, even when threads race to the first call; later
    // calls only return the reference.
    static const std::shared_ptr<const engine::SoundBank> bank = [] {
        auto b = std::make_shared<engine::SoundBank>();
        RegisterSoundRecipes(*b);
        SoundPackBytes pack = BakedSoundPack();
        b->AddPack(pack.data, pack.size);
        return b;
    }();
    return bank;
}

void RegisterGameSounds(engine::TypeRegistry& registry) {
    engine::AddSoundBank(registry, "game", GameSoundBank());
}

}  // namespace Pomby
