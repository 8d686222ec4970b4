#pragma once
// Text shaping and glyph rasterising over a fallback chain of Noto fonts: Latin and Cyrillic, Thai,
// then the CJK faces (Japanese, Korean, simplified Chinese). HarfBuzz shapes each run, FreeType draws
// the glyphs into one atlas image that the renderer uploads like any other UI image.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawData.h"

namespace engine {

struct ShapedGlyph {
    int font = 0;        // index in the fallback chain
    uint32_t glyph = 0;  // glyph id in that font; 0 is the font's "missing" box
    float x = 0;         // pen position of the glyph origin, pixels from the line start
    float y = 0;         // baseline, pixels down from the top of the text box
    float advance = 0;
    uint32_t cluster = 0;  // byte offset in the text of the characters this glyph draws
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0;  // without trailing spaces
    float baseline = 0;
};

struct TextLayout {
    std::vector<ShapedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;   // widest line
    float height = 0;  // lines * line height
    float lineHeight = 0;
    int missing = 0;  // code points that no font of the chain covers
    // Lines broken inside a word because the word alone was wider than the line.
    int forcedBreaks = 0;
};

// Where a glyph sits in the atlas, in atlas pixels, and how it hangs off the pen position.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // pixel rectangle in the atlas, rows from the top
    int left = 0, top = 0;                    // bitmap offset: right of and above the pen position
};

class FontLibrary {
public:
    // The Debian Noto fonts; a missing file only shrinks the chain.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Names of the faces in the chain, in fallback order, and the files that could not be opened.
    std::vector<std::string> FaceNames() const;
    const std::vector<std::string>& missingFiles() const;

    // Whether some face of the chain has a glyph for the code point.
    bool Covers(char32_t codePoint);

    // Shapes and breaks the text into lines. maxWidth <= 0 keeps each paragraph on one line.
    TextLayout Layout(std::string_view utf8, float pixelSize, float maxWidth = 0, float lineSpacing = 1);
    Vector2 Measure(std::string_view utf8, float pixelSize, float maxWidth = 0, float lineSpacing = 1);

    // Rasterises on first use. A rectangle stays valid until atlasGeneration() changes.
    AtlasGlyph Glyph(int font, uint32_t glyph, int pixelSize);
    const UiImage& atlas() const;
    // Counts the times the atlas grew or was cleared: atlas rectangles taken before may have moved.
    int atlasGeneration() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
