// Every in-game dialog's element list, checked against the chapter's prefabs: each named element
// exists with the components its kind switches, showing enables them, hiding disables them, and a
// shown dialog is on a live canvas.

#include <sstream>
#include <vector>

#include "ChapterUiFixture.h"

namespace chapterui {
namespace {

// One row per dialog. Both operations are called by name on the hub's GameplayControls, so they
// must be registered there under exactly these names.
struct DialogCase {
    const char* show;
    const char* hide;
    // "Name:kind" words: i image, t text, b button, tg toggle, s slider, in input field, d dropdown.
    const char* elements;
    // The state every listed component must have before the show operation is called. Rows that
    // leave it out expect everything disabled.
    bool startsShown = false;  // the crouch button is on screen from the start
};

// The dialogs and their elements as the game's design lists them.
const DialogCase kDialogs[] = {
    {"ShowQuitDialogMenu", "HideQuitDialogMenu", "DialogQuit:i ButtonYes:b ButtonNo:b TextQuit:t"},
    {"ShowQuitDialog", "HideQuitDialog", "DialogQuit:i ButtonQuitNo:b ButtonQuitYes:b TextQuit:t ButtonControls:b"},
    {"ShowRestartDialog", "HideRestartDialogMenu",
     "DialogRestart:i ButtonRestartYes:b ButtonRestartNo:b TextRestart:t TextGameOver:t"},
    {"ShowDialogLoading", "HideDialogLoading", "DialogLoading:i TextLoading:t"},
    {"OnClickSensitivity", "OnClickCancelSensitivity",
     "DialogSensitivity:i ButtonCancelSensitivity:b SliderSensitivity:s BackgroundSensitivity:i HandleSensitivity:i "
     "SensitivityText:t ToggleDarkModeInGame:tg BackgroundDarkModeInGame:i CheckmarkDarkModeInGame:i "
     "LabelDarkModeInGame:t"},
    {"ShowDialogSettings", "HideDialogSettings",
     "DialogSettings:i ButtonSettingsNo:b ButtonSound:b ButtonBatterySaver:b TextBatterySaver:t ButtonLanguage:b "
     "ButtonFb:b ButtonTwitter:b TextAppVersion:t TextResolution:t TextQuality:t ButtonPrivacyPolicy:b "
     "TextPrivacyPolicy:t ToggleDarkMode:tg BackgroundDarkMode:i CheckmarkDarkMode:i LabelDarkMode:t"},
    {"ShowDialogTranslate", "HideDialogTranslate",
     "DialogLanguage:i ButtonLanguageNo:b ButtonEnglish:b TextEnglish:t ButtonRussian:b TextRussian:t ButtonSpanish:b "
     "TextSpanish:t ButtonBrasil:b TextBrasil:t ButtonGermany:b TextGermany:t ButtonFrench:b TextFrench:t "
     "ButtonItaly:b TextItaly:t ButtonJapan:b TextJapan:t ButtonKorea:b TextKorea:t"},
    {"ShowQuality", "HideQuality",
     "DialogQuality:i ButtonQualityNo:b ButtonFastest:b TextFastest:t ButtonFast:b TextFast:t ButtonSimple:b "
     "TextSimple:t ButtonGood:b TextGood:t ButtonBeautiful:b TextBeautiful:t ButtonFantastic:b TextFantastic:t"},
    {"ShowDialogDifficulty", "HideDialogDifficulty",
     "DialogDifficulty:i ButtonDifficultyNo:b ButtonEasy:b TextEasy:t ButtonMedium:b TextMedium:t ButtonHard:b "
     "TextHard:t ButtonImpossible:b TextImpossible:t DifficultyHeaderText:t"},
    {"ShowDialogRate", "HideDialogRate", "DialogRate:i TextRate:t ButtonRateNo:b ButtonRateYes:b"},
    {"ShowDialogWatchAd", "HideDialogWatchAd", "DialogWatchAd:i TextWatchAd:t ButtonWatchAdNo:b ButtonWatchAdYes:b"},
    {"ShowWheelDialog", "HideWheelDialog",
     "PrizeWheelFonasImage:i WheelImage:i Prize1Image:i Prize2Image:i Prize3Image:i Prize4Image:i Prize5Image:i "
     "Prize6Image:i Prize7Image:i Prize8Image:i Prize1Text:t Prize2Text:t Prize3Text:t Prize4Text:t Prize5Text:t "
     "Prize6Text:t Prize7Text:t Prize8Text:t WheelArrowImage:i WheelSpinButton:b WheelSpinText:t"},
    {"ShowDialogAge", "HideDialogAge",
     "AgeDialog:i AgeQuestion:t BirthYearText:t InputFieldYear:in InputFieldYear:i PlaceholderYear:t "
     "ConfirmButton:b ConfirmText:t"},
    {"ShowInvalidYear", "HideInvalidYear", "DialogInvalidYear:i TextInvalidYear:t ButtonInvalidYearCancel:b"},
    {"ShowDialogEuConsent", "HideDialogEuConsent",
     "EuConsentDialog:i EuConsentImage:i EuConsentGameTitle:t EuConsentQuestion1:t EuConsentQuestion2:t "
     "EuConsentQuestion3:t EuConsentYesButton:b EuConsentYesText:t EuConsentNoButton:b EuConsentNoText:t"},
    {"ShowCrouch", "HideCrouch", "ButtonCrouch:b", true},
    {"ShowUnlock", "HideUnlock", "UnlockStatusImage:i UnlockProgessImage:i ButtonUnlock:b TextUnlock:t"},
    {"ShowPopierelis", "HidePopierelis", "PopierelisImage:i PopierelisText:t ButtonCancelPopierelis:b"},
};

// One word of an element list after lookup. The scene owns the components. An object listed under
// two kinds, as InputFieldYear is, gives two separate parts.
struct Part {
    std::string object;
    std::vector<Component*> components;
};

// The components an element's kind switches.
std::vector<Component*> Switched(GameObject& o, const std::string& kind) {
    auto one = [&](Component* c) { return std::vector<Component*>{c}; };
    // A component the object lacks comes back as a null entry, not as an empty vector, so the
    // caller has to check the entries before reading them.
    if (kind == "i") return one(o.GetComponent<Image>());
    if (kind == "t") return one(o.GetComponent<Text>());
    // The one kind that gives two components; the click check in the test below recognises buttons
    // by that size.
    if (kind == "b") return {o.GetComponent<Image>(), o.GetComponent<Button>()};
    if (kind == "tg") return one(o.GetComponent<Toggle>());
    if (kind == "s") return one(o.GetComponent<Slider>());
    if (kind == "in") return one(o.GetComponent<InputField>());
    if (kind == "d") return one(o.GetComponent<Dropdown>());
    // Has to fail here: a part with no components would slip through each later loop without a
    // single check.
    ADD_FAILURE() << "unknown kind " << kind;
    return {};
}

class DialogElements : public ChapterUi {};

// All rows run in one loaded scene, so each dialog must leave its elements as the next row expects
// them. The first two rows share DialogQuit, ButtonControls aside, and the second fails its
// opening check if the first did not hide it.
TEST_F(DialogElements, EveryDialogShowsAndHidesItsNamedElementsOnALiveCanvas) {
    Load();
    for (const DialogCase& d : kDialogs) {
        // Names the dialog in each failure below, since the same object can belong to several
        // rows.
        SCOPED_TRACE(d.show);
        // The sensitivity dialog lives on the settings view, which is opened first.
        const bool onSettingsView = std::string(d.show) == "OnClickSensitivity";
        if (onSettingsView) Call("ShowDialogControls");
        std::vector<Part> parts;
        std::istringstream words(d.elements);
        // Words are split at white space, so a list wrapped over several literals needs the space
        // at the end of each piece; without it two words would fuse into one.
        for (std::string w; words >> w;) {
            const auto colon = w.find(':');
            // "DialogQuit:i" has its colon at index 10, which gives the name "DialogQuit" and the
            // kind "i". A word with no colon becomes both name and kind, because npos + 1 wraps to
            // 0, and is then rejected as a missing object or an unknown kind.
            const std::string name = w.substr(0, colon), kind = w.substr(colon + 1);
            GameObject* o = S().Find(name);
            ASSERT_NE(o, nullptr) << name << " is missing";
            Part p{name, Switched(*o, kind)};
            // Stops the test here, because the loops below read enabled through these pointers
            // unchecked.
            for (Component* c : p.components) ASSERT_NE(c, nullptr) << name << " lacks a component of kind " << kind;
            parts.push_back(p);
        }
        // Elements that were already enabled would make a show operation that does nothing look
        // correct.
        for (const Part& p : parts)
            for (Component* c : p.components)
                EXPECT_EQ(c->enabled, d.startsShown) << p.object << " before the dialog is shown";
        // No frame runs between this call and the checks, so the operation itself has to switch
        // the components. If the name is not registered, Call records the failure and returns, and
        // the checks below still run.
        Call(d.show);
        for (const Part& p : parts) {
            for (Component* c : p.components) EXPECT_TRUE(c->enabled) << p.object << " not shown";
            Canvas* root = nullptr;
            // The walk goes on to the top and overwrites root at each canvas, so the outermost one
            // is kept and a nested canvas does not count.
            for (Transform* t = &S().Find(p.object)->transform(); t; t = t->parent())
                if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
            ASSERT_NE(root, nullptr) << p.object << " is on no canvas";
            EXPECT_TRUE(root->enabled) << p.object << " is on a canvas that is not live";
        }
        // Every button of the shown dialog takes a mouse click at its middle: nothing covers it.
        for (const Part& p : parts) {
            auto* button = S().Find(p.object)->GetComponent<Button>();
            // Only parts of kind b go on. An object that has a Button but is listed under another
            // kind is not probed here.
            if (!button || p.components.size() != 2) continue;
            Rect r = button->GetComponent<RectTransform>()->GetScreenRect();
            // A button at x 100 and 40 wide is probed at x 120. The hit must be this very
            // component: another control on top, or no hit at all, fails.
            EXPECT_EQ(ui->HitTest(S(), {r.x + r.width / 2, r.y + r.height / 2}), button) << p.object << " is covered";
        }
        // Ends with everything disabled even for the row that started shown, so the crouch button
        // is off for the rows after it.
        Call(d.hide);
        for (const Part& p : parts)
            for (Component* c : p.components) EXPECT_FALSE(c->enabled) << p.object << " still shown";
        // Closed again so that the dialogs that follow are probed without the settings view open.
        if (onSettingsView) Call("HideDialogControls");
    }
}

// The prize wheel's hide takes the wheel's text and the prize with it; the pause and restart
// dialogs switch the captions of their buttons with them.
TEST_F(DialogElements, HidingAlsoSwitchesWhatGoesWithADialog) {
    Load();
    Call("ShowWheelDialog");
    // Switched on by hand so that the hide operation has something to turn off; otherwise the
    // checks below could pass on components that were disabled all along.
    for (const char* extra : {"WheelText", "PrizeText"}) Get<Text>(extra)->enabled = true;
    Get<Image>("PrizeDialog")->enabled = true;
    Call("HideWheelDialog");
    EXPECT_FALSE(On<Text>("WheelText"));
    EXPECT_FALSE(On<Image>("PrizeDialog"));
    EXPECT_FALSE(On<Text>("PrizeText"));

    // These captions are objects of their own and are absent from the lists in kDialogs, so this
    // loop is what covers them.
    for (auto [show, hide, captions] : {std::tuple{"ShowQuitDialogMenu", "HideQuitDialogMenu", "TextYes TextNo"},
                                        std::tuple{"ShowRestartDialog", "HideRestartDialogMenu", "TextRestartYes TextRestartNo"}}) {
        Call(show);
        std::istringstream names(captions);
        for (std::string n; names >> n;) EXPECT_TRUE(On<Text>(n)) << n;
        Call(hide);
        // A fresh stream, because the first one has been read to its end.
        std::istringstream again(captions);
        for (std::string n; again >> n;) EXPECT_FALSE(On<Text>(n)) << n;
    }
}

}  // namespace
}  // namespace chapterui

namespace chapterui {
namespace {

// The three chapters carry the same interface, wired to their hub: canvases, the action button, the
// close-up their lock needs.
TEST(ChapterScenes, EveryChapterCarriesTheInterfaceWiredToItsHub) {
    // Declared before the engine, which holds a pointer to it: locals are destroyed in reverse
    // order, so the store outlives the engine.
    PrefsStore prefs;
    EngineConfig config;
    // The real source tree, not the scratch root of ChapterUi, whose build list gives the fixture
    // scene every number. Here a number loads the scene that the game's own build list has at that
    // place.
    config.dataRoot = kRoot;
    Engine engine(config, &prefs);
    InstallModules(engine, ModuleOptions{true, {}});
    // Scene number and the close-up canvas that must exist in it. Scene 4 has a different one from
    // the other two, which also decides the MenuManager field compared below.
    const std::pair<int, const char*> chapters[] = {
        {2, "CanvasSpynosAtrakinimas"}, {3, "CanvasSpynosAtrakinimas"}, {4, "CanvasSeifoAtrakinimas"}};
    for (const auto& [number, closeUp] : chapters) {
        SCOPED_TRACE(number);
        engine.LoadSceneNow(number);
        engine.Frame(1 / 60.0f);
        Scene& s = *engine.activeScene();
        auto* menu = s.Find("Internal")->GetComponent<Pomby::MenuManager>();
        ASSERT_NE(menu, nullptr);
        // Each reference held by the menu must be the same object that a search by name finds in
        // this scene, so a link to some other object fails even if it is a valid one.
        EXPECT_EQ(menu->canvasStatic.get(), s.Find("Canvas"));
        EXPECT_EQ(menu->canvasNotes.get(), s.Find("CanvasNotes"));
        EXPECT_EQ(menu->canvasInventory.get(), s.Find("CanvasInventory"));
        EXPECT_EQ(menu->canvasControls.get(), s.Find("CanvasControls"));
        EXPECT_EQ(menu->textButtonE.get(), s.Find("TextButtonE"));
        GameObject* lock = s.Find(closeUp);
        ASSERT_NE(lock, nullptr);
        // Only the field for this chapter's close-up is compared; nothing is asserted about the
        // other one.
        EXPECT_EQ(number == 4 ? menu->CanvasSeifoAtrakinimas.get() : menu->canvasSpynosAtrakinimas.get(), lock);
        // Started on the head-up display, with a working pause dialog.
        EXPECT_TRUE(s.Find("Canvas")->GetComponent<Canvas>()->enabled);
        auto* controls = s.Find("Internal")->GetComponent<Pomby::GameplayControls>();
        // Called directly and checked without a frame in between, so the dialog's image has to be
        // enabled by the call itself.
        controls->ShowPause();
        EXPECT_TRUE(s.Find("DialogQuit")->GetComponent<Image>()->enabled);
        // The prompt is expected in English: this test saves no language, and an absent code
        // selects the English copies when the text table starts.
        menu->ShowAction(1, false);
        EXPECT_EQ(s.Find("TextButtonE")->GetComponent<Text>()->text, "Open");
    }
}

}  // namespace
}  // namespace chapterui
