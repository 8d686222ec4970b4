#include "app/LevelTools.h"

#include "engine/core/Engine.h"
#include "engine/level/Level.h"
#include "engine/render/Camera.h"

bool ShowView(engine::Engine& engine, const std::string& name, std::string* error) {
    engine::Scene* scene = engine.activeScene();
    engine::Viewpoint* view = nullptr;
    std::string known;
    if (scene)
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* v = o->GetComponent<engine::Viewpoint>()) {
                if (o->name == name && !view) view = v;
                known += (known.empty() ? "" : ", ") + o->name;
            }
    if (!view) {
        if (error) *error = "no viewpoint '" + name + "' in the scene" + (known.empty() ? "" : " (it has: " + known + ")");
        return false;
    }
    // The deepest camera draws: this one wins over the player's.
    auto* camera = view->gameObject().AddComponent<engine::Camera>();
    camera->fieldOfView = view->fieldOfView;
    camera->depth = 100;
    camera->farClipPlane = 300;
    return true;
}
