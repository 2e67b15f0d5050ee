/*
 * Checks drawn text pixel by pixel, and the glyph tables behind it. The TextTest cases run once in
 * each 16-bit pixel format: they draw with DrawScreenText, then read the result from the surface
 * through PixelAt, or from the last headless frame when the target is the primary surface. Cover
 * works out from the font's own data what should be at a pixel, so the drawing is compared with
 * the table and not with itself. The remaining cases need no open display and look at null
 * arguments, glyph shapes and widths.
 */
#include "engine/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "engine/font.h"
#include "platform/headless/headless.h"

namespace {

// The pitch is in bytes and may exceed the row's pixels, so the row is found on a byte pointer
// before the cast to 16 bits. The position is not checked against the surface.
uint16_t PixelAt(const Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                             static_cast<size_t>(y) * s->pitch)[x];
}

class TextTest : public ::testing::TestWithParam<PlatPixelFormat> {
protected:
    void SetUp() override {
        HeadlessReset();
        // The format has to be chosen after the reset and before the display opens, so that the
        // surfaces made later use it.
        HeadlessSetPixelFormat(GetParam());
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
    }
    void TearDown() override { CloseDisplay(); }
    bool Is555() const { return GetParam() == PLAT_FORMAT_555; }
};

TEST_P(TextTest, ColourRefBecomesFiveBitComponents) {
    // The reference keeps red in its low byte, while both pixel formats keep it in the top bits.
    EXPECT_EQ(ColourFromRef(0x0000FF), Is555() ? 0x7C00 : 0xF800);
    // Green also gets five bits in 565 and its sixth, lowest bit stays 0, so white is 0xFFDF and
    // not 0xFFFF.
    EXPECT_EQ(ColourFromRef(0xFFFFFF), Is555() ? 0x7FFF : 0xFFDF);
    // Blue 0x80, green 0x40, red 0x20: 16, 8 and 4 in five bits.
    EXPECT_EQ(ColourFromRef(0x804020), Is555() ? (4 << 10 | 8 << 5 | 16) : (4 << 11 | 8 << 6 | 16));
}

// Coverage of ink (0) or outline (1) of the text's glyphs at (x, y), the
// text drawn at (0, 0); the largest where glyph boxes meet.
int32_t Cover(const char* text, int32_t x, int32_t y, int32_t which) {
    const ScreenFont* font = GameScreenFont();
    int32_t pen = 0, best = 0;
    for (const char* p = text; *p; ++p) {
        const ScreenGlyph* g = ScreenFontGlyph(font, static_cast<unsigned char>(*p));
        // Moves the point into the glyph's own box. The font stores two bytes a pixel, ink then
        // outline, so in a glyph 6 wide the pixel at column 2 of row 1 starts 2 * (1 * 6 + 2) = 16
        // bytes after its offset.
        const int32_t gx = x - pen - g->left, gy = y - g->top;
        if (gx >= 0 && gx < g->width && gy >= 0 && gy < g->height)
            best = std::max<int32_t>(best, font->pixels[g->offset + 2 * (gy * g->width + gx) + which]);
        // A glyph's box may reach past its advance into its neighbour's, which is why the loop
        // looks at every glyph instead of stopping at the first hit.
        pen += g->advance;
    }
    return best;
}

TEST_P(TextTest, GlyphsLandAtTheirPlaceInTheColourOverTheBackground) {
    Surface* s = CreateSurface(60, 24, 12);
    ASSERT_NE(s, nullptr);
    const uint16_t background = MakeColour(20, 20, 20);
    BltColorFill(s, background);
    const uint16_t red = ColourFromRef(0x0000FF);
    EXPECT_EQ(DrawScreenText("Ag", 3, 2, 0x0000FF, s), 1);
    int32_t solid = 0, outlined = 0;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) {
            const uint16_t v = PixelAt(s, x, y);
            const int32_t ink = Cover("Ag", x - 3, y - 2, 0), line = Cover("Ag", x - 3, y - 2, 1);
            ASSERT_NE(v, 0) << "never the transparent black, at " << x << "," << y;
            // Only pixels with no coverage or full coverage have an exact expected value. Partly
            // covered edges are just checked for not being 0.
            if (ink == 0 && line == 0) {
                ASSERT_EQ(v, background) << "paper stays, at " << x << "," << y;
            }
            if (ink == 255) {
                ASSERT_EQ(v, red) << x << "," << y;
            }
            solid += ink == 255;
            // The low five bits are blue in both formats, so one comparison serves 565 and 555.
            if (ink == 0 && line == 255) {
                // The outline: a dark shade of red, darker than the paper.
                ASSERT_LT(v & 31, background & 31) << x << "," << y;
                ++outlined;
            }
        }
    // Without these counts a call that drew nothing could pass, if the coverage were empty as
    // well.
    EXPECT_GT(solid, 10);
    EXPECT_GT(outlined, 20);
    ReleaseSurface(s);
}

TEST_P(TextTest, TextIsClippedToTheSurface) {
    Surface* s = CreateSurface(20, 10, 8);
    ASSERT_NE(s, nullptr);
    // Paint the row padding so that a write past a row's end shows.
    std::memset(s->pixels, 0xEE, static_cast<size_t>(s->pitch) * s->height);
    // Fills the visible pixels only. The padding has to keep its 0xEE, or the check below would
    // fail before any text was at fault.
    BltColorFill(s, 0);
    // The first four spots hang over an edge or corner of the 20x10 surface. The others sit at the
    // ends of the int32_t range, where adding a glyph's offset or width to the position could
    // overflow.
    const struct {
        int32_t x, y;
    } spots[] = {{16, 4},
                 {-5, -6},
                 {-3, 7},
                 {15, -10},
                 {INT32_MAX - 4, 0},
                 {INT32_MIN + 1, 0},
                 {0, INT32_MAX - 3},
                 {0, INT32_MIN}};
    // Text that falls wholly outside still counts as drawn and returns 1.
    for (const auto& p : spots) EXPECT_EQ(DrawScreenText("WMW#", p.x, p.y, 0xFFFFFF, s), 1);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s->pixels);
    // A row's pixels end at byte 40, and everything from there to the pitch is padding.
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t b = 2 * s->width; b < s->pitch; ++b)
            ASSERT_EQ(bytes[y * s->pitch + b], 0xEE) << "row " << y << " byte " << b;
    // Something of the clipped texts did reach the surface.
    const uint16_t white = ColourFromRef(0xFFFFFF);
    int32_t inked = 0;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) inked += PixelAt(s, x, y) == white;
    EXPECT_GT(inked, 0);
    ReleaseSurface(s);
}

TEST_P(TextTest, TextOnThePrimaryShowsAtOnce) {
    const int32_t frames = HeadlessFrameCount();
    ASSERT_EQ(DrawScreenText("Game Paused - Press 'P' To Resume", 200, 250, 0x0000FF, gPrimarySurface), 1);
    // One draw call on the primary surface presents exactly one frame, with no separate flip.
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
    const uint16_t red = ColourFromRef(0x0000FF);
    int32_t inked = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint16_t v = HeadlessLastFrame()[y * 640 + x];
            // Untouched screen is 0, and drawn text never uses that value, so whatever is left
            // belongs to the text.
            if (v == 0) continue;
            // Ink and its outline: the line's 13 rows, the tallest marks
            // and their outline two rows more above.
            ASSERT_TRUE(x >= 199 && x <= 200 + ScreenTextWidth("Game Paused - Press 'P' To Resume")) << x;
            ASSERT_TRUE(y >= 248 && y <= 250 + FONT_CELL_HEIGHT) << y;
            inked += v == red;
        }
    EXPECT_GT(inked, 100);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextTest, ::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555),
                         [](const ::testing::TestParamInfo<PlatPixelFormat>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // format is spelled out.
                             return info.param == PLAT_FORMAT_555 ? std::string("Format555")
                                                                  : std::string("Format565");
                         });

TEST(Text, NullSurfaceOrTextDrawsNothing) {
    EXPECT_EQ(DrawScreenText("x", 0, 0, 0xFFFFFF, nullptr), 0);
    Surface* s = CreateSurface(8, 8, 0);
    EXPECT_EQ(DrawScreenText(nullptr, 0, 0, 0xFFFFFF, s), 0);
    // An empty string is valid text with nothing to draw, unlike a null one, so it returns 1.
    EXPECT_EQ(DrawScreenText("", 0, 0, 0xFFFFFF, s), 1);
    ReleaseSurface(s);
}

// The screen font: every printable character its own picture, capitals
// standing on one baseline with one cap height, a proportional width.
TEST(ScreenFontTable, CapitalsShareTheirLineAndWidthsDiffer) {
    const ScreenFont* font = GameScreenFont();
    // A pixel counts as ink from half coverage (128) up, so faint smoothed edges do not move the
    // rows. Rows include the glyph's top offset, which makes them comparable between letters;
    // without ink the results stay 1000 and -1.
    auto inkRows = [&](char c, int32_t* top, int32_t* bottom) {
        const ScreenGlyph* g = ScreenFontGlyph(font, static_cast<unsigned char>(c));
        *top = 1000, *bottom = -1;
        for (int32_t y = 0; y < g->height; ++y)
            for (int32_t x = 0; x < g->width; ++x)
                if (font->pixels[g->offset + 2 * (y * g->width + x)] >= 128) {
                    *top = std::min(*top, g->top + y);
                    *bottom = std::max(*bottom, g->top + y);
                }
    };
    int32_t hTop, hBottom;
    inkRows('H', &hTop, &hBottom);
    // The baseline is the first row below the capitals, not their last inked one.
    EXPECT_EQ(hBottom, font->baseline - 1);
    EXPECT_GE(hBottom - hTop + 1, 8);  // about the height of the bitmap font's capitals
    EXPECT_LE(hBottom - hTop + 1, 10);
    // H is the reference. C, G, O, Q and S are not in the list: round letters are commonly drawn
    // slightly past the lines that flat ones stand on.
    for (char c : std::string("ABDEFKLMNPRTUVWXYZ")) {
        int32_t top, bottom;
        inkRows(c, &top, &bottom);
        EXPECT_EQ(top, hTop) << c;
        EXPECT_EQ(bottom, hBottom) << c;
    }
    EXPECT_GT(ScreenFontGlyph(font, 'W')->advance, ScreenFontGlyph(font, 'i')->advance);
    // A text's width is the plain sum of its advances, with no kerning between pairs.
    EXPECT_EQ(ScreenTextWidth("Wi"),
              ScreenFontGlyph(font, 'W')->advance + ScreenFontGlyph(font, 'i')->advance);
    std::set<std::string> seen;
    for (int32_t c = font->first; c <= font->last; ++c) {
        const ScreenGlyph* g = ScreenFontGlyph(font, static_cast<unsigned char>(c));
        // Holds ink and outline bytes together. The length is given because the data contains
        // zeros, which would otherwise end the string early.
        std::string picture(reinterpret_cast<const char*>(font->pixels + g->offset),
                            2u * g->width * g->height);
        if (c != ' ') {
            EXPECT_TRUE(seen.insert(picture).second) << "char " << static_cast<char>(c) << " repeats";
        }
    }
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::string> seen;
    for (int32_t c = FONT_FIRST_CHAR; c <= FONT_LAST_CHAR; ++c) {
        const uint8_t* g = FontGlyph(static_cast<unsigned char>(c));
        // One byte is one row of the cell, and blank rows are zero, so the length must be
        // explicit.
        std::string rows(reinterpret_cast<const char*>(g), FONT_CELL_HEIGHT);
        int32_t ink = 0;
        for (int32_t r = 0; r < FONT_CELL_HEIGHT; ++r) {
            ink += __builtin_popcount(g[r]);
            // Bit 0 is the rightmost column, kept empty so that neighbouring cells do not run
            // together.
            ASSERT_EQ(g[r] & 1, 0) << "char " << c << " touches the gap column";
        }
        EXPECT_EQ(g[0], 0) << c;
        EXPECT_EQ(g[FONT_CELL_HEIGHT - 1], 0) << c;
        if (c == ' ')
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, 0) << "char " << c;
        // The space takes part here too: its blank rows are a picture no other character may have.
        EXPECT_TRUE(seen.insert(rows).second) << "char " << static_cast<char>(c) << " repeats";
    }
    // Outside the printable range: blank.
    for (int32_t r = 0; r < FONT_CELL_HEIGHT; ++r) EXPECT_EQ(FontGlyph(200)[r], 0);
}

}  // namespace

namespace {

// The pages drawn in the screen font (the file picker, the options page)
// stay readable on a 1280x800 screen, where the 640x480 picture is shown
// 800/480 times its size: no letter or digit is under 9 pixels high there.
TEST(ScreenFontTable, EveryLetterIsReadableAt1280x800) {
    const ScreenFont* font = GameScreenFont();
    for (char c : std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        const ScreenGlyph* g = ScreenFontGlyph(font, static_cast<unsigned char>(c));
        // Rows count from the top of the glyph's box, since only the height matters here.
        int32_t top = 1000, bottom = -1;
        for (int32_t y = 0; y < g->height; ++y)
            for (int32_t x = 0; x < g->width; ++x)
                if (font->pixels[g->offset + 2 * (y * g->width + x)] >= 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // Also fails for a character without any ink, whose bounds would still be 1000 and -1.
        ASSERT_GE(bottom, top) << c;
        // Six rows are the least that pass: 6 * 800 / 480 = 10, while five give only 8.3.
        EXPECT_GE((bottom - top + 1) * 800.0 / 480.0, 9.0) << c;
    }
}

}  // namespace
