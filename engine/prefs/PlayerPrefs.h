#pragma once
// The static face of the preferences store that game code calls by key, e.g.
// PlayerPrefs::GetInt("skevan_quality"). The engine decides which store is behind it.

#include <string>
#include <utility>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // Points every call at `store`, which the caller keeps alive. nullptr goes back to a built-in
    // in-memory store, so game code run without an engine (tests, tools) still reads defaults and
    // never crashes.
    static void SetStore(PrefsStore* store);
    // The store calls currently go to: the one set, else the built-in in-memory one.
    static PrefsStore& Store();

    static int GetInt(const std::string& key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static std::string GetString(const std::string& key, std::string def = "") {
        return Store().GetString(key, std::move(def));
    }
    static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
    static void SetString(const std::string& key, std::string value) {
        Store().SetString(key, std::move(value));
    }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
