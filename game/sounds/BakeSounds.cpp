// Bakes every sound recipe of the game into one pack file, so that the game never synthesizes at a
// start. Run by the build: bake_sounds OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "game/sounds/GameSounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bake_sounds OUTPUT\n";
        return 2;
    }
    engine::SoundBank bank;
    Pomby::RegisterSoundRecipes(bank);
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const std::string& name : bank.Names()) clips.push_back(bank.Synthesize(name));
    std::vector<uint8_t> pack = engine::SoundBank::WritePack(clips);
    // Written beside the target and renamed over it, so that a failed bake leaves no half a pack.
    std::string partial = std::string(argv[1]) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
        if (!out) {
            std::cerr << "bake_sounds: cannot write " << partial << "\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[1]) != 0) {
        std::cerr << "bake_sounds: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
