#pragma once
// The engine instance: the main loop, the active scene, the clock, input, the preferences store and
// the systems that modules plug in (physics, animation, audio, drawing, UI).
//
// Frame order:
//   1. input (the backend fills it)          5. animation step (systems)
//   2. fixed steps: FixedUpdate, then the     6. LateUpdate, then late system steps
//      systems' fixed step (physics)          7. deferred destroys, then a requested scene change
//   3. routines                               8. draw (systems)
//   4. Update

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class PrefsStore;
class TypeRegistry;

// A module's hook into the main loop. Every method is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnSceneLoaded(Scene&) {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void FixedStep(Scene&, float /*dt*/) {}
    virtual void AnimationStep(Scene&, float /*dt*/) {}
    virtual void LateStep(Scene&, float /*dt*/) {}
    virtual void Draw(Scene&) {}
};

struct EngineConfig {
    std::filesystem::path dataRoot;  // folder holding scenes/ and data/
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;   // keeps a slow frame from spiralling
    unsigned long long seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig config, PrefsStore* prefs = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The instance game code talks to through the static facades (Time, Random, Input, SceneManager).
    static Engine* Current();

    const EngineConfig& config() const { return config_; }
    // This engine's component types: modules register into it before the first scene loads.
    TypeRegistry& types() const { return *types_; }
    const std::filesystem::path& dataRoot() const { return config_.dataRoot; }
    PrefsStore* prefs() const { return prefs_; }

    // Scenes. Loading takes effect at the end of the current frame and replaces the scene.
    Scene* activeScene() const { return scene_.get(); }
    void LoadScene(int buildIndex);
    void LoadSceneFile(const std::filesystem::path& file);
    // Loads at once (start-up, tests); throws LoadError for a bad file.
    void LoadSceneNow(int buildIndex);
    void LoadSceneFileNow(const std::filesystem::path& file);
    // The same in two steps: read a scene, then make it the active one and wake it. Reading only
    // uses the registry, so it may run on another thread while nothing else touches the engine
    // (the start-up reads the first scene while the window opens).
    std::unique_ptr<Scene> ReadBuildScene(int buildIndex);
    std::unique_ptr<Scene> ReadSceneFile(const std::filesystem::path& file);
    void UseScene(std::unique_ptr<Scene> scene);
    // An empty scene built in code (tests, benchmarks).
    Scene& NewEmptyScene(const std::string& name = "empty");
    // Awakes a scene built in code (NewEmptyScene); loaded scenes are awoken by the load.
    void StartScene();
    int sceneCount() const;
    const std::vector<std::string>& buildList() const { return buildList_; }
    bool sceneChangePending() const { return pending_.has_value(); }

    // One frame of the main loop with the given frame time in seconds.
    void Frame(float deltaTime);

    InputState& input() { return input_; }
    RoutineRunner& routines() { return routines_; }
    void StartRoutine(Routine routine, Object* owner = nullptr) { routines_.Start(std::move(routine), owner); }

    // Systems run in the order they were added.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        systemBySlot_.clear();
        return raw;
    }
    // Looked up once per type, then answered from a table: components ask for their system often.
    template <class T>
    T* GetSystem() const {
        static const size_t slot = NextSystemSlot();
        if (slot < systemBySlot_.size() && systemBySlot_[slot].known)
            return static_cast<T*>(systemBySlot_[slot].system);
        T* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (systemBySlot_.size() <= slot) systemBySlot_.resize(slot + 1);
        systemBySlot_[slot] = {found, true};
        return found;
    }

    // Clock and randomness; read through Time and Random.
    double time() const { return time_; }
    float deltaTime() const { return inFixedStep_ ? config_.fixedDeltaTime : deltaTime_; }
    float fixedDeltaTime() const { return config_.fixedDeltaTime; }
    void SetFixedDeltaTime(float s) { config_.fixedDeltaTime = s; }
    long frameCount() const { return frame_; }
    std::mt19937_64& rng() { return rng_; }
    void Seed(unsigned long long s) { rng_.seed(s); }
    double realtimeSinceStartup() const;

    bool quitRequested() const { return quit_; }
    void Quit() { quit_ = true; }

private:
    void ReplaceScene(std::unique_ptr<Scene> next, bool awake);
    std::unique_ptr<Scene> ReadScene(const std::filesystem::path& file, int buildIndex);
    void ApplyPendingLoad();

    EngineConfig config_;
    PrefsStore* prefs_;
    // Declared before the scene: its components point at their types until the very end.
    std::unique_ptr<TypeRegistry> types_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::string> buildList_;
    struct PendingLoad {
        int buildIndex;
        std::filesystem::path file;
    };
    std::optional<PendingLoad> pending_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    struct SystemSlot {
        EngineSystem* system = nullptr;
        bool known = false;
    };
    static size_t NextSystemSlot();
    mutable std::vector<SystemSlot> systemBySlot_;
    InputState input_;
    RoutineRunner routines_;
    std::mt19937_64 rng_;
    double time_ = 0;
    float deltaTime_ = 0;
    double fixedAccumulator_ = 0;
    bool inFixedStep_ = false;
    long frame_ = 0;
    bool quit_ = false;
    double startReal_ = 0;
    Engine* previous_ = nullptr;
};

// Game-facing scene control.
class SceneManager {
public:
    static void LoadScene(int buildIndex);
    static Scene* GetActiveScene();
    static int activeSceneIndex();
    static int sceneCountInBuildSettings();
};

}  // namespace engine
