#pragma once
// Every openable thing in the house: room doors, metal doors, wardrobe doors, drawers and chests.
// A Door plays its animation and its sound and keeps whether it is open; DoorTrigger lets the ghost
// open the doors it walks into.
//
// Animation contract: the trigger "OpenDoor" starts the opening; the opening ends with the event
// PauseDoorAnimation, which disables the Animator to hold the door open; re-enabling the Animator plays
// the rest of the same clip, the closing, which ends with the event CloseDoorAnimationState.

#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
class BoxCollider;
}  // namespace engine

namespace Pomby {

class PlayerManager;

class Door : public engine::Component {
public:
    // Found at creation on the same object.
    engine::Ref<engine::Animator> doorAnim;
    // Open: set when the opening animation reaches its end, cleared when the closing one does. While
    // the door moves it still shows the state it left.
    bool doorState = false;
    // Stuck: neither the player nor the ghost opens it.
    bool closed = false;
    bool locked = false;
    // The simple key is needed once; the bronze key every time.
    bool requiresKey = false;
    bool requiresBronzeKey = false;
    // Opened by the door registry at chapter start.
    bool opened = false;
    // Source of the door sounds; found at creation on the object tagged "Player".
    engine::Ref<PlayerManager> pManager;
    // Freeze the animation at the next opening (PauseAnimation).
    bool pause = false;
    float pauseDelayTime = 2.0f;
    float pauseTimeInit = 0;
    int sceneNo = 0;

    void Awake() override;

    void OpenCloseDoor();
    // The same, for the ghost's DoorTrigger.
    void OpenCloseDoorEnemy();
    void OpenDoor();
    void CloseDoor();
    void CloseDoorWithNoSound();
    void PauseAnimation();
    void ResumeAnimation();
    // Animation event at the end of the opening.
    void PauseDoorAnimation();
    // Animation event at the end of the closing.
    void CloseDoorAnimationState();

    static void Describe(engine::TypeBuilder<Door>& t);

private:
    enum class Kind { RoomOrMetal, Drawer, WardrobeOrChest, Other };
    Kind kind() const;
    PlayerManager* Sounds();
    engine::AudioSource* OpeningSound();
    engine::AudioSource* ClosingSound();
    void SetBoxColliderEnabled(bool on);
    void RunScareHook();
};

// On a child of a door, with a trigger volume: the ghost (tag "enemy") opens the door it walks into,
// unless the door is open, stuck or needs the simple key.
class DoorTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Pomby
