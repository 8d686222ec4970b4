#pragma once
// The house tests' fixture: a chapter whose player stands at the origin and looks along +z from 1.7
// above the floor; its targets wait out of the look ray's reach until a test brings one in front of
// the camera. The scene is the test's own text, or five numbered copies of it (for what depends on
// the chapter number).

#include <string>

#include "GameTest.h"
#include "engine/core/Math.h"
#include "engine/ui/Ui.h"
#include "game/player/PlayerManager.h"
#include "game/text/GameplayTranslate.h"

namespace housetest {

class HouseTest : public gametest::GameTest {
protected:
    using GameTest::GameTest;

    // Where the look ray finds a target: 1.2 in front of the camera.
    static constexpr engine::Vector3 kInView{0, 1.7f, 1.2f};

    // The scene from text, started, with its player found.
    void LoadHouse(const std::string& sceneText, bool start = true) {
        looked_ = nullptr;
        LoadText(sceneText, start);
        if (start) pm_ = Get<Pomby::PlayerManager>("Player");
    }
    // Scene number n of the test's data folder, started, with its player found.
    void LoadChapter(int n) {
        looked_ = nullptr;
        LoadNumbered(n);
        pm_ = Get<Pomby::PlayerManager>("Player");
    }

    // Moves an object under the look ray and runs the targeting.
    void PutInView(engine::GameObject* o) {
        o->transform().SetPosition(kInView);
        Step();
    }
    // Brings the named target in front of the camera (putting the one brought before back where it
    // was) and runs the targeting.
    void LookAt(const std::string& name) {
        if (looked_) looked_->transform().SetPosition(lookedFrom_);
        looked_ = Obj(name);
        lookedFrom_ = looked_->transform().position();
        PutInView(looked_);
    }
    // Looks at the named target and acts on it.
    void Press(const std::string& name) {
        LookAt(name);
        pm_->TakeAction();
    }

    bool PromptShown() const { return Get<engine::Button>("ButtonE")->enabled; }
    std::string Prompt() const { return Get<engine::Text>("TextButtonE")->text; }
    std::string InfoLine() const { return Get<engine::Text>("TextInfo")->text; }
    GameplayTranslate& Texts() const { return *Get<GameplayTranslate>("Internal"); }

    Pomby::PlayerManager* pm_ = nullptr;

private:
    engine::GameObject* looked_ = nullptr;
    engine::Vector3 lookedFrom_{};
};

}  // namespace housetest
