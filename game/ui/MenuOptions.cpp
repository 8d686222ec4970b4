/*
 * Connects four settings dropdowns to the preferences and to whatever each setting drives. Where a
 * class has a Start, it selects the matching item without a notification, so showing a setting
 * does not trigger ValueChange. ValueChange turns the chosen item into a value, applies it and,
 * where the class's conditions hold, stores it. Both quality classes look at the same calibration
 * mark, but only one of them applies a level without it.
 */
#include "game/ui/MenuOptions.h"

#include <array>
#include <charconv>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/PlayerManager.h"
#include "game/text/MenuTranslate.h"

using engine::PlayerPrefs;
namespace Keys = Pomby::PrefKeys;

namespace {

// The order must equal that of the dropdown's items, since the index is the only link between
// them: item 2 is es.
constexpr std::array<const char*, 7> kDropdownLanguages = {"en", "ru", "es", "pr", "de", "fr", "it"};

bool Calibrated() {
    return PlayerPrefs::GetInt(Keys::skevan_QualityTested) == 1;
}

}  // namespace

const char* SetOptionLanguage::CodeForItem(int index) {
    if (index < 0 || index >= static_cast<int>(kDropdownLanguages.size())) return "en";
    return kDropdownLanguages[static_cast<size_t>(index)];
}

void SetOptionLanguage::Start() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown) return;
    const std::string code = PlayerPrefs::GetString(Keys::skevan_language);
    // A stored code outside the list matches nothing and leaves the dropdown on the item it had;
    // an empty one selects item 0.
    for (size_t i = 0; i < kDropdownLanguages.size(); ++i)
        if (code == kDropdownLanguages[i] || (code.empty() && i == 0))
            dropdown->SetValueWithoutNotify(static_cast<int>(i));
}

void SetOptionLanguage::ValueChange() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown) return;
    const std::string code = CodeForItem(dropdown->value);
    if (engine::GameObject* hub = scene().Find(Pomby::kInternal))
        if (auto* texts = hub->GetComponent<MenuTranslate>()) texts->SetLanguage(code);
    // Stored even if the hub or its translator was not found.
    PlayerPrefs::SetString(Keys::skevan_language, code);
}

void SetOptionLanguage::Describe(engine::TypeBuilder<SetOptionLanguage>& t) {
    t.Op("ValueChange", &SetOptionLanguage::ValueChange);
}

void SetOptionQuality::Start() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    // Before calibration the level comes from the engine, because ValueChange stores none until
    // then.
    const int level =
        Calibrated() ? PlayerPrefs::GetInt(Keys::skevan_quality) : engine::QualitySettings::GetQualityLevel();
    if (dropdown && level >= 0 && level < engine::QualitySettings::kLevelCount) dropdown->SetValueWithoutNotify(level);
}

// The fog is left as it is: only the menu's quality buttons switch it.
void SetOptionQuality::ValueChange() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown) return;
    const int level = dropdown->value;
    if (level < 0 || level >= engine::QualitySettings::kLevelCount) return;
    engine::QualitySettings::SetQualityLevel(level, true);
    if (Calibrated()) PlayerPrefs::SetInt(Keys::skevan_quality, level);
}

void SetOptionQuality::Describe(engine::TypeBuilder<SetOptionQuality>& t) {
    t.Op("ValueChange", &SetOptionQuality::ValueChange);
}

// Splits at the first x and demands that each side be a whole positive int: "1280x720" gives 1280
// and 720. "1280 x 720" fails because from_chars stops at the space, short of the end, and
// "1280x720x2" fails at its second x.
std::optional<SetOptionResolution::Size> SetOptionResolution::Parse(const std::string& option) {
    const size_t x = option.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto number = [](const char* first, const char* last) -> std::optional<int> {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // An empty side or a number too large for int is reported through ec.
        if (ec != std::errc() || ptr != last || value <= 0) return std::nullopt;
        return value;
    };
    const auto width = number(option.data(), option.data() + x);
    const auto height = number(option.data() + x + 1, option.data() + option.size());
    if (!width || !height) return std::nullopt;
    return Size{*width, *height};
}

void SetOptionResolution::Start() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown) return;
    // The loop runs on after a match, so among duplicate entries the last one is selected.
    for (size_t i = 0; i < dropdown->options.size(); ++i)
        if (const auto size = Parse(dropdown->options[i]);
            size && size->width == engine::Screen::width() && size->height == engine::Screen::height())
            dropdown->SetValueWithoutNotify(static_cast<int>(i));
}

// An option that names no size is a mistake of the scene; it changes nothing.
void SetOptionResolution::ValueChange() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown || dropdown->value < 0 || dropdown->value >= static_cast<int>(dropdown->options.size())) return;
    const std::string& option = dropdown->options[static_cast<size_t>(dropdown->value)];
    const std::optional<Size> size = Parse(option);
    if (!size) return;
    engine::Screen::SetResolution(size->width, size->height, true);
    // The option's text is stored as written, and only once it has parsed.
    PlayerPrefs::SetString(Keys::skevan_resolution, option);
}

void SetOptionResolution::Describe(engine::TypeBuilder<SetOptionResolution>& t) {
    t.Op("ValueChange", &SetOptionResolution::ValueChange);
}

// Unlike SetOptionQuality, this neither applies nor stores a level before calibration.
void SetOptionQualityGameplay::ValueChange() {
    if (!Calibrated()) return;
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown) return;
    const int level = dropdown->value;
    if (engine::GameObject* player = scene().FindWithTag("Player"))
        if (auto* pm = player->GetComponent<Pomby::PlayerManager>()) pm->ApplyQualityLevel(level);
    PlayerPrefs::SetInt(Keys::skevan_quality, level);
}

void SetOptionQualityGameplay::Describe(engine::TypeBuilder<SetOptionQualityGameplay>& t) {
    t.Op("ValueChange", &SetOptionQualityGameplay::ValueChange);
}
