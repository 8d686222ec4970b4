#pragma once
// Sprites drawn by code: every picture is generated at the pixel size it is shown at, so it stays
// crisp at any screen scale. Images name a sprite; the library makes and caches one picture per name
// and size. The engine has the widgets' plain pictures; a game registers its own (SpritePaint.h has
// the tools).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/UiDrawData.h"

namespace engine {

// A version number no other UI image has had: a renderer that caches textures by image address must
// not mistake a new picture at a reused address for the old one.
uint64_t NextUiImageVersion();

class SpriteLibrary {
public:
    // Fills image.rgba for image.width x image.height (already sized, transparent).
    using Painter = std::function<void(UiImage& image)>;

    // With the widgets' built-in sprites: White, Panel, Button, InputField, Checkmark, Knob, Arrow.
    SpriteLibrary();

    void Register(const std::string& name, Painter painter);
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;

    // The picture at this size (clamped to 1..2048 pixels a side); null for an unknown name.
    const UiImage* Get(const std::string& name, int width, int height);
    // Drops the pictures that no frame asked for since the given frame count.
    void Collect(long frame, long keepFrames = 120);
    void SetFrame(long frame) { frame_ = frame; }
    size_t cachedCount() const { return cache_.size(); }

private:
    struct Entry {
        std::unique_ptr<UiImage> image;
        long lastFrame = 0;
    };
    std::map<std::string, Painter> painters_;
    std::map<std::tuple<std::string, int, int>, Entry> cache_;
    long frame_ = 0;
};

}  // namespace engine
