#pragma once
// Scares without a figure: things that drop into view, a book that jumps off its shelf, a rocking
// chair that starts by itself, pictures that turn into ghost portraits, doors that bang by themselves,
// a clock hand that starts to turn, the moment the player enters the house and the moment the ghost
// starts its hunt. Each has a trigger volume that any collider sets off (the collider is not looked
// at); most switch their own volume off so that they fire once a scene. Nothing of them is saved.

#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
class Light;
class Material;
class Rigidbody;
}  // namespace engine

namespace Pomby {

class Door;
class PlayerManager;
class SukasiRodykle;
class SupasiKede;

// The twelve door fields door1 to door12 of the hunt and of the banging doors, in order.
template <class T>
std::array<engine::GameObject*, 12> TwelveDoors(const T& s) {
    return {s.door1.get(), s.door2.get(), s.door3.get(), s.door4.get(),  s.door5.get(),  s.door6.get(),
            s.door7.get(), s.door8.get(), s.door9.get(), s.door10.get(), s.door11.get(), s.door12.get()};
}

// Two props wait out of sight until the trigger puts them back where the scene placed them, as if
// they had just fallen.
class Scarejump2 : public engine::Component {
public:
    engine::Ref<engine::GameObject> objectToPosition, objectToPosition2;
    engine::Ref<engine::AudioSource> bronzeKey;  // may be empty
    bool scareJumpCompleted = false;

    void Start() override;

    // Moves both props out of sight.
    void SetInitPosition();
    void ActivateScareJump();

    static void Describe(engine::TypeBuilder<Scarejump2>& t);

private:
    engine::Vector3 position1{}, position2{};
};

// Works only once the electricity has been repaired; until then it stays armed.
class Scarejump2Trigger : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump2> scare;  // of the object "Scarejump2"
    engine::Ref<PlayerManager> pManager;
};

// Entering the house: the door shuts behind the player, the car outside falls silent and its fire
// goes out, and the steps sound indoors.
class Scarejump3Trigger : public engine::Component {
public:
    engine::Ref<engine::AudioSource> helloAudio;  // may be empty
    engine::Ref<engine::Light> carDamagedLight;   // may be empty

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Scarejump3Trigger>& t);
};

// The first of two volumes before the rocking chair: it only arms the second.
class Scarejump9Trigger : public engine::Component {
public:
    bool triggerActivated = false;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Scarejump9Trigger>& t);
};

// The second volume: once the first was crossed, the chair "KedeGrandma.001" starts to rock.
class Scarejump9Trigger2 : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioTrack;  // may be empty
    bool triggerActivated = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Scarejump9Trigger2>& t);

private:
    engine::Ref<Scarejump9Trigger> first;  // of the object "Scarejump9Trigger1"
    engine::Ref<SupasiKede> chair;        // of the object "KedeGrandma.001"
};

// A sound; in the last chapter also the stranger's voice and its subtitle.
class Scarejump11Trigger : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSound, strangerSound;  // each may be empty

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Scarejump11Trigger>& t);
};

// The hunt begins once the safe is open: the ghost gives chase, the twelve doors slam shut and
// stick, and the scares that would now show the hunting ghost somewhere else are switched off.
class Scarejump16Trigger : public engine::Component {
public:
    engine::Ref<engine::GameObject> door1, door2, door3, door4, door5, door6, door7, door8, door9, door10,
        door11, door12;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Scarejump16Trigger>& t);

private:
    engine::Ref<PlayerManager> pManager;
};

// A book jumps off its shelf.
class Scarejump17Trigger : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> knygaRB;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<Scarejump17Trigger>& t);
};

// Ten pictures turn into ghost portraits for the rest of the scene.
class Scarejump18 : public engine::Component {
public:
    std::shared_ptr<engine::Material> ghostPicMaterialStaciakampis;  // rectangular frames
    std::shared_ptr<engine::Material> ghostPicMaterialPaprastas;     // plain frames: pictures 2, 7, 10
    engine::Ref<engine::GameObject> pav1, pav2, pav3, pav4, pav5, pav6, pav7, pav8, pav9, pav10;

    void SetGhostPic();

    static void Describe(engine::TypeBuilder<Scarejump18>& t);
};

class Scarejump18Trigger : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump18> scare;  // of the object "Scarejump18"
};

// Twelve doors bang open and shut for 2 s; before and after, they stay shut and stuck.
class Scarejump20 : public engine::Component {
public:
    static constexpr float kBangTime = 2.0f;

    engine::Ref<engine::GameObject> door1, door2, door3, door4, door5, door6, door7, door8, door9, door10,
        door11, door12;
    engine::Ref<engine::AudioSource> audioB;                // may be empty
    bool scarejumpActivated = false;

    void Start() override;
    void Update() override;

    void StartDoors();
    void EndDoors();
    // Door object 0 to 11, or null.
    engine::GameObject* GetDoorGameobject(int no) const;

    static void Describe(engine::TypeBuilder<Scarejump20>& t);

private:
    std::array<float, 12> doorTime{};      // each door's toggle interval
    std::array<float, 12> doorTimeInit{};  // its last toggle
    float activationTime = 0;
};

class ScarejumpTrigger20 : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump20> scare;  // on the parent
};

// One picture shows a ghost portrait for 17 s, then its own picture again.
class Scarejump22 : public engine::Component {
public:
    static constexpr float kFirstDelay = 2.0f;
    static constexpr float kSecondDelay = 15.0f;

    std::shared_ptr<engine::Material> ghostPicMaterial;
    engine::Ref<engine::GameObject> paveikslas;
    bool scarejumpActivated = false;
    bool scarejumpActivated2 = false;

    void Update() override;

    void SetGhostPic();
    void ResetGhostPic();

    static void Describe(engine::TypeBuilder<Scarejump22>& t);

private:
    std::shared_ptr<engine::Material> ownMaterial;
    float startTime = 0;
};

class ScarejumpTrigger22 : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump22> scare;  // on the parent
};

// The clock hand starts to turn, unless it turns already.
class ScarejumpTrigger23 : public engine::Component {
public:
    engine::Ref<SukasiRodykle> sukasi;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<ScarejumpTrigger23>& t);
};

}  // namespace Pomby
