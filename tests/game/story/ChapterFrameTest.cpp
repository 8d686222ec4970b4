// The frame of a chapter on the kit's chapter scene: the start in each chapter, chapter 1's intro
// shot handing over to the player, the fades, the chapter's end with the next scene, and the last
// chapter's outro played through its shots' own animation events to the main menu.

#include "game/story/LevelIntroManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "StoryTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LayerCulling.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/house/DoorsSetup.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/HeadOff.h"
#include "game/story/InfoTextManager.h"
#include "game/story/SoundAmbientManager.h"
#include "game/text/GameplayTranslate.h"

using namespace engine;
using namespace Pomby;

namespace {

// What the chapter looked like as it was unloaded.
struct Unload {
    // -100 is the mark for "no unload seen yet"; the tests compare against it to show that a scene
    // has not been left.
    int scene = -100;
    float time = -1;
    float fadeAlpha = -1;
    bool loadingShown = false;
};

// Takes its record inside the unload callback, while the old scene's objects can still be looked
// up; once the next scene is open they can no longer be asked. Each unload overwrites the record
// before it, so a test that goes through several chapters has to reset it.
class UnloadProbe : public EngineSystem {
public:
    explicit UnloadProbe(Unload& out) : out_(out) {}
    void OnSceneUnloading(Scene& s) override {
        out_.scene = s.buildIndex();
        out_.time = Time::time();
        // In a scene without the fade image the alpha keeps the value it had, -1 in a fresh
        // record.
        if (GameObject* o = s.Find("FadeImage")) out_.fadeAlpha = o->GetComponent<Image>()->GetAlpha();
        GameObject* dialog = s.Find("DialogLoading");
        GameObject* text = s.Find("TextLoading");
        // Counts as shown only if both the dialog and its text exist and both are enabled; a scene
        // without them gives false.
        out_.loadingShown =
            dialog && text && dialog->GetComponent<Image>()->enabled && text->GetComponent<Text>()->enabled;
    }

private:
    // Refers to the fixture's own record, so the tests read the result there and need no pointer
    // to the probe, which the engine owns.
    Unload& out_;
};

// A two-second shot whose only event sits at its very end, so the handover to the player can be
// told apart from the time just before it.
const std::string kIntroShot = storytest::Shot(2.0f, "      - {time: 2.0, function: PauseCameraIntro}\n");

class ChapterFrame : public storytest::ChapterTest {
protected:
    // The probe is added before a test opens its first scene, so no unload goes by unrecorded.
    ChapterFrame() { engine_.AddSystem(std::make_unique<UnloadProbe>(unload)); }

    LevelIntroManager& Frame() { return *Get<LevelIntroManager>("Internal"); }
    Camera* MainCamera() { return Get<Camera>("Camera"); }
    // Picture and sound must both be off; a camera that still has its listener enabled is not
    // silent.
    bool Silent(const std::string& cameraObject) {
        return !Get<Camera>(cameraObject)->enabled && !Get<AudioListener>(cameraObject)->enabled;
    }
    // True only while movement and looking around are both locked; giving back either one ends the
    // hold.
    bool PlayerHeld() {
        return !Get<Controls>("Internal")->controlsActive &&
               !Get<FirstPersonController>("Player")->enableCamera;
    }
    bool HudTakesInput() { return Get<GraphicRaycaster>("Canvas")->enabled; }
    float FadeAlpha() { return Get<Image>("FadeImage")->GetAlpha(); }
    const Text& Subtitle() { return *Get<Text>("TextSubtitles"); }
    bool Playing(const std::string& sound) { return Get<AudioSource>(sound)->isPlaying(); }

    Unload unload;
};

// ------------------------------------------------------------------------------------ chapter start

TEST_F(ChapterFrame, ChapterOneOpensOnTheIntroShotAndHandsOverToThePlayerAtItsLastEvent) {
    Open(Scenes::Chapter1, {{"CameraIntro", kIntroShot}});
    EXPECT_TRUE(Live("CameraIntro"));
    EXPECT_TRUE(Silent("Camera"));
    EXPECT_EQ(Get<Animator>("CameraIntro")->currentStateName(), "Playing");
    EXPECT_TRUE(PlayerHeld());
    EXPECT_FALSE(HudTakesInput());
    EXPECT_TRUE(Playing("Headache"));
    EXPECT_TRUE(Subtitle().enabled);
    EXPECT_EQ(Subtitle().text, Texts().myCarSubtitlesText);

    // The culling distances the quality level changed are applied when the player takes over.
    auto* culling = MainCamera()->gameObject().AddComponent<LayerCulling>();
    culling->layerCullDistances = {12.0f};
    culling->UpdateCulling();
    // The multiplier changes without another UpdateCulling, so the distance in force stays 12.
    // Only a fresh update can make it 12 * 2 = 24, which is what the last check of this test looks
    // for after the handover.
    culling->distanceMultiplier = 2.0f;
    EXPECT_FLOAT_EQ(culling->CullDistance(0), 12.0f);

    // Whatever hands control back during the shot (a dialog's resume, the inventory view closing)
    // holds only until the next frame.
    Run(0.5f);
    Get<Controls>("Internal")->EnableControls();
    Get<FirstPersonController>("Player")->EnableControls();
    Get<PlayerManager>("Player")->ActivateInventory();
    Get<PlayerManager>("Player")->DeactivateInventory();
    // Closing the inventory view really does switch the main camera back on. Without this check
    // the silence one frame later would not show that the running shot took the screen back.
    EXPECT_TRUE(MainCamera()->enabled);
    Step();
    EXPECT_TRUE(PlayerHeld());
    EXPECT_TRUE(Silent("Camera"));
    EXPECT_FALSE(HudTakesInput());

    Run(1.4f);  // 1.9 s into the shot
    EXPECT_TRUE(PlayerHeld());
    // About 2.1 s into the shot, just past its event at 2.0 s.
    Run(0.2f);
    EXPECT_TRUE(Live("Camera"));
    EXPECT_TRUE(Silent("CameraIntro"));
    EXPECT_FALSE(Get<Animator>("CameraIntro")->enabled);
    EXPECT_FALSE(PlayerHeld());
    EXPECT_TRUE(HudTakesInput());
    EXPECT_TRUE(Playing("Help"));
    EXPECT_EQ(Subtitle().text, Texts().helpSubtitlesText);
    EXPECT_FLOAT_EQ(culling->CullDistance(0), 24.0f);
}

// The intro shot is bound in these chapters as well, so a chapter that played it by mistake would
// show up here. The three-second run outlasts the two-second shot and with it the event that hands
// over control.
TEST_F(ChapterFrame, TheOtherChaptersStartOnTheMainCameraAndLeaveTheControlsAlone) {
    for (int chapter : {Scenes::Chapter2, Scenes::Chapter3}) {
        SCOPED_TRACE(chapter);
        Open(chapter, {{"CameraIntro", kIntroShot}});
        EXPECT_TRUE(Live("Camera"));
        EXPECT_NE(Get<Animator>("CameraIntro")->currentStateName(), "Playing");
        EXPECT_FALSE(PlayerHeld());
        EXPECT_TRUE(HudTakesInput());
        EXPECT_FALSE(Playing("Headache"));
        EXPECT_FALSE(Get<SubtitlesTextManager>("Internal")->isShowing);
        Run(3.0f);
        EXPECT_FALSE(PlayerHeld());
    }
}

// Checks the animators as well as the cameras: a running animator would play the shot's events,
// and those move the ghost, fade the screen and change the scene.
TEST_F(ChapterFrame, EveryChapterKeepsTheOutroShotsSilentUntilTheOutro) {
    for (int chapter : {Scenes::Chapter1, Scenes::Chapter2, Scenes::Chapter3}) {
        SCOPED_TRACE(chapter);
        Open(chapter);
        for (const char* shot : {"CameraOutroFirst", "CameraOutro", "CameraOutroLast"}) {
            EXPECT_TRUE(Silent(shot)) << shot;
            EXPECT_FALSE(Get<Animator>(shot)->enabled) << shot;
        }
    }
}

TEST_F(ChapterFrame, TheChapterFadesInFromBlackInAFifthOfASecond) {
    Open(Scenes::Chapter2);
    // The fade has already begun when Open returns, so the alpha is only required to be near 1.
    EXPECT_GT(FadeAlpha(), 0.85f);
    // The fade works on the alpha that GetAlpha reports and leaves the image's own colour opaque,
    // so the two must not be mixed up when checking for black.
    EXPECT_FLOAT_EQ(Get<Image>("FadeImage")->color.a, 1.0f);
    Run(0.1f);
    EXPECT_GT(FadeAlpha(), 0.2f);
    EXPECT_LT(FadeAlpha(), 0.8f);
    // 0.25 s in all: after the picture is clear at 0.2 s, but before the flag drops at 0.3 s.
    Run(0.15f);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    // The fade counts as running until a tenth of a second after its time.
    EXPECT_TRUE(Frame().fadeIn);
    Run(0.1f);
    EXPECT_FALSE(Frame().fadeIn);
}

// ------------------------------------------------------------------------------------ chapter end

TEST_F(ChapterFrame, ACompletedChapterFadesToBlackAndLoadsTheNextSceneOrTheMenuAfterTheLast) {
    struct Case {
        int chapter;
        int next;
    };
    for (Case c : {Case{Scenes::Chapter1, Scenes::Chapter2}, Case{Scenes::Chapter2, Scenes::Chapter3},
                   Case{Scenes::Chapter3, Scenes::MainMenu}}) {
        SCOPED_TRACE(c.chapter);
        Open(c.chapter);
        Run(0.5f);
        // The case before left its own unload in the record; without the reset the check for -100
        // below would fail from the second case on.
        unload = {};
        const float asked = Time::time();
        Frame().LevelComplete();
        // Between the two limits: the 0.2 s fade to black is done, but the scene is left only once
        // more than 0.3 s have passed.
        Run(0.25f);
        EXPECT_EQ(unload.scene, -100) << "left before the fade was over";
        EXPECT_GT(FadeAlpha(), 0.95f);
        Run(0.1f);
        EXPECT_EQ(unload.scene, c.chapter);
        EXPECT_GT(unload.time - asked, 0.3f);
        // The wait can end only on a frame, so the unload may come up to two frames after the 0.3
        // s.
        EXPECT_LT(unload.time - asked, 0.3f + 2 * gametest::kFrame);
        EXPECT_TRUE(unload.loadingShown);
        EXPECT_FLOAT_EQ(unload.fadeAlpha, 1.0f);
        EXPECT_EQ(scene().buildIndex(), c.next);
    }
}

// The request comes halfway through the 0.2 s fade from black. That fade runs on to its end, so
// the screen is clear (alpha 0) at the unload, where a normal ending has 1. The wait of 0.3 s
// before the next scene applies all the same.
TEST_F(ChapterFrame, CompletingTheChapterDuringItsFadeInLeavesWithoutAFadeToBlack) {
    Open(Scenes::Chapter2);
    Run(0.1f);
    const float asked = Time::time();
    Frame().LevelComplete();
    Run(0.3f);
    EXPECT_EQ(unload.scene, -100);
    Run(0.1f);
    EXPECT_EQ(unload.scene, Scenes::Chapter2);
    EXPECT_GT(unload.time - asked, 0.3f);
    EXPECT_LT(unload.time - asked, 0.3f + 3 * gametest::kFrame);
    EXPECT_FLOAT_EQ(unload.fadeAlpha, 0.0f);
    EXPECT_EQ(scene().buildIndex(), Scenes::Chapter3);
}

// ------------------------------------------------------------------------------------ the outro

// The three shots with their events, as the last chapter's scene binds them.
const std::string kOutroFirst = storytest::Shot(1.0f,
                                                "      - {time: 0.2, function: TriggerEnemyBehind}\n"
                                                "      - {time: 0.4, function: TriggerEnemyFight}\n"
                                                "      - {time: 0.8, function: TriggerFadeOut}\n"
                                                "      - {time: 1.0, function: TriggerStartOutroCamera}\n");
// The black at 1.8 s comes before the change of shot at 2.0 s, so the cut between cameras is not
// seen. The first shot does the same with 0.8 s and 1.0 s.
const std::string kOutro = storytest::Shot(2.0f,
                                           "      - {time: 0.5, function: TriggerStrangerVoice}\n"
                                           "      - {time: 1.0, function: TriggerSteveVoice}\n"
                                           "      - {time: 1.8, function: PauseCameraOutro}\n"
                                           "      - {time: 2.0, function: TriggerCameraOutroLast}\n");
// Black from 2.0 s on, while the scene is left only at 4.0 s; the gap lets the test tell the fade
// from the end.
const std::string kOutroLast = storytest::Shot(4.0f,
                                               "      - {time: 0.5, function: TriggerVoiceNewcomer}\n"
                                               "      - {time: 1.0, function: TriggerShortSound}\n"
                                               "      - {time: 2.0, function: TriggerFadeOut}\n"
                                               "      - {time: 4.0, function: TriggerEnd}\n");

class Outro : public ChapterFrame {
protected:
    void OpenLastChapter() {
        Open(Scenes::Chapter3,
             {{"CameraOutroFirst", kOutroFirst}, {"CameraOutro", kOutro}, {"CameraOutroLast", kOutroLast}});
        // Lets the opening fade and its flag run out first, since a fade still under way changes
        // how a later one behaves.
        Run(0.5f);
    }
};

TEST_F(Outro, TheFinalDoorStartsTheFirstShotAndEverythingOfTheChapterStops) {
    OpenLastChapter();
    ASSERT_TRUE(Get<PlayerManager>("Player")->checkEnding);
    // The door triggers have to be on beforehand, or finding them off after the door opens would
    // prove nothing.
    Get<DoorsSetup>("Internal")->EnableDoorTriggers();  // as the hunt did
    ASSERT_TRUE(Obj("WardDoorTrigger")->activeSelf());
    OpenTheFinalDoor();

    EXPECT_FALSE(Get<BoxCollider>("Ghost")->enabled);
    EXPECT_FALSE(Get<Image>("ImageBattery")->enabled);
    EXPECT_FALSE(Get<Image>("ImageTaikiklis")->enabled);
    EXPECT_TRUE(Get<SoundAmbientManager>("Internal")->ambientIntesive->isPlaying());
    EXPECT_TRUE(Live("CameraOutroFirst"));
    EXPECT_TRUE(Get<Animator>("CameraOutroFirst")->enabled);
    EXPECT_TRUE(Silent("Camera"));
    EXPECT_TRUE(PlayerHeld());
    EXPECT_FALSE(Obj("WardDoorTrigger")->activeSelf());
    EXPECT_TRUE(Frame().InSequence());

    // The catch is barred for the rest of the scene.
    EXPECT_TRUE(Get<TriggerHeadOff>("Ghost")->triggereActivated);
    // The flag that makes the catch happen once is already set although no catch took place.
    // Calling the method directly shows that it refuses by itself, whatever the ghost's animation
    // does.
    Get<TriggerHeadOff>("Ghost")->TriggerHeadOffAnimation();
    Step();
    EXPECT_FALSE(Get<Image>("ImageBlood")->enabled);
    EXPECT_FALSE(Get<Animator>("Camera")->enabled);
    EXPECT_FALSE(Playing("HeadOffSound"));
    // A catch switches the whole canvas off, so a canvas still enabled is one more sign that none
    // ran.
    EXPECT_TRUE(Get<Canvas>("Canvas")->enabled);
}

// The runs add up to moments shortly after each event. Shot 1 is looked at near 0.3, 0.5, 0.65,
// 0.85 and 1.05 s. Shot 2 is then 0.05 s old and is looked at near 0.6, 1.1, 1.9 and 2.1 s; shot
// 3, 0.1 s old by then, near 0.6, 1.1, 2.1 and 4.1 s. Changing one run shifts all the later
// checks.
TEST_F(Outro, TheThreeShotsRunByTheirEventsToTheMainMenu) {
    OpenLastChapter();
    GameObject* ghost = Obj("Ghost");
    GameObject* player = Obj("Player");
    OpenTheFinalDoor();

    // Shot 1: the ghost appears behind the player and strikes; black at once.
    Run(0.3f);
    EXPECT_LT(Vector3::Distance(ghost->transform().position(), Obj("BehindPlayer")->transform().position()),
              1e-4f);
    EXPECT_LT(Quaternion::Angle(ghost->transform().rotation(), Obj("BehindPlayer")->transform().rotation()),
              0.01f);
    EXPECT_TRUE(Get<Light>("GhostLight")->enabled);
    Run(0.2f);
    EXPECT_EQ(Get<Animator>("Ghost")->currentStateName(), "Fight");
    Run(0.15f);  // past the strike, which would start a catch
    EXPECT_FALSE(Get<Image>("ImageBlood")->enabled);
    Run(0.2f);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);

    // Shot 2: the player is a step back, the bed rolls off with the ghost on it, fading in over 3 s.
    const Vector3 before = player->transform().position();
    Run(0.2f);
    // Stops here if the second shot did not begin, as all that follows depends on it.
    ASSERT_TRUE(Frame().outroStarted);
    EXPECT_FLOAT_EQ(player->transform().position().x, before.x - 2.0f);
    EXPECT_FLOAT_EQ(player->transform().position().y, before.y);
    EXPECT_FLOAT_EQ(player->transform().position().z, before.z);
    EXPECT_FALSE(Get<CameraOutroFirst>("CameraOutroFirst")->enabled);
    EXPECT_TRUE(Live("CameraOutro"));
    EXPECT_TRUE(Silent("CameraOutroFirst"));
    EXPECT_FALSE(Get<Animator>("CameraOutroFirst")->enabled);
    // The ghost becomes a child of the bed, which is how it travels along; its own manager is off
    // so that it does not steer the ghost meanwhile.
    EXPECT_EQ(ghost->transform().parent(), &Obj("LovaOutro")->transform());
    EXPECT_FALSE(Get<EnemyManager>("Ghost")->enabled);
    EXPECT_LT(
        Quaternion::Angle(ghost->transform().rotation(), Obj("LovaDestination")->transform().rotation()),
        0.01f);
    EXPECT_TRUE(Get<MeshRenderer>("Antklode")->enabled);
    EXPECT_FLOAT_EQ(Frame().fadeTime, 3.0f);
    EXPECT_TRUE(Silent("Camera"));
    Run(0.55f);  // the shot's events come at 0.5, 1.0, 1.8 and 2.0 s
    EXPECT_TRUE(Playing("Stranger"));
    EXPECT_EQ(Subtitle().text, Texts().finalStrangerSubtitlesText);
    // About 0.6 s into a three-second fade the alpha is near 0.8, so the picture has begun to
    // appear.
    EXPECT_LT(FadeAlpha(), 1.0f);
    Run(0.5f);
    EXPECT_TRUE(Playing("Steve"));
    EXPECT_EQ(Subtitle().text, Texts().finalSubtitlesText);
    Run(0.8f);  // black at once at 1.8 s, though the fade from black had not finished
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);

    // Shot 3: ten seconds from black; the newcomer's greeting; it ends in the main menu.
    Run(0.2f);
    ASSERT_FALSE(Get<CameraOutro>("CameraOutro")->enabled);
    EXPECT_TRUE(Live("CameraOutroLast"));
    EXPECT_TRUE(Silent("CameraOutro"));
    EXPECT_FALSE(Get<Animator>("CameraOutro")->enabled);
    EXPECT_FLOAT_EQ(Frame().fadeTime, 10.0f);
    Run(0.5f);  // the shot's events come at 0.5, 1.0, 2.0 and 4.0 s
    EXPECT_TRUE(Playing("Newcomer"));
    EXPECT_EQ(Subtitle().text, Texts().helloSubtitlesText);
    // Some 0.6 s of ten have passed, which leaves an alpha of about 0.94.
    EXPECT_GT(FadeAlpha(), 0.9f);  // a slow fade
    EXPECT_LT(FadeAlpha(), 1.0f);
    Run(0.5f);
    EXPECT_TRUE(Playing("ScaryShort"));
    Run(1.0f);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
    // A black screen alone does not leave the chapter; the scene changes only with the shot's last
    // event.
    EXPECT_EQ(unload.scene, -100);
    Run(2.0f);
    EXPECT_EQ(unload.scene, Scenes::Chapter3);
    EXPECT_FLOAT_EQ(unload.fadeAlpha, 1.0f);
    EXPECT_EQ(scene().buildIndex(), Scenes::MainMenu);
}

// The last shot keeps a fade and a flag of its own, apart from the chapter frame's, so its methods
// are called directly without playing the shot. Half of three seconds gives an alpha near 0.5. At
// 3.05 s the picture is clear but the flag still set; at 3.15 s it has dropped.
TEST_F(Outro, TheLastShotsOwnFadeFromBlackTakesThreeSeconds) {
    OpenLastChapter();
    auto* last = Get<CameraOutroLast>("CameraOutroLast");
    last->TriggerFadeOut();
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
    last->TriggerFadeIn();
    Run(1.5f);
    EXPECT_GT(FadeAlpha(), 0.4f);
    EXPECT_LT(FadeAlpha(), 0.6f);
    Run(1.55f);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    EXPECT_TRUE(last->fadeIn);
    Run(0.1f);
    EXPECT_FALSE(last->fadeIn);
}

TEST_F(Outro, TheBedApproachesItsDestinationEverSlowerAndNeverArrives) {
    OpenLastChapter();
    Transform& bed = Obj("LovaOutro")->transform();
    const Vector3 goal = Obj("LovaDestination")->transform().position();
    EXPECT_FALSE(Get<MeshRenderer>("Lova")->enabled);
    EXPECT_FALSE(Get<BoxCollider>("LovaOutro")->enabled);
    EXPECT_FALSE(Get<BoxCollider>("LovaTrigger")->enabled);
    // Activated directly rather than through the shots, so no scene change cuts the thirty seconds
    // short.
    Get<LovaOutro>("LovaOutro")->ActivateLova();
    const Vector3 ghostLocal = Obj("Ghost")->transform().localPosition();
    EXPECT_NEAR(ghostLocal.x, 0.012f, 1e-6f);
    EXPECT_NEAR(ghostLocal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(ghostLocal.z, -0.00733f, 1e-6f);

    float remaining = Vector3::Distance(bed.position(), goal);
    for (int second = 0; second < 30; ++second) {
        Run(1.0f);
        const float now = Vector3::Distance(bed.position(), goal);
        // 0.05 of the remaining way per second, taken frame by frame.
        EXPECT_NEAR(now, remaining * std::pow(1.0f - 0.05f * gametest::kFrame, 60.0f), 1e-3f);
        // Each frame takes a share of what is left, never the whole. With 60 frames a second about
        // 95.1 % remains after one second and about 22 % after thirty.
        EXPECT_GT(now, 0.0f);
        // The next second is measured from the real distance, so rounding errors do not pile up
        // over the loop.
        remaining = now;
    }
    // The ghost rides along.
    const float onBed = Vector3{0.012f, 0, -0.00733f}.Magnitude();
    // The offset is about 0.0141 long. Finding the same length in world space after the ride shows
    // that the ghost kept its place on the bed.
    EXPECT_NEAR(Vector3::Distance(Obj("Ghost")->transform().position(), bed.position()), onBed, 1e-4f);
}

}  // namespace
