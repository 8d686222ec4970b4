// The shared house's electric light is in the baked sets, so that the outage shows: its ceiling lamps
// are baked, lit in the lights-on set only, and their shades glow only then.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/render/FrameRules.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Render.h"

namespace {

using namespace engine;

TEST(HouseLight, TheSharedHousesCeilingLampsAreBakedAndGoOutWithTheMains) {
    EngineConfig config;
    config.dataRoot = DUSK_SOURCE_ROOT;
    Engine engine(config);
    RegisterModuleTypes(engine.types());
    engine.LoadSceneFileNow(std::filesystem::path(DUSK_SOURCE_ROOT) / "scenes" / "test" / "site.yaml");
    engine.Frame(1.0f / 60.0f);
    Scene& scene = *engine.activeScene();
    LightRoles roles;
    roles.Assign(scene);
    int lamps = 0, baked = 0;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        const Transform* lamp = l->transform().parent();
        if (!lamp || !lamp->Find("Shade")) continue;  // not a ceiling lamp
        ++lamps;
        SCOPED_TRACE(lamp->gameObject().name);
        const MeshRenderer* shade = lamp->Find("Shade")->gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(shade, nullptr);
        if (!roles.IsBaked(*l)) {
            // One the game switches stays drawn every frame; its shade follows it, not the sets.
            EXPECT_EQ(FixtureGlow(*shade, roles, false), 1.0f);
            continue;
        }
        ++baked;
        EXPECT_TRUE(l->mains);
        EXPECT_EQ(FixtureGlow(*shade, roles, true), 1.0f);
        EXPECT_EQ(FixtureGlow(*shade, roles, false), 0.0f) << "a shade glowing through the outage";
    }
    EXPECT_GE(lamps, 10) << "the house has its ceiling lamps";
    EXPECT_GE(baked * 4, lamps * 3) << "most of the house's light is baked: " << baked << " of " << lamps;
}

}  // namespace
