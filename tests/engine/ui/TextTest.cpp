// Text: every shipped copy in every language draws with no missing glyph, the right CJK face is
// chosen, Thai marks sit on their bases, and lines wrap where they may.
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>

#include "UiFixture.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

// One font library for the whole file: opening the CJK collection is the slow part.
FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

std::string FaceOf(const ShapedGlyph& g) {
    return Fonts().FaceNames().at(static_cast<size_t>(g.font));
}

TEST(FontChainTest, AllFacesOfTheChainAreInstalled) {
    EXPECT_TRUE(Fonts().missingFiles().empty());
    EXPECT_EQ(Fonts().FaceNames(),
              (std::vector<std::string>{"Noto Sans", "Noto Sans Thai", "Noto Sans CJK JP", "Noto Sans CJK KR",
                                        "Noto Sans CJK SC"}));
}

TEST(FontChainTest, EveryCopyOfEveryTextTableDrawsWithNoMissingGlyph) {
    const char* languages[] = {"EN", "RU", "ES", "PR",   "DE", "FR", "IT",
                               "JP", "KR", "CN", "Thai", "TR", "ID"};
    int checked = 0;
    for (const char* table : {"gameplay", "menu"}) {
        fs::path dir = fs::path(DUSK_SOURCE_ROOT) / "data" / "text" / table;
        std::vector<std::string> texts;
        for (const char* lang : languages) {
            fs::path file = dir / (std::string(lang) + ".yaml");
            ASSERT_TRUE(fs::exists(file)) << file;
            YAML::Node root = YAML::LoadFile(file.string());
            ASSERT_TRUE(root.IsMap()) << file;
            for (const auto& kv : root) texts.push_back(kv.second.as<std::string>());
        }
        // The values the fields hold before a language is applied show too.
        for (const auto& field : YAML::LoadFile((dir / "fields.yaml").string()))
            texts.push_back(field["initial"].as<std::string>());

        for (const std::string& text : texts) {
            TextLayout l = Fonts().Layout(text, 24, 600);
            EXPECT_EQ(l.missing, 0) << table << ": " << text;
            for (const ShapedGlyph& g : l.glyphs) {
                if (g.glyph == 0) {
                    ADD_FAILURE() << table << ": missing glyph in \"" << text << "\" at byte " << g.cluster;
                    break;
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(FontChainTest, UncoveredCodePointsAreReported) {
    // Egyptian hieroglyphs are in none of the faces: the check above would catch such a text.
    TextLayout l = Fonts().Layout("A\U00013000B", 24);
    EXPECT_EQ(l.missing, 1);
    EXPECT_FALSE(Fonts().Covers(U'\U00013000'));
    EXPECT_TRUE(Fonts().Covers(U'ก'));
}

TEST(FontChainTest, EachScriptDrawsFromItsFace) {
    struct Case {
        const char* text;
        const char* face;  // of the first glyph
    };
    const Case cases[] = {
        {"Open", "Noto Sans"},          {"Открыть", "Noto Sans"},     {"เปิด", "Noto Sans Thai"},
        {"열기", "Noto Sans CJK KR"},   {"打开", "Noto Sans CJK SC"},  // Han with no kana: Chinese forms
        {"開ける", "Noto Sans CJK JP"},  // kana in the text: Japanese forms for the Han too
    };
    for (const auto& c : cases) {
        TextLayout l = Fonts().Layout(c.text, 24);
        ASSERT_FALSE(l.glyphs.empty()) << c.text;
        for (const ShapedGlyph& g : l.glyphs) EXPECT_EQ(FaceOf(g), c.face) << c.text;
    }
    // Digits and punctuation stay in the run they sit in instead of splitting it.
    TextLayout mixed = Fonts().Layout("電池 2 個。", 24);
    for (const ShapedGlyph& g : mixed.glyphs) EXPECT_EQ(FaceOf(g), "Noto Sans CJK SC");
}

// Ink box of a glyph relative to the text origin: x right, y up from the baseline.
struct Ink {
    float left, right, bottom, top;
};
Ink InkOf(const ShapedGlyph& g, int px) {
    AtlasGlyph a = Fonts().Glyph(g.font, g.glyph, px);
    float baselineOffset = -g.y;  // y in the layout is down from the top
    return {g.x + static_cast<float>(a.left), g.x + static_cast<float>(a.left + a.width),
            baselineOffset + static_cast<float>(a.top - a.height),
            baselineOffset + static_cast<float>(a.top)};
}

TEST(ThaiShapingTest, MarksSitOnTheirBases) {
    // THO THAHAN with SARA II above it and MAI EK stacked over the vowel.
    constexpr int px = 64;
    TextLayout l = Fonts().Layout("ที่", px);
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_EQ(l.missing, 0);
    Ink base = InkOf(l.glyphs[0], px), vowel = InkOf(l.glyphs[1], px), tone = InkOf(l.glyphs[2], px);
    // The marks take no room of their own and share the base's cluster.
    EXPECT_EQ(l.glyphs[1].advance, 0);
    EXPECT_EQ(l.glyphs[2].advance, 0);
    EXPECT_EQ(l.glyphs[1].cluster, l.glyphs[0].cluster);
    // Both marks lie over the base, horizontally within it, above its top; the tone mark above the vowel.
    for (const Ink& mark : {vowel, tone}) {
        EXPECT_GT(mark.right, base.left);
        EXPECT_LT(mark.left, base.right + 1);
    }
    EXPECT_GE(vowel.bottom, base.top - 2);
    EXPECT_GT(tone.bottom, vowel.bottom + px * 0.1f);

    // Without a vowel the tone mark sits lower, straight on the consonant (mark positioning, not a fixed
    // spot).
    TextLayout alone = Fonts().Layout("ท่", px);
    ASSERT_EQ(alone.glyphs.size(), 2u);
    Ink lowTone = InkOf(alone.glyphs[1], px);
    EXPECT_LT(lowTone.bottom, tone.bottom - px * 0.05f);
    EXPECT_GE(lowTone.bottom, InkOf(alone.glyphs[0], px).top - 2);
}

std::string LineText(const std::string& text, const TextLayout& l, const TextLine& line) {
    if (line.glyphCount == 0) return "";
    size_t begin = l.glyphs[static_cast<size_t>(line.firstGlyph)].cluster;
    size_t end = begin;
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i)
        end = std::max<size_t>(end, l.glyphs[static_cast<size_t>(i)].cluster);
    // Extend to the end of the last character.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    std::string s = text.substr(begin, end - begin);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(WrapTest, LinesBreakAtSpacesAndFitTheWidth) {
    const std::string text = "The fuse box is in the cellar behind the old door";
    TextLayout one = Fonts().Layout(text, 20);
    ASSERT_EQ(one.lines.size(), 1u);
    float maxWidth = one.width * 0.4f;
    TextLayout l = Fonts().Layout(text, 20, maxWidth);
    ASSERT_GE(l.lines.size(), 3u);
    std::string joined;
    for (const TextLine& line : l.lines) {
        EXPECT_LE(line.width, maxWidth + 0.01f);
        std::string s = LineText(text, l, line);
        EXPECT_NE(s.front(), ' ');
        joined += (joined.empty() ? "" : " ") + s;
    }
    EXPECT_EQ(joined, text);  // no word was split, none lost
    EXPECT_NEAR(l.height, static_cast<float>(l.lines.size()) * l.lineHeight, 1e-3f);
    // Each line is one line height below the previous.
    for (size_t i = 1; i < l.lines.size(); ++i)
        EXPECT_NEAR(l.lines[i].baseline - l.lines[i - 1].baseline, l.lineHeight, 1e-3f);
}

TEST(WrapTest, ScriptsWithoutSpacesAndHardBreaks) {
    struct Case {
        const char* what;
        std::string text;
        float widthShare;  // of the one-line width
    };
    const Case cases[] = {
        {"Japanese", "ゲームをお楽しみいただけていれば幸いです。少しだけお時間をいただけますか？", 0.3f},
        {"Chinese", "请检查您的互联网连接然后再试一次", 0.3f},
        {"Thai", "ต้องใช้กุญแจเพื่อเปิดประตูบานนี้", 0.35f},
        {"one long word", "Unterhaltungselektronik", 0.4f},
    };
    for (const auto& c : cases) {
        TextLayout one = Fonts().Layout(c.text, 24);
        float maxWidth = one.width * c.widthShare;
        TextLayout l = Fonts().Layout(c.text, 24, maxWidth);
        EXPECT_GE(l.lines.size(), 3u) << c.what;
        size_t glyphs = 0;
        for (const TextLine& line : l.lines) {
            EXPECT_LE(line.width, maxWidth + 0.01f) << c.what;
            ASSERT_GT(line.glyphCount, 0) << c.what;
            // A line never starts with a mark: marks stay with their base.
            EXPECT_GT(l.glyphs[static_cast<size_t>(line.firstGlyph)].advance, 0) << c.what;
            glyphs += static_cast<size_t>(line.glyphCount);
        }
        EXPECT_EQ(glyphs, one.glyphs.size()) << c.what;
    }
    // A line feed always breaks; an empty line keeps its height.
    TextLayout hard = Fonts().Layout("Open\n\nClose", 20);
    ASSERT_EQ(hard.lines.size(), 3u);
    EXPECT_EQ(hard.lines[1].glyphCount, 0);
    // No wrapping: one line however narrow.
    EXPECT_EQ(Fonts().Layout("a b c d e f", 20, 0).lines.size(), 1u);
}

class TextDrawTest : public UiTest {};

TEST_F(TextDrawTest, AlignedGlyphQuadsLieInTheirRectangle) {
    ui->SetScreenSize(2560, 1440);  // scale 2: glyphs are rasterised at twice the font size
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("TextQuit", canvas, {0, 0}, {300, 200}, {400, 200});
    auto* text = o->AddComponent<Text>();
    text->text = "Quit the game?";
    text->fontSize = 30;
    text->color = Color(1, 0.5f, 0, 1);
    Start();
    Rect box = Must<RectTransform>(*o).GetScreenRect();
    for (TextAnchor a : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
        text->alignment = a;
        Frame();
        const auto& quads = ui->drawData().quads;
        ASSERT_EQ(quads.size(), 12u);  // letters only: spaces draw nothing
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const UiQuad& q : quads) {
            EXPECT_EQ(q.image, &ui->fonts().atlas());
            EXPECT_EQ(q.color, text->color);
            EXPECT_GT(q.uv.width, 0);
            minX = std::min(minX, q.screen.x);
            maxX = std::max(maxX, q.screen.x + q.screen.width);
            minY = std::min(minY, q.screen.y);
            maxY = std::max(maxY, q.screen.y + q.screen.height);
        }
        EXPECT_GE(minX, box.x);
        EXPECT_LE(maxX, box.x + box.width);
        EXPECT_GE(minY, box.y);
        EXPECT_LE(maxY, box.y + box.height);
        float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
        float boxCx = box.x + box.width * 0.5f, boxCy = box.y + box.height * 0.5f;
        if (a == TextAnchor::UpperLeft) {
            EXPECT_LT(minX - box.x, 10);
            EXPECT_GT(cy, boxCy + 100);
        } else if (a == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(cx, boxCx, 10);
            EXPECT_NEAR(cy, boxCy, 20);
        } else {
            EXPECT_LT(box.x + box.width - maxX, 10);
            EXPECT_LT(cy, boxCy - 100);
        }
    }
    // The glyph height follows the scale: a capital Q at 60 px is well over 30 px tall.
    float tallest = 0;
    for (const UiQuad& q : ui->drawData().quads) tallest = std::max(tallest, q.screen.height);
    EXPECT_GT(tallest, 40);
}

// Best fit keeps a caption inside its rectangle: whole words on as few lines as the height allows,
// shrinking only as far as needed, and never below the floor the scene gives.
TEST_F(TextDrawTest, BestFitShrinksUntilTheCaptionFitsWithoutBreakingWords) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement("TextButton", canvas, {0.5f, 0.5f}, {0, 0}, {220, 60});
    auto* text = o->AddComponent<Text>();
    text->fontSize = 40;
    text->minFontSize = 12;
    Start();
    Rect box = Must<RectTransform>(*o).GetScreenRect();

    struct Case {
        const char* text;
        bool wrapping;
    };
    const Case cases[] = {
        {"OK", true},                              // fits as it is
        {"Schlüsselbelegung", true},               // one long word: shrinks rather than splits
        {"MAUSGLÄTTUNG AKTIVIEREN", true},         // two words: may take two lines
        {"ต้องใช้กุญแจเพื่อเปิดประตูบานนี้", false},  // no spaces and no wrapping: one line
        {"設定をデフォルトに戻す", true},
    };
    for (const Case& c : cases) {
        text->text = c.text;
        text->wrapping = c.wrapping;
        text->bestFit = false;
        TextFit plain = ui->FitText(*text, box, 1);
        text->bestFit = true;
        TextFit fit = ui->FitText(*text, box, 1);
        ASSERT_NE(fit.layout, nullptr);
        EXPECT_TRUE(fit.fits) << c.text;
        EXPECT_LE(fit.layout->width, box.width + 0.5f) << c.text;
        EXPECT_LE(fit.layout->height, box.height + 0.5f) << c.text;
        EXPECT_EQ(fit.layout->forcedBreaks, 0) << c.text;
        EXPECT_GE(fit.pixelSize, 12) << c.text;
        if (plain.fits && plain.layout->forcedBreaks == 0) {
            EXPECT_EQ(fit.pixelSize, 40) << c.text;
        } else {
            EXPECT_LT(fit.pixelSize, 40) << c.text;
            // One pixel larger would no longer fit whole words.
            text->fontSize = static_cast<int>(fit.pixelSize) + 1;
            text->bestFit = false;
            TextFit larger = ui->FitText(*text, box, 1);
            EXPECT_TRUE(!larger.fits || larger.layout->forcedBreaks > 0) << c.text;
            text->fontSize = 40;
        }
    }

    // What is drawn is the fitted size: every glyph stays in the rectangle.
    text->text = "Schlüsselbelegung";
    text->wrapping = true;
    text->bestFit = true;
    Frame();
    ASSERT_FALSE(ui->drawData().quads.empty());
    for (const UiQuad& q : ui->drawData().quads) {
        EXPECT_GE(q.screen.x, box.x - 1);
        EXPECT_LE(q.screen.x + q.screen.width, box.x + box.width + 1);
    }

    // Too long for the floor: the text stays at the floor rather than vanishing.
    text->text = "A caption far too long for so small a button, however small the letters get";
    text->minFontSize = 30;
    TextFit floor = ui->FitText(*text, box, 1);
    EXPECT_FALSE(floor.fits);
    EXPECT_EQ(floor.pixelSize, 30);
}

}  // namespace
}  // namespace uitest
