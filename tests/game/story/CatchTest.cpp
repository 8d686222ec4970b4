// The ghost's catch in the last chapter of the kit's chapter scene: the ghost's own attack animation
// starts it, the main camera's head-off animation of the player rig plays, and the restart question
// follows the fade; its two answers; and a catch while another screen was open.

#include "game/story/HeadOff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StoryTest.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/ghost/EnemyManager.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

using namespace engine;
using namespace Pomby;

namespace {

class Catch : public storytest::ChapterTest {
protected:
    void SetUp() override {
        Open(Scenes::Chapter3);
        Run(0.5f);
    }

    // The ghost strikes: its attack animation's event starts the catch.
    void Strike() {
        Get<Animator>("Ghost")->SetTrigger("Fight");
        Run(0.2f);
    }

    bool Shown(const std::string& name) {
        for (Graphic* g : Obj(name)->GetComponents<Graphic>())
            if (!g->enabled) return false;
        return true;
    }
    bool RestartAsked() {
        return Shown("DialogRestart") && Shown("TextRestart") && Get<Button>("ButtonRestartYes")->enabled &&
               Get<Button>("ButtonRestartNo")->enabled;
    }
    bool Paused() {
        return !Get<Controls>("Internal")->controlsActive &&
               !Get<FirstPersonController>("Player")->enableCamera;
    }
    void PressKey(const std::string& key) {
        engine_.input().BeginFrame();
        engine_.input().PressKey(key);
        Step();
        engine_.input().BeginFrame();
        engine_.input().ReleaseKey(key);
        Step();
    }

public:
    // For the table of screens below.
    using GameTest::Get;
    GameplayControls& Dialogs() { return *Get<GameplayControls>("Internal"); }
    PlayerManager& Player() { return *Get<PlayerManager>("Player"); }
};

TEST_F(Catch, TheStrikePlaysTheHeadOffAndEndsInTheRestartQuestion) {
    EXPECT_FALSE(Get<Animator>("Camera")->enabled);
    Strike();
    EXPECT_TRUE(Get<TriggerHeadOff>("Ghost")->triggereActivated);
    EXPECT_TRUE(Get<AudioSource>("HeadOffSound")->isPlaying());
    EXPECT_TRUE(Get<Image>("ImageBlood")->enabled);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Get<EnemyManager>("Ghost")->isGameOover);
    EXPECT_TRUE(Get<Animator>("Camera")->enabled);
    EXPECT_EQ(Get<Animator>("Camera")->currentStateName(), "Playing");
    // Nothing of the head-up display works under the blood any more.
    EXPECT_FALSE(Get<Canvas>("Canvas")->enabled);
    EXPECT_FALSE(Get<GraphicRaycaster>("Canvas")->enabled);

    // The head drops, the picture freezes and fades to black for three seconds, then the question.
    const float eyeHeight = Obj("Camera")->transform().position().y;
    Run(1.4f);  // the head-off lasts 1.4 s
    EXPECT_FALSE(Get<Animator>("Camera")->enabled);
    EXPECT_LT(Obj("Camera")->transform().position().y, eyeHeight - 1.0f);
    EXPECT_LT(Get<Image>("FadeImage")->GetAlpha(), 0.2f);
    Run(2.0f);
    EXPECT_GT(Get<Image>("FadeImage")->GetAlpha(), 0.5f);
    EXPECT_FALSE(RestartAsked());
    Run(1.1f);
    EXPECT_FLOAT_EQ(Get<Image>("FadeImage")->GetAlpha(), 1.0f);
    EXPECT_TRUE(RestartAsked());
    // Esc neither hides the question nor opens the pause dialog over the black.
    PressKey("Escape");
    EXPECT_TRUE(RestartAsked());
    EXPECT_FALSE(Get<Image>("DialogQuit")->enabled);
    EXPECT_TRUE(Paused());
}

TEST_F(Catch, TheGhostCatchesOnlyOnce) {
    Strike();
    Run(5.0f);
    ASSERT_TRUE(RestartAsked());
    Dialogs().HideRestartDialogMenu();
    Strike();
    Run(5.0f);
    EXPECT_FALSE(RestartAsked());
}

TEST_F(Catch, YesPlaysTheChapterAgainFromItsStartAndNoLeavesForTheMainMenu) {
    struct Case {
        const char* button;
        int scene;
    };
    for (Case c : {Case{"ButtonRestartYes", Scenes::Chapter3}, Case{"ButtonRestartNo", Scenes::MainMenu}}) {
        SCOPED_TRACE(c.button);
        Open(Scenes::Chapter3);
        Run(0.5f);
        Obj("Player")->transform().SetPosition({4, 0.9f, 4});
        Strike();
        Run(5.0f);
        ASSERT_TRUE(RestartAsked());
        Get<Button>(c.button)->Click();
        Step();
        EXPECT_EQ(scene().buildIndex(), c.scene);
        if (c.scene != Scenes::Chapter3) continue;
        // A new chapter: the player where it starts, free to move, the ghost able to catch again.
        Step();
        EXPECT_LT(Vector3::Distance(Obj("Player")->transform().position(), {0, 0.9f, 0}), 0.2f);
        EXPECT_FALSE(Get<TriggerHeadOff>("Ghost")->triggereActivated);
        EXPECT_FALSE(Get<Image>("ImageBlood")->enabled);
        EXPECT_TRUE(Get<Canvas>("Canvas")->enabled);
        EXPECT_FALSE(Paused());
    }
}

// The ghost keeps moving while the player reads, looks into the inventory, turns a lock or sits in a
// dialog: a catch then takes the screen back, so that the strike is seen and the question answered.
TEST_F(Catch, ACatchClosesWhateverScreenWasOpen) {
    struct Case {
        const char* what;
        std::function<void(Catch&)> open;
        std::function<bool(Catch&)> isOpen;
    };
    const Case cases[] = {
        {"inventory", [](Catch& t) { t.Dialogs().Inventory(); },
         [](Catch& t) {
             return t.Player().inventoryDialogActive || t.Get<Camera>("CameraInventory")->enabled;
         }},
        {"note",
         [](Catch& t) {
             t.Get<MenuManager>("Internal")->ActivateCanvasNotes(1);
             t.Player().PauseGame();
             t.Player().SetNotesDialogActive();
         },
         [](Catch& t) -> bool { return t.Get<Canvas>("CanvasNotes")->enabled; }},
        {"pause dialog", [](Catch& t) { t.Dialogs().ShowPause(); },
         [](Catch& t) -> bool { return t.Get<Image>("DialogQuit")->enabled; }},
        {"settings view", [](Catch& t) { t.Dialogs().ShowDialogControls(); },
         [](Catch& t) -> bool { return t.Get<Canvas>("CanvasControls")->enabled; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Scenes::Chapter3);
        Run(0.5f);
        c.open(*this);
        Step();
        ASSERT_TRUE(c.isOpen(*this));
        Strike();
        EXPECT_FALSE(c.isOpen(*this));
        EXPECT_TRUE(Get<Camera>("Camera")->enabled);
        EXPECT_TRUE(Paused());
        EXPECT_TRUE(Get<Image>("ImageBlood")->enabled);
        Run(5.0f);
        EXPECT_TRUE(RestartAsked());
        EXPECT_TRUE(Paused());
    }
}

}  // namespace
