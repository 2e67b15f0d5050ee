// Short texts written straight onto a surface with the game's bitmap font.
#include "engine/text.h"

#include <algorithm>
#include <cstring>

#include "engine/font.h"

uint16_t ColourFromRef(COLORREF colour) {
    // COLORREF keeps red in its lowest byte. Each 8-bit channel loses its low three bits to reach
    // 0..31, so 255 becomes 31 and 7 becomes 0.
    const int32_t red = static_cast<int32_t>(colour & 0xFF) >> 3;
    const int32_t green = static_cast<int32_t>((colour >> 8) & 0xFF) >> 3;
    const int32_t blue = static_cast<int32_t>((colour >> 16) & 0xFF) >> 3;
    return MakeColour(red, green, blue);
}

int32_t ScreenTextWidth(const char* text) {
    if (!text) return 0;
    const ScreenFont* font = GameScreenFont();
    int64_t width = 0;
    // Bytes are read unsigned so that characters from 128 up don't turn negative. The 64-bit sum
    // stops growing once it reaches INT32_MAX, which is then the result.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && width < INT32_MAX; ++p)
        width += ScreenFontGlyph(font, *p)->advance;
    return static_cast<int32_t>(width < INT32_MAX ? width : INT32_MAX);
}

namespace {

// Five-bit components of a pixel in the display's format, and back.
void Split(uint16_t p, int32_t* r, int32_t* g, int32_t* b) {
    // In the 565 layout green has six bits; shifting by 6 instead of 5 drops its lowest, so all
    // three components share the range 0..31.
    if (gPixelFormat555) {
        *r = (p >> 10) & 31, *g = (p >> 5) & 31, *b = p & 31;
    } else {
        *r = (p >> 11) & 31, *g = (p >> 6) & 31, *b = p & 31;
    }
}

// Mixes a five-bit colour over a pixel, with alpha 255 replacing it outright. Adding 127 rounds to
// nearest: from 10 to 20 at alpha 128 gives (1270 + 2560 + 127) / 255 = 15.
uint16_t Blend(uint16_t under, int32_t r, int32_t g, int32_t b, int32_t alpha) {
    if (alpha >= 255) return MakeColour(r, g, b);
    int32_t ur, ug, ub;
    Split(under, &ur, &ug, &ub);
    auto mix = [alpha](int32_t from, int32_t to) { return (from * (255 - alpha) + to * alpha + 127) / 255; };
    return MakeColour(mix(ur, r), mix(ug, g), mix(ub, b));
}

}  // namespace

int32_t DrawScreenText(const char* text, int32_t x, int32_t y, COLORREF colour, Surface* surface) {
    if (!surface || !surface->pixels || !text) return 0;
    int32_t inkR, inkG, inkB;
    Split(ColourFromRef(colour), &inkR, &inkG, &inkB);
    // The outline: the ink's colour at an eighth of its brightness, never
    // the transparent black.
    const int32_t lineR = inkR / 8, lineG = inkG / 8, lineB = std::max<int32_t>(inkB / 8, 1);
    const ScreenFont* font = GameScreenFont();
    // Positions in 64 bits, so that no start point overflows.
    int64_t pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const ScreenGlyph* g = ScreenFontGlyph(font, *p);
        const int64_t left = pen + g->left;
        // The pen moves before the clipping tests, so a glyph skipped at the left edge still takes
        // up its width.
        pen += g->advance;
        if (left >= surface->width) break;   // the rest lies right of the surface
        if (left + g->width <= 0) continue;  // left of the surface
        const uint8_t* cover = font->pixels + g->offset;
        for (int32_t r = 0; r < g->height; ++r) {
            const int64_t py = static_cast<int64_t>(y) + g->top + r;
            if (py < 0 || py >= surface->height) continue;
            // The pitch counts bytes, so the row is found through a byte pointer.
            uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) +
                                                        py * surface->pitch);
            for (int32_t c = 0; c < g->width; ++c) {
                // Coverage comes in byte pairs, ink then outline. In a glyph 8 wide, row 1, column
                // 2 reads bytes 20 and 21.
                const uint8_t ink = cover[2 * (r * g->width + c)], line = cover[2 * (r * g->width + c) + 1];
                const int64_t px = left + c;
                if ((ink | line) == 0 || px < 0 || px >= surface->width) continue;  // paper stays as it is
                uint16_t v = row[px];
                // The outline goes on first so that the ink lies over it where both cover a pixel.
                if (line) v = Blend(v, lineR, lineG, lineB, line);
                if (ink) v = Blend(v, inkR, inkG, inkB, ink);
                row[px] = v;
            }
        }
    }
    if (surface == gPrimarySurface) PresentPrimary();
    return 1;
}

namespace {

constexpr int32_t kPromptLineStep = 18;  // from one line's top to the next
constexpr int32_t kPromptLineHeight = 13;
constexpr int32_t kPromptMarginX = 10;  // band beyond the widest line
constexpr int32_t kPromptMarginY = 6;
constexpr int32_t kPromptShade = 184;  // how much of the band's dark colour covers the picture, of 255

}  // namespace

// For two lines, the widest 200, on 640 x 480: the text is 18 + 13 = 31 high, giving left 210,
// right 430, top 218 and bottom 261. A null line measures 0.
Rect ScreenPromptBand(const char* const* lines, int32_t count, int32_t width, int32_t height) {
    int32_t widest = 0;
    for (int32_t i = 0; lines && i < count; ++i) widest = std::max(widest, ScreenTextWidth(lines[i]));
    const int32_t textHeight = count > 0 ? (count - 1) * kPromptLineStep + kPromptLineHeight : 0;
    Rect band;
    band.left = std::max<int32_t>(0, (width - widest) / 2 - kPromptMarginX);
    band.right = std::min<int32_t>(width, band.left + widest + 2 * kPromptMarginX);
    band.top = std::max<int32_t>(0, (height - textHeight) / 2 - kPromptMarginY);
    band.bottom = std::min<int32_t>(height, band.top + textHeight + 2 * kPromptMarginY);
    return band;
}

int32_t DrawScreenPrompt(const char* const* lines, int32_t count, COLORREF colour, Surface* surface) {
    if (!surface || !surface->pixels || !lines) return 0;
    const Rect band = ScreenPromptBand(lines, count, surface->width, surface->height);
    // ScreenPromptBand has already clamped the band to the surface, so these loops need no bounds
    // test.
    for (int32_t y = band.top; y < band.bottom; ++y) {
        uint16_t* row =
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int32_t x = band.left; x < band.right; ++x) {
            // A lighter rim one pixel wide frames the band.
            const int32_t rim =
                y == band.top || y == band.bottom - 1 || x == band.left || x == band.right - 1;
            row[x] = rim ? Blend(row[x], 12, 12, 14, kPromptShade) : Blend(row[x], 1, 1, 2, kPromptShade);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        // A null line draws nothing but keeps its place, leaving a gap.
        if (!lines[i]) continue;
        // This goes negative for a line wider than the surface; DrawScreenText clips both ends.
        const int32_t x = (surface->width - ScreenTextWidth(lines[i])) / 2;
        DrawScreenText(lines[i], x, band.top + kPromptMarginY + i * kPromptLineStep, colour, surface);
    }
    // This also shows the band when no line was drawn, since DrawScreenText presents only after
    // its own text.
    if (surface == gPrimarySurface) PresentPrimary();
    return 1;
}
