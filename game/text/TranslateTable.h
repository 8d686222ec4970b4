#pragma once
// What the two text tables, GameplayTranslate and MenuTranslate, share: their texts are fields listed
// once (T::Texts(), in the order of the table files), loaded once from data/text/<T::kTableFolder>;
// the language is chosen by its stored code and applied to the fields, and then the table refreshes
// the captions of its scene (T::UpdateControlsLanguage).

#include <memory>
#include <span>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/Keys.h"
#include "game/text/TextLanguageTable.h"

template <class T>
class TranslateTable : public engine::Component {
public:
    // Loading here rather than at start makes a broken table stop the scene load itself.
    void Awake() override { Table(); }
    // Applies the saved language (empty when none is saved, which is English).
    void Start() override { SetLanguage(engine::PlayerPrefs::GetString(Pomby::PrefKeys::skevan_language)); }

    // Stores the code whatever it is, applies it when it names a language (the shorter languages
    // leave the fields they lack as they were), then re-captions the scene.
    void SetLanguage(const std::string& lang) {
        engine::PlayerPrefs::SetString(Pomby::PrefKeys::skevan_language, lang);
        T& self = static_cast<T&>(*this);
        if (const TextLanguage* language = MatchTextLanguage(lang, T::kLanguageOrder))
            ApplyTextLanguage(self, T::Texts(), Table(), *language);
        self.UpdateControlsLanguage();
    }

protected:
    // Every text as a field a scene may set and a script may read, and the two operations.
    static void DescribeTexts(engine::TypeBuilder<T>& t) {
        for (const TextMember<T>& m : T::Texts()) t.Field(m.name, m.member);
        t.Op("SetLanguage", &T::SetLanguage);
        t.Op("UpdateControlsLanguage", &T::UpdateControlsLanguage);
    }

private:
    const TextTable& Table() {
        if (!table_) table_ = LoadGameTextTable(T::kTableFolder, TextMemberNames(T::Texts()));
        return *table_;
    }
    std::shared_ptr<const TextTable> table_;
};
