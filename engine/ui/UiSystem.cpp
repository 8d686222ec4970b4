// Layout walk, input routing and quad building for every canvas of the scene.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/ui/Ui.h"

namespace engine {

namespace detail {
// Defined in Widgets.cpp and shared with RectTransform, so that drawing, hit testing and
// GetScreenRect place objects by the same rules.
float CanvasScale(Canvas* canvas, Vector2 screen);
Rect PlaceInParent(const Rect& parent, const RectTransform& rt);
Canvas* RootCanvas(const GameObject& o);
}  // namespace detail

namespace {

// One laid-out object of a live canvas, in drawing order.
struct Placed {
    GameObject* object;
    // In pixels, already multiplied by scale.
    Rect screen;
    Canvas* root;
    bool takesInput;  // the root canvas's input receiver is enabled
    // Canvas units to pixels; font sizes still have to be multiplied by it.
    float scale;
};

// Nested canvases are left out because Walk reaches them through their root. The sort is stable,
// so canvases with equal sortingOrder keep the scene's order and do not swap places between
// frames.
std::vector<Canvas*> RootCanvases(Scene& scene) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.Live<Canvas>())
        if (detail::RootCanvas(c->gameObject()) == c) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// Adds an object before its children, so children draw over their parent and later siblings over
// earlier ones. Rectangles are passed down in canvas units and scaled only when stored: at scale
// 2, (10, 20, 100, 30) is stored as (20, 40, 200, 60).
void Walk(GameObject& o, const Rect& parent, float scale, Canvas* root, bool takesInput,
          std::vector<Placed>& out) {
    if (!o.activeSelf()) return;
    // A switched-off canvas hides everything under it, nested ones included.
    if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled) return;
    Rect r = parent;
    // The root canvas covers the screen whatever its own RectTransform says; an object without a
    // RectTransform takes over its parent's rectangle.
    if (&o != &root->gameObject())
        if (auto* rt = o.GetComponent<RectTransform>()) r = detail::PlaceInParent(parent, *rt);
    out.push_back(
        Placed{&o, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}, root, takesInput, scale});
    for (Transform* child : o.transform().children())
        Walk(child->gameObject(), r, scale, root, takesInput, out);
}

// Lists the visible objects of the scene from back to front. The screen is divided by the canvas
// scale to get the root rectangle: 1920 x 1080 at scale 1.5 gives 1280 x 720 canvas units. Without
// an enabled GraphicRaycaster on the root canvas its objects are drawn but take no input.
std::vector<Placed> LayOut(Scene& scene, Vector2 screen) {
    std::vector<Placed> out;
    for (Canvas* c : RootCanvases(scene)) {
        float s = detail::CanvasScale(c, screen);
        auto* ray = c->GetComponent<GraphicRaycaster>();
        Walk(c->gameObject(), Rect{0, 0, screen.x / s, screen.y / s}, s, c, ray && ray->enabled, out);
    }
    return out;
}

// The first interactable widget at or above this object, within its canvas.
Selectable* WidgetAbove(GameObject& o) {
    // Climbs because the graphic that was hit is often a child of the widget, such as the label of
    // a button. A widget that is not interactable is passed over, and the climb goes on to its
    // ancestors.
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->IsInteractable()) return s;
        if (t->gameObject().GetComponent<Canvas>() && !t->parent()) break;
    }
    return nullptr;
}

// An object without an enabled raycast target lets the point through to whatever lies beneath it.
bool HasHittableGraphic(GameObject& o) {
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled && g->raycastTarget) return true;
    return false;
}

// Rectangle of the open list in pixels, one row per option, placed right below the dropdown. Three
// options of height 20 at scale 2 make a list 120 high: under a dropdown at y = 200 it starts at y
// = 80, while at y = 100 it would start at -20 and so opens upwards.
Rect ListRect(Dropdown& d, Vector2 screen) {
    auto* rt = d.GetComponent<RectTransform>();
    Rect r = rt ? rt->GetScreenRect() : Rect{};
    float s = detail::CanvasScale(detail::RootCanvas(d.gameObject()), screen);
    float h = static_cast<float>(d.options.size()) * d.itemHeight * s;
    float y = r.y - h;
    if (y < 0) y = r.y + r.height;  // no room below: open upwards
    return {r.x, y, r.width, h};
}

// Index of the list row under the point, or -1 when the point is outside the list or there are no
// options.
int ListItemAt(Dropdown& d, Vector2 screen, Vector2 p) {
    Rect lr = ListRect(d, screen);
    if (!RectTransformUtility::RectangleContainsScreenPoint(lr, p) || d.options.empty()) return -1;
    float itemH = lr.height / static_cast<float>(d.options.size());
    // Rows count from the top while y grows upwards. With a list from y = 80 to 200 and rows of
    // 40, a point at y = 150 gives 50 / 40 = 1.25, so row 1.
    int fromTop = static_cast<int>((lr.y + lr.height - p.y) / itemH);
    // The bottom edge counts as inside but divides to one row too many: y = 80 in that list gives
    // 3, which is brought back to 2.
    return std::clamp(fromTop, 0, static_cast<int>(d.options.size()) - 1);
}

// Returns the first expanded dropdown that can still be used and closes the unusable ones met
// before it. Input and drawing both ask here, so the list that is shown is the one that takes the
// presses.
Dropdown* OpenDropdown(Scene& scene) {
    // A copy: hiding a list may switch widgets on or off.
    const auto& live = scene.Live<Dropdown>();
    std::vector<Dropdown*> dropdowns(live.begin(), live.end());
    for (Dropdown* d : dropdowns)
        if (d->expanded()) {
            if (d->IsInteractable()) return d;
            d->Hide();
        }
    return nullptr;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Everything a layout depends on, in pixels. The hash only picks the bucket; equality compares all
// four fields, so texts with the same hash are not mixed up.
struct LayoutKey {
    std::string text;
    int px;
    int maxWidth;
    float spacing;
    bool operator==(const LayoutKey&) const = default;
};
struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const {
        return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.px) * 0x9E3779B1u) ^
               (static_cast<size_t>(k.maxWidth) << 20) ^ std::hash<float>()(k.spacing);
    }
};

}  // namespace

// Text layouts are kept between frames: most texts do not change from one frame to the next.
struct UiSystem::Cache {
    // An unordered_map does not move its elements when others are added, so references to layouts
    // last until the map is cleared. FitText and the text drawing rely on this.
    std::unordered_map<LayoutKey, TextLayout, LayoutKeyHash> layouts;
    // Best-fit sizes by text, size range, rectangle and wrapping.
    std::unordered_map<std::string, int> fitted;
};

// Finds the layout or builds it on first use. The reference points into the cache; do not keep it
// past the next BuildDrawData, which may clear the maps.
const TextLayout& UiSystem::CachedLayout(const std::string& text, int px, float maxWidth, float spacing) {
    // The width is cut to whole pixels and the layout is built with that same number, so an entry
    // does not depend on which caller came first: 200.2 and 200.9 share the entry for 200. A width
    // of 0 is what callers pass for text that does not wrap.
    LayoutKey key{text, px, static_cast<int>(std::floor(std::max(0.0f, maxWidth))), spacing};
    auto it = cache_->layouts.find(key);
    if (it == cache_->layouts.end())
        it = cache_->layouts
                 .emplace(key, fonts_->Layout(text, static_cast<float>(px), static_cast<float>(key.maxWidth),
                                              spacing))
                 .first;
    return it->second;
}

// Picks the pixel size at which the text goes into the box, which is in screen pixels; the font
// sizes of the component are multiplied by scale. The full size is kept unless bestFit is on and
// the text either overflows or had to break a word.
TextFit UiSystem::FitText(const Text& text, const Rect& box, float scale) {
    const float maxWidth = text.wrapping ? box.width : 0;
    auto layoutAt = [&](int px) -> const TextLayout& {
        return CachedLayout(text.text, px, maxWidth, text.lineSpacing);
    };
    // Half a pixel of slack: rectangles and pen positions are rounded to whole pixels when drawn.
    auto within = [&](const TextLayout& l) {
        return l.width <= box.width + 0.5f && l.height <= box.height + 0.5f;
    };
    // At least one pixel, however small the scale. A fontSize of 20 at scale 1.5 starts the search
    // at 30.
    const int top = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    const TextLayout* full = &layoutAt(top);
    TextFit fit{static_cast<float>(top), full, within(*full)};
    if (!text.bestFit || text.text.empty() || (fit.fits && full->forcedBreaks == 0)) return fit;

    // A minFontSize above fontSize is treated as fontSize, and the clamp keeps the range within 1
    // to top, so the search below tries at least one size.
    const int bottom = std::clamp(
        static_cast<int>(std::lround(static_cast<float>(std::min(text.minFontSize, text.fontSize)) * scale)), 1,
        top);
    std::string key = text.text;
    // The control character parts the text from the numbers; without it "A" with size 12 and "A1"
    // with size 2 would begin with the same key. Whatever affects the fit must be part of this
    // key, or a stale size is found.
    key += '\x1f' + std::to_string(top) + ' ' + std::to_string(bottom) + ' ' +
           std::to_string(static_cast<int>(box.width)) + ' ' + std::to_string(static_cast<int>(box.height)) +
           (text.wrapping ? " w " : " n ") + std::to_string(text.lineSpacing);
    int px = -1;
    if (auto it = cache_->fitted.find(key); it != cache_->fitted.end()) {
        px = it->second;
    } else {
        // The largest size that fits without breaking a word, else the largest that fits at all.
        int anyFit = -1;
        // Goes down one pixel at a time and stops at the first size without a broken word. If 27
        // fits only with a broken word and 24 fits cleanly, 24 is chosen; if no size down to
        // bottom is clean, 27 is.
        for (int p = top; p >= bottom && px < 0; --p) {
            const TextLayout& l = layoutAt(p);
            if (!within(l)) continue;
            if (l.forcedBreaks == 0) px = p;
            if (anyFit < 0) anyFit = p;
        }
        // When nothing fits, the smallest size is used and the result reports that it does not
        // fit.
        if (px < 0) px = anyFit >= 0 ? anyFit : bottom;
        cache_->fitted.emplace(key, px);
    }
    const TextLayout& l = layoutAt(px);
    // The fit is tested again because only the size is cached, under box sizes cut to whole
    // pixels.
    return {static_cast<float>(px), &l, within(l)};
}

UiSystem::UiSystem() : fonts_(std::make_unique<FontLibrary>()), cache_(std::make_unique<Cache>()) {}
// Defined here, where Cache is a complete type, as its unique_ptr needs that to delete it.
UiSystem::~UiSystem() = default;

// Null when there is no engine or it has no UI system; callers must check.
UiSystem* UiSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<UiSystem>() : nullptr;
}

// At least 1 x 1, so that a window reported with no size does not give the canvases an empty root
// rectangle.
void UiSystem::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void UiSystem::OnSceneUnloading(Scene&) {
    // Presses, fades and focus refer to objects of the scene that is going away. They are dropped
    // without firing release or end-of-edit events.
    pointers_.clear();
    fading_.clear();
    focused_ = nullptr;
    mouseWasDown_ = false;
}

// Without a current engine the fades and visuals still advance, on an empty input. That input is
// static because Update takes it by reference.
void UiSystem::AnimationStep(Scene& scene, float dt) {
    Engine* e = Engine::Current();
    static const InputState kNoInput;
    Update(scene, e ? e->input() : kNoInput, dt);
}

void UiSystem::Draw(Scene& scene) {
    BuildDrawData(scene);
}

// Goes through the layout backwards, from the topmost object down, and returns the first usable
// widget. A hit graphic with no such widget at or above it does not end the search. The layout is
// made anew on each call, so changes by handlers earlier in the frame are already seen.
Selectable* UiSystem::HitTest(Scene& scene, Vector2 p) {
    std::vector<Placed> placed = LayOut(scene, screenSize());
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!it->takesInput || !it->root->enabled) continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(it->screen, p)) continue;
        if (!HasHittableGraphic(*it->object)) continue;
        if (Selectable* s = WidgetAbove(*it->object)) return s;
    }
    return nullptr;
}

// Starts a press and remembers which widget or list row it belongs to until PointerUp. An open
// dropdown list takes the press before anything else, so widgets under or beside the list do not
// react to it.
void UiSystem::PointerDown(Scene& scene, int id, Vector2 p) {
    Pointer ptr{id, nullptr, nullptr, -1};
    if (Dropdown* open = OpenDropdown(scene)) {
        int item = ListItemAt(*open, screenSize(), p);
        if (item >= 0) {
            ptr.list = open;
            ptr.listItem = item;
        } else {
            // A tap outside an open list only closes it.
            open->Hide();
        }
        // Recorded even when the press only closed the list: its release then finds an entry
        // without a target and does nothing.
        pointers_.push_back(ptr);
        return;
    }
    Selectable* target = HitTest(scene, p);
    // Pressing anything but the edited field ends the edit before the new target hears of the
    // press. focused_ itself is cleared later, when Update finds the field no longer focused.
    if (focused_ && focused_.get() != target) focused_->DeactivateInputField();
    if (target) {
        ptr.pressed = target;
        target->OnPointerDown(p);
    }
    pointers_.push_back(ptr);
}

// Moves go to the widget that was pressed, even when the pointer has left it, so a slider follows
// a finger that strays off its track.
void UiSystem::PointerMove(int id, Vector2 p) {
    for (Pointer& ptr : pointers_)
        if (ptr.id == id && ptr.pressed) ptr.pressed->OnDrag(p);
}

void UiSystem::PointerUp(Scene& scene, int id, Vector2 p) {
    auto it =
        std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& ptr) { return ptr.id == id; });
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs: a handler may unload the scene, which clears
    // pointers_ and would leave the iterator dangling.
    Pointer ptr = *it;
    pointers_.erase(it);
    if (Dropdown* list = ptr.list.get()) {
        // A row is chosen only when the release is on the row that was pressed; released
        // elsewhere, the list stays open.
        if (list->expanded() && ListItemAt(*list, screenSize(), p) == ptr.listItem) {
            // Closed before the value changes, so a handler of onValueChanged finds the list shut.
            list->Hide();
            list->SetValue(ptr.listItem);
        }
        return;
    }
    Selectable* pressed = ptr.pressed.get();
    if (!pressed) return;
    // Tested before OnPointerUp, whose handlers may move or hide the widget.
    bool over = HitTest(scene, p) == pressed;
    pressed->OnPointerUp(p, over);
    // A click needs the release to be over the widget and the widget still interactable after its
    // release handlers.
    if (over && pressed->IsInteractable()) {
        pressed->OnPointerClick();
        if (auto* field = dynamic_cast<InputField*>(pressed); field && field->isFocused()) focused_ = field;
    }
}

// One UI frame: fades, pointers, typing, visuals. Typing comes after the pointers, so a field
// focused by this frame's click already receives this frame's keys, and the visuals come last to
// show the results.
void UiSystem::Update(Scene& scene, const InputState& input, float dt) {
    StepFades(dt);

    if (!input.touches.empty()) {
        for (const Touch& t : input.touches) {
            switch (t.phase) {
                case TouchPhase::Began:
                    PointerDown(scene, t.fingerId, t.position);
                    break;
                case TouchPhase::Moved:
                    PointerMove(t.fingerId, t.position);
                    break;
                case TouchPhase::Stationary:
                    break;
                case TouchPhase::Ended:
                    PointerUp(scene, t.fingerId, t.position);
                    break;
                case TouchPhase::Canceled: {
                    // A canceled touch lets go without a click.
                    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                                           [&](const Pointer& ptr) { return ptr.id == t.fingerId; });
                    if (it != pointers_.end()) {
                        // Passing false for over still tells the widget that it was released.
                        if (Selectable* s = it->pressed.get()) s->OnPointerUp(t.position, false);
                        pointers_.erase(it);
                    }
                    break;
                }
            }
        }
    } else {
        // The pointer is used when no finger is down, so a backend that mirrors touches as clicks
        // does not press twice.
        constexpr int kMouse = -1;
        // Press, move and release are handled in this order, so a press and release reported in
        // the same frame still make a click. The move is skipped in the press frame, as
        // PointerDown has already passed on the position.
        if (input.mouseButtonDown) PointerDown(scene, kMouse, input.mousePosition);
        if (input.mouseButton && !input.mouseButtonDown) PointerMove(kMouse, input.mousePosition);
        if (input.mouseButtonUp) PointerUp(scene, kMouse, input.mousePosition);
    }

    if (InputField* field = focused_.get()) {
        // Focus may have ended since the last frame, through a press elsewhere or a call from
        // code.
        if (!field->isFocused()) {
            focused_ = nullptr;
        } else {
            field->ProcessTyping(input);
            // Typing can end the edit too, as the Return key does.
            if (!field->isFocused()) focused_ = nullptr;
        }
    }
    UpdateVisuals(scene);
}

// Keeps each graphic in the list once. A new fade on a graphic already listed only changes the
// graphic's own values; a second entry would advance it twice per frame.
void UiSystem::Fade(Graphic& graphic) {
    for (const Ref<Graphic>& g : fading_)
        if (g.get() == &graphic) return;
    fading_.emplace_back(&graphic);
}

void UiSystem::StepFades(float dt) {
    // A fade on an inactive object waits for it; one whose graphic is gone is dropped.
    std::erase_if(fading_, [dt](const Ref<Graphic>& ref) {
        Graphic* g = ref.get();
        if (!g) return true;
        if (g->gameObject().activeInHierarchy()) g->StepFade(dt);
        return !g->fading();
    });
}

// Copies the text of each field into its text component every frame, so text assigned directly to
// the field, without SetText, is shown as well.
void UiSystem::UpdateVisuals(Scene& scene) {
    const auto& live = scene.Live<InputField>();
    std::vector<InputField*> fields(live.begin(), live.end());
    for (InputField* f : fields) {
        f->UpdateVisuals();
        if (f->isFocused() && focused_.get() != f) focused_ = f;  // activated from code
    }
}

// Rebuilds the quads of the whole UI in painting order: canvases back to front, then an open
// dropdown list. The result is a member that the next call overwrites.
const UiDrawData& UiSystem::BuildDrawData(Scene& scene) {
    Engine* engine = Engine::Current();
    long frame = engine ? engine->frameCount() : 0;
    sprites_.SetFrame(frame);
    sprites_.Collect(frame);
    Cache& cache = *cache_;
    // Both caches are emptied whole once they pass 4000 entries, since a text that changes every
    // frame, such as a timer, would otherwise make them grow without end. This is done before any
    // layout of this frame is taken.
    if (cache.layouts.size() > 4000) cache.layouts.clear();
    if (cache.fitted.size() > 4000) cache.fitted.clear();

    Vector2 screen = screenSize();
    // Placeholders of fields with text, which are not drawn.
    std::set<const GameObject*> hidden;
    for (InputField* f : scene.Live<InputField>())
        if (!f->text.empty() && f->placeholder) hidden.insert(f->placeholder.get());

    // The edited field's caret, blinking on game time.
    const GameObject* caretObject = nullptr;
    long caretByte = -1;
    bool caretOn = false;
    if (InputField* f = focused_.get(); f && f->isFocused() && f->textComponent) {
        caretObject = f->textComponent.get();
        std::u32string chars = DecodeUtf8(f->text);
        // caretPosition counts characters, but glyph clusters are byte offsets, so the text before
        // the caret is encoded to get its length. In "né" a caret at 2 becomes byte 3. A position
        // outside the text is brought to its nearest end.
        size_t n = std::min(chars.size(), static_cast<size_t>(std::max(0, f->caretPosition)));
        caretByte = static_cast<long>(EncodeUtf8(std::u32string_view(chars).substr(0, n)).size());
        double t = engine ? engine->time() : 0;
        // Shown in the first half of every second; without an engine the time is 0 and the caret
        // stays on.
        caretOn = std::fmod(t, 1.0) < 0.5;
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read before any glyph is requested, so that growth of the atlas during this pass is
        // noticed at the end.
        int generation = fonts_->atlasGeneration();
        draw_.screenWidth = width_;
        draw_.screenHeight = height_;
        draw_.quads.clear();
        const UiImage* atlas = &fonts_->atlas();

        // caretByte >= 0 also draws a caret before that byte of the text.
        auto drawText = [&](const std::string& str, const Rect& box, float pxSize, TextAnchor align,
                            bool wrap, float spacing, Color color, long caretAt = -1) {
            // Empty text still goes on when a caret is asked for, so an empty field under edit
            // shows one.
            if (pxSize < 1 || (str.empty() && caretAt < 0)) return;
            int px = static_cast<int>(std::lround(pxSize));
            const TextLayout& l = CachedLayout(str, px, wrap ? box.width : 0, spacing);
            // The anchor is read as row * 3 + column, rows from the top: 5 is row 1, column 2, the
            // middle right.
            int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
            // Upper edge of the text block, with y growing upwards. For a box from y = 100 to 140
            // and text 20 high, the three rows give 140, 130 and 120.
            float top = row == 0   ? box.y + box.height
                        : row == 1 ? box.y + (box.height + l.height) * 0.5f
                                   : box.y + l.height;
            top = std::round(top);
            // Taken before glyphs are requested; if the atlas grows below, these sizes are out of
            // date and the second pass replaces the quads.
            float aw = static_cast<float>(atlas->width), ah = static_cast<float>(atlas->height);
            if (caretAt >= 0) {
                // The caret sits at the pen position of the first glyph at or after it, else ends the text.
                float cx = col == 0 ? box.x : col == 1 ? box.x + box.width * 0.5f : box.x + box.width;
                float lineTop = top;
                for (size_t li = 0; li < l.lines.size(); ++li) {
                    const TextLine& line = l.lines[li];
                    float x0 = col == 0   ? box.x
                               : col == 1 ? box.x + (box.width - line.width) * 0.5f
                                          : box.x + box.width - line.width;
                    // Stays in force when no glyph matches, which leaves the caret at the end of
                    // the last line.
                    cx = x0 + line.width;
                    lineTop = top - static_cast<float>(li) * l.lineHeight;
                    bool found = false;
                    for (int gi = line.firstGlyph; gi < line.firstGlyph + line.glyphCount; ++gi) {
                        const ShapedGlyph& sg = l.glyphs[static_cast<size_t>(gi)];
                        // Compared with >= because a caret inside a ligature has no glyph of its
                        // own and moves on to the next one.
                        if (static_cast<long>(sg.cluster) >= caretAt) {
                            cx = x0 + sg.x;
                            found = true;
                            break;
                        }
                    }
                    if (found) break;
                }
                // If the layout gives no line height, one is estimated from the size: 27.2 for 20
                // px.
                float lh = l.lineHeight > 0 ? l.lineHeight : pxSize * 1.36f;
                UiQuad caret;
                caret.screen = {std::round(cx), lineTop - lh, std::max(1.0f, std::round(pxSize / 16)), lh};
                caret.color = color;
                draw_.quads.push_back(caret);
            }
            for (const TextLine& line : l.lines) {
                float x0 = col == 0   ? box.x
                           : col == 1 ? box.x + (box.width - line.width) * 0.5f
                                      : box.x + box.width - line.width;
                for (int gi = line.firstGlyph; gi < line.firstGlyph + line.glyphCount; ++gi) {
                    const ShapedGlyph& sg = l.glyphs[static_cast<size_t>(gi)];
                    AtlasGlyph g = fonts_->Glyph(sg.font, sg.glyph, px);
                    // Glyphs without pixels, such as spaces, need no quad; their advance is
                    // already in the pen positions.
                    if (g.width == 0 || g.height == 0) continue;
                    UiQuad q;
                    // Rounded to whole pixels so that each texel of the glyph lands on one screen
                    // pixel.
                    float gx = std::round(x0 + sg.x) + static_cast<float>(g.left);
                    // sg.y runs down from the top of the block and g.top rises from there. With
                    // top 130, sg.y 16 and g.top 12 the glyph's upper edge is at 126; a glyph 14
                    // high then starts at y = 112.
                    float gyTop = top - std::round(sg.y) + static_cast<float>(g.top);
                    q.screen = {gx, gyTop - static_cast<float>(g.height), static_cast<float>(g.width),
                                static_cast<float>(g.height)};
                    q.uv = {static_cast<float>(g.x) / aw, static_cast<float>(g.y) / ah,
                            static_cast<float>(g.width) / aw, static_cast<float>(g.height) / ah};
                    q.color = color;
                    q.image = atlas;
                    draw_.quads.push_back(q);
                }
            }
        };

        auto drawImage = [&](const std::string& sprite, Rect r, Color color, const Image* fill) {
            if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
            UiQuad q;
            q.screen = r;
            q.uv = {0, 0, 1, 1};
            q.color = color;
            if (!sprite.empty())
                q.image = sprites_.Get(sprite, static_cast<int>(std::lround(r.width)),
                                       static_cast<int>(std::lround(r.height)));
            // Screen rectangle and texture coordinates are cut by the same share, so a partly
            // filled picture is cropped and not squeezed.
            if (fill && fill->type == Image::Type::Filled) {
                float a = Mathf::Clamp01(fill->fillAmount);
                if (a <= 0) return;
                if (fill->fillMethod == Image::FillMethod::Horizontal) {
                    // At 0.25 a picture 200 wide shows its left 50 pixels; with fillOrigin 1 it is
                    // moved right by 150 and shows the texture from u = 0.75.
                    q.screen.width = r.width * a;
                    q.uv.width = a;
                    if (fill->fillOrigin == 1) {
                        q.screen.x = r.x + r.width * (1 - a);
                        q.uv.x = 1 - a;
                    }
                } else {
                    q.screen.height = r.height * a;
                    q.uv.height = a;
                    if (fill->fillOrigin == 1) {
                        q.screen.y = r.y + r.height * (1 - a);  // from the top
                    } else {
                        q.uv.y = 1 - a;  // v runs down from the top of the picture
                    }
                }
            }
            draw_.quads.push_back(q);
        };

        for (const Placed& p : LayOut(scene, screen)) {
            // Leaves out only this object; its children are entries of their own and are still
            // drawn.
            if (hidden.count(p.object)) continue;
            Selectable* widget = p.object->GetComponent<Selectable>();
            for (Graphic* g : p.object->GetComponents<Graphic>()) {
                if (!g->enabled) continue;
                Color c = g->color;
                c.a *= g->GetAlpha();
                if (auto* img = ComponentAs<Image>(g, g->componentClass())) {
                    // The state tint reaches images on the widget's own object, not its texts or
                    // the images of its children.
                    if (widget && widget->enabled) {
                        Color tint = !widget->IsInteractable() ? widget->disabledColor
                                     : widget->pressed()       ? widget->pressedColor
                                                               : widget->normalColor;
                        c = Multiply(c, tint);
                    }
                    drawImage(img->sprite, p.screen, c, img);
                } else if (auto* txt = ComponentAs<Text>(g, g->componentClass())) {
                    // fontSize is in canvas units and becomes pixels here.
                    float px = static_cast<float>(txt->fontSize) * p.scale;
                    if (txt->bestFit) px = FitText(*txt, p.screen, p.scale).pixelSize;
                    drawText(txt->text, p.screen, px, txt->alignment,
                             txt->wrapping, txt->lineSpacing, c,
                             caretObject == p.object && caretOn ? caretByte : -1);
                }
            }
        }

        // An open dropdown list goes over everything.
        if (Dropdown* open = OpenDropdown(scene)) {
            Rect lr = ListRect(*open, screen);
            float s = detail::CanvasScale(detail::RootCanvas(open->gameObject()), screen);
            drawImage("Panel", lr, Color(0.12f, 0.12f, 0.14f, 0.96f), nullptr);
            float itemH = open->itemHeight * s;
            for (size_t i = 0; i < open->options.size(); ++i) {
                // Row 0 is at the top, matching ListItemAt: in a list from y = 80 to 200 with rows
                // of 40 it starts at y = 160.
                Rect item{lr.x, lr.y + lr.height - static_cast<float>(i + 1) * itemH, lr.width, itemH};
                // The highlight of the current value is added before the label, so it lies behind
                // the text.
                if (static_cast<int>(i) == open->value) drawImage("", item, Color(1, 1, 1, 0.15f), nullptr);
                Rect label{item.x + 10 * s, item.y, item.width - 20 * s, item.height};
                drawText(open->options[i], label, itemH * 0.5f, TextAnchor::MiddleLeft, false, 1,
                         Color::white());
            }
        }
        // Quads built before the atlas grew point at old texture coordinates: build once more.
        if (fonts_->atlasGeneration() == generation) break;
    }
    return draw_;
}

}  // namespace engine
