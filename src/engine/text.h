// Short texts written straight onto a surface with the game's bitmap font.
#pragma once

#include <cstdint>

#include "engine/display.h"

// A colour as 0x00BBGGRR, under the name the game's design gives it.
typedef uint32_t COLORREF;

// Draws text at (x, y) (its top left) in colour, transparent background.
// Returns 1, or 0 for a null surface.
int32_t DrawScreenText(const char* text, int32_t x, int32_t y, COLORREF colour, Surface* surface);
// The width in pixels DrawScreenText gives the text (every character is 8
// pixels wide, 13 high).
int32_t ScreenTextWidth(const char* text);
// The colour a COLORREF gives in the display's format.
uint16_t ColourFromRef(COLORREF colour);
