/*
 * Turns a stored language code into a table language, and loads a game table while checking it
 * against the field names a component expects.
 */
#include "game/text/TextLanguageTable.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"

const TextLanguage* MatchTextLanguage(const std::string& code, std::span<const char* const> order) {
    // The conditional yields a temporary string in both cases; binding it to a const reference
    // keeps it alive until the function returns.
    const std::string& wanted = code.empty() ? std::string("en") : code;
    for (const char* candidate : order)
        if (wanted == candidate)
            for (const TextLanguage& l : kTextLanguages)
                if (wanted == l.code) return &l;
    return nullptr;
}

std::shared_ptr<const TextTable> LoadGameTextTable(const std::string& name,
                                                   std::span<const char* const> fieldNames) {
    engine::Engine* e = engine::Engine::Current();
    const std::filesystem::path root = e ? e->dataRoot() : std::filesystem::path();
    try {
        auto table = SharedTextTable(root / "data" / "text" / name);
        // Runs on every call, because the cached table may have been loaded first by a caller that
        // does not compare field names.
        table->CheckFieldNames(fieldNames);
        return table;
    } catch (const TextTableError& err) {
        throw engine::LoadError(err.what());
    }
}
