/*
 * Opens and closes a door by driving one animation clip, plays the matching sound and lets the
 * ghost push doors open. A toggle starts or continues the clip, and the clip's end events then
 * settle doorState, the box collider and the Animator. Sounds belong to the player object and are
 * picked by the door's tag. Locks and keys are not checked in the toggle itself, so callers must
 * test those flags first, as DoorTrigger does for the ghost.
 */
#include "game/house/Door.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/core/Keys.h"
#include "game/house/DoorsSetup.h"
#include "game/player/PlayerManager.h"
#include "game/story/Apparitions.h"

namespace Pomby {

namespace {

bool IsRoomDoor(const std::string& tag) {
    return tag == "door" || tag == "doorDesne";
}
bool IsMetalDoor(const std::string& tag) {
    return tag == "doorMetal" || tag == "doorDesneMetal";
}
bool IsWardrobeOrChest(const std::string& tag) {
    return tag == "spinta" || tag == "spintaDesne" || tag == "skrynia";
}

void PlaySound(engine::AudioSource* source) {
    if (source) source->Play();
}

}  // namespace

// The Animator must already be on the object at this point; DoorsSetup therefore adds it before
// the Door.
void Door::Awake() {
    doorAnim = GetComponent<engine::Animator>();
    if (engine::GameObject* player = scene().FindWithTag("Player"))
        pManager = player->GetComponent<PlayerManager>();
    sceneNo = scene().buildIndex();
}

// Null while there is no player; the sound pickers pass that on and PlaySound skips it, so the
// door still moves, silently.
PlayerManager* Door::Sounds() {
    // A door built before the player object exists finds it at its first sound.
    if (!pManager)
        if (engine::GameObject* player = scene().FindWithTag("Player"))
            pManager = player->GetComponent<PlayerManager>();
    return pManager.get();
}

// The tag chooses the source: "doorDesne" gives duruAtidarymas, while "stalcius" uses the same
// source for opening and closing. An unlisted tag gives null and no sound.
engine::AudioSource* Door::OpeningSound() {
    PlayerManager* pm = Sounds();
    if (!pm) return nullptr;
    const std::string& tag = gameObject().tag;
    if (IsRoomDoor(tag)) return pm->duruAtidarymas.get();
    if (IsMetalDoor(tag)) return pm->duruAtidarymasMetalas.get();
    if (tag == "stalcius") return pm->stalcius.get();
    if (IsWardrobeOrChest(tag)) return pm->spintosAtidarymas.get();
    return nullptr;
}

engine::AudioSource* Door::ClosingSound() {
    PlayerManager* pm = Sounds();
    if (!pm) return nullptr;
    const std::string& tag = gameObject().tag;
    if (IsRoomDoor(tag)) return pm->duruUzdarymas.get();
    if (IsMetalDoor(tag)) return pm->duruUzdarymasMetalas.get();
    if (tag == "stalcius") return pm->stalcius.get();
    if (IsWardrobeOrChest(tag)) return pm->spintosUzdarymas.get();
    return nullptr;
}

void Door::SetBoxColliderEnabled(bool on) {
    if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled = on;
}

// Chooses by doorState, which changes when the clip reaches its end event and not in this call.
void Door::OpenCloseDoor() {
    if (doorState)
        CloseDoor();
    else
        OpenDoor();
}

void Door::OpenCloseDoorEnemy() {
    OpenCloseDoor();
}

void Door::OpenDoor() {
    if (doorAnim) doorAnim->SetTrigger("OpenDoor");
    PlaySound(OpeningSound());
    // A moving door must not shove the player or the ghost.
    const std::string& tag = gameObject().tag;
    if (IsRoomDoor(tag) || IsMetalDoor(tag)) SetBoxColliderEnabled(false);
    // A pause takes effect only at an opening later than the delay. With PauseAnimation at 10 s
    // and a delay of 2 s, an opening at 11.5 s runs normally and leaves the pause armed; one at
    // 12.5 s clears it and freezes the Animator.
    if (pause && engine::Time::time() - pauseTimeInit > pauseDelayTime) {
        pause = false;
        if (doorAnim) doorAnim->enabled = false;
    }
}

void Door::CloseDoor() {
    // The closing is the rest of the clip the opening paused.
    if (doorAnim) doorAnim->enabled = true;
    PlaySound(ClosingSound());
    const std::string& tag = gameObject().tag;
    if (IsRoomDoor(tag) || IsMetalDoor(tag)) SetBoxColliderEnabled(false);
}

void Door::CloseDoorWithNoSound() {
    if (doorAnim) doorAnim->enabled = true;
}

// Only arms the freeze and notes the time; the Animator is untouched until OpenDoor checks both.
void Door::PauseAnimation() {
    pause = true;
    pauseTimeInit = engine::Time::time();
}

// Disarms the freeze and lets the clip run on. On a door held open, that plays the closing without
// a sound.
void Door::ResumeAnimation() {
    pause = false;
    if (doorAnim) doorAnim->enabled = true;
}

// Disabling the Animator holds the clip at its open pose, so that enabling it again continues with
// the closing. The collider comes back here because OpenDoor switched it off for room and metal
// doors.
void Door::PauseDoorAnimation() {
    SetBoxColliderEnabled(true);
    doorState = true;
    if (doorAnim) doorAnim->enabled = false;
    RunScareHook();
}

void Door::CloseDoorAnimationState() {
    SetBoxColliderEnabled(true);
    doorState = false;
}

// In the last chapter, opening the toilet door while the apparition waits behind it moves the
// apparition's end mark onto the player and starts its glide.
void Door::RunScareHook() {
    if (sceneNo != Scenes::Chapter3 || gameObject().name != "TualetetoDurys.002") return;
    engine::GameObject* holder = scene().Find("Scarejump17");
    auto* scare = holder ? holder->GetComponent<Scarejump13>() : nullptr;
    if (!scare || !scare->step1Activated) return;
    engine::GameObject* player = scene().FindWithTag("Player");
    // Without a mark or a player only the move is skipped; the scare still starts.
    if (engine::GameObject* mark = scare->scareJumpPositionEnd1; mark && player)
        mark->transform().SetPosition(player->transform().position());
    scare->ActivateScareJump1();
}

// The references, sceneNo and pauseTimeInit are left out: they are filled in at run time.
void Door::Describe(engine::TypeBuilder<Door>& t) {
    t.Field("doorState", &Door::doorState);
    t.Field("closed", &Door::closed);
    t.Field("locked", &Door::locked);
    t.Field("requiresKey", &Door::requiresKey);
    t.Field("requiresBronzeKey", &Door::requiresBronzeKey);
    t.Field("opened", &Door::opened);
    t.Field("pause", &Door::pause);
    t.Field("pauseDelayTime", &Door::pauseDelayTime);
    t.Op("OpenCloseDoor", &Door::OpenCloseDoor);
    t.Op("OpenCloseDoorEnemy", &Door::OpenCloseDoorEnemy);
    t.Op("OpenDoor", &Door::OpenDoor);
    t.Op("CloseDoor", &Door::CloseDoor);
    t.Op("CloseDoorWithNoSound", &Door::CloseDoorWithNoSound);
    t.Op("PauseAnimation", &Door::PauseAnimation);
    t.Op("ResumeAnimation", &Door::ResumeAnimation);
    t.Op("PauseDoorAnimation", &Door::PauseDoorAnimation);
    t.Op("CloseDoorAnimationState", &Door::CloseDoorAnimationState);
}

// Looks for the Door on the direct parent only, so the trigger must hang right below the door
// object. Once the player has used the simple key, requiresKey is cleared and the ghost can open
// that door too.
void DoorTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("enemy")) return;
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    Door* door = parent->gameObject().GetComponent<Door>();
    // Locked doors and bronze-key doors open for the ghost all the same.
    if (door && !door->doorState && !door->closed && !door->requiresKey) door->OpenCloseDoorEnemy();
}

}  // namespace Pomby
