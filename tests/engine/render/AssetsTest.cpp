// Meshes, procedural textures, materials and PNG files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureImage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Takes each triangle's face normal from the cross product of two edges and compares it with the
// sum of its three vertex normals. A positive dot product means winding and normals agree. A
// zero-area triangle has a zero cross product, so it counts as wrong too.
TEST(Mesh, EveryBuiltinShapeIsWoundToMatchItsNormals) {
    for (const char* name : {"box", "plane", "quad", "cylinder", "sphere", "capsule", "figure", "picture"}) {
        const MeshData* m = BuiltinMesh(name);
        ASSERT_TRUE(m) << name;
        ASSERT_FALSE(m->indices.empty()) << name;
        ASSERT_EQ(m->indices.size() % 3, 0u) << name;
        int wrong = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            // Must stop the test rather than carry on: the next line reads positions with these
            // indices.
            ASSERT_LT(std::max({a, b, c}), m->vertexCount()) << name;
            Vector3 g = Vector3::Cross(m->Position(b) - m->Position(a), m->Position(c) - m->Position(a));
            if (Vector3::Dot(g, m->Normal(a) + m->Normal(b) + m->Normal(c)) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
        for (size_t i = 0; i < m->vertexCount(); ++i) ASSERT_NEAR(m->Normal(i).Magnitude(), 1, 1e-4) << name;
        // Submeshes cover the indices in order, without gaps.
        uint32_t next = 0;
        // `next` holds where the previous submesh ended, so a gap or an overlap both break the
        // equality. The check after the loop catches a tail of indices that belongs to no submesh.
        for (const auto& sm : m->submeshes) {
            EXPECT_EQ(sm.first, next) << name;
            EXPECT_GT(sm.count, 0u) << name;
            next = sm.first + sm.count;
        }
        EXPECT_EQ(next, m->indices.size()) << name;
    }
    EXPECT_EQ(BuiltinMesh("picture")->submeshes.size(), 2u) << "frame and canvas";
    EXPECT_EQ(BuiltinMesh("teapot"), nullptr);
}

TEST(Mesh, SizesMatchTheirNames) {
    struct Case {
        const char* name;
        Vector3 min, max;
    };
    // Cylinder and capsule are 2 high and 1 across, the box and sphere are 1 along each axis, and
    // the plane has no thickness in y.
    const Case cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const MeshData* m = BuiltinMesh(c.name);
        for (float d : {m->boundsMin.x - c.min.x, m->boundsMin.y - c.min.y, m->boundsMin.z - c.min.z,
                        m->boundsMax.x - c.max.x, m->boundsMax.y - c.max.y, m->boundsMax.z - c.max.z})
            EXPECT_NEAR(d, 0, 1e-3) << c.name;
    }
    // The radius reaches from the centre to a corner: 0.5² three times is 0.75, whose root is
    // about 0.866.
    EXPECT_NEAR(BuiltinMesh("box")->BoundingRadius(), std::sqrt(0.75f), 1e-4);
}

TEST(ProceduralTexture, EachKindIsItsOwnStablePicture) {
    // Holds each picture's raw bytes as a string, so a failed insert means two kinds came out
    // identical.
    std::set<std::string> seen;
    for (TextureKind k :
         {TextureKind::Wood, TextureKind::Plaster, TextureKind::Wallpaper, TextureKind::Concrete,
          TextureKind::Metal, TextureKind::Tiles, TextureKind::Grass, TextureKind::Asphalt}) {
        // Generated twice with the same arguments to show that the result is repeatable.
        TextureImage a = GenerateTexture(k, 64), b = GenerateTexture(k, 64);
        EXPECT_EQ(a.rgba, b.rgba) << TextureKindName(k);
        EXPECT_EQ(a.rgba.size(), 64u * 64u * 4u);
        EXPECT_TRUE(seen.insert(std::string(a.rgba.begin(), a.rgba.end())).second)
            << TextureKindName(k) << " looks like another kind";
        // Not flat: a surface texture has detail.
        int lo = 255, hi = 0;
        // Steps by whole RGBA texels, so only red is sampled for the contrast check.
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            lo = std::min<int>(lo, a.rgba[i]), hi = std::max<int>(hi, a.rgba[i]);
        EXPECT_GT(hi - lo, 10) << TextureKindName(k);
        EXPECT_EQ(TextureKindFromName(TextureKindName(k)), k);
    }
    EXPECT_EQ(TextureKindFromName("marble"), TextureKind::None);
}

TEST(ProceduralTexture, PlasterTilesWithoutASeam) {
    // Opposite edges of a tiling picture differ no more than neighbouring columns inside it.
    TextureImage t = GenerateTexture(TextureKind::Plaster, 128);
    auto diff = [&](int x0, int x1) {
        long s = 0;
        for (int y = 0; y < t.height; ++y) s += std::abs(t.Pixel(x0, y)[0] - t.Pixel(x1, y)[0]);
        return s;
    };
    // Columns 127 and 0 touch once the picture repeats, while 63 and 64 are ordinary neighbours.
    // The extra 2 * 128 = 256 allows two levels per row, so a very smooth middle doesn't make the
    // limit impossibly tight.
    EXPECT_LE(diff(127, 0), 3 * diff(63, 64) + 2 * t.height);
}

TEST(MipChain, HalvesDownToOneTexelAveragingWhatEachCovers) {
    // 4 x 2: left half black, right half white, alpha 200 throughout.
    TextureImage base;
    base.width = 4, base.height = 2;
    base.rgba.assign(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = base.Pixel(x, y);
            p[0] = p[1] = p[2] = x >= 2 ? 255 : 0;
            p[3] = 200;
        }
    // The chain leaves out the base picture itself, so index 0 is already the half-size level.
    std::vector<TextureImage> chain = MipChain(base);
    ASSERT_EQ(chain.size(), 2u);  // 2 x 1, then 1 x 1
    EXPECT_EQ(chain[0].width, 2);
    EXPECT_EQ(chain[0].height, 1);
    // Covers columns 0 and 1, both black; its neighbour covers 2 and 3, both white. No texel at
    // this level mixes the halves.
    EXPECT_EQ(chain[0].Pixel(0, 0)[0], 0);
    EXPECT_EQ(chain[0].Pixel(1, 0)[0], 255);
    EXPECT_EQ(chain[0].Pixel(1, 0)[3], 200);
    EXPECT_EQ(chain[1].width, 1);
    EXPECT_EQ(chain[1].height, 1);
    // The mean of 0 and 255 is 127.5, which has to round up to 128.
    EXPECT_EQ(chain[1].Pixel(0, 0)[0], 128);  // the 1-texel-high level halves across only

    // A surface's last level is its mean colour, within rounding.
    TextureImage wood = GenerateTexture(TextureKind::Wood, 64);
    std::vector<TextureImage> woodChain = MipChain(wood);
    // 64 goes to 32, 16, 8, 4, 2 and 1, which makes six levels.
    ASSERT_EQ(woodChain.size(), 6u);
    long sum = 0;
    for (size_t i = 0; i < wood.rgba.size(); i += 4) sum += wood.rgba[i];
    // Rounding at one level feeds into the next. Six levels at up to half a step each can drift by
    // 3, hence the tolerance.
    EXPECT_NEAR(woodChain.back().Pixel(0, 0)[0], static_cast<double>(sum) / (64 * 64), 3.0);
    // A 1 x 1 picture has nothing left to halve, so the result is empty, not a copy.
    EXPECT_TRUE(MipChain(woodChain.back()).empty());
}

TEST(MaterialDescription, ReadsKindColourAndGlow) {
    auto m = Material::FromDescription("wood #804020");
    EXPECT_EQ(m->texture, TextureKind::Wood);
    EXPECT_NEAR(m->baseColor.r, 0x80 / 255.0f, 1e-4);
    EXPECT_FALSE(m->emissive());
    auto lamp = Material::FromDescription("lamp #ffe0b0 glow #ffc880");
    EXPECT_TRUE(lamp->emissive());
    EXPECT_NEAR(lamp->emission.g, 0xc8 / 255.0f, 1e-4);
    EXPECT_EQ(Material::FromDescription("#202020")->texture, TextureKind::None);
    // In turn: nothing at all, an unknown kind, five hex digits, a glow without its colour, and
    // digits that aren't hex.
    for (const char* bad : {"", "marble", "#12345", "wood glow", "glow #zzzzzz"})
        EXPECT_THROW(Material::FromDescription(bad), ValueError) << '"' << bad << '"';
}

class MaterialFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory, which TearDown deletes whole.
        root = fs::temp_directory_path() / ("dusk_material_test-" + std::to_string(getpid()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path f = root / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Writing to an existing name replaces its content.
        std::ofstream(f) << text;
        return f;
    }
    fs::path root;
};

TEST_F(MaterialFile, LoadsFieldsAndAPicture) {
    TextureImage img;
    img.width = 2, img.height = 1;
    // One opaque red texel and one blue with alpha 128, so a reader or writer that dropped alpha
    // would be noticed.
    img.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_TRUE(WritePng(root / "ghost.png", img));
    auto m = Material::FromFile(
        Write("ghostPic.yaml", "baseColor: \"#ffffff\"\nimage: ghost.png\nsmoothness: 0.5\n"), root);
    EXPECT_EQ(m->name, "ghostPic");
    EXPECT_EQ(m->texture, TextureKind::Image);
    ASSERT_TRUE(m->image);
    EXPECT_EQ(m->image->rgba, img.rgba) << "PNG round trip keeps the pixels, alpha included";
    EXPECT_FLOAT_EQ(m->smoothness, 0.5f);
}

TEST_F(MaterialFile, BadFilesNameTheFile) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Each message must contain the second string as well as the file name. The last text is an
    // unclosed YAML list, so there only the file name is expected.
    const Case cases[] = {{"texture: marble\n", "marble"},
                          {"image: missing.png\n", "missing.png"},
                          {"baseColor: red\n", "red"},
                          {"tiling: [1\n", "bad.yaml"}};
    for (const Case& c : cases) {
        fs::path f = Write("bad.yaml", c.text);
        try {
            Material::FromFile(f, root);
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test by itself.
            ADD_FAILURE() << c.text;
        } catch (const ValueError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("bad.yaml"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

TEST(Png, ReadingSomethingElseFails) {
    fs::path f = fs::temp_directory_path() / ("dusk_not_a_png-" + std::to_string(getpid()) + ".png");
    std::ofstream(f) << "hello";
    TextureImage img;
    std::string error;
    EXPECT_FALSE(ReadPng(f, img, &error));
    EXPECT_NE(error.find("dusk_not_a_png"), std::string::npos);
    fs::remove(f);
}

// A header of a few bytes that declares a picture of 40 gigabytes is refused before any is allocated.
TEST(Png, APictureOfGigabytesIsRefusedFromItsHeader) {
    // The CRC-32 that PNG puts after each chunk, worked out bit by bit: it starts from all ones
    // and is inverted at the end. With correct checksums, the refusal can't be put down to a
    // damaged chunk.
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    // PNG stores integers with the high byte first: 100000 is 0x000186A0 and becomes 00 01 86 A0.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // Width and height 100000, 8-bit RGBA.
    const std::string ihdr = "IHDR" + be32(100000) + be32(100000) + std::string("\x08\x06\x00\x00\x00", 5);
    auto chunk = [&](const std::string& typeAndData) {
        // The length field counts the data without the four-letter type, but the checksum covers
        // both. IHDR has 17 - 4 = 13 bytes, while IDAT and IEND have 0.
        return be32(static_cast<uint32_t>(typeAndData.size() - 4)) + typeAndData + be32(crc(typeAndData));
    };
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk("IDAT") + chunk("IEND");
    fs::path f = fs::temp_directory_path() / ("dusk_huge-" + std::to_string(getpid()) + ".png");
    // Binary mode keeps the line-end bytes in the signature from being translated on platforms
    // that do so.
    std::ofstream(f, std::ios::binary) << png;
    TextureImage img;
    std::string error;
    EXPECT_FALSE(ReadPng(f, img, &error));
    // Checking the wording shows that the size limit caused the refusal, and not the empty IDAT
    // chunk.
    EXPECT_NE(error.find("larger than 8192 pixels a side"), std::string::npos) << error;
    EXPECT_TRUE(img.rgba.empty());
    fs::remove(f);
}

}  // namespace
