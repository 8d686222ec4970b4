// Every shipped scene and prefab loads with the types the game registers.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> YamlFiles(const fs::path& dir, bool subfolders = false) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    auto take = [&](const fs::path& p) {
        if (p.extension() == ".yaml" && p.filename() != "build.yaml") out.push_back(p);
    };
    if (subfolders)
        for (const auto& e : fs::recursive_directory_iterator(dir)) take(e.path());
    else
        for (const auto& e : fs::directory_iterator(dir)) take(e.path());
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
    const fs::path prefabs = root_ / "scenes" / "prefabs";
    for (const fs::path& file : YamlFiles(prefabs, true)) {
        SCOPED_TRACE(file.string());
        engine::TypeRegistry types;
        RegisterModuleTypes(types);
        engine::Scene scene("prefab-check", -1, &types);
        std::string name = fs::relative(file, prefabs).replace_extension().generic_string();
        // Beside the chapter's hub, which the interface's buttons call.
        std::string text = "objects:\n  - prefab: kit/hub\n  - prefab: " + name + "\n";
        try {
            engine::LoadSceneText(scene, text, "prefab-check", root_, types);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(SceneFiles, EveryPlanBuilds) {
    engine::EngineConfig config;
    config.dataRoot = root_;
    engine::Engine engine(config);
    for (const fs::path& file : YamlFiles(root_ / "scenes" / "plans")) {
        SCOPED_TRACE(file.string());
        for (const char* exterior : {"false", "true"}) {
            engine::TypeRegistry types;
            RegisterModuleTypes(types);
            engine::Scene scene("plan-check", -1, &types);
            std::string text = "objects:\n  - name: Site\n    plan: {file: " + file.stem().string() + ", exterior: " +
                               exterior + "}\n";
            try {
                engine::LoadSceneText(scene, text, "plan-check", root_, types);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

}  // namespace
