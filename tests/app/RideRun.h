#pragma once
// Running the shipped opening ride (scene 1) in a test: the engine with every module, the ride's
// manager while it plays, and which of its seven shots is on.

#include <array>
#include <memory>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/story/IntroManager.h"

namespace ridetest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRideScene = 1;
// The shots in the order the manager lists its cameras.
enum Shot { kAcrossRoad, kTyre, kLookAt, kAbove, kAboveRising, kRoof, kFromTop, kShotCount };

inline std::array<engine::Camera*, kShotCount> Cameras(Pomby::IntroManager& m) {
    return {m.cameraMovingAcrossRoad.get(), m.carCameraPadanga.get(),
            m.cameraLookAt.get(),           m.cameraAbove.get(),
            m.cameraAboveMoving.get(),      m.carCameraRoof.get(),
            m.carCameraFromTop.get()};
}

// The shot whose camera is on, or -1.
inline int ShotOf(Pomby::IntroManager& m) {
    const auto cams = Cameras(m);
    for (size_t i = 0; i < cams.size(); ++i)
        if (cams[i] && cams[i]->enabled) return static_cast<int>(i);
    return -1;
}

// The ride's manager, or null once the ride has handed over to the next scene.
inline Pomby::IntroManager* Intro(engine::Engine& engine) {
    engine::Scene* s = engine.activeScene();
    if (!s || s->buildIndex() != kRideScene) return nullptr;
    engine::GameObject* hub = s->FindWithTag("Internal");
    return hub ? hub->GetComponent<Pomby::IntroManager>() : nullptr;
}

// The game's engine on the source tree's data, with every module installed and no window.
inline std::unique_ptr<engine::Engine> MakeEngine() {
    engine::EngineConfig config;
    config.dataRoot = DUSK_SOURCE_ROOT;
    auto engine = std::make_unique<engine::Engine>(config);
    InstallModules(*engine, ModuleOptions{true, {}});
    return engine;
}

}  // namespace ridetest
