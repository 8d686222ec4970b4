#pragma once
// Shared scene building for the UI tests: a canvas at a chosen screen size, elements placed by
// anchors, and a probe component that records what bindings call.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Ui.h"

namespace uitest {

using namespace engine;

// Records every call that reaches it through a binding.
class Probe : public Component {
public:
    std::vector<std::string> calls;
    std::vector<Value> values;
    void Hit() { calls.push_back("Hit"); }
    void Down() { calls.push_back("Down"); }
    void Up() { calls.push_back("Up"); }
    void TakeFloat(float v) {
        calls.push_back("Float");
        values.emplace_back(v);
    }
    void TakeBool(bool v) {
        calls.push_back("Bool");
        values.emplace_back(v);
    }
    void TakeInt(int v) {
        calls.push_back("Int");
        values.emplace_back(v);
    }
    void TakeString(const std::string& v) {
        calls.push_back("String");
        values.emplace_back(v);
    }
    static void Describe(TypeBuilder<Probe>& t) {
        t.Op("Hit", &Probe::Hit);
        t.Op("Down", &Probe::Down);
        t.Op("Up", &Probe::Up);
        t.Op("TakeFloat", &Probe::TakeFloat);
        t.Op("TakeBool", &Probe::TakeBool);
        t.Op("TakeInt", &Probe::TakeInt);
        t.Op("TakeString", &Probe::TakeString);
    }
};

inline void RegisterTestTypes(TypeRegistry& r) {
    RegisterUiTypes(r);
    r.Register<Probe>("Probe");
}

// The component a fixture object was built with (throws rather than crash on a broken fixture).
template <class T>
T& Must(GameObject& o) {
    T* c = o.GetComponent<T>();
    if (!c) throw std::logic_error("fixture object lacks a component");
    return *c;
}

inline EventBinding Bind(GameObject* target, const std::string& component, const std::string& op) {
    EventBinding b;
    b.target = target;
    b.component = component;
    b.operation = op;
    return b;
}

class UiTest : public ::testing::Test {
protected:
    UiTest() : engine(EngineConfig{}) {
        RegisterTestTypes(engine.types());
        ui = &InstallUi(engine);
        scene = &engine.NewEmptyScene();
        probeObject = scene->CreateGameObject("Probe");
        probe = probeObject->AddComponent<Probe>();
    }

    // A live canvas: canvas, scaler at the 1280 x 720 reference, input receiver.
    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* o = scene->CreateGameObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        o->AddComponent<CanvasScaler>();
        o->AddComponent<GraphicRaycaster>();
        o->AddComponent<RectTransform>();
        return o;
    }

    // An element anchored at a point of its parent, of a size in canvas units.
    GameObject* MakeElement(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                            Vector2 size) {
        GameObject* o = scene->CreateGameObject(name);
        o->transform().SetParent(&parent->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return o;
    }

    Button* MakeButton(const std::string& name, GameObject* parent, Vector2 position,
                       Vector2 size = {200, 80}) {
        GameObject* o = MakeElement(name, parent, {0, 0}, position, size);
        Must<RectTransform>(*o).pivot = {0, 0};  // position is the bottom left corner
        o->AddComponent<Image>()->sprite = "Button";
        return o->AddComponent<Button>();
    }

    // Awakes the scene and runs its first frame, so that every Start has run.
    void Start() {
        engine.StartScene();
        Frame();
    }

    // One frame with a single touch in the given phase.
    void Touch(Vector2 p, TouchPhase phase, int finger = 0) {
        engine.input().BeginFrame();
        engine.input().SetTouch(finger, p, phase);
        engine.Frame(1 / 60.0f);
    }
    void Tap(Vector2 p) {
        Touch(p, TouchPhase::Began);
        Touch(p, TouchPhase::Ended);
    }
    void Frame(float dt = 1 / 60.0f) {
        engine.input().BeginFrame();
        engine.Frame(dt);
    }

    Engine engine;
    UiSystem* ui = nullptr;
    Scene* scene = nullptr;
    GameObject* probeObject = nullptr;
    Probe* probe = nullptr;
};

}  // namespace uitest
