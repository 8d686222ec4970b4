// Automation scripts, parsed and run against a small stage scene: any bytes run or fail with a
// ScriptError naming the line. Frames are budgeted, so that a script that asks for a billion of them
// ends the input rather than the fuzzer.

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "FuzzCommon.h"
#include "app/Modules.h"
#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/PrefsStore.h"

namespace {

struct OutOfFrames {};

class BudgetFrames : public engine::ScriptFrames {
public:
    int left = 0;
    void Advance(engine::Engine& engine, float dt) override {
        if (--left < 0) throw OutOfFrames{};
        engine.Frame(dt);
        engine.input().BeginFrame();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::PrefsStore prefs;
    static engine::Engine& engine = []() -> engine::Engine& {
        static engine::Engine e(engine::EngineConfig{fuzz::SourceRoot()}, &prefs);
        InstallModules(e, ModuleOptions{true, {}});
        return e;
    }();
    prefs.DeleteAll();
    try {
        engine.LoadSceneFileNow(std::filesystem::path(FUZZ_DIR) / "stage.yaml");
    } catch (const engine::LoadError& e) {
        // The stage itself always loads: failing now means an earlier script changed what it is made of.
        std::fprintf(stderr, "the stage no longer loads: %s\n", e.what());
        std::abort();
    }
    BudgetFrames frames;
    frames.left = 120;
    std::ostringstream out;
    engine::ScriptRunner runner(engine, 1.0f / 30.0f, out, &frames);
    try {
        runner.Run(std::string(fuzz::Text(data, size)), "fuzzed.txt");
        fuzz::Say("ran " + std::to_string(runner.framesRun()) + " frames");
    } catch (const engine::ScriptError& e) {
        fuzz::Say(e.what());
    } catch (const engine::LoadError& e) {  // a `load` of a broken scene file
        fuzz::Say(e.what());
    } catch (const OutOfFrames&) {
        fuzz::Say("out of frames");
    }
    return 0;
}
