/*
 * Turns a typed birth year into an age, stores the matching advertisement rating, and then either
 * opens the consent dialog or settles the consent answer itself. ConfirmYear relies on the
 * currentYear that Start reads. For players of 16 and over the path ends in one of the two consent
 * handlers, which store npa and close the dialog.
 */
#include "game/ads/Age.h"

#include <cctype>
#include <charconv>

#include "engine/core/Scene.h"
#include "engine/platform/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"

namespace Pomby {

namespace {

constexpr int kAgeOfConsent = 16;
constexpr long long kOldestAge = 99;

}  // namespace

void Age::Start() {
    currentYear = engine::LocalYear();
}

// "T" is what the other tests leave over, ages 12 to 17. A negative age would come out as "G", so
// ConfirmYear refuses those first.
const char* Age::RatingForAge(long long age) {
    if (age < 7) return "G";
    if (age < 12) return "PG";
    if (age > 17) return "MA";
    return "T";
}

std::optional<int> Age::ParseYear(const std::string& text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    // One sign at most; from_chars takes a minus sign itself, a plus sign not at all.
    if (begin < end && text[begin] == '+') {
        ++begin;
        // Without this digit check "+-5" would pass as -5, since from_chars accepts the minus.
        if (begin == end || !std::isdigit(static_cast<unsigned char>(text[begin]))) return std::nullopt;
    }
    if (begin == end) return std::nullopt;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The pointer test refuses trailing characters, as in "1990a"; the error code catches numbers
    // too large for an int.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

// The three dialogs are GeneralMenuControls' on the hub, reached by operation name so that the gate
// needs nothing but the scene.
void Age::CallControls(const char* operation) {
    if (engine::GameObject* hub = scene().FindWithTag(kInternal)) hub->SendMessage(operation);
}

void Age::ConfirmYear() {
    // Stays empty when the label is missing, which ParseYear refuses, so the invalid-year dialog
    // appears.
    std::string typed;
    if (engine::GameObject* o = scene().Find("BirthYearText"))
        if (auto* text = o->GetComponent<engine::Text>()) typed = text->text;
    const std::optional<int> year = ParseYear(typed);
    if (!year) {
        CallControls("ShowInvalidYear");
        return;
    }
    selectedYear = *year;
    // Wide enough that no typed year can overflow the difference.
    const long long age = static_cast<long long>(currentYear) - selectedYear;
    // With currentYear 2024, 1925 gives 99 and passes, 1924 gives 100 and is refused, and 2025
    // gives -1 and is refused.
    if (age < 0 || age > kOldestAge) {
        CallControls("ShowInvalidYear");
        return;
    }
    engine::PlayerPrefs::SetString(PrefKeys::skevan_max_ad_content_rating, RatingForAge(age));
    CallControls("HideDialogAge");
    if (age >= kAgeOfConsent) {
        CallControls("ShowDialogEuConsent");
        return;
    }
    // Under 16 no consent question follows, so npa is stored here; that also completes the pair of
    // keys the advertisement gate waits for.
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_npa, 1);
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_tag_for_under_age_of_consent, 1);
}

void Age::ShowRelevantAds() {
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_npa, 0);
    CallControls("HideDialogEuConsent");
}

void Age::ShowNotRelevantAds() {
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_npa, 1);
    CallControls("HideDialogEuConsent");
}

void Age::Describe(engine::TypeBuilder<Age>& t) {
    t.Field("currentYear", &Age::currentYear);
    t.Field("selectedYear", &Age::selectedYear);
    t.Op("ConfirmYear", &Age::ConfirmYear);
    t.Op("ShowRelevantAds", &Age::ShowRelevantAds);
    t.Op("ShowNotRelevantAds", &Age::ShowNotRelevantAds);
}

}  // namespace Pomby
