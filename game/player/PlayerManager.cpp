/*
 * Gathers the player's links when a chapter loads, then turns each frame's view into a target and
 * a press into an action on it. Start fills the links first, because PrepareGame and the frame
 * steps work through them; an object absent from the scene leaves its link empty, so the methods
 * test a link before following it. Update then refreshes the references and see-flags through the
 * target rows, and TakeAction lets the action rows read that state. Posture, pause, inventory and
 * game over share the same links to switch movement, cameras, battery time and screens. Describe
 * publishes fields and operations by name for scenes and scripts.
 */
#include "game/player/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/house/TaskLowerWater.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/player/CodeLocks.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/Interactions.h"
#include "game/story/InfoTextManager.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

// Reach of both the look ray and the ray that picks a lock wheel: a target further than 2 units
// from the camera is not hit.
constexpr float kLookRayLength = 2.0f;
// Measured from the camera and not from the feet, so the height it reaches above the floor changes
// with the camera height that Crouch and Stand set.
constexpr float kHeadRoomRayLength = 1.9f;

// Direction from a camera through a pixel of the screen (origin bottom left).
engine::Vector3 PointerDirection(const engine::Camera& cam, engine::Vector2 pixel) {
    // A window reported with zero width or height counts as one pixel, which keeps the divisions
    // below finite.
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    // Maps the pixel to -1 at the left edge and 1 at the right. With a width of 1920, pixel 960
    // gives 0 and pixel 1440 gives 0.5.
    const float nx = pixel.x / w * 2.0f - 1.0f;
    const float ny = pixel.y / h * 2.0f - 1.0f;
    // The field of view is taken as the vertical angle, so only the horizontal part is widened by
    // w / h below. At 60 degrees tanHalf is about 0.577; on a 1920 by 1080 screen the right edge
    // then lies about 1.026 to the side for each unit ahead.
    const float tanHalf = std::tan(cam.fieldOfView * 0.5f * engine::kDeg2Rad);
    engine::Vector3 local{nx * tanHalf * (w / h), ny * tanHalf, 1.0f};
    // Normalising keeps the direction at length 1, also towards the corners, where the unscaled
    // vector is longer.
    return cam.transform().TransformDirection(local.Normalized());
}

}  // namespace

// Searches by tag on each call and is null when the scene has no such object. Start uses the same
// constant as an object name for the banner call, so one object serving both needs it as name and
// as tag.
engine::GameObject* PlayerManager::Hub() const {
    return scene().FindWithTag(kInternal);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void PlayerManager::Start() {
    // 1. No banner during play.
    if (engine::GameObject* internal = scene().Find(kInternal))
        CallByName(internal, "AdMobRun", "hiddeBanner");

    // 2.
    standing = true;
    // Taken before anything here moves the player; ResetPosition returns to it. A value preset by
    // the scene is overwritten.
    startPos = transform().position();

    // 3. Links.
    if (engine::GameObject* camObj = scene().FindWithTag("MainCamera"))
        mainCam = camObj->GetComponent<engine::Camera>();
    // Staying empty has a meaning for this link: LockWheelStep turns to the safe's camera only
    // when there is no padlock camera.
    if (engine::GameObject* o = scene().Find("CameraSpyna")) spynaCam = o->GetComponent<engine::Camera>();
    if (engine::GameObject* o = scene().Find("CameraSeifas")) seifasCam = o->GetComponent<engine::Camera>();
    if (engine::GameObject* o = scene().Find("CameraInventory"))
        inventoryCam = o->GetComponent<engine::Camera>();
    if (engine::GameObject* hub = Hub()) {
        gControls = hub->GetComponent<GameplayControls>();
        controls = hub->GetComponent<Controls>();
        mManager = hub->GetComponent<MenuManager>();
        zibintuvelioBaterija = hub->GetComponent<ZibintuvelioBaterija>();
        tLowerWater = hub->GetComponent<TaskLowerWater>();
    }
    cController = gameObject().GetComponent<engine::CharacterController>();
    fpsController = gameObject().GetComponent<FirstPersonController>();
    if (engine::GameObject* o = scene().Find("Inventory")) inv = o->GetComponent<Inventory>();

    // 4.
    PrepareGame();

    // 5. Calibration set-up and the saved quality level. The measuring itself runs in CalibrationStep.
    fpsArray.assign(static_cast<size_t>(std::max(0, fpsCounts)), 0.0f);
    // qsChecked is left out on purpose of the logic below: it is a registered field that a scene
    // may preset, and the branch after the calibration test reads it.
    qsFastestChecked = qsFastChecked = qsSimpleChecked = qsGoodChecked = qsBeautifulChecked =
        qsFantasticChecked = false;
    // Both overlay elements are optional; calibration goes on without them, only unseen.
    engine::Image* loadingImage = nullptr;
    engine::Text* loadingText = nullptr;
    if (engine::GameObject* o = scene().Find("DialogLoading"))
        loadingImage = o->GetComponent<engine::Image>();
    if (engine::GameObject* o = scene().Find("TextLoading")) loadingText = o->GetComponent<engine::Text>();
    // The first run calibrates in the game's own chapters; a scene outside the build list (a test
    // scene) never does, as it could not return to the menu afterwards: it plays at the stored level.
    const bool calibrating = engine::PlayerPrefs::GetInt(PrefKeys::skevan_QualityTested) != 1 &&
                             scene().buildIndex() >= 0;
    // On a calibrating start qsChecked is still false, which lets CalibrationStep go on measuring
    // from Update until SetQuality sets it and loads the menu.
    if (calibrating || qsChecked) {
        if (loadingImage) loadingImage->enabled = true;
        if (loadingText) loadingText->enabled = true;
        ShowCalibrationProgress(true);
    } else {
        // Needed for a scene outside the build list: the stored mark may still say that no
        // calibration was done there, and without this flag CalibrationStep would mute the sound
        // and begin measuring.
        qsChecked = true;
        if (loadingImage) loadingImage->enabled = false;
        if (loadingText) loadingText->enabled = false;
        ShowCalibrationProgress(false);
        const int level = engine::PlayerPrefs::GetInt(PrefKeys::skevan_quality);
        if (engine::GameObject* o = scene().Find("DropdownQuality"))
            if (auto* dropdown = o->GetComponent<engine::Dropdown>()) dropdown->SetValue(level);
        // A stored level outside 0 to 5 is ignored by ApplyQualityLevel, so the quality already in
        // force stays.
        ApplyQualityLevel(level);
    }

    // 6. A scene outside the build list (a test house) has no number to continue from: it is not
    // stored, so "Continue" keeps the last real chapter.
    sceneIndex = scene().buildIndex();
    // Runs on a calibrating start too, so the chapter drawn for the measurement is already stored
    // as the last scene when the menu opens.
    if (sceneIndex >= 0) engine::PlayerPrefs::SetInt(PrefKeys::skevan_lastscene, sceneIndex);

    // 7. Chapters 2 and 3 start with the flashlight.
    if (sceneIndex == Scenes::Chapter2 || sceneIndex == Scenes::Chapter3) {
        // Grants ownership only; the light itself was put out by PrepareGame in step 4.
        hasZibintuvelis = true;
        if (zibintuvelioBaterija) {
            zibintuvelioBaterija->StartTimer();
            zibintuvelioBaterija->ShowBaterryStatus();
        }
        // Component and method are addressed by their names, so this file needs no header for
        // them.
        CallByName(Hub(), "AppReview", "Review");
    }

    // 8.
    checkEnding = sceneIndex == engine::SceneManager::sceneCountInBuildSettings() - 1;

    // 9. Chapter title.
    const char* title = nullptr;
    if (sceneIndex == Scenes::Chapter1) title = "CHAPTER 1";
    if (sceneIndex == Scenes::Chapter2) {
        title = "CHAPTER 2";
        // The switch for the underwater look in Crouch. Start only ever raises it, so a scene can
        // preset it outside chapter 2.
        checkUnderwater = true;
    }
    if (sceneIndex == Scenes::Chapter3) title = "CHAPTER 3";
    // Still null in a scene that is none of the three chapters; no title is shown then.
    if (title)
        if (engine::GameObject* hub = Hub())
            if (auto* info = hub->GetComponent<InfoTextManager>()) info->ShowText(title);
}

// Puts the light out, takes the key away, has new lock codes made and gets the player up. It needs
// the links, so Start calls it after finding them. As a registered operation it can run again
// later; of the item flags, this body clears hasKey alone.
void PlayerManager::PrepareGame() {
    if (flashlight) flashlight->enabled = false;
    hasKey = false;
    if (fpsController) fpsController->EnableMovement();
    GenerateSeifoKodas();
    // Start has just set standing, so this is skipped on a fresh start and the controller keeps
    // its own speed and head-bob settings. It matters when the method is called again while the
    // player crouches.
    if (!standing) Stand();
    standing = true;
}

// ---------------------------------------------------------------------------------------------
// Every frame

void PlayerManager::Update() {
    // None of the steps here tests a pause or an open dialog, so targets go on being refreshed
    // behind them.
    CalibrationStep();
    TargetingStep();
    LockWheelStep();
    // The hold-to-unlock bar fills from the press of the unlock button until its release.
    if (unlocking) Unlocking();
}

// Casts a ray along the middle of the main camera's view and passes the hit to the row registered
// for its tag. What the row leaves in this component is what TakeAction's conditions have to go by
// until the next frame.
void PlayerManager::TargetingStep() {
    if (!mainCam) return;
    engine::RaycastHit hit;
    const engine::Transform& cam = mainCam->transform();
    // Only layers in layerMask answer, which is why moving an object to another layer is enough to
    // take it out of targeting. A hit without an object counts as a miss.
    if (!engine::Physics::Raycast(cam.position(), cam.forward(), hit, kLookRayLength, layerMask) ||
        !hit.gameObject) {
        // ResetTargets does not touch hitActivated, so a miss has to clear it separately.
        ResetTargets();
        hitActivated = false;
        return;
    }
    // A copy, so the row can work on the object while the tag it was chosen by stays the same.
    const std::string tag = hit.gameObject->tag;
    // A tag without a row forgets every target; hitActivated keeps its value.
    if (const TargetRow* row = Interactions::Get().RowFor(tag))
        row->target(*this, tag, *hit.gameObject);
    else
        ResetTargets();
}

void PlayerManager::ResetTargets() {
    actualItem = 0;
    if (mManager) mManager->HideAction();
    // Relies on the rows never listing an empty tag: such an entry would match here and have its
    // see-flag raised.
    DisableItemsExceptActual({});  // no tag keeps nothing: every reference and see-flag goes
}

void PlayerManager::RecogniseTarget(const std::string& tag, int prompt, bool state) {
    if (mManager) mManager->ShowAction(prompt, state);
    hitActivated = true;
    // actualItem is not changed here. A row that works by item number sets it itself, otherwise
    // the number from the previous target would remain.
    DisableItemsExceptActual(tag);
}

void PlayerManager::DisableItemsExceptActual(const std::string& actualItemTag) {
    // Only the reference and the see-flag of the tag's own row stay; actualItem and hitActivated
    // stay as the row set them.
    for (const TargetRow* row : Interactions::Get().targets()) {
        // The row that answers the tag is spared, so it may store its reference before or after
        // calling RecogniseTarget.
        if (!row->Answers(actualItemTag)) row->remembers.Forget(*this);
        // Each entry writes its flag, raised or lowered, so in a row with several tags only the
        // exact tag's flag is up. For a flag listed under two tags, the entry visited last
        // decides.
        for (const TargetTag& t : row->tags)
            if (t.seeFlag) this->*t.seeFlag = actualItemTag == t.tag;
    }
}

void PlayerManager::LockWheelStep() {
    // The padlock close-up takes precedence: the safe's wheels turn only in a scene without one.
    engine::Camera* cam = spynaCam ? spynaCam.get() : seifasCam.get();
    // The close-up's camera doubles as the on-switch: while it is off, presses during ordinary
    // play never reach a wheel.
    if (!cam || !cam->isActiveAndEnabled()) return;
    bool held = engine::Input::GetMouseButton(0);
    engine::Vector2 pointer = engine::Input::mousePosition();
    // A touch replaces the mouse state and position, and only the first finger counts.
    if (engine::Input::touchCount() > 0) {
        held = true;
        pointer = engine::Input::GetTouch(0).position;
    }
    if (!held) return;
    engine::RaycastHit hit;
    // Aims through the pointer instead of the middle of the view, since the close-up camera stays
    // still while the player picks a wheel. RotateKodas is called on every frame of the hold, not
    // once a press.
    if (engine::Physics::Raycast(cam->transform().position(), PointerDirection(*cam, pointer), hit,
                                 kLookRayLength, layerMask) &&
        hit.gameObject)
        if (auto* wheel = hit.gameObject->GetComponent<KodoRatas>()) wheel->RotateKodas();
}

// ---------------------------------------------------------------------------------------------
// The action

void PlayerManager::TakeAction() {
    // The first row, in the order of precedence, whose condition holds acts; then the action is over.
    for (const ActionRow* row : Interactions::Get().actions())
        if (row->Holds(*this)) {
            // An effect may change the very flags that later rows test; stopping here keeps one
            // press from setting off a second action.
            row->effect(*this);
            return;
        }
}

// Only the object's own renderer and layer change. It stays in the scene with its tag, so
// ShowTaggedObject can find it again.
void PlayerManager::TakeTaggedObject(const std::string& tag) {
    engine::GameObject* o = scene().FindWithTag(tag);
    if (!o) return;
    if (auto* r = o->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    o->layer = engine::Layers::FromName("Default");
}

void PlayerManager::ShowTaggedObject(const std::string& tag) {
    engine::GameObject* o = scene().FindWithTag(tag);
    if (!o) return;
    if (auto* r = o->GetComponent<engine::MeshRenderer>()) r->enabled = true;
    // Keeps the placed item from becoming a target again, even if it was on the targeting layer
    // before.
    o->layer = engine::Layers::FromName("Default");
}

// Looks up by object name, not by tag as the two methods above do. A marker without a particle
// system is passed over.
void PlayerManager::StopBlinking(const std::string& objectName) {
    if (engine::GameObject* o = scene().Find(objectName))
        if (auto* particles = o->GetComponent<engine::ParticleSystem>()) particles->Stop();
}

void PlayerManager::HidePrompt() {
    if (mManager) mManager->HideAction();
}

// ---------------------------------------------------------------------------------------------
// Posture

void PlayerManager::Crouch() {
    // One operation toggles the posture: this branch goes down without any test, while getting up
    // below depends on the room overhead.
    if (standing) {
        standing = false;
        // Shrinks the capsule from the 1.75 that Stand sets; the camera is lowered separately,
        // from 0.8 to 0.4.
        if (cController) cController->height = 0.2f;
        if (fpsController) {
            fpsController->m_WalkSpeed = crouchSpeed;
            fpsController->m_UseHeadBob = false;
            fpsController->playFootStep = false;
            fpsController->SetCamPositionHeight(0.4f);
        }
        // Tested once, at the moment of crouching: at a height of -3.0 the look turns on, at -2.5
        // it does not, and walking deeper while crouched does not repeat the test.
        if (checkUnderwater && transform().position().y < -2.8f)
            if (Underwater* look = UnderwaterLook()) look->SetUnderwater();
        return;
    }
    // With something overhead the player stays crouched and can try again with the next call.
    if (!CheckArYraCollisionVirsGalvos()) {
        // The lift has to come before the capsule grows. For a capsule growing about its centre,
        // going from 0.2 to 1.75 moves the lower end down by 0.775, which would push it into the
        // floor; one unit up leaves room.
        transform().SetPosition(transform().position() + engine::Vector3::up());
        Stand();
    }
    if (checkUnderwater)
        if (Underwater* look = UnderwaterLook()) look->SetNormal();
}

Underwater* PlayerManager::UnderwaterLook() const {
    engine::GameObject* hub = Hub();
    return hub ? hub->GetComponent<Underwater>() : nullptr;
}

// Neither checks the room overhead nor lifts the player; Crouch does both before calling it, and
// another caller has to see to that itself.
void PlayerManager::Stand() {
    standing = true;
    if (cController) cController->height = 1.75f;
    if (fpsController) {
        fpsController->m_WalkSpeed = walkSpeed;
        fpsController->m_UseHeadBob = false;  // the head bob stays off once the player has crouched
        fpsController->playFootStep = true;
        fpsController->SetCamPositionHeight(0.8f);
        fpsController->EnableMovement();
    }
}

bool PlayerManager::CheckArYraCollisionVirsGalvos() const {
    // Without a camera there is nothing to measure from, and the way up counts as free.
    if (!mainCam) return false;
    // Uses the player's up direction, not the camera's, so looking up or down does not tilt the
    // ray.
    return engine::Physics::Raycast(mainCam->transform().position(), transform().up(), kHeadRoomRayLength);
}

// ---------------------------------------------------------------------------------------------
// Pause, reset and the end of the game

void PlayerManager::PauseGame() {
    if (controls) controls->DisableControls();
    if (fpsController) fpsController->DisableControls();
    // Battery time is touched only while the light burns. ResumeGame makes the same test, so pause
    // and resume pair up as long as the light is not switched in between.
    if (flashlight && flashlight->enabled && zibintuvelioBaterija) zibintuvelioBaterija->PauseTime();
}

void PlayerManager::ResumeGame() {
    if (controls) controls->EnableControls();
    if (fpsController) fpsController->EnableControls();
    if (flashlight && flashlight->enabled && zibintuvelioBaterija) zibintuvelioBaterija->ResumeTime();
}

void PlayerManager::ResetPosition() {
    // Restores the place only; facing and posture stay as they are.
    transform().SetPosition(startPos);
}

void PlayerManager::EndAudio() {
    if (chasing) chasing->Stop();
    if (nearby) nearby->Stop();
    if (end) end->Play();
}

void PlayerManager::GameOver() {
    // The chase sounds give way to the ending sound first, then view and controls stop, and the
    // fail screen comes last. Nothing in this method resumes play.
    EndAudio();
    if (fpsController) fpsController->enableCamera = false;
    PauseGame();
    if (gControls) gControls->ShowFail();
}

void PlayerManager::ActivateInventory() {
    if (inv) {
        inv->CheckInventory();
        inv->CheckItemName();
        inv->inventoryActive = true;
    }
    if (fpsController) fpsController->DisableCamera();
    if (inventoryCam) inventoryCam->enabled = true;
    // Stops the drawing, not the targeting: TargetingStep uses this camera's transform and does
    // not ask whether it is enabled.
    if (mainCam) mainCam->enabled = false;
    if (mManager) mManager->ActivateCanvasInventory();
    PauseGame();
    // Toggled and not set, so the flag is right as long as openings and closings alternate.
    // SetInventoryDialogActive flips the same flag.
    inventoryDialogActive = !inventoryDialogActive;
}

void PlayerManager::DeactivateInventory() {
    if (inv) {
        inv->inventoryActive = false;
        inv->ResetItem();
    }
    if (fpsController) fpsController->EnableCamera();
    if (inventoryCam) inventoryCam->enabled = false;
    if (mainCam) mainCam->enabled = true;
    if (mManager) mManager->ActivateCanvasGameplay();
    // Also restarts the battery time when the light is on, undoing what ActivateInventory paused.
    ResumeGame();
    inventoryDialogActive = !inventoryDialogActive;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PlayerManager::Describe(engine::TypeBuilder<PlayerManager>& t) {
    // Scene-set references and sounds.
    t.Field("flashlight", &PlayerManager::flashlight);
    // The strings are the names that scenes and scripts use. A member can be renamed in the code,
    // but a changed string no longer matches the data that refers to it.
    t.Field("unlockProgressImage", &PlayerManager::unlockProgressImage);
    t.Field("kodas1", &PlayerManager::kodas1);
    t.Field("kodas2", &PlayerManager::kodas2);
    t.Field("kodas3", &PlayerManager::kodas3);
    t.Field("kodas4", &PlayerManager::kodas4);
    t.Field("kodas1Seifo", &PlayerManager::kodas1Seifo);
    t.Field("kodas2Seifo", &PlayerManager::kodas2Seifo);
    t.Field("kodas3Seifo", &PlayerManager::kodas3Seifo);
    // Shortest length in seconds of one calibration sample. At the default 0.1 with 100 slots, a
    // level is complete after 99 samples, so it takes at least 9.9 seconds.
    t.Field("m_refreshTime", &PlayerManager::m_refreshTime);
    t.Field("duruAtidarymas", &PlayerManager::duruAtidarymas);
    t.Field("duruUzdarymas", &PlayerManager::duruUzdarymas);
    t.Field("duruAtidarymasMetalas", &PlayerManager::duruAtidarymasMetalas);
    t.Field("duruUzdarymasMetalas", &PlayerManager::duruUzdarymasMetalas);
    t.Field("spintosAtidarymas", &PlayerManager::spintosAtidarymas);
    t.Field("spintosUzdarymas", &PlayerManager::spintosUzdarymas);
    t.Field("stalcius", &PlayerManager::stalcius);
    t.Field("raktas", &PlayerManager::raktas);
    t.Field("paimuDaikta", &PlayerManager::paimuDaikta);
    t.Field("insertingDaiktas", &PlayerManager::insertingDaiktas);
    t.Field("note", &PlayerManager::note);
    t.Field("kanalizacijaSound", &PlayerManager::kanalizacijaSound);
    t.Field("chasing", &PlayerManager::chasing);
    t.Field("nearby", &PlayerManager::nearby);
    t.Field("end", &PlayerManager::end);
    t.Field("audioElectricityOff", &PlayerManager::audioElectricityOff);

    // State that automation scripts read (and a scene may preset).
    t.Field("actualItem", &PlayerManager::actualItem);
    t.Field("hitActivated", &PlayerManager::hitActivated);
    t.Field("standing", &PlayerManager::standing);
    t.Field("walkSpeed", &PlayerManager::walkSpeed);
    t.Field("crouchSpeed", &PlayerManager::crouchSpeed);
    // A preset does not last for every field in this group: Start writes sceneIndex, checkEnding,
    // startPos and standing, and PrepareGame clears hasKey. Flags such as hasWheel are left alone
    // by both.
    t.Field("sceneIndex", &PlayerManager::sceneIndex);
    t.Field("checkEnding", &PlayerManager::checkEnding);
    t.Field("checkUnderwater", &PlayerManager::checkUnderwater);
    t.Field("startPos", &PlayerManager::startPos);
    t.Field("hasKey", &PlayerManager::hasKey);
    t.Field("hasRaktasBronze", &PlayerManager::hasRaktasBronze);
    t.Field("hasZibintuvelis", &PlayerManager::hasZibintuvelis);
    t.Field("hasWheel", &PlayerManager::hasWheel);
    t.Field("hasBolt", &PlayerManager::hasBolt);
    t.Field("insertedWheel", &PlayerManager::insertedWheel);
    t.Field("insertedBolt", &PlayerManager::insertedBolt);
    t.Field("wheelasPasuktas1", &PlayerManager::wheelasPasuktas1);
    t.Field("wheelasPasuktas2", &PlayerManager::wheelasPasuktas2);
    t.Field("notesDialogActive", &PlayerManager::notesDialogActive);
    t.Field("quitDialogActive", &PlayerManager::quitDialogActive);
    t.Field("inventoryDialogActive", &PlayerManager::inventoryDialogActive);
    t.Field("spynosAtrakinimasDialogActive", &PlayerManager::spynosAtrakinimasDialogActive);
    t.Field("controlsDialogActive", &PlayerManager::controlsDialogActive);
    t.Field("qsChecked", &PlayerManager::qsChecked);

    t.Op("PrepareGame", &PlayerManager::PrepareGame);
    t.Op("DisableItemsExceptActual", &PlayerManager::DisableItemsExceptActual);
    t.Op("TakeAction", &PlayerManager::TakeAction);
    t.Op("Crouch", &PlayerManager::Crouch);
    t.Op("Stand", &PlayerManager::Stand);
    t.Op("PauseGame", &PlayerManager::PauseGame);
    t.Op("ResumeGame", &PlayerManager::ResumeGame);
    t.Op("ResetPosition", &PlayerManager::ResetPosition);
    t.Op("EndAudio", &PlayerManager::EndAudio);
    t.Op("GameOver", &PlayerManager::GameOver);
    t.Op("ActivateInventory", &PlayerManager::ActivateInventory);
    t.Op("DeactivateInventory", &PlayerManager::DeactivateInventory);
    // In spite of their names, this and the next four operations flip their flag, so a binding has
    // to call one once on opening and once on closing.
    t.Op("SetNotesDialogActive", &PlayerManager::SetNotesDialogActive);
    t.Op("SetQuitDialogActive", &PlayerManager::SetQuitDialogActive);
    t.Op("SetInventoryDialogActive", &PlayerManager::SetInventoryDialogActive);
    t.Op("SetSpynosAtrakinimasDialogActive", &PlayerManager::SetSpynosAtrakinimasDialogActive);
    t.Op("SetControlsDialogActive", &PlayerManager::SetControlsDialogActive);
    t.Op("HideKey", &PlayerManager::HideKey);
    t.Op("IjungtiZibintuveli", &PlayerManager::IjungtiZibintuveli);
    t.Op("IsjungtiZibintuveli", &PlayerManager::IsjungtiZibintuveli);
    t.Op("ActivateZibintuvelis", &PlayerManager::ActivateZibintuvelis);
    // Switches, wires and the electricity.
    t.Field("hasWire1", &PlayerManager::hasWire1);
    t.Field("hasWire2", &PlayerManager::hasWire2);
    t.Field("insertedWire1", &PlayerManager::insertedWire1);
    t.Field("insertedWire2", &PlayerManager::insertedWire2);
    t.Field("dingoElektra", &PlayerManager::dingoElektra);
    t.Field("elektraSutvarkyta", &PlayerManager::elektraSutvarkyta);
    t.Op("CheckElektrosDingimas", &PlayerManager::CheckElektrosDingimas);
    t.Op("PanaudotiWire", &PlayerManager::PanaudotiWire);
    // Code locks, the wooden number and hold-to-unlock.
    t.Field("requiredSeifoKodas", &PlayerManager::requiredSeifoKodas);
    // Start has the required codes made through PrepareGame, so the required fields serve to read
    // a code and not to preset it.
    t.Field("seifoKodas", &PlayerManager::seifoKodas);
    t.Field("requiredSeifoKodas2", &PlayerManager::requiredSeifoKodas2);
    t.Field("seifoKodas2", &PlayerManager::seifoKodas2);
    t.Field("openedSpyna", &PlayerManager::openedSpyna);
    t.Field("openedSeifas", &PlayerManager::openedSeifas);
    t.Field("hasKodas9", &PlayerManager::hasKodas9);
    t.Field("unlocking", &PlayerManager::unlocking);
    t.Field("doorUnlockingNo", &PlayerManager::doorUnlockingNo);
    t.Op("GenerateSeifoKodas", &PlayerManager::GenerateSeifoKodas);
    t.Op("ActivateSpynosAtrakinimas", &PlayerManager::ActivateSpynosAtrakinimas);
    t.Op("DeactivateSpynosAtrakinimas", &PlayerManager::DeactivateSpynosAtrakinimas);
    t.Op("ActivateSeifoAtrakinimas", &PlayerManager::ActivateSeifoAtrakinimas);
    t.Op("DeactivateSeifoAtrakinimas", &PlayerManager::DeactivateSeifoAtrakinimas);
    t.Op("CheckCode", &PlayerManager::CheckCode);
    t.Op("CheckSeifasCode", &PlayerManager::CheckSeifasCode);
    t.Op("NukrentaSpyna", &PlayerManager::NukrentaSpyna);
    t.Op("StartUnlocking", &PlayerManager::StartUnlocking);
    t.Op("Unlocking", &PlayerManager::Unlocking);
    t.Op("ResetUnlockingProgress", &PlayerManager::ResetUnlockingProgress);
    // Bound to a wrapper under the plain name, because DoorUnlocked itself returns an int.
    t.Op("DoorUnlocked", &PlayerManager::DoorUnlockedOp);
    // The fuse panel.
    t.Field("hasSaugiklis", &PlayerManager::hasSaugiklis);
    t.Field("hasSaugiklis2", &PlayerManager::hasSaugiklis2);
    t.Field("hasSaugiklis3", &PlayerManager::hasSaugiklis3);
    t.Field("hasSaugiklis4", &PlayerManager::hasSaugiklis4);
    t.Field("usedBook", &PlayerManager::usedBook);
    t.Field("hasGear", &PlayerManager::hasGear);
    t.Field("insertedGear", &PlayerManager::insertedGear);
    t.Op("PanaudotiSaugikli", &PlayerManager::PanaudotiSaugikli);
}

}  // namespace Pomby
