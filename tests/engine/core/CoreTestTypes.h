/*
 * Gives the core tests a shared event log and components whose effects can be read back
 * afterwards. Recorder appends an entry to the log from its lifecycle calls, and EventsOf and
 * CountOf pick entries out by label or by whole text. Probe and Echo keep what their operations
 * were given in fields a test can inspect. A test builds an Engine and hands its type registry to
 * RegisterCoreTestTypes, or uses CodeScene, which does both and empties the log. The log belongs
 * to the process, not to an engine, so a test that compares it has to clear it first.
 */
#pragma once
// Component types the core tests build scenes from, registered into each test's own engine.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace coretest {

// Every lifecycle call of every Recorder, as "label.Event", in the order they happened.
inline std::vector<std::string>& Log() {
    // Local static of an inline function, so the test files that include this header share one
    // vector. Entries of an earlier test stay until someone clears them.
    static std::vector<std::string> log;
    return log;
}

// Events of one label only, without the label.
inline std::vector<std::string> EventsOf(const std::string& label) {
    std::vector<std::string> out;
    // The label has to match from position 0 and together with its dot: label "a" turns "a.Start"
    // into "Start" but passes over "ab.Start".
    for (const std::string& e : Log())
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

inline int CountOf(const std::string& entry) {
    int n = 0;
    for (const std::string& e : Log()) n += e == entry;
    return n;
}

struct Recorder : engine::Component {
    Recorder() = default;
    explicit Recorder(std::string l) : label(std::move(l)) {}

    std::string label;
    float lastFixedDelta = 0;

    void Awake() override { Log().push_back(label + ".Awake"); }
    void Start() override { Log().push_back(label + ".Start"); }
    void Update() override { Log().push_back(label + ".Update"); }
    void FixedUpdate() override {
        // Read inside the step because Time::deltaTime() gives the frame's length again once Frame
        // has returned.
        lastFixedDelta = engine::Time::deltaTime();
        Log().push_back(label + ".FixedUpdate");
    }
    void LateUpdate() override { Log().push_back(label + ".LateUpdate"); }
    void OnDestroy() override { Log().push_back(label + ".OnDestroy"); }

    static void Describe(engine::TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); }
};

struct ProbeAsset : engine::Asset {
    static constexpr const char* kAssetKind = "probe-asset";
    int loads = 0;
};

// One field of every kind a scene can set, and operations of every argument kind a binding can call.
struct Probe : engine::Component {
    bool flag = false;
    int count = 0;
    float amount = 0;
    std::string text;
    engine::Vector2 size2;
    engine::Vector3 offset;
    engine::Quaternion turn;
    engine::Color tint;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Recorder> recorder;
    std::shared_ptr<ProbeAsset> asset;
    std::vector<int> numbers;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::EventBinding onClick;

    // What the operations leave behind. Describe does not list these fields, so they show the
    // effect of a call and not of scene text.
    int pokes = 0;
    int lastInt = 0;
    float lastFloat = 0;
    bool lastBool = false;
    std::string lastString;

    void Poke() { ++pokes; }
    void SetInt(int v) { lastInt = v; }
    void SetFloat(float v) { lastFloat = v; }
    void SetBool(bool v) { lastBool = v; }
    void SetString(const std::string& v) { lastString = v; }

    static void Describe(engine::TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag);
        t.Field("count", &Probe::count);
        t.Field("amount", &Probe::amount);
        t.Field("text", &Probe::text);
        t.Field("size2", &Probe::size2);
        t.Field("offset", &Probe::offset);
        t.Field("turn", &Probe::turn);
        t.Field("tint", &Probe::tint);
        t.Field("target", &Probe::target);
        t.Field("recorder", &Probe::recorder);
        t.Field("asset", &Probe::asset);
        t.Field("numbers", &Probe::numbers);
        t.Field("targets", &Probe::targets);
        t.Field("onClick", &Probe::onClick);
        t.Op("Poke", &Probe::Poke);
        t.Op("SetInt", &Probe::SetInt);
        t.Op("SetFloat", &Probe::SetFloat);
        t.Op("SetBool", &Probe::SetBool);
        t.Op("SetString", &Probe::SetString);
    }
};

// A second type that answers the same operation name, for SendMessage.
struct Echo : engine::Component {
    int pokes = 0;
    void Poke() { ++pokes; }
    static void Describe(engine::TypeBuilder<Echo>& t) { t.Op("Poke", &Echo::Poke); }
};

inline void RegisterCoreTestTypes(engine::TypeRegistry& r) {
    r.Register<Recorder>("Recorder");
    r.Register<Probe>("Probe");
    r.Register<Echo>("Echo");
    r.RegisterAssetKind(ProbeAsset::kAssetKind, [](const std::string& name) -> std::shared_ptr<engine::Asset> {
        // The name "missing" plays the asset that cannot be found. Other names get a new object on
        // each call, since nothing is cached here.
        if (name == "missing") return nullptr;
        auto a = std::make_shared<ProbeAsset>();
        a->loads = 1;
        return a;
    });
}

// A scene built in code, with the lifecycle log cleared.
struct CodeScene {
    // Must stay declared before scene, whose initializer calls into it. The reference is bound
    // once and does not follow a later NewEmptyScene.
    engine::Engine engine{engine::EngineConfig{}};
    engine::Scene& scene = engine.NewEmptyScene("code");

    CodeScene() {
        RegisterCoreTestTypes(engine.types());
        Log().clear();
    }
    Recorder* AddRecorder(engine::GameObject* o, const std::string& label) {
        return o->AddComponent<Recorder>(label);
    }
};

}  // namespace coretest
