/*
 * Fills a single text element from a table field that the scene names by strings. Awake turns
 * those strings into a shared table and a field index, and Refresh uses the two to look up the
 * text for the language stored at that moment. Start does the first Refresh; later ones come
 * through RefreshTableCaptions.
 */
#include "game/text/TableCaption.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/text/TextLanguageTable.h"
#include "game/text/TextTable.h"

namespace {

// Every language, in the order codes are compared.
constexpr const char* kCodes[] = {"en", "ru", "es", "pr", "de", "fr", "it", "jp", "kr", "cn", "thai", "tr", "id"};

}  // namespace

void TableCaption::Awake() {
    engine::Engine* e = engine::Engine::Current();
    const std::filesystem::path root = e ? e->dataRoot() : std::filesystem::path();
    const std::string where = " (caption on " + gameObject().Path() + ")";
    // Checked before the path is built, so a misspelled table is reported with the caption's
    // object rather than as a missing file.
    if (table != "gameplay" && table != "menu") throw engine::LoadError("no text table '" + table + "'" + where);
    try {
        table_ = SharedTextTable(root / "data" / "text" / table);
    } catch (const TextTableError& err) {
        throw engine::LoadError(err.what());
    }
    // The name is resolved once; Refresh then needs only the index, which stays valid because the
    // shared table is const.
    const auto index = table_->FieldIndex(field);
    if (!index) throw engine::LoadError("text table '" + table + "' has no field '" + field + "'" + where);
    index_ = *index;
}

void TableCaption::Refresh() {
    auto* text = GetComponent<engine::Text>();
    // A caption without a text element, or one whose Awake has not loaded the table, is left as it
    // is.
    if (!text || !table_) return;
    const std::string code = engine::PlayerPrefs::GetString(Pomby::PrefKeys::skevan_language);
    const TextLanguage* language = MatchTextLanguage(code, kCodes);
    const std::string* copy = language ? table_->Copy(index_, language->suffix) : nullptr;
    // An unknown code and a field the language does not cover both end here with the initial text.
    // An empty code selects English instead.
    text->text = copy ? *copy : table_->fields()[index_].initial;
}

void TableCaption::Describe(engine::TypeBuilder<TableCaption>& t) {
    t.Field("table", &TableCaption::table);
    t.Field("field", &TableCaption::field);
    t.Op("Refresh", &TableCaption::Refresh);
}

void RefreshTableCaptions(engine::Scene& scene) {
    for (TableCaption* c : scene.FindObjectsOfType<TableCaption>()) c->Refresh();
}
