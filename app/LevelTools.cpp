/*
 * Two command-line tools that work on the engine's active scene, which must already be in use.
 * ShowView puts a camera on a named viewpoint's object for the frames drawn afterwards. WriteMaps
 * runs a few frames, lets DrawLevelMaps sort and label objects through two callbacks, and writes
 * the pictures it returns. Both callbacks read kDoorTags, so what is mapped as a door is also
 * labelled as one.
 */
#include "app/LevelTools.h"

#include <filesystem>
#include <iostream>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/level/Level.h"
#include "engine/level/LevelMap.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/core/Layers.h"
#include "game/house/Door.h"

bool ShowView(engine::Engine& engine, const std::string& name, std::string* error) {
    engine::Scene* scene = engine.activeScene();
    engine::Viewpoint* view = nullptr;
    std::string known;
    if (scene)
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* v = o->GetComponent<engine::Viewpoint>()) {
                // The first match wins when names repeat. The loop still runs on, because the
                // error message lists every viewpoint found.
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

namespace {

// The tags the door registry turns into doors, drawers and chests.
const std::set<std::string> kDoorTags = {"door", "doorDesne", "spinta", "spintaDesne", "doorMetal", "doorDesneMetal",
                                         "stalcius", "skrynia"};

// States are joined in a fixed order, such as "name (shut, locked, key)". A tagged object without
// a Door component gets its bare name.
std::string DoorLabel(const engine::GameObject& o) {
    std::string text = o.name;
    if (const auto* door = o.GetComponent<Pomby::Door>()) {
        text += door->doorState ? " (open" : " (shut";
        if (door->closed) text += ", stuck";
        if (door->locked) text += ", locked";
        if (door->requiresKey) text += ", key";
        if (door->requiresBronzeKey) text += ", bronze key";
        text += ")";
    }
    return text;
}

}  // namespace

int WriteMaps(engine::Engine& engine, const std::string& file) {
    engine::Scene* scene = engine.activeScene();
    if (!scene) {
        std::cerr << "duskhouse: no scene to map\n";
        return 2;
    }
    // A few frames, so that the door registry has set every door's state.
    for (int i = 0; i < 3; ++i) {
        engine.Frame(1.0f / 60.0f);
        // Input is moved on after each frame, as in a headless run.
        engine.input().BeginFrame();
    }
    engine::MapOptions options;
    // The first matching test decides, so order matters: a door whose collider is a trigger must
    // still be drawn as a door, not as a trigger area.
    options.kind = [](const engine::GameObject& o) {
        if (kDoorTags.count(o.tag)) return engine::MapKind::Door;
        // The ghost's door volumes would hide the doors under their outlines.
        if (o.tag == "doorTrigger") return engine::MapKind::Hidden;
        if (o.layer == Pomby::Layers::CamRayCast) return engine::MapKind::Target;
        for (auto* c : o.GetComponents<engine::Collider>())
            if (c->isTrigger) return engine::MapKind::Trigger;
        return engine::MapKind::Plain;
    };
    options.label = [](const engine::GameObject& o) {
        if (kDoorTags.count(o.tag)) return DoorLabel(o);
        return o.tag == "Untagged" ? o.name : o.name + " [" + o.tag + "]";
    };
    std::vector<engine::LevelMapImage> maps = engine::DrawLevelMaps(*scene, options);
    namespace fs = std::filesystem;
    fs::path base(file);
    // They are PNG files whatever the name given says; a name without an extension gets ".png".
    if (!base.has_extension()) base += ".png";
    // Given out/plan.png, a single map is written there; with several, one named attic goes to
    // out/plan-attic.png.
    for (const engine::LevelMapImage& m : maps) {
        fs::path out = maps.size() == 1 ? base
                                        : base.parent_path() / (base.stem().string() + "-" + m.name + base.extension().string());
        std::string error;
        // The first failure ends the run with code 2; pictures already written stay on disk.
        if (!engine::WritePng(out, m.image, &error)) {
            std::cerr << "duskhouse: " << error << "\n";
            return 2;
        }
        std::cout << out.string() << "\n";
    }
    return 0;
}
