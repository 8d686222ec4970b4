/*
 * Turns a collider entering a volume into a staged event: props moved, doors toggled, pictures
 * swapped, sounds and subtitles started. Some events run entirely inside the trigger's
 * OnTriggerEnter; others are handed to a component that the trigger finds in Start, by object name
 * or on its parent. The two timed ones, the banging doors and the single portrait, note a start
 * time and let Update carry them to their end. Where a trigger has a condition, it is tested
 * before the volume is switched off, so an entry that comes too early leaves the trigger armed.
 */
#include "game/story/PropScares.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/house/DoorsSetup.h"
#include "game/house/Props.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/SoundAmbientManager.h"
#include "game/story/StoryHelpers.h"
#include "game/text/GameplayTranslate.h"

namespace Pomby {

namespace {

// Where props wait until they drop into view.
const engine::Vector3 kOutOfSight{-999, -999, -999};
// Twice as strong along y as along x or z, so the book goes mostly upward before it falls.
const engine::Vector3 kBookImpulse{-1, 2, -1};
constexpr float kDoorIntervalMin = 0.2f;
constexpr float kDoorIntervalMax = 0.5f;

// Only a box collider is looked for. The component itself stays enabled and its flags stay
// readable, which the two-step chair scare relies on.
void SwitchOffOwnVolume(engine::Component& c) {
    if (auto* box = c.GetComponent<engine::BoxCollider>()) box->enabled = false;
}

// Does nothing when no such object or box is found, so callers can list names that a given scene
// lacks.
void SwitchOffVolumeOf(const engine::Component& from, const char* name) {
    if (auto* box = OnNamed<engine::BoxCollider>(from, name)) box->enabled = false;
}

// Looks at the direct parent only, not further up: a trigger that uses this must sit immediately
// below the object that carries the scare. At the root the result is null.
template <class S>
S* OnParent(const engine::Component& c) {
    engine::Transform* parent = c.transform().parent();
    return parent ? parent->gameObject().GetComponent<S>() : nullptr;
}

// Passes null through, so the result of a failed Find or an unset door slot can be handed in
// unchecked.
Door* DoorOf(engine::GameObject* o) {
    return o ? o->GetComponent<Door>() : nullptr;
}

// A picture's renderer: on the picture object, or on the canvas inside its frame. The picture is
// its second material; a renderer without one has nothing to turn.
engine::MeshRenderer* PictureRenderer(engine::GameObject* picture) {
    auto* renderer = picture ? picture->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
    return renderer && renderer->materials.size() >= 2 ? renderer : nullptr;
}

// Replaces slot 1 alone; the first material stays. The old picture is not kept here, so a caller
// that wants it back must save it first.
void SetPicture(engine::GameObject* picture, const std::shared_ptr<engine::Material>& material) {
    if (auto* renderer = PictureRenderer(picture)) renderer->materials[1] = material;
}

}  // namespace

// ---------------------------------------------------------------- things fall into view

void Scarejump2::Start() {
    // The placed positions must be read before SetInitPosition runs; the other way round, the
    // props would later "fall" to the far-off waiting spot.
    if (objectToPosition) position1 = objectToPosition->transform().position();
    if (objectToPosition2) position2 = objectToPosition2->transform().position();
    SetInitPosition();
}

void Scarejump2::SetInitPosition() {
    if (objectToPosition) objectToPosition->transform().SetPosition(kOutOfSight);
    if (objectToPosition2) objectToPosition2->transform().SetPosition(kOutOfSight);
}

// Puts each prop back at the position stored by Start, so it relies on Start having run. The
// completed flag is what stops the trigger from playing this again, since that trigger never
// switches its volume off.
void Scarejump2::ActivateScareJump() {
    if (objectToPosition) PlayIfSet(objectToPosition->GetComponent<engine::AudioSource>());
    if (objectToPosition) objectToPosition->transform().SetPosition(position1);
    if (objectToPosition2) objectToPosition2->transform().SetPosition(position2);
    scareJumpCompleted = true;
    PlayIfSet(bronzeKey.get());
    ShowSubtitle(*this, &GameplayTranslate::fellSubtitlesText);
}

// Lists the public fields and the two operations by name. The stored positions are left out
// because Start works them out from the scene.
void Scarejump2::Describe(engine::TypeBuilder<Scarejump2>& t) {
    t.Field("objectToPosition", &Scarejump2::objectToPosition);
    t.Field("objectToPosition2", &Scarejump2::objectToPosition2);
    t.Field("bronzeKey", &Scarejump2::bronzeKey);
    t.Field("scareJumpCompleted", &Scarejump2::scareJumpCompleted);
    t.Op("SetInitPosition", &Scarejump2::SetInitPosition);
    t.Op("ActivateScareJump", &Scarejump2::ActivateScareJump);
}

void Scarejump2Trigger::Start() {
    scare = OnNamed<Scarejump2>(*this, "Scarejump2");
    pManager = OnTagged<PlayerManager>(*this, "Player");
}

void Scarejump2Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    // An entry before the repair changes nothing, and a later entry after it still fires.
    if (!scare || scare->scareJumpCompleted || !pManager || !pManager->elektraSutvarkyta) return;
    scare->ActivateScareJump();
}

// ---------------------------------------------------------------- entering the house

void Scarejump3Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (auto* ambience = OnHub<SoundAmbientManager>(*this)) ambience->StartPlayingAmbient();
    // Entered from outside the door stands open, so the toggle shuts it behind the player.
    if (Door* door = DoorOf(scene().Find("durysLauko"))) {
        door->closed = true;
        door->OpenCloseDoor();
    }
    // From here on the entry cannot repeat. That matters for the door above, which is toggled
    // rather than closed: a second run would swing it open again.
    SwitchOffOwnVolume(*this);
    PlayIfSet(helloAudio.get());
    ShowSubtitle(*this, &GameplayTranslate::helloSubtitlesText);
    // Either car may be absent from the scene. Every audio source on the object is disabled, not
    // just the first.
    for (const char* car : {"carDamaged", "MalibuCarRusty"})
        if (engine::GameObject* o = scene().Find(car))
            for (auto* source : o->GetComponents<engine::AudioSource>()) source->enabled = false;
    if (carDamagedLight) carDamagedLight->enabled = false;
    // The particle systems are looked for on the direct children of each named object, not on that
    // object itself.
    for (const char* fire : {"PS_flame", "PS_flame (1)", "PS_flame (2)", "PS_flame (3)"})
        if (engine::GameObject* o = scene().Find(fire))
            for (engine::Transform* child : o->transform().children())
                for (auto* flames : child->gameObject().GetComponents<engine::ParticleSystem>()) flames->Stop();
    if (auto* steps = OnTagged<FirstPersonController>(*this, "Player")) steps->PlayFootStepsArray2();
}

void Scarejump3Trigger::Describe(engine::TypeBuilder<Scarejump3Trigger>& t) {
    t.Field("helloAudio", &Scarejump3Trigger::helloAudio);
    t.Field("carDamagedLight", &Scarejump3Trigger::carDamagedLight);
}

// ---------------------------------------------------------------- the rocking chair

void Scarejump9Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (triggerActivated) return;
    // Nothing else happens here: the flag is the whole message, and Scarejump9Trigger2 reads it on
    // its own entry.
    triggerActivated = true;
    SwitchOffOwnVolume(*this);
}

void Scarejump9Trigger::Describe(engine::TypeBuilder<Scarejump9Trigger>& t) {
    t.Field("triggerActivated", &Scarejump9Trigger::triggerActivated);
}

void Scarejump9Trigger2::Start() {
    first = OnNamed<Scarejump9Trigger>(*this, "Scarejump9Trigger1");
    chair = OnNamed<SupasiKede>(*this, "KedeGrandma.001");
}

void Scarejump9Trigger2::OnTriggerEnter(engine::Collider& /*other*/) {
    // The order of crossing counts. Entering this volume first does nothing and leaves it on, so
    // walking through the first volume and coming back still starts the chair.
    if (triggerActivated || !first || !first->triggerActivated) return;
    PlayIfSet(audioTrack.get());
    triggerActivated = true;
    if (chair) chair->Activate();
    SwitchOffOwnVolume(*this);
}

void Scarejump9Trigger2::Describe(engine::TypeBuilder<Scarejump9Trigger2>& t) {
    t.Field("audioTrack", &Scarejump9Trigger2::audioTrack);
    t.Field("triggerActivated", &Scarejump9Trigger2::triggerActivated);
}

// ---------------------------------------------------------------- a sound, and the stranger's voice

void Scarejump11Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    PlayIfSet(audioSound.get());
    // The first sound plays in whichever scene holds the trigger; the voice and its subtitle are
    // added only in this one.
    if (scene().buildIndex() == Scenes::Chapter3) {
        PlayIfSet(strangerSound.get());
        ShowSubtitle(*this, &GameplayTranslate::finalStrangerSubtitlesText);
    }
    SwitchOffOwnVolume(*this);
}

void Scarejump11Trigger::Describe(engine::TypeBuilder<Scarejump11Trigger>& t) {
    t.Field("audioSound", &Scarejump11Trigger::audioSound);
    t.Field("strangerSound", &Scarejump11Trigger::strangerSound);
}

// ---------------------------------------------------------------- the hunt begins

void Scarejump16Trigger::Start() {
    pManager = OnTagged<PlayerManager>(*this, "Player");
}

void Scarejump16Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    // Leaves before the volume is switched off, so the player can pass through here with the safe
    // still shut and set off the hunt on a later pass.
    if (!pManager || !pManager->openedSeifas) return;
    if (auto* doorTriggers = OnHub<DoorsSetup>(*this)) doorTriggers->EnableDoorTriggers();
    if (auto* ambience = OnHub<SoundAmbientManager>(*this)) ambience->PlayIntensive();
    if (auto* ghost = OnTagged<EnemyManager>(*this, "enemy")) ghost->ActivateEnemyChasing();
    SwitchOffOwnVolume(*this);
    ShowSubtitle(*this, &GameplayTranslate::hideSomethereText);
    // These volumes are switched off from outside, whether or not they have already fired.
    for (const char* name : {"Scarejump14Trigger", "Scarejump14Trigger2", "Scarejump17Trigger"})
        SwitchOffVolumeOf(*this, name);
    const auto doors = TwelveDoors(*this);
    // Only doors that stand open are toggled, since a toggle would open a shut one. The second
    // loop then marks all doors as closed, including those that were shut already.
    for (engine::GameObject* o : doors)
        if (Door* door = DoorOf(o); door && door->doorState) door->OpenCloseDoor();
    for (engine::GameObject* o : doors)
        if (Door* door = DoorOf(o)) door->closed = true;
}

// Shared by the two types that have these fields, so that their names cannot drift apart. It
// expects a builder called t in scope, and its last line has no semicolon because the place of use
// supplies it.
#define DUSK_TWELVE_DOORS(T)                 \
    t.Field("door1", &T::door1);             \
    t.Field("door2", &T::door2);             \
    t.Field("door3", &T::door3);             \
    t.Field("door4", &T::door4);             \
    t.Field("door5", &T::door5);             \
    t.Field("door6", &T::door6);             \
    t.Field("door7", &T::door7);             \
    t.Field("door8", &T::door8);             \
    t.Field("door9", &T::door9);             \
    t.Field("door10", &T::door10);           \
    t.Field("door11", &T::door11);           \
    t.Field("door12", &T::door12)

void Scarejump16Trigger::Describe(engine::TypeBuilder<Scarejump16Trigger>& t) {
    DUSK_TWELVE_DOORS(Scarejump16Trigger);
}

// ---------------------------------------------------------------- the book

void Scarejump17Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (knygaRB) {
        // Must come before the force: a kinematic body is not moved by forces, so the impulse
        // would be lost.
        knygaRB->isKinematic = false;
        knygaRB->AddForce(kBookImpulse, engine::ForceMode::Impulse);
    }
    SwitchOffOwnVolume(*this);
}

void Scarejump17Trigger::Describe(engine::TypeBuilder<Scarejump17Trigger>& t) {
    t.Field("knygaRB", &Scarejump17Trigger::knygaRB);
}

// ---------------------------------------------------------------- ten portraits

void Scarejump18::SetGhostPic() {
    // Listed in field order because the frame type is chosen by position. An unset picture gives
    // null, which SetPicture skips.
    const std::array<engine::GameObject*, 10> pictures{pav1.get(), pav2.get(), pav3.get(), pav4.get(),
                                                       pav5.get(), pav6.get(), pav7.get(), pav8.get(),
                                                       pav9.get(), pav10.get()};
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Counts from 1 to match the field names: index 1 is pav2 and gets the plain frame's
        // material, index 2 is pav3 and gets the other.
        const int number = static_cast<int>(i) + 1;
        const bool plainFrame = number == 2 || number == 7 || number == 10;
        SetPicture(pictures[i], plainFrame ? ghostPicMaterialPaprastas : ghostPicMaterialStaciakampis);
    }
}

void Scarejump18::Describe(engine::TypeBuilder<Scarejump18>& t) {
    t.Field("ghostPicMaterialStaciakampis", &Scarejump18::ghostPicMaterialStaciakampis);
    t.Field("ghostPicMaterialPaprastas", &Scarejump18::ghostPicMaterialPaprastas);
    t.Field("pav1", &Scarejump18::pav1);
    t.Field("pav2", &Scarejump18::pav2);
    t.Field("pav3", &Scarejump18::pav3);
    t.Field("pav4", &Scarejump18::pav4);
    t.Field("pav5", &Scarejump18::pav5);
    t.Field("pav6", &Scarejump18::pav6);
    t.Field("pav7", &Scarejump18::pav7);
    t.Field("pav8", &Scarejump18::pav8);
    t.Field("pav9", &Scarejump18::pav9);
    t.Field("pav10", &Scarejump18::pav10);
    t.Op("SetGhostPic", &Scarejump18::SetGhostPic);
}

void Scarejump18Trigger::Start() {
    scare = OnNamed<Scarejump18>(*this, "Scarejump18");
}

void Scarejump18Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (scare) scare->SetGhostPic();
    SwitchOffOwnVolume(*this);
}

// ---------------------------------------------------------------- banging doors

void Scarejump20::Start() {
    // Drawn once per scene and kept, so each door has its own rhythm and the doors fall out of
    // step after their shared first toggle.
    for (float& interval : doorTime) interval = engine::Random::Range(kDoorIntervalMin, kDoorIntervalMax);
}

void Scarejump20::StartDoors() {
    PlayIfSet(audioB.get());
    // Every door is due at once, so each toggles on the first frame of the banging.
    const float now = engine::Time::time();
    // With an interval of 0.3 s and now at 10, the last toggle is set to 8.7. Update then sees 1.3
    // s elapsed, more than 0.3, and toggles. The extra second keeps the strict comparison clear of
    // rounding.
    for (size_t i = 0; i < doorTimeInit.size(); ++i) doorTimeInit[i] = now - doorTime[i] - 1.0f;
    scarejumpActivated = true;
    // Update measures the end from this time, so raising the flag without setting it would not
    // give a full bang.
    activationTime = now;
}

void Scarejump20::Update() {
    const float now = engine::Time::time();
    // Also true before the scare has started, so EndDoors runs on every idle frame and must bear
    // being repeated.
    if (!scarejumpActivated || now - activationTime >= kBangTime) {
        EndDoors();
        return;
    }
    const auto doors = TwelveDoors(*this);
    for (size_t i = 0; i < doors.size(); ++i) {
        if (now - doorTimeInit[i] <= doorTime[i]) continue;
        if (Door* door = DoorOf(doors[i])) door->OpenCloseDoor();
        // Counts from the actual toggle, not from when it was due, so a slow frame gives one
        // toggle and never a burst to catch up. At 0.5 s a door toggles about four times in the 2
        // s.
        doorTimeInit[i] = now;
    }
}

void Scarejump20::EndDoors() {
    // Clearing the flag also ends a bang early when this is called from outside, as Update then
    // stops toggling.
    scarejumpActivated = false;
    for (engine::GameObject* o : TwelveDoors(*this)) {
        Door* door = DoorOf(o);
        if (!door) continue;
        // A door already swinging shut is left to finish: asking again would start its sound over
        // on every frame of the swing.
        const bool swingingShut = door->doorState && door->doorAnim && door->doorAnim->enabled;
        if (door->doorState && !swingingShut) door->CloseDoor();
        door->closed = true;
    }
}

engine::GameObject* Scarejump20::GetDoorGameobject(int no) const {
    // Checked before the cast: a negative number would turn into a huge index.
    if (no < 0 || no >= 12) return nullptr;
    return TwelveDoors(*this)[static_cast<size_t>(no)];
}

void Scarejump20::Describe(engine::TypeBuilder<Scarejump20>& t) {
    DUSK_TWELVE_DOORS(Scarejump20);
    t.Field("audioB", &Scarejump20::audioB);
    t.Field("scarejumpActivated", &Scarejump20::scarejumpActivated);
    t.Op("StartDoors", &Scarejump20::StartDoors);
    t.Op("EndDoors", &Scarejump20::EndDoors);
}

#undef DUSK_TWELVE_DOORS

void ScarejumpTrigger20::Start() {
    scare = OnParent<Scarejump20>(*this);
}

void ScarejumpTrigger20::OnTriggerEnter(engine::Collider& /*other*/) {
    // Entering while the doors already bang would restart their clock and draw the scare out.
    if (!scare || scare->scarejumpActivated) return;
    scare->StartDoors();
    SwitchOffOwnVolume(*this);
}

// ---------------------------------------------------------------- one portrait for a while

void Scarejump22::SetGhostPic() {
    scarejumpActivated = true;
    startTime = engine::Time::time();
    if (auto* renderer = PictureRenderer(paveikslas.get())) {
        // Saved before it is overwritten, as this is the only copy ResetGhostPic can restore from.
        // If the picture has no second material, nothing is saved; the timers still run, and the
        // reset then does nothing.
        ownMaterial = renderer->materials[1];
        renderer->materials[1] = ghostPicMaterial;
    }
}

void Scarejump22::ResetGhostPic() {
    // The saved material is kept afterwards, so calling this twice is harmless. The running timers
    // are not stopped.
    if (ownMaterial) SetPicture(paveikslas.get(), ownMaterial);
}

void Scarejump22::Update() {
    const float now = engine::Time::time();
    // Two delays run one after the other. Started at 10 s, the first ends just after 12 and
    // restarts the clock, the second just after 27, when the picture returns. Because startTime is
    // reset here, both cannot end in one frame.
    if (scarejumpActivated && now - startTime > kFirstDelay) {
        scarejumpActivated = false;
        startTime = now;
        scarejumpActivated2 = true;
    }
    if (scarejumpActivated2 && now - startTime > kSecondDelay) {
        scarejumpActivated2 = false;
        ResetGhostPic();
    }
}

void Scarejump22::Describe(engine::TypeBuilder<Scarejump22>& t) {
    t.Field("ghostPicMaterial", &Scarejump22::ghostPicMaterial);
    t.Field("paveikslas", &Scarejump22::paveikslas);
    t.Field("scarejumpActivated", &Scarejump22::scarejumpActivated);
    t.Field("scarejumpActivated2", &Scarejump22::scarejumpActivated2);
    t.Op("SetGhostPic", &Scarejump22::SetGhostPic);
    t.Op("ResetGhostPic", &Scarejump22::ResetGhostPic);
}

void ScarejumpTrigger22::Start() {
    scare = OnParent<Scarejump22>(*this);
}

void ScarejumpTrigger22::OnTriggerEnter(engine::Collider& /*other*/) {
    if (!scare || scare->scarejumpActivated) return;
    scare->SetGhostPic();
    // The flag tested above covers only the first 2 s. Without this line, a later entry while the
    // portrait still shows would save the ghost material as the picture's own.
    SwitchOffOwnVolume(*this);
}

// ---------------------------------------------------------------- the clock hand

void ScarejumpTrigger23::OnTriggerEnter(engine::Collider& /*other*/) {
    // A hand that turns already, or none at all, leaves the volume on.
    if (!sukasi || sukasi->sukasiRodykle) return;
    sukasi->ActivateRodykle();
    SwitchOffOwnVolume(*this);
}

void ScarejumpTrigger23::Describe(engine::TypeBuilder<ScarejumpTrigger23>& t) {
    t.Field("sukasi", &ScarejumpTrigger23::sukasi);
}

}  // namespace Pomby
