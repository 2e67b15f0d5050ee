#include "engine/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "engine/font.h"
#include "platform/headless/headless.h"

namespace {

uint16_t PixelAt(const Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                             static_cast<size_t>(y) * s->pitch)[x];
}

bool Ink(unsigned char c, int32_t col, int32_t row) {
    return (FontGlyph(c)[row] & (0x80u >> col)) != 0;
}

class TextTest : public ::testing::TestWithParam<PlatPixelFormat> {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessSetPixelFormat(GetParam());
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
    }
    void TearDown() override { CloseDisplay(); }
    bool Is555() const { return GetParam() == PLAT_FORMAT_555; }
};

TEST_P(TextTest, ColourRefBecomesFiveBitComponents) {
    EXPECT_EQ(ColourFromRef(0x0000FF), Is555() ? 0x7C00 : 0xF800);
    EXPECT_EQ(ColourFromRef(0xFFFFFF), Is555() ? 0x7FFF : 0xFFDF);
    // Blue 0x80, green 0x40, red 0x20: 16, 8 and 4 in five bits.
    EXPECT_EQ(ColourFromRef(0x804020), Is555() ? (4 << 10 | 8 << 5 | 16) : (4 << 11 | 8 << 6 | 16));
}

TEST_P(TextTest, GlyphsLandAtTheirPlaceInTheColourOverTheBackground) {
    Surface* s = CreateSurface(40, 20, 12);
    ASSERT_NE(s, nullptr);
    BltColorFill(s, 0x0421);
    const uint16_t red = ColourFromRef(0x0000FF);
    EXPECT_EQ(DrawScreenText("Ag", 3, 2, 0x0000FF, s), 1);
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) {
            const int32_t cx = x - 3, cy = y - 2;
            bool ink = false;
            if (cy >= 0 && cy < FONT_CELL_HEIGHT && cx >= 0 && cx < 2 * FONT_CELL_WIDTH)
                ink = Ink(cx < FONT_CELL_WIDTH ? 'A' : 'g', cx % FONT_CELL_WIDTH, cy);
            ASSERT_EQ(PixelAt(s, x, y), ink ? red : 0x0421) << x << "," << y;
        }
    ReleaseSurface(s);
}

TEST_P(TextTest, TextIsClippedToTheSurface) {
    Surface* s = CreateSurface(20, 10, 8);
    ASSERT_NE(s, nullptr);
    // Paint the row padding so that a write past a row's end shows.
    std::memset(s->pixels, 0xEE, static_cast<size_t>(s->pitch) * s->height);
    BltColorFill(s, 0);
    const struct {
        int32_t x, y;
    } spots[] = {{16, 4}, {-5, -6}, {-3, 7}, {15, -10}, {INT32_MAX - 4, 0},
                 {INT32_MIN + 1, 0}, {0, INT32_MAX - 3}, {0, INT32_MIN}};
    for (const auto& p : spots) EXPECT_EQ(DrawScreenText("WMW#", p.x, p.y, 0xFFFFFF, s), 1);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s->pixels);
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
    ASSERT_EQ(DrawScreenText("Game Paused - Press 'P' To Resume", 200, 250, 0x0000FF,
                             gPrimarySurface),
              1);
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
    const uint16_t red = ColourFromRef(0x0000FF);
    int32_t inked = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint16_t v = HeadlessLastFrame()[y * 640 + x];
            if (v == 0) continue;
            ASSERT_EQ(v, red);
            ASSERT_TRUE(x >= 200 && x < 200 + ScreenTextWidth("Game Paused - Press 'P' To Resume"));
            ASSERT_TRUE(y >= 250 && y < 250 + FONT_CELL_HEIGHT);
            ++inked;
        }
    EXPECT_GT(inked, 100);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextTest,
                         ::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555),
                         [](const ::testing::TestParamInfo<PlatPixelFormat>& info) {
                             return info.param == PLAT_FORMAT_555 ? std::string("Format555")
                                                                  : std::string("Format565");
                         });

TEST(Text, NullSurfaceOrTextDrawsNothing) {
    EXPECT_EQ(DrawScreenText("x", 0, 0, 0xFFFFFF, nullptr), 0);
    Surface* s = CreateSurface(8, 8, 0);
    EXPECT_EQ(DrawScreenText(nullptr, 0, 0, 0xFFFFFF, s), 0);
    EXPECT_EQ(DrawScreenText("", 0, 0, 0xFFFFFF, s), 1);
    ReleaseSurface(s);
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::string> seen;
    for (int32_t c = FONT_FIRST_CHAR; c <= FONT_LAST_CHAR; ++c) {
        const uint8_t* g = FontGlyph(static_cast<unsigned char>(c));
        std::string rows(reinterpret_cast<const char*>(g), FONT_CELL_HEIGHT);
        int32_t ink = 0;
        for (int32_t r = 0; r < FONT_CELL_HEIGHT; ++r) {
            ink += __builtin_popcount(g[r]);
            ASSERT_EQ(g[r] & 1, 0) << "char " << c << " touches the gap column";
        }
        EXPECT_EQ(g[0], 0) << c;
        EXPECT_EQ(g[FONT_CELL_HEIGHT - 1], 0) << c;
        if (c == ' ')
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, 0) << "char " << c;
        EXPECT_TRUE(seen.insert(rows).second) << "char " << static_cast<char>(c) << " repeats";
    }
    // Outside the printable range: blank.
    for (int32_t r = 0; r < FONT_CELL_HEIGHT; ++r) EXPECT_EQ(FontGlyph(200)[r], 0);
}

}  // namespace
