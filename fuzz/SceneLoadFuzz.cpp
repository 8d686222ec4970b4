// Scene files and prefab files, with every type the game registers: any bytes load or are refused
// with a LoadError naming the file, never a crash, a hang or memory without bound. FUZZ_PREFAB picks
// the prefab form (the input is a prefab file that a one-line scene instantiates).

#include "FuzzCommon.h"
#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Asset loaders find the data through the running engine.
    static engine::Engine running(engine::EngineConfig{fuzz::SourceRoot()});
    static const bool registered = (RegisterModuleTypes(running.types()), true);
    (void)registered;
    const std::string text(fuzz::Text(data, size));
    engine::Scene scene("fuzz", -1, &running.types());
    try {
#ifdef FUZZ_PREFAB
        fuzz::WriteFile(fuzz::Scratch() / "scenes" / "prefabs" / "fuzzed.yaml", text);
        engine::LoadSceneText(scene, "objects:\n  - prefab: fuzzed\n    name: Copy\n", "uses-prefab.yaml",
                              fuzz::Scratch(), running.types());
#else
        engine::LoadSceneText(scene, text, "fuzzed.yaml", fuzz::SourceRoot(), running.types());
#endif
        fuzz::Say("loaded");
    } catch (const engine::LoadError& e) {
        fuzz::Say(e.what());
    }
    return 0;
}
