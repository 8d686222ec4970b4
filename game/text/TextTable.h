#pragma once
// A text table as it lives on disk: a folder with fields.yaml (the fields in declared order, their
// initial texts, and whether the four shorter languages have them) and one <SUFFIX>.yaml per language,
// a flat map of `field_SUFFIX: "text"`. Loading checks every file; a mistake is a TextTableError that
// names the file and the line. Engine-free, so tools and tests read the same tables as the game.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct TextTableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TextField {
    std::string name;
    std::string initial;
    bool allLanguages = true;  // false: only the nine full languages have a copy
};

// A language as the text files know it: the suffix of its copies, and whether it covers every field.
struct TextLanguage {
    const char* code;  // as stored under skevan_language
    const char* suffix;
    bool full;
};

// Every language in the order of the in-game language table. "" also selects English.
inline constexpr TextLanguage kTextLanguages[] = {
    {"en", "EN", true},  {"ru", "RU", true},  {"es", "ES", true},      {"pr", "PR", true},
    {"de", "DE", true},  {"fr", "FR", true},  {"it", "IT", true},      {"jp", "JP", true},
    {"kr", "KR", true},  {"cn", "CN", false}, {"thai", "Thai", false}, {"tr", "TR", false},
    {"id", "ID", false},
};

const TextLanguage* FindTextLanguageBySuffix(const std::string& suffix);

class TextTable {
public:
    // Reads and checks the folder; throws TextTableError.
    static TextTable Load(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<TextField>& fields() const { return fields_; }
    // Index of the field in declared order, or nullopt.
    std::optional<std::size_t> FieldIndex(const std::string& name) const;
    // The copy of field `index` in the language of that suffix; null when the language has none.
    const std::string* Copy(std::size_t index, const std::string& suffix) const;
    const std::string* Copy(const std::string& field, const std::string& suffix) const;
    // How many copies the language has.
    std::size_t CopyCount(const std::string& suffix) const;

    // Throws unless the fields are exactly `names`, in that order: ties a component's members to the file.
    void CheckFieldNames(std::span<const char* const> names) const;

private:
    struct Column {
        std::string suffix;
        std::vector<std::optional<std::string>> copies;  // by field index
    };
    const Column* FindColumn(const std::string& suffix) const;

    std::filesystem::path folder_;
    std::vector<TextField> fields_;
    std::vector<Column> columns_;  // in the order of kTextLanguages
};

// The table of a folder, read once per process and shared by every component that asks for it.
// A folder that failed to load is read again on the next call, so the error repeats rather than hides.
std::shared_ptr<const TextTable> SharedTextTable(const std::filesystem::path& folder);
