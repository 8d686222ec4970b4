// The story's prefabs in a chapter that only places them: the hub's frame finds the shots by their
// names and the outro finds the ghost by its tag; the shots' own animations run the intro and the
// outro to their ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoryTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "game/house/Door.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/LevelIntroManager.h"
#include "game/text/GameplayTranslate.h"

using namespace engine;
using namespace Pomby;

namespace {

// The kit's chapter with the two prefabs placed and nothing wired on the hub but the frame itself.
std::string PlacedChapter() {
    std::string s = storytest::ChapterKit(" [LevelIntroManager]");
    s += R"(  - prefab: story/intro_camera
    position: [0, 1.7, 0]
    rotation: [0, 37, 0]
  - prefab: story/outro
    edit:
      CameraOutroFirst: {position: [1.2, 1.6, 1.6], rotation: [0, 217, 0]}
      GhostBehindPlayer: {position: [-0.6, 0, -0.8], rotation: [0, 37, 0]}
      CameraOutro: {position: [6, 2, -3]}
      LovaOutro: {position: [8, 0.8, 0]}
      LovaDestination: {position: [8, 0.8, 12], rotation: [0, 90, 0]}
      CameraOutroLast: {position: [0, 1.7, 25]}
)";
    s += storytest::Ghost();
    s += storytest::kFinalDoor;
    return s;
}

class StoryPrefabs : public storytest::ChapterTest {
protected:
    StoryPrefabs() : ChapterTest(PlacedChapter()) {}

    std::string Subtitle() { return Get<Text>("TextSubtitles")->text; }
};

TEST_F(StoryPrefabs, TheIntroCameraPlaysItsShotAndEndsAtThePlayersEye) {
    Open(Scenes::Chapter1);
    EXPECT_TRUE(Live("CameraIntro"));
    EXPECT_FALSE(Live("Camera"));
    const Vector3 start = Obj("CameraIntro")->transform().position();
    const Vector3 eye = Get<Camera>("Camera")->transform().position();
    EXPECT_GT(Vector3::Distance(start, eye), 0.4f) << "it starts low, beside the player";

    Run(8.4f);
    EXPECT_TRUE(Live("CameraIntro")) << "the shot runs 8.6 s";
    EXPECT_FALSE(Get<Controls>("Internal")->controlsActive);
    Run(0.4f);
    EXPECT_TRUE(Live("Camera"));
    EXPECT_FALSE(Live("CameraIntro"));
    EXPECT_TRUE(Get<Controls>("Internal")->controlsActive);
    EXPECT_EQ(Subtitle(), Texts().helpSubtitlesText);
    EXPECT_LT(Vector3::Distance(Obj("CameraIntro")->transform().position(), eye), 1e-3f);
    EXPECT_LT(Quaternion::Angle(Obj("CameraIntro")->transform().rotation(),
                                Get<Camera>("Camera")->transform().rotation()),
              0.1f);
}

TEST_F(StoryPrefabs, TheOutroRunsFromTheFinalDoorThroughItsThreeShotsToTheMenu) {
    Open(Scenes::Chapter3);
    Run(0.5f);
    for (const char* shot : {"CameraOutroFirst", "CameraOutro", "CameraOutroLast"}) EXPECT_FALSE(Live(shot));
    EXPECT_FALSE(Get<MeshRenderer>("Mattress")->enabled) << "the bed waits unseen";

    OpenTheFinalDoor();
    EXPECT_TRUE(Live("CameraOutroFirst"));

    // The lines as the chapter shows them, read before the menu replaces the chapter.
    const std::vector<std::string> expected{Texts().finalStrangerSubtitlesText, Texts().finalSubtitlesText,
                                            Texts().helloSubtitlesText};
    GameObject* ghost = Obj("Ghost");
    const Vector3 mark = Obj("GhostBehindPlayer")->transform().position();
    const float begun = Time::time();
    float ghostBehind = -1, onBed = -1, menu = -1;
    std::vector<std::string> lines;
    std::vector<std::string> hudSeen;
    std::string bedGait;
    // What of the game's controls shows: an object that is there and an image of it drawn.
    auto shown = [&](const char* name) {
        GameObject* o = Obj(name);
        auto* image = o ? o->GetComponent<Image>() : nullptr;
        return o && o->activeInHierarchy() && image && image->enabled;
    };
    while (Time::time() - begun < 40 && menu < 0) {
        Step();
        const float t = Time::time() - begun;
        if (scene().buildIndex() == Scenes::Chapter3)
            for (const char* part : {"ButtonPause", "ButtonSettingsView", "ButtonInventory", "ButtonCrouch",
                                     "ButtonFlashlight", "ButtonE", "ImageBattery", "ImageTaikiklis", "ControlLeft"})
                if (shown(part) && std::find(hudSeen.begin(), hudSeen.end(), part) == hudSeen.end())
                    hudSeen.push_back(part);
        // Just before the bed comes the ghost is on the move, as a hunting ghost behind the door would be.
        if (t > 3.1f && t < 3.15f) Get<Animator>("Ghost")->SetBool("run", true);
        if (onBed > 0 && bedGait.empty() && t > onBed + 0.5f) bedGait = Get<Animator>("Ghost")->currentStateName();
        if (ghostBehind < 0 && Vector3::Distance(ghost->transform().position(), mark) < 1e-3f) ghostBehind = t;
        if (onBed < 0 && ghost->transform().parent() == &Obj("LovaOutro")->transform()) {
            onBed = t;
            EXPECT_TRUE(Live("CameraOutro"));
            EXPECT_TRUE(Get<MeshRenderer>("Mattress")->enabled);
        }
        if (scene().buildIndex() == Scenes::MainMenu) {
            menu = t;
            break;
        }
        if (const std::string line = Subtitle(); !line.empty() && (lines.empty() || lines.back() != line))
            lines.push_back(line);
    }
    EXPECT_TRUE(hudSeen.empty()) << "shown over the outro: " << hudSeen.front();
    EXPECT_EQ(bedGait, "Idle") << "the ghost lies still on the bed";
    EXPECT_NEAR(ghostBehind, 0.6f, 0.05f);
    EXPECT_NEAR(onBed, 3.3f, 0.05f);
    EXPECT_NEAR(menu, 3.3f + 15.0f + 16.0f, 0.1f);
    // The voices in the order of the shots.
    std::vector<std::string> spoken;
    for (const std::string& l : lines)
        if (std::find(expected.begin(), expected.end(), l) != expected.end()) spoken.push_back(l);
    EXPECT_EQ(spoken, expected);
}

}  // namespace
