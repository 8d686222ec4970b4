#pragma once
// A sound bank: sounds a game makes in code, by name. The game registers a recipe for every name
// (engine/audio/SoundSynth.h has the building blocks), and its build bakes those recipes into a pack
// of samples ready to play, which the game hands to the bank as well: a start reads samples and never
// synthesizes. A name that has a recipe but no pack entry is made from the recipe when first asked for.
// AddSoundBank puts a bank before an engine's clip loader, so that scene files name its sounds like
// any other clip (`clip: knock`).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class SoundBank {
public:
    using Recipe = std::function<std::shared_ptr<AudioClip>(const std::string& name)>;

    void Register(const std::string& name, Recipe recipe);
    // Adds the clips of a baked pack; the bytes must stay for as long as the bank is used (the game's
    // pack is built into the program). False, and nothing added, for bytes that are not a whole pack.
    bool AddPack(const void* data, size_t size);

    bool Has(const std::string& name) const;
    bool HasRecipe(const std::string& name) const { return recipes_.count(name) > 0; }
    // Every name the bank can give, sorted.
    std::vector<std::string> Names() const;

    // A new clip of that sound: from the pack when it has it, else made from the recipe; null for an
    // unknown name.
    std::shared_ptr<AudioClip> Get(const std::string& name) const;
    // Made from the recipe, whatever the pack holds (the baker, tests); null without a recipe.
    std::shared_ptr<AudioClip> Synthesize(const std::string& name) const;

    // The pack of these clips: 16-bit samples, each under its clip's name.
    static std::vector<uint8_t> WritePack(const std::vector<std::shared_ptr<AudioClip>>& clips);

private:
    struct Baked {
        int sampleRate = 0;
        const uint8_t* samples = nullptr;  // little-endian 16-bit
        size_t count = 0;
    };
    std::map<std::string, Recipe> recipes_;
    std::map<std::string, Baked> baked_;
};

// Clips of the registry's engine come from this bank first, then from WAV files; adding the bank
// again under the same name replaces it.
void AddSoundBank(TypeRegistry& registry, const std::string& name, std::shared_ptr<const SoundBank> bank);

}  // namespace engine
