#pragma once
// The player tests' fixture: a small chapter built in code. The hub carries the text table, the info
// line, the in-game dialogs, the touch controls and the HUD with its action button; the player stands
// on a floor with the main camera 0.8 above its origin, looking along +z from 1.7. Only physics runs:
// with no animation system a trigger that was set stays set, which is how a test sees that a door was
// told to open.

#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/animation/Animation.h"
#include "game/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/house/Door.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace playertest {

using engine::GameObject;
using engine::Vector3;

// A door controller with the door's one parameter.
inline std::shared_ptr<engine::AnimatorController> DoorController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->parameters.push_back({"OpenDoor", engine::AnimatorController::ParameterType::Trigger, false});
    c->states.push_back({"Closed", nullptr, 1});
    return c;
}

class PlayerTest : public gametest::GameTest {
protected:
    using GameTest::GameTest;

    // The chapter described above, on a square floor of the given side.
    void BuildChapter(float floorSide) {
        engine::InstallPhysics(engine_);
        scene_ = &NewScene("player");

        GameObject* hub = scene_->CreateGameObject("Internal");
        hub->tag = "Internal";
        gt_ = hub->AddComponent<GameplayTranslate>();
        hub->AddComponent<Pomby::InfoTextManager>();
        gControls_ = hub->AddComponent<Pomby::GameplayControls>();
        controls_ = hub->AddComponent<Pomby::Controls>();
        menu_ = hub->AddComponent<Pomby::MenuManager>();
        info_ = scene_->CreateGameObject("TextInfo")->AddComponent<engine::Text>();
        GameObject* image = scene_->CreateGameObject("ImageButtonE");
        image->AddComponent<engine::Image>();
        button_ = scene_->CreateGameObject("ButtonE")->AddComponent<engine::Button>();
        caption_ = scene_->CreateGameObject("TextButtonE")->AddComponent<engine::Text>();
        menu_->imageButtonE = image;
        menu_->buttonE = &button_->gameObject();
        menu_->textButtonE = &caption_->gameObject();

        GameObject* floor = scene_->CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.05f, 0});
        floor->AddComponent<engine::BoxCollider>()->size = {floorSide, 0.1f, floorSide};

        player_ = scene_->CreateGameObject("Player");
        player_->tag = "Player";
        player_->layer = Pomby::Layers::Player;
        player_->transform().SetPosition({0, 0.9f, 0});
        capsule_ = player_->AddComponent<engine::CharacterController>();
        capsule_->height = 1.75f;
        capsule_->radius = 0.3f;
        fps_ = player_->AddComponent<Pomby::FirstPersonController>();
        pm_ = player_->AddComponent<Pomby::PlayerManager>();
        GameObject* camObj = scene_->CreateGameObject("MainCamera", &player_->transform());
        camObj->tag = "MainCamera";
        camObj->transform().SetLocalPosition({0, 0.8f, 0});
        camera_ = camObj->AddComponent<engine::Camera>();
    }

    // A door with a box on the targeting layer and the door controller.
    Pomby::Door* MakeDoor(const std::string& name, const std::string& tag, Vector3 at) {
        GameObject* o = scene_->CreateGameObject(name);
        o->tag = tag;
        o->layer = Pomby::Layers::CamRayCast;
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->size = {1.0f, 1.0f, 0.1f};
        o->AddComponent<engine::Animator>()->runtimeAnimatorController = DoorController();
        return o->AddComponent<Pomby::Door>();
    }

    // Starts the scene and runs two frames: the starts, then a frame of targeting.
    void Start() {
        engine_.StartScene();
        Step(2);
    }
    static bool Opened(Pomby::Door* d) { return d->doorAnim && d->doorAnim->IsTriggerSet("OpenDoor"); }
    std::string InfoLine() const { return info_->text; }

    engine::Scene* scene_ = nullptr;
    GameplayTranslate* gt_ = nullptr;
    Pomby::GameplayControls* gControls_ = nullptr;
    Pomby::Controls* controls_ = nullptr;
    Pomby::MenuManager* menu_ = nullptr;
    engine::Text* info_ = nullptr;
    engine::Button* button_ = nullptr;
    engine::Text* caption_ = nullptr;
    GameObject* player_ = nullptr;
    engine::CharacterController* capsule_ = nullptr;
    Pomby::FirstPersonController* fps_ = nullptr;
    Pomby::PlayerManager* pm_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

}  // namespace playertest
