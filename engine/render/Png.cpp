/*
 * Reads and writes PNG files through libpng's simplified png_image interface, with 8-bit RGBA in
 * memory on both sides. Reading takes two steps, header first and pixels second, so that the size
 * can be checked before the buffer is allocated. Both functions report failure by returning false,
 * with a message if the caller wants one.
 */
#include <png.h>

#include <cstdio>

#include "engine/render/TextureImage.h"

namespace engine {

namespace {
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}
}  // namespace

bool ReadPng(const std::filesystem::path& file, TextureImage& out, std::string* error) {
    // A pipe or a device would never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        SetError(error, file.string() + ": not a picture file");
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        SetError(error, file.string() + ": " + image.message);
        return false;
    }
    // A few bytes may declare a picture of gigabytes; no texture of the game comes near this.
    constexpr png_uint_32 kMaxSide = 8192;
    if (image.width > kMaxSide || image.height > kMaxSide) {
        SetError(error, file.string() + ": larger than 8192 pixels a side");
        // A begun read holds libpng memory until it is finished or freed, so leaving early must
        // free it.
        png_image_free(&image);
        return false;
    }
    // The format has to be set before the buffer is sized, as PNG_IMAGE_SIZE depends on it. At the
    // limit, 8192 * 8192 * 4 is 256 MiB.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // On failure here `out` has already been resized.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        SetError(error, file.string() + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

// img.rgba must hold width * height * 4 bytes; the length isn't checked here.
bool WritePng(const std::filesystem::path& file, const TextureImage& img, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.c_str(), 0, img.rgba.data(), 0, nullptr)) {
        SetError(error, file.string() + ": " + image.message);
        return false;
    }
    return true;
}

}  // namespace engine
