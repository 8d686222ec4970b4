#pragma once
// What the desktop says about where the player is: the language of its locale, as a language name
// ("English", "Portuguese", "ChineseSimplified", "Unknown"), and the local calendar year.

#include <string>
#include <string_view>

namespace engine {

// The language a locale name stands for: "pt_BR.UTF-8" is "Portuguese", "zh_TW" "ChineseTraditional",
// "zh_CN" "ChineseSimplified". "C", "POSIX", an empty name and a language the table lacks give
// "Unknown".
std::string LanguageOfLocale(std::string_view locale);

// The desktop's language: the first locale named by LANGUAGE (its first entry), LC_ALL, LC_MESSAGES
// or LANG, in that order; a variable that is unset or empty is passed over.
std::string SystemLanguage();

// The year of the local date now.
int LocalYear();

}  // namespace engine
