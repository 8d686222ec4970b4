// The player's look-at targeting, the action's order of precedence, the door interaction and its
// messages, posture with the head-room ray, pause and the start-up of a chapter.

#include "game/player/PlayerManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerTest.h"
#include "game/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/house/Jungtukas.h"
#include "game/player/CodeLocks.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Pomby::Door;
using Pomby::PlayerManager;

// The folder's chapter with one door-like target 1.5 units in front of the camera.
class PlayerManagerTest : public playertest::PlayerTest {
protected:
    // The chapter is built but not started here. Tests call Start() themselves, so what they add
    // or set before that call is in place when the scene starts. The camera sits at 0.9 + 0.8 =
    // 1.7, the height of the target's centre, and the 0.1 deep box puts the target's near face
    // 1.45 units ahead.
    void SetUp() override {
        BuildChapter(40);
        target_ = MakeDoor("Target", "door", {0, 1.7f, 1.5f});
    }

    // Puts the target under the look ray with the given tag (or moves it out of reach) and runs the
    // targeting of one frame.
    void LookAt(const std::string& tag) {
        // Only the tag changes here, not the position: the target has to stand under the ray
        // already, so after LookAway() the caller moves it back before calling this.
        target_->gameObject().tag = tag;
        Step();
    }
    void LookAway() {
        // Far above and ahead, well off the level look ray and beyond its reach.
        target_->transform().SetPosition({0, 30, 30});
        Step(2);
    }

    // Owned by the scene that SetUp() built. The test that builds its chapter again for every pair
    // makes its own targets and does not touch this one.
    Door* target_ = nullptr;
};

// --- Targeting ------------------------------------------------------------------------------------

TEST_F(PlayerManagerTest, DoorLikeRowsRememberTheirTargetAndPromptOpenOrClose) {
    struct Case {
        const char* tag;
        int actualItem;
        // Names the one reference that must hold the target after the look; the other two must be
        // empty.
        engine::Ref<Door> PlayerManager::*kept;
    };
    const Case cases[] = {
        {"door", 1, &PlayerManager::doorRef},        {"doorDesne", 1, &PlayerManager::doorRef},
        {"spinta", 1, &PlayerManager::doorRef},      {"spintaDesne", 1, &PlayerManager::doorRef},
        {"doorMetal", 1, &PlayerManager::doorRef},   {"doorDesneMetal", 1, &PlayerManager::doorRef},
        {"stalcius", 3, &PlayerManager::komodosRef}, {"skrynia", 8, &PlayerManager::skryniaRef},
    };
    Start();
    // Checking all three references on every row also catches one left over from the row before:
    // when the drawer row runs, doorRef still holds the target from the door rows and has to be
    // emptied.
    engine::Ref<Door> PlayerManager::*refs[] = {&PlayerManager::doorRef, &PlayerManager::komodosRef,
                                                &PlayerManager::skryniaRef};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A key looked at a moment ago must not survive the new target.
        pm_->seeKey = true;
        // The row before left the door open, which would turn the expected caption into the
        // closing one.
        target_->doorState = false;
        LookAt(c.tag);
        EXPECT_EQ(pm_->actualItem, c.actualItem);
        EXPECT_TRUE(pm_->hitActivated);
        EXPECT_FALSE(pm_->seeKey);
        for (auto ref : refs) EXPECT_EQ((pm_->*ref).get(), ref == c.kept ? target_ : nullptr);
        EXPECT_TRUE(button_->enabled);
        EXPECT_EQ(caption_->text, gt_->openText);

        target_->doorState = true;  // an open door offers to close
        // The same target stays under the ray, so this shows that the caption follows the door's
        // state from frame to frame and not just at the first look.
        Step();
        EXPECT_EQ(caption_->text, gt_->closeText);
    }
}

// Two ways of losing a target are told apart. A box on the targeting layer with a tag that has no
// row is still a hit, so hitActivated stays true; an empty ray clears it as well.
TEST_F(PlayerManagerTest, UnknownTagForgetsEverythingButKeepsHitActivated) {
    Start();
    LookAt("door");
    ASSERT_EQ(pm_->actualItem, 1);
    // Set by hand, as the chapter holds no book. It stands for a see-flag left by an earlier look
    // that the next frame has to clear.
    pm_->seeBook = true;

    LookAt("wall");
    EXPECT_EQ(pm_->actualItem, 0);
    EXPECT_EQ(pm_->doorRef.get(), nullptr);
    EXPECT_FALSE(pm_->seeBook);
    EXPECT_FALSE(button_->enabled);
    EXPECT_TRUE(pm_->hitActivated);

    // Nothing under the ray at all also clears hitActivated.
    LookAt("door");
    // The look at the wall has already cleared the flag. Without setting it again, the check after
    // LookAway() would pass whatever that frame did.
    pm_->seeBook = true;
    LookAway();
    EXPECT_EQ(pm_->actualItem, 0);
    EXPECT_FALSE(pm_->seeBook);
    EXPECT_FALSE(pm_->hitActivated);
    EXPECT_FALSE(button_->enabled);
}

TEST_F(PlayerManagerTest, LookRayReachesTwoUnitsOnTheTargetLayerOnly) {
    Start();
    // A wall on the default layer between the camera and the door does not hide it.
    GameObject* wall = scene_->CreateGameObject("Wall");
    // The wall's far face is 1.05 units from the camera, nearer than the nearest door of the table
    // at 1.2, so it stands in front of the door in every row.
    wall->transform().SetPosition(camera_->transform().position() + Vector3{0, 0, 1.0f});
    wall->AddComponent<engine::BoxCollider>()->size = {2, 2, 0.1f};
    struct Case {
        float distance;  // to the door's near face
        bool targeted;
    };
    // The rows lie on both sides of the two-unit limit. The reachable ones come first, so the
    // first row out of reach also shows that the remembered door is dropped.
    for (Case c : {Case{1.2f, true}, Case{1.9f, true}, Case{2.1f, false}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.distance);
        const Vector3 cam = camera_->transform().position();
        // The box is 0.1 deep and placed by its centre, so half its depth is added to make the
        // distance count to the near face: for 1.9 the centre goes to 1.95, and for 2.1 to 2.15.
        target_->transform().SetPosition(cam + Vector3{0, 0, c.distance + 0.05f});
        Step();
        EXPECT_EQ(pm_->actualItem, c.targeted ? 1 : 0);
    }
}

// The ghost counts only with sceneIndex 4, the build index of the third chapter. There a distance
// of 2.0 still suppresses the door and 2.5 does not; the rows for scenes 3 and 2 have a near ghost
// and must target the door all the same.
TEST_F(PlayerManagerTest, InChapterThreeADoorNearTheGhostIsIgnored) {
    Start();
    // The ghost has a tag but no collider, so it cannot block the look ray itself. Its distance
    // alone decides the outcome.
    GameObject* ghost = scene_->CreateGameObject("Ghost");
    ghost->tag = "enemy";
    // Placed away from the look ray, so it gets remembered only by the hand-set fields in the
    // loop.
    Door* drawer = MakeDoor("Drawer", "stalcius", {5, 5, 5});
    struct Case {
        int scene;
        float ghostDistance;
        bool doorTargeted;
    };
    const Case cases[] = {
        {4, 1.5f, false}, {4, 2.0f, false}, {4, 2.5f, true}, {3, 1.5f, true}, {2, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << ", ghost at " << c.ghostDistance);
        // The scene is built in code and has no chapter number of its own, so the index is written
        // straight into the manager.
        pm_->sceneIndex = c.scene;
        // The drawer is what the player looked at last; the prompt shows its caption.
        LookAway();
        // These fields have to be set after LookAway(), whose frames forget whatever was
        // remembered.
        pm_->komodosRef = drawer;
        pm_->actualItem = 3;
        // The prompt starts with the closing caption while the target door is shut. A frame that
        // handles the door must therefore change the caption to the opening one, and a skipped
        // frame is recognised by the old caption.
        menu_->ShowAction(1, true);
        // The distance runs sideways from the player's origin, while the door goes straight ahead
        // of the camera. Both must be in place before LookAt() runs its single frame.
        ghost->transform().SetPosition(player_->transform().position() + Vector3{c.ghostDistance, 0, 0});
        target_->transform().SetPosition(camera_->transform().position() + Vector3{0, 0, 1.5f});
        LookAt("door");
        if (c.doorTargeted) {
            EXPECT_EQ(pm_->actualItem, 1);
            EXPECT_EQ(pm_->doorRef.get(), target_);
            EXPECT_EQ(pm_->komodosRef.get(), nullptr);
            EXPECT_EQ(caption_->text, gt_->openText);
        } else {
            // Nothing at all happens this frame: the drawer stays remembered, its prompt stays.
            EXPECT_EQ(pm_->actualItem, 3);
            EXPECT_EQ(pm_->komodosRef.get(), drawer);
            EXPECT_EQ(pm_->doorRef.get(), nullptr);
            EXPECT_EQ(caption_->text, gt_->closeText);
            EXPECT_TRUE(button_->enabled);
        }
    }
}

// Every kind of target the game has, looked at straight after another kind: the action acts on the
// one looked at last and leaves the first as it was, ready for its own action.
TEST_F(PlayerManagerTest, TheActionActsOnlyOnTheTargetLookedAtLast) {
    // One row of the table. The done test has to be false until the action has worked on the
    // object, because the loop uses it both to prove the action and to prove that the other target
    // was left alone.
    struct Kind {
        const char* tag;
        const char* name;  // fuses, wires and notes are numbered by their names
        // What the object and the player need besides the tag and a box on the targeting layer.
        std::function<void(GameObject&, PlayerManager&)> dress;
        // Whether the action on the object has done its work.
        std::function<bool(GameObject&, PlayerManager&)> done;
    };
    auto nothing = [](GameObject&, PlayerManager&) {};
    // For targets with no flag of their own to read: the action takes them off the targeting
    // layer, so the look ray no longer finds them.
    auto leftTargeting = [](GameObject& o, PlayerManager&) { return o.layer == engine::Layers::Default; };
    auto opened = [](GameObject& o, PlayerManager&) { return Opened(o.GetComponent<Door>()); };
    // The animator and its controller come before the Door, as in MakeDoor(), since Opened() reads
    // the trigger through the door's animator.
    auto door = [](GameObject& o, PlayerManager&) {
        o.AddComponent<engine::Animator>()->runtimeAnimatorController = playertest::DoorController();
        o.AddComponent<Door>();
    };
    // This switch is dressed to start switched on, so its action is done once it is off. The wired
    // switch at the end of the table works the other way round and is done once it is on.
    auto switched = [](GameObject& o, PlayerManager&) { return !o.GetComponent<Pomby::Jungtukas>()->ijungtasActual; };
    // The note reader's texts, hidden until a note is read; a note shows the body, a short note its digits.
    auto reader = [](GameObject& o, PlayerManager&) {
        // The two kinds of note are neighbours in the table and so share one scene. The lookup by
        // name keeps the second from adding another set of texts, which would leave it open which
        // one is found.
        for (const char* name : {"TextHeaderNotes", "TextTextNotes", "TextShortNotes"})
            if (!o.scene().Find(name)) o.scene().CreateGameObject(name)->AddComponent<engine::Text>()->enabled = false;
    };
    // Builds a done test for one text. The pointer is captured as it is, which is fine for the
    // string literals passed here because they live as long as the program.
    auto shown = [](const char* text) {
        return [text](GameObject& o, PlayerManager&) -> bool {
            return o.scene().Find(text)->GetComponent<engine::Text>()->enabled;
        };
    };
    // The order of the rows decides the pairs, since each row is tested with the one after it.
    // Rows whose action needs an item get it from dress, for instance hasSaugiklis for the fuse
    // place, as otherwise the action would have nothing to put in.
    const Kind kinds[] = {
        {"baterija", "battery", nothing, leftTargeting},
        {"saugiklis", "saugiklis2", nothing, [](GameObject& o, PlayerManager& pm) { return pm.hasSaugiklis2 && o.layer == 0; }},
        {"raktas", "key", nothing, [](GameObject&, PlayerManager& pm) { return pm.hasKey; }},
        {"zibintuvelis", "flashlight", nothing, [](GameObject&, PlayerManager& pm) { return pm.hasZibintuvelis; }},
        {"bronzinis_raktas", "bronze key", nothing, [](GameObject&, PlayerManager& pm) { return pm.hasRaktasBronze; }},
        {"saugiklio_vieta", "fuse place", [](GameObject&, PlayerManager& pm) { pm.hasSaugiklis = true; },
         leftTargeting},
        {"note", "note3", reader, shown("TextTextNotes")},
        {"note_short", "noteshort2", reader, shown("TextShortNotes")},
        {"spyna_kod", "padlock", nothing, leftTargeting},
        {"wire", "wire1", nothing, [](GameObject&, PlayerManager& pm) { return pm.hasWire1; }},
        {"seifas", "safe", nothing, leftTargeting},
        {"wire_vieta", "wire socket", [](GameObject&, PlayerManager& pm) { pm.hasWire2 = true; }, leftTargeting},
        {"kodas9", "number", nothing, leftTargeting},
        // Without the number its place only says so; with it, the number goes in.
        {"kodas9Vieta", "number place", nothing,
         [this](GameObject& o, PlayerManager&) { return o.layer == 0 || InfoLine() == gt_->missingText; }},
        {"doorMetal", "door", door, opened},
        {"stalcius", "drawer", door, opened},
        {"skrynia", "chest", door, opened},
        {"jungtukas", "switch",
         [](GameObject& o, PlayerManager&) { o.AddComponent<Pomby::Jungtukas>()->ijungtasOnStart = true; },
         switched},
        {"kam_jungiklis", "wired switch",
         [](GameObject& o, PlayerManager& pm) {
             // Both wires count as inserted from the start, so the action can switch this one on.
             o.AddComponent<Pomby::KamerosJungtukas>();
             pm.insertedWire1 = pm.insertedWire2 = true;
         },
         [](GameObject& o, PlayerManager&) { return o.GetComponent<Pomby::KamerosJungtukas>()->ijungtasActual; }},
    };
    const size_t n = std::size(kinds);
    for (size_t i = 0; i < n; ++i) {
        const Kind& first = kinds[i];
        // The remainder closes the ring: after the last row comes the first, so every kind is once
        // the target looked at before and once the target looked at last.
        const Kind& last = kinds[(i + 1) % n];
        SCOPED_TRACE(std::string(first.tag) + " then " + last.tag);
        // A fresh chapter for each pair keeps items and flags of one pair out of the next. It also
        // replaces scene_ and pm_, so it has to come before make, which uses both.
        BuildChapter(40);
        auto make = [&](const Kind& k) {
            GameObject* o = scene_->CreateGameObject(k.name);
            o->tag = k.tag;
            o->layer = Pomby::Layers::CamRayCast;
            // Parked out of reach, so that neither target is seen during the frames that Start()
            // runs.
            o->transform().SetPosition({0, 30, 30});
            o->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.1f};
            o->AddComponent<engine::MeshRenderer>();
            k.dress(*o, *pm_);
            return o;
        };
        GameObject* a = make(first);
        GameObject* b = make(last);
        // Started only now, so that settings such as ijungtasOnStart are in place before the
        // components start.
        Start();
        const Vector3 inView = camera_->transform().position() + Vector3{0, 0, 1.2f};
        // Both targets are parked before one is brought in, and a single frame runs. Going from
        // one to the other thus leaves no frame with an empty ray between them, which would clear
        // the old target's state and hide a flag that wrongly survives.
        auto lookAt = [&](GameObject* o) {
            a->transform().SetPosition({0, 30, 30});
            b->transform().SetPosition({0, 30, 30});
            o->transform().SetPosition(inView);
            Step();
        };
        lookAt(a);
        // If the first target was not hit, the pair would prove nothing about what is left over
        // from it, so the test stops here.
        ASSERT_TRUE(pm_->hitActivated);
        lookAt(b);
        pm_->TakeAction();
        EXPECT_TRUE(last.done(*b, *pm_)) << "the target looked at last";
        EXPECT_FALSE(first.done(*a, *pm_)) << "the target looked at before";

        // The first target is still whole: looking back at it, the action works on it.
        pm_->ResumeGame();
        lookAt(a);
        pm_->TakeAction();
        EXPECT_TRUE(first.done(*a, *pm_));
    }
}

// --- The lock wheels under the pointer -------------------------------------------------------------

class LockWheelTest : public PlayerManagerTest {
protected:
    // A close-up camera looking along +z with two wheels 1.5 units ahead: one straight ahead, one
    // where a pointer at three quarters of the screen's width points.
    template <class Wheel>
    engine::Camera* MakeCloseUp(const std::string& name, Vector3 at, Pomby::KodoRatas*& centre,
                                Pomby::KodoRatas*& right) {
        // Both wheels lie 1.5 units ahead at the camera's height, so a pointer at half the
        // screen's height can meet either of them.
        GameObject* o = scene_->CreateGameObject(name);
        o->transform().SetPosition(at);
        auto* cam = o->AddComponent<engine::Camera>();
        // Off at first; each test turns on the close-up it wants to use.
        cam->enabled = false;
        const float widthOverHeight =
            static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        // Half the view's height at distance d is d * tan(fov / 2), and the screen's aspect turns
        // it into half the width. A pointer at 0.75 of the width is halfway from the centre to the
        // right edge, hence the factor 0.5. With a 60 degree field and a 16:9 screen, for example,
        // x = 0.5 * 0.577 * 1.778 * 1.5, about 0.77.
        const float x = 0.5f * std::tan(cam->fieldOfView * 0.5f * engine::kDeg2Rad) * widthOverHeight * 1.5f;
        centre = MakeWheel<Wheel>(name + "Centre", at + Vector3{0, 0, 1.5f});
        right = MakeWheel<Wheel>(name + "Right", at + Vector3{x, 0, 1.5f});
        return cam;
    }
    template <class Wheel>
    Pomby::KodoRatas* MakeWheel(const std::string& name, Vector3 at) {
        // A wheel needs a collider on the targeting layer to be found under the pointer. The box
        // is 0.2 wide, which leaves 0.1 on either side of the aimed point.
        GameObject* w = scene_->CreateGameObject(name);
        w->layer = Pomby::Layers::CamRayCast;
        w->transform().SetPosition(at);
        w->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.1f};
        return w->AddComponent<Wheel>();
    }
    // Only the input state is written: the button stays held at this place until Release(), and
    // the wheels react in the next Step().
    void Press(float xFraction) {
        engine::InputState& in = engine_.input();
        in.mouseButton = true;
        in.mousePosition = {static_cast<float>(engine::Screen::width()) * xFraction,
                            static_cast<float>(engine::Screen::height()) * 0.5f};
    }
    void Release() { engine_.input().mouseButton = false; }
};

// A held pointer turns the wheel under it by one digit a finished turn.
TEST_F(LockWheelTest, HeldPointerTurnsTheWheelUnderItOnThePadlockOnly) {
    Pomby::KodoRatas *padCentre, *padRight, *safeCentre, *safeRight;
    engine::Camera* spyna = MakeCloseUp<Pomby::SpynosKodas>("CameraSpyna", {10, 1, 0}, padCentre, padRight);
    engine::Camera* seifas = MakeCloseUp<Pomby::SeifoKodas>("CameraSeifas", {20, 1, 0}, safeCentre, safeRight);
    Start();

    // Nothing turns while the close-up is off, nor while the pointer is up.
    Press(0.5f);
    Step();
    spyna->enabled = true;
    Release();
    Step();
    EXPECT_EQ(padCentre->actualKodasNo, 0);

    Press(0.5f);
    // The first frame starts the turn and the two after it fall within it, so the digit advances
    // by one and not by three.
    Step(3);
    EXPECT_EQ(padCentre->actualKodasNo, 1) << "a turn that is going on is not restarted";
    EXPECT_TRUE(padCentre->rotate);
    EXPECT_EQ(padRight->actualKodasNo, 0);
    // Long enough for the first turn to end and the second to begin, but not for a third; the
    // expected 2 depends on this number of frames.
    Step(60);  // the turn is over and the still-held pointer starts the next
    EXPECT_EQ(padCentre->actualKodasNo, 2);
    Press(0.75f);
    Step();
    EXPECT_EQ(padRight->actualKodasNo, 1);

    // With a padlock camera in the scene, the safe's wheels never turn.
    spyna->enabled = false;
    // The padlock's camera is switched off here but still exists. That alone keeps the safe's
    // wheels still, although their own close-up is on and the pointer is on the centre wheel.
    seifas->enabled = true;
    Press(0.5f);
    Step(2);
    EXPECT_EQ(safeCentre->actualKodasNo + safeRight->actualKodasNo, 0);
}

// The counterpart to the padlock test: the same safe, camera and pointer, only without a padlock
// camera in the scene, and now the centre wheel turns.
TEST_F(LockWheelTest, WithoutAPadlockTheSafeWheelsTurn) {
    Pomby::KodoRatas *safeCentre, *safeRight;
    engine::Camera* seifas = MakeCloseUp<Pomby::SeifoKodas>("CameraSeifas", {20, 1, 0}, safeCentre, safeRight);
    Start();
    seifas->enabled = true;
    Press(0.5f);
    Step(2);
    EXPECT_EQ(safeCentre->actualKodasNo, 1);
    EXPECT_EQ(safeRight->actualKodasNo, 0);
}

// --- The action -----------------------------------------------------------------------------------

TEST_F(PlayerManagerTest, SeeFlagsTakePrecedenceOverTheRememberedDoor) {
    Start();
    LookAt("door");
    ASSERT_EQ(pm_->actualItem, 1);
    // Any see-flag wins over actualItem; the rows of those items do nothing to the door.
    for (bool PlayerManager::*flag : {&PlayerManager::seeSaugiklis, &PlayerManager::seeKey,
                                      &PlayerManager::seeWheelVieta, &PlayerManager::seeKodas9Vieta}) {
        // No frame runs between setting the flag and the action, as targeting would clear the
        // flag. Each flag is taken back at once, so one is tested at a time.
        pm_->*flag = true;
        pm_->TakeAction();
        pm_->*flag = false;
        EXPECT_FALSE(Opened(target_));
    }
    // With all flags down the same remembered door opens. This shows that the refusals above came
    // from the flags and not from a lost target.
    pm_->TakeAction();
    EXPECT_TRUE(Opened(target_));
}

TEST_F(PlayerManagerTest, SecondWheelSocketFallsThroughOnceTheWheelIsTurned) {
    Start();
    LookAt("door");
    // The flag stays set for both actions, and only wheelasPasuktas2 changes. The socket takes the
    // action while its wheel is unturned; afterwards the action goes on to the remembered door.
    pm_->seeWheelVieta2 = true;
    pm_->wheelasPasuktas2 = false;
    pm_->TakeAction();
    EXPECT_FALSE(Opened(target_));

    pm_->wheelasPasuktas2 = true;
    pm_->TakeAction();
    EXPECT_TRUE(Opened(target_));
}

TEST_F(PlayerManagerTest, ActionWithNothingRememberedDoesNothing) {
    Start();
    LookAway();
    // Emptied so that any text found afterwards must come from the action.
    info_->text.clear();
    pm_->TakeAction();
    EXPECT_FALSE(Opened(target_));
    EXPECT_EQ(InfoLine(), "");
    // An actualItem without a row does nothing either.
    pm_->actualItem = 5;
    // The door is remembered, yet the action does not reach it: actualItem picks what is done, and
    // a filled reference alone is not enough.
    pm_->doorRef = target_;
    pm_->TakeAction();
    EXPECT_FALSE(Opened(target_));
}

// The order is closed, locked, simple key, bronze key, and the first condition that applies
// decides alone. A door that needs both keys therefore opens with the simple one, as the row "key
// used" shows: the bronze key is missing there, but its turn does not come.
TEST_F(PlayerManagerTest, DoorInteractionTestsItsConditionsInOrder) {
    struct Case {
        const char* name;
        bool closed, locked, requiresKey, requiresBronzeKey, hasKey, hasBronze;
        // A pointer to the member holding the text, so the table can be written without a text
        // table at hand; the loop reads the real text through gt_.
        std::string GameplayTranslate::*message;  // null: no message
        bool opens;
    };
    const Case cases[] = {
        {"stuck beats every key", true, true, true, true, true, true, &GameplayTranslate::closedDoorText,
         false},
        {"locked", false, true, true, false, true, false, &GameplayTranslate::lockedDoorText, false},
        {"key missing", false, false, true, false, false, true, &GameplayTranslate::requiresKeyText, false},
        {"key used", false, false, true, true, true, false, &GameplayTranslate::simpleKeyUsedText, true},
        {"bronze key missing", false, false, false, true, true, false,
         &GameplayTranslate::requiresBronzeKeyText, false},
        {"bronze key used", false, false, false, true, false, true, &GameplayTranslate::bronzeKeyUsedText,
         true},
        {"plain door", false, false, false, false, false, false, nullptr, true},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 1.4 this door stands just in front of target_, which is at 1.5 and still in place, so
        // the look ray meets the new door first.
        Door* door = MakeDoor(std::string("Door ") + c.name, "door", {0, 1.7f, 1.4f});
        door->closed = c.closed;
        door->locked = c.locked;
        door->requiresKey = c.requiresKey;
        door->requiresBronzeKey = c.requiresBronzeKey;
        // Both keys are set anew for every row, as the manager lives through the whole table and
        // would carry them over.
        pm_->hasKey = c.hasKey;
        pm_->hasRaktasBronze = c.hasBronze;
        Step(2);
        ASSERT_EQ(pm_->doorRef.get(), door);
        info_->text.clear();

        pm_->TakeAction();
        EXPECT_EQ(Opened(door), c.opens);
        EXPECT_EQ(InfoLine(), c.message ? gt_->*c.message : std::string());
        if (c.opens && c.requiresKey) {
            EXPECT_FALSE(door->requiresKey);  // the simple key is needed once
            EXPECT_TRUE(pm_->hasKey);
        }
        if (c.opens && c.requiresBronzeKey && !c.requiresKey) {
            EXPECT_TRUE(door->requiresBronzeKey);  // needed every time
        }
        // The next row puts its door in the same place, so this one has to be gone by then.
        scene_->Destroy(&door->gameObject());
        Step();
    }
}

// The key is given once, before the loop. The second door opens only because using the key on the
// first did not take it away.
TEST_F(PlayerManagerTest, SimpleKeyOpensEveryKeyDoor) {
    Start();
    pm_->hasKey = true;
    for (const char* name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        Door* door = MakeDoor(name, "doorDesne", {0, 1.7f, 1.4f});
        door->requiresKey = true;
        Step(2);
        info_->text.clear();
        pm_->TakeAction();
        EXPECT_TRUE(Opened(door));
        EXPECT_EQ(InfoLine(), gt_->simpleKeyUsedText);
        scene_->Destroy(&door->gameObject());
        Step();
    }
}

TEST_F(PlayerManagerTest, DrawersAndChestsOpenWithoutAnyTest) {
    Start();
    for (const char* tag : {"stalcius", "skrynia"}) {
        SCOPED_TRACE(tag);
        Door* d = MakeDoor(tag, tag, {0, 1.7f, 1.4f});
        // Either of these flags would stop a door with a refusal message. Drawers and chests open
        // regardless and leave the info line empty.
        d->locked = true;
        d->closed = true;
        Step(2);
        info_->text.clear();
        pm_->TakeAction();
        EXPECT_TRUE(Opened(d));
        EXPECT_EQ(InfoLine(), "");
        scene_->Destroy(&d->gameObject());
        Step();
    }
}

// --- Posture --------------------------------------------------------------------------------------

TEST_F(PlayerManagerTest, HeadRoomRayLooksUpToOnePointNineUnits) {
    Start();
    GameObject* box = scene_->CreateGameObject("Shelf");
    // The shelf is 0.1 thick and placed by its centre, so the loop adds 0.05 to measure from the
    // underside that the upward ray meets.
    box->AddComponent<engine::BoxCollider>()->size = {2, 0.1f, 2};
    const Vector3 cam = camera_->transform().position();
    struct Case {
        float above;
        bool blocked;
    };
    for (Case c : {Case{0.5f, true}, Case{1.8f, true}, Case{2.1f, false}}) {
        SCOPED_TRACE(c.above);
        // The shelf's underside sits `above` units over the camera.
        box->transform().SetPosition(cam + Vector3{0, c.above + 0.05f, 0});
        // No frame runs in this test after the shelf moves, so the new position has to be handed
        // to physics before the ray is cast.
        engine::Physics::SyncTransforms();
        EXPECT_EQ(pm_->CheckArYraCollisionVirsGalvos(), c.blocked);
    }
}

// Crouch() is a toggle, called three times here: it goes down, is refused under the table, and
// stands up once the table is gone. A refusal must leave the player's height and capsule exactly
// as they were.
TEST_F(PlayerManagerTest, CrouchUnderATableStaysDownUntilClear) {
    Start();
    ASSERT_TRUE(pm_->standing);
    pm_->Crouch();
    EXPECT_FALSE(pm_->standing);
    EXPECT_FLOAT_EQ(capsule_->height, 0.2f);
    EXPECT_FLOAT_EQ(fps_->m_WalkSpeed, 1.0f);
    EXPECT_FALSE(fps_->playFootStep);
    EXPECT_FALSE(fps_->m_UseHeadBob);
    EXPECT_FLOAT_EQ(camera_->transform().localPosition().y, 0.4f);
    Step(3);

    GameObject* table = scene_->CreateGameObject("Table");
    table->AddComponent<engine::BoxCollider>()->size = {2, 0.1f, 2};
    // The underside is 0.95 above the crouched camera, well within the 1.9 units that the
    // head-room ray covers.
    table->transform().SetPosition(camera_->transform().position() + Vector3{0, 1.0f, 0});
    engine::Physics::SyncTransforms();
    // Taken right before the call, with no frame between, so any difference would come from
    // Crouch() itself and not from the player's movement.
    const float y = player_->transform().position().y;
    pm_->Crouch();
    EXPECT_FALSE(pm_->standing);
    EXPECT_FLOAT_EQ(player_->transform().position().y, y);
    EXPECT_FLOAT_EQ(capsule_->height, 0.2f);

    table->transform().SetPosition({10, 10, 10});
    engine::Physics::SyncTransforms();
    // Read again just before standing up, because the check below is about the step of 1.0 that
    // standing adds to the origin, not about a fixed height.
    const float y2 = player_->transform().position().y;
    pm_->Crouch();
    EXPECT_TRUE(pm_->standing);
    EXPECT_NEAR(player_->transform().position().y, y2 + 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(capsule_->height, 1.75f);
    EXPECT_FLOAT_EQ(fps_->m_WalkSpeed, 3.0f);
    EXPECT_TRUE(fps_->playFootStep);
    EXPECT_FALSE(fps_->m_UseHeadBob);  // the head bob stays off after a crouch
    EXPECT_FLOAT_EQ(camera_->transform().localPosition().y, 0.8f);
    EXPECT_TRUE(fps_->movementEnabled);
}

TEST_F(PlayerManagerTest, PrepareGameStandsTheCrouchedPlayerUpAndForgetsTheKey) {
    auto* lamp = player_->AddComponent<engine::Light>();
    pm_->flashlight = lamp;
    Start();
    // Everything PrepareGame() is to restore is first put into the opposite state: crouched, key
    // in hand, lamp lit, movement off. Otherwise the checks could pass without it doing anything.
    pm_->Crouch();
    pm_->hasKey = true;
    lamp->enabled = true;
    fps_->DisableMovement();
    pm_->PrepareGame();
    EXPECT_TRUE(pm_->standing);
    EXPECT_FLOAT_EQ(capsule_->height, 1.75f);
    EXPECT_FALSE(pm_->hasKey);
    EXPECT_FALSE(lamp->enabled);
    EXPECT_TRUE(fps_->movementEnabled);
}

// --- Pause, inventory, the end --------------------------------------------------------------------

TEST_F(PlayerManagerTest, PausesAreNotCounted) {
    // Three pauses are followed by a single resume, which has to bring back controls and camera in
    // full. Callers therefore cannot nest pauses: the first resume ends them all.
    Start();
    pm_->PauseGame();
    EXPECT_FALSE(controls_->controlsActive);
    EXPECT_FALSE(fps_->enableCamera);
    pm_->PauseGame();
    pm_->PauseGame();
    pm_->ResumeGame();
    EXPECT_TRUE(controls_->controlsActive);
    EXPECT_TRUE(fps_->enableCamera);
}

TEST_F(PlayerManagerTest, GameOverStopsThePlayer) {
    Start();
    pm_->GameOver();
    EXPECT_FALSE(fps_->enableCamera);
    EXPECT_FALSE(controls_->controlsActive);
}

TEST_F(PlayerManagerTest, InventoryViewSwapsCamerasAndPauses) {
    GameObject* invCamObj = scene_->CreateGameObject("CameraInventory");
    auto* invCam = invCamObj->AddComponent<engine::Camera>();
    // Off from the start, so that the main camera is the only one showing until the inventory
    // opens.
    invCam->enabled = false;
    Start();
    pm_->ActivateInventory();
    EXPECT_TRUE(invCam->enabled);
    EXPECT_FALSE(camera_->enabled);
    EXPECT_FALSE(controls_->controlsActive);
    EXPECT_TRUE(pm_->inventoryDialogActive);
    pm_->DeactivateInventory();
    EXPECT_FALSE(invCam->enabled);
    EXPECT_TRUE(camera_->enabled);
    EXPECT_TRUE(controls_->controlsActive);
    EXPECT_TRUE(fps_->enableCamera);
    EXPECT_FALSE(pm_->inventoryDialogActive);
}

TEST_F(PlayerManagerTest, ResetPositionReturnsToTheStart) {
    Start();
    // Read after Start(), so the check compares with the position the manager itself has kept and
    // not with the height written in the fixture.
    const Vector3 start = pm_->startPos;
    player_->transform().SetPosition(start + Vector3{4, 0, 3});
    pm_->ResetPosition();
    EXPECT_EQ(player_->transform().position(), start);
}

TEST_F(PlayerManagerTest, HideKeyPutsTheKeyIntoOneOfTheFiveDrawers) {
    std::vector<GameObject*> drawers;
    // The drawers are bare objects, as only their names and transforms matter here.
    for (int i = 1; i <= 5; ++i) drawers.push_back(scene_->CreateGameObject("Stalcius" + std::to_string(i)));
    GameObject* key = scene_->CreateGameObject("Key");
    key->tag = "raktas";
    Start();
    std::vector<bool> used(5, false);
    // The drawer is drawn at random, so many rounds are needed to see all five. With even chances
    // one drawer is missed in all 60 rounds with probability 0.8^60, about 1.5 in a million.
    for (int i = 0; i < 60; ++i) {
        pm_->HideKey();
        engine::Transform* parent = key->transform().parent();
        ASSERT_NE(parent, nullptr);
        const std::string& name = parent->gameObject().name;
        ASSERT_EQ(name.rfind("Stalcius", 0), 0u) << name;
        // "Stalcius" has eight letters, so the number starts at index 8: "Stalcius4" gives 4 and
        // marks used[3]. The assertions around this line stop the test before a foreign name or
        // number could index outside the vector.
        const int n = std::stoi(name.substr(8));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 5);
        used[static_cast<size_t>(n - 1)] = true;
        // Checked in every round: the key gets the same place relative to its new parent each
        // time, and the offsets do not add up as it moves from drawer to drawer.
        const Vector3 local = key->transform().localPosition();
        EXPECT_NEAR(local.x, 0.3f, 1e-6f);
        EXPECT_NEAR(local.y, -0.004f, 1e-6f);
        EXPECT_NEAR(local.z, -0.0013f, 1e-6f);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(used[static_cast<size_t>(i)]) << "Stalcius" << i + 1 << " never chosen";
}

// --- Start-up per chapter -------------------------------------------------------------------------

// Chapter scenes need their build numbers, so this fixture has a build list of its own.
const char* kStartChapter = R"(objects:
  - name: Internal
    tag: Internal
    components:
      - GameplayTranslate: {}
      - InfoTextManager: {}
  - name: TextInfo
    components:
      - Text: {}
  - name: Player
    tag: Player
    components:
      - PlayerManager: {}
)";

// Unlike the other fixture, this one loads its scenes from files and does not call BuildChapter(),
// so the inherited pointers such as pm_ and info_ stay null. Tests use what Load() returns
// instead.
class PlayerManagerStartTest : public playertest::PlayerTest {
protected:
    PlayerManagerStartTest()
        : PlayerTest([](gametest::DataFolder& f) {
              // All numbered scenes get the same contents, so any difference between chapters
              // comes from the build index alone. The extra file has the same contents too but is
              // loaded by its path.
              f.FiveScenes(kStartChapter);
              f.Write("scenes/outside.yaml", kStartChapter);
          }) {
        // The other fixture does this in BuildChapter(), which is not called here.
        engine::InstallPhysics(engine_);
    }
    // A negative index stands for the scene outside the build list. The returned manager belongs
    // to the scene just loaded, so it has to be fetched again after each load.
    PlayerManager* Load(int buildIndex) {
        if (buildIndex >= 0) {
            LoadNumbered(buildIndex);
        } else {
            engine_.LoadSceneFileNow(engine_.dataRoot() / "scenes" / "outside.yaml");
            Step();
        }
        return scene().FindWithTag("Player")->GetComponent<PlayerManager>();
    }
    // Hides the inherited version, which reads through info_ and would follow a null pointer here;
    // this one looks the text up in the current scene.
    std::string InfoLine() const { return Get<engine::Text>("TextInfo")->text; }
};

TEST_F(PlayerManagerStartTest, EachChapterStartsWithItsTitleAndFlags) {
    struct Case {
        int scene;
        const char* title;
        bool flashlight, underwater, ending;
    };
    // The untitled scene comes last, after chapters that set a title and flags, so it also shows
    // that nothing of them carries over into a newly loaded scene.
    const Case cases[] = {
        {2, "CHAPTER 1", false, false, false},
        {3, "CHAPTER 2", true, true, false},
        {4, "CHAPTER 3", true, false, true},
        {1, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        PlayerManager* pm = Load(c.scene);
        EXPECT_EQ(pm->sceneIndex, c.scene);
        EXPECT_EQ(InfoLine(), c.title);
        EXPECT_EQ(pm->hasZibintuvelis, c.flashlight);
        EXPECT_EQ(pm->checkUnderwater, c.underwater);
        EXPECT_EQ(pm->checkEnding, c.ending);
        EXPECT_TRUE(pm->standing);
        // The default of -7 is no scene's number, so a value that was not saved cannot pass for a
        // right one.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_lastscene, -7), c.scene);
    }
}

TEST_F(PlayerManagerStartTest, SceneOutsideTheBuildListIsNotRememberedForContinue) {
    // Leaves 3 as the remembered scene. The second load must not overwrite it with -1, which could
    // not be continued from.
    Load(3);
    PlayerManager* pm = Load(-1);
    EXPECT_EQ(pm->sceneIndex, -1);
    EXPECT_FALSE(pm->checkEnding);
    EXPECT_EQ(InfoLine(), "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_lastscene), 3);
}

TEST_F(PlayerManagerStartTest, SavedQualityLevelIsAppliedOnceCalibrated) {
    // The preferences have to be written before the load, as they are applied during start-up. The
    // level is set to 5 beforehand, so a 2 afterwards can only come from the saved value.
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_QualityTested, 1);
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_quality, 2);
    engine::QualitySettings::SetQualityLevel(5);
    PlayerManager* pm = Load(2);
    EXPECT_TRUE(pm->qsChecked);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    // Holds for a calibrated game too: the array of frame rates has its full length even though
    // the saved level is used.
    EXPECT_EQ(static_cast<int>(pm->fpsArray.size()), pm->fpsCounts);
}

}  // namespace
