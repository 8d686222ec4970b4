/*
 * Moves switch levers and makes lamps match them. For a wall switch, Start and Toggle settle
 * ijungtasActual first and then call SetState, which turns the lever by that flag and passes it on
 * to the lamps unless PlayerManager forbids light. The two outage methods change the lamps alone
 * and leave the flag as the record of what to restore. The wired switch has the same click sound,
 * but slides its lever, swaps the materials of two lamps and sets the closed flag of a door.
 */
#include "game/house/Jungtukas.h"

#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "game/house/Door.h"
#include "game/house/LightsOut.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {

// Null when the scene lacks the object or its AudioSource; the switches then work without a click.
engine::AudioSource* FindClick(const engine::Scene& scene) {
    engine::GameObject* o = scene.Find(kLightSwitchSoundObject);
    return o ? o->GetComponent<engine::AudioSource>() : nullptr;
}

// An unset material leaves the part as the scene made it.
void SetPartMaterial(engine::GameObject* part, const std::shared_ptr<engine::Material>& material) {
    if (!part || !material) return;
    if (auto* r = part->GetComponent<engine::MeshRenderer>()) r->SetMaterial(material);
}

void SetRendererMaterial(engine::MeshRenderer* r, const std::shared_ptr<engine::Material>& material) {
    if (r && material) r->SetMaterial(material);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Jungtukas

void Jungtukas::Start() {
    lightSwitch = FindClick(scene());
    // Only sets the flag and never clears it, so a switch already marked on in ijungtasActual
    // stays on when ijungtasOnStart is false.
    if (ijungtasOnStart) ijungtasActual = true;
    if (jungtukasType == 2)
        SetState(rotateInit2);
    else if (jungtukasType == 1)
        SetState(rotateInit);
}

void Jungtukas::IjungtiIsjungti() {
    Toggle(true);
}

void Jungtukas::IjungtiIsjungtiBeGarso() {
    Toggle(false);
}

void Jungtukas::Toggle(bool withSound) {
    if (withSound && lightSwitch) lightSwitch->Play();
    // The flag must flip before SetState, which reads it to choose the direction of the turn.
    ijungtasActual = !ijungtasActual;
    if (jungtukasType == 2)
        SetState(rotate2);
    else if (jungtukasType == 1)
        SetState(rotate);
}

// The turn is relative to where the lever stands, so each call after the first must follow a
// change of state; a repeat in the same state turns it further. With type 1 and the default
// angles, a switch that starts off goes to -25 from its scene position, +50 brings it to +25 when
// switched on, and -50 takes it back to -25.
void Jungtukas::SetState(float angle) {
    // Only the two lever kinds move; any other switch is scenery that keeps its lamps as they are.
    if (jungtukasType != 1 && jungtukasType != 2) return;
    const engine::Vector3 axis = jungtukasType == 1 ? engine::Vector3::up() : engine::Vector3::right();
    transform().Rotate(axis, ijungtasActual ? angle : -angle, engine::Transform::Space::Self);
    for (int i = 0; i < 4; ++i) {
        const Lamp lamp = LampAt(i);
        // Asked for every lamp: during the outage the lamps stay as they were.
        if (lamp.light && ElectricityAllowsLight()) SetLamp(lamp, ijungtasActual);
    }
}

// Does not ask ElectricityAllowsLight, and leaves ijungtasActual as it is, so that
// IjungtiSviesaDingusElektrai can tell which switches to light again.
void Jungtukas::IsjungtiSviesaDingusElektrai() {
    if (!ijungtasActual) return;
    for (int i = 0; i < 4; ++i)
        if (const Lamp lamp = LampAt(i); lamp.light) SetLamp(lamp, false);
}

// Goes by the flag as it is now, not as it was when the lamps went out: a switch turned off during
// the outage stays dark, and one turned on during it lights up here.
void Jungtukas::IjungtiSviesaDingusElektrai() {
    if (!ijungtasActual) return;
    for (int i = 0; i < 4; ++i)
        if (const Lamp lamp = LampAt(i); lamp.light) SetLamp(lamp, true);
}

// Gathers the numbered members into one record so that loops can treat the lamps alike. Indexes 0
// to 3 stand for lamps 1 to 4. A fifth lamp would need a case here, a longer loop in three methods
// and its fields in Describe.
Jungtukas::Lamp Jungtukas::LampAt(int i) const {
    switch (i) {
        case 0:
            return {light1, {light1Object1, light1Object2, light1Object3, light1Object4}, light1Ijungta,
                    light1Isjungta};
        case 1:
            return {light2, {light2Object1, light2Object2, light2Object3, light2Object4}, light2Ijungta,
                    light2Isjungta};
        case 2:
            return {light3, {light3Object1, light3Object2, light3Object3, light3Object4}, light3Ijungta,
                    light3Isjungta};
        default:
            return {light4, {light4Object1, light4Object2, light4Object3, light4Object4}, light4Ijungta,
                    light4Isjungta};
    }
}

// lamp.light must not be null, as it is dereferenced here; the callers test it first. A lamp
// without a light therefore keeps its part materials too.
void Jungtukas::SetLamp(const Lamp& lamp, bool on) {
    SetLampLight(*lamp.light, on);
    for (engine::GameObject* part : lamp.parts) SetPartMaterial(part, on ? lamp.on : lamp.off);
}

// Looks the player up on each call. A player without a PlayerManager also allows light.
bool Jungtukas::ElectricityAllowsLight() const {
    // A scene without a player has no outage.
    engine::GameObject* player = scene().FindWithTag("Player");
    PlayerManager* pm = player ? player->GetComponent<PlayerManager>() : nullptr;
    return !pm || pm->LeistiIjungtiSviesa();
}

void Jungtukas::Describe(engine::TypeBuilder<Jungtukas>& t) {
    using J = Jungtukas;
    t.Field("ijungtasOnStart", &J::ijungtasOnStart);
    t.Field("ijungtasActual", &J::ijungtasActual);
    t.Field("light1", &J::light1);
    t.Field("light2", &J::light2);
    t.Field("light3", &J::light3);
    t.Field("light4", &J::light4);
    t.Field("light1Object1", &J::light1Object1);
    t.Field("light1Object2", &J::light1Object2);
    t.Field("light1Object3", &J::light1Object3);
    t.Field("light1Object4", &J::light1Object4);
    t.Field("light2Object1", &J::light2Object1);
    t.Field("light2Object2", &J::light2Object2);
    t.Field("light2Object3", &J::light2Object3);
    t.Field("light2Object4", &J::light2Object4);
    t.Field("light3Object1", &J::light3Object1);
    t.Field("light3Object2", &J::light3Object2);
    t.Field("light3Object3", &J::light3Object3);
    t.Field("light3Object4", &J::light3Object4);
    t.Field("light4Object1", &J::light4Object1);
    t.Field("light4Object2", &J::light4Object2);
    t.Field("light4Object3", &J::light4Object3);
    t.Field("light4Object4", &J::light4Object4);
    t.Field("light1Ijungta", &J::light1Ijungta);
    t.Field("light2Ijungta", &J::light2Ijungta);
    t.Field("light3Ijungta", &J::light3Ijungta);
    t.Field("light4Ijungta", &J::light4Ijungta);
    t.Field("light1Isjungta", &J::light1Isjungta);
    t.Field("light2Isjungta", &J::light2Isjungta);
    t.Field("light3Isjungta", &J::light3Isjungta);
    t.Field("light4Isjungta", &J::light4Isjungta);
    t.Field("rotateInit", &J::rotateInit);
    t.Field("rotate", &J::rotate);
    t.Field("rotateInit2", &J::rotateInit2);
    t.Field("rotate2", &J::rotate2);
    t.Field("jungtukasType", &J::jungtukasType);
    t.Op("IjungtiIsjungti", &J::IjungtiIsjungti);
    t.Op("IjungtiIsjungtiBeGarso", &J::IjungtiIsjungtiBeGarso);
    t.Op("SetState", &J::SetState);
    t.Op("IsjungtiSviesaDingusElektrai", &J::IsjungtiSviesaDingusElektrai);
    t.Op("IjungtiSviesaDingusElektrai", &J::IjungtiSviesaDingusElektrai);
}

// ---------------------------------------------------------------------------------------------
// KamerosJungtukas

void KamerosJungtukas::Start() {
    lightSwitch = FindClick(scene());
    // Starts off: the red lamp lit, the green one dark.
    SetRendererMaterial(zaliaLempute, zaliaIsjungta);
    SetRendererMaterial(raudonaLempute, raudonaIjungta);
}

// Sets a position instead of adding a turn, so a repeat in the same state changes nothing. With
// the default 0.0002 the lever's z is 0.0002 when on and -0.0002 when off, and x and y are kept. A
// switch without a child still changes its lamps.
void KamerosJungtukas::SetState(float posZ) {
    // The lever is the switch's first child.
    if (transform().childCount() > 0) {
        engine::Transform* lever = transform().GetChild(0);
        engine::Vector3 p = lever->localPosition();
        p.z = ijungtasActual ? posZ : -posZ;
        lever->SetLocalPosition(p);
    }
    SetRendererMaterial(zaliaLempute, ijungtasActual ? zaliaIjungta : zaliaIsjungta);
    SetRendererMaterial(raudonaLempute, ijungtasActual ? raudonaIsjungta : raudonaIjungta);
}

Door* KamerosJungtukas::TheDoor() const {
    return doorRef ? doorRef->GetComponent<Door>() : nullptr;
}

// Does not look at the wires itself, so the caller decides whether the switch may be used yet.
void KamerosJungtukas::IjungtiIsjungti() {
    if (lightSwitch) lightSwitch->Play();
    if (!ijungtasActual) {
        ijungtasActual = true;
        SetState(ijungtasPosZ);
        if (Door* door = TheDoor()) door->closed = false;
        // Switched once: the look ray no longer finds it.
        gameObject().layer = engine::Layers::Default;
    } else {
        // Reached by a call while the switch is on. The layer is not put back, so the switch stays
        // out of targeting after this too.
        ijungtasActual = false;
        SetState(ijungtasPosZ);
        if (Door* door = TheDoor()) door->closed = true;
    }
}

void KamerosJungtukas::Describe(engine::TypeBuilder<KamerosJungtukas>& t) {
    using K = KamerosJungtukas;
    t.Field("ijungtasPosZ", &K::ijungtasPosZ);
    t.Field("ijungtasActual", &K::ijungtasActual);
    t.Field("zaliaIjungta", &K::zaliaIjungta);
    t.Field("zaliaIsjungta", &K::zaliaIsjungta);
    t.Field("raudonaIjungta", &K::raudonaIjungta);
    t.Field("raudonaIsjungta", &K::raudonaIsjungta);
    t.Field("zaliaLempute", &K::zaliaLempute);
    t.Field("raudonaLempute", &K::raudonaLempute);
    t.Field("doorRef", &K::doorRef);
    t.Op("IjungtiIsjungti", &K::IjungtiIsjungti);
    t.Op("SetState", &K::SetState);
}

}  // namespace Pomby
