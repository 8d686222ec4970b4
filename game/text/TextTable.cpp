#include "game/text/TextTable.h"

#include <yaml-cpp/yaml.h>

#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, const YAML::Mark& mark, const std::string& what) {
    std::ostringstream s;
    s << file.string();
    if (!mark.is_null()) s << ":" << mark.line + 1;
    s << ": " << what;
    throw TextTableError(s.str());
}

[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
    Fail(file, YAML::Mark::null_mark(), what);
}

YAML::Node ReadYaml(const fs::path& file) {
    if (!fs::exists(file)) Fail(file, "missing file");
    try {
        return YAML::LoadFile(file.string());
    } catch (const YAML::Exception& e) {
        Fail(file, e.mark, e.msg);
    }
}

std::string ScalarText(const fs::path& file, const YAML::Node& n, const std::string& what) {
    if (!n.IsScalar()) Fail(file, n.Mark(), what + " must be a text");
    return n.Scalar();
}

std::vector<TextField> ReadFields(const fs::path& file) {
    YAML::Node root = ReadYaml(file);
    if (!root.IsSequence()) Fail(file, root.Mark(), "expected a list of fields");
    std::vector<TextField> fields;
    std::set<std::string> seen;
    for (const YAML::Node& entry : root) {
        if (!entry.IsMap()) Fail(file, entry.Mark(), "a field is a map of name, initial and allLanguages");
        TextField f;
        bool hasName = false, hasInitial = false, hasFlag = false;
        for (const auto& kv : entry) {
            const std::string key = ScalarText(file, kv.first, "a key");
            if (key == "name") {
                f.name = ScalarText(file, kv.second, "name");
                hasName = true;
            } else if (key == "initial") {
                f.initial = ScalarText(file, kv.second, "initial");
                hasInitial = true;
            } else if (key == "allLanguages") {
                if (!kv.second.IsScalar() || (kv.second.Scalar() != "true" && kv.second.Scalar() != "false"))
                    Fail(file, kv.second.Mark(), "allLanguages must be true or false");
                f.allLanguages = kv.second.Scalar() == "true";
                hasFlag = true;
            } else {
                Fail(file, kv.first.Mark(), "unknown key '" + key + "'");
            }
        }
        if (!hasName || !hasInitial || !hasFlag)
            Fail(file, entry.Mark(), "a field needs name, initial and allLanguages");
        if (f.name.empty() || f.name.find('_') != std::string::npos)
            Fail(file, entry.Mark(), "bad field name '" + f.name + "'");
        if (!seen.insert(f.name).second) Fail(file, entry.Mark(), "field '" + f.name + "' listed twice");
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
    for (std::size_t i = 0; i < t.fields_.size(); ++i) index[t.fields_[i].name] = i;

    // A file that is neither the field list nor a language is a mistake, not something to ignore.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path p = entry.path();
            if (p.extension() != ".yaml" || p.filename() == "fields.yaml") continue;
            if (!FindTextLanguageBySuffix(p.stem().string())) Fail(p, "not a language of the table");
        }

    for (const TextLanguage& lang : kTextLanguages) {
        const fs::path file = folder / (std::string(lang.suffix) + ".yaml");
        YAML::Node root = ReadYaml(file);
        if (!root.IsMap())
            Fail(file, root.Mark(), "expected a map of field_" + std::string(lang.suffix) + ": text");
        Column col;
        col.suffix = lang.suffix;
        col.copies.resize(t.fields_.size());
        const std::string tail = std::string("_") + lang.suffix;
        for (const auto& kv : root) {
            const std::string key = ScalarText(file, kv.first, "a key");
            const bool suffixed =
                key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
            auto it = suffixed ? index.find(key.substr(0, key.size() - tail.size())) : index.end();
            if (it == index.end()) Fail(file, kv.first.Mark(), "stray key '" + key + "'");
            if (!lang.full && !t.fields_[it->second].allLanguages)
                Fail(file, kv.first.Mark(),
                     "stray key '" + key + "': this language has no copy of that field");
            if (col.copies[it->second]) Fail(file, kv.first.Mark(), "key '" + key + "' given twice");
            // A missing value parses as null on the next line; the key's line is where to look.
            if (!kv.second.IsScalar()) Fail(file, kv.first.Mark(), key + " must be a text");
            std::string text = kv.second.Scalar();
            if (text.empty()) Fail(file, kv.first.Mark(), "empty text for '" + key + "'");
            col.copies[it->second] = std::move(text);
        }
        std::string missing;
        std::size_t missingCount = 0;
        for (std::size_t i = 0; i < t.fields_.size(); ++i)
            if (!col.copies[i] && (lang.full || t.fields_[i].allLanguages)) {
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

const std::string* TextTable::Copy(std::size_t index, const std::string& suffix) const {
    const Column* c = FindColumn(suffix);
    if (!c || index >= c->copies.size() || !c->copies[index]) return nullptr;
    return &*c->copies[index];
}

const std::string* TextTable::Copy(const std::string& field, const std::string& suffix) const {
    auto i = FieldIndex(field);
    return i ? Copy(*i, suffix) : nullptr;
}

std::size_t TextTable::CopyCount(const std::string& suffix) const {
    const Column* c = FindColumn(suffix);
    if (!c) return 0;
    std::size_t n = 0;
    for (const auto& copy : c->copies) n += copy.has_value();
    return n;
}

void TextTable::CheckFieldNames(std::span<const char* const> names) const {
    const fs::path file = folder_ / "fields.yaml";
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
    const fs::path key = folder.lexically_normal();
    std::lock_guard lock(mutex);
    auto& slot = tables[key];
    if (!slot) slot = std::make_shared<const TextTable>(TextTable::Load(key));
    return slot;
}
