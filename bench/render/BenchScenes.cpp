#include "bench/render/BenchScenes.h"

#include <filesystem>
#include <stdexcept>

#include "app/LevelTools.h"
#include "app/Modules.h"
#include "bench/render/HouseScene.h"

namespace bench {

std::unique_ptr<BenchScene> OpenBenchScene(const std::string& name) {
    auto out = std::make_unique<BenchScene>();
    out->name = name;
    engine::EngineConfig config;
    config.dataRoot = DUSK_SOURCE_ROOT;
    out->engine = std::make_unique<engine::Engine>(config, &out->prefs);
    InstallModules(*out->engine, ModuleOptions{true, {}});
    if (name == "boxes") {
        engine::Scene& scene = out->engine->NewEmptyScene("boxes");
        BuildHouse(scene, 1500);
        out->engine->StartScene();
    } else if (name == "terrain" || name == "forest" || name == "grove") {
        engine::Scene& scene = out->engine->NewEmptyScene(name);
        if (name == "terrain") BuildGrounds(scene, 800, 80, 0, 12);
        if (name == "forest") BuildGrounds(scene, 160, 0, 1500, 6);
        if (name == "grove") BuildGrounds(scene, 60, 0, 300, 4);
        out->engine->StartScene();
    } else {
        const bool apart = name == "house-apart";
        // "FILE@VIEW": the scene drawn from one of its plans' viewpoints instead of its own camera.
        const std::string::size_type at = name.find('@');
        const std::string scene = name.substr(0, at), view = at == std::string::npos ? "" : name.substr(at + 1);
        std::filesystem::path file = name == "house" || apart ? "scenes/test/house.yaml"
                                     : name == "lights"       ? "scenes/test/lights.yaml"
                                                              : scene;
        if (file.is_relative()) file = std::filesystem::path(DUSK_SOURCE_ROOT) / file;
        out->engine->LoadSceneFileNow(file);
        // Nothing static, so nothing is merged or baked: every box is drawn on its own.
        if (apart)
            for (engine::GameObject* o : out->engine->activeScene()->AllObjects()) o->isStatic = false;
        std::string error;
        if (!view.empty() && !ShowView(*out->engine, view, &error)) throw std::runtime_error(scene + ": " + error);
    }
    // A few frames, so that every component has started and the doors stand on their pivots.
    for (int i = 0; i < 5; ++i) out->engine->Frame(1.0f / 60.0f);
    engine::Scene& scene = *out->engine->activeScene();
    out->camera = engine::Camera::Drawing(scene);
    if (!out->camera) throw std::runtime_error(name + ": no camera to draw with");
    out->objects = static_cast<int>(scene.FindObjectsOfType<engine::MeshRenderer>().size());
    out->lights = static_cast<int>(scene.FindObjectsOfType<engine::Light>().size());
    return out;
}

}  // namespace bench
