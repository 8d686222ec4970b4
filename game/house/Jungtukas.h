#pragma once
// The wall switches and the wired switch.
//
// Jungtukas (switch): a wall switch with up to four lamps. Its lever turns and its lamps' lights,
// flicker components and materials follow ijungtasActual (is on now). While the electricity is out
// and not repaired the lever still turns but the lamps stay as they are.
//
// KamerosJungtukas (the wired switch): works only once both wires are in their sockets; switching it
// on frees a stuck door and takes the switch out of targeting.
//
// Lithuanian: ijungti turn on, isjungti turn off, ijungtas / ijungta on, isjungta off, be garso without
// sound, dingus elektrai when the electricity is gone, zalia green, raudona red, lempute lamp.

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

namespace engine {
class AudioSource;
class MeshRenderer;
}  // namespace engine

namespace Pomby {

class Door;

// The object that carries the click sound of every switch in a scene.
inline constexpr const char* kLightSwitchSoundObject = "jungtukas_ijungti_363084__wobbelnarquist__light-switch";

class Jungtukas : public engine::Component {
public:
    bool ijungtasOnStart = false;  // on when the scene starts
    bool ijungtasActual = false;   // on now

    // The lamps: each carries a Light and may carry a Blink flicker. Each is optional.
    engine::Ref<engine::GameObject> light1, light2, light3, light4;
    // Up to four visible parts of each lamp (bulbs, shades) whose material shows on or off.
    engine::Ref<engine::GameObject> light1Object1, light1Object2, light1Object3, light1Object4;
    engine::Ref<engine::GameObject> light2Object1, light2Object2, light2Object3, light2Object4;
    engine::Ref<engine::GameObject> light3Object1, light3Object2, light3Object3, light3Object4;
    engine::Ref<engine::GameObject> light4Object1, light4Object2, light4Object3, light4Object4;
    // The parts' material while each lamp is on, and while it is off.
    std::shared_ptr<engine::Material> light1Ijungta, light2Ijungta, light3Ijungta, light4Ijungta;
    std::shared_ptr<engine::Material> light1Isjungta, light2Isjungta, light3Isjungta, light4Isjungta;

    // Lever turns in degrees: at start and at each toggle, for type 1 and type 2.
    float rotateInit = 25.0f;
    float rotate = 50.0f;
    float rotateInit2 = 45.0f;
    float rotate2 = 45.0f;

    engine::Ref<engine::AudioSource> lightSwitch;  // the click, found at start
    // 1: the lever turns about the switch's own up axis; 2: about its own right axis; any other value:
    // the lever never moves and the lamps are never touched.
    int jungtukasType = 1;

    void Start() override;

    // Toggle, with the click. Called by the switch interaction.
    void IjungtiIsjungti();
    // The same without the click.
    void IjungtiIsjungtiBeGarso();
    // Turns the lever by +angle (on) or -angle (off) and lets the lamps follow, if the electricity allows.
    void SetState(float angle);

    // The lamps of a switch that is on go out for the outage, and come back; the lever stays.
    void IsjungtiSviesaDingusElektrai();
    void IjungtiSviesaDingusElektrai();

    static void Describe(engine::TypeBuilder<Jungtukas>& t);

private:
    struct Lamp {
        engine::GameObject* light;
        engine::GameObject* parts[4];
        std::shared_ptr<engine::Material> on, off;
    };
    Lamp LampAt(int i) const;
    static void SetLamp(const Lamp& lamp, bool on);
    void Toggle(bool withSound);
    bool ElectricityAllowsLight() const;
};

class KamerosJungtukas : public engine::Component {
public:
    engine::Ref<engine::AudioSource> lightSwitch;  // the same click as the wall switches
    float ijungtasPosZ = 0.0002f;                  // the lever's local z when on; off is the negative
    bool ijungtasActual = false;
    std::shared_ptr<engine::Material> zaliaIjungta, zaliaIsjungta;      // green lamp lit / unlit
    std::shared_ptr<engine::Material> raudonaIjungta, raudonaIsjungta;  // red lamp lit / unlit
    engine::Ref<engine::MeshRenderer> zaliaLempute, raudonaLempute;     // the green and the red lamp
    // The door it unsticks: the object, whose Door is looked up at the moment of use (the door
    // registry may give the object its Door only at start).
    engine::Ref<engine::GameObject> doorRef;

    void Start() override;

    // Lever at +posZ (on) or -posZ (off), and the two lamps to match.
    void SetState(float posZ);
    // On: frees the door and leaves targeting for good. Off: sticks the door again.
    void IjungtiIsjungti();

    static void Describe(engine::TypeBuilder<KamerosJungtukas>& t);

private:
    Door* TheDoor() const;
};

}  // namespace Pomby
