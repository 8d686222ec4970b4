#pragma once
// The pictures of the head-up display and the menu's sound button, drawn by code at the size they are
// shown: the movement pad, the aim dot, the flashlight battery with 0 to 5 lit segments, the blood at
// the edges of the screen, the speaker on and off.

namespace engine {
class SpriteLibrary;
}

namespace Pomby {

// PadBorder, PadKnob, AimDot, Battery0 .. Battery5, BloodOverlay, SoundOn, SoundOff.
void RegisterHudSprites(engine::SpriteLibrary& sprites);

}  // namespace Pomby
