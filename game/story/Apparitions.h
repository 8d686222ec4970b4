#pragma once
// Apparitions: scares that put a figure somewhere in the house for a moment and take it away again.
// Each figure rests at a hidden place (where it stands when the scene starts); a scare moves it to
// its marks, lets it walk, glide, rush or flash, and returns it to the resting place, which is how
// the figure vanishes. The trigger volumes that set the scares off are small components of their own.
// Nothing of a scare is saved: every scene starts its scares idle.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
class BoxCollider;
class Light;
class NavMeshAgent;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

// What the walk-by, the glide and the rush share: the figure, its two marks, its light and sound, the
// wait before it moves, its speed and its trigger volumes, and the steps from placed (step 1) to set
// off (step 2) to completed. How the figure is put at its start mark and how it moves are each kind's.
class FigureScare : public engine::Component {
public:
    engine::Ref<engine::GameObject> enemy;  // the figure
    engine::Ref<engine::GameObject> scareJumpPositionStart1;
    engine::Ref<engine::GameObject> scareJumpPositionEnd1;
    engine::Ref<engine::Light> enemyLight;  // may be empty
    bool enemyLightEnabled = true;          // whether the figure's light is on while it is placed
    engine::Ref<engine::AudioSource> audioTrack;  // may be empty

    bool scareJump1WaitOnStart = true;
    float scareJump1WaitOnStartTime = 2.0f;
    float enemySpeed = 2.5f;
    // The trigger volumes of this scare, switched off once the figure moves; each may be empty.
    engine::Ref<engine::BoxCollider> bTrigger1, bTrigger2, bTrigger3, bTrigger4;

    bool scareJump1Active = false;
    bool scareJump1WaitOnStartActual = false;  // set off and still waiting
    float scareJump1WaitOnStartTimeInit = 0;
    bool scareJump1Completed = false;
    bool completed = false;
    bool step1Activated = false;  // the figure has been put in place
    bool step2Activated = false;  // the scare has been set off

    // Puts the figure at its start mark, with its light as the scene wants it.
    void SetInitPosition();
    // Sets the placed figure off: at once, or after the wait.
    void ActivateScareJump1();
    // The figure starts to move (its sound, its kind's movement) and the trigger volumes go off.
    virtual void ActivateScareJump1ToTarget() = 0;
    void DisableAllColliders();

    template <class T>
    static void DescribeFigure(engine::TypeBuilder<T>& t);

protected:
    virtual void PlaceAtStart() = 0;
    void SwitchEnemyLight(bool on);
    // Whether the wait after setting off is over this frame; then the figure moves.
    bool WaitIsOver();

    engine::Vector3 defaultPosition{};  // where the figure rests, hidden
};

// Walk-by: the figure is placed at a start mark, waits, then walks along the navigation mesh to an
// end mark and vanishes there.
class Scarejump1 : public FigureScare {
public:
    void Start() override;
    void Update() override;

    void ActivateScareJump1ToTarget() override;

    static void Describe(engine::TypeBuilder<Scarejump1>& t);

private:
    void PlaceAtStart() override;
    void EndWalk();

    engine::Ref<engine::NavMeshAgent> agent;
    float agentDefaultSpeed = 0;
};

// The shared part of the glide and the rush: the figure is moved straight at its goal, covering a
// fraction of the remaining way every frame, and vanishes within 0.1 of it.
class GlidingScare : public FigureScare {
public:
    bool activatedMovement = false;  // the figure is on its way

    void Start() override;
    void Update() override;

    void ActivateScareJump1ToTarget() override;
    // Ends the movement at once: the figure vanishes and the scare counts as completed.
    void StopScarejump();

    template <class T>
    static void DescribeGlide(engine::TypeBuilder<T>& t);

protected:
    void PlaceAtStart() override;
    // Where the figure is heading.
    virtual engine::Vector3 Goal() const;
};

// Glide: the figure floats from its start mark to its end mark.
class Scarejump13 : public GlidingScare {
public:
    static void Describe(engine::TypeBuilder<Scarejump13>& t);
};

// Rush: the figure turns to the player and flies at the spot where the player stood when it started.
class Scarejump15 : public GlidingScare {
public:
    engine::Vector3 target{};

    void ActivateScareJump1ToTarget() override;
    static void Describe(engine::TypeBuilder<Scarejump15>& t);

protected:
    engine::Vector3 Goal() const override { return target; }
};

// Doorway apparition: the figure stands in a doorway for 3.4 s while the light there flickers.
class Scarejump4 : public engine::Component {
public:
    static constexpr float kShowTime = 3.4f;

    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::SkinnedMeshRenderer> enemyMesh;
    engine::Ref<engine::GameObject> scareJumpPositionStart;
    engine::Ref<engine::Light> entranceLight;
    engine::Ref<engine::AudioSource> audioTrack;

    bool step1Activated = false;
    bool step2Activated = false;
    bool scareJump4Completed = false;
    bool flickerActive = false;
    float scareJumpStartTime = 0;
    float flickerStartTime = 0;
    float flickerInterval = 0;

    void Start() override;
    void Update() override;

    void ActivateScareJumpStep1();
    void ActivateScareJumpStep2();
    void SetEnemyDefaultPosition();
    void StopScarejump();

    static void Describe(engine::TypeBuilder<Scarejump4>& t);

private:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vector3 defaultPosition{};
};

// Falling picture and flash (paveikslas krenta: the picture falls; pasirodo pabaisa: the monster
// shows itself, for a tenth of a second).
class Scarejump5 : public engine::Component {
public:
    static constexpr float kFlashTime = 0.1f;

    engine::Ref<engine::GameObject> paveikslasKrintantis;  // the picture that falls
    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::GameObject> scareJumpPositionStart;
    engine::Ref<engine::AudioSource> audioTrack;

    bool step1Activated = false;  // the picture fell
    bool step2Activated = false;  // the flash was shown
    bool scareJumpCompleted = false;
    float flashStartTime = 0;

    void Start() override;
    void Update() override;

    void PaveikslasKrenta();
    void PasirodoPabaisa();
    void SetEnemyDefaultPosition();

    static void Describe(engine::TypeBuilder<Scarejump5>& t);

private:
    engine::Ref<engine::Rigidbody> paveikslasBody;
    engine::Vector3 defaultPosition{};
};

// A flash of 0.3 s that ends another scare first: the doorway apparition (Scarejump23) or the rush
// (Scarejump24).
class EndingFlash : public engine::Component {
public:
    static constexpr float kFlashTime = 0.3f;

    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::GameObject> scareJumpPositionStart;
    engine::Ref<engine::Light> enemyLight;
    engine::Ref<engine::AudioSource> audioTrack;

    bool step1Activated = false;  // the flash was shown
    bool scareJumpCompleted = false;
    float flashStartTime = 0;

    void Start() override;
    void Update() override;

    void PasirodoPabaisa();
    void SetEnemyDefaultPosition();

    template <class T>
    static void DescribeFlash(engine::TypeBuilder<T>& t);

protected:
    virtual void StopOtherScare() = 0;
    engine::Vector3 defaultPosition{};
};

class Scarejump23 : public EndingFlash {
public:
    void Start() override;
    static void Describe(engine::TypeBuilder<Scarejump23>& t);

protected:
    void StopOtherScare() override;

private:
    engine::Ref<Scarejump4> doorwayScare;  // of the object "Scarejump10"
};

class Scarejump24 : public EndingFlash {
public:
    void Start() override;
    static void Describe(engine::TypeBuilder<Scarejump24>& t);

protected:
    void StopOtherScare() override;

private:
    engine::Ref<Scarejump15> rushScare;  // of the object "Scarejump15"
};

// ---- Trigger volumes. Whatever collider enters sets them off; the entering one is not looked at.

// Places the walk-by figure (the scare on the parent object).
class Scarejump1Trigger : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    engine::Ref<Scarejump1> scare;
};
class Scarejump8Trigger1 : public Scarejump1Trigger {};

// Sets the placed walk-by off.
class Scarejump1Trigger2 : public Scarejump1Trigger {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
class Scarejump8Trigger2 : public Scarejump1Trigger2 {};

// Places (first) or sets off (second) the glide or the rush on the parent object, then switches
// its own volume off.
class GlideTriggerBase : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    bool setsOff = false;  // false: places the figure; true: sets the placed scare off
    engine::Ref<GlidingScare> scare;
};
class Scarejump13Trigger : public GlideTriggerBase {
public:
    void Start() override;
};
class Scarejump13Trigger2 : public GlideTriggerBase {
public:
    void Start() override;
};
class Scarejump15Trigger : public GlideTriggerBase {
public:
    void Start() override;
};
class Scarejump15Trigger2 : public GlideTriggerBase {
public:
    void Start() override;
};

// The doorway apparition's triggers work only once the walk-by "Scarejump6" has completed.
class Scarejump4Trigger1 : public engine::Component {
public:
    engine::Ref<engine::BoxCollider> bLeft, bRight;  // may be empty

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder<Scarejump4Trigger1>& t);

private:
    engine::Ref<Scarejump4> scare;
    engine::Ref<Scarejump1> walkBy;
};
class Scarejump4Trigger2 : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump4> scare;
    engine::Ref<Scarejump1> walkBy;
};

class Scarejump5Trigger1 : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump5> scare;
};
class Scarejump5Trigger2 : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioWhatTheHell;  // the player's voice; may be empty

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder<Scarejump5Trigger2>& t);

private:
    engine::Ref<Scarejump5> scare;
};

class Scarejump23Trigger : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump23> scare;
};

// Armed until the rush "Scarejump15" has completed; only then does it act, once.
class Scarejump24Trigger : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<Scarejump24> scare;
    engine::Ref<Scarejump15> rush;
};
