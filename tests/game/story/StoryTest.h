#pragma once
// The chapter tests' fixture: the five numbered scenes of a small build, each a chapter built from the
// kit the chapters use (the hub, the whole interface, the player) plus the shots of the intro and the
// outro, the outro's bed and the ghost. The shots' animations are the test's own: each camera's clip
// is a few events, set on its animator before the scene's first frame.

#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/player/PlayerManager.h"
#include "game/text/GameplayTranslate.h"

namespace storytest {

// The start every chapter scene shares: the hub, whose own components the test gives (`hubComponents`,
// the YAML value of its components: key) and whose interface is wired to the chapter's canvases; the
// chapter's interface; a floor; the player, a little turned; the inventory.
inline std::string ChapterKit(const std::string& hubComponents) {
    return "objects:\n  - prefab: kit/hub\n    components:" + hubComponents + R"(
    set:
      MenuManager:
        canvasStatic: /ChapterUI/Canvas
        canvasNotes: /ChapterUI/CanvasNotes
        canvasInventory: /ChapterUI/CanvasInventory
        canvasControls: /ChapterUI/CanvasControls
        imageButtonE: /ChapterUI/Canvas/ButtonE
        buttonE: /ChapterUI/Canvas/ButtonE
        textButtonE: /ChapterUI/Canvas/ButtonE/TextButtonE
        hideButton: /ChapterUI/Canvas/ButtonHide
      Controls: {ImageCtrL: /ChapterUI/Canvas/ControlLeft, bannerRect: /ChapterUI/Canvas/BannerRect}
      SubtitlesTextManager: {infoTextField: /ChapterUI/Canvas/TextSubtitles}
  - prefab: ui/chapter_ui
  - name: Floor
    position: [0, -0.1, 0]
    scale: [60, 0.2, 60]
    components: [BoxCollider: {}]
  - prefab: kit/player
    position: [0, 0.9, 0]
    rotation: [0, 37, 0]
  - prefab: kit/inventory
)";
}

// The ghost, found by its tag, six ahead of the player; `headOff` is its TriggerHeadOff's fields, and
// `children` its children's YAML, if any.
inline std::string Ghost(const std::string& headOff = "", const std::string& children = "") {
    std::string ghost = R"(  - name: Ghost
    tag: enemy
    position: [0, 0, 6]
    components:
      - Animator: {runtimeAnimatorController: ghost}
      - EnemyManager: {}
      - BoxCollider: {size: [0.6, 1.8, 0.6]}
      - Rigidbody: {isKinematic: true, useGravity: false}
)";
    ghost += "      - TriggerHeadOff: {" + headOff + "}\n";
    if (!children.empty()) ghost += "    children:\n" + children;
    return ghost;
}

// The door of the last chapter whose opening starts the outro.
inline constexpr const char* kFinalDoor = R"(  - name: DurysLigonineTipas2.005
    tag: door
    position: [-3, 1, 3]
    components: [BoxCollider: {size: [1, 2, 0.1]}]
)";

// The kit's chapter with the shots of the intro and the outro wired on the hub, the outro's bed, the
// ghost, the final door and a ward door with its trigger.
inline std::string ChapterScene() {
    std::string s = ChapterKit(R"(
      - LevelIntroManager:
          cameraIntro: /CameraIntro
          cameraIntroAnim: /CameraIntro
          audioHeadache: /Voices/Headache
          audioHelp: /Voices/Help
          cameraOutroFirst: /CameraOutroFirst
          cameraOutroFirstAnim: /CameraOutroFirst
          cameraOutro: /CameraOutro
          cameraOutroAnim: /CameraOutro
          cameraOutroLast: /CameraOutroLast
          cameraOutroLastAnim: /CameraOutroLast)");
    s += R"(  - name: Voices
    children:
      - {name: Headache, components: [AudioSource: {clip: end_sting}]}
      - {name: Help, components: [AudioSource: {clip: end_sting}]}
      - {name: Stranger, components: [AudioSource: {clip: end_sting}]}
      - {name: Steve, components: [AudioSource: {clip: end_sting}]}
      - {name: Newcomer, components: [AudioSource: {clip: end_sting}]}
      - {name: ScaryShort, components: [AudioSource: {clip: end_sting}]}
  - name: CameraIntro
    position: [3, 1.2, -4]
    components:
      - Camera: {enabled: false}
      - AudioListener: {enabled: false}
      - Animator: {}
      - CameraIntro: {liManager: /Internal}
  - name: CameraOutroFirst
    position: [0, 2, -6]
    components:
      - Camera: {}
      - AudioListener: {}
      - Animator: {}
      - CameraOutroFirst: {enemy: /Ghost, enemyPositionStart1: /BehindPlayer, enemyLight: /Ghost/GhostLight}
  - name: CameraOutro
    position: [6, 2, 0]
    components:
      - Camera: {}
      - AudioListener: {}
      - Animator: {}
      - CameraOutro: {liManager: /Internal, strangerVoice: /Voices/Stranger, steveVoice: /Voices/Steve}
  - name: CameraOutroLast
    position: [0, 2, 20]
    components:
      - Camera: {}
      - AudioListener: {}
      - Animator: {}
      - CameraOutroLast: {newComerAudio: /Voices/Newcomer, scaryShortAudio: /Voices/ScaryShort}
  - name: BehindPlayer
    position: [0.5, 0, -1.5]
    rotation: [0, 20, 0]
  - name: LovaOutro
    position: [8, 0.4, 0]
    components:
      - BoxCollider: {size: [1, 0.6, 2]}
      - LovaOutro:
          lova: Lova
          ratukas1: Ratukas1
          ratukas2: Ratukas2
          ratukas3: Ratukas3
          ratukas4: Ratukas4
          ciuzinys: Ciuzinys
          antklode: Antklode
          destination: /LovaDestination
          lovaTrigger: LovaTrigger
          enemy: /Ghost
    children:
      - {name: Lova, components: [MeshRenderer: {}]}
      - {name: Ratukas1, components: [MeshRenderer: {}]}
      - {name: Ratukas2, components: [MeshRenderer: {}]}
      - {name: Ratukas3, components: [MeshRenderer: {}]}
      - {name: Ratukas4, components: [MeshRenderer: {}]}
      - {name: Ciuzinys, components: [MeshRenderer: {}]}
      - {name: Antklode, components: [MeshRenderer: {}]}
      - {name: LovaTrigger, components: [BoxCollider: {isTrigger: true}]}
  - name: LovaDestination
    position: [8, 0.4, 10]
    rotation: [0, 90, 0]
)";
    s += Ghost("headOffAudio: HeadOffSound", R"(
      - {name: GhostLight, components: [Light: {type: 1}]}
      - {name: HeadOffSound, components: [AudioSource: {clip: end_sting}]}
)");
    s += kFinalDoor;
    s += R"(  - name: WardDoor
    tag: door
    position: [3, 1, 3]
    components: [BoxCollider: {size: [1, 2, 0.1]}]
    children:
      - name: WardDoorTrigger
        tag: doorTrigger
        components: [BoxCollider: {isTrigger: true}, DoorTrigger: {}]
)";
    return s;
}
inline const std::string kChapter = ChapterScene();

// A shot's animation: the camera sequence with its events at the given times.
inline std::string Shot(float length, const std::string& events) {
    return "base: camera_sequence\nclips:\n  Sequence:\n    length: " + std::to_string(length) +
           "\n    events:\n" + events;
}

class ChapterTest : public gametest::GameTest {
protected:
    // The chapter kit, or that text with objects of a test's own added.
    explicit ChapterTest(const std::string& sceneText = kChapter)
        : GameTest([sceneText](gametest::DataFolder& f) { f.FiveScenes(sceneText); }) {
        engine::InstallPhysics(engine_);
        engine::InstallNavigation(engine_);
        engine::InstallAudio(engine_);
        engine::InstallAnimation(engine_);
        engine::InstallUi(engine_);
        // The frame-rate measuring of a first run would take the chapter over.
        engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_QualityTested, 1);
    }

    // Builds chapter scene n, gives the named cameras their shots, and runs the first frame.
    void Open(int n, const std::vector<std::pair<std::string, std::string>>& shots = {}) {
        engine_.LoadSceneNow(n);
        for (const auto& [camera, controller] : shots)
            if (auto* anim = Get<engine::Animator>(camera))
                anim->runtimeAnimatorController = engine::AnimatorController::LoadText(
                    controller, camera + ".yaml", (engine_.dataRoot() / "data" / "animation").string());
        Step();
    }

    // Runs whole frames for about this long.
    void Run(float seconds) { Step(static_cast<int>(seconds / gametest::kFrame + 0.5f)); }

    // The final door, freed by the wired switch, opened by the player's action.
    void OpenTheFinalDoor() {
        auto* pm = Get<Pomby::PlayerManager>("Player");
        auto* door = Get<Pomby::Door>("DurysLigonineTipas2.005");
        door->closed = false;
        pm->doorRef = door;
        pm->actualItem = 1;
        pm->TakeAction();
    }

    // Whether the object's camera is the one shown and heard.
    bool Live(const std::string& cameraObject) {
        return Get<engine::Camera>(cameraObject)->enabled &&
               Get<engine::AudioListener>(cameraObject)->enabled;
    }
    const GameplayTranslate& Texts() { return *Get<GameplayTranslate>("Internal"); }
};

}  // namespace storytest
