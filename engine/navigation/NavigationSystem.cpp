/*
 * Turns the static colliders of a scene into one walkable mesh and holds that mesh for path
 * queries. CollectGeometry gathers world-space triangles and the settings, and Build passes them
 * to NavMeshData or reads a kept copy from the cache folder. Mesh() builds only when the dirty
 * flag is set or the active scene is not the one last built. Loading and unloading a scene both
 * drop the mesh, so a pointer from Mesh() must not be kept across a build or a scene change.
 */
#include <chrono>
#include <cstdio>

#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

// Climbs from the object to the root, so a modifier on a parent takes out everything below it. A
// modifier that is disabled or has ignoreFromBuild off does not end the climb; one higher up can
// still exclude the object.
bool Ignored(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* m = t->gameObject().GetComponent<NavMeshModifier>(); m && m->enabled && m->ignoreFromBuild)
            return true;
    return false;
}

}  // namespace

void AppendColliderTriangles(const Collider& c, std::vector<Vector3>& verts, std::vector<int>& tris) {
    const Transform& t = c.gameObject().transform();
    std::vector<Vector3> local;
    std::vector<int> localTris;
    switch (c.shape()) {
        case Collider::Shape::Box:
            AppendBoxTriangles(c.center, static_cast<const BoxCollider&>(c).size, Quaternion::identity(),
                               local, localTris);
            break;
        case Collider::Shape::Mesh:
            static_cast<const MeshCollider&>(c).CollectTriangles(local, localTris);
            break;
        case Collider::Shape::Sphere: {
            float d = static_cast<const SphereCollider&>(c).radius * 2;
            AppendBoxTriangles(c.center, {d, d, d}, Quaternion::identity(), local, localTris);
            break;
        }
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            // The long axis is x for direction 0, z for 2 and y otherwise. Radius 0.5 and height 2
            // along y give a box of 1 x 2 x 1; a height below the diameter gives a cube.
            Vector3 size{k.radius * 2, k.radius * 2, k.radius * 2};
            (k.direction == 0   ? size.x
             : k.direction == 2 ? size.z
                                : size.y) = std::max(k.height, k.radius * 2);
            AppendBoxTriangles(c.center, size, Quaternion::identity(), local, localTris);
            break;
        }
        // Characters walk on the mesh and are no part of it, so nothing is appended.
        case Collider::Shape::Character:
            return;
    }
    // Local indices start at 0 for each collider: with 8 vertices already in the list, local index
    // 2 becomes 10.
    int base = static_cast<int>(verts.size());
    for (Vector3 v : local) verts.push_back(t.TransformPoint(v));
    // A mirroring scale turns the winding inside out.
    Vector3 s = t.lossyScale();
    // Only an odd number of negative factors mirrors. A scale of (-1, -1, 1) is a half turn and
    // keeps the winding.
    bool flip = s.x * s.y * s.z < 0;
    for (size_t i = 0; i + 2 < localTris.size(); i += 3) {
        tris.push_back(base + localTris[i]);
        tris.push_back(base + localTris[flip ? i + 2 : i + 1]);
        tris.push_back(base + localTris[flip ? i + 1 : i + 2]);
    }
}

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() = default;

NavMeshBuildSettings NavigationSystem::CollectGeometry(Scene& scene, std::vector<Vector3>& verts,
                                                       std::vector<int>& tris) {
    NavMeshBuildSettings settings;
    NavMeshSurface* surface = scene.FindObjectOfType<NavMeshSurface>();
    unsigned mask = Layers::All;
    if (surface) {
        settings.agentRadius = surface->agentRadius;
        settings.agentHeight = surface->agentHeight;
        settings.agentClimb = surface->agentClimb;
        settings.agentSlope = surface->agentSlope;
        settings.cellSize = surface->cellSize;
        settings.cellHeight = surface->cellHeight;
        mask = static_cast<unsigned>(surface->layerMask);
    }
    for (GameObject* o : scene.AllObjects()) {
        if (!o->activeInHierarchy() || (mask & Layers::Mask(o->layer)) == 0) continue;
        if (surface && surface->collectChildrenOnly && !o->transform().IsChildOf(&surface->transform()))
            continue;
        // Only what never moves by physics is level geometry.
        if (o->GetComponent<Rigidbody>()) continue;
        // Looks for one usable collider first, so the climb through the parents in Ignored is
        // spent only on objects that would add geometry.
        bool any = false;
        for (Collider* c : o->GetComponents<Collider>())
            any = any || (c->enabled && !c->isTrigger && c->shape() != Collider::Shape::Character);
        if (!any || Ignored(*o)) continue;
        for (Collider* c : o->GetComponents<Collider>())
            if (c->enabled && !c->isTrigger) AppendColliderTriangles(*c, verts, tris);
    }
    return settings;
}

bool NavigationSystem::Build(Scene& scene) {
    auto begin = std::chrono::steady_clock::now();
    std::vector<Vector3> verts;
    std::vector<int> tris;
    NavMeshBuildSettings settings = CollectGeometry(scene, verts, tris);
    auto mesh = std::make_unique<NavMeshData>();
    lastError_.clear();
    lastFromCache_ = false;
    std::filesystem::path file;
    uint64_t key = 0;
    if (!cacheFolder_.empty()) {
        key = NavMeshData::Key(verts, tris, settings);
        char name[32];
        std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
        file = cacheFolder_ / "navigation" / name;
        lastFromCache_ = mesh->Load(file, key);
    }
    bool ok = lastFromCache_ || mesh->Build(verts, tris, settings, &lastError_);
    // The result of saving is not checked: without a kept copy the mesh is simply built again next
    // time.
    if (ok && !lastFromCache_ && !file.empty()) mesh->Save(file, key);
    mesh_ = ok ? std::move(mesh) : nullptr;
    scene_ = &scene;
    // Cleared after a failed build as well. Otherwise each call of Mesh() in a scene with nothing
    // walkable would repeat the whole build.
    dirty_ = false;
    lastBuildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return ok;
}

const NavMeshData* NavigationSystem::Mesh() {
    Engine* e = Engine::Current();
    Scene* active = e ? e->activeScene() : nullptr;
    if (!active) return mesh_.get();
    if (dirty_ || scene_ != active) Build(*active);
    return mesh_.get();
}

void NavigationSystem::OnSceneLoaded(Scene& scene) {
    mesh_.reset();
    scene_ = nullptr;
    dirty_ = true;
    // A scene that declares its navigation settings gets its mesh while it loads, not on first use.
    if (scene.FindObjectOfType<NavMeshSurface>()) Build(scene);
}

void NavigationSystem::OnSceneUnloading(Scene&) {
    // The flag is set along with the pointer because a later scene could be allocated at the same
    // address and pass for the one already built.
    mesh_.reset();
    scene_ = nullptr;
    dirty_ = true;
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("agentClimb", &NavMeshSurface::agentClimb);
    t.Field("agentSlope", &NavMeshSurface::agentSlope);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("cellHeight", &NavMeshSurface::cellHeight);
    t.Field("layerMask", &NavMeshSurface::layerMask);
    t.Field("collectChildrenOnly", &NavMeshSurface::collectChildrenOnly);
}

void NavMeshModifier::Describe(TypeBuilder<NavMeshModifier>& t) {
    t.Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}

void RegisterNavigationTypes(TypeRegistry& r) {
    r.Register<NavMeshAgent>("NavMeshAgent");
    r.Register<NavMeshSurface>("NavMeshSurface");
    r.Register<NavMeshModifier>("NavMeshModifier");
}

void InstallNavigation(Engine& engine) {
    if (!engine.GetSystem<NavigationSystem>()) engine.AddSystem(std::make_unique<NavigationSystem>());
}

}  // namespace engine
