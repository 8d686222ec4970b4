/*
 * Turns UTF-8 text into positioned glyphs and keeps the glyphs' pictures in one atlas. Layout cuts
 * the text at newlines; LayoutParagraph then gives each stretch a font, shapes it with HarfBuzz
 * and breaks it into lines. Glyph is a separate step that draws with FreeType into the atlas, or
 * returns the place stored earlier. Both open font faces on first use and share them. Callers that
 * keep glyph places have to watch atlasGeneration(), which rises when the atlas grows or starts
 * afresh.
 */
#include "engine/ui/Font.h"
#include "engine/ui/Sprites.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace engine {

namespace {

// Positions in kFaceFiles and in Impl::faces, so the three must keep the same order.
constexpr int kLatin = 0, kThai = 1, kJapanese = 2, kKorean = 3, kChinese = 4;

struct FaceFile {
    const char* name;
    const char* file;
    int index;  // face index inside a collection file
};

// Fallback order is chosen per text (see Chain); this is the index order.
constexpr std::array<FaceFile, 5> kFaceFiles{{
    {"Noto Sans", "NotoSans-Regular.ttf", 0},
    {"Noto Sans Thai", "NotoSansThai-Regular.ttf", 0},
    {"Noto Sans CJK JP", "NotoSansCJK-Regular.ttc", 0},
    {"Noto Sans CJK KR", "NotoSansCJK-Regular.ttc", 1},
    {"Noto Sans CJK SC", "NotoSansCJK-Regular.ttc", 2},
}};

// Searched in this order; the first directory that has the file wins.
constexpr std::array<const char*, 2> kFontDirs{"/usr/share/fonts/truetype/noto",
                                               "/usr/share/fonts/opentype/noto"};

// Hiragana and katakana, the small katakana extensions and the half-width forms.
bool IsKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}
// Whole syllables, the single letters that compose them, and the compatibility letters.
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}
bool IsSpace(char32_t c) {
    return c == ' ' || c == 0x3000 || c == '\t' || c == 0xA0;
}

// Characters that any script's font may draw: they stay in the run they sit in.
bool IsCommon(char32_t c) {
    // ASCII digits, spaces and punctuation are common, letters are not: digits after Chinese text
    // stay in its font if it has them, while a Latin word starts a run of its own.
    if (c < 0x80) return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x0300 && c <= 0x036F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF00 && c <= 0xFF65) || c == 0xA0;
}

// Lines may break between any two of these (Chinese and Japanese have no spaces).
bool IsIdeographicBreak(char32_t c) {
    // Hangul is not listed, so between Korean words a line breaks at the spaces.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || IsKana(c) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Closing punctuation never starts a line.
bool IsNoLineStart(char32_t c) {
    static constexpr std::u32string_view kClosers =
        U".,!?:;)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF09\u300D\u300F\uFF1A\uFF1B\u30FC";
    return kClosers.find(c) != std::u32string_view::npos;
}

// Reads the character at i, which must lie inside s, and moves i past it. Bad input gives 0xFFFD
// and moves i by a single byte, so callers' loops always advance and the next call can pick up at
// a valid lead byte.
char32_t DecodeAt(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte tell how many bytes follow: 0xE3 >> 4 is 0xE, so two. A stray
    // continuation byte matches nothing and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each following byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
        c = (c << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) out.push_back(DecodeAt(utf8, i));
    return out;
}

// The reverse of DecodeAt: U+00E9 has 3 above its low six bits and 0x29 in them, which gives C3
// A9.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The faces, the shaping buffer and the atlas are working state that calls change, even those that
// only measure text.
struct FontLibrary::Impl {
    struct Face {
        std::string path;
        int index = 0;
        // Kept apart from `ft` so that a face that failed to open is not tried again.
        bool tried = false;
        FT_Face ft = nullptr;
        hb_blob_t* blob = nullptr;
        hb_face_t* hbFace = nullptr;
        hb_font_t* hb = nullptr;
        float upem = 1000;
        int ftPixelSize = 0;
    };

    FT_Library library = nullptr;
    std::array<Face, kFaceFiles.size()> faces;
    std::vector<std::string> missing;
    hb_buffer_t* buffer = nullptr;

    UiImage atlas;
    // The atlas fills in shelves from the top: the next free place on the current shelf, and the
    // height of its tallest glyph with padding.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int generation = 0;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs;

    Impl() {
        FT_Init_FreeType(&library);
        buffer = hb_buffer_create();
        for (size_t i = 0; i < kFaceFiles.size(); ++i) {
            faces[i].index = kFaceFiles[i].index;
            for (const char* dir : kFontDirs) {
                auto p = std::filesystem::path(dir) / kFaceFiles[i].file;
                if (std::filesystem::exists(p)) {
                    faces[i].path = p.string();
                    break;
                }
            }
            // Listed once per face, so a missing CJK collection appears three times. Nothing is
            // opened here; a file that exists but fails to open is added by Load, with its full
            // path.
            if (faces[i].path.empty()) missing.push_back(kFaceFiles[i].file);
        }
        ResetAtlas(1024);
    }

    ~Impl() {
        for (Face& f : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.hbFace) hb_face_destroy(f.hbFace);
            if (f.blob) hb_blob_destroy(f.blob);
            // Faces go before the library, which would free them itself and leave these pointers
            // dangling.
            if (f.ft) FT_Done_Face(f.ft);
        }
        hb_buffer_destroy(buffer);
        FT_Done_FreeType(library);
    }

    // Faces open on first use: the CJK collection is large and most texts never need it.
    bool Load(int i) {
        Face& f = faces[static_cast<size_t>(i)];
        if (f.tried) return f.ft != nullptr;
        f.tried = true;
        if (f.path.empty()) return false;
        if (FT_New_Face(library, f.path.c_str(), f.index, &f.ft) != 0) {
            f.ft = nullptr;
            missing.push_back(f.path);
            return false;
        }
        // HarfBuzz reads the same file and face index as FreeType, so the glyph numbers it returns
        // while shaping are valid for FT_Load_Glyph.
        f.blob = hb_blob_create_from_file(f.path.c_str());
        f.hbFace = hb_face_create(f.blob, static_cast<unsigned>(f.index));
        f.hb = hb_font_create(f.hbFace);
        f.upem = static_cast<float>(hb_face_get_upem(f.hbFace));
        // Shaping in font units; layout scales to pixels, so one font object serves every size.
        hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
        return true;
    }

    // Glyph 0 is the font's missing-glyph box, so it counts as not having the character. Asking
    // opens the face, which is why the order in which faces are asked matters.
    bool Has(int i, char32_t c) {
        return Load(i) && FT_Get_Char_Index(faces[static_cast<size_t>(i)].ft, c) != 0;
    }

    // Han characters look different in Japanese and Chinese: kana in the text say which it is.
    std::array<int, 5> Chain(const std::u32string& text) const {
        // The whole text decides, not one paragraph. Kana win over Hangul when both occur, and Han
        // characters alone lead to the Chinese font.
        bool kana = std::any_of(text.begin(), text.end(), IsKana);
        bool hangul = std::any_of(text.begin(), text.end(), IsHangul);
        if (kana) return {kLatin, kThai, kJapanese, kChinese, kKorean};
        if (hangul) return {kLatin, kThai, kKorean, kChinese, kJapanese};
        return {kLatin, kThai, kChinese, kJapanese, kKorean};
    }

    void ResetAtlas(int size) {
        atlas.width = atlas.height = size;
        // All texels are white and only alpha varies, so filtering at a glyph's edge does not
        // blend in a dark colour.
        atlas.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
        for (size_t p = 3; p < atlas.rgba.size(); p += 4) atlas.rgba[p] = 0;
        atlas.version = NextUiImageVersion();
        shelfX = shelfY = shelfHeight = 0;
        glyphs.clear();
        ++generation;
    }

    // Doubles the side from 1024 to 2048 to 4096. At 4096 it starts again at 1024 and forgets all
    // glyphs, so their earlier places no longer hold.
    void GrowAtlas() {
        if (atlas.width >= 4096) {
            ResetAtlas(1024);
            return;
        }
        int oldSize = atlas.width;
        std::vector<uint8_t> old = std::move(atlas.rgba);
        int size = oldSize * 2;
        atlas.width = atlas.height = size;
        atlas.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
        for (size_t p = 3; p < atlas.rgba.size(); p += 4) atlas.rgba[p] = 0;
        // Copied row by row because the row length changes: row 1 starts at texel 1024 in the old
        // picture and at 2048 in the new one.
        for (int row = 0; row < oldSize; ++row)
            std::memcpy(&atlas.rgba[static_cast<size_t>(row * size) * 4],
                        &old[static_cast<size_t>(row * oldSize) * 4], static_cast<size_t>(oldSize) * 4);
        // Existing rectangles keep their pixel place; only their texture coordinates change.
        shelfX = 0;
        // Closes the current shelf and goes on below it, clear of the rectangles already placed.
        shelfY += shelfHeight;
        shelfHeight = 0;
        atlas.version = NextUiImageVersion();
        ++generation;
    }

    // A glyph without ink, such as a space, comes back with zero size and takes no room in the
    // atlas; so does one that cannot be loaded.
    AtlasGlyph Rasterise(int font, uint32_t glyph, int px) {
        AtlasGlyph out;
        if (!Load(font)) return out;
        Face& f = faces[static_cast<size_t>(font)];
        // The size is state of the FreeType face, so it is set only when it differs from the last
        // one used.
        if (f.ftPixelSize != px) {
            FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(px));
            f.ftPixelSize = px;
        }
        if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return out;
        const FT_GlyphSlot slot = f.ft->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.width = static_cast<int>(bm.width);
        out.height = static_cast<int>(bm.rows);
        if (out.width == 0 || out.height == 0) return out;
        constexpr int kPad = 1;
        // Growing moves the shelf and may start the atlas over, so both checks run again after it.
        // In an atlas 1024 wide, a glyph of 30 at shelfX 1000 needs 1031 and goes to the next
        // shelf.
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (shelfX + out.width + kPad > atlas.width) {
                shelfX = 0;
                shelfY += shelfHeight;
                shelfHeight = 0;
            }
            if (shelfY + out.height + kPad <= atlas.height) break;
            GrowAtlas();
        }
        // Place and target pointer are taken only after the loop, since growing replaces the pixel
        // buffer.
        out.x = shelfX;
        out.y = shelfY;
        for (int row = 0; row < out.height; ++row) {
            // The pitch is the distance between bitmap rows in bytes and can be larger than the
            // width.
            const unsigned char* src = bm.buffer + row * bm.pitch;
            uint8_t* dst = &atlas.rgba[(static_cast<size_t>(out.y + row) * static_cast<size_t>(atlas.width) +
                                        static_cast<size_t>(out.x)) *
                                       4];
            for (int col = 0; col < out.width; ++col) dst[col * 4 + 3] = src[col];
        }
        // The spare texel keeps filtering from picking up the neighbouring glyph.
        shelfX += out.width + kPad;
        shelfHeight = std::max(shelfHeight, out.height + kPad);
        atlas.version = NextUiImageVersion();
        return out;
    }

    struct Run {
        int font;
        size_t begin, end;  // bytes
    };

    struct Unit {  // one cluster: the glyphs that draw one or more characters together
        size_t firstGlyph, glyphCount;
        float advance;
        char32_t firstChar;
    };

    // Works on the bytes [begin, end) of the whole text and appends to `out`, so lines of earlier
    // paragraphs push this one down. It goes from font runs to shaped glyphs, then to units that
    // must stay together, then to lines.
    void LayoutParagraph(std::string_view text, size_t begin, size_t end, float px, float maxWidth,
                         float lineHeight, float ascent, const std::array<int, 5>& chain, TextLayout& out) {
        // Split into runs, one font each.
        std::vector<Run> runs;
        int current = -1;
        for (size_t i = begin; i < end;) {
            size_t at = i;
            char32_t c = DecodeAt(text, i);
            int font = -1;
            // Staying in the current font keeps a comma or space from cutting a run in two, which
            // would also cut the shaping. The font must really have the character, or the chain is
            // asked.
            if (current >= 0 && IsCommon(c) && Has(current, c)) {
                font = current;
            } else {
                for (int f : chain)
                    if (Has(f, c)) {
                        font = f;
                        break;
                    }
            }
            // No face has the character: it is counted and left to the current font, which draws
            // its missing-glyph box.
            if (font < 0) {
                ++out.missing;
                font = current >= 0 ? current : kLatin;
            }
            if (runs.empty() || runs.back().font != font)
                runs.push_back(Run{font, at, i});
            else
                runs.back().end = i;
            current = font;
        }

        std::vector<ShapedGlyph> shaped;
        std::vector<Unit> units;
        for (const Run& run : runs) {
            if (!Load(run.font)) continue;
            Face& f = faces[static_cast<size_t>(run.font)];
            // With 1000 units per em and 20 pixels the scale is 0.02, so an advance of 600 units
            // becomes 12 pixels.
            float scale = px / f.upem;
            hb_buffer_clear_contents(buffer);
            // The whole text is passed with a range, so clusters come back as byte offsets into
            // `text`, which the DecodeAt below relies on. It also lets HarfBuzz see the characters
            // around the run.
            hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()),
                               static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(f.hb, buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                ShapedGlyph sg;
                sg.font = run.font;
                sg.glyph = info[g].codepoint;
                sg.cluster = info[g].cluster;
                sg.advance = static_cast<float>(pos[g].x_advance) * scale;
                sg.x = static_cast<float>(pos[g].x_offset) * scale;  // offset for now; pen added below
                // Font coordinates point up while lines go down, hence the sign.
                sg.y = -static_cast<float>(pos[g].y_offset) * scale;
                // Glyphs of one cluster form one unit, so a line break cannot part a letter from
                // its marks.
                if (!units.empty() && shaped.back().cluster == sg.cluster && shaped.back().font == sg.font) {
                    units.back().glyphCount++;
                    units.back().advance += sg.advance;
                } else {
                    size_t at = sg.cluster;
                    units.push_back(Unit{shaped.size(), 1, sg.advance, DecodeAt(text, at)});
                }
                shaped.push_back(sg);
            }
        }

        auto canBreakBefore = [&](size_t i) {
            char32_t prev = units[i - 1].firstChar, c = units[i].firstChar;
            // Tested first, so that closing punctuation stays on the line even between ideographs,
            // where a break is otherwise allowed. Spaces stay at the end of the line they follow.
            if (IsNoLineStart(c) || IsSpace(c)) return false;
            if (IsSpace(prev)) return true;
            return IsIdeographicBreak(c) || IsIdeographicBreak(prev);
        };

        // Places the units [from, to) on a new line, turning the glyphs' offsets into positions.
        // An empty range still makes a line, which gives blank paragraphs their height. The width
        // stops at the last unit that is not a space.
        auto emitLine = [&](size_t from, size_t to) {
            TextLine line;
            line.firstGlyph = static_cast<int>(out.glyphs.size());
            // With a line height of 27.24 and an ascent of 21.38, the third line has its baseline
            // at 2 * 27.24 + 21.38 = 75.86.
            line.baseline = static_cast<float>(out.lines.size()) * lineHeight + ascent;
            float pen = 0, inked = 0;
            for (size_t u = from; u < to; ++u) {
                for (size_t g = 0; g < units[u].glyphCount; ++g) {
                    ShapedGlyph sg = shaped[units[u].firstGlyph + g];
                    sg.x += pen;
                    sg.y += line.baseline;
                    pen += sg.advance;
                    out.glyphs.push_back(sg);
                }
                if (!IsSpace(units[u].firstChar)) inked = pen;
            }
            line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
            line.width = inked;
            out.width = std::max(out.width, inked);
            out.lines.push_back(line);
        };

        size_t lineStart = 0, lastBreak = 0;
        float x = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            if (i > lineStart && canBreakBefore(i)) lastBreak = i;
            // A line takes at least one unit, however wide, or a narrow maxWidth would produce
            // empty lines. The small margin absorbs rounding, so text laid out at its own measured
            // width does not wrap. A maxWidth of 0 or less turns wrapping off.
            if (maxWidth > 0 && i > lineStart && !IsSpace(units[i].firstChar) &&
                x + units[i].advance > maxWidth + 0.01f) {
                // lastBreak equal to lineStart means that this line has offered no place to break,
                // so it ends just before unit i.
                size_t brk = lastBreak > lineStart ? lastBreak : i;
                if (brk == i) ++out.forcedBreaks;
                emitLine(lineStart, brk);
                lineStart = brk;
                while (lineStart < i && IsSpace(units[lineStart].firstChar)) ++lineStart;
                lastBreak = lineStart;
                x = 0;
                // Units after the break move down with it: with a break at 6 and the overflow at
                // 9, units 6 to 8 already fill part of the new line.
                for (size_t u = lineStart; u < i; ++u) x += units[u].advance;
            }
            x += units[i].advance;
        }
        emitLine(lineStart, units.size());
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
FontLibrary::~FontLibrary() = default;

// Names the faces whose file was found at construction, whether or not they have been opened.
std::vector<std::string> FontLibrary::FaceNames() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < kFaceFiles.size(); ++i)
        if (!impl_->faces[i].path.empty()) out.push_back(kFaceFiles[i].name);
    return out;
}

const std::vector<std::string>& FontLibrary::missingFiles() const {
    return impl_->missing;
}

// Stops at the first face that has the character; one that no face has makes all of them open.
bool FontLibrary::Covers(char32_t codePoint) {
    for (int f = 0; f < static_cast<int>(kFaceFiles.size()); ++f)
        if (impl_->Has(f, codePoint)) return true;
    return false;
}

TextLayout FontLibrary::Layout(std::string_view utf8, float pixelSize, float maxWidth, float lineSpacing) {
    TextLayout out;
    // Line metrics come from the Latin face so that mixed-script texts keep an even line pitch.
    float ascent = pixelSize * 1.069f, descent = pixelSize * 0.293f;
    if (impl_->Load(kLatin)) {
        FT_Face f = impl_->faces[kLatin].ft;
        float upem = static_cast<float>(f->units_per_EM);
        ascent = static_cast<float>(f->ascender) / upem * pixelSize;
        // FreeType gives the descender as a negative number below the baseline.
        descent = -static_cast<float>(f->descender) / upem * pixelSize;
    }
    out.lineHeight = (ascent + descent) * lineSpacing;
    auto chain = impl_->Chain(DecodeUtf8(utf8));
    size_t begin = 0;
    // Runs once more after the last newline, so "a\n" makes two lines and an empty text makes one.
    while (true) {
        size_t nl = utf8.find('\n', begin);
        size_t end = nl == std::string_view::npos ? utf8.size() : nl;
        // Drops the carriage return of a Windows line ending, which would otherwise be shaped as a
        // character.
        size_t trimmed = end > begin && utf8[end - 1] == '\r' ? end - 1 : end;
        impl_->LayoutParagraph(utf8, begin, trimmed, pixelSize, maxWidth, out.lineHeight, ascent, chain, out);
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }
    out.height = static_cast<float>(out.lines.size()) * out.lineHeight;
    return out;
}

// Does the full layout and keeps only its size, so it agrees with what Layout returns for the same
// arguments.
Vector2 FontLibrary::Measure(std::string_view utf8, float pixelSize, float maxWidth, float lineSpacing) {
    TextLayout l = Layout(utf8, pixelSize, maxWidth, lineSpacing);
    return {l.width, l.height};
}

AtlasGlyph FontLibrary::Glyph(int font, uint32_t glyph, int pixelSize) {
    // The glyph number takes the low 32 bits, the size the next 16 and the font the rest: font 2,
    // size 20, glyph 5 gives 0x0002001400000005.
    uint64_t key =
        (static_cast<uint64_t>(font) << 48) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | glyph;
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;
    AtlasGlyph g = impl_->Rasterise(font, glyph, pixelSize);
    // Stored after drawing, because Rasterise may start the atlas over and clear this map. Empty
    // results are kept too, so a space is not loaded again.
    impl_->glyphs[key] = g;
    return g;
}

const UiImage& FontLibrary::atlas() const {
    return impl_->atlas;
}
int FontLibrary::atlasGeneration() const {
    return impl_->generation;
}

}  // namespace engine
