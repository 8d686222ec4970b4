#pragma once
// The UI's command for automation scripts: `tap OBJECT` presses and releases the mouse at the middle
// of a widget, through the same routing a player's click takes.

namespace engine {

void AddUiScriptCommands();

}  // namespace engine
