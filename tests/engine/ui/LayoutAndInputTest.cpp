// Canvas scaling, rectangle layout, the point-in-rectangle test and where touches and clicks land.
#include <cmath>
#include <stdexcept>

#include "UiFixture.h"
#include "engine/core/SceneLoader.h"

namespace uitest {
namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

struct ScaleCase {
    CanvasScaler::ScaleMode mode;
    Vector2 reference;
    float match;
    Vector2 screen;
    float expected;
};

TEST(CanvasScalerTest, ScaleFactorFollowsScreenAgainstReference) {
    using M = CanvasScaler::ScaleMode;
    const ScaleCase cases[] = {
        {M::ScaleWithScreenSize, {1280, 720}, 0.5f, {1280, 720}, 1.0f},
        {M::ScaleWithScreenSize, {1280, 720}, 0.5f, {2560, 1440}, 2.0f},
        {M::ScaleWithScreenSize, {1280, 720}, 0.0f, {1920, 720}, 1.5f},  // width only
        {M::ScaleWithScreenSize, {1280, 720}, 1.0f, {1920, 720}, 1.0f},  // height only
        // Half way between a width factor of 4 and a height factor of 1, geometrically: 2.
        {M::ScaleWithScreenSize, {800, 600}, 0.5f, {3200, 600}, 2.0f},
        {M::ConstantPixelSize, {1280, 720}, 0.5f, {2560, 1440}, 1.0f},
    };
    for (const auto& c : cases) {
        CanvasScaler s;
        s.uiScaleMode = c.mode;
        s.referenceResolution = c.reference;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceRectanglesInScreenPixels) {
    ui->SetScreenSize(2560, 1440);  // scale factor 2 against the 1280 x 720 reference
    GameObject* canvas = MakeCanvas("Canvas");
    // A panel stretched over the canvas with a 100-unit margin on every side.
    GameObject* panel = MakeElement("Panel", canvas, {0, 0}, {0, 0}, {-200, -200});
    auto* prt = panel->GetComponent<RectTransform>();
    prt->anchorMax = {1, 1};
    // Top-right corner of the panel, pivot at its own top-right, pulled in by (10, 20).
    GameObject* corner = MakeElement("Corner", panel, {1, 1}, {-10, -20}, {50, 30});
    Must<RectTransform>(*corner).pivot = {1, 1};
    // Centred child with the default pivot.
    GameObject* centre = MakeElement("Centre", panel, {0.5f, 0.5f}, {0, 0}, {40, 40});
    // A child without a RectTransform covers its parent.
    GameObject* bare = scene->CreateGameObject("Bare", &corner->transform());

    ExpectRect(prt->GetCanvasRect(), 100, 100, 1080, 520);
    ExpectRect(prt->GetScreenRect(), 200, 200, 2160, 1040);
    ExpectRect(Must<RectTransform>(*corner).GetCanvasRect(), 1180 - 10 - 50, 620 - 20 - 30, 50, 30);
    ExpectRect(Must<RectTransform>(*centre).GetScreenRect(), 2 * (640 - 20), 2 * (360 - 20), 80, 80);
    EXPECT_EQ(bare->GetComponent<RectTransform>(), nullptr);

    // Layout follows the screen at once: the same scene on a smaller screen.
    ui->SetScreenSize(1280, 720);
    ExpectRect(prt->GetScreenRect(), 100, 100, 1080, 520);
}

TEST_F(LayoutTest, BannerRectangleContainsOnlyTheBannerArea) {
    ui->SetScreenSize(1920, 1080);  // scale 1.5
    GameObject* canvas = MakeCanvas("Canvas");
    // A 320 x 50 banner strip centred on the top edge.
    GameObject* banner = MakeElement("BannerRect", canvas, {0.5f, 1}, {0, 0}, {320, 50});
    RectTransform* rt = &Must<RectTransform>(*banner);
    rt->pivot = {0.5f, 1};
    Rect r = rt->GetScreenRect();
    ExpectRect(r, 960 - 240, 1080 - 75, 480, 75);

    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{960, 1050}, true},  {{721, 1006}, true},   {{720, 1005}, true},  // corner on the edge
        {{719, 1050}, false}, {{1201, 1050}, false}, {{960, 1004}, false}, {{960, 500}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, c.p), c.inside)
            << c.p.x << "," << c.p.y;
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(r, c.p), c.inside);
    }
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(static_cast<RectTransform*>(nullptr),
                                                                    {960, 1050}));
}

class HitTest : public UiTest {};

TEST_F(HitTest, SwitchedOffCanvasesAndComponentsAreNotHit) {
    struct Case {
        const char* what;
        void (*switchOff)(GameObject& canvas, GameObject& button);
        bool hit;
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, true},
        {"canvas", [](GameObject& c, GameObject&) { Must<Canvas>(c).enabled = false; }, false},
        {"input receiver", [](GameObject& c, GameObject&) { Must<GraphicRaycaster>(c).enabled = false; },
         false},
        {"scaler only", [](GameObject& c, GameObject&) { Must<CanvasScaler>(c).enabled = false; }, true},
        {"button component", [](GameObject&, GameObject& b) { Must<Button>(b).enabled = false; }, false},
        {"button image", [](GameObject&, GameObject& b) { Must<Image>(b).enabled = false; }, false},
        {"image not a target", [](GameObject&, GameObject& b) { Must<Image>(b).raycastTarget = false; },
         false},
        {"not interactable", [](GameObject&, GameObject& b) { Must<Button>(b).interactable = false; }, false},
        {"object inactive", [](GameObject&, GameObject& b) { b.SetActive(false); }, false},
        {"canvas object inactive", [](GameObject& c, GameObject&) { c.SetActive(false); }, false},
    };
    for (const auto& c : cases) {
        Engine e(EngineConfig{});
        UiSystem& sys = InstallUi(e);
        Scene& s = e.NewEmptyScene();
        GameObject* canvas = s.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<GraphicRaycaster>();
        GameObject* b = s.CreateGameObject("Button", &canvas->transform());
        auto* rt = b->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->sizeDelta = {100, 50};
        b->AddComponent<Image>();
        Button* button = b->AddComponent<Button>();
        e.StartScene();
        c.switchOff(*canvas, *b);
        EXPECT_EQ(sys.HitTest(s, {50, 25}), c.hit ? button : nullptr) << "switched off: " << c.what;
        EXPECT_EQ(sys.HitTest(s, {150, 25}), nullptr) << c.what;
    }
}

TEST_F(HitTest, TopmostInteractableElementWins) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    Button* under = MakeButton("Under", low, {100, 100});
    Button* over = MakeButton("Over", low, {150, 120});     // later sibling: drawn on top
    Button* onTop = MakeButton("OnTop", high, {280, 140});  // higher sort order, created earlier below
    MakeElement("Decor", low, {0, 0}, {0, 0}, {1280, 720})
        ->AddComponent<Image>();  // full-screen, not a widget
    Start();

    EXPECT_EQ(ui->HitTest(*scene, {120, 110}), under);  // only the first button is there
    EXPECT_EQ(ui->HitTest(*scene, {200, 130}), over);   // both there: the later one
    EXPECT_EQ(ui->HitTest(*scene, {300, 150}), onTop);  // all three overlap here
    // A caption child on a button reaches the button.
    GameObject* caption = MakeElement("Caption", &over->gameObject(), {0.5f, 0.5f}, {0, 0}, {20, 20});
    caption->AddComponent<Text>()->text = "Go";
    Must<Image>(over->gameObject()).enabled = false;
    EXPECT_EQ(ui->HitTest(*scene, {250, 160}), over);
    // Switching the high canvas's input off uncovers what lies below it (the middle button now only
    // takes touches on its caption).
    Must<GraphicRaycaster>(*high).enabled = false;
    EXPECT_EQ(ui->HitTest(*scene, {300, 150}), under);
    // Disabling the top button lets the touch reach the one below; not interactable likewise.
    Must<GraphicRaycaster>(*high).enabled = true;
    onTop->interactable = false;
    EXPECT_EQ(ui->HitTest(*scene, {300, 150}), under);
}

class DispatchTest : public UiTest {};

TEST_F(DispatchTest, TouchPressReleaseAndClickReachTheBindings) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("ButtonUnlock", canvas, {100, 100});
    b->onPointerDown.push_back(Bind(probeObject, "Probe", "Down"));
    b->onPointerUp.push_back(Bind(probeObject, "Probe", "Up"));
    b->onClick.push_back(Bind(probeObject, "Probe", "Hit"));
    Start();

    Touch({150, 130}, TouchPhase::Began);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Down"});
    EXPECT_TRUE(b->pressed());
    Touch({160, 140}, TouchPhase::Moved);
    Touch({160, 140}, TouchPhase::Ended);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up", "Hit"}));
    EXPECT_FALSE(b->pressed());

    // Released away from the button: a release, but no click.
    probe->calls.clear();
    Touch({150, 130}, TouchPhase::Began);
    Touch({900, 600}, TouchPhase::Moved);
    Touch({900, 600}, TouchPhase::Ended);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up"}));

    // A canceled touch lets go without a click.
    probe->calls.clear();
    Touch({150, 130}, TouchPhase::Began);
    Touch({150, 130}, TouchPhase::Canceled);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up"}));

    // The pointer (desktop) clicks the same way when no finger is down.
    probe->calls.clear();
    engine.input().BeginFrame();
    engine.input().mousePosition = {150, 130};
    engine.input().mouseButton = engine.input().mouseButtonDown = true;
    engine.Frame(1 / 60.0f);
    engine.input().BeginFrame();
    engine.input().mouseButton = false;
    engine.input().mouseButtonUp = true;
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up", "Hit"}));
}

TEST_F(DispatchTest, TwoFingersPressTwoButtonsIndependently) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* left = MakeButton("Left", canvas, {100, 100});
    Button* right = MakeButton("Right", canvas, {800, 100});
    left->onClick.push_back(Bind(probeObject, "Probe", "Hit"));
    right->onPointerDown.push_back(Bind(probeObject, "Probe", "Down"));
    Start();
    engine.input().BeginFrame();
    engine.input().SetTouch(1, {150, 130}, TouchPhase::Began);
    engine.input().SetTouch(2, {850, 130}, TouchPhase::Began);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(left->pressed());
    EXPECT_TRUE(right->pressed());
    engine.input().BeginFrame();
    engine.input().SetTouch(1, {150, 130}, TouchPhase::Ended);
    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(left->pressed());
    EXPECT_TRUE(right->pressed());  // the other finger still holds it
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Hit"}));
}

TEST_F(DispatchTest, ClickOperationRunsOnClickOnlyWhenInteractable) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("ButtonYes", canvas, {100, 100});
    b->onClick.push_back(Bind(probeObject, "Probe", "Hit"));
    b->onClick.push_back(Bind(probeObject, "Probe", "Hit"));
    Start();
    // The automation script reaches it by name, as any binding would.
    EventBinding click = Bind(&b->gameObject(), "Button", "Click");
    EXPECT_TRUE(Invoke(click));
    EXPECT_EQ(probe->calls.size(), 2u);
    b->interactable = false;
    Invoke(click);
    b->interactable = true;
    b->enabled = false;
    Invoke(click);
    EXPECT_EQ(probe->calls.size(), 2u);
}

// A key-binding field's handler: upper-cases the field's text, puts it back and ends editing.
class UpperCaseField : public Component {
public:
    std::vector<std::string> stored;
    void OnValueChange() {
        auto* field = GetComponent<InputField>();
        if (!field) return;
        std::string upper = field->text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        field->SetText(upper);
        field->DeactivateInputField();
        stored.push_back(upper);
    }
    static void Describe(TypeBuilder<UpperCaseField>& t) {
        t.Op("OnValueChange", &UpperCaseField::OnValueChange);
    }
};

TEST_F(DispatchTest, InputFieldHandlerUpperCasesThroughItsBinding) {
    engine.types().Register<UpperCaseField>("UpperCaseField");
    const char* yaml = R"(
objects:
  - name: Canvas
    components:
      - Canvas: {}
      - CanvasScaler: {}
      - GraphicRaycaster: {}
    children:
      - name: InputFieldWalk
        components:
          - RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [300, 60]}
          - Image: {sprite: InputField}
          - InputField: {textComponent: Text}
          - UpperCaseField: {}
        children:
          - name: Text
            components:
              - Text: {fontSize: 24}
)";
    LoadSceneText(*scene, yaml, "keys.yaml", {}, engine.types());
    Start();
    auto* field = scene->Find("InputFieldWalk")->GetComponent<InputField>();
    auto* handler = scene->Find("InputFieldWalk")->GetComponent<UpperCaseField>();
    ASSERT_TRUE(field && handler);
    // Bound as a scene binds it: by object, registered type and operation name.
    field->onValueChanged.push_back(Bind(&field->gameObject(), "UpperCaseField", "OnValueChange"));
    field->onEndEdit.push_back(Bind(probeObject, "Probe", "TakeString"));

    Tap({100, 30});
    ASSERT_TRUE(field->isFocused());
    engine.input().BeginFrame();
    engine.input().textTyped = "w";
    engine.Frame(1 / 60.0f);

    EXPECT_EQ(field->text, "W");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(handler->stored,
              (std::vector<std::string>{"W", "W"}));  // once for "w", once for its own rewrite
    ASSERT_EQ(probe->values.size(), 1u);              // editing ended once, with the upper-cased text
    EXPECT_EQ(probe->values[0].AsString(), "W");
    EXPECT_EQ(Must<Text>(*scene->Find("Text")).text, "W");

    // Typing after editing ended goes nowhere.
    engine.input().BeginFrame();
    engine.input().textTyped = "x";
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(field->text, "W");
}

}  // namespace
}  // namespace uitest
