// The shipped opening ride drawn in a hidden window: a picture in each of the seven shots must show
// the car or the road in light, and it must be its lights that show them: the same picture with every
// light switched off is far darker. Needs an X display (the suite runs under xvfb-run).

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop/Desktop.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "tests/app/RideRun.h"

using namespace engine;
using namespace ridetest;
namespace fs = std::filesystem;

// The GL driver is loaded with dlopen and keeps allocations for the process; see RenderTest.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

constexpr int kW = 640, kH = 360;
constexpr int kLit = 28;  // of 255: brighter than the night sky and the fog

// Share of the picture's pixels brighter than kLit.
float LitShare(const TextureImage& img) {
    long lit = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.Pixel(x, y);
            if ((p[0] * 3 + p[1] * 6 + p[2]) / 10 > kLit) ++lit;
        }
    return static_cast<float>(lit) / static_cast<float>(img.width * img.height);
}

const char* const kNames[kShotCount] = {"across the road", "tyre", "look-at",     "above",
                                        "above, rising",   "roof", "from the top"};

TEST(RideWindow, EveryShotShowsTheCarOrTheRoadInItsLights) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    auto engine = MakeEngine();
    QualitySettings::SetQualityLevel(5);
    DesktopOptions o;
    o.width = kW, o.height = kH, o.hidden = true, o.vsync = false;
    std::string error;
    auto window = DesktopWindow::Open(o, &error);
    ASSERT_TRUE(window) << error;
    RenderSystem render(fs::path(DUSK_SOURCE_ROOT) / "data" / "shaders");
    render.SetWindowSize(window->drawableWidth(), window->drawableHeight());
    Screen::SetWindowSize(window->drawableWidth(), window->drawableHeight());
    UiSystem* ui = engine->GetSystem<UiSystem>();
    render.SetUiSource([ui]() -> const UiDrawData* { return &ui->drawData(); });
    const fs::path out = fs::temp_directory_path() / ("duskhouse_ride_window-" + std::to_string(getpid()));
    fs::create_directories(out);

    engine->LoadSceneNow(kRideScene);
    engine->Frame(kFrame);
    // Each shot is pictured 1.5 s after it begins; the first once the fade from black has nearly
    // cleared.
    std::array<long, kShotCount> onset;
    onset.fill(-1);
    std::array<bool, kShotCount> pictured{};
    for (long frame = 1; frame < 60L * 120; ++frame) {
        Pomby::IntroManager* m = Intro(*engine);
        if (!m) break;
        const int shot = ShotOf(*m);
        ASSERT_GE(shot, 0);
        const size_t i = static_cast<size_t>(shot);
        if (onset[i] < 0) onset[i] = frame;
        const long delay = shot == kAcrossRoad ? 288 : 90;
        if (!pictured[i] && frame - onset[i] == delay) {
            pictured[i] = true;
            render.Draw(*engine->activeScene());
            const TextureImage lit = render.ReadPixels();
            // The same moment with every light off.
            std::vector<Light*> on;
            for (Light* l : engine->activeScene()->FindObjectsOfType<Light>())
                if (l->enabled) on.push_back(l), l->enabled = false;
            render.Draw(*engine->activeScene());
            const TextureImage dark = render.ReadPixels();
            for (Light* l : on) l->enabled = true;

            WritePng(out / ("shot" + std::to_string(shot) + ".png"), lit);
            const float share = LitShare(lit), unlit = LitShare(dark);
            EXPECT_GT(share, 0.015f) << kNames[i] << ": too little in light (" << share << ")";
            EXPECT_GT(share, 4 * unlit + 0.01f)
                << kNames[i] << ": lit " << share << ", without lights " << unlit;
        }
        engine->Frame(kFrame);
    }
    for (size_t i = 0; i < kShotCount; ++i)
        EXPECT_TRUE(pictured[i]) << kNames[i] << " was not seen for 1.5 s";
    render.Shutdown();
    fs::remove_all(out);
}

}  // namespace
