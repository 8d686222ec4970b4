// Every shipped scene, prefab and plan loads with the types the game registers, and so do the
// scene examples of the docs, as they stand there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/MeshRenderer.h"

namespace fs = std::filesystem;

namespace {

// Feeds YAML from the source tree to the scene loader and turns an exception into a test failure.
// The folder tests take their files from YamlFiles, so a new file in such a folder is covered
// without a change here; the documentation tests cut their text out with Example. Types have to be
// registered before anything that uses them is loaded, so RegisterModuleTypes comes first, on the
// engine's own registry or on a separate one handed to a scene. The prefab and plan tests load
// into scenes of their own but keep an engine alive around them for its data root.
std::vector<fs::path> YamlFiles(const fs::path& dir, bool subfolders = false) {
    std::vector<fs::path> out;
    // A directory iterator throws on a missing path, so a folder that does not exist is answered
    // with an empty list instead.
    if (!fs::exists(dir)) return out;
    auto take = [&](const fs::path& p) {
        if (p.extension() == ".yaml" && p.filename() != "build.yaml") out.push_back(p);
    };
    if (subfolders)
        for (const auto& e : fs::recursive_directory_iterator(dir)) take(e.path());
    else
        for (const auto& e : fs::directory_iterator(dir)) take(e.path());
    // Directory iteration has no fixed order; sorting makes the files load, and the failures
    // print, in the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// The first YAML block after a heading of a document, as it stands there; "" when there is none.
std::string Example(const fs::path& doc, const std::string& heading) {
    std::ifstream in(doc);
    std::string line, block;
    bool underHeading = false, inBlock = false;
    while (std::getline(in, line)) {
        // The block state is tested first because a YAML comment also starts with "#": inside the
        // block it has to be kept as text and not taken for a heading.
        if (inBlock) {
            if (line == "```") return block;
            block += line + "\n";
        } else if (line.rfind("#", 0) == 0) {
            // A heading of any level sets the flag anew, so one without the wanted text ends the
            // section. The match is on a part of the line: "## Scene files" answers to "Scene
            // files".
            underHeading = line.find(heading) != std::string::npos;
        } else if (underHeading && line == "```yaml") {
            inBlock = true;
        }
    }
    // Also reached when the document cannot be opened or the block is never closed: a half-read
    // block is dropped, and the callers assert that the text is not empty.
    return "";
}

// The component that the architecture notes write as their example.
class Counter : public engine::Component {
public:
    int count = 0;
    // Differs from the 5 that the test expects, so reaching 5 shows that the scene's value
    // replaced this default.
    int target = 3;
    void Update() override {
        if (count < target) ++count;
    }
    static void Describe(engine::TypeBuilder<Counter>& t) {
        t.Field("count", &Counter::count);
        t.Field("target", &Counter::target);
    }
};

class SceneFiles : public ::testing::Test {
protected:
    // The tests build their paths from this root, and it is the data root of their engines too.
    fs::path root_ = DUSK_SOURCE_ROOT;
};

TEST_F(SceneFiles, TheBuildListNamesFiveScenesThatLoad) {
    engine::EngineConfig config;
    config.dataRoot = root_;
    engine::Engine engine(config);
    RegisterModuleTypes(engine.types());
    // The count is fixed on purpose: a scene added to or taken from the list needs this number
    // changed. It is read before any scene is loaded.
    ASSERT_EQ(engine.sceneCount(), 5);
    for (int i = 0; i < engine.sceneCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NO_THROW(engine.LoadSceneNow(i));
        ASSERT_NE(engine.activeScene(), nullptr);
        // One engine loads the scenes in turn, so the index tells the scene just asked for from
        // one left over by the previous round.
        EXPECT_EQ(engine.activeScene()->buildIndex(), i);
        // Every scene has its hub object.
        EXPECT_NE(engine.activeScene()->FindWithTag("Internal"), nullptr);
        engine.Frame(1.0f / 60.0f);
    }
}

TEST_F(SceneFiles, EveryTestSceneLoads) {
    for (const fs::path& file : YamlFiles(root_ / "scenes" / "test")) {
        SCOPED_TRACE(file.string());
        // A new engine for each file keeps one scene's state out of the next.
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
        // Declared before the scene, which gets a pointer to it: locals are destroyed in reverse
        // order, so the registry outlives its user.
        engine::TypeRegistry types;
        RegisterModuleTypes(types);
        engine::Scene scene("prefab-check", -1, &types);
        // Turns the path into the name a scene would write: "kit/hub.yaml" under the prefab folder
        // becomes "kit/hub", with forward slashes on every platform.
        std::string name = fs::relative(file, prefabs).replace_extension().generic_string();
        // Beside the chapter's hub, which the interface's buttons call.
        std::string text = "objects:\n  - prefab: kit/hub\n  - prefab: " + name + "\n";
        // Caught here so that the loader's message is shown and the loop goes on to the remaining
        // files.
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
        // Each plan is built twice, without and with its exterior. The words go straight into the
        // YAML text, which is why they are strings and not bools.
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

TEST_F(SceneFiles, TheSceneExampleOfTheArchitectureNotesLoadsAsItStands) {
    std::string text = Example(root_ / "docs" / "ARCHITECTURE.md", "Scene files");
    ASSERT_FALSE(text.empty());
    engine::EngineConfig config;
    config.dataRoot = root_;
    engine::Engine engine(config);
    RegisterModuleTypes(engine.types());
    // Counter is defined in this test and not by the game's modules, so it is registered beside
    // them, before the text that names it is loaded.
    engine.types().Register<Counter>("Counter");
    engine::Scene& scene = engine.NewEmptyScene("example");
    ASSERT_NO_THROW(engine::LoadSceneText(scene, text, "ARCHITECTURE.md", root_, engine.types()));
    engine.StartScene();
    // Three frames more than the target of 5 needs, so a counter that ran past its target would
    // show.
    for (int i = 0; i < 8; ++i) engine.Frame(1.0f / 60.0f);

    auto* counter = scene.Find("Internal")->GetComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->count, 5) << "counts up to the target the scene gave it";
    engine::GameObject* door = scene.Find("/Hall/KitchenDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->transform().localPosition().x, 2.0f, 1e-4f);
    engine::GameObject* handle = scene.Find("/Hall/KitchenDoor/Handle");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->GetComponent<engine::MeshRenderer>()->enabled);
    EXPECT_NEAR(scene.Find("/Hall/KitchenDoor/Leaf")->transform().localScale().z, 0.08f, 1e-4f);
}

TEST_F(SceneFiles, TheSharingExampleOfTheLevelNotesLoadsAsItStands) {
    std::string text = Example(root_ / "docs" / "LEVELS.md", "one plan, many scenes");
    ASSERT_FALSE(text.empty());
    engine::EngineConfig config;
    config.dataRoot = root_;
    engine::Engine engine(config);
    RegisterModuleTypes(engine.types());
    engine::Scene& scene = engine.NewEmptyScene("example");
    ASSERT_NO_THROW(engine::LoadSceneText(scene, text, "LEVELS.md", root_, engine.types()));

    engine::GameObject* kitchen = scene.Find("/Site/Ground/Kitchen");
    ASSERT_NE(kitchen, nullptr);
    engine::GameObject* dining = scene.Find("/Site/Ground/Kitchen/DiningSet");
    ASSERT_NE(dining, nullptr);
    EXPECT_NEAR(dining->transform().localPosition().z, 2.5f, 1e-4f) << "the edit moved it";
    // Looked up with FindAny, unlike the other objects here: this is the one expected to be
    // switched off.
    engine::GameObject* wardrobe = scene.FindAny("Site/Upper/GuestRoom/Wardrobe");
    ASSERT_NE(wardrobe, nullptr);
    EXPECT_FALSE(wardrobe->activeSelf());
    engine::GameObject* note = scene.Find("/Site/Ground/Kitchen/note2");
    ASSERT_NE(note, nullptr) << "built under the room it names";
    // The difference of two world positions, so the check does not depend on where the plan puts
    // the kitchen.
    engine::Vector3 offset = note->transform().position() - kitchen->transform().position();
    EXPECT_NEAR(offset.x, 3.0f, 1e-3f);
    EXPECT_NEAR(offset.z, 2.5f, 1e-3f);
    engine::GameObject* door = scene.Find("SecretDoor");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->transform().parent(), nullptr);
    EXPECT_EQ(door->transform().parent()->gameObject().name, "SecretDoorway") << "hung in the opening it names";
}

}  // namespace
