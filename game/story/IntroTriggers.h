#pragma once
// The nine trigger volumes along the ride's road, named by the step they fire and its number. Each
// acts when something enters it and the shots its step follows have been shown (its gate); a trigger
// whose gate is shut does nothing and stays armed. Once it has acted its box becomes solid, so it
// never fires again, even when the car comes round a second time.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class CarMovement;
class IntroManager;

class IntroTrigger : public engine::Component {
public:
    // The sequence flags of IntroManager a gate can ask for.
    enum Flag : unsigned {
        kPadanga = 1u << 0,
        kLookAt = 1u << 1,
        kAbove = 1u << 2,
        kAboveMoving = 1u << 3,
        kCarRoof = 1u << 4,
        kAllFive = kPadanga | kLookAt | kAbove | kAboveMoving | kCarRoof,
    };

    engine::Ref<IntroManager> iManager;    // on the object tagged Internal
    engine::Ref<CarMovement> carMovement;  // of the object "car"

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Whether the manager's flags open this trigger's gate.
    bool GateOpen() const;
    // Whether it has acted (its box is solid now).
    bool Fired() const;

protected:
    explicit IntroTrigger(unsigned gate, bool needsCar = true) : gate_(gate), needsCar_(needsCar) {}
    virtual void Act() = 0;

private:
    unsigned gate_;
    bool needsCar_;
};

class IntroTriggerCamMoving_1 : public IntroTrigger {
public:
    IntroTriggerCamMoving_1() : IntroTrigger(0, false) {}

protected:
    void Act() override;
};

class IntroTriggerCamLookAt_2 : public IntroTrigger {
public:
    IntroTriggerCamLookAt_2() : IntroTrigger(0) {}

protected:
    void Act() override;
};

class IntroTriggerCamAbove_3 : public IntroTrigger {
public:
    IntroTriggerCamAbove_3() : IntroTrigger(kPadanga | kLookAt) {}

protected:
    void Act() override;
};

class IntroTriggerCamAboveMoving_4 : public IntroTrigger {
public:
    IntroTriggerCamAboveMoving_4() : IntroTrigger(kPadanga | kLookAt | kAbove) {}

protected:
    void Act() override;
};

class IntroTriggerCamCarRoof_5 : public IntroTrigger {
public:
    IntroTriggerCamCarRoof_5() : IntroTrigger(kPadanga | kLookAt | kAbove | kAboveMoving) {}

protected:
    void Act() override;
};

class IntroTriggerCarStop_6 : public IntroTrigger {
public:
    IntroTriggerCarStop_6() : IntroTrigger(kAllFive) {}

protected:
    void Act() override;
};

class IntroTriggerLightBlink_7 : public IntroTrigger {
public:
    IntroTriggerLightBlink_7() : IntroTrigger(kAllFive) {}

protected:
    void Act() override;
};

class IntroTriggerLightTurnOff_8 : public IntroTrigger {
public:
    IntroTriggerLightTurnOff_8() : IntroTrigger(kAllFive) {}

protected:
    void Act() override;
};

class IntroTriggerFadeOut_9 : public IntroTrigger {
public:
    IntroTriggerFadeOut_9() : IntroTrigger(kAllFive) {}

protected:
    void Act() override;
};

}  // namespace Pomby
