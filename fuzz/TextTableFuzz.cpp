// Text tables: the input is a table folder written as its files separated by NUL bytes, fields.yaml
// first and then each language in the table's order. Any bytes load or are refused with a
// TextTableError; what loads answers every lookup.

#include "FuzzCommon.h"
#include "game/text/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = fuzz::Scratch() / "table";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string_view rest = fuzz::Text(data, size);
    std::vector<std::string> names{"fields.yaml"};
    for (const TextLanguage& l : kTextLanguages) names.push_back(std::string(l.suffix) + ".yaml");
    for (size_t i = 0; i < names.size() && !rest.empty(); ++i) {
        auto [part, after] = fuzz::SplitAtNul(rest);
        fuzz::WriteFile(dir / names[i], part);
        rest = after;
    }
    try {
        TextTable t = TextTable::Load(dir);
        size_t found = 0;
        for (size_t f = 0; f < t.fields().size(); ++f)
            for (const TextLanguage& l : kTextLanguages) found += t.Copy(f, l.suffix) != nullptr;
        std::vector<const char*> own;
        for (const TextField& f : t.fields()) own.push_back(f.name.c_str());
        t.CheckFieldNames(own);
        fuzz::Say("loaded, " + std::to_string(found) + " copies");
    } catch (const TextTableError& e) {
        fuzz::Say(e.what());
    }
    return 0;
}
