// What the caption-fit tests of the menu and of the chapter's interface share: the languages and
// screen sizes they try, laying every canvas out at a size, and the reason a text does not fit.
#pragma once

#include <sstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

namespace captionfit {

inline const char* const kLanguages[] = {"en", "ru", "es", "pr", "de", "fr", "it", "jp", "kr", "cn", "thai", "tr", "id"};
inline const engine::Vector2 kScreens[] = {{1280, 720}, {800, 480}};

// Lays the canvases out as if every one were live.
inline void UseScreen(engine::UiSystem& ui, engine::Scene& scene, engine::Vector2 size) {
    ui.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    for (engine::CanvasScaler* s : scene.FindObjectsOfType<engine::CanvasScaler>()) s->enabled = true;
}

// Where the text stands, the text, and why it does not fit; empty when it does.
inline std::string Misfit(engine::UiSystem& ui, engine::Text& text) {
    auto* rt = text.GetComponent<engine::RectTransform>();
    if (!rt || text.text.empty()) return {};
    engine::Canvas* root = nullptr;
    for (engine::Transform* t = &text.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) root = c;
    if (!root) return {};
    const engine::Rect box = rt->GetScreenRect();
    engine::TextFit fit = ui.FitText(text, box, root->scaleFactor);
    if (fit.fits) return {};
    std::ostringstream out;
    out << text.gameObject().name << " \"" << text.text << "\": " << fit.layout->width << " x " << fit.layout->height
        << " px at " << fit.pixelSize << " px in " << box.width << " x " << box.height;
    return out.str();
}

}  // namespace captionfit
