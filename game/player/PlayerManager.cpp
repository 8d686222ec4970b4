#include "game/player/PlayerManager.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/house/Inventory.h"
#include "game/house/Jungtukas.h"
#include "game/house/LightsOut.h"
#include "game/house/Skydine.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/player/CodeLocks.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

constexpr float kLookRayLength = 2.0f;
constexpr float kHeadRoomRayLength = 1.9f;
constexpr float kGhostDoorDistance = 2.0f;

// Calls a registered operation on a component whose class may not be in the game yet; a missing
// component or operation is skipped, as for any optional scene object.
void CallOp(engine::Component* c, const std::string& operation, const engine::Value& argument = {}) {
    if (!c || !c->type()) return;
    if (const engine::OperationInfo* op = c->type()->FindOperation(operation)) op->call(*c, argument);
}

bool IsDoorTag(const std::string& tag) {
    return tag == "door" || tag == "doorDesne" || tag == "spinta" || tag == "spintaDesne" ||
           tag == "doorMetal" || tag == "doorDesneMetal";
}

// Direction from a camera through a pixel of the screen (origin bottom left).
engine::Vector3 PointerDirection(const engine::Camera& cam, engine::Vector2 pixel) {
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    const float nx = pixel.x / w * 2.0f - 1.0f;
    const float ny = pixel.y / h * 2.0f - 1.0f;
    const float tanHalf = std::tan(cam.fieldOfView * 0.5f * engine::kDeg2Rad);
    engine::Vector3 local{nx * tanHalf * (w / h), ny * tanHalf, 1.0f};
    return cam.transform().TransformDirection(local.Normalized());
}

// The number a note object carries in its name: every occurrence of the prefix is removed and the
// rest must be a decimal integer ("note3" is note 3, "noteshort2" short note 2).
std::optional<int> NoteNumber(std::string name, const std::string& prefix) {
    for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
        name.erase(at, prefix.size());
    int number = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, number);
    if (name.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return number;
}

}  // namespace

engine::GameObject* PlayerManager::Hub() const {
    return scene().FindWithTag("Internal");
}

// ---------------------------------------------------------------------------------------------
// Start-up

void PlayerManager::Start() {
    // 1. No banner during play.
    if (engine::GameObject* internal = scene().Find("Internal"))
        CallOp(internal->GetComponent("AdMobRun"), "hiddeBanner");

    // 2.
    standing = true;
    startPos = transform().position();

    // 3. Links.
    if (engine::GameObject* camObj = scene().FindWithTag("MainCamera"))
        mainCam = camObj->GetComponent<engine::Camera>();
    if (engine::GameObject* o = scene().Find("CameraSpyna")) spynaCam = o->GetComponent<engine::Camera>();
    if (engine::GameObject* o = scene().Find("CameraSeifas")) seifasCam = o->GetComponent<engine::Camera>();
    if (engine::GameObject* o = scene().Find("CameraInventory"))
        inventoryCam = o->GetComponent<engine::Camera>();
    if (engine::GameObject* hub = Hub()) {
        gControls = hub->GetComponent<GameplayControls>();
        controls = hub->GetComponent<Controls>();
        mManager = hub->GetComponent<MenuManager>();
        zibintuvelioBaterija = hub->GetComponent<ZibintuvelioBaterija>();
        tLowerWater = hub->GetComponent("TaskLowerWater");
    }
    cController = gameObject().GetComponent<engine::CharacterController>();
    fpsController = gameObject().GetComponent<FirstPersonController>();
    if (engine::GameObject* o = scene().Find("Inventory")) inv = o->GetComponent<Inventory>();

    // 4.
    PrepareGame();

    // 5. Calibration set-up and the saved quality level. The measuring itself runs in CalibrationStep.
    fpsArray.assign(static_cast<size_t>(std::max(0, fpsCounts)), 0.0f);
    qsFastestChecked = qsFastChecked = qsSimpleChecked = qsGoodChecked = qsBeautifulChecked =
        qsFantasticChecked = false;
    engine::Image* loadingImage = nullptr;
    engine::Text* loadingText = nullptr;
    if (engine::GameObject* o = scene().Find("DialogLoading"))
        loadingImage = o->GetComponent<engine::Image>();
    if (engine::GameObject* o = scene().Find("TextLoading")) loadingText = o->GetComponent<engine::Text>();
    if (engine::PlayerPrefs::GetInt(PrefKeys::skevan_QualityTested) != 1 || qsChecked) {
        if (loadingImage) loadingImage->enabled = true;
        if (loadingText) loadingText->enabled = true;
    } else {
        qsChecked = true;
        if (loadingImage) loadingImage->enabled = false;
        if (loadingText) loadingText->enabled = false;
        const int level = engine::PlayerPrefs::GetInt(PrefKeys::skevan_quality);
        if (engine::GameObject* o = scene().Find("DropdownQuality"))
            if (auto* dropdown = o->GetComponent<engine::Dropdown>()) dropdown->SetValue(level);
        ApplyQualityLevel(level);
    }

    // 6. A scene outside the build list (a test house) has no number to continue from: it is not
    // stored, so "Continue" keeps the last real chapter.
    sceneIndex = scene().buildIndex();
    if (sceneIndex >= 0) engine::PlayerPrefs::SetInt(PrefKeys::skevan_lastscene, sceneIndex);

    // 7. Chapters 2 and 3 start with the flashlight.
    if (sceneIndex == 3 || sceneIndex == 4) {
        hasZibintuvelis = true;
        if (zibintuvelioBaterija) {
            zibintuvelioBaterija->StartTimer();
            zibintuvelioBaterija->ShowBaterryStatus();
        }
        if (engine::GameObject* hub = Hub()) CallOp(hub->GetComponent("AppReview"), "Review");
    }

    // 8.
    checkEnding = sceneIndex == engine::SceneManager::sceneCountInBuildSettings() - 1;

    // 9. Chapter title.
    const char* title = nullptr;
    if (sceneIndex == 2) title = "CHAPTER 1";
    if (sceneIndex == 3) {
        title = "CHAPTER 2";
        checkUnderwater = true;
    }
    if (sceneIndex == 4) title = "CHAPTER 3";
    if (title)
        if (engine::GameObject* hub = Hub())
            if (auto* info = hub->GetComponent<InfoTextManager>()) info->ShowText(title);
}

void PlayerManager::PrepareGame() {
    if (flashlight) flashlight->enabled = false;
    hasKey = false;
    if (fpsController) fpsController->EnableMovement();
    GenerateSeifoKodas();
    if (!standing) Stand();
    standing = true;
}

void PlayerManager::ApplyQualityLevel(int level) {
    // Culling reaches further on the better levels.
    static constexpr float kCullingMultiplier[engine::QualitySettings::kLevelCount] = {1.0f, 1.1f,  1.25f,
                                                                                       1.5f, 1.75f, 2.0f};
    if (level < 0 || level >= engine::QualitySettings::kLevelCount) return;
    engine::QualitySettings::SetQualityLevel(level, true);
    if (engine::GameObject* camObj = scene().FindWithTag("MainCamera"))
        if (auto* culling = camObj->GetComponent<engine::LayerCulling>()) {
            culling->SetDistanceMultiplier(kCullingMultiplier[level]);
            culling->UpdateCulling();
        }
}

// ---------------------------------------------------------------------------------------------
// Every frame

void PlayerManager::Update() {
    CalibrationStep();
    TargetingStep();
    LockWheelStep();
    // The hold-to-unlock bar fills from the press of the unlock button until its release.
    if (unlocking) Unlocking();
}

void PlayerManager::CalibrationStep() {
    // The frame-rate calibration of the first run steps through the quality levels here; it arrives
    // with the calibration. Until then a scene that asks for it only shows the loading overlay.
}

void PlayerManager::TargetingStep() {
    if (!mainCam) return;
    engine::RaycastHit hit;
    const engine::Transform& cam = mainCam->transform();
    if (!engine::Physics::Raycast(cam.position(), cam.forward(), hit, kLookRayLength, layerMask) ||
        !hit.gameObject) {
        ResetTargets();
        hitActivated = false;
        return;
    }
    const std::string tag = hit.gameObject->tag;
    // A tag without a row forgets every target; hitActivated keeps its value.
    if (!RunTargetRow(tag, *hit.gameObject)) ResetTargets();
}

bool PlayerManager::RunTargetRow(const std::string& tag, engine::GameObject& hit) {
    using Row = void (PlayerManager::*)(const std::string&, engine::GameObject&);
    struct TargetRow {
        const char* tag;
        Row row;
    };
    // Tested in this order; the first row whose tag matches runs.
    static const TargetRow kRows[] = {
        {"door", &PlayerManager::TargetDoor},
        {"doorDesne", &PlayerManager::TargetDoor},
        {"spinta", &PlayerManager::TargetDoor},
        {"spintaDesne", &PlayerManager::TargetDoor},
        {"doorMetal", &PlayerManager::TargetDoor},
        {"doorDesneMetal", &PlayerManager::TargetDoor},
        {"stalcius", &PlayerManager::TargetStalcius},
        {"skrynia", &PlayerManager::TargetSkrynia},
        {"jungtukas", &PlayerManager::TargetJungtukas},
        {"baterija", &PlayerManager::TargetBaterija},
        {"saugiklis", &PlayerManager::TargetSaugiklis},
        {"raktas", &PlayerManager::TargetRaktas},
        {"zibintuvelis", &PlayerManager::TargetZibintuvelis},
        {"bronzinis_raktas", &PlayerManager::TargetBronzinisRaktas},
        {"book", &PlayerManager::TargetBook},
        {"saugiklio_vieta", &PlayerManager::TargetSaugiklioVieta},
        {"skydines_jungiklis", &PlayerManager::TargetSkydinesJungiklis},
        {"note", &PlayerManager::TargetNote},
        {"note_short", &PlayerManager::TargetNote},
        {"spyna_kod", &PlayerManager::TargetSpyna},
        {"gear", &PlayerManager::TargetGear},
        {"dantra_viet", &PlayerManager::TargetDantraVieta},
        {"dez_jungtuk", &PlayerManager::TargetDezJungtuk},
        {"varztas", &PlayerManager::TargetVarztas},
        {"wheelas", &PlayerManager::TargetWheelas},
        {"wheelo_vieta", &PlayerManager::TargetWheeloVieta},
        {"wheelo_vieta2", &PlayerManager::TargetWheeloVieta2},
        {"seifas", &PlayerManager::TargetSeifas},
        {"wire", &PlayerManager::TargetWire},
        {"wire_vieta", &PlayerManager::TargetWireVieta},
        {"kam_jungiklis", &PlayerManager::TargetKamJungiklis},
        {"kodas9", &PlayerManager::TargetKodas9},
        {"kodas9Vieta", &PlayerManager::TargetKodas9Vieta},
    };
    for (const TargetRow& r : kRows)
        if (tag == r.tag) {
            (this->*r.row)(tag, hit);
            return true;
        }
    return false;
}

void PlayerManager::ResetTargets() {
    actualItem = 0;
    if (mManager) mManager->HideAction();
    DisableItemsExceptActual({});  // no tag keeps nothing: every reference and see-flag goes
}

void PlayerManager::TargetDoor(const std::string& tag, engine::GameObject& hit) {
    // In chapter 3 a door next to the ghost is left alone: what was shown and remembered stays.
    if (sceneIndex == 4)
        if (engine::GameObject* ghost = scene().FindWithTag("enemy"))
            if (engine::Vector3::Distance(ghost->transform().position(), transform().position()) <=
                kGhostDoorDistance)
                return;
    Door* door = hit.GetComponent<Door>();
    if (!door) {
        ResetTargets();
        return;
    }
    doorRef = door;
    actualItem = 1;
    if (mManager) mManager->ShowAction(1, door->doorState);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetStalcius(const std::string& tag, engine::GameObject& hit) {
    Door* drawer = hit.GetComponent<Door>();
    if (!drawer) {
        ResetTargets();
        return;
    }
    komodosRef = drawer;
    actualItem = 3;
    if (mManager) mManager->ShowAction(1, drawer->doorState);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetSkrynia(const std::string& tag, engine::GameObject& hit) {
    Door* chest = hit.GetComponent<Door>();
    if (!chest) {
        ResetTargets();
        return;
    }
    skryniaRef = chest;
    actualItem = 8;
    if (mManager) mManager->ShowAction(1, chest->doorState);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetBaterija(const std::string& tag, engine::GameObject& hit) {
    batteryRef = &hit;
    if (mManager) mManager->ShowAction(3, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

// The key, the flashlight and the bronze key are found again by their tags when taken.
void PlayerManager::TargetRaktas(const std::string& tag, engine::GameObject&) {
    if (mManager) mManager->ShowAction(7, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetZibintuvelis(const std::string& tag, engine::GameObject&) {
    if (mManager) mManager->ShowAction(6, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetBronzinisRaktas(const std::string& tag, engine::GameObject&) {
    if (mManager) mManager->ShowAction(4, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetNote(const std::string& tag, engine::GameObject& hit) {
    noteRef = &hit;
    if (mManager) mManager->ShowAction(10, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);  // seeNote or seeNoteShort, by the tag
}

void PlayerManager::DisableItemsExceptActual(const std::string& actualItemTag) {
    const std::string& t = actualItemTag;
    // 1. Only the reference the row has just stored stays.
    if (!IsDoorTag(t)) doorRef = nullptr;
    if (t != "stalcius") komodosRef = nullptr;
    if (t != "skrynia") skryniaRef = nullptr;
    if (t != "jungtukas") jungtukasRef = nullptr;
    if (t != "kam_jungiklis") kamerosJungtukasRef = nullptr;
    if (t != "baterija") batteryRef = nullptr;
    if (t != "saugiklis") saugiklisRef = nullptr;
    if (t != "saugiklio_vieta") saugiklioVietaRef = nullptr;
    if (t != "note" && t != "note_short") noteRef = nullptr;
    if (t != "wire") wireRef = nullptr;
    if (t != "wire_vieta") wireVietaRef = nullptr;
    if (t != "kodas9") kodas9Ref = nullptr;
    if (t != "kodas9Vieta") kodas9VietaRef = nullptr;

    // 2. Only the tag's own see-flag stays (doors, drawers, chests and switches have none).
    seeBaterija = t == "baterija";
    seeSaugiklis = t == "saugiklis";
    seeKey = t == "raktas";
    seeZibintuvelis = t == "zibintuvelis";
    seeRaktasBronze = t == "bronzinis_raktas";
    seeBook = t == "book";
    seeSaugiklioVieta = t == "saugiklio_vieta";
    seeSkydinesMygtukas = t == "skydines_jungiklis";
    seeNote = t == "note";
    seeNoteShort = t == "note_short";
    seeGear = t == "gear";
    seeSpyna = t == "spyna_kod";
    seeGearPlace = t == "dantra_viet";
    seeIsejimoJungtukas = t == "dez_jungtuk";
    seeWheel = t == "wheelas";
    seeBolt = t == "varztas";
    seeWheelVieta = t == "wheelo_vieta";
    seeWheelVieta2 = t == "wheelo_vieta2";
    seeSeifas = t == "seifas";
    seeWire = t == "wire";
    seeWireVieta = t == "wire_vieta";
    seeKodas9 = t == "kodas9";
    seeKodas9Vieta = t == "kodas9Vieta";
    // 3. actualItem and hitActivated stay as the row set them.
}

void PlayerManager::LockWheelStep() {
    // The padlock close-up takes precedence: the safe's wheels turn only in a scene without one.
    engine::Camera* cam = spynaCam ? spynaCam.get() : seifasCam.get();
    if (!cam || !cam->isActiveAndEnabled()) return;
    bool held = engine::Input::GetMouseButton(0);
    engine::Vector2 pointer = engine::Input::mousePosition();
    if (engine::Input::touchCount() > 0) {
        held = true;
        pointer = engine::Input::GetTouch(0).position;
    }
    if (!held) return;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(cam->transform().position(), PointerDirection(*cam, pointer), hit,
                                 kLookRayLength, layerMask) &&
        hit.gameObject)
        hit.gameObject->SendMessage("RotateKodas");
}

// ---------------------------------------------------------------------------------------------
// The action

void PlayerManager::TakeAction() {
    if (seeSaugiklis) return TakeSaugiklis();
    if (seeBaterija) return TakeBaterija();
    if (seeRaktasBronze) return TakeRaktasBronze();
    if (seeZibintuvelis) return TakeZibintuvelis();
    if (seeKey) return TakeKey();
    if (seeBook) return UseBook();
    if (seeSaugiklioVieta) return InsertSaugiklis();
    if (seeSkydinesMygtukas) return UseSkydinesMygtukas();
    if (seeNote) return ReadNote();
    if (seeNoteShort) return ReadNoteShort();
    if (seeGear) return TakeGear();
    if (seeSpyna) return OpenSpyna();
    if (seeGearPlace) return InsertGear();
    if (seeIsejimoJungtukas) return UseIsejimoJungtukas();
    if (seeWheel) return TakeWheel();
    if (seeBolt) return TakeBolt();
    if (seeWheelVieta) return UseWheelVieta();
    // Once the second wheel has been turned this row fails as a whole and the later rows are tried.
    if (seeWheelVieta2 && !wheelasPasuktas2) return UseWheelVieta2();
    if (seeWire) return TakeWire();
    if (seeSeifas) return OpenSeifas();
    if (seeWireVieta) return InsertWire();
    if (seeKodas9) return TakeKodas9();
    if (seeKodas9Vieta) return PlaceKodas9();
    switch (actualItem) {
        case 1:
            return UseDoor();
        case 3:
            return UseStalcius();
        case 7:
            return UseJungtukas();
        case 8:
            return UseSkrynia();
        case 9:
            return UseKamerosJungtukas();
        default:
            return;
    }
}

void PlayerManager::UseDoor() {
    Door* door = doorRef;
    if (!door) return;
    engine::GameObject* hub = Hub();
    if (door->closed) {
        if (gControls) gControls->ShowClosedMessage();
        return;
    }
    if (door->locked) {
        if (gControls) gControls->ShowLockedMessage();
        return;
    }
    if (door->requiresKey) {
        if (!hasKey) {
            if (gControls) gControls->ShowKeyRequiredMessage();
            return;
        }
        // The key stays with the player: a second key door opens with it too.
        door->OpenCloseDoor();
        if (gControls) gControls->ShowSimpleKeyUsedMessage();
        if (inv) inv->RemoveItem("raktasInv");
        door->requiresKey = false;
        if (door->gameObject().name == "Rysotke.003Durys") StopBlinking("ParticleSystemBlinkeCode");
        if (sceneIndex == 3) {
            // Chapter 2 ends at its key door.
            if (inv) inv->SaveResources();
            if (zibintuvelioBaterija) zibintuvelioBaterija->SavePadalos();
            if (hub) CallOp(hub->GetComponent("LevelIntroManager"), "LevelComplete");
            if (controls) controls->DisableControls();
            if (fpsController) fpsController->DisableControls();
        }
        return;
    }
    if (door->requiresBronzeKey) {
        if (hasRaktasBronze) {
            door->OpenCloseDoor();
            if (gControls) gControls->ShowBronzeKeyUsedMessage();
            if (inv) inv->RemoveItem("bronzinis_raktasInv");
        } else if (gControls) {
            gControls->ShowBronzeKeyRequiredMessage();
        }
        return;
    }
    door->OpenCloseDoor();
    if (checkEnding && door->gameObject().name == "DurysLigonineTipas2.005") {
        // The last door of the game opens its twin and starts the outro.
        if (engine::GameObject* twinObj = scene().Find("DurysLigonineTipas2.001"))
            if (Door* twin = twinObj->GetComponent<Door>(); twin && !twin->doorState) twin->OpenCloseDoor();
        if (hub) CallOp(hub->GetComponent("LevelIntroManager"), "StartOutroFirstCamera");
        if (controls) controls->DisableControls();
        if (fpsController) fpsController->DisableControls();
    }
}

void PlayerManager::UseStalcius() {
    if (komodosRef) komodosRef->OpenCloseDoor();
}

void PlayerManager::UseSkrynia() {
    if (skryniaRef) skryniaRef->OpenCloseDoor();
}

void PlayerManager::TakeBaterija() {
    // The battery looked at; it leaves targeting, so each one is taken once.
    engine::GameObject* battery = batteryRef;
    if (!battery) return;
    if (paimuDaikta) paimuDaikta->Play();
    if (auto* r = battery->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    battery->layer = engine::Layers::FromName("Default");
    HidePrompt();
    if (inv) inv->AddItem("baterija");  // counts the spare battery too
}

void PlayerManager::TakeRaktasBronze() {
    if (hasRaktasBronze) return;
    if (raktas) raktas->Play();
    hasRaktasBronze = true;
    TakeTaggedObject("bronzinis_raktas");
    HidePrompt();
    if (inv) inv->AddItem("bronzinis_raktas");
}

void PlayerManager::TakeZibintuvelis() {
    if (hasZibintuvelis) return;
    if (paimuDaikta) paimuDaikta->Play();
    hasZibintuvelis = true;
    TakeTaggedObject("zibintuvelis");
    if (flashlight) flashlight->enabled = !flashlight->enabled;
    if (zibintuvelioBaterija) {
        zibintuvelioBaterija->StartTimer();
        zibintuvelioBaterija->ShowBaterryStatus();
    }
    HidePrompt();
    if (inv) inv->AddItem("zibintuvelis");
    // Taking the flashlight can be what puts the lights out; that check comes with the electricity.
    CallOp(this, "CheckElektrosDingimas");
}

void PlayerManager::TakeKey() {
    if (hasKey) return;
    if (raktas) raktas->Play();
    hasKey = true;
    TakeTaggedObject("raktas");
    if (inv) inv->AddItem("raktas");
    HidePrompt();
}

// A note whose name carries no number is a broken scene object: it opens nothing, so the game is
// never left paused behind a reader the player did not ask for.
void PlayerManager::ReadNote() {
    if (!noteRef) return;
    const std::optional<int> number = NoteNumber(noteRef->name, "note");
    if (!number) return;
    if (note) note->Play();
    if (mManager) {
        mManager->ActivateCanvasNotes(*number);
        mManager->HideAction();
    }
    PauseGame();
    notesDialogActive = !notesDialogActive;
}

void PlayerManager::ReadNoteShort() {
    if (!noteRef) return;
    const std::optional<int> number = NoteNumber(noteRef->name, "noteshort");
    if (!number) return;
    if (note) note->Play();
    if (mManager) {
        mManager->ActivateCanvasNotesShort(*number);
        mManager->HideAction();
    }
    PauseGame();
    notesDialogActive = !notesDialogActive;
}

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
    o->layer = engine::Layers::FromName("Default");
}

void PlayerManager::StopBlinking(const std::string& objectName) {
    if (engine::GameObject* o = scene().Find(objectName))
        if (auto* particles = o->GetComponent<engine::ParticleSystem>()) particles->Stop();
}

void PlayerManager::HidePrompt() {
    if (mManager) mManager->HideAction();
}

// ---------------------------------------------------------------------------------------------
// Switches, wires and the electricity

void PlayerManager::TargetJungtukas(const std::string& tag, engine::GameObject& hit) {
    Jungtukas* sw = hit.GetComponent<Jungtukas>();
    if (!sw) {
        ResetTargets();
        return;
    }
    jungtukasRef = sw;
    actualItem = 7;
    if (mManager) mManager->ShowAction(2, sw->ijungtasActual);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetWire(const std::string& tag, engine::GameObject& hit) {
    wireRef = &hit;
    if (mManager) mManager->ShowAction(19, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetWireVieta(const std::string& tag, engine::GameObject& hit) {
    wireVietaRef = &hit;
    if (mManager) mManager->ShowAction(20, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetKamJungiklis(const std::string& tag, engine::GameObject& hit) {
    // Until both wires are in, the switch only says so; what was shown and remembered stays.
    if (!insertedWire1 || !insertedWire2) {
        if (gControls) gControls->ShowSomethingMissingMessage();
        return;
    }
    KamerosJungtukas* sw = hit.GetComponent<KamerosJungtukas>();
    if (!sw) {
        ResetTargets();
        return;
    }
    kamerosJungtukasRef = sw;
    actualItem = 9;
    if (mManager) mManager->ShowAction(2, sw->ijungtasActual);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::UseJungtukas() {
    auto* sw = dynamic_cast<Jungtukas*>(jungtukasRef.get());
    if (!sw) return;
    sw->IjungtiIsjungti();
    HidePrompt();
}

void PlayerManager::UseKamerosJungtukas() {
    if (auto* sw = dynamic_cast<KamerosJungtukas*>(kamerosJungtukasRef.get())) sw->IjungtiIsjungti();
}

void PlayerManager::TakeWire() {
    engine::GameObject* wire = wireRef;
    if (!wire) return;
    if (paimuDaikta) paimuDaikta->Play();
    if (auto* r = wire->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    wire->layer = engine::Layers::Default;
    if (wire->name == "wire1")
        hasWire1 = true;
    else if (wire->name == "wire2")
        hasWire2 = true;
    HidePrompt();
    if (inv) inv->AddItem("wire");
}

void PlayerManager::InsertWire() {
    engine::GameObject* socket = wireVietaRef;
    if (!socket) return;
    // Without a wire the socket stays as it is, and targetable.
    if (!TuriuWire()) {
        if (gControls) gControls->ShowDontHaveWireMessage();
        return;
    }
    if (insertingDaiktas) insertingDaiktas->Play();
    // The socket's own mesh is the wire sitting in it.
    if (auto* r = socket->GetComponent<engine::MeshRenderer>()) r->enabled = true;
    socket->layer = engine::Layers::Default;
    PanaudotiWire();
    HidePrompt();
    if (inv) inv->RemoveItem("wireInv");
}

void PlayerManager::PanaudotiWire() {
    if (hasWire1) {
        insertedWire1 = true;
        hasWire1 = false;
    } else if (hasWire2) {
        insertedWire2 = true;
        hasWire2 = false;
    }
}

void PlayerManager::CheckElektrosDingimas() {
    // Only once, and only when fuse 1 and the flashlight are both held, whichever came last.
    if (dingoElektra || !hasSaugiklis || !hasZibintuvelis) return;
    dingoElektra = true;
    engine::GameObject* hub = Hub();
    // The fuse panel switches off and its four fuses vanish.
    if (hub) CallOp(hub->GetComponent("SkydineSetup"), "DeaktyvuotiVisusSaugiklius");
    if (audioElectricityOff) audioElectricityOff->Play();
    if (hub) {
        auto* subtitles = hub->GetComponent<SubtitlesTextManager>();
        auto* texts = hub->GetComponent<GameplayTranslate>();
        if (subtitles && texts) subtitles->ShowText(texts->noElectricitySubtitlesText);
        if (auto* lights = hub->GetComponent<lightsOut>()) lights->DisableLights();
    }
    // The panel's door swings open; the other door becomes one the player can use.
    if (engine::GameObject* o = scene().Find("SkydinesDurys"))
        if (Door* door = o->GetComponent<Door>()) {
            door->closed = false;
            door->OpenCloseDoor();
        }
    if (engine::GameObject* o = scene().Find("Durys.006")) {
        o->layer = engine::Layers::CamRayCast;
        if (Door* door = o->GetComponent<Door>()) door->OpenCloseDoor();
    }
}

// ---------------------------------------------------------------------------------------------
// The fuse panel

void PlayerManager::TargetSaugiklis(const std::string& tag, engine::GameObject& hit) {
    saugiklisRef = &hit;
    if (mManager) mManager->ShowAction(5, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetSaugiklioVieta(const std::string& tag, engine::GameObject& hit) {
    saugiklioVietaRef = &hit;
    if (mManager) mManager->ShowAction(8, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetSkydinesJungiklis(const std::string& tag, engine::GameObject&) {
    // The prompt says what the switch will do: "Turn off" while the panel is on.
    bool panelOn = false;
    if (engine::GameObject* hub = Hub())
        if (auto* panel = hub->GetComponent<SkydineSetup>()) panelOn = panel->ArSkydineIjungta();
    if (mManager) mManager->ShowAction(2, panelOn);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

namespace {

// The blinking marker beside each of fuses 1 to 3; fuse 4 has none.
const char* FuseMarker(int number) {
    switch (number) {
        case 1:
            return "ParticleSystemBlinkeSaugiklis1";
        case 2:
            return "ParticleSystemBlinkeSaugiklis2";
        case 3:
            return "ParticleSystemBlinkeSaugiklis3";
        default:
            return nullptr;
    }
}

}  // namespace

void PlayerManager::TakeSaugiklis() {
    engine::GameObject* fuse = saugiklisRef;
    if (!fuse) return;
    if (paimuDaikta) paimuDaikta->Play();
    if (auto* r = fuse->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    fuse->layer = engine::Layers::Default;
    // "saugiklis3" is fuse 3; a name without a number still leaves the scene but counts as no fuse.
    const int number = NoteNumber(fuse->name, "saugiklis").value_or(0);
    bool* held[] = {nullptr, &hasSaugiklis, &hasSaugiklis2, &hasSaugiklis3, &hasSaugiklis4};
    if (number >= 1 && number <= 4) *held[number] = true;
    if (const char* marker = FuseMarker(number)) StopBlinking(marker);
    HidePrompt();
    CheckElektrosDingimas();
    if (inv) inv->AddItem("saugiklis");
}

void PlayerManager::InsertSaugiklis() {
    engine::GameObject* place = saugiklioVietaRef;
    if (!place) return;
    // Without a fuse the place stays empty, and targetable.
    if (!TuriuSaugikliu()) {
        if (gControls) gControls->ShowDontHaveFuseMessage();
        return;
    }
    if (insertingDaiktas) insertingDaiktas->Play();
    if (auto* r = place->GetComponent<engine::MeshRenderer>()) r->enabled = false;
    place->layer = engine::Layers::Default;
    // The place is the panel's fuse object of the same name: the panel shows it.
    if (engine::GameObject* hub = Hub())
        if (auto* panel = hub->GetComponent<SkydineSetup>()) panel->AktyvuotiSaugikli(place->name);
    PanaudotiSaugikli();
    HidePrompt();
    if (inv) inv->RemoveItem("saugiklisInv");
}

void PlayerManager::UseSkydinesMygtukas() {
    engine::GameObject* hub = Hub();
    SkydineSetup* panel = hub ? hub->GetComponent<SkydineSetup>() : nullptr;
    if (!panel || panel->KiekSaugikliuSudeta() != 4) {
        if (gControls) gControls->ShowMissingFuseMessage();
        return;
    }
    if (insertingDaiktas) insertingDaiktas->Play();
    panel->IjungtiIsjungtiSkydine();
    // Any use of the full panel after the outage counts as the repair, switching off included.
    if (dingoElektra) elektraSutvarkyta = true;
    HidePrompt();
    // The tin can on the shelf rattles each time; its animation arrives with the water task's props.
    if (engine::GameObject* skarba = scene().FindWithTag("skarba"))
        CallOp(skarba->GetComponent("SkardineAnimation"), "StartAnimation");
}

void PlayerManager::PanaudotiSaugikli() {
    for (bool* held : {&hasSaugiklis, &hasSaugiklis2, &hasSaugiklis3, &hasSaugiklis4})
        if (*held) {
            *held = false;
            return;
        }
}

// ---------------------------------------------------------------------------------------------
// Posture

void PlayerManager::Crouch() {
    if (standing) {
        standing = false;
        if (cController) cController->height = 0.2f;
        if (fpsController) {
            fpsController->m_WalkSpeed = crouchSpeed;
            fpsController->m_UseHeadBob = false;
            fpsController->playFootStep = false;
            fpsController->SetCamPositionHeight(0.4f);
        }
        if (checkUnderwater && transform().position().y < -2.8f)
            if (engine::GameObject* hub = Hub()) CallOp(hub->GetComponent("Underwater"), "SetUnderwater");
        return;
    }
    if (!CheckArYraCollisionVirsGalvos()) {
        transform().SetPosition(transform().position() + engine::Vector3::up());
        Stand();
    }
    if (checkUnderwater)
        if (engine::GameObject* hub = Hub()) CallOp(hub->GetComponent("Underwater"), "SetNormal");
}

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
    if (!mainCam) return false;
    return engine::Physics::Raycast(mainCam->transform().position(), transform().up(), kHeadRoomRayLength);
}

// ---------------------------------------------------------------------------------------------
// Pause, reset and the end of the game

void PlayerManager::PauseGame() {
    if (controls) controls->DisableControls();
    if (fpsController) fpsController->DisableControls();
    if (flashlight && flashlight->enabled && zibintuvelioBaterija) zibintuvelioBaterija->PauseTime();
}

void PlayerManager::ResumeGame() {
    if (controls) controls->EnableControls();
    if (fpsController) fpsController->EnableControls();
    if (flashlight && flashlight->enabled && zibintuvelioBaterija) zibintuvelioBaterija->ResumeTime();
}

void PlayerManager::ResetPosition() {
    transform().SetPosition(startPos);
}

void PlayerManager::EndAudio() {
    if (chasing) chasing->Stop();
    if (nearby) nearby->Stop();
    if (end) end->Play();
}

void PlayerManager::GameOver() {
    EndAudio();
    if (fpsController) fpsController->enableCamera = false;
    PauseGame();
    CallOp(gControls, "ShowFail");  // the failure screen comes with the in-game dialogs
}

void PlayerManager::ActivateInventory() {
    if (inv) {
        inv->CheckInventory();
        inv->CheckItemName();
        inv->inventoryActive = true;
    }
    if (fpsController) fpsController->DisableCamera();
    if (inventoryCam) inventoryCam->enabled = true;
    if (mainCam) mainCam->enabled = false;
    CallOp(mManager, "ActivateCanvasInventory");
    PauseGame();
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
    ResumeGame();
    inventoryDialogActive = !inventoryDialogActive;
}

void PlayerManager::IjungtiZibintuveli() {
    if (flashlight) flashlight->enabled = true;
}

void PlayerManager::IsjungtiZibintuveli() {
    if (flashlight) flashlight->enabled = false;
}

void PlayerManager::ActivateZibintuvelis() {
    if (!hasZibintuvelis || !flashlight) return;
    flashlight->enabled = !flashlight->enabled;
    if (!zibintuvelioBaterija) return;
    if (flashlight->enabled)
        zibintuvelioBaterija->ResumeTime();
    else
        zibintuvelioBaterija->PauseTime();
}

void PlayerManager::HideKey() {
    const int n = static_cast<int>(engine::Random::Range(1.0f, 5.9f));
    engine::GameObject* key = scene().FindWithTag("raktas");
    engine::GameObject* drawer = scene().Find("Stalcius" + std::to_string(n));
    if (!key || !drawer) return;
    key->transform().SetParent(&drawer->transform());
    key->transform().SetLocalPosition({0.3f, -0.004f, -0.0013f});
}

// ---------------------------------------------------------------------------------------------
// Code locks, the wooden number and hold-to-unlock

namespace {

// The digits the wheel objects show, in order; a missing wheel reads as nothing.
std::string ReadWheels(std::initializer_list<const engine::Ref<engine::GameObject>*> wheels) {
    std::string code;
    for (const auto* w : wheels)
        if (engine::GameObject* o = *w)
            if (auto* wheel = o->GetComponent<KodoRatas>()) code += static_cast<char>('0' + wheel->actualKodasNo);
    return code;
}

void SetTaggedLayer(engine::Scene& scene, const std::string& tag, const char* layer) {
    if (engine::GameObject* o = scene.FindWithTag(tag)) o->layer = engine::Layers::FromName(layer);
}

}  // namespace

void PlayerManager::GenerateSeifoKodas() {
    // Start prepares the game before it stores the scene number, so the scene is asked directly.
    requiredSeifoKodas = MakeSpynosKodas(scene().buildIndex());
    requiredSeifoKodas2 = MakeSeifoKodas();
}

void PlayerManager::ActivateSpynosAtrakinimas() {
    if (fpsController) fpsController->DisableCamera();
    if (spynaCam) spynaCam->enabled = true;
    if (mainCam) mainCam->enabled = false;
    SetTaggedLayer(scene(), "spyna_kod", "Default");
    if (mManager) mManager->ActivateCanvasSpynosAtrakinimas();
    spynosAtrakinimasDialogActive = !spynosAtrakinimasDialogActive;
}

void PlayerManager::DeactivateSpynosAtrakinimas() {
    if (fpsController) fpsController->EnableCamera();
    if (spynaCam) spynaCam->enabled = false;
    if (mainCam) mainCam->enabled = true;
    SetTaggedLayer(scene(), "spyna_kod", "CamRayCast");
    if (mManager) mManager->ActivateCanvasGameplay();
    ResumeGame();
    spynosAtrakinimasDialogActive = !spynosAtrakinimasDialogActive;
}

void PlayerManager::ActivateSeifoAtrakinimas() {
    if (fpsController) fpsController->DisableCamera();
    if (seifasCam) seifasCam->enabled = true;
    if (mainCam) mainCam->enabled = false;
    SetTaggedLayer(scene(), "seifas", "Default");
    if (mManager) mManager->ActivateCanvasSeifoAtrakinimas();
    spynosAtrakinimasDialogActive = !spynosAtrakinimasDialogActive;
}

void PlayerManager::DeactivateSeifoAtrakinimas() {
    if (fpsController) fpsController->EnableCamera();
    if (seifasCam) seifasCam->enabled = false;
    if (mainCam) mainCam->enabled = true;
    SetTaggedLayer(scene(), "seifas", "CamRayCast");
    if (mManager) mManager->ActivateCanvasGameplay();
    ResumeGame();
    spynosAtrakinimasDialogActive = !spynosAtrakinimasDialogActive;
}

void PlayerManager::CheckCode() {
    seifoKodas = ReadWheels({&kodas1, &kodas2, &kodas3, &kodas4});
    if (seifoKodas != requiredSeifoKodas) return;
    DeactivateSpynosAtrakinimas();
    openedSpyna = true;
    const char* guardedDoor = sceneIndex == 3 ? "DurysPozemiu.002" : sceneIndex == 2 ? "DurysRudys.002" : nullptr;
    if (guardedDoor)
        if (engine::GameObject* o = scene().Find(guardedDoor))
            if (Door* door = o->GetComponent<Door>()) door->locked = false;
    NukrentaSpyna();
}

void PlayerManager::NukrentaSpyna() {
    if (engine::GameObject* shackle = scene().Find("SpynosUzraktas.")) {
        engine::Vector3 pose = shackle->transform().localEulerAngles();
        pose.y = 50.0f;
        shackle->transform().SetLocalEulerAngles(pose);
    }
    if (engine::GameObject* padlock = scene().FindWithTag("spyna_kod")) {
        if (auto* body = padlock->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
        padlock->layer = engine::Layers::FromName("Default");
    }
}

void PlayerManager::CheckSeifasCode() {
    seifoKodas2 = ReadWheels({&kodas1Seifo, &kodas2Seifo, &kodas3Seifo});
    if (seifoKodas2 != requiredSeifoKodas2) return;
    DeactivateSeifoAtrakinimas();
    openedSeifas = true;
    if (engine::GameObject* o = scene().Find("SeifoDurys")) {
        if (Door* door = o->GetComponent<Door>()) {
            door->locked = false;
            door->OpenCloseDoor();
        }
        o->layer = engine::Layers::FromName("Default");
    }
    SetTaggedLayer(scene(), "seifas", "Default");
    if (engine::GameObject* ghost = scene().FindWithTag("enemy"))
        if (auto* enemy = ghost->GetComponent<EnemyManager>()) {
            enemy->SetEnemyPosition();
            enemy->TurnOffEnemyLight();
        }
    // The scares near the safe can no longer fire.
    for (const char* name : {"Scarejump13Trigger", "Scarejump13Trigger2", "Scarejump14Trigger",
                             "Scarejump14Trigger2", "Scarejump17Trigger", "Scarejump17Trigger2"})
        if (engine::GameObject* o = scene().Find(name))
            if (auto* box = o->GetComponent<engine::BoxCollider>()) box->enabled = false;
}

void PlayerManager::TargetSpyna(const std::string& tag, engine::GameObject&) {
    if (mManager) mManager->ShowAction(9, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetSeifas(const std::string& tag, engine::GameObject&) {
    if (mManager) mManager->ShowAction(9, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetKodas9(const std::string& tag, engine::GameObject& hit) {
    kodas9Ref = &hit;
    if (mManager) mManager->ShowAction(21, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::TargetKodas9Vieta(const std::string& tag, engine::GameObject& hit) {
    kodas9VietaRef = &hit;
    if (mManager) mManager->ShowAction(22, true);
    hitActivated = true;
    DisableItemsExceptActual(tag);
}

void PlayerManager::OpenSpyna() {
    if (openedSpyna) return;
    ActivateSpynosAtrakinimas();
    HidePrompt();
    PauseGame();
}

void PlayerManager::OpenSeifas() {
    if (openedSeifas) return;
    if (stalcius) stalcius->Play();
    ActivateSeifoAtrakinimas();
    HidePrompt();
    PauseGame();
}

void PlayerManager::TakeKodas9() {
    if (hasKodas9) return;
    if (paimuDaikta) paimuDaikta->Play();
    hasKodas9 = true;
    TakeTaggedObject("kodas9");
    HidePrompt();
    if (inv) inv->AddItem("kodas9");
    StopBlinking("ParticleSystemBlinkeKodas9");
}

void PlayerManager::PlaceKodas9() {
    if (!hasKodas9) {
        if (gControls) gControls->ShowSomethingMissingMessage();
        return;
    }
    engine::GameObject* place = kodas9VietaRef;
    if (!place) return;
    // The place's own mesh is the number sitting in it.
    if (auto* r = place->GetComponent<engine::MeshRenderer>()) r->enabled = true;
    place->layer = engine::Layers::FromName("Default");
    HidePrompt();
    if (inv) inv->RemoveItem("kodas9Inv");
}

void PlayerManager::StartUnlocking() {
    unlocking = true;
}

void PlayerManager::Unlocking() {
    if (!unlockProgressImage) return;  // a scene without the bar has nothing to hold
    if (unlockProgressImage->fillAmount < 1.0f) {
        unlockProgressImage->fillAmount += kUnlockFillPerSecond * engine::Time::deltaTime();
        return;
    }
    unlocking = false;
    CallOp(gControls, "HideUnlock");  // the unlock bar comes with the in-game dialogs
    if (!doorRef) return;
    doorRef->OpenCloseDoor();
    if (doorUnlockingNo == kSuccessDoorNo) {
        EndAudio();
        PauseGame();
        doorRef->OpenCloseDoor();
        CallOp(gControls, "ShowSucess");  // the success screen comes with the in-game dialogs
    }
}

void PlayerManager::ResetUnlockingProgress() {
    unlocking = false;
    if (unlockProgressImage) unlockProgressImage->fillAmount = 0.0f;
}

int PlayerManager::DoorUnlocked(int doorNo) {
    doorUnlockingNo = doorNo;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PlayerManager::Describe(engine::TypeBuilder<PlayerManager>& t) {
    // Scene-set references and sounds.
    t.Field("flashlight", &PlayerManager::flashlight);
    t.Field("unlockProgressImage", &PlayerManager::unlockProgressImage);
    t.Field("kodas1", &PlayerManager::kodas1);
    t.Field("kodas2", &PlayerManager::kodas2);
    t.Field("kodas3", &PlayerManager::kodas3);
    t.Field("kodas4", &PlayerManager::kodas4);
    t.Field("kodas1Seifo", &PlayerManager::kodas1Seifo);
    t.Field("kodas2Seifo", &PlayerManager::kodas2Seifo);
    t.Field("kodas3Seifo", &PlayerManager::kodas3Seifo);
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
    t.Field("sceneIndex", &PlayerManager::sceneIndex);
    t.Field("checkEnding", &PlayerManager::checkEnding);
    t.Field("checkUnderwater", &PlayerManager::checkUnderwater);
    t.Field("startPos", &PlayerManager::startPos);
    t.Field("hasKey", &PlayerManager::hasKey);
    t.Field("hasRaktasBronze", &PlayerManager::hasRaktasBronze);
    t.Field("hasZibintuvelis", &PlayerManager::hasZibintuvelis);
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
    t.Op("DoorUnlocked", &PlayerManager::DoorUnlockedOp);
    // The fuse panel.
    t.Field("hasSaugiklis", &PlayerManager::hasSaugiklis);
    t.Field("hasSaugiklis2", &PlayerManager::hasSaugiklis2);
    t.Field("hasSaugiklis3", &PlayerManager::hasSaugiklis3);
    t.Field("hasSaugiklis4", &PlayerManager::hasSaugiklis4);
    t.Op("PanaudotiSaugikli", &PlayerManager::PanaudotiSaugikli);
}

}  // namespace Pomby
