// The head-up display's screens: the safe key pad and its keys, the code paper, hold-to-unlock, the
// success and failure screens with the play button, the task view, and Esc.

#include "ChapterUiFixture.h"
#include "game/player/CodeLocks.h"
#include "game/player/FirstPersonController.h"

namespace chapterui {
namespace {

namespace Keys = Pomby::PrefKeys;

class Screens : public ChapterUi {
protected:
    bool Paused() const { return !Get<Pomby::FirstPersonController>("Player")->enableCamera; }
    void SetWheels(const std::string& digits) {
        for (size_t i = 0; i < 4; ++i)
            Get<Pomby::SpynosKodas>("Kodas" + std::to_string(i + 1))->actualKodasNo = digits[i] - '0';
    }
};

TEST_F(Screens, KeyPadOpensOverAPausedGameAndOnlyItsHashKeyChecksTheCode) {
    Load();
    Call("ShowSeifasCode");
    EXPECT_TRUE(CanvasLive("CanvasSeifas"));
    // The head-up display stops drawing and taking input; its scaler stays on.
    EXPECT_FALSE(On<Canvas>("Canvas"));
    EXPECT_FALSE(On<GraphicRaycaster>("Canvas"));
    EXPECT_TRUE(On<CanvasScaler>("Canvas"));
    EXPECT_TRUE(Paused());

    const std::string code = Player().requiredSeifoKodas;
    ASSERT_EQ(code.size(), 4u);
    SetWheels(code);
    // Every key but "#" does nothing, even with the wheels on the code.
    for (const char* key : {"Button7", "Button0", "Button*"}) {
        ClickWithMouse(key);
        EXPECT_FALSE(Player().openedSpyna) << key;
    }
    ClickWithMouse("Button#");
    EXPECT_TRUE(Player().openedSpyna);
    EXPECT_EQ(Player().seifoKodas, code);

    ClickWithMouse("ButtonCloseKeypad");
    EXPECT_FALSE(CanvasLive("CanvasSeifas"));
    EXPECT_TRUE(On<Canvas>("Canvas"));
    EXPECT_TRUE(On<GraphicRaycaster>("Canvas"));
    EXPECT_FALSE(Paused());
}

TEST_F(Screens, HashWithTheWrongDigitsLeavesThePadlockShut) {
    Load();
    Call("ShowSeifasCode");
    std::string wrong = Player().requiredSeifoKodas;
    wrong[3] = wrong[3] == '9' ? '8' : static_cast<char>(wrong[3] + 1);
    SetWheels(wrong);
    ClickWithMouse("Button#");
    EXPECT_FALSE(Player().openedSpyna);
    EXPECT_EQ(Player().seifoKodas, wrong);
}

TEST_F(Screens, CodePaperShowsThisRunsPadlockCodeWithAHashWhilePaused) {
    Load();
    Call("ShowPopierelis");
    EXPECT_TRUE(On<Image>("PopierelisImage"));
    EXPECT_EQ(Get<Text>("PopierelisText")->text, Player().requiredSeifoKodas + "#");
    EXPECT_TRUE(Paused());
    Frames(30);
    EXPECT_TRUE(Paused());
    ClickWithMouse("ButtonCancelPopierelis");
    EXPECT_FALSE(On<Image>("PopierelisImage"));
    EXPECT_FALSE(On<Text>("PopierelisText"));
    EXPECT_FALSE(Paused());
}

TEST_F(Screens, HoldingTheUnlockButtonFillsTheBarAndLettingGoEmptiesIt) {
    Load();
    Call("ShowUnlock");
    Image* bar = Get<Image>("UnlockProgessImage");
    GameObject* button = Obj("ButtonUnlock");
    Rect r = button->GetComponent<RectTransform>()->GetScreenRect();
    const Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
    InputState& in = engine_->input();
    in.BeginFrame();
    in.mousePosition = p;
    in.mouseButton = in.mouseButtonDown = true;
    engine_->Frame(1 / 60.0f);
    EXPECT_TRUE(Player().unlocking);
    for (int i = 0; i < 60; ++i) {  // one second held
        in.BeginFrame();
        engine_->Frame(1 / 60.0f);
    }
    EXPECT_NEAR(bar->fillAmount, 0.4f, 0.03f);
    in.BeginFrame();
    in.mouseButton = false;
    in.mouseButtonUp = true;
    engine_->Frame(1 / 60.0f);
    EXPECT_FALSE(Player().unlocking);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
}

TEST_F(Screens, SuccessScreenFadesInAndAsksForARatingEveryFifthPlay) {
    struct Case {
        int plays;
        bool rate;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{4, false}, Case{5, true}, Case{10, true}}) {
        SCOPED_TRACE(c.plays);
        Load();
        PlayerPrefs::SetInt(Keys::pomby_playClicked, c.plays);
        Call("ShowSucess");
        EXPECT_FALSE(On<Canvas>("Canvas"));
        EXPECT_FALSE(On<GraphicRaycaster>("Canvas"));
        EXPECT_TRUE(CanvasLive("CanvasSuccess"));
        EXPECT_EQ(On<Image>("DialogRate"), c.rate);
        Image* fade = Get<Image>("FadeImageSucess");
        EXPECT_FLOAT_EQ(fade->GetAlpha(), 0);
        Frames(60);
        EXPECT_NEAR(fade->GetAlpha(), 0.5f, 0.02f);
        Frames(65);
        EXPECT_FLOAT_EQ(fade->GetAlpha(), 1);
    }
}

TEST_F(Screens, FailureScreenFadesInOverFourSecondsAndPlayStartsOver) {
    Load();
    GameObject* playerObject = Obj("Player");
    const Vector3 start = playerObject->transform().position();
    playerObject->transform().SetPosition(start + Vector3{1.5f, 0, 1});
    Call("ShowFail");
    EXPECT_TRUE(CanvasLive("CanvasFail"));
    Image* fade = Get<Image>("FadeImageFail");
    Frames(120);
    EXPECT_NEAR(fade->GetAlpha(), 0.5f, 0.02f);
    Frames(125);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1);

    PlayerPrefs::SetInt(Keys::pomby_playClicked, 4);
    ClickWithMouse("ButtonPlayFail");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_playClicked), 5);
    PrefsStore onDisk(root_ / "prefs.txt");  // saved at once
    EXPECT_EQ(onDisk.GetInt(Keys::pomby_playClicked), 5);
    EXPECT_LT((playerObject->transform().position() - start).Magnitude(), 0.05f);
    EXPECT_TRUE(CanvasLive("Canvas"));
    EXPECT_FALSE(Paused());
    // The screen takes no second tap, fades out and then stops drawing.
    EXPECT_FALSE(On<GraphicRaycaster>("CanvasFail"));
    Frames(60);
    EXPECT_NEAR(fade->GetAlpha(), 0.5f, 0.05f);
    EXPECT_TRUE(On<Canvas>("CanvasFail"));
    Frames(70);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0);
    EXPECT_FALSE(On<Canvas>("CanvasFail"));
}

TEST_F(Screens, TaskViewSwapsTheTwoCanvases) {
    Load();
    // The task view's canvases are the scene's; a small pair is enough.
    for (const char* name : {"CanvasMenu", "CanvasTask"}) {
        GameObject* c = S().CreateGameObject(name);
        c->AddComponent<Canvas>()->enabled = std::string(name) == "CanvasMenu";
        c->AddComponent<CanvasScaler>()->enabled = std::string(name) == "CanvasMenu";
        c->AddComponent<GraphicRaycaster>()->enabled = std::string(name) == "CanvasMenu";
    }
    Call("ShowTask");
    EXPECT_FALSE(CanvasLive("CanvasMenu"));
    EXPECT_TRUE(CanvasLive("CanvasTask"));
    Call("HideTask");
    EXPECT_TRUE(CanvasLive("CanvasMenu"));
    EXPECT_FALSE(CanvasLive("CanvasTask"));
}

TEST_F(Screens, EscPausesAndClosesTheTopmostOpenDialogFirst) {
    Load();
    PressKey("Escape");
    EXPECT_TRUE(On<Button>("ButtonYes"));
    EXPECT_TRUE(Paused());
    PressKey("Escape");
    EXPECT_FALSE(On<Image>("DialogQuit"));
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Player().quitDialogActive);

    // Settings view, then its settings dialog, then the language dialog over that: Esc backs out in turn.
    ClickWithMouse("ButtonSettingsView");
    ClickWithMouse("ButtonSettingsDialog");
    ClickWithMouse("ButtonLanguage");
    PressKey("Escape");
    EXPECT_FALSE(On<Image>("DialogLanguage"));
    EXPECT_TRUE(On<Image>("DialogSettings"));
    PressKey("Escape");
    EXPECT_FALSE(On<Image>("DialogSettings"));
    EXPECT_TRUE(CanvasLive("CanvasControls"));
    PressKey("Escape");
    EXPECT_FALSE(CanvasLive("CanvasControls"));
    EXPECT_TRUE(CanvasLive("Canvas"));
    EXPECT_FALSE(On<Image>("DialogQuit"));

    // The note reader and the inventory close too.
    Menu().ActivateCanvasNotes(2);
    PressKey("Escape");
    EXPECT_FALSE(CanvasLive("CanvasNotes"));
    EXPECT_TRUE(CanvasLive("Canvas"));
    Call("Inventory");
    EXPECT_TRUE(CanvasLive("CanvasInventory"));
    PressKey("Escape");
    EXPECT_FALSE(CanvasLive("CanvasInventory"));
    EXPECT_TRUE(CanvasLive("Canvas"));

    // Once the game is lost, Esc leaves the restart question alone.
    Call("ShowRestartDialog");
    PressKey("Escape");
    EXPECT_TRUE(On<Image>("DialogRestart"));
    EXPECT_FALSE(On<Image>("DialogQuit"));
}

}  // namespace
}  // namespace chapterui

namespace chapterui {
namespace {

// Before the first calibration a chapter starts behind the loading overlay; a test scene, which
// could not go back to the menu after calibrating, starts at the stored level without it.
TEST_F(Screens, LoadingOverlayCoversAnUncalibratedChapterButNotATestScene) {
    PlayerPrefs::DeleteKey(Keys::skevan_QualityTested);
    PlayerPrefs::SetInt(Keys::skevan_quality, 2);
    Load(2);
    EXPECT_TRUE(On<Image>("DialogLoading"));
    EXPECT_TRUE(On<Text>("TextLoading"));
    Load();
    EXPECT_FALSE(On<Image>("DialogLoading"));
    EXPECT_FALSE(On<Text>("TextLoading"));
    EXPECT_TRUE(Player().qsChecked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

}  // namespace
}  // namespace chapterui
