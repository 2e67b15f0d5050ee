// Short texts written straight onto a surface with the game's screen font
// (engine/font.h): proportional, outlined in a dark shade of the ink.
#pragma once

#include <cstdint>

#include "engine/display.h"

typedef uint32_t COLORREF;  // 0x00BBGGRR

// Draws text at (x, y) (its top left) in colour, transparent background.
// Returns 1, or 0 for a null surface.
int32_t DrawScreenText(const char* text, int32_t x, int32_t y, COLORREF colour, Surface* surface);
// The width in pixels DrawScreenText advances over the text; a line is about
// 13 pixels high, its baseline 10 rows under y.
int32_t ScreenTextWidth(const char* text);
// The colour a COLORREF gives in the display's format.
uint16_t ColourFromRef(COLORREF colour);
