// Query, step and character-move costs in scenes of a realistic size, and the navigation mesh of a
// house-sized level: build time and path queries.

#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Layers of the benchmark's own: what rays look for, and the moving capsule.
constexpr int kTargetLayer = 13;
constexpr int kPlayerLayer = 9;

// Holds one engine with one empty scene, made afresh by each benchmark. Members initialise in
// declaration order, so engine has to stay above scene, whose reference is taken from it. Physics
// and navigation go in before a benchmark creates its first object.
struct World {
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene("bench");
    PhysicsSystem* physics;
    World() {
        InstallPhysics(engine);
        InstallNavigation(engine);
        physics = engine.GetSystem<PhysicsSystem>();
    }
    // Adds a collider but no Rigidbody, so the box stays static unless the caller adds one, as the
    // crates do. The position is the box's centre: a floor 1 high at y -0.5 has its top at 0.
    GameObject* Box(Vector3 pos, Vector3 size, int layer = Layers::Default) {
        GameObject* o = scene.CreateGameObject("Box");
        o->layer = layer;
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // Comes after the boxes are placed. The transforms are synced here, before the timed loop, so
    // the first measured query does not meet positions still waiting to reach physics.
    void Start() {
        engine.StartScene();
        physics->SyncTransforms();
    }
};

// 2 025 boxes of mixed sizes scattered over 90 x 90 m, a tenth of them on the look layer.
void Scatter(World& w) {
    // The fixed seed repeats the same clutter from run to run of one build, so timings can be
    // compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.8f, 0.8f), size(0.3f, 1.6f);
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 45; ++j) {
            // The running index picks the layer: i 1, j 5 gives 50, a target; i 0, j 7 gives 7,
            // not one. Over 0 to 2024 that makes 203 targets.
            int layer = (i * 45 + j) % 10 == 0 ? kTargetLayer : Layers::Default;
            w.Box({i * 2.0f - 45 + jitter(rng), jitter(rng), j * 2.0f - 45 + jitter(rng)},
                  {size(rng), size(rng), size(rng)}, layer);
        }
}

void BM_Raycast2000(benchmark::State& state) {
    World w;
    Scatter(w);
    w.Start();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-44, 44), dir(-1, 1);
    long hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // Scaling y by 0.2 keeps most rays shallow, so they travel through the layer of boxes
        // around y 0 instead of leaving it at once. The vector is passed on without being
        // normalised.
        Vector3 d{dir(rng), dir(rng) * 0.2f, dir(rng)};
        bool got = Physics::Raycast(
            {pos(rng), 0, pos(rng)}, d, hit, state.range(0) * 1.0f,
            state.range(1) ? Layers::Mask(kTargetLayer) : Physics::DefaultRaycastLayers);
        hits += got;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["colliders"] = w.physics->bodyCount();
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast2000)
    ->Args({2, 1})
    ->Args({20, 0})
    ->ArgNames({"length", "lookMask"})
    ->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere2000(benchmark::State& state) {
    World w;
    Scatter(w);
    w.Start();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-44, 44);
    size_t found = 0;
    for (auto _ : state) {
        // Centres stay within 44 of the middle, about the extent of the clutter, so few spheres
        // hang far over its edge.
        auto cs = Physics::OverlapSphere({pos(rng), 0, pos(rng)}, static_cast<float>(state.range(0)));
        found += cs.size();
        benchmark::DoNotOptimize(cs);
    }
    state.counters["found/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere2000)->Arg(3)->Arg(14)->ArgName("radius")->Unit(benchmark::kMicrosecond);

// 50 dynamic crates tumbling in a walled pit; with the second argument the 2 000 static boxes too.
void BM_PhysicsStep50(benchmark::State& state) {
    World w;
    if (state.range(0)) Scatter(w);
    // The pit's floor has its top at y -20 and its walls reach up to -14. The scattered boxes end
    // at about -1.6, so they never touch the crates and only enlarge the world being stepped.
    w.Box({0, -20.5f, 0}, {12, 1, 12});
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 2 give the walls at x 6 and -6, sides 1 and 3 those at z 6 and -6.
        float s = side < 2 ? 1.0f : -1.0f;
        if (side % 2 == 0)
            w.Box({6 * s, -17, 0}, {0.4f, 6, 12});
        else
            w.Box({0, -17, 6 * s}, {12, 6, 0.4f});
    }
    // Two layers of 5 x 5 crates, 1.1 apart for a width of 0.8, so none overlap at the start.
    // Crate 37 is column 2, row 2, layer 1: x 0, y -17.8, z 0.
    for (int i = 0; i < 50; ++i) {
        GameObject* o =
            w.Box({static_cast<float>(i % 5) * 1.1f - 2.2f, -19.0f + static_cast<float>(i / 25) * 1.2f,
                   static_cast<float>((i / 5) % 5) * 1.1f - 2.2f},
                  {0.8f, 0.8f, 0.8f});
        o->AddComponent<Rigidbody>()->mass = 2;
    }
    w.Start();
    // Only the crates carry a Rigidbody, so the first one found is a crate even with the static
    // boxes present.
    Rigidbody* kick = w.scene.FindObjectsOfType<Rigidbody>().front();
    int n = 0;
    for (auto _ : state) {
        // Fifty steps of 0.02 s make this one push per simulated second.
        if (++n % 50 == 0) kick->AddForce({0, 6, 0}, ForceMode::VelocityChange);  // keep the pile awake
        w.physics->Step(0.02f);
    }
    state.counters["bodies"] = w.physics->bodyCount();
}
BENCHMARK(BM_PhysicsStep50)->Arg(0)->Arg(1)->ArgName("with2000static")->Unit(benchmark::kMicrosecond);

void BM_CapsuleMove(benchmark::State& state) {
    World w;
    Scatter(w);
    w.Box({0, -0.5f, 0}, {100, 1, 100});
    GameObject* p = w.scene.CreateGameObject("Player");
    p->layer = kPlayerLayer;
    p->transform().SetPosition({0.5f, 1.0f, 0.5f});
    auto* cc = p->AddComponent<CharacterController>();
    cc->height = 1.75f;
    cc->radius = 0.3f;
    w.Start();
    // Brings the capsule down towards the floor, whose top is at y 0, before timing starts, so the
    // loop does not measure the first drop.
    cc->Move({0, -1, 0});
    float angle = 0;
    for (auto _ : state) {
        // At 0.05 rad a move, a full turn takes about 126 moves; with 0.06 of travel each, the
        // unobstructed circle has a radius of 1.2. The steady -0.05 in y keeps pressing the
        // capsule onto the ground.
        angle += 0.05f;
        // Walking in a slow circle through the clutter: walls, steps and slides all come up.
        cc->Move({std::cos(angle) * 0.06f, -0.05f, std::sin(angle) * 0.06f});
    }
    state.counters["grounded"] = cc->isGrounded();
}
BENCHMARK(BM_CapsuleMove)->Unit(benchmark::kMicrosecond);

// A two-storey house of 24 x 16 m: outer walls, rooms with doorways, a staircase and furniture.
void House(World& w, bool furnished = true) {
    auto wall = [&](Vector3 a, Vector3 size) { w.Box(a, size); };
    for (int storey = 0; storey < 2; ++storey) {
        // Walls run from y to y + 2.8, exactly where the next storey's 0.2 slab begins.
        float y = storey * 3.0f;
        wall({0, y - 0.1f, 0}, {24, 0.2f, 16});  // floor slab
        wall({0, y + 1.4f, 8}, {24, 2.8f, 0.2f});
        wall({0, y + 1.4f, -8}, {24, 2.8f, 0.2f});
        wall({12, y + 1.4f, 0}, {0.2f, 2.8f, 16});
        wall({-12, y + 1.4f, 0}, {0.2f, 2.8f, 16});
        // Interior walls every 6 m with a 1.4 m doorway; a corridor wall with two more.
        for (int i = -1; i <= 1; ++i) {
            float x = i * 6.0f;
            wall({x, y + 1.4f, -4.7f}, {0.2f, 2.8f, 6.6f});
            wall({x, y + 1.4f, 4.7f}, {0.2f, 2.8f, 6.6f});
        }
        wall({-8.5f, y + 1.4f, 0}, {7, 2.8f, 0.2f});
        wall({-1.5f, y + 1.4f, 0}, {4.2f, 2.8f, 0.2f});
        // A seed per storey gives the two floors different furniture, the same on each run of one
        // build.
        std::mt19937 rng(11 + storey);
        std::uniform_real_distribution<float> fx(-11, 11), fz(-7, 7), fs(0.4f, 1.5f);
        for (int i = 0; i < (furnished ? 25 : 0); ++i)
            w.Box({fx(rng), y + 0.4f, fz(rng)}, {fs(rng), 0.8f, fs(rng)});
    }
    for (int s = 0; s < 15; ++s)  // stairs along the east wall, 0.2 m risers
        w.Box({10.5f, 0.1f + s * 0.2f, -6.0f + s * 0.3f}, {1.5f, 0.2f + s * 0.4f, 0.3f});
}

void BM_NavMeshBuildHouse(benchmark::State& state) {
    World w;
    House(w);
    w.engine.StartScene();
    auto* nav = w.engine.GetSystem<NavigationSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(nav->Build(w.scene));
    // Collected again after timing, just to count the input: three indices make one triangle.
    std::vector<Vector3> v;
    std::vector<int> t;
    NavigationSystem::CollectGeometry(w.scene, v, t);
    state.counters["triangles"] = static_cast<double>(t.size() / 3);
    state.counters["polygons"] = nav->Mesh() ? nav->Mesh()->polygonCount() : 0;
}
BENCHMARK(BM_NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

void BM_PathQueryHouse(benchmark::State& state) {
    World w;
    House(w, state.range(0) != 0);
    w.engine.StartScene();
    // No Build call is made here; the mesh is the one present once the scene has started.
    const NavMeshData* mesh = w.engine.GetSystem<NavigationSystem>()->Mesh();
    if (!mesh) {
        state.SkipWithError("no mesh");
        return;
    }
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> fx(-11.5f, 11.5f), fz(-7.5f, 7.5f);
    std::vector<Vector3> corners;
    long complete = 0;
    double cornerCount = 0;
    for (auto _ : state) {
        bool ok = false;
        mesh->FindPath({fx(rng), 0, fz(rng)}, {fx(rng), 0, fz(rng)}, corners, ok);
        complete += ok;
        // Adds up corners from incomplete paths too, so corners/path is an average over all
        // queries.
        cornerCount += static_cast<double>(corners.size());
    }
    state.counters["complete%"] =
        100.0 * static_cast<double>(complete) / static_cast<double>(state.iterations());
    state.counters["corners/path"] = cornerCount / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQueryHouse)->Arg(1)->Arg(0)->ArgName("furnished")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
