// The movement pad: its geometry from the scene's pad frame and canvas scale, the input numbers of
// each zone, the knob that follows the finger, and the key-binding fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/KeyBindings.h"

namespace Pomby {
namespace {

using namespace engine;

// A canvas drawn at 1.5 pixels per unit with a 200 x 200 pad frame whose centre sits 150 units up:
// in pixels the pad is 300 x 300, from y0 = 75 to 375, centred on (150, 225).
class PadTest : public gametest::GameTest {
protected:
    PadTest() {
        canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>()->scaleFactor = 1.5f;
        Element("ControlBorderLeft", {100, 150}, {200, 200});
        knob = Element("Knob", {100, 150}, {60, 60});
        knob->AddComponent<Image>();
        Element("ControlLeft", {100, 140}, {60, 60});  // the knob's rest: (150, 210) in pixels
        GameObject* hub = scene.CreateGameObject("Internal");
        hub->tag = "Internal";
        controls = hub->AddComponent<Controls>();
        controls->ImageCtrL = knob->GetComponent<Image>();
        engine_.StartScene();
        Step();  // components start before their first frame
    }

    GameObject* Element(const std::string& name, Vector2 pos, Vector2 size) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform().SetParent(&canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }

    Vector2 InputFor(const std::vector<Vector2>& points) {
        engine_.input().touches.clear();
        for (size_t i = 0; i < points.size(); ++i)
            engine_.input().SetTouch(static_cast<int>(i), points[i], TouchPhase::Moved);
        return controls->GetInputMobile();
    }

    Vector2 KnobCentre() const {
        Rect r = knob->GetComponent<RectTransform>()->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    Scene& scene = NewScene("pad");
    GameObject* canvas = nullptr;
    GameObject* knob = nullptr;
    Controls* controls = nullptr;
};

TEST_F(PadTest, GeometryComesFromTheFrameAndTheCanvasScale) {
    EXPECT_FLOAT_EQ(controls->controlSpriteWidth, 200);
    EXPECT_FLOAT_EQ(controls->controlSpriteHeight, 200);
    EXPECT_FLOAT_EQ(controls->controllerWidth, 300);
    EXPECT_FLOAT_EQ(controls->controllerHeight, 300);
    EXPECT_FLOAT_EQ(controls->controllerBottom, 75);
    EXPECT_FLOAT_EQ(controls->controllerCenter.x, 150);
    EXPECT_FLOAT_EQ(controls->controllerCenter.y, 225);
    // The side zones leave a strip of CW / 15 around the centre line.
    EXPECT_FLOAT_EQ(controls->leftMax.x, 140);
    EXPECT_FLOAT_EQ(controls->rightMin.x, 160);
    EXPECT_FLOAT_EQ(controls->joystickPosLeft.x, 150);
    EXPECT_FLOAT_EQ(controls->joystickPosLeft.y, 210);
}

struct PadCase {
    const char* what;
    Vector2 touch;
    float x, y;
};

TEST_F(PadTest, ZonesGiveTheirNumbers) {
    const PadCase cases[] = {
        {"centre", {150, 225}, 0, 0.25f},
        {"top edge", {150, 375}, 0, 1},
        {"upper half past 0.65", {150, 300}, 0, 1},
        {"upper half below 0.65", {150, 250}, 0, 25.0f / 150 + 0.25f},
        {"bottom edge", {150, 75}, 0, -1},
        {"just below centre", {150, 224}, 0, -0.0001f},
        {"lower half at exactly -0.65 stays", {150, 150}, 0, -0.65f},
        {"left edge", {0, 225}, -0.7f, 0.25f},
        {"right edge", {300, 225}, 0.7f, 0.25f},
        {"left half way", {75, 225}, -0.4f, 0.25f},
        {"inside the centre strip", {145, 225}, 0, 0.25f},
        {"right of the pad", {900, 300}, 0, 0},
        {"above the pad", {150, 376}, 0, 0},
    };
    for (const PadCase& c : cases) {
        Vector2 in = InputFor({c.touch});
        EXPECT_NEAR(in.x, c.x, 1e-5f) << c.what;
        EXPECT_NEAR(in.y, c.y, 1e-5f) << c.what;
    }
}

TEST_F(PadTest, EdgesAreExactNotSnappedToFullSpeed) {
    // The pad's outer edges give exactly the side limits; only beyond them does the input snap to 1.
    EXPECT_EQ(InputFor({{0, 225}}).x, -0.7f);
    EXPECT_EQ(InputFor({{300, 225}}).x, 0.7f);
}

TEST_F(PadTest, NoTouchesGiveNoInputAndLaterTouchesOverwrite) {
    EXPECT_EQ(InputFor({}), (Vector2{0, 0}));
    // The second touch is in the lower half and leaves x alone; y is its value, x the first's.
    Vector2 in = InputFor({{0, 300}, {150, 75}});
    EXPECT_NEAR(in.x, -0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(in.y, -1);
    // A touch outside the zones changes nothing that an earlier touch set.
    in = InputFor({{150, 300}, {900, 300}});
    EXPECT_FLOAT_EQ(in.y, 1);
}

TEST_F(PadTest, KnobFollowsTheFingerOnlyNearThePad) {
    InputFor({{100, 200}});
    EXPECT_NEAR(KnobCentre().x, 100, 1e-3f);
    EXPECT_NEAR(KnobCentre().y, 200, 1e-3f);
    // Within the 50-pixel margin it still follows, though the input is zero there.
    InputFor({{340, 225}});
    EXPECT_NEAR(KnobCentre().x, 340, 1e-3f);
    // A touch on the right half runs the knob placement too, which leaves the knob where it was.
    InputFor({{900, 300}});
    EXPECT_NEAR(KnobCentre().x, 340, 1e-3f);
    EXPECT_FLOAT_EQ(controls->leftControlPos.x, 900);
    // The margin's bounds are strict.
    controls->SetLeftControlPos(-50, 200);
    EXPECT_NEAR(KnobCentre().x, 340, 1e-3f);
    controls->ResetControllerLeft();
    EXPECT_NEAR(KnobCentre().x, 150, 1e-3f);
    EXPECT_NEAR(KnobCentre().y, 210, 1e-3f);
}

// ---- key-binding fields ----

class KeyFieldTest : public gametest::GameTest {
protected:
    InputField* Field(const std::string& name) {
        GameObject* o = scene.CreateGameObject(name);
        auto* f = o->AddComponent<InputField>();
        o->AddComponent<OnChangeKeyBindings>();
        EventBinding b;
        b.target = o;
        b.component = "OnChangeKeyBindings";
        b.operation = "OnValueChange";
        f->onValueChanged.push_back(b);
        return f;
    }

    Scene& scene = NewScene("keys");
};

TEST_F(KeyFieldTest, TypedKeyIsUpperCasedShownStoredAndEndsEditing) {
    InputField* f = Field("InputFieldInteract");
    engine_.StartScene();
    f->ActivateInputField();
    f->SetText("e");
    EXPECT_EQ(f->text, "E");
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::skevan_key_code_interact), "E");
}

TEST_F(KeyFieldTest, EachFieldStoresUnderItsAction) {
    struct Case {
        const char* field;
        const char* key;
    };
    const Case cases[] = {
        {"InputFieldWalk", PrefKeys::skevan_key_code_moveForward},
        {"InputFieldBackward", PrefKeys::skevan_key_code_moveBackward},
        {"InputFieldLeft", PrefKeys::skevan_key_code_moveLeft},
        {"InputFieldRight", PrefKeys::skevan_key_code_moveRight},
        {"InputFieldRun", PrefKeys::skevan_key_code_run},
        {"InputFieldCrouch", PrefKeys::skevan_key_code_crouch},
        {"InputFieldFlashlight", PrefKeys::skevan_key_code_flashlight},
        {"InputFieldInventory", PrefKeys::skevan_key_code_inventory},
        {"InputFieldInteract", PrefKeys::skevan_key_code_interact},
    };
    std::vector<InputField*> fields;
    for (const Case& c : cases) fields.push_back(Field(c.field));
    InputField* unknown = Field("InputFieldJump");
    engine_.StartScene();
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string typed(1, static_cast<char>('a' + i));
        fields[i]->SetText(typed);
        std::string upper(1, static_cast<char>('A' + i));
        EXPECT_EQ(PlayerPrefs::GetString(cases[i].key), upper) << cases[i].field;
        EXPECT_EQ(fields[i]->text, upper) << cases[i].field;
    }
    // A field of no action is upper-cased too but stores nothing.
    for (const char* k : PrefKeys::all) PlayerPrefs::DeleteKey(k);
    unknown->SetText("q");
    EXPECT_EQ(unknown->text, "Q");
    for (const char* k : PrefKeys::all) EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
}

class KeyBindings : public gametest::GameTest {};

TEST_F(KeyBindings, DefaultsWhenAbsentAndStoredNamesMatchKeysInAnyCase) {
    const std::pair<KeyAction, const char*> defaults[] = {
        {KeyAction::MoveForward, "W"}, {KeyAction::MoveBackward, "S"},      {KeyAction::MoveLeft, "A"},
        {KeyAction::MoveRight, "D"},   {KeyAction::Run, "LeftShift"},       {KeyAction::Crouch, "C"},
        {KeyAction::Flashlight, "F"},  {KeyAction::Inventory, "I"},         {KeyAction::Interact, "E"},
    };
    for (auto [action, name] : defaults) EXPECT_EQ(BoundKeyName(action), name);
    PlayerPrefs::SetString(PrefKeys::skevan_key_code_crouch, "LEFTCONTROL");
    EXPECT_EQ(BoundKeyName(KeyAction::Crouch), "LEFTCONTROL");
    EXPECT_TRUE(KeyNamesMatch("LEFTCONTROL", "LeftControl"));
    EXPECT_FALSE(KeyNamesMatch("LEFTCONTROL", "LeftShift"));
    // A binding cleared to nothing matches no key.
    EXPECT_FALSE(KeyNamesMatch("", ""));
}

}  // namespace
}  // namespace Pomby
