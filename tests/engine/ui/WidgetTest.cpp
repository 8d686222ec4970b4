// Change events that fire only on a change, the widgets' own input, and alpha cross-fades.
#include <algorithm>

#include "UiFixture.h"

namespace uitest {
namespace {

// GoogleTest builds a new fixture for each TEST_F, so a test starts with its own engine, an empty
// scene and a probe that has recorded nothing. The probe's lists are not cleared within a test, so
// later checks compare against a running total.
class WidgetTest : public UiTest {};

TEST_F(WidgetTest, ToggleFiresOnlyWhenItsStateChanges) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("ToggleMouseSmooth", canvas, {0, 0}, {100, 100}, {60, 60});
    o->AddComponent<Image>();
    GameObject* check = MakeElement("CheckmarkMouseSmooth", o, {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* checkImage = check->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->onValueChanged.push_back(Bind(probeObject, "Probe", "TakeBool"));
    Start();
    EXPECT_FLOAT_EQ(checkImage->GetAlpha(), 1.0f);  // on by default

    struct Step {
        bool set;
        bool fires;
    };
    // The toggle starts on, so the first step changes nothing. Only the second and fourth steps
    // flip the state, and expected ends at 2.
    const Step steps[] = {{true, false}, {false, true}, {false, false}, {true, true}, {true, false}};
    size_t expected = 0;
    for (const auto& s : steps) {
        toggle->SetIsOn(s.set);
        if (s.fires) ++expected;
        // A wrong count has to stop the test here, because back() below needs at least one
        // recorded value.
        ASSERT_EQ(probe->values.size(), expected) << "set to " << s.set;
        if (s.fires) {
            EXPECT_EQ(probe->values.back().AsBool(), s.set);
        }
        // No frame runs between SetIsOn and this check, so the checkmark's alpha must change
        // within the call itself. It is checked on the silent steps too.
        EXPECT_FLOAT_EQ(checkImage->GetAlpha(), s.set ? 1.0f : 0.0f);
    }

    // A scene (or the registry) setting the field does not fire.
    engine.types().Find("Toggle")->FindField("isOn")->set(*toggle, Value(false));
    // The last value fired was true, so the field and what the listeners last heard now differ.
    // The tap below starts from this false and has to arrive at true.
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(probe->values.size(), expected);

    // A tap flips it and fires with the new state.
    Tap({100, 100});
    EXPECT_TRUE(toggle->isOn);
    ASSERT_EQ(probe->values.size(), expected + 1);
    EXPECT_TRUE(probe->values.back().AsBool());
}

TEST_F(WidgetTest, SliderClampsRoundsAndFiresOnChange) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("SliderSensitivity", canvas, {0, 0}, {100, 100}, {400, 40});
    Must<RectTransform>(*o).pivot = {0, 0};
    o->AddComponent<Image>();
    GameObject* handle = MakeElement("HandleSensitivity", o, {0, 0.5f}, {0, 0}, {30, 30});
    handle->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->minValue = 1;
    slider->maxValue = 10;
    slider->value = 2;
    slider->handleRect = handle;
    slider->onValueChanged.push_back(Bind(probeObject, "Probe", "TakeFloat"));
    Start();
    // The handle is placed by its anchor, as a fraction of the range: (2 - 1) / (10 - 1) = 1/9.
    EXPECT_FLOAT_EQ(Must<RectTransform>(*handle).anchorMin.x, 1.0f / 9.0f);  // placed at start

    slider->SetValue(2);  // unchanged
    EXPECT_TRUE(probe->values.empty());
    slider->SetValue(25);  // clamped to the maximum
    ASSERT_EQ(probe->values.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(probe->values.back().AsFloat()), 10.0f);
    slider->SetValue(12);  // clamps to the same maximum: no change
    EXPECT_EQ(probe->values.size(), 1u);
    slider->wholeNumbers = true;
    // Rounds to 3, which differs from the current 10, so this is the second event.
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value, 3.0f);
    EXPECT_EQ(probe->values.size(), 2u);
    slider->SetValueWithoutNotify(7);
    EXPECT_EQ(probe->values.size(), 2u);
    // The silent setter still moves the handle: (7 - 1) / 9 = 6/9.
    EXPECT_FLOAT_EQ(Must<RectTransform>(*handle).anchorMin.x, 6.0f / 9.0f);

    // Pressing at three quarters of the bar, then dragging to the left end.
    slider->wholeNumbers = false;
    // The pivot at the bottom left puts the bar at x 100 to 500, so x 400 is 300 / 400 = 0.75 of
    // its width. Whole numbers had to be switched off first, or the expected 1 + 9 * 0.75 = 7.75
    // would be rounded.
    Touch({100 + 300, 120}, TouchPhase::Began);
    EXPECT_NEAR(slider->value, 1 + 9 * 0.75f, 1e-4f);
    // x 50 lies left of the bar, which begins at 100. A drag that began on the slider keeps
    // steering it outside its rectangle, with the fraction held at 0.
    Touch({50, 120}, TouchPhase::Moved);  // past the end: the minimum
    Touch({50, 120}, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    // Only the last event is checked, so the test does not fix how many events a drag produces.
    EXPECT_FLOAT_EQ(static_cast<float>(probe->values.back().AsFloat()), 1.0f);
}

TEST_F(WidgetTest, DropdownSetsCaptionAndPicksFromItsList) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("DropdownQuality", canvas, {0, 1}, {100, -100}, {300, 50});
    Must<RectTransform>(*o).pivot = {0, 1};  // top edge at 620, bottom at 570
    o->AddComponent<Image>();
    GameObject* label = MakeElement("LabelQuality", o, {0.5f, 0.5f}, {0, 0}, {280, 40});
    auto* caption = label->AddComponent<Text>();
    auto* dd = o->AddComponent<Dropdown>();
    dd->options = {"Very low", "Low", "Medium", "High", "Very high", "Ultra"};
    dd->value = 2;
    dd->captionText = label;
    dd->itemHeight = 40;
    dd->onValueChanged.push_back(Bind(probeObject, "Probe", "TakeInt"));
    Start();
    EXPECT_EQ(caption->text, "Medium");  // shown from the start

    // Equal to the value assigned before Start, so nothing fires. It also shows that the initial
    // caption came without an event.
    dd->SetValue(2);
    EXPECT_TRUE(probe->values.empty());
    dd->SetValue(4);
    EXPECT_EQ(caption->text, "Very high");
    ASSERT_EQ(probe->values.size(), 1u);
    EXPECT_EQ(probe->values[0].AsInt(), 4);
    dd->SetValue(99);  // past the end: the last option
    EXPECT_EQ(dd->value, 5);
    EXPECT_EQ(caption->text, "Ultra");
    // Texts changed in place show when the value is refreshed, as a language change does.
    dd->options[5] = "Ultra!";
    // The options are a plain list with no notice of edits, so the caption keeps the old text
    // until RefreshShownValue copies the new one.
    EXPECT_EQ(caption->text, "Ultra");
    dd->RefreshShownValue();
    EXPECT_EQ(caption->text, "Ultra!");

    // Tap opens the list below; the third row (y 570 - 80 .. 570 - 120) picks "Medium".
    size_t before = probe->values.size();
    // The closed dropdown covers x 100 to 400 and y 570 to 620, so this tap lands on it. The value
    // is 5 at this point, which makes the pick of row 2 below a real change.
    Tap({200, 590});
    ASSERT_TRUE(dd->expanded());
    // Rows are 40 high and start at the bottom edge, 570, so the third spans y 490 down to 450,
    // with 470 as its middle.
    Tap({200, 470});
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value, 2);
    EXPECT_EQ(probe->values.size(), before + 1);

    // A tap outside an open list closes it without a change, and does not reach what lies below.
    Button* behind = MakeButton("Behind", canvas, {900, 100});
    // The button covers x 900 to 1100 and y 100 to 180, so the tap at (950, 130) is inside it. If
    // the open list let that tap through, the probe would record a "Hit".
    behind->onClick.push_back(Bind(probeObject, "Probe", "Hit"));
    Tap({200, 590});
    ASSERT_TRUE(dd->expanded());
    Tap({950, 130});
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value, 2);
    // The newest call is still the "Int" from picking "Medium", so the closing tap reached neither
    // the button nor the dropdown's own event.
    EXPECT_EQ(probe->calls.back(), "Int");
}

TEST_F(WidgetTest, InputFieldEditsAtTheCaretAndEndsOnReturn) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("InputFieldYear", canvas, {0, 0}, {100, 100}, {300, 60});
    o->AddComponent<Image>();
    GameObject* placeholder = MakeElement("PlaceholderYear", o, {0.5f, 0.5f}, {0, 0}, {280, 40});
    placeholder->AddComponent<Text>()->text = "Year";
    auto* field = o->AddComponent<InputField>();
    field->placeholder = placeholder;
    field->characterLimit = 4;
    field->onValueChanged.push_back(Bind(probeObject, "Probe", "TakeString"));
    field->onEndEdit.push_back(Bind(probeObject, "Probe", "Hit"));
    Start();

    // Runs one frame with the given text and keys. They are filled in after BeginFrame, as Touch
    // does, so that they belong to this frame alone. A "Left" still held over in the Backspace
    // frame would move the caret and delete the wrong character.
    auto typeFrame = [&](const std::string& text, std::initializer_list<const char*> keys = {}) {
        engine.input().BeginFrame();
        engine.input().textTyped = text;
        for (const char* k : keys) engine.input().keysDown.insert(k);
        engine.Frame(1 / 60.0f);
    };
    // Counts the quads drawn with one image. Glyphs are drawn from the font atlas, so passing the
    // atlas tells whether any text is visible.
    auto quadsWith = [&](const UiImage* img) {
        int n = 0;
        for (const UiQuad& q : ui->drawData().quads) n += q.image == img;
        return n;
    };
    typeFrame("19");  // not focused yet
    EXPECT_EQ(field->text, "");
    EXPECT_GT(quadsWith(&ui->fonts().atlas()), 0);  // the placeholder shows while empty

    Tap({150, 100});
    ASSERT_TRUE(field->isFocused());
    typeFrame("19");
    typeFrame("9", {"Left"});  // the caret steps back over the "9" before the new "9" goes in
    EXPECT_EQ(field->text, "199");
    // The caret position counts the characters before it, so 2 stands between the two nines of
    // "199".
    EXPECT_EQ(field->caretPosition, 2);
    // Removes the character before the caret, the first "9", and leaves the caret at 1.
    typeFrame("", {"Backspace"});
    EXPECT_EQ(field->text, "19");
    // Two of the four places are taken, so only "84" goes in, at caret 1 between "1" and "9". The
    // remaining "567" is dropped.
    typeFrame("84567");  // the limit keeps four characters
    EXPECT_EQ(field->text, "1849");
    EXPECT_EQ(quadsWith(&ui->fonts().atlas()), 0);  // placeholder hidden, no text component set

    std::vector<std::string> seen;
    for (const Value& v : probe->values) seen.push_back(v.AsString());
    // One event per frame that changes the text, not one per character. The "19" typed before the
    // field had focus is absent.
    EXPECT_EQ(seen, (std::vector<std::string>{"19", "199", "19", "1849"}));

    typeFrame("", {"Return"});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(probe->calls.back(), "Hit");
    field->DeactivateInputField();  // already ended: no second end-edit
    // Counts over the whole test, so an end-edit fired at any earlier point would show up as well.
    EXPECT_EQ(std::count(probe->calls.begin(), probe->calls.end(), "Hit"), 1);
}

TEST_F(WidgetTest, TappingElsewhereEndsEditing) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("InputFieldWalk", canvas, {0, 0}, {100, 100}, {300, 60});
    o->AddComponent<Image>();
    auto* field = o->AddComponent<InputField>();
    field->onEndEdit.push_back(Bind(probeObject, "Probe", "TakeString"));
    Start();
    Tap({100, 100});
    ASSERT_TRUE(field->isFocused());
    // Nothing lies at this point, so a press that hits no element must also take the focus away.
    Tap({900, 600});
    EXPECT_FALSE(field->isFocused());
    // Comparing the whole list proves a single end-edit across both frames of the tap, and that it
    // fires even though the text was never changed.
    EXPECT_EQ(probe->calls, std::vector<std::string>{"String"});
}

TEST_F(WidgetTest, CrossFadeRunsOnGameTime) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("ImageBlood", canvas, {0, 0}, {0, 0}, {100, 100});
    auto* img = o->AddComponent<Image>();
    img->color = Color(1, 0, 0, 0.8f);
    Start();

    img->CrossFadeAlpha(0, 2.0f, false);
    // Fading from 1 to 0 over 2 s loses 0.25 in each 0.5 s frame. The fifth frame runs after the
    // end and must leave the alpha at 0.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float e : expected) {
        Frame(0.5f);
        EXPECT_NEAR(img->GetAlpha(), e, 1e-4f);
    }
    EXPECT_FALSE(img->fading());
    EXPECT_FLOAT_EQ(img->color.a, 0.8f);        // the colour itself is untouched
    EXPECT_TRUE(ui->drawData().quads.empty());  // fully faded out: nothing drawn

    // A new fade starts from where the alpha is, and a zero duration applies at once.
    img->CrossFadeAlpha(1, 1.0f, true);
    Frame(0.25f);
    EXPECT_NEAR(img->GetAlpha(), 0.25f, 1e-4f);
    ASSERT_EQ(ui->drawData().quads.size(), 1u);
    // The drawn alpha is the colour's own alpha times the fade: 0.8 * 0.25 = 0.2.
    EXPECT_NEAR(ui->drawData().quads[0].color.a, 0.8f * 0.25f, 1e-4f);
    img->CrossFadeAlpha(0.5f, 0, false);
    EXPECT_FLOAT_EQ(img->GetAlpha(), 0.5f);
    Frame(0.25f);
    // The fade to 1 had 0.75 s left when the instant one was applied. An unchanged 0.5 after
    // another frame shows that the old fade was replaced.
    EXPECT_FLOAT_EQ(img->GetAlpha(), 0.5f);
}

TEST_F(WidgetTest, FilledImageDrawsItsFillAmount) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("UnlockProgress", canvas, {0, 0}, {100, 100}, {400, 20});
    Must<RectTransform>(*o).pivot = {0, 0};
    auto* img = o->AddComponent<Image>();
    img->sprite = "Panel";
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect screen;
        Rect uv;
    };
    using F = Image::FillMethod;
    // The full rectangle is x 100 to 500, y 100 to 120. Origin 1 fills from the right, so a
    // quarter starts at 100 + 400 * 0.75 = 400, with uv from 0.75. Screen y grows upwards while
    // the uv's v grows downwards, so the lower half of the image has uv y 0.5. An amount of 1.5 is
    // held at 1.
    const Case cases[] = {
        {F::Horizontal, 0, 0.25f, {100, 100, 100, 20}, {0, 0, 0.25f, 1}},
        {F::Horizontal, 1, 0.25f, {400, 100, 100, 20}, {0.75f, 0, 0.25f, 1}},
        {F::Vertical, 0, 0.5f, {100, 100, 400, 10}, {0, 0.5f, 1, 0.5f}},
        {F::Horizontal, 0, 1.5f, {100, 100, 400, 20}, {0, 0, 1, 1}},
    };
    Start();
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Frame();
        ASSERT_EQ(ui->drawData().quads.size(), 1u);
        const UiQuad& q = ui->drawData().quads[0];
        EXPECT_EQ(q.screen, c.screen) << c.amount;
        EXPECT_EQ(q.uv, c.uv) << c.amount;
        ASSERT_NE(q.image, nullptr);
        // Holds for the quarter fills too: the 100-wide quad shows a cut from a 400-wide picture,
        // not a picture squeezed into the filled part.
        EXPECT_EQ(q.image->width, 400);  // the sprite is drawn at the full rectangle's size
    }
    // An empty fill must give no quad at all, rather than one of zero width.
    img->fillAmount = 0;
    Frame();
    EXPECT_TRUE(ui->drawData().quads.empty());
}

TEST_F(WidgetTest, DrawOrderFollowsSortOrderAndSkipsSwitchedOffElements) {
    // Created before the lower canvas, so drawing in order of creation would put its image first
    // and fail the check.
    GameObject* high = MakeCanvas("High", 3);
    GameObject* low = MakeCanvas("Low", 1);
    auto* top = MakeElement("Top", high, {0, 0}, {0, 0}, {10, 10})->AddComponent<Image>();
    top->color = Color(0, 0, 1, 1);
    auto* a = MakeElement("A", low, {0, 0}, {0, 0}, {10, 10})->AddComponent<Image>();
    a->color = Color(1, 0, 0, 1);
    auto* b = MakeElement("B", low, {0, 0}, {0, 0}, {10, 10})->AddComponent<Image>();
    b->color = Color(0, 1, 0, 1);
    Start();
    Frame();
    // Each image has a colour of its own, so the list of colours shows which images were drawn and
    // in what order. It reads the draw data anew on each call, so a frame must run after a change.
    auto colours = [&] {
        std::vector<Color> out;
        for (const UiQuad& q : ui->drawData().quads) out.push_back(q.color);
        return out;
    };
    EXPECT_EQ(colours(), (std::vector<Color>{a->color, b->color, top->color}));
    a->enabled = false;
    // Switching off the canvas component hides the image below it, although that image is itself
    // still enabled.
    Must<Canvas>(*high).enabled = false;
    Frame();
    EXPECT_EQ(colours(), std::vector<Color>{b->color});
    // The input receiver does not draw: switching it off keeps the canvas visible.
    Must<Canvas>(*high).enabled = true;
    Must<GraphicRaycaster>(*high).enabled = false;
    Frame();
    EXPECT_EQ(colours(), (std::vector<Color>{b->color, top->color}));
    EXPECT_EQ(ui->drawData().screenWidth, 1280);
    EXPECT_EQ(ui->drawData().screenHeight, 720);
}

TEST_F(WidgetTest, EditedFieldDrawsItsCaretBetweenCharacters) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("InputFieldRun", canvas, {0, 0}, {300, 300}, {300, 60});
    o->AddComponent<Image>();
    GameObject* shown = MakeElement("TextRun", o, {0.5f, 0.5f}, {0, 0}, {280, 50});
    shown->AddComponent<Text>()->fontSize = 30;
    auto* field = o->AddComponent<InputField>();
    // The field draws its text through this component. Without one there would be no glyphs to
    // measure the caret against.
    field->textComponent = shown;
    field->SetTextWithoutNotify("AB");
    Start();
    auto carets = [&] {
        std::vector<Rect> out;
        for (const UiQuad& q : ui->drawData().quads)
            if (!q.image && q.screen.width < 5) out.push_back(q.screen);  // not the field's plain background
        return out;
    };
    // The glyph boxes in drawing order. The test takes the first as "A" and the second as "B".
    auto glyphs = [&] {
        std::vector<Rect> out;
        for (const UiQuad& q : ui->drawData().quads)
            if (q.image == &ui->fonts().atlas()) out.push_back(q.screen);
        return out;
    };
    EXPECT_TRUE(carets().empty());  // not being edited
    Tap({300, 300});
    ASSERT_TRUE(field->isFocused());
    Frame();
    ASSERT_EQ(carets().size(), 1u);
    ASSERT_EQ(glyphs().size(), 2u);
    Rect a = glyphs()[0], b = glyphs()[1];
    // Gaining focus puts the caret behind the last letter. It may overlap the box of the "B" by up
    // to 2 units.
    EXPECT_GE(carets()[0].x, b.x + b.width - 2);  // after the "B"
    engine.input().BeginFrame();
    engine.input().keysDown.insert("Left");
    engine.Frame(1 / 60.0f);
    ASSERT_EQ(carets().size(), 1u);
    // Together with the next check this leaves a narrow window for the caret: from 3 units inside
    // the right edge of "A" to 1 unit past the left edge of "B".
    EXPECT_LE(carets()[0].x, b.x + 1);  // between the two letters
    EXPECT_GE(carets()[0].x, a.x + a.width - 3);
    EXPECT_GT(carets()[0].height, 30);
}

}  // namespace
}  // namespace uitest
