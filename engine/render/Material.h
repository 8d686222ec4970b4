#pragma once
// Materials: a shared asset that renderers list. Scene files name them; a name is looked up as
// data/materials/NAME.yaml under the data root, else read as a short description:
//     "wood", "plaster #8c8370", "#202020", "lamp #ffd8a0 glow #ffc070"
// (a texture kind and/or a base colour, optionally "glow COLOUR" for an emissive lamp material).

#include <memory>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/TextureImage.h"

namespace engine {

class Material : public Asset {
public:
    static constexpr const char* kAssetKind = "material";

    Color baseColor = Color::white();
    TextureKind texture = TextureKind::None;
    std::shared_ptr<const TextureImage> image;  // texture == Image: a loaded picture (mesh UVs)
    Color emission = Color::black();            // added light; lamp shades glow with it
    float tiling = 1.0f;                        // procedural textures: repeats per world unit
    float smoothness = 0.2f;                    // 0 matte to 1 glossy highlight

    bool emissive() const { return emission.r > 0 || emission.g > 0 || emission.b > 0; }

    static std::shared_ptr<Material> Create(const std::string& name, Color baseColor,
                                            TextureKind texture = TextureKind::None);
    // Parses the short description above; throws ValueError for words it does not know.
    static std::shared_ptr<Material> FromDescription(const std::string& description);
    // Reads a material file (keys baseColor, texture, image, emission, tiling, smoothness); image
    // paths are relative to `dataRoot`. Throws ValueError naming the file.
    static std::shared_ptr<Material> FromFile(const std::filesystem::path& file,
                                              const std::filesystem::path& dataRoot);
};

// "#rrggbb" or "#rrggbbaa"; throws ValueError.
Color ParseHexColor(const std::string& text);

}  // namespace engine
