#pragma once
// The one reader of the game's data files: scenes, prefabs, animation controllers, materials, text
// tables and floor plans. A file is YAML, read into a plain tree in which every node knows its file
// and line, so that every loader can say where a mistake is.
//
// The reader refuses what a hand-written data file never needs and a broken or hostile one uses to
// exhaust the machine: aliases (one line that stands for a copy of a whole subtree), nesting deeper
// than a bound, a key given twice in one mapping (the later would silently win), more than one
// document, and a file that is not a regular file or is larger than a bound.
//
//     engine::DataNode doc = engine::ReadDataFile(path);
//     const engine::DataNode& rooms = doc["rooms"];        // a missing node when absent
//     if (!rooms.IsList()) rooms.Fail("'rooms' must be a list");   // "file:line: 'rooms' must be a list"
//     for (const engine::DataNode& room : rooms.items()) ...
//     for (const auto& [key, value] : doc.entries()) ...
//     std::optional<double> h = doc["height"].Number();   // finite decimal numbers only

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file that cannot be read or parsed, or a loader's complaint about a node: "file:line: what".
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DataLimits {
    int maxDepth = 64;                            // lists and mappings inside one another
    std::uintmax_t maxBytes = 32u * 1024 * 1024;  // of a file read from disk
    std::size_t maxNodes = 1'000'000;             // scalars, lists and mappings in one file
};

struct DataEntry;

class DataNode {
public:
    enum class Kind { Missing, Null, Scalar, List, Map };

    // A missing node: what a lookup of an absent key or index returns.
    DataNode();
    ~DataNode();
    DataNode(const DataNode& other);
    DataNode(DataNode&& other) noexcept;
    DataNode& operator=(const DataNode& other);
    DataNode& operator=(DataNode&& other) noexcept;

    Kind kind() const { return kind_; }
    bool IsDefined() const { return kind_ != Kind::Missing; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsScalar() const { return kind_ == Kind::Scalar; }
    bool IsList() const { return kind_ == Kind::List; }
    bool IsMap() const { return kind_ == Kind::Map; }
    // True for any node that is there, null included; false for a missing one.
    explicit operator bool() const { return IsDefined(); }

    // The file (as the loader named it) and the 1-based line. A missing node found by a lookup in a
    // list or mapping has the file and line of that list or mapping: where the value should be.
    const std::string& file() const;
    int line() const { return line_; }
    // "file:line", or "file" when the line is unknown.
    std::string Where() const;
    // Throws DataError("file:line: what").
    [[noreturn]] void Fail(const std::string& what) const;

    // The text of a scalar; empty for every other kind.
    const std::string& Text() const { return text_; }
    // Strict readings of a scalar; nullopt for anything else. Bool takes true/false and the other
    // YAML 1.1 words (yes/no, on/off, y/n); Int takes decimal whole numbers that fit in 64 bits;
    // Number takes finite decimal numbers (no inf, no nan, nothing out of range).
    std::optional<bool> Bool() const;
    std::optional<std::int64_t> Int() const;
    std::optional<double> Number() const;

    // Items of a list, entries of a mapping (in file order); both empty for other kinds.
    std::size_t size() const;
    const std::vector<DataNode>& items() const { return items_; }
    const std::vector<DataEntry>& entries() const { return entries_; }
    // The list item at `index`, or a missing node.
    const DataNode& operator[](std::size_t index) const;
    // The value under `key` in a mapping, or a missing node (also when this is not a mapping).
    // A string literal picks this one: `node["name"]`.
    const DataNode& operator[](std::string_view key) const;
    // The key node of `key` (for its line), or a missing node.
    const DataNode& KeyOf(std::string_view key) const;

private:
    friend class DataTreeBuilder;

    Kind kind_ = Kind::Missing;
    int line_ = 0;
    std::shared_ptr<const std::string> file_;
    std::string text_;
    std::vector<DataNode> items_;
    std::vector<DataEntry> entries_;
    // What lookups in this list or mapping return when they find nothing.
    std::unique_ptr<DataNode> absent_;
};

struct DataEntry {
    DataNode key;  // always a scalar
    DataNode value;
};

// Parses YAML text; `displayName` stands for the file in every message.
DataNode ParseData(std::string_view text, const std::string& displayName, const DataLimits& limits = {});
// Reads a file (a regular file within the size limit) and parses it.
DataNode ReadDataFile(const std::filesystem::path& file, const DataLimits& limits = {});
// Reads a file's bytes under the same rules, for loaders with their own parse step.
std::string ReadDataBytes(const std::filesystem::path& file, const DataLimits& limits = {});

}  // namespace engine
