#pragma once
// The number wheels of the two code locks (the padlock, "spyna", and the safe, "seifas"), the padlock
// that drops away once opened, and the marker trigger near the safe. The codes themselves, the
// close-ups and the checks live in PlayerManager.
//
// Lithuanian names kept from the scenes: Kodas code (here one number wheel), Spyna padlock, Seifas
// safe, Nukrenta falls.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "game/core/Keys.h"

namespace Pomby {

class PlayerManager;

// The codes, as digit strings in wheel order. The padlock's is random, its first digit 0-9 and the
// other three 1-9, except in chapter 2, where it is always "7140". The safe's is drawn
// from ranges that each hold one digit, so it is the same in every game (the short note shows it).
inline constexpr int kChapter2Scene = Scenes::Chapter2;
inline constexpr const char* kChapter2SpynosKodas = "7140";
inline constexpr int kSeifoKodoSkaitmenys[3] = {4, 7, 2};
std::string MakeSpynosKodas(int sceneIndex);
std::string MakeSeifoKodas();

// One number wheel. A touch starts a turn of one digit (36 degrees at 50 degrees per second); at the
// end of every turn the lock compares all its wheels with the code, so there is no confirm step.
class KodoRatas : public engine::Component {
public:
    static constexpr float kDegreesPerDigit = 36.0f;
    static constexpr float kDegreesPerSecond = 50.0f;

    int actualKodasNo = 0;  // the digit the wheel shows, 0 to 9
    // Only the sign of the angle bookkeeping: the wheel turns the same way on screen either way.
    bool clockwise = true;
    bool rotate = false;  // a turn is in progress
    float angleActualMax = 0;
    float angleActual = 0;
    float angleActualStep = 0;
    engine::Ref<PlayerManager> pManager;

    void Start() override;
    void Update() override;

    // Starts a turn by one digit (9 wraps to 0); ignored while a turn is still going, so holding the
    // pointer on a wheel advances it one digit per finished turn.
    void RotateKodas();

    template <class T>
    static void DescribeWheel(engine::TypeBuilder<T>& t) {
        t.Field("actualKodasNo", &KodoRatas::actualKodasNo);
        t.Field("clockwise", &KodoRatas::clockwise);
        t.Field("rotate", &KodoRatas::rotate);
        t.Field("angleActualMax", &KodoRatas::angleActualMax);
        t.Field("angleActual", &KodoRatas::angleActual);
        t.Op("RotateKodas", &KodoRatas::RotateKodas);
    }

protected:
    virtual engine::Vector3 TurnAxis() const = 0;  // local axis the wheel's object turns about
    virtual void CheckLock() = 0;                  // the lock's code check after a finished turn
};

// A padlock wheel: turns about its local z axis, checks the padlock code.
class SpynosKodas : public KodoRatas {
public:
    static void Describe(engine::TypeBuilder<SpynosKodas>& t) { DescribeWheel(t); }

protected:
    engine::Vector3 TurnAxis() const override { return {0, 0, 1}; }
    void CheckLock() override;
};

// A safe wheel: turns about its local x axis, checks the safe code.
class SeifoKodas : public KodoRatas {
public:
    static void Describe(engine::TypeBuilder<SeifoKodas>& t) { DescribeWheel(t); }

protected:
    engine::Vector3 TurnAxis() const override { return {1, 0, 0}; }
    void CheckLock() override;
};

// On the padlock: once it has dropped far below the house it is made kinematic again, so the physics
// stops simulating a fall nobody sees.
class SpynaDisable : public engine::Component {
public:
    static constexpr float kDisableHeight = -20.0f;
    bool spynaDisabled = false;

    void Update() override;
    static void Describe(engine::TypeBuilder<SpynaDisable>& t);
};

// Near the safe: the first collider to enter switches the trigger off and puts out the blinking
// marker that led the player there.
class SeifasCheckpointTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Pomby
