// Every text of the chapter's interface stays inside its element in every language, at 1280 x 720 and
// at 800 x 480: the fixed captions, the ones the text tables fill, the prompts of the action button,
// the info line's messages, the subtitles, the notes and the item names. And every element is on the
// screen at both sizes.

#include <algorithm>
#include <string>
#include <vector>

#include "CaptionFit.h"
#include "ChapterUiFixture.h"
#include "game/text/GameplayTranslate.h"

namespace chapterui {
namespace {

using captionfit::kLanguages;
using captionfit::kScreens;

// Texts that other components put into an element: the field of the text table each can show.
struct Shown {
    // Name of the scene object whose Text is borrowed. It is looked up when the test runs, so a
    // renamed object shows up as a failed test and not as a build error.
    const char* element;
    // Registered field names of GameplayTranslate, resolved with FindField; each must match the
    // spelling of the member exactly, as takeBaterryText does.
    std::vector<const char*> fields;
};
// A field may stand under several elements, as missingText does under TextButtonE and TextInfo:
// each element measures it against its own box.
const Shown kShown[] = {
    {"TextButtonE",
     {"openText", "closeText", "turnOnText", "turnOffText", "takeBaterryText", "takeBronzeKeyText", "takeFuseText",
      "takeFlashlightText", "takeKeyText", "insertFuseText", "useText", "readText", "takeGearText", "insertGearText",
      "missingText", "takeWheelText", "insertWheelText", "takeBoltText", "insertBoltText", "missingBoltText",
      "takeWireText", "insertWireText", "takeCommonText", "insertCommonText"}},
    {"TextInfo",
     {"requiresKeyText", "requiresBronzeKeyText", "simpleKeyUsedText", "bronzeKeyUsedText", "closedDoorText",
      "lockedDoorText", "fuseDontText", "missingFuseText", "wireDontText", "missingText", "missingBoltText",
      "emptyBatterText", "batteryChangedText", "changeBatteryInInventoryText", "cannotGoThatWayText"}},
    {"TextSubtitles",
     {"almostHomeSubtitlesText", "myCarSubtitlesText", "helpSubtitlesText", "helloSubtitlesText",
      "strangeThingsSubtitlesText", "findWayOutSubtitlesText", "hellHouseSubtitlesText", "finalStrangerSubtitlesText",
      "finalSubtitlesText", "noElectricitySubtitlesText", "fellSubtitlesText", "hideSomethereText"}},
    {"TextOpenClose", {"takeKeyText"}},
    {"TextHeaderNotes", {"noteHeaderText1", "noteHeaderText2", "noteHeaderText3", "noteHeaderText4"}},
    {"TextTextNotes", {"noteText1", "noteText2", "noteText3", "noteText4"}},
    {"ItemNameText",
     {"fuseText", "flashLightText", "bronzeKeyText", "simpleKeyText", "gearText", "batteryText", "wheelText", "boltText",
      "wireText", "woodenNumberText"}},
};
// Texts the dialogs write themselves, in the widest forms they take.
const std::pair<const char*, const char*> kWritten[] = {
    {"TextQuality", "Quality: Beautiful"}, {"TextQuality", "Quality: Fantastic"}, {"TextAppVersion", "Duskhouse 10.10.10"},
    {"PopierelisText", "9999#"},          {"TextShortNotes", "9999"},            {"TextShortNotes", "40 90 50 "},
    {"EuConsentGameTitle", "Duskhouse"},  {"TextResolution", "1280 × 720"},
};

// Ties the shared helpers to this fixture's UI system and active scene. Load has to run before any
// of them, because S() dereferences the active scene.
class CaptionFit : public ChapterUi {
protected:
    void UseScreen(Vector2 size) { captionfit::UseScreen(*ui, S(), size); }
    std::string Misfit(Text& text) { return captionfit::Misfit(*ui, text); }
    GameplayTranslate& Texts() { return *Get<GameplayTranslate>("Internal"); }
};

// Runs one pass per screen size and language, 2 x 13 = 26. Each pass measures the collected texts
// as they stand, then puts the kShown and kWritten strings into their elements one after another.
TEST_F(CaptionFit, EveryTextFitsItsElementInEveryLanguageAtBothScreenSizes) {
    Load();
    // Collected once and reused in every pass. The scene owns the components, so no other scene
    // may be loaded while this list is in use.
    std::vector<Text*> texts;
    for (const char* root : {"ChapterUI", "CanvasSpynosAtrakinimas"})
        for (GameObject* o : S().AllObjects())
            if (o->GetComponent<Text>())
                for (Transform* t = &o->transform(); t; t = t->parent())
                    if (t->gameObject().name == root) {
                        texts.push_back(o->GetComponent<Text>());
                        // One entry per root name is enough; going on up could add the same text
                        // again.
                        break;
                    }
    // Without this floor, renamed root objects would leave the list almost empty and the test
    // would pass having measured next to nothing.
    ASSERT_GT(texts.size(), 100u);

    int checked = 0;
    std::vector<std::string> misfits;
    for (Vector2 screen : kScreens) {
        UseScreen(screen);
        for (const char* language : kLanguages) {
            // A field for which a language has no copy keeps the text it already had. Chinese
            // lacks some, so a misfit reported under cn can show text left by the language applied
            // before it.
            Texts().SetLanguage(language);
            // Gives a prefix such as "en at 1280x720: ", kept with the misfit because failures are
            // printed after the loops have ended.
            const std::string where = std::string(language) + " at " + std::to_string(static_cast<int>(screen.x)) + "x" +
                                      std::to_string(static_cast<int>(screen.y)) + ": ";
            for (Text* t : texts) {
                ++checked;
                if (std::string m = Misfit(*t); !m.empty()) misfits.push_back(where + m);
            }
            for (const Shown& s : kShown) {
                Text* t = Get<Text>(s.element);
                ASSERT_NE(t, nullptr) << s.element;
                const std::string before = t->text;
                for (const char* field : s.fields) {
                    const FieldInfo* f = Texts().type()->FindField(field);
                    ASSERT_NE(f, nullptr) << field;
                    // Only the string is exchanged; the box and the canvas scale remain the
                    // element's own. An empty field counts as checked, though Misfit returns at
                    // once for it.
                    t->text = f->get(Texts()).AsString();
                    ++checked;
                    if (std::string m = Misfit(*t); !m.empty()) misfits.push_back(where + m);
                }
                // Put back so that the next pass over the collected texts measures the element's
                // own caption and not the last borrowed one.
                t->text = before;
            }
            for (const auto& [element, written] : kWritten) {
                Text* t = Get<Text>(element);
                const std::string before = t->text;
                t->text = written;
                if (std::string m = Misfit(*t); !m.empty()) misfits.push_back(where + m);
                t->text = before;
            }
        }
    }
    // Reported together at the end, so that one run lists the misfits of all languages and sizes.
    for (const std::string& m : misfits) ADD_FAILURE() << m;
    // With 101 collected texts, the fewest allowed above, and the 70 fields in kShown, 26 passes
    // count 26 x 171 = 4446. The same numbers at a single screen size give only 2223. The kWritten
    // strings are not counted.
    EXPECT_GT(checked, 3000);
}

TEST_F(CaptionFit, EveryElementIsOnTheScreenAtBothSizes) {
    Load();
    for (Vector2 screen : kScreens) {
        UseScreen(screen);
        for (GameObject* o : S().AllObjects()) {
            auto* rt = o->GetComponent<RectTransform>();
            // Canvas objects are skipped; the elements placed on them are what is held to the
            // screen.
            if (!rt || o->GetComponent<Canvas>()) continue;
            const Rect r = rt->GetScreenRect();
            // One pixel of slack on each side absorbs rounding in the scaled layout: at 800 wide,
            // a right edge at 801 passes and one at 801.5 fails.
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= screen.x + 1 && r.y + r.height <= screen.y + 1)
                << o->Path() << " at " << screen.x << "x" << screen.y << ": " << r.x << ", " << r.y << ", " << r.width
                << " x " << r.height;
        }
    }
}

}  // namespace
}  // namespace chapterui
