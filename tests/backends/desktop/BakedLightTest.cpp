// Baked light in the picture: a small room without a roof, seen from above, with a low wall across it,
// a baked lamp on the mains on one side, an open door, and the flashlight. Needs an X display (xvfb).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "backends/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 180;

class BakedLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
        RegisterRenderTypes(engine.types());
        Screen::Reset();
        QualitySettings::SetQualityLevel(3);
        DesktopOptions o;
        o.width = kW, o.height = kH, o.hidden = true, o.vsync = false;
        std::string error;
        window = DesktopWindow::Open(o, &error);
        ASSERT_TRUE(window) << error;
        render = std::make_unique<RenderSystem>(std::filesystem::path(DUSK_SOURCE_ROOT) / "data" / "shaders");
        render->SetWindowSize(window->drawableWidth(), window->drawableHeight());
        render->SetLightBaking(LightBaking::Wait);  // kept in memory only
        Screen::SetWindowSize(window->drawableWidth(), window->drawableHeight());

        Scene& s = engine.NewEmptyScene();
        GameObject* camObj = s.CreateGameObject("Camera");
        camObj->transform().SetPosition({0, 6, -4.5f});
        camObj->transform().LookAt({0, 0, 0.3f});
        camera = camObj->AddComponent<Camera>();
        camera->backgroundColor = Color::black();
        settings = s.CreateGameObject("Settings")->AddComponent<RenderSettings>();
        settings->ambientLight = {0.02f, 0.02f, 0.025f, 1};
        settings->bakedLightsOn = settings->bakedLightsOff = Color::black();
        // No grain or vignette at the levels with effects: these tests read exact pixels.
        settings->filmGrain = 0, settings->vignette = 0;

        Static("Floor", {0, -0.05f, 0}, {8, 0.1f, 6}, "#a09888");
        Static("Wall", {0, 0.6f, 0}, {0.2f, 1.2f, 4}, "#a09888");
        GameObject* lamp = s.CreateGameObject("Lamp");
        lamp->isStatic = true;
        lamp->transform().SetPosition({-2, 1.0f, 0});
        Light* l = lamp->AddComponent<Light>();
        l->type = LightType::Point, l->color = Color::white(), l->intensity = 4, l->range = 5;
        // The door is not static: it gets the lamp's light every frame.
        GameObject* door = s.CreateGameObject("Door");
        door->transform().SetPosition({-2, 0.5f, 1.5f});
        door->transform().SetLocalScale({0.8f, 1.0f, 0.05f});
        door->AddComponent<MeshRenderer>()->materials = {Material::FromDescription("#a09888")};
        torch = camObj->AddComponent<Light>();
        torch->type = LightType::Spot, torch->color = Color::white(), torch->intensity = 6, torch->range = 15;
        torch->spotAngle = 12;
        torch->enabled = false;
    }
    void TearDown() override {
        if (render) render->Shutdown();
    }
    void Static(const char* name, Vector3 at, Vector3 size, const char* material) {
        GameObject* o = engine.activeScene()->CreateGameObject(name);
        o->isStatic = true;
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(size);
        o->AddComponent<MeshRenderer>()->materials = {Material::FromDescription(material)};
    }
    TextureImage Draw() {
        if (!started) engine.StartScene(), started = true;
        render->Draw(*engine.activeScene());
        return render->ReadPixels();
    }
    std::pair<int, int> PixelOf(Vector3 world) const {
        Matrix4 vp = camera->ProjectionMatrix(static_cast<float>(kW) / kH) * camera->ViewMatrix();
        Vector3 ndc = vp.MultiplyPoint(world);
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kW), static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
    }
    int Brightness(const TextureImage& img, Vector3 world, int r = 2) const {
        auto [x, y] = PixelOf(world);
        int sum = 0, n = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i) {
                const uint8_t* p = img.Pixel(std::clamp(i, 0, kW - 1), std::clamp(j, 0, kH - 1));
                sum += (p[0] + p[1] + p[2]) / 3, ++n;
            }
        return sum / n;
    }

    Engine engine{EngineConfig{}};
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<RenderSystem> render;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
    Light* torch = nullptr;
    bool started = false;
};

TEST_F(BakedLightTest, ALampLightsTheFloorUnderItAndNotBehindAWall) {
    TextureImage img = Draw();
    ASSERT_TRUE(render->stats().baked);
    int under = Brightness(img, {-2, 0, 0}), behind = Brightness(img, {1.5f, 0, 0});
    EXPECT_GT(under, 90) << "the lamp's pool";
    EXPECT_LT(behind, under / 4) << "the wall's shadow";
    EXPECT_GT(Brightness(img, {-0.11f, 0.6f, -1}, 1), 4 * Brightness(img, {0.11f, 0.6f, -1}, 1) + 10)
        << "the wall's side that faces the lamp";
    EXPECT_GT(Brightness(img, {-2, 0.5f, 1.47f}), 30) << "the door is lit by the lamp although it may move";
}

TEST_F(BakedLightTest, TheLightsOffSetIsDarkerEverywhereButWhereTheFlashlightPoints) {
    torch->enabled = true;
    torch->transform().LookAt({2, 0, 1.5f});
    settings->SetLightmapSet(RenderSettings::kLightsOn);
    TextureImage on = Draw();
    settings->SetLightmapSet(RenderSettings::kLightsOff);
    TextureImage off = Draw();
    int beam = 0;
    for (int y = 4; y < kH; y += 8)
        for (int x = 4; x < kW; x += 8) {
            const uint8_t *a = on.Pixel(x, y), *b = off.Pixel(x, y);
            for (int c = 0; c < 3; ++c) ASSERT_LE(b[c], a[c] + 2) << "at " << x << "," << y;
        }
    EXPECT_LT(Brightness(off, {-2, 0, 0}), Brightness(on, {-2, 0, 0}) / 4) << "the lamp's pool is gone";
    EXPECT_LT(Brightness(off, {-2, 0.5f, 1.47f}), Brightness(on, {-2, 0.5f, 1.47f}) / 3) << "so is its light on the door";
    beam = Brightness(off, {2, 0, 1.5f});
    EXPECT_GT(beam, 60) << "the flashlight still shows the floor";
    EXPECT_NEAR(beam, Brightness(on, {2, 0, 1.5f}), 6);
}

TEST_F(BakedLightTest, SwitchingTheSetChangesTheNextFrame) {
    int lit = Brightness(Draw(), {-2, 0, 0});
    ASSERT_GT(lit, 90);
    for (int round = 0; round < 2; ++round) {
        settings->SetLightmapSet(RenderSettings::kLightsOff);
        EXPECT_LT(Brightness(Draw(), {-2, 0, 0}), lit / 4) << "round " << round;
        settings->SetLightmapSet(RenderSettings::kLightsOn);
        EXPECT_NEAR(Brightness(Draw(), {-2, 0, 0}), lit, 2) << "round " << round;
    }
}

// Dark mode changes the moon's intensity while the game runs: the baked moonlight follows at once.
TEST_F(BakedLightTest, TheMoonsColourAndIntensityAreAppliedToTheBakedMoonlightLive) {
    GameObject* moonObj = engine.activeScene()->CreateGameObject("Directional Light");
    moonObj->transform().SetEulerAngles({60, 0, 0});
    Light* moon = moonObj->AddComponent<Light>();
    moon->type = LightType::Directional, moon->color = {0.6f, 0.7f, 1.0f, 1}, moon->intensity = 0.55f;
    settings->SetLightmapSet(RenderSettings::kLightsOff);  // the lamp out: only the moon
    Vector3 open{2, 0, -1};                                 // floor under the open sky
    int bright = Brightness(Draw(), open);
    ASSERT_TRUE(render->stats().baked);
    EXPECT_GT(bright, 25);
    moon->intensity = 0.33f;
    int dim = Brightness(Draw(), open);
    EXPECT_LT(dim, bright - 5) << "dimmer with the next frame, without a new bake";
    EXPECT_GT(dim, 10);
    moon->enabled = false;
    EXPECT_LT(Brightness(Draw(), open), 8) << "no moon, no moonlight";
    EXPECT_TRUE(render->stats().baked);
}

TEST_F(BakedLightTest, BeforeTheBakeEveryLampIsDrawnPerPixel) {
    render->SetLightBaking(LightBaking::Off);
    TextureImage plain = Draw();
    EXPECT_FALSE(render->stats().baked);
    EXPECT_GT(Brightness(plain, {-2, 0, 0}), 90) << "the lamp lights the floor without a bake as well";
    settings->SetLightmapSet(RenderSettings::kLightsOff);
    EXPECT_LT(Brightness(Draw(), {-2, 0, 0}), 20) << "and goes out with the set";
}

}  // namespace
