/*
 * Drives the message operations of GameplayControls in a small scene built in code and checks what
 * two text elements then show. A door or key message takes its wording from GameplayTranslate at
 * the moment of the call, is written into its element and enables it. TextInfo is hidden again
 * once its time runs out, while TextOpenClose waits for a hide operation. The tests advance time
 * by running engine frames themselves. The last test sends button handlers to a PlayerManager
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/ui/Ui.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/text/TextTable.h"
#include "game/ui/GameplayControls.h"

using namespace engine;
using Pomby::GameplayControls;

namespace {

// The hub of a chapter with the info line and the untimed "TextOpenClose" line. Frames are half a
// second, so the clock hits the 2.0 s boundary exactly.
class MessagesTest : public gametest::GameTest {
protected:
    // 0.5 is exact in binary floating point, so sums of it carry no rounding error; with 0.1 the
    // boundary checks could tip either way.
    static constexpr float kFrame = 0.5f;
    GameplayControls* controls = nullptr;
    GameplayTranslate* texts = nullptr;
    Text* info = nullptr;
    Text* openClose = nullptr;

    // StartScene comes after the hub and both text elements exist, so start-up code can look up
    // any of them. Both lines begin disabled, and one frame has already run when a test body
    // starts.
    MessagesTest() {
        Scene& scene = NewScene();
        GameObject* hub = scene.CreateGameObject("Internal");
        hub->tag = "Internal";
        texts = hub->AddComponent<GameplayTranslate>();
        hub->AddComponent<Pomby::InfoTextManager>();
        controls = hub->AddComponent<GameplayControls>();
        info = scene.CreateGameObject("TextInfo")->AddComponent<Text>();
        info->enabled = false;
        openClose = scene.CreateGameObject("TextOpenClose")->AddComponent<Text>();
        openClose->enabled = false;
        engine_.StartScene();
        engine_.Frame(kFrame);
    }

    // Looks the operation up by its bound name, so a missing binding fails here. The assertion
    // leaves only this helper: the calling test carries on.
    void Call(const std::string& operation) {
        const OperationInfo* op = controls->type()->FindOperation(operation);
        ASSERT_NE(op, nullptr) << operation;
        op->call(*controls, {});
    }
    // Uses EXPECT because ASSERT returns without a value and can't be used in a function that
    // returns a string. An unknown name yields an empty string after the failure is recorded.
    std::string Field(const std::string& name) const {
        const FieldInfo* f = texts->type()->FindField(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f->get(*texts).AsString() : std::string();
    }
    // Runs whole frames until the time is covered: 1.5 takes three frames, 1.25 would also take
    // three, and 0 takes none.
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) engine_.Frame(kFrame);
    }
};

TEST_F(MessagesTest, EachMessageShowsItsTextInTheCurrentLanguage) {
    const std::vector<std::pair<const char*, const char*>> messages = {
        {"ShowKeyRequiredMessage", "requiresKeyText"},
        {"ShowBronzeKeyRequiredMessage", "requiresBronzeKeyText"},
        {"ShowSimpleKeyUsedMessage", "simpleKeyUsedText"},
        {"ShowBronzeKeyUsedMessage", "bronzeKeyUsedText"},
        {"ShowClosedMessage", "closedDoorText"},
        {"ShowLockedMessage", "lockedDoorText"},
        {"ShowDontHaveFuseMessage", "fuseDontText"},
        {"ShowMissingFuseMessage", "missingFuseText"},
        {"ShowDontHaveWireMessage", "wireDontText"},
        {"ShowSomethingMissingMessage", "missingText"},
        {"ShowBoltMissingMessage", "missingBoltText"},
        {"ShowBatteryIsEmptyMessage", "emptyBatterText"},
    };
    for (const char* language : {"en", "fr"}) {
        texts->SetLanguage(language);
        for (const auto& [operation, field] : messages) {
            // Cleared before each call, so text or visibility left by the previous message can't
            // satisfy the checks.
            info->text.clear();
            info->enabled = false;
            Call(operation);
            EXPECT_EQ(info->text, Field(field)) << language << " " << operation;
            EXPECT_FALSE(info->text.empty()) << language << " " << operation;
            EXPECT_TRUE(info->enabled) << language << " " << operation;
        }
    }
    EXPECT_EQ(info->text, texts->emptyBatterText);
    // The loop compares the element with the table's own field, which would also hold if French
    // fell back to English; this check rules that out.
    EXPECT_NE(texts->closedDoorText, "Door stuck.") << "the French table did not load";
}

TEST_F(MessagesTest, ASecondMessageReplacesTheFirstAndGetsItsOwnTwoSeconds) {
    controls->ShowClosedMessage();
    Wait(1.5f);
    controls->ShowLockedMessage();
    EXPECT_EQ(info->text, texts->lockedDoorText);
    // If the first message's timer were still running, the line would be hidden by now; the second
    // has had only 1.0 s.
    Wait(1.0f);  // 2.5 s after the first message
    EXPECT_TRUE(info->enabled);
    Wait(1.0f);  // exactly 2.0 s after the second
    EXPECT_TRUE(info->enabled);
    // This frame brings the second message to 2.5 s. The line is still shown at exactly 2.0 s, so
    // it is hidden only once the limit is passed.
    engine_.Frame(kFrame);
    EXPECT_FALSE(info->enabled);
    EXPECT_EQ(info->text, texts->lockedDoorText) << "the text stays in the hidden element";
}

TEST_F(MessagesTest, ChangingTheLanguageLeavesTheShownMessage) {
    controls->ShowClosedMessage();
    const std::string english = info->text;
    // Switching language changes the table, not the element: the shown line keeps its English
    // wording until the next call reads the table again.
    texts->SetLanguage("de");
    engine_.Frame(kFrame);
    EXPECT_EQ(info->text, english);
    EXPECT_TRUE(info->enabled);
    controls->ShowClosedMessage();
    EXPECT_EQ(info->text, texts->closedDoorText);
    EXPECT_NE(info->text, english);
}

TEST_F(MessagesTest, ChapterTitlesAreTheSameInEveryLanguage) {
    for (const TextLanguage& language : kTextLanguages) {
        texts->SetLanguage(language.code);
        // Without this, the title left by the previous language would pass even if the call wrote
        // nothing.
        info->text.clear();
        controls->ShowChapter2();
        EXPECT_EQ(info->text, "CHAPTER 2") << language.code;
    }
    controls->ShowChapter1();
    EXPECT_EQ(info->text, "CHAPTER 1");
    controls->ShowChapter3();
    EXPECT_EQ(info->text, "CHAPTER 3");
    EXPECT_TRUE(info->enabled);
}

TEST_F(MessagesTest, TextOpenCloseStaysUntilHiddenAndKeepsItsText) {
    controls->HideTextTakeKey();  // already hidden: nothing changes
    EXPECT_FALSE(openClose->enabled);
    EXPECT_EQ(openClose->text, "");

    controls->ShowTextTakeKey();
    EXPECT_TRUE(openClose->enabled);
    EXPECT_EQ(openClose->text, "Take key");
    // Twenty frames, five times as long as the info line stays up.
    Wait(10.0f);
    EXPECT_TRUE(openClose->enabled) << "no timer on this line";

    for (const char* hide :
         {"HideTextTakeKey", "HideTextPopierelis", "HideTextTakeHandle", "HideTextTakeLockpick"}) {
        // Enabled again by hand for each name, since the previous hide switched it off. All four
        // operations act on this one element and leave its text alone.
        openClose->enabled = true;
        Call(hide);
        EXPECT_FALSE(openClose->enabled) << hide;
        EXPECT_EQ(openClose->text, "Take key") << hide;
    }

    texts->SetLanguage("es");
    controls->ShowTextTakeKey();
    EXPECT_EQ(openClose->text, texts->takeKeyText);
    EXPECT_NE(openClose->text, "Take key");
}

TEST_F(MessagesTest, TheKeptOperationsShowNothing) {
    for (const char* op : {"ShowKeyReceivedMessage", "ShowSeifOpenedMessage", "ShowTextTakeHandle",
                           "ShowHandleRequiredMessage", "ShowTextTakeLockpick", "ShowLockpickRequiredMessage",
                           "ShowFindGatesMessage"}) {
        // Call fails on an unregistered name, so these operations must stay bound even though they
        // leave both lines hidden and the info text empty.
        Call(op);
        EXPECT_FALSE(info->enabled) << op;
        EXPECT_FALSE(openClose->enabled) << op;
        EXPECT_EQ(info->text, "") << op;
    }
}

}  // namespace

namespace {

// Each handler of the action, crouch, inventory and flashlight buttons acts on the player.
TEST_F(MessagesTest, ButtonHandlersReachThePlayer) {
    Scene& scene = *engine_.activeScene();
    GameObject* player = scene.CreateGameObject("Player");
    player->tag = "Player";
    auto* pm = player->AddComponent<Pomby::PlayerManager>();
    auto* light = player->AddComponent<Light>();
    pm->flashlight = light;
    scene.CreateGameObject("Key")->tag = "raktas";
    engine_.Frame(kFrame);  // the player starts: the flashlight is off, no key is held
    // Set after the frame that starts the player, so start-up code can't overwrite it before the
    // flashlight handler runs.
    pm->hasZibintuvelis = true;

    for (const char* handler : {"Action", "OnClickOpen", "OnClickHide"}) {
        SCOPED_TRACE(handler);
        // Taking the key sets hasKey, so it is reset for each handler to prove itself. No frame
        // runs between setting seeKey and the call, so the flag set by hand is what the action
        // sees.
        pm->hasKey = false;
        pm->seeKey = true;  // the key is what the player looks at
        Call(handler);
        EXPECT_TRUE(pm->hasKey) << "the action took the key";
    }
    // Crouch and OnClickCrouch toggle the same standing flag, so the order matters: the first
    // lowers the player and the second raises it again.
    Call("Crouch");
    EXPECT_FALSE(pm->standing);
    Call("OnClickCrouch");
    EXPECT_TRUE(pm->standing) << "nothing above the head: up again";
    Call("Zibintuvelis");
    EXPECT_TRUE(light->enabled);
    Call("Inventory");
    EXPECT_TRUE(pm->inventoryDialogActive);
}

}  // namespace
