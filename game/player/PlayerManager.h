#pragma once
// The player's central gameplay component: items and puzzle progress, the chapter's start-up, the
// look ray that finds what the player looks at, the action that acts on it, posture, pause and game
// over. Lives on the player object (tag "Player") beside FirstPersonController and the character
// capsule.
//
// The rows of the targeting and of the action belong to the mechanisms and live beside them
// (Interactions.h); so do this component's operations that serve one mechanism, each defined in that
// mechanism's rows file: the electricity and the wires (game/house/SwitchRows.cpp), the fuses
// (FuseRows.cpp), the flashlight (BatteryRows.cpp), the key (KeyRows.cpp) and the code locks
// (game/player/CodeLockRows.cpp).
//
// Lithuanian names kept from the scenes: Zibintuvelis flashlight, Baterija battery, Saugiklis fuse,
// Raktas key, Spyna padlock, Seifas safe, Kodas code (a lock wheel), Skydine fuse panel, Jungtukas
// switch, Vieta place/socket, Stalcius drawer, Skrynia chest, Durys door, Elektra electricity.

#include <string>
#include <vector>

#include "game/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
class Camera;
class CharacterController;
class Image;
class Light;
struct RaycastHit;
}  // namespace engine

namespace Pomby {

class Controls;
class Door;
class FirstPersonController;
class GameplayControls;
class Inventory;
class Jungtukas;
class KamerosJungtukas;
class MenuManager;
class TaskLowerWater;
class Underwater;
class ZibintuvelioBaterija;

class PlayerManager : public engine::Component {
public:
    // --- Links found at start ---
    engine::Ref<engine::Camera> mainCam;       // camera tagged "MainCamera": the look ray's origin
    engine::Ref<engine::Camera> spynaCam;      // "CameraSpyna", the padlock close-up, when present
    engine::Ref<engine::Camera> seifasCam;     // "CameraSeifas", the safe close-up, when present
    engine::Ref<engine::Camera> inventoryCam;  // "CameraInventory"
    engine::Ref<GameplayControls> gControls;
    engine::Ref<Controls> controls;
    engine::Ref<MenuManager> mManager;
    engine::Ref<engine::CharacterController> cController;
    engine::Ref<FirstPersonController> fpsController;
    engine::Ref<Inventory> inv;                              // on the object "Inventory"
    engine::Ref<ZibintuvelioBaterija> zibintuvelioBaterija;  // flashlight battery, on the hub
    engine::Ref<TaskLowerWater> tLowerWater;                 // the water task, on the hub in chapter 2

    // --- Scene-set references ---
    engine::Ref<engine::Light> flashlight;
    engine::Ref<engine::Image> unlockProgressImage;  // hold-to-unlock progress
    // The lock wheel objects (padlock four, safe three); the wheel components come with the code locks.
    engine::Ref<engine::GameObject> kodas1, kodas2, kodas3, kodas4;
    engine::Ref<engine::GameObject> kodas1Seifo, kodas2Seifo, kodas3Seifo;

    // --- Targeting ---
    unsigned layerMask = engine::Layers::Mask(Pomby::Layers::CamRayCast);  // the targeting layer only
    int actualItem = 0;         // 0 none, 1 door-like, 3 drawer, 7 wall switch, 8 chest, 9 wired switch
    bool hitActivated = false;
    // See-flags: which pick-up or puzzle target is under the ray.
    bool seeZibintuvelis = false, seeBaterija = false, seeSaugiklis = false, seeRaktasBronze = false,
         seeKey = false, seeBook = false, seeSaugiklioVieta = false, seeSkydinesMygtukas = false,
         seeNote = false, seeNoteShort = false, seeGear = false, seeSpyna = false, seeGearPlace = false,
         seeIsejimoJungtukas = false, seeWheel = false, seeBolt = false, seeWheelVieta = false,
         seeWheelVieta2 = false, seeKodas9 = false, seeKodas9Vieta = false, seeSeifas = false,
         seeWire = false, seeWireVieta = false;
    // Remembered targets.
    engine::Ref<Door> doorRef;
    engine::Ref<Door> komodosRef;                        // drawer
    engine::Ref<Door> skryniaRef;                        // chest
    engine::Ref<Jungtukas> jungtukasRef;                 // wall switch
    engine::Ref<KamerosJungtukas> kamerosJungtukasRef;  // wired switch
    engine::Ref<engine::GameObject> batteryRef, saugiklisRef, saugiklioVietaRef, noteRef, wireRef,
        wireVietaRef, kodas9Ref, kodas9VietaRef;

    // --- Items and progress ---
    bool hasZibintuvelis = false, hasSaugiklis = false, hasSaugiklis2 = false, hasSaugiklis3 = false,
         hasSaugiklis4 = false, hasRaktasBronze = false, hasKey = false, usedBook = false, hasGear = false,
         insertedGear = false, openedSpyna = false, hasWheel = false, hasBolt = false, insertedWheel = false,
         insertedBolt = false, wheelasPasuktas1 = false, wheelasPasuktas2 = false, openedSeifas = false,
         hasWire1 = false, hasWire2 = false, insertedWire1 = false, insertedWire2 = false, hasKodas9 = false;
    bool dingoElektra = false;       // the electricity went out
    bool elektraSutvarkyta = false;  // ...and was repaired

    // --- Posture ---
    bool standing = true;
    float walkSpeed = 3.0f;
    float crouchSpeed = 1.0f;

    // --- Code locks ---
    std::string requiredSeifoKodas, seifoKodas;    // padlock: required and last entered
    std::string requiredSeifoKodas2, seifoKodas2;  // safe: required and last entered
    bool unlocking = false;
    int doorUnlockingNo = 0;
    // Fill amount per second of the hold-to-unlock bar: a full bar takes 2.5 seconds.
    static constexpr float kUnlockFillPerSecond = 0.4f;
    // The door number that makes a completed hold end the game with the success screen.
    static constexpr int kSuccessDoorNo = 30;

    // --- Chapter ---
    engine::Vector3 startPos{};
    int sceneIndex = 0;
    bool checkEnding = false;      // the last scene of the build
    bool checkUnderwater = false;  // chapter 2 (scene 3)

    // --- Open dialogs ---
    bool notesDialogActive = false, quitDialogActive = false, inventoryDialogActive = false,
         spynosAtrakinimasDialogActive = false, controlsDialogActive = false;

    // --- Frame-rate calibration ---
    int m_frameCounter = 0;
    float m_timeCounter = 0;
    float m_lastFramerate = 0;
    float m_refreshTime = 0.1f;
    int fpsCounts = 100;
    int fpsCountsActual = 0;
    bool calculationActive = false;
    std::vector<float> fpsArray;
    bool qsBeautifulChecked = false, qsGoodChecked = false, qsSimpleChecked = false, qsFastChecked = false,
         qsFastestChecked = false, qsFantasticChecked = false, qsChecked = false;
    int optimalFps = 30;
    int goodFps = 0, beautifulFps = 0, fantasticFps = 0, simpleFps = 0, fastFps = 0;

    // --- Audio sources (scene) ---
    engine::Ref<engine::AudioSource> duruAtidarymas, duruUzdarymas;                // door open / close
    engine::Ref<engine::AudioSource> duruAtidarymasMetalas, duruUzdarymasMetalas;  // metal door
    engine::Ref<engine::AudioSource> spintosAtidarymas, spintosUzdarymas;          // wardrobe and chest
    engine::Ref<engine::AudioSource> stalcius;                                     // drawer
    engine::Ref<engine::AudioSource> raktas, paimuDaikta, insertingDaiktas, note, kanalizacijaSound;
    engine::Ref<engine::AudioSource> chasing, nearby, end;
    engine::Ref<engine::AudioSource> audioElectricityOff;

    void Start() override;
    void Update() override;

    void PrepareGame();
    void DisableItemsExceptActual(const std::string& actualItemTag);
    void TakeAction();

    // Posture.
    void Crouch();
    void Stand();
    // Is there something within 1.9 units above the camera?
    bool CheckArYraCollisionVirsGalvos() const;

    // Pause (not counted: one resume ends any number of pauses), reset and the end of the game.
    void PauseGame();
    void ResumeGame();
    void ResetPosition();
    void EndAudio();
    void GameOver();
    void ActivateInventory();
    void DeactivateInventory();

    void SetNotesDialogActive() { notesDialogActive = !notesDialogActive; }
    void SetQuitDialogActive() { quitDialogActive = !quitDialogActive; }
    void SetInventoryDialogActive() { inventoryDialogActive = !inventoryDialogActive; }
    void SetSpynosAtrakinimasDialogActive() {
        spynosAtrakinimasDialogActive = !spynosAtrakinimasDialogActive;
    }
    void SetControlsDialogActive() { controlsDialogActive = !controlsDialogActive; }

    // The flashlight: on, off (nothing in the game switches it off this way), and the HUD button,
    // which toggles it once the player owns it.
    void IjungtiZibintuveli();
    void IsjungtiZibintuveli();
    void ActivateZibintuvelis();

    // The electricity goes out (once) when the player holds both fuse 1 and the flashlight: the fuse
    // panel empties, the house goes dark and the panel's door swings open. Called after picking up a
    // fuse or the flashlight.
    void CheckElektrosDingimas();
    // May a lamp be lit: the electricity has not gone out, or has been repaired.
    bool LeistiIjungtiSviesa() const { return !dingoElektra || elektraSutvarkyta; }
    // Holds a wire (wire 1 or wire 2).
    bool TuriuWire() const { return hasWire1 || hasWire2; }
    // Puts the held wire in: wire 1 first when both are held.
    void PanaudotiWire();
    // Holds a fuse (any of fuses 1 to 4).
    bool TuriuSaugikliu() const { return hasSaugiklis || hasSaugiklis2 || hasSaugiklis3 || hasSaugiklis4; }
    // Uses a held fuse: always the lowest-numbered one, whichever place it fills.
    void PanaudotiSaugikli();

    // Puts the key (tag "raktas") into one of the drawers Stalcius1..Stalcius5 at random.
    void HideKey();

    // Code locks. The padlock's code is four digits (the first 0-9, the others 1-9; always "7140" in
    // chapter 2), the safe's three fixed digits; both are made when the chapter is prepared.
    void GenerateSeifoKodas();
    // The close-ups: a camera of their own, the lock out of targeting, their canvas.
    void ActivateSpynosAtrakinimas();
    void DeactivateSpynosAtrakinimas();
    void ActivateSeifoAtrakinimas();
    void DeactivateSeifoAtrakinimas();
    // Compare the wheels with the code after every finished turn; the right code opens the lock.
    void CheckCode();
    void CheckSeifasCode();
    // The opened padlock: its shackle swings open and it drops from the door.
    void NukrentaSpyna();
    // Hold-to-unlock: pressing starts it, every frame of the hold fills the bar, releasing resets it.
    void StartUnlocking();
    void Unlocking();
    void ResetUnlockingProgress();
    int DoorUnlocked(int doorNo);

    // Frame-rate calibration (PlayerCalibration.cpp). The level setters apply quality level 0 to 5
    // with the camera's culling distances scaled to match; ApplyQualityLevel calls the setter of a
    // level and ignores a value outside 0 to 5.
    void SetQsFastest();
    void SetQsFast();
    void SetQsSimple();
    void SetQsGood();
    void SetQsBeautiful();
    void SetQsFantastic();
    void ApplyQualityLevel(int level);
    // The average of the samples of the level measured last, over all slots.
    int CalculateFps() const;
    // Stores the best measured level that reaches optimalFps, else 0.
    void SetQsAfterCalculation();
    // Ends the calibration: result stored, calibration marked done, the store saved, the menu loaded.
    void SetQuality();
    void ActivateFpsCalculation();

    static void Describe(engine::TypeBuilder<PlayerManager>& t);

    // --- Shared steps of the target and action rows ---
    // The target is recognised: shows the prompt, sets hitActivated and keeps only this target.
    void RecogniseTarget(const std::string& tag, int prompt, bool state = true);
    // Forgets every target and hides the prompt.
    void ResetTargets();
    // Takes the first object with the tag out of sight and out of targeting.
    void TakeTaggedObject(const std::string& tag);
    // Shows the first object with the tag, still out of targeting (a placed item).
    void ShowTaggedObject(const std::string& tag);
    // Stops the blinking marker of that name, when the scene has it.
    void StopBlinking(const std::string& objectName);
    void HidePrompt();
    engine::GameObject* Hub() const;

private:
    // Frame steps.
    void CalibrationStep();
    void TargetingStep();
    void LockWheelStep();

    Underwater* UnderwaterLook() const;  // the hub's, in chapter 2
    void DoorUnlockedOp(int doorNo) { DoorUnlocked(doorNo); }  // for bindings: they return nothing
    // The calibration's level steps and sampling, and its progress on the loading overlay.
    void CalibrationLevelSteps();
    void CalibrationSample();
    void ShowCalibrationProgress(bool shown);
};

}  // namespace Pomby
