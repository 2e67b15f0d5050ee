// Short texts written straight onto a surface with the game's bitmap font.
#include "engine/text.h"

#include <cstring>

#include "engine/font.h"

uint16_t ColourFromRef(COLORREF colour) {
    const int32_t red = static_cast<int32_t>(colour & 0xFF) >> 3;
    const int32_t green = static_cast<int32_t>((colour >> 8) & 0xFF) >> 3;
    const int32_t blue = static_cast<int32_t>((colour >> 16) & 0xFF) >> 3;
    return MakeColour(red, green, blue);
}

int32_t ScreenTextWidth(const char* text) {
    if (!text) return 0;
    const size_t n = std::strlen(text);
    const size_t cap = static_cast<size_t>(INT32_MAX / FONT_CELL_WIDTH);
    return static_cast<int32_t>((n < cap ? n : cap) * FONT_CELL_WIDTH);
}

int32_t DrawScreenText(const char* text, int32_t x, int32_t y, COLORREF colour, Surface* surface) {
    if (!surface || !surface->pixels || !text) return 0;
    const uint16_t ink = ColourFromRef(colour);
    // Positions in 64 bits, so that no start point overflows.
    int64_t left = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;
         ++p, left += FONT_CELL_WIDTH) {
        if (left >= surface->width) break;          // the rest lies right of the surface
        if (left + FONT_CELL_WIDTH <= 0) continue;  // left of the surface
        const uint8_t* glyph = FontGlyph(*p);
        for (int32_t r = 0; r < FONT_CELL_HEIGHT; ++r) {
            const int64_t py = static_cast<int64_t>(y) + r;
            if (py < 0 || py >= surface->height || glyph[r] == 0) continue;
            uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) +
                                                        py * surface->pitch);
            for (int32_t c = 0; c < FONT_CELL_WIDTH; ++c) {
                if (!(glyph[r] & (0x80u >> c))) continue;  // paper stays as it is
                const int64_t px = left + c;
                if (px >= 0 && px < surface->width) row[px] = ink;
            }
        }
    }
    if (surface == gPrimarySurface) PresentPrimary();
    return 1;
}
