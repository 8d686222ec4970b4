#pragma once
// A caption filled from a text table although no table component names its element: the scene says
// which table (a folder under data/text: "gameplay" or "menu") and which field, and the caption shows
// that field in the language stored under skevan_language, or the field's initial text when the
// language has no copy of it. Every language change through GameplayTranslate or MenuTranslate
// refreshes these captions with the fixed ones.

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

class TextTable;

class TableCaption : public engine::Component {
public:
    std::string table = "gameplay";
    std::string field;

    // A table or field that does not exist is a scene error: the load stops and names the object.
    void Awake() override;
    void Start() override { Refresh(); }
    // Puts the field's text in the current language into the text element of this object.
    void Refresh();

    static void Describe(engine::TypeBuilder<TableCaption>& t);

private:
    std::shared_ptr<const TextTable> table_;
    std::size_t index_ = 0;
};

// Refreshes every caption of the scene; the text tables call it after a language change.
void RefreshTableCaptions(engine::Scene& scene);
