/*
 * Moves the two gates, the valve wheels and the water of the flooded passage a little each frame,
 * and switches the fog for the look under water. The valve calls only raise flags; Update reads
 * them and runs the water, the second gate and the first gate in that order. The gates may finish
 * in either order: whichever step finds the other gate's flag already set starts the water, which
 * then sinks until WaterStep clears its flag. Underwater shares none of this state and only writes
 * the scene's render settings.
 */
#include "game/house/TaskLowerWater.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace Pomby {

namespace {

// A fitted part is a model of several pieces: all of them show or hide together.
void ShowModel(engine::GameObject* model, bool shown) {
    if (!model) return;
    for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>(true)) r->enabled = shown;
}

// The scene's own look settings, made when the scene has none.
engine::RenderSettings& Look(const engine::Scene& scene) {
    // Handed out by reference, so Underwater's methods change the settings themselves and not a
    // copy.
    engine::RenderSettings* settings = engine::RenderSettings::Find(scene);
    return settings ? *settings : engine::RenderSettings::Get();
}

}  // namespace

void TaskLowerWater::Start() {
    ShowModel(wheelVamzdisGameObject, false);
    ShowModel(boltGameObject, false);
}

void TaskLowerWater::RodytiWheela() { ShowModel(wheelVamzdisGameObject, true); }
void TaskLowerWater::RodytiVarzta() { ShowModel(boltGameObject, true); }
// Only the request is recorded here; FirstGateStep does the moving and clears the flag at the top.
void TaskLowerWater::KeltiVartelius() { varteliuPakelimas = true; }
void TaskLowerWater::LeistiVartelius() { varteliuNuleidimas = true; }

// Projects the world position onto the water's own forward axis. At world height 2 the level is 2
// with that axis pointing up and -2 with it pointing down. Missing water reads as 0, which is
// above the default stop, so WaterStep checks for the object itself.
float TaskLowerWater::WaterLevel() const {
    if (!waterGameObject) return 0.0f;
    const engine::Transform& t = waterGameObject->transform();
    return engine::Vector3::Dot(t.position(), t.forward());
}

void TaskLowerWater::Update() {
    const float dt = engine::Time::deltaTime();
    WaterStep(dt);
    // The first gate waits while the second one is moving: turning the second wheel holds it.
    const bool secondGateMoving = varteliuNuleidimas;
    // This call clears varteliuNuleidimas on the frame the second gate settles, so the flag has to
    // be read before it; the first gate then resumes one frame later.
    SecondGateStep(dt);
    if (!secondGateMoving) FirstGateStep(dt);
}

void TaskLowerWater::WaterStep(float dt) {
    if (!vanduoNubega || !waterGameObject) return;
    // Measured along the axis the water moves on, so every step brings it nearer to the stop
    // whichever way the scene turned it: the water cannot sink for ever.
    if (WaterLevel() > waterStopHeight)
        waterGameObject->transform().Translate({0, 0, -kWaterSpeed * dt});
    else
        vanduoNubega = false;
}

void TaskLowerWater::SecondGateStep(float dt) {
    if (!varteliuNuleidimas || !vartaiGameObject2) return;
    if (vartaiGameObject2->transform().position().y > kGate2Down) {
        vartaiGameObject2->transform().Translate({0, 0, -kGateSpeed * dt});
        if (wheelVamzdisGameObject2)
            wheelVamzdisGameObject2->transform().Rotate({0, 0, 1}, -kWheelSpeed * dt);
        return;
    }
    varteliai2Nuleisti = true;
    varteliuNuleidimas = false;
    // Covers the first gate having finished earlier; otherwise FirstGateStep starts the water.
    if (varteliaiPakelti) vanduoNubega = true;
}

void TaskLowerWater::FirstGateStep(float dt) {
    if (!varteliuPakelimas || !vartaiGameObject) return;
    engine::Transform& gate = vartaiGameObject->transform();
    if (gate.position().y < kGate1Up) {
        gate.Translate({0, 0, kGateSpeed * dt});
        if (wheelVamzdisGameObject) wheelVamzdisGameObject->transform().Rotate({0, 0, 1}, kWheelSpeed * dt);
        // The water need not wait for the full rise: it starts above -3.4, while the gate goes on
        // to -2.92, about one more second at 0.5 units per second.
        if (varteliai2Nuleisti && gate.position().y > kGate1Open) {
            vanduoNubega = true;
            varteliaiPakelti = true;
        }
        return;
    }
    varteliuPakelimas = false;
    varteliaiPakelti = true;
}

// The stop height is registered by name, while the gate heights and speeds are constants that
// change only in code.
void TaskLowerWater::Describe(engine::TypeBuilder<TaskLowerWater>& t) {
    t.Field("waterGameObject", &TaskLowerWater::waterGameObject);
    t.Field("wheelVamzdisGameObject", &TaskLowerWater::wheelVamzdisGameObject);
    t.Field("wheelVamzdisGameObject2", &TaskLowerWater::wheelVamzdisGameObject2);
    t.Field("boltGameObject", &TaskLowerWater::boltGameObject);
    t.Field("vartaiGameObject", &TaskLowerWater::vartaiGameObject);
    t.Field("vartaiGameObject2", &TaskLowerWater::vartaiGameObject2);
    t.Field("waterStopHeight", &TaskLowerWater::waterStopHeight);
    t.Field("vanduoNubega", &TaskLowerWater::vanduoNubega);
    t.Field("varteliai2Nuleisti", &TaskLowerWater::varteliai2Nuleisti);
    t.Field("varteliuNuleidimas", &TaskLowerWater::varteliuNuleidimas);
    t.Field("varteliuPakelimas", &TaskLowerWater::varteliuPakelimas);
    t.Field("varteliaiPakelti", &TaskLowerWater::varteliaiPakelti);
    t.Op("RodytiWheela", &TaskLowerWater::RodytiWheela);
    t.Op("RodytiVarzta", &TaskLowerWater::RodytiVarzta);
    t.Op("KeltiVartelius", &TaskLowerWater::KeltiVartelius);
    t.Op("LeistiVartelius", &TaskLowerWater::LeistiVartelius);
}

// ---- Underwater ----

void Underwater::Start() {
    normalColor = {0.5f, 0.5f, 0.5f, 0.5f};
    underwaterColor = {0.05f, 0.2f, 0.2f, 0.05f};
}

void Underwater::SetUnderwater() {
    engine::RenderSettings& look = Look(scene());
    look.fog = true;
    look.fogColor = underwaterColor;
    look.fogDensity = 1.0f;
}

// Writes fixed values and does not bring back what the scene had before SetUnderwater.
void Underwater::SetNormal() {
    engine::RenderSettings& look = Look(scene());
    look.fog = false;
    look.fogColor = normalColor;
    look.fogDensity = 0.01f;
}

void Underwater::Describe(engine::TypeBuilder<Underwater>& t) {
    t.Op("SetUnderwater", &Underwater::SetUnderwater);
    t.Op("SetNormal", &Underwater::SetNormal);
}

}  // namespace Pomby
