#include "engine/render/Material.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <sstream>

namespace engine {

namespace {
float Hex2(const std::string& s, size_t at) {
    return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
}
}  // namespace

Color ParseHexColor(const std::string& text) {
    bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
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
    auto fail = [&](const std::string& why) { throw ValueError(file.string() + ": " + why); };
    YAML::Node n;
    try {
        n = YAML::LoadFile(file.string());
    } catch (const YAML::Exception& e) {
        fail(e.what());
    }
    auto m = std::make_shared<Material>();
    m->name = file.stem().string();
    try {
        if (n["baseColor"]) m->baseColor = ParseHexColor(n["baseColor"].as<std::string>());
        if (n["emission"]) m->emission = ParseHexColor(n["emission"].as<std::string>());
        if (n["tiling"]) m->tiling = n["tiling"].as<float>();
        if (n["smoothness"]) m->smoothness = n["smoothness"].as<float>();
        if (n["texture"]) {
            m->texture = TextureKindFromName(n["texture"].as<std::string>());
            if (m->texture == TextureKind::None || m->texture == TextureKind::Image)
                fail("unknown texture kind \"" + n["texture"].as<std::string>() + "\"");
        }
        if (n["image"]) {
            auto img = std::make_shared<TextureImage>();
            std::string error;
            if (!ReadPng(dataRoot / n["image"].as<std::string>(), *img, &error)) fail(error);
            m->image = img;
            m->texture = TextureKind::Image;
        }
    } catch (const YAML::Exception& e) {
        fail(e.what());
    } catch (const ValueError& e) {
        std::string what = e.what();
        if (what.rfind(file.string(), 0) == 0) throw;
        fail(what);
    }
    return m;
}

}  // namespace engine
