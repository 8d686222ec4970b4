/*
 * Each component looks up a widget on its own object and does nothing without it: the slider's
 * value is stored and sent to the listener, while the text and the scrim are brought up to date
 * frame by frame.
 */
#include "game/ui/OptionWidgets.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"

void SetOptionSound::ValueChange() {
    auto* slider = GetComponent<engine::Slider>();
    if (!slider) return;
    engine::PlayerPrefs::SetFloat(Pomby::PrefKeys::skevan_sound_level, slider->value);
    engine::AudioListener::SetVolume(slider->value);
}

void SetOptionSound::Describe(engine::TypeBuilder<SetOptionSound>& t) {
    t.Op("ValueChange", &SetOptionSound::ValueChange);
}

void ScreenSizeText::Update() {
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    const std::string shown = std::to_string(engine::Screen::width()) + " × " + std::to_string(engine::Screen::height());
    if (text->text != shown) text->text = shown;
}


void DialogScrim::LateUpdate() {
    auto* image = GetComponent<engine::Image>();
    if (!image) return;
    bool shown = false;
    // One enabled panel image is enough; an empty list, or one with only null or imageless panels,
    // hides the scrim.
    for (const auto& panel : panels)
        if (panel)
            if (auto* i = panel->GetComponent<engine::Image>(); i && i->enabled) shown = true;
    image->enabled = shown;
}

void DialogScrim::Describe(engine::TypeBuilder<DialogScrim>& t) {
    t.Field("panels", &DialogScrim::panels);
}
