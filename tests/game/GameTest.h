#pragma once
// What every game test stands on: an engine of its own, which holds its own component types (every
// type of the engine modules and of the game) and its own preferences, in memory. Nothing a test
// does reaches another test through the registry or the preferences.
//
// A fixture of a test folder derives from GameTest, installs the modules it runs with and builds its
// scene: from scene text (LoadText), in code (NewScene), or as numbered scenes of a data folder of its
// own (the DataFolder constructor), for the behaviour that depends on the chapter number.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
class TypeRegistry;
}

namespace gametest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Every component type of the engine modules and of the game.
void RegisterEverything(engine::TypeRegistry& registry);

// A scratch data folder for one test: the game's data/ and scenes/prefabs/ linked in, scene files and
// a build list written by the test. Removed when the test ends.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return root_; }
    // A file under the folder, e.g. Write("scenes/s2.yaml", text).
    void Write(const std::string& relativePath, const std::string& text);
    // scenes/build.yaml numbering the given files of scenes/ from 0.
    void BuildList(const std::vector<std::string>& sceneFiles);
    // Five numbered scenes (the menu, the ride and the three chapters), all built from one text.
    void FiveScenes(const std::string& sceneText);

private:
    std::filesystem::path root_;
};

class GameTest : public ::testing::Test {
protected:
    // An engine on the source tree's data.
    GameTest();
    // An engine on a data folder of the test's own, filled before the engine reads its build list.
    explicit GameTest(const std::function<void(DataFolder&)>& fill);
    ~GameTest() override;

    // Replaces the scene with one read from scene text, then (unless told not to) starts it and runs
    // its first frame.
    engine::Scene& LoadText(const std::string& sceneText, bool start = true);
    // Replaces the scene with an empty one, to be built in code and started with StartScene.
    engine::Scene& NewScene(const std::string& name = "test");
    // Loads scene number n and runs its first frame.
    engine::Scene& LoadNumbered(int n);

    // Runs frames. The physics world first catches up with whatever the test moved since the last
    // frame, as it would have after the game's own moves.
    void Step(int frames = 1, float dt = kFrame);

    engine::Scene& scene() const { return *engine_.activeScene(); }
    // The first object of the name in the active scene, active or not; a test failure when none is.
    engine::GameObject* Obj(const std::string& name) const;
    template <class T>
    T* Get(const std::string& name) const {
        engine::GameObject* o = Obj(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    std::optional<DataFolder> folder_;  // before the engine, which reads it

protected:
    engine::PrefsStore prefs_;
    engine::Engine engine_;
};

}  // namespace gametest
