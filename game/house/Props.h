#pragma once
// The chapter's moving props that are neither doors nor electricity: the book that opens the secret
// room, the tin can that hides the bronze key, the rocking chair, the turning clock hand, the car's
// explosion light, the thing that clatters when it lands, the fast spinner, and the edge of the play
// area (scenery beyond it loses its colliders; volumes at it turn the player back).
//
// Lithuanian: spinta wardrobe (here the bookcase), skardine tin can, bronzinis raktas bronze key,
// nukrito it fell, supasi kede rocking chair, sukasi rodykle the hand turns, krintantis daiktas falling
// thing, namo aplinka the house's surroundings.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
class Light;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class GameplayTranslate;

namespace Pomby {

class InfoTextManager;

// On the book: MoveBook pulls the book out along its own y; once it is out, the bookcase it stands in
// slides along its own y until the book (its child, so it travels along) reaches the mark.
class BookOpener : public engine::Component {
public:
    static constexpr float kBookOutX = -19.35f;  // the book slides while its x is at least this
    static constexpr float kBookSpeed = 0.2f;
    static constexpr float kSpintaStopZ = 9.5f;  // the bookcase slides while the book's z is above this
    static constexpr float kSpintaSpeed = 0.3f;

    bool bookMove = false;
    bool spintaMove = false;
    engine::Ref<engine::GameObject> spintaTransform;  // the sliding bookcase

    void MoveBook();
    void Update() override;

    static void Describe(engine::TypeBuilder<BookOpener>& t);
};

// On the tin can: each use of the full fuse panel tips it over; the bronze key it hid shows, and can
// be taken, once the can has landed.
class SkardineAnimation : public engine::Component {
public:
    static constexpr const char* kShowAnim = "ShowAnim";

    engine::Ref<engine::GameObject> bronzeKey;

    void StartAnimation();
    void TriggerNukrito();         // animation event: the can has landed
    void TriggerPauseAnimation();  // animation event: the end of the fall

    static void Describe(engine::TypeBuilder<SkardineAnimation>& t);
};

// On the rocking chair (with a rigid body, held still until Activate): a few pushes along world x,
// each a little sooner and a little weaker, then it rocks on by itself.
class SupasiKede : public engine::Component {
public:
    float timeToCheck = 1.0f;  // seconds between pushes, 0.01 shorter at each push
    float initTimeToCheck = 0;
    float forceInit = 1.5f;
    float forceActual = 0;
    float forceDecreaseStep = 0.02f;
    bool active = true;
    float timeActive = 4.0f;  // how long the pushing lasts
    float initTimeActive = 0;

    void Start() override;
    void Update() override;
    void Activate();

    static void Describe(engine::TypeBuilder<SupasiKede>& t);

private:
    engine::Rigidbody* Body();
};

// On the clock hand: turns about its own x for `time` seconds from ActivateRodykle. It is turning at
// creation too, counted from the application's start.
class SukasiRodykle : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 200.0f;

    bool sukasiRodykle = true;
    float timeInit = 0;
    float time = 10.0f;

    void Update() override;
    void ActivateRodykle();

    static void Describe(engine::TypeBuilder<SukasiRodykle>& t);
};

// The burning car's explosion: its light swells to a peak, then falls back fast to what it was.
class Explode : public engine::Component {
public:
    engine::Ref<engine::Light> explodeLight;
    engine::Ref<engine::ParticleSystem> explosion_PS;
    float lightIntensityInit = 0;
    float lightDistanceInit = 0;
    float lightIntensity = 20.0f;  // the peak
    float lightIntensityStep = 10.0f;
    float lightDistanceStep = 10.0f;
    float lightIntensityStepDecreasing = 100.0f;
    float lightDistanceStepDecreasing = 100.0f;
    bool isExploding = false;
    bool decreasing = false;

    void Start() override;
    void Update() override;
    void ExplodeCar();

    static void Describe(engine::TypeBuilder<Explode>& t);
};

// A thing that clatters when anything enters its trigger volume (it lands on the floor).
class KrintantisDaiktas : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

// Spins its object about its own z, fast (a wheel of the crashed car still turning).
class Rotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 3000.0f;
    void Update() override;
};

// Scenery beyond the play area costs no collision work: at start, every direct child of
// "namo_aplinka" that stands outside the four marks loses its box collider.
class CollidersOutSideBoundaries : public engine::Component {
public:
    static constexpr const char* kSurroundings = "namo_aplinka";

    engine::Ref<engine::GameObject> boundaryXMinTr, boundaryXMaxTr, boundaryZMinTr, boundaryZMaxTr;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

    void Start() override;
    void DisableCollidersOutsideBoundaries();

    static void Describe(engine::TypeBuilder<CollidersOutSideBoundaries>& t);
};

// A volume at the edge of the play area: whoever walks into it is told to go to the house.
class BoundariesTrigger : public engine::Component {
public:
    engine::Ref<InfoTextManager> iTextManager;
    engine::Ref<::GameplayTranslate> gTranslate;
    engine::Ref<engine::AudioSource> cannotGoThatWay;  // may be empty

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<BoundariesTrigger>& t);
};

}  // namespace Pomby
