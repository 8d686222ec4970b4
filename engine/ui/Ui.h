#pragma once
// The UI toolkit: canvases, rectangle layout, texts, images and the input widgets. Elements are
// ordinary components on scene objects; dialogs show and hide them by enabling those components.
// UiSystem lays everything out, routes touches and the pointer to the widgets and builds the quads
// the renderer draws. Layout, state and events work without a window.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiDrawData.h"

namespace engine {

// A root of UI drawing over the whole screen. Canvases draw in sortingOrder, lowest first.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Screen pixels per canvas unit: the scaler writes it; without a scaler it is what the scene sets.
    float scaleFactor = 1;
    static void Describe(TypeBuilder<Canvas>& t);
};

// Gives its canvas a scale factor from the screen size.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    // 0 follows the width, 1 the height, in between blends them (geometrically).
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;  // for ConstantPixelSize
    float ScaleFor(Vector2 screen) const;
    static void Describe(TypeBuilder<CanvasScaler>& t);
};

// Lets its canvas take touches and clicks; switched on and off on its own.
class GraphicRaycaster : public Component {};

// Placement inside the parent's rectangle (or the canvas's, at the top). Units are canvas units,
// y up; anchors and pivot are fractions of the parent and of the element itself.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Rectangle in canvas units from the canvas's bottom left corner.
    Rect GetCanvasRect() const;
    // Rectangle in screen pixels, origin at the bottom left.
    Rect GetScreenRect() const;
    Vector2 size() const;
    // The canvas this element belongs to (the nearest one up the parents), or null.
    Canvas* canvas() const;
    static void Describe(TypeBuilder<RectTransform>& t);
};

class RectTransformUtility {
public:
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
    static bool RectangleContainsScreenPoint(const Rect& screenRect, Vector2 screenPoint);
};

// Anything drawn: a colour and an extra alpha that cross-fades run on.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Fades the drawn alpha (not color) to alpha over duration seconds of game time.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float a);
    // Advances a running fade; UiSystem calls it every frame.
    void StepFade(float dt);
    bool fading() const { return fadeDuration_ > 0 && fadeTime_ < fadeDuration_; }
    template <class T>
    static void DescribeGraphic(TypeBuilder<T>& t) {
        t.Field("color", &Graphic::color);
        t.Field("raycastTarget", &Graphic::raycastTarget);
        // The cross-fade alpha the scene starts with: a fade image can start clear and fade in.
        t.Field("alpha", &Graphic::alpha_);
    }

private:
    float alpha_ = 1, fadeFrom_ = 1, fadeTo_ = 1, fadeTime_ = 0, fadeDuration_ = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string text;  // UTF-8
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrapping = true;  // off: lines run past the rectangle
    float lineSpacing = 1;
    // Shrinks the text below fontSize, down to minFontSize, until it fits its rectangle: first
    // without breaking a word, else as large as it fits at all.
    bool bestFit = false;
    int minFontSize = 10;
    static void Describe(TypeBuilder<Text>& t);
};

// How a text is drawn in a rectangle: the pixel size used and its layout.
struct TextFit {
    float pixelSize = 0;
    const TextLayout* layout = nullptr;
    // The layout stays within the rectangle.
    bool fits = false;
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };
    std::string sprite;  // a SpriteLibrary name; empty draws the plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0 left or bottom, 1 right or top
    float fillAmount = 1;
    static void Describe(TypeBuilder<Image>& t);
};

// Base of the input widgets: interactable, tinting its image when pressed or disabled.
class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Takes input now: enabled, on an active object, interactable.
    bool IsInteractable() const { return isActiveAndEnabled() && interactable; }
    bool pressed() const { return pressCount_ > 0; }
    // Pointer events from UiSystem. position is in screen pixels.
    virtual void OnPointerDown(Vector2 position);
    virtual void OnDrag(Vector2 /*position*/) {}
    virtual void OnPointerUp(Vector2 position, bool over);
    virtual void OnPointerClick() {}
    template <class T>
    static void DescribeSelectable(TypeBuilder<T>& t) {
        t.Field("interactable", &Selectable::interactable);
        t.Field("normalColor", &Selectable::normalColor);
        t.Field("pressedColor", &Selectable::pressedColor);
        t.Field("disabledColor", &Selectable::disabledColor);
    }

private:
    int pressCount_ = 0;
};

class Button : public Selectable {
public:
    std::vector<EventBinding> onClick;
    std::vector<EventBinding> onPointerDown;
    std::vector<EventBinding> onPointerUp;
    // Runs onClick as a tap on the button would: nothing when it is not interactable.
    void Click();
    void OnPointerDown(Vector2 position) override;
    void OnPointerUp(Vector2 position, bool over) override;
    void OnPointerClick() override { Click(); }
    static void Describe(TypeBuilder<Button>& t);
};

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;  // set by scenes without an event; code uses SetValue
    bool wholeNumbers = false;
    Ref<GameObject> fillRect;                  // stretched from the left to the value
    Ref<GameObject> handleRect;                // placed at the value
    std::vector<EventBinding> onValueChanged;  // with the new value

    void SetValue(float v);  // fires onValueChanged when the value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void OnPointerDown(Vector2 position) override;
    void OnDrag(Vector2 position) override;
    // Moves the fill and the handle to the value.
    void UpdateVisuals();
    void Start() override { UpdateVisuals(); }
    static void Describe(TypeBuilder<Slider>& t);

private:
    float Clamp(float v) const;
};

class Toggle : public Selectable {
public:
    bool isOn = true;                          // scenes set it without an event; code uses SetIsOn
    Ref<GameObject> graphic;                   // the checkmark, shown at full alpha when on
    std::vector<EventBinding> onValueChanged;  // with the new state

    void SetIsOn(bool on);  // fires only when the state changes
    void SetIsOnWithoutNotify(bool on);
    // Flips the state as a tap would: nothing when it is not interactable.
    void Click();
    void OnPointerClick() override { Click(); }
    void UpdateVisuals();
    void Start() override { UpdateVisuals(); }
    static void Describe(TypeBuilder<Toggle>& t);
};

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    int value = 0;                             // scenes set it without an event; code uses SetValue
    Ref<GameObject> captionText;               // a Text showing the chosen option
    std::vector<EventBinding> onValueChanged;  // with the new index
    float itemHeight = 40;                     // canvas units of one row of the open list

    void SetValue(int v);  // clamps into the options; fires when the index changes
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void Show();
    void Hide();
    bool expanded() const { return expanded_; }
    void OnPointerClick() override;
    void Start() override { RefreshShownValue(); }
    static void Describe(TypeBuilder<Dropdown>& t);

private:
    bool expanded_ = false;
};

class InputField : public Selectable {
public:
    std::string text;                          // scenes set it without an event; code uses SetText
    int caretPosition = 0;                     // in characters
    int characterLimit = 0;                    // 0: no limit
    Ref<GameObject> textComponent;             // the Text that shows the field's text
    Ref<GameObject> placeholder;               // drawn while the text is empty
    std::vector<EventBinding> onValueChanged;  // with the text
    std::vector<EventBinding> onEndEdit;       // with the text

    void SetText(const std::string& t);  // fires onValueChanged when the text changes
    void SetTextWithoutNotify(const std::string& t);
    void ActivateInputField();
    // Ends editing; onEndEdit fires when the field was being edited.
    void DeactivateInputField();
    bool isFocused() const { return focused_; }
    // Applies a frame's typing: text, Backspace, Delete, Left, Right, Home, End; Return ends editing.
    void ProcessTyping(const InputState& input);
    void OnPointerClick() override { ActivateInputField(); }
    void UpdateVisuals();
    void Start() override { UpdateVisuals(); }
    static void Describe(TypeBuilder<InputField>& t);

private:
    bool focused_ = false;
};

// The engine system: input dispatch, fades and the frame's quads.
class UiSystem : public EngineSystem {
public:
    UiSystem();
    ~UiSystem() override;

    void SetScreenSize(int width, int height);
    Vector2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    void AnimationStep(Scene& scene, float dt) override;
    void Draw(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;

    // Input and fades for one frame (AnimationStep calls it).
    void Update(Scene& scene, const InputState& input, float dt);
    // Lays out and builds the frame's quads (Draw calls it).
    const UiDrawData& BuildDrawData(Scene& scene);
    const UiDrawData& drawData() const { return draw_; }

    // The size and layout a text gets in this rectangle (screen pixels) on a canvas of this scale.
    TextFit FitText(const Text& text, const Rect& screenBox, float canvasScale);

    // The interactable widget a tap at this screen point would reach, or null.
    Selectable* HitTest(Scene& scene, Vector2 screenPoint);
    // Whether a tap here would reach a widget, so game input can leave that touch alone.
    bool IsPointerOverUi(Scene& scene, Vector2 screenPoint) { return HitTest(scene, screenPoint) != nullptr; }
    InputField* focusedField() const { return focused_.get(); }
    // Steps this graphic's cross-fade every frame until it ends (Graphic::CrossFadeAlpha asks).
    void Fade(Graphic& graphic);

    FontLibrary& fonts() { return *fonts_; }
    SpriteLibrary& sprites() { return sprites_; }

    // The system of the current engine, or null.
    static UiSystem* Current();

private:
    struct Pointer {
        int id;
        Ref<Selectable> pressed;
        Ref<Dropdown> list;  // a press that started on an open dropdown list
        int listItem = -1;
    };
    void PointerDown(Scene& scene, int id, Vector2 p);
    void PointerMove(int id, Vector2 p);
    void PointerUp(Scene& scene, int id, Vector2 p);
    void UpdateVisuals(Scene& scene);
    const TextLayout& CachedLayout(const std::string& text, int px, float maxWidth, float spacing);
    void StepFades(float dt);

    struct Cache;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<Cache> cache_;
    SpriteLibrary sprites_;
    UiDrawData draw_;
    int width_ = 1280, height_ = 720;
    std::vector<Pointer> pointers_;
    Ref<InputField> focused_;
    std::vector<Ref<Graphic>> fading_;
    bool mouseWasDown_ = false;
};

// Screen size in pixels used for layout: the current UiSystem's, or 1280 x 720 without one.
Vector2 UiScreenSize();

void RegisterUiTypes(TypeRegistry& registry);
// Registers the types and adds a UiSystem to the engine.
UiSystem& InstallUi(Engine& engine);

}  // namespace engine
