/*
 * Adds one automation command that clicks a widget as a mouse would. The target is looked up and
 * its screen centre hit-tested first, so a failed check raises a script error before the input
 * state is touched. The click is then written into the engine's input and spread over two frames,
 * press in the first and release in the second.
 */
#include "engine/ui/UiScript.h"

#include <string>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

void Tap(const std::vector<std::string>& w, ScriptContext& context) {
    GameObject* o = context.FindObject(w[1]);
    if (!o) throw ScriptError("no object '" + w[1] + "'");
    auto* widget = o->GetComponent<Selectable>();
    auto* rect = o->GetComponent<RectTransform>();
    if (!widget || !rect) throw ScriptError("object '" + w[1] + "' is not a widget");
    UiSystem* ui = context.engine().GetSystem<UiSystem>();
    if (!ui) throw ScriptError("tap needs the UI");
    const Rect r = rect->GetScreenRect();
    // Centre of the widget in pixels: a rectangle at (100, 50) sized 200 x 40 is tapped at (200,
    // 70).
    const Vector2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // A tap reaches only what a player's finger would: a hidden, covered or switched-off widget fails.
    Selectable* reached = ui->HitTest(*context.engine().activeScene(), p);
    if (reached != widget)
        throw ScriptError("a tap on '" + w[1] + "' reaches " +
                          (reached ? "'" + reached->gameObject().name + "'" : std::string("nothing")));
    InputState& in = context.engine().input();
    in.mousePosition = p;
    in.mouseButton = in.mouseButtonDown = true;
    context.Advance(1);
    // The release uses the point of the press, so that it can count as a click.
    in.mousePosition = p;
    in.mouseButton = false;
    in.mouseButtonUp = true;
    context.Advance(1);
}

}  // namespace

void AddUiScriptCommands() {
    ScriptCommand tap;
    tap.help =
        "  tap OBJECT                       press and release the mouse on the widget OBJECT (2 frames); fails\n"
        "                                   when a click there would reach something else\n";
    tap.check = [](const std::vector<std::string>& w) {
        if (w.size() != 2) throw ScriptError("usage: tap OBJECT");
    };
    tap.run = Tap;
    AddScriptCommand("tap", tap);
}

}  // namespace engine
