// A level built from its plan looks the same drawn merged as drawn box by box, from inside and from
// outside, and merging takes its many boxes down to a few draws. Needs an X display (xvfb).

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneLoader.h"
#include "engine/level/Level.h"
#include "engine/physics/Physics.h"
#include "tests/backends/desktop/DrawFixture.h"

using namespace engine;

namespace {

const std::filesystem::path kData = std::filesystem::path(DUSK_SOURCE_ROOT) / "tests" / "engine" / "level" / "data";

class PlanDraw : public engine::testing::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        if (!Ready()) return;
        RegisterPhysicsTypes(engine.types());
        RegisterLevelTypes(engine.types());
        Scene& s = *engine.activeScene();
        LoadSceneText(s, "objects:\n  - name: House\n    plan: cottage\n", "cottage-draw.yaml", kData, engine.types());
        settings->ambientLight = {0.08f, 0.08f, 0.09f, 1};
        GameObject* lamp = s.CreateGameObject("Lamp");
        lamp->transform().SetPosition({3, 2.3f, 2});
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point, light->intensity = 3, light->range = 9;
        GameObject* moon = s.CreateGameObject("Moon");
        moon->transform().SetEulerAngles({40, 30, 0});
        auto* sky = moon->AddComponent<Light>();
        sky->type = LightType::Directional, sky->intensity = 0.5f;
    }

    // Every object static as the plan made it, or nothing static at all; the renderer merges when it
    // meets a scene, so it is made to meet it again.
    void Merge(bool on) {
        Scene& s = *engine.activeScene();
        if (asBuilt.empty())
            for (GameObject* o : s.AllObjects()) asBuilt.emplace_back(o, o->isStatic);
        for (auto& [o, wasStatic] : asBuilt) o->isStatic = on && wasStatic;
        render->OnSceneLoaded(s);
    }

    std::vector<std::pair<GameObject*, bool>> asBuilt;
};

double MeanDifference(const TextureImage& a, const TextureImage& b, double* largeShare) {
    size_t pixels = a.rgba.size() / 4, large = 0;
    double sum = 0;
    for (size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(static_cast<int>(a.rgba[p * 4 + c]) - static_cast<int>(b.rgba[p * 4 + c]));
            sum += d;
            worst = std::max(worst, d);
        }
        if (worst > 8) ++large;
    }
    *largeShare = static_cast<double>(large) / static_cast<double>(pixels);
    return sum / static_cast<double>(pixels * 3);
}

TEST_F(PlanDraw, MergedTheShellLooksAsItDoesBoxByBoxInFewerDraws) {
    struct Shot {
        const char* where;
        Vector3 at, lookAt;
    };
    const Shot shots[] = {
        {"in the hall, toward the kitchen door and the stair", {1.0f, 1.6f, 0.7f}, {6, 1.0f, 3}},
        {"in the kitchen, toward its window", {7.0f, 1.6f, 3.2f}, {12, 1.2f, 2.5f}},
        {"outside, at the front path", {3, 1.6f, -7}, {3, 1.8f, 0}},
    };
    // Levels whose per-pixel light budget holds both lights: below that each object, and each merged
    // cell, keeps only its strongest one, which is the budget at work rather than the merging.
    for (int level : {1, 3, 5}) {
        QualitySettings::SetQualityLevel(level);
        for (const Shot& shot : shots) {
            SCOPED_TRACE(std::string(shot.where) + ", level " + std::to_string(level));
            camera->transform().SetPosition(shot.at);
            camera->transform().LookAt(shot.lookAt);
            Merge(false);
            TextureImage apart = Draw();
            int apartDraws = render->stats().drawCalls;
            EXPECT_EQ(render->stats().cellsDrawn, 0);
            Merge(true);
            TextureImage merged = Draw();
            int mergedDraws = render->stats().drawCalls;
            EXPECT_GT(render->stats().cellsDrawn, 0);
            EXPECT_LT(mergedDraws * 4, apartDraws) << mergedDraws << " draws merged, " << apartDraws << " apart";
            double large = 0;
            EXPECT_LT(MeanDifference(apart, merged, &large), 0.5);
            EXPECT_LT(large, 0.002);
            EXPECT_GT(engine::testing::Area(merged, kW / 2, kH / 2, 20), 3) << "something lit is in view";
        }
    }
}

}  // namespace
