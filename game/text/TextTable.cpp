/*
 * Loads a folder of text files into one list of fields and one column of copies per language, all
 * addressed by the same field index. Load reads the field list first, since every language file is
 * checked against it, and then rejects both stray and missing copies. A table that loads is
 * therefore complete, and an empty slot in a column can only mean a shorter language without that
 * field. SharedTextTable keeps one const instance per folder, and lookups hand out pointers into
 * it.
 */
#include "game/text/TextTable.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/data/DataFile.h"

namespace fs = std::filesystem;

namespace {

using engine::DataNode;

[[noreturn]] void Fail(const DataNode& at, const std::string& what) { throw TextTableError(at.Where() + ": " + what); }

[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
    throw TextTableError(file.string() + ": " + what);
}

DataNode ReadYaml(const fs::path& file) {
    // With an error code, exists does not throw; a path that cannot be examined is reported as
    // missing.
    std::error_code ec;
    if (!fs::exists(file, ec)) Fail(file, "missing file");
    try {
        return engine::ReadDataFile(file);
    } catch (const engine::DataError& e) {
        // Converted so that callers have to catch only one error type.
        throw TextTableError(e.what());
    }
}

std::string ScalarText(const DataNode& n, const std::string& what) {
    if (!n.IsScalar()) Fail(n, what + " must be a text");
    return n.Text();
}

// Builds the field list in file order, which becomes the index order of every column.
std::vector<TextField> ReadFields(const fs::path& file) {
    DataNode root = ReadYaml(file);
    if (!root.IsList()) Fail(root, "expected a list of fields");
    std::vector<TextField> fields;
    std::set<std::string> seen;
    for (const DataNode& entry : root.items()) {
        if (!entry.IsMap()) Fail(entry, "a field is a map of name, initial and allLanguages");
        TextField f;
        // These flags tell an absent key from one that holds the default value. An empty initial
        // text is accepted, for example, but leaving out the key is not.
        bool hasName = false, hasInitial = false, hasFlag = false;
        for (const auto& [keyNode, value] : entry.entries()) {
            const std::string& key = keyNode.Text();
            if (key == "name") {
                f.name = ScalarText(value, "name");
                hasName = true;
            } else if (key == "initial") {
                f.initial = ScalarText(value, "initial");
                hasInitial = true;
            } else if (key == "allLanguages") {
                if (!value.IsScalar() || (value.Text() != "true" && value.Text() != "false"))
                    Fail(value, "allLanguages must be true or false");
                f.allLanguages = value.Text() == "true";
                hasFlag = true;
            } else {
                Fail(keyNode, "unknown key '" + key + "'");
            }
        }
        if (!hasName || !hasInitial || !hasFlag) Fail(entry, "a field needs name, initial and allLanguages");
        // Without underscores in field names, the one underscore in a key such as exitText_EN is
        // the separator before the suffix.
        if (f.name.empty() || f.name.find('_') != std::string::npos) Fail(entry, "bad field name '" + f.name + "'");
        if (!seen.insert(f.name).second) Fail(entry, "field '" + f.name + "' listed twice");
        fields.push_back(std::move(f));
    }
    if (fields.empty()) Fail(file, "no fields");
    return fields;
}

}  // namespace

const TextLanguage* FindTextLanguageBySuffix(const std::string& suffix) {
    for (const TextLanguage& l : kTextLanguages)
        if (suffix == l.suffix) return &l;
    return nullptr;
}

TextTable TextTable::Load(const fs::path& folder) {
    TextTable t;
    t.folder_ = folder;
    t.fields_ = ReadFields(folder / "fields.yaml");
    std::map<std::string, std::size_t> index;
    // Names are already known to be unique, so each one maps to exactly one position.
    for (std::size_t i = 0; i < t.fields_.size(); ++i) index[t.fields_[i].name] = i;

    // A file that is neither the field list nor a language is a mistake, not something to ignore.
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const fs::path p = entry.path();
            if (p.extension() != ".yaml" || p.filename() == "fields.yaml") continue;
            // The stem must match a suffix exactly, including case: EN.yaml is accepted, en.yaml
            // is not. Files with other extensions are ignored.
            if (!FindTextLanguageBySuffix(p.stem().string())) Fail(p, "not a language of the table");
        }

    for (const TextLanguage& lang : kTextLanguages) {
        const fs::path file = folder / (std::string(lang.suffix) + ".yaml");
        DataNode root = ReadYaml(file);
        if (!root.IsMap()) Fail(root, "expected a map of field_" + std::string(lang.suffix) + ": text");
        Column col;
        col.suffix = lang.suffix;
        // One empty slot per field; those still empty after the file is read are the missing
        // copies.
        col.copies.resize(t.fields_.size());
        // For EN the tail is "_EN". The key "exitText_EN" has 11 characters, so the first 8,
        // "exitText", are looked up as the field. A key that is only the tail is refused because
        // it must be longer than the tail.
        const std::string tail = std::string("_") + lang.suffix;
        for (const auto& [keyNode, value] : root.entries()) {
            const std::string& key = keyNode.Text();
            const bool suffixed =
                key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
            auto it = suffixed ? index.find(key.substr(0, key.size() - tail.size())) : index.end();
            if (it == index.end()) Fail(keyNode, "stray key '" + key + "'");
            // A shorter language may not carry extra copies, so its file cannot drift from the
            // allLanguages flags.
            if (!lang.full && !t.fields_[it->second].allLanguages)
                Fail(keyNode, "stray key '" + key + "': this language has no copy of that field");
            // A missing value parses as null on the next line; the key's line is where to look.
            if (!value.IsScalar()) Fail(keyNode, key + " must be a text");
            std::string text = value.Text();
            // An empty copy would otherwise count as present and show a blank caption instead of
            // the initial text.
            if (text.empty()) Fail(keyNode, "empty text for '" + key + "'");
            col.copies[it->second] = std::move(text);
        }
        std::string missing;
        std::size_t missingCount = 0;
        for (std::size_t i = 0; i < t.fields_.size(); ++i)
            if (!col.copies[i] && (lang.full || t.fields_[i].allLanguages)) {
                // Every gap is counted but only the first five are named. Seven gaps give "7
                // copies missing: ", five names and ", ...".
                if (missingCount++ < 5) missing += (missing.empty() ? "" : ", ") + t.fields_[i].name + tail;
            }
        if (missingCount)
            Fail(file, std::to_string(missingCount) + (missingCount == 1 ? " copy" : " copies") +
                           " missing: " + missing + (missingCount > 5 ? ", ..." : ""));
        t.columns_.push_back(std::move(col));
    }
    return t;
}

std::optional<std::size_t> TextTable::FieldIndex(const std::string& name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name) return i;
    return std::nullopt;
}

const TextTable::Column* TextTable::FindColumn(const std::string& suffix) const {
    for (const Column& c : columns_)
        if (c.suffix == suffix) return &c;
    return nullptr;
}

// The pointer refers to a string inside the table, so it is valid only while the table lives. An
// unknown suffix, an index out of range and an empty slot all give null.
const std::string* TextTable::Copy(std::size_t index, const std::string& suffix) const {
    const Column* c = FindColumn(suffix);
    if (!c || index >= c->copies.size() || !c->copies[index]) return nullptr;
    return &*c->copies[index];
}

const std::string* TextTable::Copy(const std::string& field, const std::string& suffix) const {
    auto i = FieldIndex(field);
    return i ? Copy(*i, suffix) : nullptr;
}

// Counts the filled slots; an unknown suffix gives 0, the same as a language without copies.
std::size_t TextTable::CopyCount(const std::string& suffix) const {
    const Column* c = FindColumn(suffix);
    if (!c) return 0;
    std::size_t n = 0;
    for (const auto& copy : c->copies) n += copy.has_value();
    return n;
}

void TextTable::CheckFieldNames(std::span<const char* const> names) const {
    const fs::path file = folder_ / "fields.yaml";
    // Runs to the longer of the two lists, so extra entries on either side are found. With 3 names
    // and 2 fields, the third pass reports the third name as missing at position 3; positions in
    // messages start at 1.
    for (std::size_t i = 0; i < names.size() || i < fields_.size(); ++i) {
        if (i >= fields_.size())
            Fail(file, "field '" + std::string(names[i]) + "' missing at position " + std::to_string(i + 1));
        if (i >= names.size())
            Fail(file, "unexpected field '" + fields_[i].name + "' at position " + std::to_string(i + 1));
        if (fields_[i].name != names[i])
            Fail(file, "field " + std::to_string(i + 1) + " is '" + fields_[i].name + "', expected '" +
                           names[i] + "'");
    }
}

std::shared_ptr<const TextTable> SharedTextTable(const fs::path& folder) {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<const TextTable>> tables;
    // Different spellings of a path, such as text/../text/menu and text/menu, share one entry.
    // This works on the text of the path only and does not resolve links.
    const fs::path key = folder.lexically_normal();
    // Held during the load as well, so a second thread asking for the same folder waits for the
    // table instead of reading it again.
    std::lock_guard lock(mutex);
    auto& slot = tables[key];
    // If Load throws, the slot stays null, which is what makes the next call try again.
    if (!slot) slot = std::make_shared<const TextTable>(TextTable::Load(key));
    return slot;
}
