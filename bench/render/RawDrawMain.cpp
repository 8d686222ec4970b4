// The raw-draw reference on its own: draws a scene's picture the least costly way and prints the time
// of a frame.
//
//     xvfb-run -a -s "-screen 0 1280x720x24" bench_rawdraw [--scene house|boxes|FILE] [--quality 0-5]
//                                                          [--frames K] [--screenshot FILE]

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>

#include "backends/desktop/Desktop.h"
#include "bench/render/BenchScenes.h"
#include "bench/render/RawDraw.h"

using namespace engine;

// Runs in a fixed order: options, window, scene, the optional renderer timing, then the raw draw
// and its screenshot. Bad options and a window that won't open both return 2.
int main(int argc, char** argv) {
    std::string sceneName = "house", shot;
    int level = 3, frames = 60;
    bool engineToo = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // text.
        bool more = i + 1 < argc;
        if (a == "--scene" && more)
            sceneName = argv[++i];
        else if (a == "--quality" && more)
            level = std::clamp(std::atoi(argv[++i]), 0, QualitySettings::kLevelCount - 1);
        else if (a == "--frames" && more)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--screenshot" && more)
            shot = argv[++i];
        else if (a == "--renderer")
            engineToo = true;
        else {
            std::cerr << "usage: bench_rawdraw [--scene house|boxes|FILE] [--quality 0-5] [--frames K] "
                         "[--screenshot FILE]\n";
            return 2;
        }
    }
    DesktopOptions o;
    // Vsync is off so that the display's rate can't hold back the timing.
    o.width = 1280, o.height = 720, o.hidden = true, o.vsync = false;
    std::string error;
    // Opened before any GL work, and declared before `raw`, so it is destroyed later and the
    // context still exists when RawDraw deletes its objects.
    auto window = DesktopWindow::Open(o, &error);
    if (!window) {
        std::cerr << "bench_rawdraw: " << error << "\n";
        return 2;
    }
    auto scene = bench::OpenBenchScene(sceneName);
    auto timeRenderer = [&] {
        // The same frame drawn by the renderer, for comparison.
        QualitySettings::SetQualityLevel(level);
        RenderSystem render(std::filesystem::path(DUSK_SOURCE_ROOT) / "data" / "shaders");
        render.SetWindowSize(window->drawableWidth(), window->drawableHeight());
        // Three untimed frames absorb first-use costs such as shader loading and uploads.
        for (int i = 0; i < 3; ++i) render.Draw(*scene->engine->activeScene());
        glFinish();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) render.Draw(*scene->engine->activeScene());
        // GL queues work, so the clock may be read only once the queue has drained.
        glFinish();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
        std::cout << "renderer: " << ms << " ms a frame\n";
        render.Shutdown();
    };
    if (engineToo) timeRenderer();
    bench::RawDraw raw(std::filesystem::path(DUSK_SOURCE_ROOT) / "data" / "shaders");
    // No baked light is passed, so the static geometry is drawn with the unbaked variant.
    raw.Build(*scene->engine->activeScene(), *scene->camera, level, window->drawableWidth(),
              window->drawableHeight());
    for (int i = 0; i < 3; ++i) raw.Draw();
    glFinish();
    // Timed the same way as the renderer, so the two figures compare directly. 120 ms over 60
    // frames prints as 2 ms.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) raw.Draw();
    glFinish();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
    std::cout << sceneName << " at " << QualitySettings::Level(level).name << ": " << raw.triangles()
              << " triangles in " << raw.draws() << " draws at " << raw.renderWidth() << "x" << raw.renderHeight()
              << ", " << ms << " ms a frame\n";
    if (!shot.empty()) {
        // The reference draws into the back buffer; read it before anything else does.
        TextureImage img;
        img.width = window->drawableWidth(), img.height = window->drawableHeight();
        std::vector<uint8_t> rows(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
        // Buffers are never swapped here, so the last frame is still in the back buffer, and Draw
        // ends with the window's framebuffer bound.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        img.rgba.resize(rows.size());
        size_t row = static_cast<size_t>(img.width) * 4;
        // GL returns the bottom row first and the image is stored top first. At height 720, row 0
        // is taken from row 719.
        for (int y = 0; y < img.height; ++y)
            std::copy_n(rows.data() + static_cast<size_t>(img.height - 1 - y) * row, row,
                        img.rgba.data() + static_cast<size_t>(y) * row);
        // Bytes 3, 7, 11 and so on are alpha, forced opaque so that whatever the shaders left
        // there doesn't show in the picture.
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        if (!WritePng(shot, img, &error)) std::cerr << error << "\n";
    }
    return 0;
}
