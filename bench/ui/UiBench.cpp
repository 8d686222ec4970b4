// Laying out and drawing a settings-style dialog of 40 elements: a panel, a title, eight captioned
// buttons, three toggles with checkmarks and labels, a slider, a dropdown, an input field and
// plain texts. Figures are per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;

// Owns an engine with one scene holding the dialog. The constructor builds the whole tree, so each
// benchmark makes its own Dialog and nothing warmed up in one carries over through this struct to
// the next. The raw pointers refer to objects of the engine and go stale with it.
struct Dialog {
    Engine engine{EngineConfig{}};
    UiSystem* ui = nullptr;
    Scene* scene = nullptr;
    // The texts that BM_DialogFrameNewTexts rewrites: eight button captions, three toggle labels
    // and seven info lines, 18 in all. The title, the dropdown's caption and the input field's
    // text are not added.
    std::vector<Text*> texts;
    int elements = 0;

    // Both anchors are set to the same point, and every element is counted here. The canvas is
    // made directly on the scene and so stays out of the count that BM_DialogFrame checks against
    // 40.
    GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                        Vector2 size) {
        GameObject* o = scene->CreateGameObject(name, parent ? &parent->transform() : nullptr);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        ++elements;
        return o;
    }
    Text* Label(const std::string& name, GameObject* parent, const std::string& s, int size) {
        GameObject* o = Element(name, parent, {0.5f, 0.5f}, {0, 0}, {300, 40});
        auto* rt = o->GetComponent<RectTransform>();
        // Replaces the point anchor and the 300x40 size from Element: the anchors move to the
        // parent's two corners and the size difference becomes zero, so the caption follows its
        // button's size.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        auto* t = o->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = TextAnchor::MiddleCenter;
        texts.push_back(t);
        return t;
    }

    // The UI is installed and given its screen size before the scene is made, and the scene is
    // started only when the tree is complete. Passing false for runFirstFrame leaves the first-use
    // work undone, for a caller that wants to time it.
    explicit Dialog(bool runFirstFrame = true, int width = 1920, int height = 1080) {
        ui = &InstallUi(engine);
        ui->SetScreenSize(width, height);
        scene = &engine.NewEmptyScene();
        GameObject* canvas = scene->CreateGameObject("CanvasControls");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<GraphicRaycaster>();
        GameObject* panel = Element("DialogSettings", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 640});
        panel->AddComponent<Image>()->sprite = "Panel";
        Element("TextSettings", panel, {0.5f, 1}, {0, -40}, {800, 60})->AddComponent<Text>()->text =
            "Settings";
        const char* captions[] = {"Walk", "Backward", "Left",       "Right",
                                  "Run",  "Crouch",   "Flashlight", "Inventory"};
        for (int i = 0; i < 8; ++i) {
            // Two columns and four rows: i % 2 picks the anchor at 0.25 or 0.75, i / 2 moves down
            // 60 a row. "Inventory", i = 7, gets anchor x 0.75 and offset -180.
            GameObject* b = Element(std::string("Button") + captions[i], panel,
                                    {0.25f + 0.5f * static_cast<float>(i % 2), 0.75f},
                                    {0, -60.0f * static_cast<float>(i / 2)}, {300, 50});
            b->AddComponent<Image>()->sprite = "Button";
            b->AddComponent<Button>();
            Label(std::string("Text") + captions[i], b, captions[i], 26);
        }
        // Cyrillic, Japanese and Thai labels, so the text work is not limited to Latin glyphs.
        const char* toggles[] = {"Смягчение мыши", "マウスのスムージング", "ปรับเมาส์ให้นุ่มนวล"};
        for (int i = 0; i < 3; ++i) {
            GameObject* t = Element("Toggle" + std::to_string(i), panel, {0.1f, 0.3f},
                                    {0, -50.0f * static_cast<float>(i)}, {40, 40});
            t->AddComponent<Image>()->sprite = "Button";
            GameObject* check = Element("Checkmark" + std::to_string(i), t, {0.5f, 0.5f}, {0, 0}, {32, 32});
            check->AddComponent<Image>()->sprite = "Checkmark";
            auto* toggle = t->AddComponent<Toggle>();
            toggle->graphic = check;
            GameObject* label = Element("Label" + std::to_string(i), t, {1, 0.5f}, {170, 0}, {300, 40});
            auto* lt = label->AddComponent<Text>();
            lt->text = toggles[i];
            lt->fontSize = 24;
            texts.push_back(lt);
        }
        GameObject* slider = Element("SliderSensitivity", panel, {0.7f, 0.3f}, {0, 0}, {300, 30});
        slider->AddComponent<Image>()->sprite = "Panel";
        GameObject* handle = Element("HandleSensitivity", slider, {0, 0.5f}, {0, 0}, {30, 30});
        handle->AddComponent<Image>()->sprite = "Knob";
        slider->AddComponent<Slider>()->handleRect = handle;
        GameObject* dropdown = Element("DropdownQuality", panel, {0.7f, 0.2f}, {0, 0}, {300, 44});
        dropdown->AddComponent<Image>()->sprite = "Button";
        auto* dd = dropdown->AddComponent<Dropdown>();
        dd->options = {"Very low", "Low", "Medium", "High", "Very high", "Ultra"};
        dd->value = 3;
        dd->captionText = Element("LabelQuality", dropdown, {0.5f, 0.5f}, {0, 0}, {280, 40});
        dd->captionText->AddComponent<Text>()->fontSize = 24;
        GameObject* field = Element("InputFieldInteract", panel, {0.7f, 0.1f}, {0, 0}, {200, 44});
        field->AddComponent<Image>()->sprite = "InputField";
        auto* input = field->AddComponent<InputField>();
        input->text = "E";
        input->textComponent = Element("TextInteract", field, {0.5f, 0.5f}, {0, 0}, {180, 40});
        input->textComponent->AddComponent<Text>()->fontSize = 24;
        const char* lines[] = {"Sensitivity",
                               "Quality",
                               "Key bindings",
                               "감도",
                               "画质",
                               "Empfindlichkeit",
                               "The settings are saved at once."};
        for (int i = 0; i < 7; ++i) {
            // Offsets grow by 30 a line from the anchor near the panel's edge, from 0 for the
            // first to 180 for the seventh.
            GameObject* o = Element("Info" + std::to_string(i), panel, {0.5f, 0.05f},
                                    {0, 30.0f * static_cast<float>(i)}, {900, 30});
            auto* t = o->AddComponent<Text>();
            t->text = lines[i];
            t->fontSize = 20;
            texts.push_back(t);
        }
        engine.StartScene();
        if (runFirstFrame) engine.Frame(1 / 60.0f);
    }
};

// The steady state: nothing changes between frames.
void BM_DialogFrame(benchmark::State& state) {
    Dialog d;
    // The figures are only comparable for a fixed dialog size. An error set before the loop makes
    // the loop below run no iterations, so a changed dialog reports the error instead of a time.
    if (d.elements != 40) state.SkipWithError("the dialog is not 40 elements");
    size_t quads = 0;
    for (auto _ : state) {
        // The constructor has already run one frame, so first-use costs are not in this figure.
        d.ui->Update(*d.scene, d.engine.input(), 1 / 60.0f);
        quads = d.ui->BuildDrawData(*d.scene).quads.size();
        benchmark::DoNotOptimize(quads);
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_DialogFrame)->Unit(benchmark::kMicrosecond);

// Every text rewritten each frame, as a language switch or a ticking counter forces a new layout.
void BM_DialogFrameNewTexts(benchmark::State& state) {
    Dialog d;
    long n = 0;
    for (auto _ : state) {
        ++n;
        // All 18 texts get the same string within one iteration, "Option 1" in the first, and the
        // number grows so that no string returns during the run.
        for (Text* t : d.texts) t->text = "Option " + std::to_string(n);  // never seen before: shaped anew
        d.ui->Update(*d.scene, d.engine.input(), 1 / 60.0f);
        benchmark::DoNotOptimize(d.ui->BuildDrawData(*d.scene).quads.size());
    }
}
BENCHMARK(BM_DialogFrameNewTexts)->Unit(benchmark::kMicrosecond);

// First frame of a fresh scene: sprite pictures and glyphs are drawn for the first time.
void BM_DialogFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Building the engine and the tree is kept off the clock, and so is the teardown below.
        // Only the first BuildDrawData is timed; passing false keeps the constructor from doing
        // that work beforehand.
        auto d = std::make_unique<Dialog>(false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(d->ui->BuildDrawData(*d->scene).quads.size());
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
// Each iteration builds a whole engine off the clock, which the library's own choice of count
// would not allow for; the fixed five bounds the real running time.
BENCHMARK(BM_DialogFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DialogHitTest(benchmark::State& state) {
    Dialog d;
    // The centre of the default 1920x1080 screen, which is also the point the panel is anchored
    // to. The tree does not change between iterations, so each one repeats the same query.
    Vector2 p{960, 540};
    for (auto _ : state) benchmark::DoNotOptimize(d.ui->HitTest(*d.scene, p));
}
BENCHMARK(BM_DialogHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
