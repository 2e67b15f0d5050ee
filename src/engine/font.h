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
