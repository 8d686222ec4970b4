// Component state and events of the UI elements; input routing and drawing live in UiSystem.cpp.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/ui/Ui.h"

namespace engine {

namespace {

void Fire(const std::vector<EventBinding>& bindings, const Value& v = {}) {
    // A handler may rewrite the list it was called from (a scene change, a rebinding): walk a copy.
    std::vector<EventBinding> copy = bindings;
    for (const EventBinding& b : copy) Invoke(b, v);
}

// An unset reference and a missing component both give null, so callers need a single test.
template <class T>
T* ComponentOn(const Ref<GameObject>& o) {
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- Canvas, scaler, layout ----

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("scaleFactor", &Canvas::scaleFactor);
}

// Pixels per canvas unit for a screen of this size.
float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-3f);
    // Without a usable size the logarithms below have no meaning, so the canvas is left unscaled.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // The ratios are blended as logarithms, so that doubling and halving cancel out. With width at
    // 2 times and height at 0.5 times the reference and a match of 0.5, the logs 1 and -1 meet at
    // 0 and the scale is 1, where a plain average would give 1.25. A match of 0 follows the width
    // alone, 1 the height alone.
    float logW = std::log2(screen.x / referenceResolution.x),
          logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

// A fixed size is used when no UI system exists, so rectangles can be computed without one.
Vector2 UiScreenSize() {
    if (UiSystem* ui = UiSystem::Current()) return ui->screenSize();
    return {1280, 720};
}

namespace detail {

// The canvas's scale factor now: a live scaler recomputes it, otherwise the last one stays.
float CanvasScale(Canvas* canvas, Vector2 screen) {
    if (!canvas) return 1;
    if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->enabled)
        canvas->scaleFactor = scaler->ScaleFor(screen);
    // The lower limit keeps callers that divide the screen by the scale from dividing by zero.
    return std::max(canvas->scaleFactor, 1e-3f);
}

// Places a rectangle by its anchors, pivot, position and size. In a parent of 800 x 600, anchors
// and pivot at 0.5, a sizeDelta of 200 x 100 and a position of (0, 50) put the pivot at (400, 350)
// and give the rectangle (300, 300, 200, 100).
Rect PlaceInParent(const Rect& parent, const RectTransform& rt) {
    float minX = parent.x + parent.width * rt.anchorMin.x, minY = parent.y + parent.height * rt.anchorMin.y;
    float maxX = parent.x + parent.width * rt.anchorMax.x, maxY = parent.y + parent.height * rt.anchorMax.y;
    // sizeDelta is added to the span between the anchors. With both anchors together it is the
    // size itself; with anchors at 0 and 1 in a parent 800 wide, -20 gives 780.
    float w = maxX - minX + rt.sizeDelta.x, h = maxY - minY + rt.sizeDelta.y;
    float px = minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x;
    float py = minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y;
    return {px - w * rt.pivot.x, py - h * rt.pivot.y, w, h};
}

// Outermost canvas at or above the object, or null without one: the loop goes on to the top and
// each canvas found replaces the last. RectTransform::canvas stops at the nearest instead.
Canvas* RootCanvas(const GameObject& o) {
    Canvas* root = nullptr;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

// Rectangle of an object in its root canvas's units; objects without a RectTransform fill their parent.
Rect CanvasRectOf(const GameObject& o, Vector2 screen) {
    const Transform* parent = o.transform().parent();
    bool isRoot = o.GetComponent<Canvas>() && RootCanvas(o) == o.GetComponent<Canvas>();
    Rect area;
    // The recursion ends at the root canvas, which fills the screen and ignores its own
    // RectTransform, just as in Walk. An object with neither parent nor canvas is placed in the
    // screen at scale 1.
    if (isRoot || !parent) {
        float s = CanvasScale(RootCanvas(o), screen);
        area = {0, 0, screen.x / s, screen.y / s};
        if (isRoot) return area;
    } else {
        area = CanvasRectOf(parent->gameObject(), screen);
    }
    auto* rt = o.GetComponent<RectTransform>();
    return rt ? PlaceInParent(area, *rt) : area;
}

}  // namespace detail

Rect RectTransform::GetCanvasRect() const {
    return detail::CanvasRectOf(gameObject(), UiScreenSize());
}

// The rectangle in pixels, where GetCanvasRect gives canvas units. It is computed from the parents
// on every call, so it follows changes at once, at the cost of a walk up the hierarchy.
Rect RectTransform::GetScreenRect() const {
    Vector2 screen = UiScreenSize();
    Rect r = detail::CanvasRectOf(gameObject(), screen);
    float s = detail::CanvasScale(detail::RootCanvas(gameObject()), screen);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vector2 RectTransform::size() const {
    Rect r = GetCanvasRect();
    return {r.width, r.height};
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

// A null rectangle contains no point.
bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    return rect && RectangleContainsScreenPoint(rect->GetScreenRect(), screenPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Rect& r, Vector2 p) {
    // Edges count as inside, as a finger on the border of a button still hits it.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// ---- Graphics ----

void Graphic::CrossFadeAlpha(float alpha, float duration, bool /*ignoreTimeScale*/) {
    // The engine's game clock has no scale, so both clocks advance alike.
    alpha = Mathf::Clamp01(alpha);
    // Applied at once; StepFade divides by the duration, so zero must not get that far.
    if (duration <= 0) {
        SetAlpha(alpha);
        return;
    }
    // Starts from the alpha shown now, so a fade that replaces another one goes on without a jump.
    fadeFrom_ = alpha_;
    fadeTo_ = alpha;
    fadeTime_ = 0;
    fadeDuration_ = duration;
    if (UiSystem* ui = UiSystem::Current()) ui->Fade(*this);
}

void Graphic::SetAlpha(float a) {
    alpha_ = Mathf::Clamp01(a);
    // Ends a fade in progress, which would otherwise overwrite this alpha at its next step.
    fadeDuration_ = 0;
}

// Moves the alpha in a straight line: 0.2 s into a fade from 1 to 0 over 0.5 s it is 0.6. The
// clamp makes a long last step end on the target instead of beyond it.
void Graphic::StepFade(float dt) {
    if (!fading()) return;
    fadeTime_ += dt;
    float t = Mathf::Clamp01(fadeTime_ / fadeDuration_);
    alpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1) fadeDuration_ = 0;
}

void Text::Describe(TypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrapping", &Text::wrapping);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("bestFit", &Text::bestFit);
    t.Field("minFontSize", &Text::minFontSize);
}

void Image::Describe(TypeBuilder<Image>& t) {
    DescribeGraphic(t);
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
}

// ---- Widgets ----

void Selectable::OnPointerDown(Vector2) {
    // A count rather than a flag, since several fingers may hold the same widget and it must stay
    // pressed until the last one lifts.
    ++pressCount_;
}
void Selectable::OnPointerUp(Vector2, bool) {
    // Does not go below zero when a release comes without a press.
    pressCount_ = std::max(0, pressCount_ - 1);
}

// Fires onClick alone, without the press and release events, and does nothing while the button is
// not interactable.
void Button::Click() {
    if (!IsInteractable()) return;
    Fire(onClick);
}

void Button::OnPointerDown(Vector2 position) {
    // The base class goes first, so that handlers already find the press counted.
    Selectable::OnPointerDown(position);
    Fire(onPointerDown);
}

void Button::OnPointerUp(Vector2 position, bool over) {
    Selectable::OnPointerUp(position, over);
    // Release fires wherever the finger lifts: a held button must always learn that it was let go.
    Fire(onPointerUp);
}

void Button::Describe(TypeBuilder<Button>& t) {
    DescribeSelectable(t);
    t.Field("onClick", &Button::onClick);
    t.Field("onPointerDown", &Button::onPointerDown);
    t.Field("onPointerUp", &Button::onPointerUp);
    t.Op("Click", &Button::Click);
}

float Slider::Clamp(float v) const {
    // The limits may be given in reverse, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;  // clamp lets NaN through
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range has no position in it; returning 0 avoids dividing by zero.
    if (std::fabs(maxValue - minValue) < 1e-9f) return 0;
    // Also works for a reversed range: with minValue 10, maxValue 0 and value 2.5 it gives -7.5 /
    // -10 = 0.75.
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

// Compares after clamping and rounding, so dragging a slider of whole numbers fires only when it
// reaches another number. The value and visuals are set before the event, so handlers see the new
// state.
void Slider::SetValue(float v) {
    v = Clamp(v);
    if (v == value) return;
    value = v;
    UpdateVisuals();
    Fire(onValueChanged, Value(value));
}

// Refreshes the visuals even when the value stays the same, which helps after the limits were
// changed.
void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    UpdateVisuals();
}

void Slider::OnPointerDown(Vector2 position) {
    Selectable::OnPointerDown(position);
    // A press moves the value to that point at once, without waiting for a drag.
    OnDrag(position);
}

void Slider::OnDrag(Vector2 position) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->GetScreenRect();
    if (r.width <= 0) return;
    // With a rectangle at x = 100, 200 wide, a pointer at 150 gives 0.25, or 2.5 in a range from 0
    // to 10. Points beyond the ends give the end values.
    float t = Mathf::Clamp01((position.x - r.x) / r.width);
    SetValue(minValue + (maxValue - minValue) * t);
}

// Works through the anchors: the fill spans from 0 to the value and the handle sits at it, both as
// shares of their parents, so they stay right when the slider is resized. Only x is touched.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (auto* fill = ComponentOn<RectTransform>(fillRect)) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = n;
    }
    if (auto* handle = ComponentOn<RectTransform>(handleRect)) {
        handle->anchorMin.x = n;
        handle->anchorMax.x = n;
    }
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    DescribeSelectable(t);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("value", &Slider::value);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Op("SetValue", &Slider::SetValue);
}

// Does not ask whether the toggle is interactable, so code can switch a disabled one; Click does
// ask.
void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    UpdateVisuals();
    Fire(onValueChanged, Value(isOn));
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    UpdateVisuals();
}

void Toggle::Click() {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::UpdateVisuals() {
    // The checkmark shows through its alpha, so that dialogs remain free to enable or disable it.
    if (graphic)
        for (Graphic* g : graphic->GetComponents<Graphic>()) g->SetAlpha(isOn ? 1.0f : 0.0f);
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    DescribeSelectable(t);
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Op("SetIsOn", &Toggle::SetIsOn);
    t.Op("Click", &Toggle::Click);
}

// Compares the values after clamping: with three options and value 2, SetValue(9) ends at 2 again
// and fires nothing.
void Dropdown::SetValue(int v) {
    int before = value;
    SetValueWithoutNotify(v);
    if (value != before) Fire(onValueChanged, Value(value));
}

void Dropdown::SetValueWithoutNotify(int v) {
    // Without options the value is 0, as std::clamp must not be given an upper limit of -1.
    value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

// Call it after changing options directly, or the caption keeps the old text. The range is checked
// because value can be assigned directly too; outside it the caption is emptied.
void Dropdown::RefreshShownValue() {
    if (auto* caption = ComponentOn<Text>(captionText))
        caption->text =
            value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<size_t>(value)] : "";
}

void Dropdown::Show() {
    // Sets only a flag. UiSystem finds the expanded dropdown, draws its list and routes presses to
    // it.
    if (IsInteractable() && !options.empty()) expanded_ = true;
}

void Dropdown::Hide() {
    expanded_ = false;
}

// While a list is open UiSystem::PointerDown handles presses itself, so pressing the open dropdown
// closes the list there and does not arrive here as a click that would open it again.
void Dropdown::OnPointerClick() {
    if (expanded_)
        Hide();
    else
        Show();
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
    DescribeSelectable(t);
    t.Field("options", &Dropdown::options);
    t.Field("value", &Dropdown::value);
    t.Field("captionText", &Dropdown::captionText);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    t.Field("itemHeight", &Dropdown::itemHeight);
    t.Op("SetValue", &Dropdown::SetValue);
    t.Op("Show", &Dropdown::Show);
    t.Op("Hide", &Dropdown::Hide);
}

namespace {
// Counts characters, not bytes: "é" is one, though it takes two bytes.
int CharCount(const std::string& s) {
    return static_cast<int>(DecodeUtf8(s).size());
}
}  // namespace

// Cuts to characterLimit in characters, so that a multi-byte one is not split; a limit of 0 or
// less means none. The comparison comes after the cut, so text that is shortened back to the
// current one fires no event.
void InputField::SetText(const std::string& t) {
    std::u32string chars = DecodeUtf8(t);
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit)
        chars.resize(static_cast<size_t>(characterLimit));
    std::string next = EncodeUtf8(chars);
    if (next == text) return;
    text = next;
    caretPosition = std::clamp(caretPosition, 0, static_cast<int>(chars.size()));
    UpdateVisuals();
    Fire(onValueChanged, Value(text));
}

// Takes the text as it is, without applying characterLimit.
void InputField::SetTextWithoutNotify(const std::string& t) {
    text = t;
    caretPosition = std::clamp(caretPosition, 0, CharCount(text));
    UpdateVisuals();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    // The caret goes to the end only when focus is gained; activating a field already under edit
    // leaves it in place.
    if (!focused_) caretPosition = CharCount(text);
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls this again does not fire onEndEdit a
    // second time.
    focused_ = false;
    Fire(onEndEdit, Value(text));
}

// Applies one frame of keys and typed text to a copy, then stores it through SetText. Keys act in
// the fixed order below, before the typed characters, whatever order they were pressed in within
// the frame.
void InputField::ProcessTyping(const InputState& input) {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    std::u32string chars = DecodeUtf8(text);
    // caretPosition can be assigned from outside, so it is brought into range before it is used as
    // an index.
    int caret = std::clamp(caretPosition, 0, static_cast<int>(chars.size()));
    auto pressed = [&](const char* key) { return input.keysDown.count(key) > 0; };
    // Removes the character before the caret: in "abc" with the caret at 2, "b" goes and the caret
    // moves to 1.
    if (pressed("Backspace") && caret > 0) chars.erase(static_cast<size_t>(--caret), 1);
    if (pressed("Delete") && caret < static_cast<int>(chars.size()))
        chars.erase(static_cast<size_t>(caret), 1);
    if (pressed("Left")) caret = std::max(0, caret - 1);
    if (pressed("Right")) caret = std::min(static_cast<int>(chars.size()), caret + 1);
    if (pressed("Home")) caret = 0;
    if (pressed("End")) caret = static_cast<int>(chars.size());
    for (char32_t c : DecodeUtf8(input.textTyped)) {
        // Control characters are not text; editing keys are read from keysDown instead.
        if (c < 0x20 || c == 0x7F) continue;
        if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
        chars.insert(static_cast<size_t>(caret++), 1, c);
    }
    // Stored before SetText, whose event handlers then see the new caret. If only the caret moved,
    // the text is unchanged and no event fires.
    caretPosition = caret;
    SetText(EncodeUtf8(chars));
    // Comes last, so that onEndEdit carries the characters typed in the same frame.
    if (pressed("Return") || pressed("Enter") || pressed("KeypadEnter")) DeactivateInputField();
}

void InputField::UpdateVisuals() {
    if (auto* shown = ComponentOn<Text>(textComponent)) shown->text = text;
}

void InputField::Describe(TypeBuilder<InputField>& t) {
    DescribeSelectable(t);
    t.Field("text", &InputField::text);
    t.Field("caretPosition", &InputField::caretPosition);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Op("SetText", &InputField::SetText);
    t.Op("ActivateInputField", &InputField::ActivateInputField);
    t.Op("DeactivateInputField", &InputField::DeactivateInputField);
}

// ---- Registration ----

void RegisterUiTypes(TypeRegistry& r) {
    r.Register<Canvas>("Canvas");
    r.Register<CanvasScaler>("CanvasScaler");
    r.Register<GraphicRaycaster>("GraphicRaycaster");
    r.Register<RectTransform>("RectTransform");
    r.Register<Text>("Text");
    r.Register<Image>("Image");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<Toggle>("Toggle");
    r.Register<Dropdown>("Dropdown");
    r.Register<InputField>("InputField");
}

// Can be called again: the types are registered each time, but an existing system is returned
// instead of adding a second. The engine owns the system; the caller gets only a reference.
UiSystem& InstallUi(Engine& engine) {
    RegisterUiTypes(engine.types());
    if (UiSystem* existing = engine.GetSystem<UiSystem>()) return *existing;
    return *engine.AddSystem(std::make_unique<UiSystem>());
}

}  // namespace engine
