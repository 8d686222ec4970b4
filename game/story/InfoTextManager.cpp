#include "game/story/InfoTextManager.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"

namespace Pomby {

namespace {

// What both lines do on ShowText: the new text replaces the old one and gets the full time again.
void Show(engine::Text* field, bool& isShowing, float& timeCurrent, const std::string& text) {
    timeCurrent = engine::Time::time();
    isShowing = true;
    if (!field) return;
    field->text = text;
    field->enabled = true;
}

// Hides the line on the first frame after its time has run out ("greater than", so a text shown for
// exactly its time is still on screen). The text stays in the element.
void Expire(engine::Text* field, bool& isShowing, float timeCurrent, float timeToShow) {
    if (!isShowing) return;
    if (engine::Time::time() - timeCurrent > timeToShow) {
        isShowing = false;
        if (field) field->enabled = false;
    }
}

}  // namespace

void InfoTextManager::Start() {
    if (engine::GameObject* o = scene().Find("TextInfo")) infoTextField = o->GetComponent<engine::Text>();
}

void InfoTextManager::Update() {
    Expire(infoTextField.get(), isShowing, timeCurrent, timeToShow);
}

void InfoTextManager::ShowText(const std::string& textToShow) {
    Show(infoTextField.get(), isShowing, timeCurrent, textToShow);
}

void InfoTextManager::Describe(engine::TypeBuilder<InfoTextManager>& t) {
    t.Field("timeToShow", &InfoTextManager::timeToShow);
    t.Op("ShowText", &InfoTextManager::ShowText);
}

void SubtitlesTextManager::Update() {
    Expire(infoTextField.get(), isShowing, timeCurrent, timeToShow);
}

void SubtitlesTextManager::ShowText(const std::string& textToShow) {
    Show(infoTextField.get(), isShowing, timeCurrent, textToShow);
}

void SubtitlesTextManager::Describe(engine::TypeBuilder<SubtitlesTextManager>& t) {
    t.Field("infoTextField", &SubtitlesTextManager::infoTextField);
    t.Field("timeToShow", &SubtitlesTextManager::timeToShow);
    t.Op("ShowText", &SubtitlesTextManager::ShowText);
}

}  // namespace Pomby
