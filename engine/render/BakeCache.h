#pragma once
// Baked light kept between runs, one file per bake input (its key): a start that finds the file
// never waits for the baker, and a changed level has another key, so an old file is never read for it.
//
// The folder is $DUSKHOUSE_CACHE, else $XDG_CACHE_HOME/duskhouse, else ~/.cache/duskhouse; the files
// go under light/ as <key>.bake. Files are written whole (a temporary file renamed over) and checked
// when read: a damaged or foreign file is ignored and baked again.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/LightBaker.h"

namespace engine {

// Empty when there is no home folder to put it in.
std::filesystem::path DefaultCacheFolder();
std::filesystem::path BakeFile(const std::filesystem::path& cacheFolder, uint64_t key);

bool SaveBake(const std::filesystem::path& file, uint64_t key, const BakeResult& bake);
// False, and `out` untouched, for a missing, damaged or other-key file.
bool LoadBake(const std::filesystem::path& file, uint64_t key, BakeResult& out);

}  // namespace engine
