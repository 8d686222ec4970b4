/*
 * Fills the given sound bank by passing it to five group registrars, one after another.
 */
#include "engine/audio/SoundBank.h"
#include "game/sounds/GameSounds.h"

namespace Pomby {

void RegisterSoundRecipes(engine::SoundBank& bank) {
    RegisterHouseSounds(bank);
    RegisterFootstepSounds(bank);
    RegisterMoodSounds(bank);
    RegisterRideSounds(bank);
    RegisterTunnelSounds(bank);
}

}  // namespace Pomby
