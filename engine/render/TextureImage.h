#pragma once
// CPU-side RGBA8 pictures: the procedural surface textures, loaded PNG files and screenshots.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    uint8_t* Pixel(int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// Surfaces of the house, made by our own code so that no texture files are needed.
enum class TextureKind { None = 0, Wood, Plaster, Wallpaper, Concrete, Metal, Tiles, Grass, Asphalt, Image };

// "wood" -> Wood; TextureKind::None for an unknown name.
TextureKind TextureKindFromName(const std::string& name);
const char* TextureKindName(TextureKind kind);

// A tiling size x size greyish-detail picture of the surface; the material's base colour tints it.
// The same kind always gives the same pixels.
TextureImage GenerateTexture(TextureKind kind, int size = 128);

// The smaller levels of a picture's mipmaps, each half the one before (rounded down, at least 1)
// down to 1 x 1, every texel the mean of the up to four texels it covers. Made here rather than by
// the GL: the software rasteriser compiles a shader for every kind of texture it makes mipmaps of,
// which costs more at start than the averaging itself.
std::vector<TextureImage> MipChain(const TextureImage& base);

// PNG files, 8-bit RGBA. Return false and fill `error` on failure.
bool ReadPng(const std::filesystem::path& file, TextureImage& out, std::string* error = nullptr);
bool WritePng(const std::filesystem::path& file, const TextureImage& image, std::string* error = nullptr);

}  // namespace engine
