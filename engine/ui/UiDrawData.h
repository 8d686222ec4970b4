#pragma once
// What the UI toolkit hands the renderer each frame: textured quads in screen pixels, drawn in order
// with alpha blending over the 3D picture. Images are CPU-side RGBA8; a renderer re-uploads one when
// its version changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
    uint64_t version = 0;       // bumped whenever the pixels change
};

struct UiQuad {
    Rect screen;             // pixels, origin at the bottom left
    Rect uv;                 // 0-1 texture coordinates, v down from the top of the image
    Color color;             // multiplies the texel
    const UiImage* image = nullptr;  // null: a plain colour quad
    Rect clip{0, 0, -1, -1};         // width < 0: no clipping
};

struct UiDrawData {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<UiQuad> quads;
};

}  // namespace engine
