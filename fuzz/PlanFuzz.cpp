// Floor plans: any bytes read or are refused with a LoadError; a plan that reads builds its geometry
// and, as a scene's `plan`, its objects without a crash.

#include "FuzzCommon.h"
#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/PlanData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine running(engine::EngineConfig{fuzz::SourceRoot()});
    static const bool registered = (RegisterModuleTypes(running.types()), true);
    (void)registered;
    const std::string text(fuzz::Text(data, size));
    try {
        engine::level::Plan plan = engine::level::ParsePlan(text, "fuzzed.yaml");
        engine::level::BuildGeometry(plan);
        engine::level::BuildGeometry(plan, true);
    } catch (const engine::LoadError& e) {
        fuzz::Say(e.what());
        return 0;
    }
    // The same plan as a scene's level, with prefabs at hand for its doors and furniture.
    fuzz::WriteFile(fuzz::Scratch() / "scenes" / "plans" / "fuzzed.yaml", text);
    static const bool linked = [] {
        // The shipped prefabs and those the level tests' plans use.
        const std::filesystem::path to = fuzz::Scratch() / "scenes" / "prefabs";
        std::filesystem::create_directories(to);
        for (const char* from : {"scenes/prefabs", "tests/engine/level/data/scenes/prefabs"}) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(fuzz::SourceRoot() / from, ec))
                std::filesystem::create_symlink(e.path(), to / e.path().filename(), ec);
        }
        return true;
    }();
    (void)linked;
    engine::Scene scene("fuzz", -1, &running.types());
    try {
        engine::LoadSceneText(scene, "objects:\n  - name: House\n    plan: fuzzed\n", "uses-plan.yaml",
                              fuzz::Scratch(), running.types());
        fuzz::Say("built");
    } catch (const engine::LoadError& e) {
        fuzz::Say(e.what());
    }
    return 0;
}
