/*
 * Tests the loading of text tables from two sides. The first half loads the gameplay and menu
 * folders of the source tree and pins their field counts, the fields some languages lack, and
 * selected wordings. The second half writes a small valid folder to a temporary place before each
 * test, then either reads it as it is or spoils one file and checks the error that loading throws.
 * The valid folder is the baseline: since it loads cleanly, an error can be put down to the one
 * spoiled file.
 */
#include "game/text/TextTable.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Parent of the shipped tables; each subfolder holds one fields.yaml and one file per language.
const fs::path kText = fs::path(DUSK_SOURCE_ROOT) / "data" / "text";

// ---- The shipped tables ----

struct Coverage {
    // Folder name under kText, also used as the name of the test case.
    const char* table;
    // All fields listed in fields.yaml, which is also the number of copies each full language must
    // have.
    std::size_t fields;
    // Fields marked allLanguages, the only ones the four shorter languages have copies for.
    std::size_t shortLanguageFields;
    // Copies over all thirteen languages: nine full ones and four shorter ones. For gameplay 9 *
    // 95 + 4 * 59 = 855 + 236 = 1091, for the menu 9 * 36 + 4 * 22 = 324 + 88 = 412.
    std::size_t copies;
};

class ShippedTable : public testing::TestWithParam<Coverage> {};

// Checks the counts per language, then field by field, then the sum, so a copy missing in one
// language cannot be hidden by an extra one elsewhere.
TEST_P(ShippedTable, EveryLanguageHasExactlyItsCopies) {
    const Coverage c = GetParam();
    const TextTable t = TextTable::Load(kText / c.table);
    ASSERT_EQ(t.fields().size(), c.fields);

    std::size_t total = 0;
    for (const TextLanguage& lang : kTextLanguages) {
        // Adds the language to the message of any failure in this round of the loop.
        SCOPED_TRACE(lang.suffix);
        const std::size_t n = t.CopyCount(lang.suffix);
        EXPECT_EQ(n, lang.full ? c.fields : c.shortLanguageFields);
        total += n;
        for (std::size_t i = 0; i < t.fields().size(); ++i) {
            const bool expected = lang.full || t.fields()[i].allLanguages;
            // A copy must be there exactly when the language is full or the field is marked for
            // all. The count above would not notice one field missing and another present in its
            // place.
            EXPECT_EQ(t.Copy(i, lang.suffix) != nullptr, expected) << t.fields()[i].name;
        }
    }
    EXPECT_EQ(total, c.copies);
}

// These numbers change with the tables. A new gameplay field marked for all languages makes them
// 96, 60 and 1104, as it adds thirteen copies; one for the full languages only makes them 96, 59
// and 1100, as it adds nine.
INSTANTIATE_TEST_SUITE_P(Tables, ShippedTable,
                         testing::Values(Coverage{"gameplay", 95, 59, 1091}, Coverage{"menu", 36, 22, 412}),
                         [](const auto& p) { return std::string(p.param.table); });

// The fields the four shorter languages lack are a fixed set; a flag flipped in fields.yaml would
// silently show English (or a stale language) in their place.
TEST(ShippedTables, ShortLanguagesLackExactlyTheNineLanguageFields) {
    const TextTable game = TextTable::Load(kText / "gameplay");
    std::vector<std::string> lacking;
    for (const TextField& f : game.fields())
        if (!f.allLanguages) lacking.push_back(f.name);
    // The 36 fields that make up the difference between 95 and 59. They stand in the order of
    // fields.yaml, because the vectors are compared element by element.
    const std::vector<std::string> expected = {"turnOnText",
                                               "turnOffText",
                                               "noteText1",
                                               "noteText2",
                                               "noteText3",
                                               "noteText4",
                                               "noteHeaderText1",
                                               "noteHeaderText2",
                                               "noteHeaderText3",
                                               "noteHeaderText4",
                                               "almostHomeSubtitlesText",
                                               "myCarSubtitlesText",
                                               "helpSubtitlesText",
                                               "helloSubtitlesText",
                                               "strangeThingsSubtitlesText",
                                               "findWayOutSubtitlesText",
                                               "hellHouseSubtitlesText",
                                               "finalStrangerSubtitlesText",
                                               "finalSubtitlesText",
                                               "noElectricitySubtitlesText",
                                               "fellSubtitlesText",
                                               "cannotGoThatWayText",
                                               "moveForwardText",
                                               "moveBackwardText",
                                               "movLeftText",
                                               "moveRightText",
                                               "crouchText",
                                               "runText",
                                               "flashlightText",
                                               "inventoryText",
                                               "interactText",
                                               "loadingText",
                                               "setToDefaultsText",
                                               "soundText",
                                               "smoothText",
                                               "changeBatteryInInventoryText"};
    EXPECT_EQ(lacking, expected);

    const TextTable menu = TextTable::Load(kText / "menu");
    lacking.clear();
    for (const TextField& f : menu.fields())
        if (!f.allLanguages) lacking.push_back(f.name);
    // Likewise the 14 fields between 36 and 22.
    const std::vector<std::string> expectedMenu = {
        "useHandleText",          "internetText",         "swipeText",           "difficultyHeaderText",
        "difficultyEasyText",     "difficultyMediumText", "difficultyHardText",  "difficultyImpossibleText",
        "difficultyPractiseText", "darkModeText",         "practiseDescription", "easyDescription",
        "mediumDescription",      "hardDescription"};
    EXPECT_EQ(lacking, expectedMenu);
}

// Verbatim English, including the single-character ellipsis, typographic apostrophes and the
// trailing space that the subtitle line keeps.
TEST(ShippedTables, EnglishCopiesAreVerbatim) {
    const TextTable game = TextTable::Load(kText / "gameplay");
    const std::map<std::string, std::string> gameplay = {
        {"requiresKeyText", "Requires key"},
        {"insertWireText", "Use wire"},
        {"myCarSubtitlesText", "Oh, my head\u2026 what happened here?"},
        {"helpSubtitlesText", "I need to find help. I see a path; maybe it leads to a house..."},
        {"finalSubtitlesText", "Who are you?? What are you talking about?? "},
        {"hellHouseSubtitlesText",
         "What the hell is this house? I should find out what\u2019s going on here."},
        {"noteText2",
         "Strange things have started to happen here. I hear weird, creepy, unexplainable sounds. I "
         "can\u2019t sleep normally anymore. I also see moving shadows. I've reported it all to the police, "
         "but they think I'm crazy. I don't know what to do anymore."},
        {"noteText4",
         "This is it. I can't do this anymore. I saw what was hiding behind the door in the basement. If "
         "someone finds this note, the code is in the chest."},
        {"sensitivityText", "SENSITIVITY"},
        {"changeBatteryInInventoryText", "Change battery."},
        {"qualityBautifulText", "Very high"},
    };
    for (const auto& [field, text] : gameplay) {
        const std::string* copy = game.Copy(field, "EN");
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(copy, nullptr) << field;
        EXPECT_EQ(*copy, text) << field;
    }

    const TextTable menu = TextTable::Load(kText / "menu");
    const std::map<std::string, std::string> menuTexts = {
        {"enterYearText", "Enter year..."},
        {"internetText", "Please check your internet connection"},
        {"euConsentQuestion3Text",
         "You can change your choice anytime for this game in app settings. Our partners will collect data "
         "and use unique identifier on your device to show you ads."},
        {"easyDescription",
         "Ghost chasing range is small. Ghost does not hear the door opening sounds. It is slow."},
        {"difficultyPractiseText", "Practice"},
        {"newGameText", "NEW GAME"},
    };
    for (const auto& [field, text] : menuTexts) {
        const std::string* copy = menu.Copy(field, "EN");
        ASSERT_NE(copy, nullptr) << field;
        EXPECT_EQ(*copy, text) << field;
    }
}

// The initial text of a field is separate from its English copy and may differ from it:
// requiresKeyText starts as "Requires key." with a full stop, while its copy in English has none.
// Making the two agree in the data would fail here.
TEST(ShippedTables, InitialTextsKeepTheirOwnWording) {
    const TextTable game = TextTable::Load(kText / "gameplay");
    const std::map<std::string, std::string> initial = {
        {"requiresKeyText", "Requires key."},
        {"noteHeaderText1", "July 3th"},
        {"myCarSubtitlesText", "Oh god, my head\u2026 What happened here?"},
        {"helpSubtitlesText", "I need to find help. I see a path, maybe there's a house in there ..."},
        {"finalSubtitlesText", "Who are you? What are you talking about??? "},
        {"noElectricitySubtitlesText",
         "Electricity disappeared.I should check panel. Maybe it is in the basement?"},
        {"sensitivityText", "Sensitivity"},
        {"changeBatteryInInventoryText", "Change battery in inventory."},
        {"openText", "Open"},
    };
    // Goes through the table's fields and looks each one up in the map, since the initial text is
    // part of the field's own record and not of a language.
    for (const TextField& f : game.fields())
        if (auto it = initial.find(f.name); it != initial.end()) {
            EXPECT_EQ(f.initial, it->second) << f.name;
        }

    const TextTable menu = TextTable::Load(kText / "menu");
    // Fatal, because the index is dereferenced on the next line.
    ASSERT_TRUE(menu.FieldIndex("internetText"));
    EXPECT_EQ(menu.fields()[*menu.FieldIndex("internetText")].initial,
              "Please check your internet connection.");
    EXPECT_EQ(menu.fields()[*menu.FieldIndex("hardDescription")].initial,
              "Ghost chasing range is high. Hard to get rid of it. Ghost hears the door opening sounds.");
}

// The one row of each table whose wording is fixed in every language.
TEST(ShippedTables, SampleRowsInAllThirteenLanguages) {
    // Japanese and Korean hold the English wording, but with a full stop, so their rows differ
    // from the EN one.
    const std::map<std::string, std::string> requiresKey = {
        {"EN", "Requires key"},       {"RU", "Требуется ключ."},         {"ES", "Requiere una llave"},
        {"PR", "Precisa de chave"},   {"DE", "Schlüssel wird benötigt"}, {"FR", "Nécessite une clé"},
        {"IT", "Richiede la chiave"}, {"JP", "Requires key."},           {"KR", "Requires key."},
        {"CN", "需要钥匙"},           {"TR", "Anahtar gerektirir"},      {"Thai", "ต้องใช้คีย์"},
        {"ID", "Memerlukan kunci"},
    };
    const std::map<std::string, std::string> newGame = {
        {"EN", "NEW GAME"},    {"RU", "НОВАЯ ИГРА"},  {"ES", "NUEVO JUEGO"}, {"PR", "NOVO JOGO"},
        {"DE", "NEUES SPIEL"}, {"FR", "NOUVEAU JEU"}, {"IT", "NUOVO GIOCO"}, {"JP", "NEW GAME"},
        {"KR", "NEW GAME"},    {"CN", "新游戏"},      {"TR", "YENİ OYUN"},   {"Thai", "เกมส์ใหม่"},
        {"ID", "GAME BARU"},
    };
    const TextTable game = TextTable::Load(kText / "gameplay");
    const TextTable menu = TextTable::Load(kText / "menu");
    for (const TextLanguage& lang : kTextLanguages) {
        SCOPED_TRACE(lang.suffix);
        const std::string* a = game.Copy("requiresKeyText", lang.suffix);
        const std::string* b = menu.Copy("newGameText", lang.suffix);
        // Ends the test before either pointer is dereferenced.
        ASSERT_TRUE(a && b);
        // at() throws for a suffix that has no row, so a language added to kTextLanguages needs an
        // entry in both maps.
        EXPECT_EQ(*a, requiresKey.at(lang.suffix));
        EXPECT_EQ(*b, newGame.at(lang.suffix));
    }
}

// Compares addresses, not contents: two requests for one folder must yield the same table object,
// and another folder a different one.
TEST(ShippedTables, SharedTableIsLoadedOncePerFolder) {
    auto a = SharedTextTable(kText / "menu");
    // The same folder spelled with an extra "." step, so the lookup cannot rest on the bare
    // spelling of the path.
    auto b = SharedTextTable(kText / "." / "menu");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), SharedTextTable(kText / "gameplay").get());
}

// ---- Mistakes in a table folder ----

// A three-field table whose third field only the nine full languages have.
class TableFolder : public testing::Test {
protected:
    // Gives each test a folder of its own holding a complete, valid table, so that tests cannot
    // disturb one another or the source tree.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-texttable-XXXXXX").string();
        // mkdtemp replaces the X's in place with a unique ending and creates the directory, so it
        // needs the string's writable buffer; tmpl holds the real path only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Write("fields.yaml",
              "- name: openText\n  initial: \"Open\"\n  allLanguages: true\n"
              "- name: closeText\n  initial: \"Close.\"\n  allLanguages: true\n"
              "- name: noteText\n  initial: \"Note\"\n  allLanguages: false\n");
        // One file for each language, named after its suffix, as the loader reports a missing
        // language file as an error.
        for (const TextLanguage& l : kTextLanguages) Write(std::string(l.suffix) + ".yaml", Language(l));
    }
    // Removes the folder with everything in it, including files a test has added.
    void TearDown() override { fs::remove_all(dir_); }

    // The valid file of one language: a comment line, then one copy per field. KR, a full
    // language, gets noteText_KR: "note KR" as its third copy; Thai, a shorter one, stops after
    // two, because a copy of noteText would be a stray key there.
    static std::string Language(const TextLanguage& l) {
        const std::string s = l.suffix;
        std::string text =
            "# " + s + "\nopenText_" + s + ": \"open " + s + "\"\ncloseText_" + s + ": \"close " + s + "\"\n";
        if (l.full) text += "noteText_" + s + ": \"note " + s + "\"\n";
        return text;
    }
    // Replaces the whole file if it exists. The stream is a temporary, so it is flushed and closed
    // at the end of the statement, before a later load reads the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // The load error's message, or "" when the folder loads.
    std::string LoadError() {
        // Only the loader's own error type is turned into a message; any other exception escapes
        // and fails the test.
        try {
            TextTable::Load(dir_);
        } catch (const TextTableError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir_;
};

// Guards the baseline the mistake cases build on, and shows the lookups: a field the language
// lacks and a suffix of no language both give a null pointer, not an error.
TEST_F(TableFolder, AWellFormedFolderLoads) {
    ASSERT_EQ(LoadError(), "");
    const TextTable t = TextTable::Load(dir_);
    EXPECT_EQ(t.fields()[1].initial, "Close.");
    EXPECT_FALSE(t.fields()[2].allLanguages);
    EXPECT_EQ(*t.Copy("noteText", "KR"), "note KR");
    EXPECT_EQ(t.Copy("noteText", "Thai"), nullptr);
    EXPECT_EQ(*t.Copy("openText", "Thai"), "open Thai");
    EXPECT_EQ(t.Copy("openText", "XX"), nullptr);

    // The check wants the same names in the same order and number; swapping two names or leaving
    // out the last one throws.
    const char* names[] = {"openText", "closeText", "noteText"};
    EXPECT_NO_THROW(t.CheckFieldNames(names));
    const char* reordered[] = {"closeText", "openText", "noteText"};
    EXPECT_THROW(t.CheckFieldNames(reordered), TextTableError);
    const char* shorter[] = {"openText", "closeText"};
    EXPECT_THROW(t.CheckFieldNames(shorter), TextTableError);
}

struct Mistake {
    // Name of the test case, so it is made of letters, digits and underscores and used once.
    const char* what;
    // File within the folder that is replaced, added or removed; its full path must appear in the
    // error.
    const char* file;
    // The complete new content, not an addition to the valid file; null means that the file is
    // removed instead.
    const char* content;
    const char* message;  // the error names this file (and line, where there is one) and this problem
};

// Starts each case from the valid folder and applies a single mistake to it.
class TableMistake : public TableFolder, public testing::WithParamInterface<Mistake> {};

TEST_P(TableMistake, IsReportedWithFileAndLine) {
    const Mistake m = GetParam();
    // Writing also covers a file that was not there before: PT.yaml is added next to the thirteen
    // valid ones and must be refused.
    if (m.content)
        Write(m.file, m.content);
    else
        fs::remove(dir_ / m.file);
    const std::string error = LoadError();
    EXPECT_NE(error.find((dir_ / m.file).string()), std::string::npos) << error;
    // A substring is enough, so a case can pin just part of the message. The broken YAML case asks
    // only for "JP.yaml:" and leaves the wording of the syntax error open.
    EXPECT_NE(error.find(m.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Folder, TableMistake,
    testing::Values(
        Mistake{"missing_copy", "RU.yaml", "openText_RU: \"a\"\ncloseText_RU: \"b\"\n",
                "RU.yaml: 1 copy missing: noteText_RU"},
        Mistake{"short_language_with_full_field", "CN.yaml",
                "openText_CN: \"a\"\ncloseText_CN: \"b\"\nnoteText_CN: \"c\"\n",
                "CN.yaml:3: stray key 'noteText_CN'"},
        Mistake{"short_language_missing_copy", "ID.yaml", "openText_ID: \"a\"\n",
                "ID.yaml: 1 copy missing: closeText_ID"},
        Mistake{"unknown_field", "DE.yaml",
                "openText_DE: \"a\"\ncloseText_DE: \"b\"\nnoteText_DE: \"c\"\nexitText_DE: \"d\"\n",
                "DE.yaml:4: stray key 'exitText_DE'"},
        Mistake{"other_language_suffix", "FR.yaml",
                "openText_FR: \"a\"\ncloseText_RU: \"b\"\nnoteText_FR: \"c\"\n",
                "FR.yaml:2: stray key 'closeText_RU'"},
        Mistake{"lower_case_suffix", "TR.yaml", "openText_tr: \"a\"\ncloseText_TR: \"b\"\n",
                "TR.yaml:1: stray key"},
        Mistake{"duplicate_key", "IT.yaml",
                "openText_IT: \"a\"\ncloseText_IT: \"b\"\nnoteText_IT: \"c\"\nopenText_IT: \"d\"\n",
                "IT.yaml:4: key 'openText_IT' given twice"},
        Mistake{"empty_text", "ES.yaml", "openText_ES: \"\"\ncloseText_ES: \"b\"\nnoteText_ES: \"c\"\n",
                "ES.yaml:1: empty text"},
        Mistake{"missing_value", "ES.yaml", "openText_ES:\ncloseText_ES: \"b\"\nnoteText_ES: \"c\"\n",
                "ES.yaml:1: openText_ES must be a text"},
        Mistake{"list_instead_of_map", "PR.yaml", "- openText_PR\n", "PR.yaml:1: expected a map"},
        Mistake{"broken_yaml", "JP.yaml", "openText_JP: \"a\ncloseText_JP: [\n", "JP.yaml:"},
        Mistake{"missing_language_file", "Thai.yaml", nullptr, "Thai.yaml: missing file"},
        Mistake{"file_of_no_language", "PT.yaml", "openText_PT: \"a\"\n", "PT.yaml: not a language"},
        Mistake{"field_listed_twice", "fields.yaml",
                "- name: openText\n  initial: \"Open\"\n  allLanguages: true\n"
                "- name: openText\n  initial: \"Open\"\n  allLanguages: true\n",
                "fields.yaml:4: field 'openText' listed twice"},
        Mistake{"field_without_flag", "fields.yaml", "- name: openText\n  initial: \"Open\"\n",
                "fields.yaml:1: a field needs name, initial and allLanguages"},
        Mistake{"flag_not_boolean", "fields.yaml",
                "- name: openText\n  initial: \"Open\"\n  allLanguages: 9\n",
                "fields.yaml:3: allLanguages must be true or false"},
        Mistake{"unknown_field_key", "fields.yaml",
                "- name: openText\n  initial: \"Open\"\n  allLanguages: true\n  english: \"Open\"\n",
                "fields.yaml:4: unknown key 'english'"}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
