#pragma once
// A small world built in code: an engine with physics, and helpers that drop boxes into it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace engine::test {

// Layers the tests put things on; any numbers other than the engine's own would do.
constexpr int kPlayerLayer = 9;
constexpr int kTargetLayer = 13;
constexpr int kFloorLayer = 4;
constexpr int kGhostLayer = 11;

// Records what a trigger tells its object, in order.
class TriggerLog : public Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name); }
    static void Describe(TypeBuilder<TriggerLog>&) {}
};

class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorldTest() {
        RegisterPhysicsTypes(engine.types());
        InstallPhysics(engine);
        Physics::ResetLayerCollisionMatrix();
        Physics::queriesHitTriggers = true;
    }
    ~PhysicsWorldTest() override {
        Physics::ResetLayerCollisionMatrix();
        Physics::queriesHitTriggers = true;
    }

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = Layers::Default) {
        GameObject* o = scene.CreateGameObject(name);
        o->layer = layer;
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    Rigidbody* Body(GameObject* o, float mass = 1.0f) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(engine.fixedDeltaTime());
    }
    void Start() {
        engine.StartScene();
        Physics::SyncTransforms();
    }

    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene("physics");
};

}  // namespace engine::test
