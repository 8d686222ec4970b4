// Every shipped scene and prefab loads with the types the game registers.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> YamlFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".yaml" && e.path().filename() != "build.yaml") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class SceneFiles : public ::testing::Test {
protected:
    fs::path root_ = DUSK_SOURCE_ROOT;
};

TEST_F(SceneFiles, TheBuildListNamesFiveScenesThatLoad) {
    engine::EngineConfig config;
    config.dataRoot = root_;
    engine::Engine engine(config);
    RegisterModuleTypes(engine.types());
    ASSERT_EQ(engine.sceneCount(), 5);
    for (int i = 0; i < engine.sceneCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NO_THROW(engine.LoadSceneNow(i));
        ASSERT_NE(engine.activeScene(), nullptr);
        EXPECT_EQ(engine.activeScene()->buildIndex(), i);
        // Every scene has its hub object.
        EXPECT_NE(engine.activeScene()->FindWithTag("Internal"), nullptr);
        engine.Frame(1.0f / 60.0f);
    }
}

TEST_F(SceneFiles, EveryTestSceneLoads) {
    for (const fs::path& file : YamlFiles(root_ / "scenes" / "test")) {
        SCOPED_TRACE(file.string());
        engine::EngineConfig config;
        config.dataRoot = root_;
        engine::Engine engine(config);
        RegisterModuleTypes(engine.types());
        EXPECT_NO_THROW(engine.LoadSceneFileNow(file));
    }
}

TEST_F(SceneFiles, EveryPrefabInstantiates) {
    // Prefabs name materials of data/materials, found through the engine's data root as in the game.
    engine::EngineConfig config;
    config.dataRoot = root_;
    engine::Engine engine(config);
    for (const fs::path& file : YamlFiles(root_ / "scenes" / "prefabs")) {
        SCOPED_TRACE(file.string());
        engine::TypeRegistry types;
        RegisterModuleTypes(types);
        engine::Scene scene("prefab-check", -1, &types);
        std::string text = "objects:\n  - prefab: " + file.stem().string() + "\n";
        EXPECT_NO_THROW(engine::LoadSceneText(scene, text, "prefab-check", root_, types));
    }
}

}  // namespace
