// Every scene of the build and every test scene passes the level checks: targets on the look layer,
// nothing inside a wall, every room and opening of its plans reachable from the player's start, no
// two buttons of one name.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/SceneCheck.h"
#include "game/core/Layers.h"
#include "game/player/Interactions.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

std::vector<fs::path> Scenes() {
    fs::path root = DUSK_SOURCE_ROOT;
    std::vector<fs::path> out;
    for (const std::string& s : ReadBuildList(root)) out.push_back(root / "scenes" / s);
    for (const auto& e : fs::directory_iterator(root / "scenes" / "test"))
        if (e.path().extension() == ".yaml") out.push_back(e.path());
    std::sort(out.begin() + 5, out.end());
    return out;
}

SceneCheckOptions Options() {
    SceneCheckOptions o;
    o.lookLayer = Pomby::Layers::CamRayCast;
    for (const Pomby::TargetRow* row : Pomby::Interactions::Get().targets())
        for (const Pomby::TargetTag& t : row->tags) o.targetTags.insert(t.tag);
    // The outage swings the cellar door open onto the look layer; the bronze key comes into reach
    // when the tin can over it falls.
    o.laterTargets = {"Durys.006", "bronzinis_raktas"};
    return o;
}

TEST(SceneCheck, EveryBuildAndTestScenePasses) {
    for (const fs::path& file : Scenes()) {
        SCOPED_TRACE(file.string());
        EngineConfig config;
        config.dataRoot = DUSK_SOURCE_ROOT;
        Engine engine(config);
        InstallModules(engine, ModuleOptions{true, ""});
        engine.LoadSceneFileNow(file);
        for (const std::string& problem : CheckScene(*engine.activeScene(), Options()))
            ADD_FAILURE() << problem;
    }
}

// The checks find what they look for: a scene with one mistake of each kind.
TEST(SceneCheck, EachKindOfMistakeIsFound) {
    EngineConfig config;
    config.dataRoot = DUSK_SOURCE_ROOT;
    Engine engine(config);
    InstallModules(engine, ModuleOptions{true, ""});
    Scene& scene = engine.NewEmptyScene("mistakes");
    LoadSceneText(scene, R"(
objects:
  - name: Showroom
    plan: showroom
    edit:
      # A case in the arch between the kitchen and the bathroom's neighbours: the bathroom and the
      # rooms beyond can no longer be reached, doors open or not.
      Ground/Kitchen/Pantry: {position: [6.2, 0, 0.9]}
  - name: LostKey
    tag: raktas
    position: [2, 0.9, 2]
    components: [BoxCollider: {}]
  - name: HiddenKey
    tag: bronzinis_raktas
    position: [2, 0.9, 1]
    components: [BoxCollider: {}]
  - name: Buried
    parent: /Showroom/Ground/Bedroom
    position: [7, 1, 2.5]
    components: [BoxCollider: {size: [0.1, 0.1, 0.1]}]
  - prefab: kit/player
    position: [3.5, 0.9, 1.5]
  - name: Dialog
    components: [RectTransform, Canvas]
    children:
      - {name: ButtonClose, components: [RectTransform, Image, Button]}
      - {name: ButtonOk, components: [RectTransform, Image, Button]}
  - name: OtherDialog
    components: [RectTransform, Canvas]
    children:
      - {name: ButtonClose, components: [RectTransform, Image, Button]}
      - {name: TitleOk, components: [RectTransform, Text]}
)",
                  "mistakes.yaml", DUSK_SOURCE_ROOT, engine.types());
    engine.StartScene();
    std::vector<std::string> problems = CheckScene(scene, Options());
    auto found = [&](const std::string& what) {
        for (const std::string& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(found("LostKey [raktas]: its collider is on layer 0"));
    EXPECT_FALSE(found("HiddenKey")) << "a target the game brings into reach later may start off the layer";
    EXPECT_TRUE(found("Buried: stands inside a wall"));
    EXPECT_TRUE(found("room Showroom/Ground/Bathroom: the player cannot walk there"));
    EXPECT_TRUE(found("opening Showroom/Ground/KitchenDoorway: the player's capsule does not fit"));
    EXPECT_FALSE(found("room Showroom/Ground/Kitchen:")) << "the kitchen itself is still open";
    EXPECT_TRUE(found("ButtonClose: 2 buttons have this name: Dialog/ButtonClose OtherDialog/ButtonClose"));
    EXPECT_FALSE(found("ButtonOk:"));
}

}  // namespace
