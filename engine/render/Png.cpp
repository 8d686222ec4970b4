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
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        SetError(error, file.string() + ": " + image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        SetError(error, file.string() + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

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
