// The game's own bitmap font for on-screen texts: printable ASCII (32..126)
// in cells of 8 x 13 pixels.
#pragma once

#include <cstdint>

// The size of a character cell and the characters the font has.
enum : int32_t {
    FONT_CELL_WIDTH = 8,
    FONT_CELL_HEIGHT = 13,
    FONT_FIRST_CHAR = 32,
    FONT_LAST_CHAR = 126,
};

// The 13 rows of a character's glyph, top first; bit 7 of a row is the
// leftmost pixel.  Characters outside 32..126 give the blank glyph.
const uint8_t* FontGlyph(unsigned char c);

// The screen font the game draws its texts with: a proportional typeface
// rasterised at build time (the generated table kGeneratedScreenFont), each
// glyph with a one-pixel dark outline.  Per glyph pixel two coverages
// 0..255, ink then outline.
struct ScreenGlyph {
    int32_t advance;    // pixels to the next character's origin
    int32_t left, top;  // the picture's corner from the origin and the text's top row
    int32_t width, height;
    uint32_t offset;  // into pixels, two bytes per pixel
};
struct ScreenFont {
    int32_t baseline;     // rows from the text's top to the baseline
    int32_t first, last;  // the characters it holds
    const ScreenGlyph* glyphs;
    const uint8_t* pixels;
    int32_t typeface;  // 1 when made from the typeface, 0 from a stand-in
};

// The table the data generator writes (built into the game).
extern const ScreenFont kGeneratedScreenFont;

// The generated font when the game was built with it, else the bitmap font
// above with an outline added.
const ScreenFont* GameScreenFont();
// The glyph of c (a blank one for characters the font lacks).
const ScreenGlyph* ScreenFontGlyph(const ScreenFont* font, unsigned char c);
