/*
 * Builds materials from given values, from a short line of words, or from a data file. Both text
 * routes read colours through ParseHexColor and texture names through TextureKindFromName, and
 * both fill in a default Material, so whatever the text omits keeps its default. Bad input ends in
 * a ValueError instead of a half-filled material; for files, Fail puts the place of the offending
 * node before the message.
 */
#include "engine/render/Material.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/data/DataFile.h"

namespace engine {

namespace {
[[noreturn]] void Fail(const DataNode& at, const std::string& why) { throw ValueError(at.Where() + ": " + why); }

// Maps two hex digits to 0..1: "80" is 128, which gives about 0.502. ParseHexColor checks the
// digits beforehand, since stoi would report bad ones with its own exception type.
float Hex2(const std::string& s, size_t at) {
    return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
}
}  // namespace

Color ParseHexColor(const std::string& text) {
    bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    // The cast matters because isxdigit is undefined for negative char values, which bytes beyond
    // ASCII can be.
    for (size_t i = 1; ok && i < text.size(); ++i)
        ok = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!ok) throw ValueError("not a colour (#rrggbb): \"" + text + "\"");
    return {Hex2(text, 1), Hex2(text, 3), Hex2(text, 5), text.size() == 9 ? Hex2(text, 7) : 1.0f};
}

std::shared_ptr<Material> Material::Create(const std::string& name, Color baseColor, TextureKind texture) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->baseColor = baseColor;
    m->texture = texture;
    return m;
}

std::shared_ptr<Material> Material::FromDescription(const std::string& description) {
    auto m = std::make_shared<Material>();
    m->name = description;
    std::istringstream in(description);
    std::string word;
    bool any = false;
    // Words apply from left to right and a later one overwrites an earlier: "lamp #ffd8a0" ends
    // with the written colour, "#ffd8a0 lamp" with the lamp's own.
    while (in >> word) {
        any = true;
        if (word == "glow") {
            std::string c;
            if (!(in >> c)) throw ValueError("material \"" + description + "\": glow needs a colour");
            m->emission = ParseHexColor(c);
        } else if (word[0] == '#') {
            m->baseColor = ParseHexColor(word);
        } else if (word == "lamp") {
            m->baseColor = {1.0f, 0.95f, 0.85f, 1.0f};
        } else if (TextureKind k = TextureKindFromName(word);
                   k != TextureKind::None && k != TextureKind::Image) {
            // Image is excluded above because a description has no word that names a picture.
            m->texture = k;
            if (k == TextureKind::Metal || k == TextureKind::Tiles) m->smoothness = 0.6f;
        } else {
            throw ValueError("material \"" + description + "\": unknown word \"" + word + "\"");
        }
    }
    if (!any) throw ValueError("empty material name");
    return m;
}

std::shared_ptr<Material> Material::FromFile(const std::filesystem::path& file,
                                             const std::filesystem::path& dataRoot) {
    DataNode n;
    try {
        n = ReadDataFile(file);
    } catch (const DataError& e) {
        throw ValueError(e.what());
    }
    auto text = [&](const char* key) -> const std::string& {
        const DataNode& v = n[key];
        if (!v.IsScalar()) Fail(v, std::string(key) + " must be a single value");
        return v.Text();
    };
    auto number = [&](const char* key) {
        const DataNode& v = n[key];
        std::optional<double> d = v.Number();
        // The range is checked before the cast, since converting a double too large for float is
        // undefined.
        if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) Fail(v, std::string(key) + " must be a number");
        return static_cast<float>(*d);
    };
    auto colour = [&](const char* key) {
        const std::string& written = text(key);
        try {
            return ParseHexColor(written);
        } catch (const ValueError& e) {
            // ParseHexColor sees only the text, so its message is thrown again with the node's
            // place added.
            Fail(n[key], e.what());
        }
    };
    if (!n.IsMap()) Fail(n, "a material file is a mapping");
    auto m = std::make_shared<Material>();
    m->name = file.stem().string();
    if (n["baseColor"]) m->baseColor = colour("baseColor");
    if (n["emission"]) m->emission = colour("emission");
    if (n["tiling"]) m->tiling = number("tiling");
    if (n["smoothness"]) m->smoothness = number("smoothness");
    if (n["texture"]) {
        m->texture = TextureKindFromName(text("texture"));
        if (m->texture == TextureKind::None || m->texture == TextureKind::Image)
            Fail(n["texture"], "unknown texture kind \"" + text("texture") + "\"");
    }
    // Handled after the texture key, so the picture wins when both are given.
    if (n["image"]) {
        auto img = std::make_shared<TextureImage>();
        std::string error;
        if (!ReadPng(dataRoot / text("image"), *img, &error)) Fail(n["image"], error);
        m->image = img;
        m->texture = TextureKind::Image;
    }
    return m;
}

}  // namespace engine
