#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "TextSceneTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/text/GameplayTranslate.h"
#include "game/text/MenuTranslate.h"
#include "game/text/TextTable.h"
#include "game/text/TextTypes.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

const fs::path kRoot = DUSK_SOURCE_ROOT;

engine::EngineConfig ConfigAt(const fs::path& root) {
    engine::EngineConfig c;
    c.dataRoot = root;
    return c;
}

std::string Get(const engine::Component& c, const std::string& field) {
    const engine::FieldInfo* f = c.type()->FindField(field);
    if (!f) ADD_FAILURE() << "no field " << field;
    return f ? f->get(c).AsString() : std::string();
}

void CallSetLanguage(engine::Component& c, const std::string& code) {
    const engine::OperationInfo* op = c.type()->FindOperation("SetLanguage");
    ASSERT_NE(op, nullptr);
    op->call(c, engine::Value(code));
}

// A scene with the text table on the hub object, as the game's scenes have it.
class TranslateScene : public texttest::TextSceneTest {
protected:
    engine::Component* AddTable(const std::string& type) {
        engine::GameObject* hub = scene.CreateGameObject("Internal");
        hub->tag = "Internal";
        return hub->AddComponent(type);
    }
};

struct Table {
    const char* type;
    const char* folder;
};
const Table kGameplay{"GameplayTranslate", "gameplay"};
const Table kMenu{"MenuTranslate", "menu"};

const TextTable& Load(const Table& t) {
    static const TextTable game = TextTable::Load(kRoot / "data" / "text" / "gameplay");
    static const TextTable menu = TextTable::Load(kRoot / "data" / "text" / "menu");
    return std::string(t.folder) == "gameplay" ? game : menu;
}

// What every field of a fresh table must read after `suffix` was applied: its copy where the language
// has one, else its initial text. An empty suffix: no language applied, every field initial.
void ExpectFreshTableIn(const engine::Component& c, const TextTable& table, const std::string& suffix) {
    for (std::size_t i = 0; i < table.fields().size(); ++i) {
        const TextField& f = table.fields()[i];
        const std::string* copy = suffix.empty() ? nullptr : table.Copy(i, suffix);
        EXPECT_EQ(Get(c, f.name), copy ? *copy : f.initial) << f.name;
    }
}

class TableFields : public TranslateScene, public testing::WithParamInterface<Table> {};

// Other components read the fields by name through the registry; the fields must be there in the
// declared order and hold the initial texts before any language is applied.
TEST_P(TableFields, AreRegisteredInDeclaredOrderWithInitialTexts) {
    const TextTable& table = Load(GetParam());
    engine::Component* c = AddTable(GetParam().type);
    ASSERT_NE(c, nullptr);
    const auto& fields = c->type()->fields;
    ASSERT_EQ(fields.size(), table.fields().size() + 1);  // and "enabled"
    for (std::size_t i = 0; i < table.fields().size(); ++i) {
        EXPECT_EQ(fields[i + 1].name, table.fields()[i].name);
        EXPECT_EQ(fields[i + 1].kind, engine::ValueKind::String);
    }
    ExpectFreshTableIn(*c, table, "");
    EXPECT_NE(c->type()->FindOperation("UpdateControlsLanguage"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableFields, testing::Values(kGameplay, kMenu),
                         [](const auto& p) { return std::string(p.param.type); });

// ---- The saved language at start ----

struct StartCase {
    Table table;
    const char* saved;   // null: the key is absent
    const char* suffix;  // the copies that apply; "" for a code of no language
};

class StartWithSavedLanguage : public TranslateScene, public testing::WithParamInterface<StartCase> {};

TEST_P(StartWithSavedLanguage, AppliesItAndStoresTheCodeAgain) {
    const StartCase k = GetParam();
    if (k.saved) PlayerPrefs::SetString("skevan_language", k.saved);
    engine::Component* c = AddTable(k.table.type);
    Run();
    ExpectFreshTableIn(*c, Load(k.table), k.suffix);
    ASSERT_TRUE(PlayerPrefs::HasKey("skevan_language"));
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), k.saved ? k.saved : "");
}

std::vector<StartCase> StartCases() {
    // Exact, case-sensitive codes; Portuguese is "pr", never "pt".
    const std::pair<const char*, const char*> codes[] = {
        {"", "EN"},   {"en", "EN"},    {"ru", "RU"}, {"es", "ES"}, {"pr", "PR"}, {"de", "DE"},
        {"fr", "FR"}, {"it", "IT"},    {"jp", "JP"}, {"kr", "KR"}, {"cn", "CN"}, {"thai", "Thai"},
        {"tr", "TR"}, {"id", "ID"},    {"EN", ""},   {"Ru", ""},   {"pt", ""},   {" en", ""},
        {"th", ""},   {"english", ""}, {"Thai", ""},
    };
    std::vector<StartCase> out;
    for (const Table& t : {kGameplay, kMenu}) {
        out.push_back({t, nullptr, "EN"});
        for (const auto& [code, suffix] : codes) out.push_back({t, code, suffix});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Codes, StartWithSavedLanguage, testing::ValuesIn(StartCases()), [](const auto& p) {
    std::string name = std::string(p.param.table.folder) + "_" +
                       (p.param.saved ? (*p.param.saved ? p.param.saved : "empty") : "absent");
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(p.index);
});

// The cases the game's players meet, spelled out rather than derived from the table.
TEST_F(TranslateScene, ChineseChapterKeepsInitialTextsOfTheFieldsItLacks) {
    PlayerPrefs::SetString("skevan_language", "cn");
    auto* t = static_cast<GameplayTranslate*>(AddTable("GameplayTranslate"));
    Run();
    EXPECT_EQ(t->requiresKeyText, "需要钥匙");
    EXPECT_EQ(t->turnOnText, "Turn on");
    EXPECT_EQ(t->noteText1.substr(0, 40), "My name is Steve. I am a writer so I was");
    EXPECT_EQ(t->noteHeaderText1, "July 3th");
    EXPECT_EQ(t->changeBatteryInInventoryText, "Change battery in inventory.");
}

// ---- Switching ----

TEST_F(TranslateScene, ChapterSwitchFromRussianToGermanReplacesEveryField) {
    const TextTable& table = Load(kGameplay);
    engine::Component* c = AddTable("GameplayTranslate");
    Run();
    CallSetLanguage(*c, "ru");
    EXPECT_EQ(static_cast<GameplayTranslate*>(c)->requiresKeyText, "Требуется ключ.");
    CallSetLanguage(*c, "de");
    for (std::size_t i = 0; i < table.fields().size(); ++i)
        EXPECT_EQ(Get(*c, table.fields()[i].name), *table.Copy(i, "DE")) << table.fields()[i].name;
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "de");
}

// A shorter language after a full one leaves the other language in the fields it lacks; an unknown
// code afterwards changes nothing but the stored code.
TEST_F(TranslateScene, MenuSwitchFromRussianToChineseKeepsRussianWhereChineseHasNoCopy) {
    const TextTable& table = Load(kMenu);
    engine::Component* c = AddTable("MenuTranslate");
    Run();
    CallSetLanguage(*c, "ru");
    CallSetLanguage(*c, "cn");
    auto expectRussianThenChinese = [&] {
        for (std::size_t i = 0; i < table.fields().size(); ++i) {
            const std::string* cn = table.Copy(i, "CN");
            EXPECT_EQ(Get(*c, table.fields()[i].name), cn ? *cn : *table.Copy(i, "RU"))
                << table.fields()[i].name;
        }
    };
    expectRussianThenChinese();
    auto* menu = static_cast<MenuTranslate*>(c);
    EXPECT_EQ(menu->newGameText, "新游戏");
    EXPECT_EQ(menu->difficultyHeaderText, *table.Copy("difficultyHeaderText", "RU"));

    CallSetLanguage(*c, "zz");
    expectRussianThenChinese();
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "zz");
}

// ---- Broken tables stop the scene with the file named ----

class BrokenData : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-textdata-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "data" / "text");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string StartError(const std::string& type) {
        engine::Engine e(ConfigAt(root_));
        RegisterTextTypes(e.types());
        e.NewEmptyScene().CreateGameObject("Internal")->AddComponent(type);
        try {
            e.StartScene();
            e.Frame(1 / 60.f);
        } catch (const engine::LoadError& err) {
            return err.what();
        }
        return "";
    }
    fs::path root_;
};

TEST_F(BrokenData, AMissingLanguageFileIsALoadError) {
    fs::copy(kRoot / "data" / "text" / "gameplay", root_ / "data" / "text" / "gameplay");
    fs::remove(root_ / "data" / "text" / "gameplay" / "KR.yaml");
    const std::string error = StartError("GameplayTranslate");
    EXPECT_NE(error.find("gameplay/KR.yaml: missing file"), std::string::npos) << error;
}

// A complete, well-formed table of other fields must not be taken for this component's table.
TEST_F(BrokenData, FieldsThatDoNotMatchTheComponentAreALoadError) {
    fs::copy(kRoot / "data" / "text" / "gameplay", root_ / "data" / "text" / "menu");
    const std::string error = StartError("MenuTranslate");
    EXPECT_NE(error.find("menu/fields.yaml: field 1 is 'openText', expected 'ageQuestionText'"),
              std::string::npos)
        << error;
}

}  // namespace
