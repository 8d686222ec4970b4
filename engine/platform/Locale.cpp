/*
 * Turns a locale string or the environment's language settings into an English language name, and
 * gives the local calendar year. SystemLanguage picks the variable, LanguageOfLocale cuts its
 * value down to a language code, and a table gives the name, except for Chinese, which is decided
 * by script or region. A language that is not recognised comes back as "Unknown".
 */
#include "engine/platform/Locale.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

struct LanguageRow {
    const char* code;  // ISO 639-1 (and the old "in", "iw" where desktops still send them)
    const char* name;
};

// Codes are in lower case because the lookup compares them with a lowered string. Several codes
// may share a name; the first row with a matching code wins.
constexpr LanguageRow kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},      {"be", "Belarusian"},
    {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},       {"da", "Danish"},
    {"nl", "Dutch"},     {"en", "English"},    {"et", "Estonian"},    {"fo", "Faroese"},
    {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},      {"el", "Greek"},
    {"he", "Hebrew"},    {"iw", "Hebrew"},     {"hi", "Hindi"},       {"hu", "Hungarian"},
    {"is", "Icelandic"}, {"id", "Indonesian"}, {"in", "Indonesian"},  {"it", "Italian"},
    {"ja", "Japanese"},  {"ko", "Korean"},     {"lv", "Latvian"},     {"lt", "Lithuanian"},
    {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},   {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},     {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
    {"es", "Spanish"},   {"sv", "Swedish"},    {"th", "Thai"},        {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Chinese is told apart by its script ("zh_Hant_TW") or, failing that, by the region that writes it.
std::string Chinese(std::string_view rest) {
    const std::string r = Lower(rest);
    // The script is tested before the region and outranks it: "Hans_HK" is simplified, although
    // "HK" alone gives traditional.
    if (r.find("hant") != std::string::npos) return "ChineseTraditional";
    if (r.find("hans") != std::string::npos) return "ChineseSimplified";
    // The region is what follows the last separator, so "Hani_TW" gives "tw", while a bare "TW" is
    // taken whole. An empty rest matches no region and ends as plain "Chinese".
    const std::string region = r.substr(r.find_last_of("_-") == std::string::npos ? 0 : r.find_last_of("_-") + 1);
    if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
    if (region == "cn" || region == "sg" || region == "my") return "ChineseSimplified";
    return "Chinese";
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; BCP 47 tags ("pt-BR", "zh-Hant-TW") come as well.
    const size_t cut = locale.find_first_of(".@");
    // "pt_BR.UTF-8" is cut to "pt_BR", which then splits into language "pt" and rest "BR".
    // "C.UTF-8" is cut to "C" and ends as "Unknown".
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    const size_t sep = locale.find_first_of("_-");
    const std::string language = Lower(locale.substr(0, sep));
    const std::string_view rest = sep == std::string_view::npos ? std::string_view{} : locale.substr(sep + 1);
    if (language.empty() || language == "c" || language == "posix") return "Unknown";
    if (language == "zh") return Chinese(rest);
    for (const LanguageRow& row : kLanguages)
        if (language == row.code) return row.name;
    return "Unknown";
}

std::string SystemLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string_view locale = value;
        // LANGUAGE is a list of preferences, "pt_BR:pt:en"; the first that names something counts.
        if (std::string_view(variable) == "LANGUAGE") {
            while (!locale.empty() && locale.front() == ':') locale.remove_prefix(1);
            locale = locale.substr(0, locale.find(':'));
            if (locale.empty()) continue;
        }
        // The first variable that holds a value decides, even when its language turns out to be
        // unknown; later ones are not tried.
        return LanguageOfLocale(locale);
    }
    return "Unknown";
}

int LocalYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 1970;
    // tm_year counts from 1900, so 124 stands for 2024.
    return local.tm_year + 1900;
}

}  // namespace engine
