#pragma once
// The preferences store: int, float and string values under case-sensitive keys, kept in memory and
// written to one text file on an explicit Save().
//
// Reading follows the platform-store conventions game code was written against: an absent key, or a
// key that holds a value of another type, reads as the given default (0, 0.0, "").
//
// The file is replaced atomically, so a crash or a kill leaves either the previous or the new contents;
// the replacement keeps the old file's mode.
// A file that cannot be read back (damaged, truncated, foreign, or from a newer build) is renamed aside,
// never deleted, and the store starts empty.
//
// Not thread-safe: the game reads and writes preferences from its main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PrefsStore {
public:
    // The version this build writes. Files with a higher version are set aside rather than guessed at.
    static constexpr int kFormatVersion = 1;

    // An in-memory store; Open() attaches it to a file.
    PrefsStore() = default;
    explicit PrefsStore(const std::filesystem::path& file) { Open(file); }

    // Attaches the store to `file` and loads it if it exists. Current contents are dropped first.
    // A file that cannot be loaded is moved to `<file>.bad-<time>` and one line on stderr says so.
    // A symlink is followed: its target is read and replaced, the link stays. Returns false, prints
    // nothing and touches nothing when the path is a folder, pipe, device or socket: openError()
    // then says so, and the store stays in memory and refuses to save.
    bool Open(const std::filesystem::path& file);
    const std::string& openError() const { return openError_; }

    // Replaces the contents with those of a file's text, leaving the file attachment alone. Returns
    // false, with the reason in `problem`, and keeps the contents when the text does not read back.
    bool LoadText(std::string_view text, std::string* problem = nullptr);

    // The file this store saves to; empty for an in-memory store.
    const std::filesystem::path& path() const { return path_; }

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, std::string def = "") const;

    // Setting a key replaces whatever it held, whatever its type.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the whole store to its file, creating the folder if needed. Returns false, leaves the old
    // file untouched and prints one line on stderr when the write fails. An in-memory store has nothing
    // to write and returns true.
    bool Save();

    // True when the contents changed since the last load or successful save.
    bool dirty() const { return dirty_; }

    std::size_t size() const { return values_.size(); }
    // Every key, in byte order.
    std::vector<std::string> Keys() const;

    // The text Save() writes: a header line, one typed entry a line, and an end line holding the entry
    // count and a CRC-32 of everything before it.
    std::string ToText() const;

    // Where the game keeps its preferences when no --prefs flag is given: $DUSKHOUSE_PREFS if set,
    // else $XDG_DATA_HOME/duskhouse/prefs.txt, else ~/.local/share/duskhouse/prefs.txt.
    static std::filesystem::path DefaultPath();

private:
    using Value = std::variant<int, float, std::string>;

    void Set(const std::string& key, Value value);

    std::map<std::string, Value> values_;
    std::filesystem::path path_;
    // Set when a damaged file could not be moved aside: saving would destroy it, so Save() refuses.
    std::string saveBlocked_;
    std::string openError_;
    bool dirty_ = false;
};

}  // namespace engine
