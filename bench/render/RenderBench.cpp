// The renderer's frame time against the raw-draw reference (RawDraw.h) drawing the same picture, at
// each quality level, in a 1280x720 window. Every iteration draws one frame with the renderer and
// one with the reference, one after the other, so both meet the same load on a shared machine; the
// `x_raw` counter is the ratio of their times (1.0: the renderer costs nothing beyond the drawing).
// A third draw of the same frame with nothing baked (every lamp per pixel) gives `x_plain`, what the
// baked light saves.
//
//     xvfb-run -a -s "-screen 0 1280x720x24" bench_render [--scenes house,lights,boxes] [--screenshots DIR]
//                                                         [--no-bake]
//
// Static geometry is drawn with its baked light (from the cache folder, else baked first) unless
// --no-bake asks for every lamp per pixel.
//
// bench/render/ratio.sh runs it on every core and pinned to two.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "backends/desktop/Desktop.h"
#include "bench/render/BenchScenes.h"
#include "bench/render/RawDraw.h"
#include "engine/render/BakeCache.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Measured {
    std::unique_ptr<bench::BenchScene> scene;
    std::unique_ptr<RenderSystem> render;  // with the baked light
    std::unique_ptr<RenderSystem> plain;   // every lamp per pixel, nothing baked
    std::unique_ptr<bench::RawDraw> raw;
};

std::filesystem::path ShaderDir() {
    return std::filesystem::path(DUSK_SOURCE_ROOT) / "data" / "shaders";
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Processor time of the calling thread: the main thread's share of a frame.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Mean difference of two pictures of the same size, per colour channel, 0 to 255.
double MeanDifference(const TextureImage& a, const TextureImage& b) {
    double sum = 0;
    size_t n = std::min(a.rgba.size(), b.rgba.size());
    for (size_t i = 0; i < n; ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    return n ? sum / (static_cast<double>(n) * 0.75) : 0;
}

void BM_Frame(benchmark::State& state, Measured* m, int level) {
    QualitySettings::SetQualityLevel(level);
    Scene& scene = *m->scene->engine->activeScene();
    m->raw->Build(scene, *m->scene->camera, level, kWidth, kHeight, &m->render->staticWorld());
    // One frame of each first: textures, buffers and shaders are made on first use. Their pictures
    // show that the two draw the same thing.
    m->render->Draw(scene);
    TextureImage engineShot = m->render->ReadPixels();
    m->raw->Draw();
    TextureImage rawShot = m->render->ReadPixels();
    glFinish();
    m->plain->Draw(scene);
    glFinish();
    double engineTime = 0, rawTime = 0, plainTime = 0, engineCpu = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = ThreadSeconds();
        m->render->Draw(scene);
        engineCpu += ThreadSeconds() - c0;
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        m->raw->Draw();
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        m->plain->Draw(scene);
        glFinish();
        auto t3 = std::chrono::steady_clock::now();
        engineTime += Seconds(t0, t1);
        rawTime += Seconds(t1, t2);
        plainTime += Seconds(t2, t3);
    }
    double n = static_cast<double>(state.iterations());
    state.SetLabel(QualitySettings::current().name);
    state.counters["engine_ms"] = engineTime / n * 1e3;
    state.counters["raw_ms"] = rawTime / n * 1e3;
    // The main thread's part of the renderer's frame, up to the last GL call.
    state.counters["engine_cpu_ms"] = engineCpu / n * 1e3;
    state.counters["x_raw"] = rawTime > 0 ? engineTime / rawTime : 0;
    // The same frame with every lamp per pixel: below 1, the baked light pays.
    state.counters["plain_ms"] = plainTime / n * 1e3;
    state.counters["x_plain"] = plainTime > 0 ? engineTime / plainTime : 0;
    state.counters["draws"] = m->render->stats().drawCalls;
    state.counters["cells"] = m->render->stats().cellsDrawn;  // merged static geometry, one draw each
    state.counters["raw_tris"] = m->raw->triangles();
    state.counters["raw_draws"] = m->raw->draws();
    state.counters["pixel_diff"] = MeanDifference(engineShot, rawShot);
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenes = "house,lights,boxes", shots;
    bool noBake = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scenes") && i + 1 < argc)
            scenes = argv[++i];
        else if (!std::strcmp(argv[i], "--screenshots") && i + 1 < argc)
            shots = argv[++i];
        else if (!std::strcmp(argv[i], "--no-bake"))
            noBake = true;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());

    DesktopOptions o;
    o.width = kWidth, o.height = kHeight, o.hidden = true, o.vsync = false;
    std::string error;
    auto window = DesktopWindow::Open(o, &error);
    if (!window) {
        std::cerr << "bench_render: " << error << "\n";
        return 2;
    }
    std::cout << "window " << window->drawableWidth() << "x" << window->drawableHeight() << ", "
              << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << "\n";

    std::vector<std::unique_ptr<Measured>> measured;
    for (const std::string& name : Split(scenes)) {
        auto m = std::make_unique<Measured>();
        m->scene = bench::OpenBenchScene(name);
        m->render = std::make_unique<RenderSystem>(ShaderDir());
        m->render->SetWindowSize(window->drawableWidth(), window->drawableHeight());
        // The level's baked light, as a player sees it once the bake is done (or read from the cache).
        if (!noBake) m->render->SetLightBaking(LightBaking::Wait, DefaultCacheFolder());
        m->render->Draw(*m->scene->engine->activeScene());
        m->plain = std::make_unique<RenderSystem>(ShaderDir());
        m->plain->SetWindowSize(window->drawableWidth(), window->drawableHeight());
        m->raw = std::make_unique<bench::RawDraw>(ShaderDir());
        std::cout << name << ": " << m->scene->objects << " mesh renderers, " << m->scene->lights << " lights\n";
        if (!shots.empty()) {
            std::filesystem::create_directories(shots);
            Scene& scene = *m->scene->engine->activeScene();
            for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
                QualitySettings::SetQualityLevel(level);
                m->render->Draw(scene);
                auto file = std::filesystem::path(shots) / (name + "-" + std::to_string(level) + ".png");
                if (!m->render->WriteScreenshot(file, &error)) std::cerr << error << "\n";
                m->raw->Build(scene, *m->scene->camera, level, kWidth, kHeight, &m->render->staticWorld());
                m->raw->Draw();
                file = std::filesystem::path(shots) / (name + "-" + std::to_string(level) + "-raw.png");
                if (!m->render->WriteScreenshot(file, &error)) std::cerr << error << "\n";
            }
        }
        for (int level = 0; level < QualitySettings::kLevelCount; ++level)
            benchmark::RegisterBenchmark(("BM_Frame/" + name + "/" + std::to_string(level)).c_str(), BM_Frame,
                                         m.get(), level)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        measured.push_back(std::move(m));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& m : measured) {
        m->raw.reset();
        m->render->Shutdown();
        m->plain->Shutdown();
    }
    // Engines go in the reverse order of their making: each hands the current engine back to the one
    // made before it, and a scene's objects leave through the current engine's systems.
    while (!measured.empty()) measured.pop_back();
    return 0;
}
