/*
 * Drives one engine instance through its life. Construction publishes it as the current engine,
 * Frame advances the clock and runs the scene, routines and systems in a fixed order, and
 * destruction hands the role back to the engine before it. Scene changes all end in ReplaceScene,
 * and one requested with LoadScene or LoadSceneFile waits in pending_ until the frame has been
 * drawn. The static facades at the end reach the instance through g_current and return defaults
 * when there is none.
 */
#include "engine/core/Engine.h"

#include <atomic>
#include <chrono>

#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// The steady clock's epoch is arbitrary, so only the difference between two readings means
// anything.
double RealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(EngineConfig config, PrefsStore* prefs)
    : config_(std::move(config)),
      prefs_(prefs),
      types_(std::make_unique<TypeRegistry>()),
      rng_(config_.seed),
      startReal_(RealSeconds()) {
    // Keeping the earlier engine lets instances nest, which requires destroying them in reverse
    // order of construction.
    previous_ = g_current;
    g_current = this;
    if (prefs_) PlayerPrefs::SetStore(prefs_);
    // With an error code, a failed lookup leaves the build list empty instead of throwing, and
    // loading by index then reports a LoadError.
    std::error_code ec;
    if (!config_.dataRoot.empty() && std::filesystem::exists(config_.dataRoot / "scenes" / "build.yaml", ec))
        buildList_ = ReadBuildList(config_.dataRoot);
}

Engine::~Engine() {
    if (scene_) {
        for (auto& s : systems_) s->OnSceneUnloading(*scene_);
        routines_.Clear();
        scene_.reset();
    }
    // Systems go after the scene, so they still exist while its objects are destroyed. Saving
    // follows both, so preferences written during teardown are kept.
    systems_.clear();
    if (prefs_) {
        if (prefs_->dirty()) prefs_->Save();
        PlayerPrefs::SetStore(nullptr);
    }
    g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

// GetSystem calls this once per system type, so a type has the same slot in every engine while
// each engine keeps its own table.
size_t Engine::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

double Engine::realtimeSinceStartup() const { return RealSeconds() - startReal_; }

int Engine::sceneCount() const { return static_cast<int>(buildList_.size()); }

void Engine::LoadScene(int buildIndex) { pending_ = PendingLoad{buildIndex, {}}; }

void Engine::LoadSceneFile(const std::filesystem::path& file) { pending_ = PendingLoad{-1, file}; }

std::unique_ptr<Scene> Engine::ReadScene(const std::filesystem::path& file, int buildIndex) {
    auto scene = std::make_unique<Scene>(file.string(), buildIndex, types_.get());
    LoadSceneInto(*scene, file, config_.dataRoot, *types_);
    return scene;
}

std::unique_ptr<Scene> Engine::ReadBuildScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw LoadError("scene " + std::to_string(buildIndex) + " is not in the build list (" +
                        std::to_string(sceneCount()) + " scenes)");
    return ReadScene(config_.dataRoot / "scenes" / buildList_[static_cast<size_t>(buildIndex)], buildIndex);
}

std::unique_ptr<Scene> Engine::ReadSceneFile(const std::filesystem::path& file) {
    // A file that is in the build list keeps its number.
    int index = -1;
    // The error code makes a missing file compare as different rather than throw. A file matching
    // the third entry gets index 2; one matching nothing keeps -1.
    for (size_t i = 0; i < buildList_.size(); ++i) {
        std::error_code ec;
        if (std::filesystem::equivalent(config_.dataRoot / "scenes" / buildList_[i], file, ec)) index = static_cast<int>(i);
    }
    return ReadScene(file, index);
}

void Engine::UseScene(std::unique_ptr<Scene> scene) {
    ReplaceScene(std::move(scene), true);
}

void Engine::LoadSceneNow(int buildIndex) {
    // Reading finishes before UseScene starts, so a LoadError leaves the current scene in place.
    UseScene(ReadBuildScene(buildIndex));
}

void Engine::LoadSceneFileNow(const std::filesystem::path& file) {
    UseScene(ReadSceneFile(file));
}

Scene& Engine::NewEmptyScene(const std::string& name) {
    ReplaceScene(std::make_unique<Scene>(name, -1, types_.get()), false);
    return *scene_;
}

void Engine::StartScene() {
    // The live check keeps a second call from waking the scene again.
    if (scene_ && !scene_->live()) scene_->AwakeAll();
}

void Engine::ReplaceScene(std::unique_ptr<Scene> next, bool awake) {
    if (scene_) {
        // Systems are told while the old scene still exists, so they can let go of its objects
        // before the reset destroys them.
        for (auto& s : systems_) s->OnSceneUnloading(*scene_);
        // Routines belong to the scene's components; none survive it.
        routines_.Clear();
        scene_.reset();
        if (prefs_ && prefs_->dirty()) prefs_->Save();
    }
    scene_ = std::move(next);
    // Systems see the new objects before any Awake runs, so components can find their bodies.
    for (auto& s : systems_) s->OnSceneLoaded(*scene_);
    if (awake) scene_->AwakeAll();
}

void Engine::ApplyPendingLoad() {
    if (!pending_) return;
    // The request is copied and cleared before loading, so a load requested by an Awake in the new
    // scene stays pending for the next frame, and a load that throws is not retried.
    PendingLoad p = *pending_;
    pending_.reset();
    if (p.file.empty())
        LoadSceneNow(p.buildIndex);
    else
        LoadSceneFileNow(p.file);
}

void Engine::Frame(float deltaTime) {
    ++frame_;
    deltaTime_ = deltaTime;
    time_ += deltaTime;
    if (!scene_) {
        ApplyPendingLoad();
        return;
    }
    // This reference must stay valid up to the draw, so code running inside the frame has to
    // request scene changes through the deferred calls.
    Scene& scene = *scene_;

    // Fixed steps, capped so that one slow frame cannot snowball into ever more steps.
    fixedAccumulator_ += deltaTime;
    int steps = 0;
    // While this is set, deltaTime() reports the fixed step, so the same component code works in
    // both kinds of update.
    inFixedStep_ = true;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 into the next
    // frame.
    while (fixedAccumulator_ >= config_.fixedDeltaTime && steps < config_.maxFixedStepsPerFrame) {
        scene.RunFixedUpdate();
        for (auto& s : systems_) s->FixedStep(scene, config_.fixedDeltaTime);
        fixedAccumulator_ -= config_.fixedDeltaTime;
        ++steps;
    }
    inFixedStep_ = false;
    // Time beyond the cap is dropped: a one-second frame runs 8 steps of 0.02 and discards the
    // remaining 0.84, though time_ still advances by the full second.
    if (steps == config_.maxFixedStepsPerFrame && fixedAccumulator_ >= config_.fixedDeltaTime)
        fixedAccumulator_ = 0;

    routines_.Step(frame_, time_);
    scene.RunUpdate();
    for (auto& s : systems_) s->AnimationStep(scene, deltaTime);
    scene.RunLateUpdate();
    for (auto& s : systems_) s->LateStep(scene, deltaTime);
    scene.FlushDestroys();
    // A scene being left still draws its last picture (the loading dialog, the fade at black), which
    // stays on screen while the next one loads; the new scene draws from its first full frame.
    for (auto& s : systems_) s->Draw(*scene_);
    ApplyPendingLoad();
}

// ---- Facades ------------------------------------------------------------------------------------

float Time::time() { return g_current ? static_cast<float>(g_current->time()) : 0.0f; }
double Time::timeAsDouble() { return g_current ? g_current->time() : 0.0; }
float Time::deltaTime() { return g_current ? g_current->deltaTime() : 0.0f; }
float Time::fixedDeltaTime() { return g_current ? g_current->fixedDeltaTime() : 0.02f; }
void Time::SetFixedDeltaTime(float s) {
    // A step of zero would never drain the accumulator, so every frame would run up to the cap.
    if (g_current && s > 0) g_current->SetFixedDeltaTime(s);
}
long Time::frameCount() { return g_current ? g_current->frameCount() : 0; }
double Time::realtimeSinceStartup() { return g_current ? g_current->realtimeSinceStartup() : 0.0; }

float Random::Range(float min, float max) {
    // The negated comparison also catches NaN bounds, which a plain max <= min would let through.
    if (!g_current || !(max > min)) return min;
    std::uniform_real_distribution<float> d(min, max);
    float v = d(g_current->rng());
    return v > max ? max : v;
}

int Random::Range(int min, int max) {
    if (!g_current || max <= min) return min;
    // The upper bound is exclusive, unlike the distribution's own: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(g_current->rng());
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::InitState(unsigned long long seed) {
    if (g_current) g_current->Seed(seed);
}

void SceneManager::LoadScene(int buildIndex) {
    if (g_current) g_current->LoadScene(buildIndex);
}

Scene* SceneManager::GetActiveScene() { return g_current ? g_current->activeScene() : nullptr; }

int SceneManager::activeSceneIndex() {
    Scene* s = GetActiveScene();
    // The value -1 means either no active scene or one outside the build list.
    return s ? s->buildIndex() : -1;
}

int SceneManager::sceneCountInBuildSettings() { return g_current ? g_current->sceneCount() : 0; }

}  // namespace engine
