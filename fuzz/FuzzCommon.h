#pragma once
// What the fuzz targets share: the game's data folder, a scratch folder of this process, and the
// engine's types registered once.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::filesystem::path& SourceRoot() {
    static const std::filesystem::path root = DUSK_SOURCE_ROOT;
    return root;
}

// A folder of this process for the files a target writes; in memory where the machine has /dev/shm.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("duskhouse-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// With DUSK_FUZZ_SAY set, a target tells how each input ended: to see why a seed is refused.
inline void Say(const std::string& what) {
    static const bool on = std::getenv("DUSK_FUZZ_SAY") != nullptr;
    if (on) std::fprintf(stderr, "%s\n", what.c_str());
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at the first NUL: the part before and the part after it (empty without one).
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view in) {
    size_t at = in.find('\0');
    if (at == std::string_view::npos) return {in, {}};
    return {in.substr(0, at), in.substr(at + 1)};
}

}  // namespace fuzz
