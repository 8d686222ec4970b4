// Every text of the main menu stays inside its element in every language, at 1280 x 720 and at
// 800 x 480, and every element of the menu is on the screen at both sizes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptionFit.h"
#include "GameTest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/text/MenuTranslate.h"

namespace {

using namespace engine;
namespace Keys = Pomby::PrefKeys;

using captionfit::kLanguages;
using captionfit::kScreens;
// Texts the menu writes itself, in the widest forms they take.
const std::pair<const char*, const char*> kWritten[] = {
    {"TextQuality", "Quality: Beautiful"}, {"TextQuality", "Quality: Fantastic"},
    {"TextAppVersion", "Duskhouse 10.10.10"}, {"EuConsentGameTitle", "Duskhouse"},
    {"batteryUICountText", "999"},          {"TextResolution", "1280 × 720"},
    {"BirthYearText", "2026"},
};

class MenuCaptionFit : public gametest::GameTest {
protected:
    // Both preferences are written before the scene loads, so code that reads them during loading
    // finds 1. InstallUi runs first because UseScreen and Misfit work through the pointer it
    // fills.
    MenuCaptionFit() {
        ui = &InstallUi(engine_);
        PlayerPrefs::SetInt(Keys::skevan_firstTime, 1);
        PlayerPrefs::SetInt(Keys::skevan_QualityTested, 1);
        LoadNumbered(Pomby::Scenes::MainMenu);
    }
    void UseScreen(Vector2 size) { captionfit::UseScreen(*ui, scene(), size); }
    std::string Misfit(Text& text) { return captionfit::Misfit(*ui, text); }
    UiSystem* ui = nullptr;
};

TEST_F(MenuCaptionFit, EveryTextFitsItsElementInEveryLanguageAtBothScreenSizes) {
    // Collected once: no scene is loaded inside the loops, so the pointers stay good. The count
    // guard keeps a scan that finds few or no texts from passing with little measured: 50 fails,
    // 51 passes.
    std::vector<Text*> texts = scene().FindObjectsOfType<Text>();
    ASSERT_GT(texts.size(), 50u);
    std::vector<std::string> misfits;
    for (Vector2 screen : kScreens) {
        UseScreen(screen);
        for (const char* language : kLanguages) {
            Get<MenuTranslate>("Internal")->SetLanguage(language);
            // The casts drop the decimals to_string gives a float, so the prefix says 800x480 and
            // not 800.000000x480.000000.
            const std::string where = std::string(language) + " at " + std::to_string(static_cast<int>(screen.x)) +
                                      "x" + std::to_string(static_cast<int>(screen.y)) + ": ";
            for (Text* t : texts)
                if (std::string m = Misfit(*t); !m.empty()) misfits.push_back(where + m);
            for (const auto& [element, written] : kWritten) {
                Text* t = Get<Text>(element);
                // The element's own text is put back after each measurement, so a long form such
                // as 999 doesn't stay behind to be measured again under the next language.
                const std::string before = t->text;
                t->text = written;
                if (std::string m = Misfit(*t); !m.empty()) misfits.push_back(where + m);
                t->text = before;
            }
        }
    }
    // Misfits are gathered first and reported one failure each, so a single run lists them for
    // both sizes and every language.
    for (const std::string& m : misfits) ADD_FAILURE() << m;
}

TEST_F(MenuCaptionFit, EveryElementIsOnTheScreenAtBothSizes) {
    for (Vector2 screen : kScreens) {
        UseScreen(screen);
        for (GameObject* o : scene().AllObjects()) {
            auto* rt = o->GetComponent<RectTransform>();
            if (!rt || o->GetComponent<Canvas>()) continue;
            const Rect r = rt->GetScreenRect();
            // One unit of slack on each edge leaves room for rounding: on the 800 wide screen a
            // right edge at 801 passes and one at 801.5 fails.
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= screen.x + 1 && r.y + r.height <= screen.y + 1)
                << o->Path() << " at " << screen.x << "x" << screen.y << ": " << r.x << ", " << r.y << ", "
                << r.width << " x " << r.height;
        }
    }
}

}  // namespace
