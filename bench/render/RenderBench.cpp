// Frame time of a house-sized scene at 1280x720 at each quality level, next to the lower bound: the
// same triangles in one instanced draw per mesh under the same lights, with no per-object work.
// Run under a display (xvfb-run); `--screenshot FILE` also writes the house as the renderer draws it.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <map>

#include "backends/desktop/Desktop.h"
#include "backends/desktop/GlShader.h"
#include "bench/render/HouseScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct World {
    Engine engine{EngineConfig{}};
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<RenderSystem> render;
    bench::HouseScene house;
};
World* g_world = nullptr;

std::filesystem::path ShaderDir() {
    return std::filesystem::path(DUSK_SOURCE_ROOT) / "data" / "shaders";
}

// One instanced draw per mesh kind, lit by the eight strongest lights, straight into the window.
class InstancedReference {
public:
    explicit InstancedReference(const Scene& scene) {
        program_ = LoadProgram(ShaderDir(), "lit_instanced", "lit");
        std::map<std::string, std::vector<float>> byMesh;
        for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
            const Transform& t = r->transform();
            Matrix4 m = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
            auto& v = byMesh[r->mesh];
            v.insert(v.end(), m.m, m.m + 16);
        }
        for (auto& [name, matrices] : byMesh) {
            const MeshData* mesh = BuiltinMesh(name);
            Batch b;
            b.count = static_cast<GLsizei>(mesh->indices.size());
            b.instances = static_cast<GLsizei>(matrices.size() / 16);
            glGenVertexArrays(1, &b.vao);
            glBindVertexArray(b.vao);
            GLuint vbo, ebo, ibo;
            glGenBuffers(1, &vbo);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * 4),
                         mesh->vertices.data(), GL_STATIC_DRAW);
            for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
            glGenBuffers(1, &ebo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * 4),
                         mesh->indices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &ibo);
            glBindBuffer(GL_ARRAY_BUFFER, ibo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size() * 4), matrices.data(),
                         GL_STATIC_DRAW);
            for (GLuint c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(3 + c);
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 64,
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(c) * 16));
                glVertexAttribDivisor(3 + c, 1);
            }
            glBindVertexArray(0);
            batches_.push_back(b);
        }
        TextureImage img = GenerateTexture(TextureKind::Plaster);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);

        // The strongest lights: the moon, the flashlight, then the lamps.
        std::vector<Light*> lights = scene.FindObjectsOfType<Light>();
        std::stable_sort(lights.begin(), lights.end(), [](Light* a, Light* b) {
            return a->type != LightType::Point && b->type == LightType::Point;
        });
        for (Light* l : lights) {
            if (lightCount_ == 8) break;
            const Transform& t = l->transform();
            Vector3 p = l->type == LightType::Directional ? -t.forward() : t.position();
            float type =
                l->type == LightType::Directional ? 0.0f : (l->type == LightType::Point ? 1.0f : 2.0f);
            auto lin = [&](float c) { return std::pow(c, 2.2f) * l->intensity; };
            float* a = posType_ + lightCount_ * 4;
            a[0] = p.x, a[1] = p.y, a[2] = p.z, a[3] = type;
            float* b = colorRange_ + lightCount_ * 4;
            b[0] = lin(l->color.r), b[1] = lin(l->color.g), b[2] = lin(l->color.b), b[3] = l->range;
            Vector3 f = t.forward();
            float* c = spot_ + lightCount_ * 4;
            c[0] = f.x, c[1] = f.y, c[2] = f.z, c[3] = std::cos(l->spotAngle * 0.5f * kDeg2Rad);
            ++lightCount_;
        }
    }

    // At the level's render scale and lights per object, so that each level has its own bound.
    void Draw(const Camera& cam, float scale = 1.0f, int lightLimit = 8) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<GLsizei>(std::lround(kWidth * scale)),
                   static_cast<GLsizei>(std::lround(kHeight * scale)));
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program_);
        Matrix4 vp = cam.ProjectionMatrix(static_cast<float>(kWidth) / kHeight) * cam.ViewMatrix();
        Vector3 cp = cam.transform().position();
        auto u = [&](const char* n) { return glGetUniformLocation(program_, n); };
        glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, vp.m);
        glUniform3f(u("uCameraPos"), cp.x, cp.y, cp.z);
        glUniform4f(u("uBaseColor"), 0.5f, 0.5f, 0.5f, 1);
        glUniform3f(u("uEmission"), 0, 0, 0);
        glUniform1f(u("uSmoothness"), 0.2f);
        glUniform1i(u("uTexMode"), 1);
        glUniform1f(u("uTiling"), 1);
        glUniform1i(u("uTexture"), 0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glUniform3f(u("uAmbient"), 0.001f, 0.001f, 0.002f);
        glUniform1i(u("uLightCount"), std::min(lightCount_, lightLimit));
        glUniform4fv(u("uLightPosType"), lightCount_, posType_);
        glUniform4fv(u("uLightColorRange"), lightCount_, colorRange_);
        glUniform4fv(u("uLightSpot"), lightCount_, spot_);
        glUniform4f(u("uFog"), 0.001f, 0.001f, 0.002f, 0.06f);
        glUniform1i(u("uShadowSlot"), -1);
        glUniform1i(u("uShadowMap"), 2);  // unused, but never on the colour texture's unit
        for (const Batch& b : batches_) {
            glBindVertexArray(b.vao);
            glDrawElementsInstanced(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr, b.instances);
        }
        glBindVertexArray(0);
    }

private:
    struct Batch {
        GLuint vao = 0;
        GLsizei count = 0, instances = 0;
    };
    GLuint program_ = 0, texture_ = 0;
    std::vector<Batch> batches_;
    int lightCount_ = 0;
    float posType_[32], colorRange_[32], spot_[32];
};

InstancedReference* g_reference = nullptr;

void DrawReference(int level) {
    const QualityLevel& q = QualitySettings::Level(level);
    g_reference->Draw(*g_world->house.camera, q.renderScale, q.pixelLightCount);
    glFinish();
}

std::map<int, double> g_lowerBound;  // seconds per frame by quality level

double LowerBound(int level) {
    auto it = g_lowerBound.find(level);
    if (it != g_lowerBound.end()) return it->second;
    for (int i = 0; i < 3; ++i) DrawReference(level);
    auto t0 = std::chrono::steady_clock::now();
    const int frames = 10;
    for (int i = 0; i < frames; ++i) DrawReference(level);
    return g_lowerBound[level] =
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void BM_InstancedLowerBound(benchmark::State& state) {
    int level = static_cast<int>(state.range(0));
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DrawReference(level);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    if (frames) g_lowerBound[level] = total / static_cast<double>(frames);
    state.SetLabel(QualitySettings::Level(level).name);
    state.counters["boxes"] = g_world->house.boxes;
}

void BM_RenderHouse(benchmark::State& state) {
    int level = static_cast<int>(state.range(0));
    QualitySettings::SetQualityLevel(level);
    Scene& scene = *g_world->engine.activeScene();
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g_world->render->Draw(scene);
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    state.SetLabel(QualitySettings::current().name);
    state.counters["drawn"] = g_world->render->stats().objectsDrawn;
    state.counters["culled"] = g_world->render->stats().objectsCulled;
    // Frame time over the instanced draw of the same level: 1.0 would mean no overhead at all.
    state.counters["x_instanced"] = frames ? total / static_cast<double>(frames) / LowerBound(level) : 0;
}

// Side by side: each level's instanced bound, then the renderer at that level.
void RegisterBenchmarks() {
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        benchmark::RegisterBenchmark("BM_InstancedLowerBound", BM_InstancedLowerBound)
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_RenderHouse", BM_RenderHouse)
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    int shotLevel = 5;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
            shotLevel = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());

    RegisterRenderTypes(TypeRegistry::Global());
    World world;
    g_world = &world;
    DesktopOptions o;
    o.width = kWidth, o.height = kHeight, o.hidden = true, o.vsync = false;
    std::string error;
    world.window = DesktopWindow::Open(o, &error);
    if (!world.window) {
        std::cerr << "bench_render: " << error << "\n";
        return 2;
    }
    world.render = std::make_unique<RenderSystem>(ShaderDir());
    world.render->SetWindowSize(world.window->drawableWidth(), world.window->drawableHeight());
    Scene& scene = world.engine.NewEmptyScene("house");
    world.house = bench::BuildHouse(scene, 1500);
    world.engine.StartScene();
    std::cout << "house: " << world.house.boxes << " boxes, " << world.house.lights << " lights, "
              << world.window->drawableWidth() << "x" << world.window->drawableHeight() << ", "
              << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << "\n";

    if (!screenshot.empty()) {
        QualitySettings::SetQualityLevel(shotLevel);
        world.render->Draw(scene);
        if (!world.render->WriteScreenshot(screenshot, &error)) std::cerr << error << "\n";
    }
    InstancedReference reference(scene);
    g_reference = &reference;
    RegisterBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world.render->Shutdown();
    return 0;
}
