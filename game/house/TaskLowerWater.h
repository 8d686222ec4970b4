#pragma once
// The flooded passage of chapter 2 and the look under its water.
//
// TaskLowerWater (on the hub) moves what the player's two valves set going: the first valve, once
// its wheel and bolt are fitted, raises the first gate (vartai: gate); the second valve lowers the
// second gate; with the second gate down and the first up far enough the water runs off (vanduo
// nubega). Gates and water move along their own z axis, so the scene turns them to make that axis
// point up.
//
// Underwater (on the hub) switches the fog between the normal look and the murky one; the player's
// crouch calls it.
//
// Lithuanian names kept from the scenes: Vamzdis pipe, Varztas bolt, Vartai/Varteliai gate,
// Nuleisti lowered, Pakelti raised, Vanduo water, Rodyti show, Kelti raise, Leisti lower.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class TaskLowerWater : public engine::Component {
public:
    // Heights (world y) at which the gates stop and the water is let go.
    static constexpr float kGate2Down = -3.62f;   // the second gate is down at or below this
    static constexpr float kGate1Up = -2.92f;     // the first gate stops rising at or above this
    static constexpr float kGate1Open = -3.4f;    // above this the first gate already lets water through
    static constexpr float kGateSpeed = 0.5f;     // units per second
    static constexpr float kWheelSpeed = 200.0f;  // degrees per second
    static constexpr float kWaterSpeed = 5.0f;    // units per second

    engine::Ref<engine::GameObject> waterGameObject;
    engine::Ref<engine::GameObject> wheelVamzdisGameObject;   // the first valve's wheel, hidden until fitted
    engine::Ref<engine::GameObject> wheelVamzdisGameObject2;  // the second valve's wheel, always there
    engine::Ref<engine::GameObject> boltGameObject;           // the first valve's bolt, hidden until fitted
    engine::Ref<engine::GameObject> vartaiGameObject;         // the first gate, raised
    engine::Ref<engine::GameObject> vartaiGameObject2;        // the second gate, lowered

    // Where the water stops: its level measured along the axis it sinks on (its own z), in world
    // units. With that axis pointing up, as the scene authors it, this is the water's world height.
    // The scene sets it below the floor the water covers, so the water drains out of sight.
    float waterStopHeight = -0.007f;

    bool vanduoNubega = false;        // the water is running off
    bool varteliai2Nuleisti = false;  // the second gate is down
    bool varteliuNuleidimas = false;  // the second gate is being lowered
    bool varteliuPakelimas = false;   // the first gate is being raised
    bool varteliaiPakelti = false;    // the first gate is up (far enough)

    void Start() override;
    void Update() override;

    void RodytiWheela();  // the wheel shows on the first valve
    void RodytiVarzta();  // the bolt shows on the first valve
    void KeltiVartelius();
    void LeistiVartelius();

    // The water's level along the axis it sinks on.
    float WaterLevel() const;

    static void Describe(engine::TypeBuilder<TaskLowerWater>& t);

private:
    void WaterStep(float dt);
    void SecondGateStep(float dt);
    void FirstGateStep(float dt);
};

class Underwater : public engine::Component {
public:
    engine::Color normalColor{0.5f, 0.5f, 0.5f, 0.5f};
    engine::Color underwaterColor{0.05f, 0.2f, 0.2f, 0.05f};

    void Start() override;
    void SetUnderwater();
    void SetNormal();

    static void Describe(engine::TypeBuilder<Underwater>& t);
};

}  // namespace Pomby
