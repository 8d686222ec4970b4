// The desktop's language from its locale variables, and the local year.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/Locale.h"

namespace {

using engine::LanguageOfLocale;

TEST(LanguageOfLocale, NamesTheLanguageWhateverTheCodesetRegionOrModifier) {
    // The region or script separates the two Chinese names: zh_SG gives ChineseSimplified, zh_HK
    // gives ChineseTraditional, and a bare zh gives plain Chinese. Case does not matter (EN_us), a
    // hyphen works like an underscore (pt-BR), and in is the older code for Indonesian beside id.
    const std::map<std::string, std::string> rows = {
        {"en_US.UTF-8", "English"},        {"en_GB", "English"},          {"ru_RU.UTF-8", "Russian"},
        {"es_ES.UTF-8", "Spanish"},        {"es_MX", "Spanish"},          {"pt_BR.UTF-8", "Portuguese"},
        {"pt_PT", "Portuguese"},           {"pt-BR", "Portuguese"},       {"de_DE.UTF-8@euro", "German"},
        {"fr_CA", "French"},               {"it_IT", "Italian"},          {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},         {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_SG", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"}, {"zh_HK", "ChineseTraditional"}, {"zh-Hant-TW", "ChineseTraditional"},
        {"zh_Hans", "ChineseSimplified"},  {"zh", "Chinese"},             {"th_TH.UTF-8", "Thai"},
        {"tr_TR", "Turkish"},              {"id_ID", "Indonesian"},       {"in_ID", "Indonesian"},
        {"pl_PL.UTF-8", "Polish"},         {"nb_NO", "Norwegian"},        {"EN_us", "English"},
        {"C", "Unknown"},                  {"C.UTF-8", "Unknown"},        {"POSIX", "Unknown"},
        {"", "Unknown"},                   {"xx_YY", "Unknown"},          {"tlh", "Unknown"},
    };
    for (const auto& [locale, name] : rows) EXPECT_EQ(LanguageOfLocale(locale), name) << locale;
}

// Sets the four variables for one test and puts back what the process had.
class LocaleVariables : public ::testing::Test {
protected:
    // Listed in the order of precedence that the tests below expect from SystemLanguage.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    LocaleVariables() {
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            // An empty optional records that the variable was unset, which differs from set but
            // empty; the destructor needs the difference to restore the environment exactly.
            saved_[n] = v ? std::optional<std::string>(v) : std::nullopt;
            // Clearing the variable keeps the machine's own language settings out of the test.
            unsetenv(n);
        }
    }
    ~LocaleVariables() override {
        for (const auto& [n, v] : saved_) {
            if (v)
                setenv(n.c_str(), v->c_str(), 1);
            else
                unsetenv(n.c_str());
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The variables are set from the weakest to the strongest, so each new one has to override those
// already there for the answer to change.
TEST_F(LocaleVariables, TheFirstVariableSetWinsInTheOrderLanguageLcAllLcMessagesLang) {
    EXPECT_EQ(engine::SystemLanguage(), "Unknown");
    Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(engine::SystemLanguage(), "German");
    Set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(engine::SystemLanguage(), "French");
    Set("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(engine::SystemLanguage(), "Italian");
    Set("LANGUAGE", "ja_JP");
    EXPECT_EQ(engine::SystemLanguage(), "Japanese");
}

TEST_F(LocaleVariables, EmptyVariablesArePassedOverAndLanguageGivesItsFirstEntry) {
    Set("LANG", "ru_RU.UTF-8");
    Set("LC_ALL", "");
    Set("LANGUAGE", "");
    // LANGUAGE and LC_ALL are set but empty, so the search falls through to LANG.
    EXPECT_EQ(engine::SystemLanguage(), "Russian");
    // LANGUAGE may hold a colon-separated list; pt_BR comes first here, so en at the end has no
    // say.
    Set("LANGUAGE", "pt_BR:pt:en");
    EXPECT_EQ(engine::SystemLanguage(), "Portuguese");
    // The two empty entries before tr are skipped, and LANG is not consulted.
    Set("LANGUAGE", "::tr");
    EXPECT_EQ(engine::SystemLanguage(), "Turkish");
    Set("LANGUAGE", ":");  // names nothing: the next variable decides
    EXPECT_EQ(engine::SystemLanguage(), "Russian");
}

TEST(LocalYear, IsTheYearOfTheLocalDateNow) {
    // The reference time is taken before LocalYear runs, so LocalYear can be later than it but not
    // earlier; that is why expected + 1 is allowed and expected - 1 is not.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    // tm_year counts from 1900.
    const int expected = local.tm_year + 1900;
    const int year = engine::LocalYear();
    // A test run across midnight of New Year's Eve may see the next year.
    EXPECT_TRUE(year == expected || year == expected + 1) << year;
}

}  // namespace
