/*
 * Keeps sounds under names in two maps: recipes, which are functions that make a clip, and baked
 * entries, which point at 16-bit samples inside a pack's bytes. WritePack lays clips out as a
 * pack, AddPack checks such bytes and indexes them, and Get turns an entry back into float
 * samples, falling back to Synthesize where nothing is baked. Nothing is cached, so every Get of a
 * baked name decodes a new clip. AddSoundBank hands Get to a registry as a source of clips.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// A pack, all numbers little-endian:
//   "DUSKSND1", u32 clip count,
//   per clip: u32 name length, the name, u32 sample rate, u32 sample count, u64 offset of its samples,
//   then the samples, 16-bit signed, at their offsets.
namespace {

constexpr char kMagic[8] = {'D', 'U', 'S', 'K', 'S', 'N', 'D', '1'};
constexpr size_t kMaxName = 256;

void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bounds-checked cursor. The first read past the end clears ok, and from then on Take returns 0
// without moving, so a caller can read several fields and test ok once. `at` must never exceed
// size, or the unsigned subtraction would wrap.
struct Reader {
    const uint8_t* p;
    size_t size;
    size_t at = 0;
    bool ok = true;
    uint64_t Take(int bytes) {
        if (!ok || size - at < static_cast<size_t>(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[at + static_cast<size_t>(i)]) << (8 * i);
        at += static_cast<size_t>(bytes);
        return v;
    }
};

}  // namespace

void SoundBank::Register(const std::string& name, Recipe recipe) {
    recipes_[name] = std::move(recipe);
}

bool SoundBank::AddPack(const void* data, size_t size) {
    Reader r{static_cast<const uint8_t*>(data), size};
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
    r.at = sizeof kMagic;
    uint64_t clips = r.Take(4);
    // Entries gather here first, so a pack that fails halfway leaves baked_ untouched.
    std::map<std::string, Baked> found;
    for (uint64_t i = 0; i < clips && r.ok; ++i) {
        uint64_t nameLength = r.Take(4);
        if (!r.ok || nameLength == 0 || nameLength > kMaxName || size - r.at < nameLength) return false;
        std::string name(reinterpret_cast<const char*>(r.p + r.at), nameLength);
        r.at += nameLength;
        Baked b;
        b.sampleRate = static_cast<int>(r.Take(4));
        b.count = r.Take(4);
        uint64_t offset = r.Take(8);
        // Dividing the remaining bytes by 2 avoids the overflow that doubling count could bring. A
        // rate above the int range comes out negative and is refused here too.
        if (!r.ok || b.sampleRate <= 0 || offset > size || (size - offset) / 2 < b.count) return false;
        b.samples = r.p + offset;
        found[name] = b;
    }
    // Catches a pack that ends inside the clip count: Take gave 0, so the loop never ran.
    if (!r.ok) return false;
    for (auto& [name, b] : found) baked_[name] = b;
    return true;
}

bool SoundBank::Has(const std::string& name) const {
    return recipes_.count(name) > 0 || baked_.count(name) > 0;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> out;
    for (auto& [n, r] : recipes_) out.push_back(n);
    for (auto& [n, b] : baked_)
        if (!recipes_.count(n)) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<AudioClip> SoundBank::Get(const std::string& name) const {
    auto it = baked_.find(name);
    if (it == baked_.end()) return Synthesize(name);
    const Baked& b = it->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = b.sampleRate;
    clip->samples.resize(b.count);
    for (size_t i = 0; i < b.count; ++i) {
        // Built from single bytes because a pack's offsets may be odd, and to keep the result
        // independent of the machine's byte order.
        auto v = static_cast<int16_t>(static_cast<uint16_t>(b.samples[2 * i] | (b.samples[2 * i + 1] << 8)));
        clip->samples[i] = static_cast<float>(v) / 32767.0f;
    }
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::Synthesize(const std::string& name) const {
    auto it = recipes_.find(name);
    if (it == recipes_.end()) return nullptr;
    auto clip = it->second(name);
    if (clip) clip->name = name;
    return clip;
}

// Names must be 1 to 256 bytes long and rates positive, or AddPack refuses the whole pack.
std::vector<uint8_t> SoundBank::WritePack(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Put(out, clips.size(), 4);
    size_t header = out.size();
    // Offsets count from the pack's start, so the header size must be known first. One clip named
    // knock gives 12 + 4 + 5 + 16 = 37, where its samples begin.
    for (const auto& c : clips) header += 4 + c->name.size() + 4 + 4 + 8;
    size_t offset = header;
    for (const auto& c : clips) {
        Put(out, c->name.size(), 4);
        out.insert(out.end(), c->name.begin(), c->name.end());
        Put(out, static_cast<uint64_t>(c->sampleRate), 4);
        Put(out, c->samples.size(), 4);
        Put(out, offset, 8);
        offset += 2 * c->samples.size();
    }
    for (const auto& c : clips)
        for (float s : c->samples) {
            auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
            Put(out, static_cast<uint16_t>(v), 2);
        }
    return out;
}

void AddSoundBank(TypeRegistry& registry, const std::string& name, std::shared_ptr<const SoundBank> bank) {
    // The lambda's shared_ptr keeps the bank alive as long as the source is held.
    registry.AddAssetSource(
        AudioClip::kAssetKind, name,
        [bank](const std::string& clip) -> std::shared_ptr<Asset> { return bank->Get(clip); });
}

}  // namespace engine
