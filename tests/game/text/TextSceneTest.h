#pragma once
// The text tests' fixture: an engine of the test's own on the source tree's data, with its own
// preferences in memory and the text table types, and an empty scene to put a table into.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "game/text/TextTypes.h"

namespace texttest {

class TextSceneTest : public ::testing::Test {
protected:
    TextSceneTest() { RegisterTextTypes(engine.types()); }

    // Starts the scene and runs its first frame, in which the tables read their language.
    void Run() {
        engine.StartScene();
        engine.Frame(1 / 60.f);
    }

    static engine::EngineConfig SourceData() {
        engine::EngineConfig c;
        c.dataRoot = DUSK_SOURCE_ROOT;
        return c;
    }

    engine::PrefsStore prefs_;
    engine::Engine engine{SourceData(), &prefs_};
    engine::Scene& scene = engine.NewEmptyScene();
};

}  // namespace texttest
