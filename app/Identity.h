#pragma once
// How the game shows itself on the desktop: the window's title and class, and the icon. The icon is
// drawn by code, so the launcher's PNG files, its SVG file and the window's icon are one picture.

#include <string>

#include "engine/render/TextureImage.h"

namespace engine {
struct DesktopOptions;
}

inline constexpr const char* kGameTitle = "Duskhouse";
// The desktop entry is duskhouse.desktop: launchers match windows to it by this class name.
inline constexpr const char* kGameClass = "duskhouse";
inline constexpr int kWindowIconSize = 64;

// The icon at size x size pixels, RGBA with soft edges; transparent outside its rounded square.
engine::TextureImage DrawIcon(int size);
// The same picture as a scalable SVG document.
std::string IconSvg();

// Gives a window the game's title, class name and icon.
void SetGameIdentity(engine::DesktopOptions& options);
