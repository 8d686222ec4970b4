#pragma once
// What GameplayTranslate and MenuTranslate share: choosing a language by code and copying its texts
// from the shared table into the component's named fields.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/text/TextTable.h"

// A current-text field: its name in the table files and the component member that holds it.
template <class T>
struct TextMember {
    const char* name;
    std::string T::*member;
};

// The language that `code` selects, comparing exactly in the given order; "" is English. Null for a
// code no language has.
const TextLanguage* MatchTextLanguage(const std::string& code, std::span<const char* const> order);

// The table under <data root>/data/text/<name>, loaded once per process. A bad table is an
// engine::LoadError naming the file and line, so the program stops with a clear message.
std::shared_ptr<const TextTable> LoadGameTextTable(const std::string& name,
                                                   std::span<const char* const> fieldNames);

// Overwrites every member for which the language has a copy; the others keep their value.
template <class T>
void ApplyTextLanguage(T& target, std::span<const TextMember<T>> members, const TextTable& table,
                       const TextLanguage& language) {
    for (std::size_t i = 0; i < members.size(); ++i)
        if (const std::string* copy = table.Copy(i, language.suffix)) target.*(members[i].member) = *copy;
}

template <class T>
std::vector<const char*> TextMemberNames(std::span<const TextMember<T>> members) {
    std::vector<const char*> names;
    for (const TextMember<T>& m : members) names.push_back(m.name);
    return names;
}
