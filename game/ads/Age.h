#pragma once
// The age and consent gate of the main menu, on its hub object Internal: the year of birth sets the
// highest content rating of advertisements and, under 16, asks for non-personalised ones; from 16 on
// the player is asked whether advertisements may be tailored. The answers live in the preferences.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class Age : public engine::Component {
public:
    int currentYear = 0;   // the local year, read at start
    int selectedYear = 0;  // the year of birth parsed last

    void Start() override;

    // The birth-year dialog's confirm button.
    void ConfirmYear();
    // The consent dialog's yes and no.
    void ShowRelevantAds();
    void ShowNotRelevantAds();

    // The rating for an age in whole years: "G" under 7, "PG" under 12, "T" up to 17, "MA" from 18.
    static const char* RatingForAge(long long age);
    // A decimal integer with optional surrounding white space and sign; nothing for anything else,
    // a number that does not fit an int included.
    static std::optional<int> ParseYear(const std::string& text);

    static void Describe(engine::TypeBuilder<Age>& t);

private:
    void CallControls(const char* operation);
};

}  // namespace Pomby
