#pragma once
// What the tests that draw share: a hidden window, a renderer, an empty scene with a camera and a
// RenderSettings whose ambient light, fill light, grain and vignette are off, so that a test sees only
// the light it adds. Needs an X display (the suite runs under xvfb-run).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "backends/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"

namespace engine::testing {

inline int Brightness(const TextureImage& img, int x, int y) {
    const uint8_t* p = img.Pixel(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
    return (p[0] + p[1] + p[2]) / 3;
}

// Mean brightness of a square around (x, y), rows from the top.
inline int Area(const TextureImage& img, int x, int y, int r = 4) {
    int sum = 0, n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) sum += Brightness(img, i, j), ++n;
    return sum / n;
}

class DrawFixture : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
        RegisterRenderTypes(engine.types());
        Screen::Reset();
        QualitySettings::SetQualityLevel(5);
        DesktopOptions o;
        o.width = kW, o.height = kH, o.hidden = true, o.vsync = false;
        std::string error;
        window = DesktopWindow::Open(o, &error);
        ASSERT_TRUE(window) << error;
        render = std::make_unique<RenderSystem>(std::filesystem::path(DUSK_SOURCE_ROOT) / "data" / "shaders");
        render->SetWindowSize(window->drawableWidth(), window->drawableHeight());
        Screen::SetWindowSize(window->drawableWidth(), window->drawableHeight());

        Scene& s = engine.NewEmptyScene();
        GameObject* camObj = s.CreateGameObject("Camera");
        camObj->tag = "MainCamera";
        camera = camObj->AddComponent<Camera>();
        camera->backgroundColor = Color::black();
        settings = s.CreateGameObject("Settings")->AddComponent<RenderSettings>();
        settings->ambientLight = Color::black();
        settings->bakedLightsOn = settings->bakedLightsOff = Color::black();
        // No grain or vignette at the levels with effects: these tests read exact pixels.
        settings->filmGrain = 0, settings->vignette = 0;
    }
    // A fixture's own SetUp goes on only when this one did.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    void TearDown() override {
        if (render) render->Shutdown();
    }

    TextureImage Draw() {
        if (!started) engine.StartScene(), started = true;
        render->Draw(*engine.activeScene());
        return render->ReadPixels();
    }

    MeshRenderer* AddBox(Vector3 at, Vector3 scale, std::shared_ptr<Material> m, const std::string& name = "Extra",
                         bool isStatic = false) {
        GameObject* o = engine.activeScene()->CreateGameObject(name);
        o->isStatic = isStatic;
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->materials = {std::move(m)};
        return r;
    }

    // Where a point of the world shows in the picture, rows from the top.
    std::pair<int, int> PixelOf(Vector3 world) const {
        Matrix4 vp = camera->ProjectionMatrix(static_cast<float>(kW) / kH) * camera->ViewMatrix();
        Vector3 ndc = vp.MultiplyPoint(world);
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kW), static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
    }
    int AreaAt(const TextureImage& img, Vector3 world, int r = 2) const {
        auto [x, y] = PixelOf(world);
        return Area(img, x, y, r);
    }

    Engine engine{EngineConfig{}};
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<RenderSystem> render;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
    bool started = false;
};

}  // namespace engine::testing
