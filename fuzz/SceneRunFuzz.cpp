// A scene loaded and run for a few frames with every module of a headless run: what loads must also
// run without a crash. An exception from a frame ends the game with its message, as in the game.

#include "FuzzCommon.h"
#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::PrefsStore prefs;
    static engine::Engine& engine = []() -> engine::Engine& {
        static engine::Engine e(engine::EngineConfig{fuzz::SourceRoot()}, &prefs);
        InstallModules(e, ModuleOptions{true, {}});
        return e;
    }();
    prefs.DeleteAll();
    engine::Scene& scene = engine.NewEmptyScene("fuzzed.yaml");
    try {
        engine::LoadSceneText(scene, std::string(fuzz::Text(data, size)), "fuzzed.yaml", fuzz::SourceRoot(),
                              engine.types());
    } catch (const engine::LoadError& e) {
        fuzz::Say(e.what());
        return 0;
    }
    try {
        engine.StartScene();
        for (int i = 0; i < 6 && !engine.quitRequested(); ++i) {
            engine.Frame(1.0f / 30.0f);
            engine.input().BeginFrame();
        }
        fuzz::Say("ran");
    } catch (const std::exception& e) {
        fuzz::Say(std::string("a frame threw: ") + e.what());
    }
    return 0;
}
