// The main loop's cost per frame over 10 000 components, and the load time of a 2 000-object scene.
// Frame figures are per frame (1/60 s of game time, so most frames also run one fixed step);
// items/s counts components updated, or objects loaded.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// The cheapest possible Update: what the loop itself costs per component.
struct Counter : Component {
    int frames = 0;
    void Update() override { ++frames; }
    static void Describe(TypeBuilder<Counter>&) {}
};

// A typical game Update: read the clock, move and turn the transform.
struct Spinner : Component {
    float speed = 45;
    Vector3 drift;
    void Update() override {
        transform().Rotate(Vector3::up(), speed * Time::deltaTime());
        transform().Translate(drift * Time::deltaTime());
    }
    static void Describe(TypeBuilder<Spinner>& t) {
        t.Field("speed", &Spinner::speed);
        t.Field("drift", &Spinner::drift);
    }
};

// Fields of the kinds scene files use most, including a reference resolved after all objects exist.
struct Fixture : Component {
    int count = 0;
    float amount = 0;
    std::string label;
    Vector3 offset;
    Color tint;
    Ref<GameObject> target;
    static void Describe(TypeBuilder<Fixture>& t) {
        t.Field("count", &Fixture::count);
        t.Field("amount", &Fixture::amount);
        t.Field("label", &Fixture::label);
        t.Field("offset", &Fixture::offset);
        t.Field("tint", &Fixture::tint);
        t.Field("target", &Fixture::target);
    }
};

void RegisterBenchTypes(TypeRegistry& r) {
    r.Register<Counter>("Counter");
    r.Register<Spinner>("Spinner");
    r.Register<Fixture>("Fixture");
}

// The types of the scenes loaded without an engine.
TypeRegistry& BenchTypes() {
    static TypeRegistry r;
    RegisterBenchTypes(r);
    return r;
}

// 10 000 components: range(0) components per object, objects nested range(1) deep (1 = all roots).
// Depth matters because "active in hierarchy" walks the parents of every updated component.
template <class T>
void BuildUpdateScene(Scene& scene, int components, int perObject, int depth) {
    int objects = components / perObject;
    Transform* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
        if (i % depth == 0) parent = nullptr;
        GameObject* o = scene.CreateGameObject("Object" + std::to_string(i), parent);
        o->transform().SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        for (int c = 0; c < perObject; ++c) o->AddComponent<T>();
        parent = &o->transform();
    }
}

template <class T>
void BM_Frame(benchmark::State& state) {
    const int components = 10000;
    Engine engine{EngineConfig{}};
    RegisterBenchTypes(engine.types());
    Scene& scene = engine.NewEmptyScene("bench");
    BuildUpdateScene<T>(scene, components, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine.StartScene();
    engine.Frame(1.0f / 60);  // the Starts
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * components);
    state.counters["components"] = components;
}

// Rooms of ten objects: a root and nine children, each with a Fixture and a Spinner; the Fixture of
// each child references its next sibling.
std::string SceneText(int objects) {
    std::string s = "objects:\n";
    int rooms = objects / 10;
    for (int r = 0; r < rooms; ++r) {
        s += "  - name: Room" + std::to_string(r) + "\n";
        s += "    position: [" + std::to_string(r) + ", 0, 0]\n";
        s += "    components:\n      - Spinner: {speed: 10}\n";
        s += "    children:\n";
        for (int c = 0; c < 9; ++c) {
            s += "      - name: Item" + std::to_string(c) + "\n";
            s += "        layer: " + std::to_string(c % 2 ? 13 : 0) + "\n";
            s += "        position: [0, " + std::to_string(c) + ", 1.5]\n";
            s += "        rotation: [0, " + std::to_string(c * 10) + ", 0]\n";
            s += "        components:\n";
            s += "          - Fixture: {count: " + std::to_string(c) + ", amount: 0.5, label: item, offset: [1, 2, 3], "
                 "tint: '#ffd8a0', target: ../Item" + std::to_string((c + 1) % 9) + "}\n";
            s += "          - Spinner\n";
        }
    }
    return s;
}

void BM_LoadScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::string text = SceneText(objects);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>("bench", -1, &BenchTypes());
        state.ResumeTiming();
        LoadSceneText(*scene, text, "bench.yaml", {}, BenchTypes());
        state.PauseTiming();
        if (scene->AllObjects().size() != static_cast<size_t>(objects)) state.SkipWithError("objects missing");
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// The same 2 000 objects as 400 instances of a five-object prefab, each instance overriding fields.
class PrefabRoot {
public:
    PrefabRoot() {
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-core-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
        fs::create_directories(path_ / "scenes" / "prefabs");
        std::ofstream(path_ / "scenes" / "prefabs" / "Shelf.yaml")
            << "prefab:\n  name: Shelf\n  components:\n    - Fixture: {count: 1, target: Book0}\n  children:\n"
               "    - {name: Book0, components: [Spinner, {Fixture: {label: a}}]}\n"
               "    - {name: Book1, components: [Spinner, {Fixture: {label: b}}]}\n"
               "    - {name: Book2, components: [Spinner, {Fixture: {label: c}}]}\n"
               "    - {name: Book3, components: [Spinner, {Fixture: {label: d}}]}\n";
    }
    ~PrefabRoot() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_LoadPrefabScene(benchmark::State& state) {
    PrefabRoot root;
    const int instances = static_cast<int>(state.range(0)) / 5;
    std::string text = "objects:\n";
    for (int i = 0; i < instances; ++i) {
        text += "  - prefab: Shelf\n    name: Shelf" + std::to_string(i) + "\n    position: [" + std::to_string(i) +
                ", 0, 0]\n    set:\n      Fixture: {count: " + std::to_string(i) + "}\n      'Book2:Fixture': {label: x}\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>("bench", -1, &BenchTypes());
        state.ResumeTiming();
        LoadSceneText(*scene, text, "bench.yaml", root.path(), BenchTypes());
        state.PauseTiming();
        if (scene->AllObjects().size() != static_cast<size_t>(instances * 5)) state.SkipWithError("objects missing");
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * instances * 5);
}

// Args: components per object, nesting depth.
BENCHMARK(BM_Frame<Counter>)->Args({1, 1})->Args({5, 1})->Args({1, 10})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Spinner>)->Args({1, 1})->Args({1, 10})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadScene)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPrefabScene)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
