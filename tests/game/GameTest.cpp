/*
 * Sets up what a game test runs on and clears it away afterwards. A test works either on the
 * source tree's data or on a scratch folder that is filled before the engine is constructed. All
 * component types are then registered with that engine, after which scenes can be loaded from
 * text, built in code or loaded by number. Step drives the frames, and Obj finds objects by name
 * for the checks.
 */
#include "GameTest.h"

#include <unistd.h>

#include <fstream>

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/Level.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/Screen.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace gametest {

// LoadSceneText is handed the registry filled here, so a new module's types have to be added to
// this list before scene text can use them.
void RegisterEverything(engine::TypeRegistry& r) {
    engine::RegisterPhysicsTypes(r);
    engine::RegisterNavigationTypes(r);
    engine::RegisterAnimationTypes(r);
    engine::RegisterAudioTypes(r);
    engine::RegisterRenderTypes(r);
    engine::RegisterUiTypes(r);
    engine::RegisterLevelTypes(r);
    engine::RegisterPlatformTypes(r);
    Pomby::RegisterGameTypes(r);
}

// ---- DataFolder -----------------------------------------------------------------------------------

DataFolder::DataFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running side by side apart, and the test's name
    // separates the folders within one process.
    std::string name = "duskhouse_test_" + std::to_string(getpid());
    if (test) name += std::string("_") + test->test_suite_name() + "_" + test->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised names
    root_ = fs::temp_directory_path() / name;
    // Clears what an earlier run may have left under the same name. Links are removed without
    // following them, so the source tree is untouched.
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    const fs::path source = DUSK_SOURCE_ROOT;
    // These are links, not copies: anything written below data/ or scenes/prefabs/ would land in
    // the source tree. Tests should write beside them.
    fs::create_directory_symlink(source / "data", root_ / "data");
    fs::create_directory_symlink(source / "scenes" / "prefabs", root_ / "scenes" / "prefabs");
}

DataFolder::~DataFolder() {
    std::error_code ec;
    // The error_code form reports failure without throwing a filesystem error, which would end the
    // process if it left a destructor.
    fs::remove_all(root_, ec);
}

void DataFolder::Write(const std::string& relativePath, const std::string& text) {
    const fs::path file = root_ / relativePath;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A file's position is its scene number, and one file may be listed more than once to run under
// several numbers.
void DataFolder::BuildList(const std::vector<std::string>& sceneFiles) {
    std::string list = "scenes:\n";
    for (const std::string& f : sceneFiles) list += "  - " + f + "\n";
    Write("scenes/build.yaml", list);
}

void DataFolder::FiveScenes(const std::string& sceneText) {
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back("s" + std::to_string(i) + ".yaml");
        Write("scenes/" + files.back(), sceneText);
    }
    BuildList(files);
}

// ---- GameTest -------------------------------------------------------------------------------------

namespace {

engine::EngineConfig ConfigOn(const fs::path& dataRoot) {
    engine::EngineConfig config;
    config.dataRoot = dataRoot;
    return config;
}

// Runs inside the constructor's initialiser list: the folder is created and filled before its path
// reaches the engine's configuration.
fs::path Filled(std::optional<DataFolder>& folder, const std::function<void(DataFolder&)>& fill) {
    folder.emplace();
    fill(*folder);
    return folder->path();
}

}  // namespace

// The screen and the quality level are the one window's state, which game code sets: every test
// starts from the state a new process has and leaves that state behind.
GameTest::GameTest() : engine_(ConfigOn(DUSK_SOURCE_ROOT), &prefs_) {
    engine::Screen::Reset();
    RegisterEverything(engine_.types());
}

GameTest::GameTest(const std::function<void(DataFolder&)>& fill)
    : engine_(ConfigOn(Filled(folder_, fill)), &prefs_) {
    engine::Screen::Reset();
    RegisterEverything(engine_.types());
}

GameTest::~GameTest() {
    engine::Screen::Reset();
}

engine::Scene& GameTest::LoadText(const std::string& sceneText, bool start) {
    engine::Scene& s = engine_.NewEmptyScene("test");
    engine::LoadSceneText(s, sceneText, "test.yaml", engine_.dataRoot(), engine_.types());
    // With start off, the caller can still change the loaded objects, and then has to start the
    // scene itself.
    if (start) {
        engine_.StartScene();
        Step();
    }
    return s;
}

engine::Scene& GameTest::NewScene(const std::string& name) {
    return engine_.NewEmptyScene(name);
}

engine::Scene& GameTest::LoadNumbered(int n) {
    engine_.LoadSceneNow(n);
    Step();
    return scene();
}

void GameTest::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        // A test may run without the physics module, in which case there is nothing to
        // synchronise.
        if (auto* physics = engine_.GetSystem<engine::PhysicsSystem>()) physics->SyncTransforms();
        engine_.Frame(dt);
    }
}

engine::GameObject* GameTest::Obj(const std::string& name) const {
    if (engine::Scene* s = engine_.activeScene())
        for (engine::GameObject* o : s->AllObjects())
            if (o->name == name) return o;
    // Marks the test as failed but does not stop it, so callers get null and must cope with it, as
    // Get does.
    ADD_FAILURE() << "no object " << name;
    return nullptr;
}

}  // namespace gametest
