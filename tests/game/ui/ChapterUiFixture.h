#pragma once
// The chapter interface as the scenes carry it: scenes/test/dialogs.yaml (a small room, a player and a
// padlock) with the interface prefabs, loaded with every type and system the game has, headless.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Modules.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace chapterui {

namespace fs = std::filesystem;
using namespace engine;

inline const fs::path kRoot = DUSK_SOURCE_ROOT;

class ChapterUi : public ::testing::Test {
protected:
    ChapterUi() {
        Screen::Reset();
        AudioListener::SetVolume(1);
        Application::Reset();
        QualitySettings::SetQualityLevel(0);
        // A scratch data root of its own: the shipped scenes and data, and a build list that numbers
        // the fixture as every scene, so that restarting by number can be seen.
        root_ = fs::temp_directory_path() / ("dusk-chapterui-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directory_symlink(kRoot / "data", root_ / "data");
        fs::create_directory_symlink(kRoot / "scenes" / "prefabs", root_ / "scenes" / "prefabs");
        fs::copy_file(kRoot / "scenes" / "test" / "dialogs.yaml", root_ / "scenes" / "dialogs.yaml");
        std::ofstream(root_ / "scenes" / "build.yaml")
            << "scenes:\n  - dialogs.yaml\n  - dialogs.yaml\n  - dialogs.yaml\n  - dialogs.yaml\n  - dialogs.yaml\n";
        prefs_.Open(root_ / "prefs.txt");
        prefs_.SetInt(Pomby::PrefKeys::skevan_QualityTested, 1);  // no calibration overlay
        EngineConfig config;
        config.dataRoot = root_;
        engine_ = std::make_unique<Engine>(config, &prefs_);
        InstallModules(*engine_, ModuleOptions{true, {}});
        ui = engine_->GetSystem<UiSystem>();
    }
    ~ChapterUi() override {
        engine_.reset();
        PlayerPrefs::SetStore(nullptr);
        Application::Reset();
        Screen::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The fixture as the test scene outside the build list (-1), or as the scene of that number.
    void Load(int sceneNumber = -1) {
        if (sceneNumber < 0)
            engine_->LoadSceneFileNow(kRoot / "scenes" / "test" / "dialogs.yaml");
        else
            engine_->LoadSceneNow(sceneNumber);
        Frames(2);
    }
    void Frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine_->input().BeginFrame();
            engine_->Frame(dt);
        }
    }
    Scene& S() const { return *engine_->activeScene(); }
    GameObject* Obj(const std::string& name) const {
        GameObject* o = S().Find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return o;
    }
    template <class T>
    T* Get(const std::string& name) const {
        GameObject* o = Obj(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    bool On(const std::string& name) const {
        T* c = Get<T>(name);
        return c && c->enabled;
    }
    Pomby::GameplayControls& Controls() const { return *Get<Pomby::GameplayControls>("Internal"); }
    Pomby::MenuManager& Menu() const { return *Get<Pomby::MenuManager>("Internal"); }
    Pomby::PlayerManager& Player() const { return *Get<Pomby::PlayerManager>("Player"); }
    // A registered operation of the hub's GameplayControls, by name, as a binding calls it.
    void Call(const std::string& op) {
        const OperationInfo* info = Controls().type()->FindOperation(op);
        ASSERT_NE(info, nullptr) << op;
        info->call(Controls(), Value());
    }
    bool CanvasLive(const std::string& name) const {
        GameObject* c = Obj(name);
        return c && c->GetComponent<Canvas>()->enabled && c->GetComponent<CanvasScaler>()->enabled &&
               c->GetComponent<GraphicRaycaster>()->enabled;
    }
    // A left click with the mouse at the middle of the element, through the UI's own routing; fails
    // when the click would not reach that element's button.
    void ClickWithMouse(const std::string& name) {
        GameObject* o = Obj(name);
        ASSERT_NE(o, nullptr);
        Rect r = o->GetComponent<RectTransform>()->GetScreenRect();
        Vector2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        ASSERT_EQ(ui->HitTest(S(), p), o->GetComponent<Selectable>()) << name << " is not what a click there reaches";
        InputState& in = engine_->input();
        in.BeginFrame();
        in.mousePosition = p;
        in.mouseButton = in.mouseButtonDown = true;
        engine_->Frame(1 / 60.0f);
        in.BeginFrame();
        in.mouseButton = false;
        in.mouseButtonUp = true;
        engine_->Frame(1 / 60.0f);
        Frames(1);
    }
    void PressKey(const std::string& key) {
        engine_->input().BeginFrame();
        engine_->input().PressKey(key);
        engine_->Frame(1 / 60.0f);
        engine_->input().BeginFrame();
        engine_->input().ReleaseKey(key);
        engine_->Frame(1 / 60.0f);
    }

    fs::path root_;
    PrefsStore prefs_;
    std::unique_ptr<Engine> engine_;
    UiSystem* ui = nullptr;
};

}  // namespace chapterui
