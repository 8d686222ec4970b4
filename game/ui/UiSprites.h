#pragma once
// The pictures of the chapter's interface, drawn by code at the size they are shown: dialog panels
// and buttons, the icon buttons, the key pad and its keys, the code paper and the diary page, the
// unlock bar, toggles and sliders; and the head-up display's (HudSprites.h).

namespace engine {
class SpriteLibrary;
}

namespace Pomby {

void RegisterUiSprites(engine::SpriteLibrary& sprites);

}  // namespace Pomby
