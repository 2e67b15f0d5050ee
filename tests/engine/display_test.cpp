/*
 * Drives the display layer on the headless platform, from opening a 16-bit mode and reading its
 * pixel format to locking, flipping and copying surfaces. The platform's message list, frame
 * counter and last frame take the place of a monitor, so a test can tell both what was shown and
 * when. The fixtures reset that platform state before OpenDisplay, because the display globals and
 * the shade table are built from it, and close the display at the end. Tests of plain surfaces and
 * copies open no display; they make their own surfaces and release them.
 */
#include "engine/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"

namespace {

// Rows are found by the pitch in bytes, not by the width. At a width of 640 and a pitch of 1344,
// row 1 begins 672 pixels after row 0.
uint16_t PixelAt(const Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                             static_cast<size_t>(y) * s->pitch)[x];
}

// Writes straight into the surface's memory, so even on the primary it counts no new frame.
void SetPixel(Surface* s, int32_t x, int32_t y, uint16_t v) {
    reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                static_cast<size_t>(y) * s->pitch)[x] = v;
}

// Fills every pixel of a surface with a value that tells its position.
void FillPattern(Surface* s, uint16_t base) {
    // Rows are 64 apart, so values stay distinct up to that width, and the + 1 keeps the first
    // pixel from being black at base 0. With base 100, pixel (2, 2) holds 100 + 128 + 3 = 231.
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x)
            SetPixel(s, x, y, static_cast<uint16_t>(base + y * 64 + x + 1));
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
    }
    void TearDown() override {
        // A failed assertion can leave a lock behind, so both are dropped before closing.
        // Unlocking a screen surface that is not locked merely returns 0.
        UnlockBackBuffer();
        UnlockPrimary();
        CloseDisplay();
    }
};

// --- both pixel formats ------------------------------------------------------

struct FormatCase {
    // The format the platform is told to report; the other fields are what the display must work
    // out from it.
    PlatPixelFormat format;
    int32_t is555;
    uint32_t redShift, greenMask, blueMask;
    // In 5-6-5 this is 0xFFDF rather than 0xFFFF: a five-bit green of 31 goes in at bit 6, which
    // leaves the lowest green bit clear.
    uint16_t white;       // FillSurface 31, 31, 31
    uint16_t fullColour;  // every colour bit of the mode set
    uint16_t fullAtLevel16;
};

class DisplayFormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override {
        HeadlessReset();
        // The format has to be set after the reset and before OpenDisplay, which derives the
        // shifts, masks and shade table from it.
        HeadlessSetPixelFormat(GetParam().format);
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
    }
    void TearDown() override { CloseDisplay(); }
};

// Green starts at bit 5 and blue at bit 0 in both formats. What differs is the width of green,
// seen in its mask, and with it the place of red.
TEST_P(DisplayFormatTest, DetectsShiftsAndMasksOfTheMode) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(gPixelFormat555, c.is555);
    EXPECT_EQ(gRedShift, c.redShift);
    EXPECT_EQ(gGreenShift, 5u);
    EXPECT_EQ(gBlueShift, 0u);
    EXPECT_EQ(gGreenMask, c.greenMask);
    EXPECT_EQ(gBlueMask, c.blueMask);
}

TEST_P(DisplayFormatTest, FillSurfaceBuildsFiveBitColoursModulo32) {
    const FormatCase& c = GetParam();
    Surface* s = CreateOffscreenSurface(5, 3, SURF_SYSTEM_MEMORY);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FillSurface(s, 31, 31, 31), 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(PixelAt(s, x, y), c.white);
    // 33 is 1 modulo 32: the component never spills into its neighbour.
    FillSurface(s, 33, 0, 32);
    // Red 33 becomes 1 and blue 32 becomes 0, so just the lowest red bit is left: bit 10 in 5-5-5,
    // bit 11 in 5-6-5.
    EXPECT_EQ(PixelAt(s, 4, 2), c.is555 ? 1 << 10 : 1 << 11);
    // Green 1 lands on bit 6 in 5-6-5, because a five-bit value fills the upper five bits of the
    // six-bit field.
    EXPECT_EQ(MakeColour(0, 1, 0), c.is555 ? 1 << 5 : 1 << 6);
    ReleaseSurface(s);
}

TEST_P(DisplayFormatTest, ShadeTableKeepsLevel31AndBlackensLevel0) {
    const FormatCase& c = GetParam();
    // The table is indexed by the raw pixel, so all 65536 values are tried, including those with
    // the spare top bit of 5-5-5.
    for (uint32_t v = 0; v < 65536; ++v) {
        ASSERT_EQ(gShadeTable[31][v], v) << v;
        ASSERT_EQ(gShadeTable[0][v], 0) << v;
    }
    // Level 16 is 0.51 of each component, truncated.
    EXPECT_EQ(gShadeTable[16][c.fullColour], c.fullAtLevel16);
    // Black stays black when shaded. A keyed copy skips black, so shading cannot turn a hole in a
    // picture into a visible pixel.
    EXPECT_EQ(gShadeTable[16][0], 0);
}

// Every entry of every level against the per-pixel statement of a shade:
// each channel times the level's factor, truncated, in its own field.
TEST_P(DisplayFormatTest, ShadeTableScalesEveryChannelOfEveryPixel) {
    // The factors are not simply level / 31: level 16 is 0.51, not 0.516. As results are
    // truncated, even a small change to a factor can shift table entries by one.
    static constexpr double kFactors[32] = {
        0.0,  0.03, 0.06, 0.09, 0.13, 0.17, 0.21, 0.24, 0.27, 0.31, 0.34, 0.37, 0.41, 0.44, 0.47, 0.49,
        0.51, 0.53, 0.56, 0.59, 0.63, 0.66, 0.69, 0.73, 0.76, 0.79, 0.83, 0.87, 0.91, 0.94, 0.97, 1.0,
    };
    const FormatCase& c = GetParam();
    for (int32_t level = 0; level < 32; ++level) {
        const double f = kFactors[level];
        for (uint32_t v = 0; v < 65536; ++v) {
            // Red is shifted down without a mask, so in 5-5-5 bit 15 counts as part of it and red
            // can reach 63. Green and blue are masked to their own fields.
            const uint32_t r = static_cast<uint32_t>((v >> c.redShift) * f);
            const uint32_t g = static_cast<uint32_t>(((v & c.greenMask) >> 5) * f);
            const uint32_t b = static_cast<uint32_t>((v & c.blueMask) * f);
            const uint16_t want = static_cast<uint16_t>(r << c.redShift | g << 5 | b);
            ASSERT_EQ(gShadeTable[level][v], want) << "level " << level << " pixel " << v;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayFormatTest,
                         ::testing::Values(
                             // 5-6-5: 31 -> 15, 63 -> 32 at level 16.
                             FormatCase{PLAT_FORMAT_565, 0, 11, 0x07E0, 0x001F, 0xFFDF, 0xFFFF,
                                        static_cast<uint16_t>(15 << 11 | 32 << 5 | 15)},
                             // 5-5-5: 31 -> 15 in every field.
                             FormatCase{PLAT_FORMAT_555, 1, 10, 0x03E0, 0x001F, 0x7FFF, 0x7FFF,
                                        static_cast<uint16_t>(15 << 10 | 15 << 5 | 15)}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // The name becomes part of the test's name, where gtest accepts only
                             // letters, digits and underscores.
                             return info.param.is555 ? std::string("Format555") : std::string("Format565");
                         });

TEST(DisplayShade, SpareTopBitOf555ShadesWithRed) {
    HeadlessReset();
    HeadlessSetPixelFormat(PLAT_FORMAT_555);
    ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
    // Bit 15 is read as red 32: 0.51 of it is 16, which lands on bit 14.
    EXPECT_EQ(gShadeTable[16][0x8000], 16 << 10);
    // At factor 1.0 the red of 32 goes back to bit 15 unchanged, so the top level returns this
    // pixel as it came.
    EXPECT_EQ(gShadeTable[31][0x8000], 0x8000);
    CloseDisplay();
}

// --- opening --------------------------------------------------------------------

TEST(DisplayOpen, FailuresShowTheirMessage) {
    HeadlessReset();
    // A width of 0 already fails at the first step, while the 8-bit mode below gets past it and is
    // refused when the mode is set. The two messages tell these steps apart.
    EXPECT_EQ(OpenDisplay(0, 480, 16), 0);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to Create Direct Draw object.");
    CloseDisplay();

    // The reset empties the message list, so the second failure is again the only entry.
    HeadlessReset();
    EXPECT_EQ(OpenDisplay(640, 480, 8), 0);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to set display mode.");
    EXPECT_EQ(gPrimarySurface, nullptr);
    CloseDisplay();
}

TEST_F(DisplayTest, OpenGivesPrimaryAndPaddedBackBuffer) {
    ASSERT_NE(gPrimarySurface, nullptr);
    ASSERT_NE(gBackSurface, nullptr);
    EXPECT_EQ(gScreenWidth, 640);
    EXPECT_EQ(gScreenHeight, 480);
    EXPECT_EQ(gScreenBpp, 16);
    EXPECT_EQ(gPrimarySurface->width, 640);
    // 640 pixels take 1280 bytes, so a larger pitch means padded rows: code that steps by the
    // width would draw askew on this surface.
    EXPECT_GT(gBackSurface->pitch, 1280);
    EXPECT_EQ(gBackSurface->pitch % 4, 0);
    EXPECT_TRUE(HeadlessMessages().empty());
    // TearDown will close the display once more, so closing has to cope with one that is already
    // closed.
    EXPECT_EQ(CloseDisplay(), 1);
    EXPECT_EQ(gPrimarySurface, nullptr);
    EXPECT_EQ(gBackSurface, nullptr);
}

TEST(DisplaySurface, PitchIsPaddedWidthRoundedToFourBytes) {
    struct Case {
        // The extra counts bytes, is taken as 0 when negative, and the sum is rounded up to a
        // multiple of 4. Width 10 with 5 extra gives 20 + 5 = 25, rounded to 28; width 1 with -7
        // gives 2, rounded to 4.
        int32_t width, extra, pitch;
    } cases[] = {{3, 0, 8}, {4, 0, 8}, {10, 5, 28}, {640, 64, 1344}, {1, -7, 4}};
    for (const Case& c : cases) {
        Surface* s = CreateSurface(c.width, 2, c.extra);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pitch, c.pitch) << c.width << " + " << c.extra;
        EXPECT_EQ(s->colorKey, 1);
        // The last visible pixel of a new surface reads 0, so new surfaces start out black.
        EXPECT_EQ(PixelAt(s, c.width - 1, 1), 0);
        ReleaseSurface(s);
    }
    EXPECT_EQ(CreateSurface(0, 5, 0), nullptr);
    EXPECT_EQ(CreateSurface(5, -1, 0), nullptr);
}

// --- locking ---------------------------------------------------------------------

TEST_F(DisplayTest, BackBufferLockIsKeptUntilOneUnlock) {
    uint16_t* first = LockBackBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gBackBufferPixels, first);
    EXPECT_EQ(gBackBufferPitch, gBackSurface->pitch);
    // Locks are not counted. A second lock hands back the same pointer, one unlock ends both, and
    // the next unlock finds nothing to do and returns 0.
    EXPECT_EQ(LockBackBuffer(), first);
    EXPECT_EQ(UnlockBackBuffer(), 1);
    EXPECT_EQ(gBackBufferPixels, nullptr);
    EXPECT_EQ(gBackBufferPitch, 0);
    EXPECT_EQ(UnlockBackBuffer(), 0);
}

TEST_F(DisplayTest, PrimaryUnlockShowsThePicture) {
    uint16_t* p = LockPrimary();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LockPrimary(), p);
    EXPECT_EQ(gPrimaryPitch, gPrimarySurface->pitch);
    p[0] = 0x1234;
    // The counter is read while the lock is held, so the one extra frame can only come from the
    // unlock.
    const int32_t frames = HeadlessFrameCount();
    EXPECT_EQ(UnlockPrimary(), 1);
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
    EXPECT_EQ(HeadlessLastFrame()[0], 0x1234);
    EXPECT_EQ(UnlockPrimary(), 0);
    EXPECT_EQ(gPrimaryPixels, nullptr);
}

// LockSurface works on whatever surface it is given and leaves the back buffer globals alone. A
// null surface leaves the caller's pitch at -1, and a null pitch pointer is allowed.
TEST_F(DisplayTest, LockSurfaceGivesPitchAndKeepsNoState) {
    int32_t pitch = -1;
    EXPECT_EQ(LockSurface(nullptr, &pitch), nullptr);
    EXPECT_EQ(pitch, -1);
    EXPECT_EQ(UnlockSurface(nullptr), 0);
    EXPECT_EQ(LockSurface(gBackSurface, &pitch), gBackSurface->pixels);
    EXPECT_EQ(pitch, gBackSurface->pitch);
    EXPECT_EQ(LockSurface(gBackSurface, nullptr), gBackSurface->pixels);
    EXPECT_EQ(gBackBufferPixels, nullptr);
    EXPECT_EQ(UnlockSurface(gBackSurface), 1);
}

// --- flipping -----------------------------------------------------------------------

TEST_F(DisplayTest, FlipIsRefusedWhileEitherSurfaceIsLocked) {
    // Both refused flips must add no frame, so the single frame at the end is the one shown by
    // UnlockPrimary.
    const int32_t frames = HeadlessFrameCount();
    LockBackBuffer();
    EXPECT_EQ(FlipDisplay(), 0);
    UnlockBackBuffer();
    LockPrimary();
    EXPECT_EQ(FlipDisplay(), 0);
    // Unlocking the primary shows it (one frame), the refused flips nothing.
    UnlockPrimary();
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
}

TEST_F(DisplayTest, FlipExchangesTheBuffersAndShowsTheOldBackPicture) {
    Surface* primary = gPrimarySurface;
    Surface* back = gBackSurface;
    BltColorFill(primary, 0x0101);
    BltColorFill(back, 0x2222);
    // Memory and pitch are noted beforehand because a flip swaps them between the two Surface
    // objects. The objects stay where they are, so pointers to them hold, but a pixel pointer
    // taken earlier then belongs to the other surface.
    uint16_t* oldBackPixels = back->pixels;
    const int32_t oldBackPitch = back->pitch;
    const int32_t frames = HeadlessFrameCount();

    EXPECT_EQ(FlipDisplay(), 1);
    EXPECT_EQ(gPrimarySurface, primary);
    EXPECT_EQ(gBackSurface, back);
    EXPECT_EQ(primary->pixels, oldBackPixels);
    EXPECT_EQ(primary->pitch, oldBackPitch);
    EXPECT_EQ(PixelAt(back, 639, 479), 0x0101);
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
    const std::vector<uint16_t>& shown = HeadlessLastFrame();
    ASSERT_EQ(shown.size(), 640u * 480u);
    for (uint16_t v : shown) ASSERT_EQ(v, 0x2222);

    // The next frame is drawn into the old primary's memory, at its pitch.
    uint16_t* pixels = LockBackBuffer();
    EXPECT_EQ(gBackBufferPitch, back->pitch);
    // The pitch is in bytes and the pointer steps in 16-bit pixels, hence the division by 2. This
    // is the bottom right pixel (639, 479).
    pixels[gBackBufferPitch / 2 * 479 + 639] = 0x7777;
    UnlockBackBuffer();
    EXPECT_EQ(FlipDisplay(), 1);
    EXPECT_EQ(HeadlessLastFrame()[640 * 479 + 639], 0x7777);
    // A flip clears nothing: apart from the new pixel, the frame is still the picture that was on
    // the primary before.
    EXPECT_EQ(HeadlessLastFrame()[0], 0x0101);
}

// --- copies ------------------------------------------------------------------------------

TEST(DisplayBlt, BltFastCopiesRowsByPitch) {
    // Pitches of 24 and 40 bytes make the two surfaces step differently from row to row, so using
    // one pitch for both would spoil the copy.
    Surface* src = CreateSurface(6, 5, 10);
    Surface* dst = CreateSurface(9, 8, 22);
    ASSERT_TRUE(src && dst);
    FillPattern(src, 0);
    BltColorFill(dst, 0x0F0F);
    // Right and bottom are exclusive. Placed at (3, 4), the copy covers columns 3 to 6 and rows 4
    // to 6, and its first pixel comes from (1, 2).
    Rect r = {1, 2, 5, 5};  // 4 x 3
    EXPECT_EQ(BltFast(dst, 3, 4, src, &r, 0), 1);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 4 && y < 7;
            const uint16_t want = inside ? PixelAt(src, x - 3 + 1, y - 4 + 2) : 0x0F0F;
            ASSERT_EQ(PixelAt(dst, x, y), want) << x << "," << y;
        }
    ReleaseSurface(src);
    ReleaseSurface(dst);
}

TEST(DisplayBlt, BltFastRefusesWhatDoesNotFit) {
    Surface* src = CreateSurface(6, 5, 0);
    Surface* dst = CreateSurface(9, 8, 4);
    ASSERT_TRUE(src && dst);
    FillPattern(src, 0);
    // A copy that does not fit is refused as a whole and never clipped, so the destination must
    // keep its fill in every case.
    struct Case {
        int32_t x, y;
        Rect r;
    } cases[] = {
        {0, 0, {0, 0, 7, 5}},   // wider than the source
        {0, 0, {-1, 0, 3, 3}},  // left of the source
        {0, 0, {0, 3, 2, 6}},   // below the source
        {0, 0, {2, 2, 2, 4}},   // empty
        {4, 0, {0, 0, 6, 2}},   // runs off the right of the destination
        {0, 5, {0, 0, 2, 4}},   // runs off the bottom
        {-1, 0, {0, 0, 2, 2}},  // left of the destination
        {0, -2, {0, 0, 2, 2}},  // above the destination
    };
    for (const Case& c : cases) {
        BltColorFill(dst, 0x0F0F);
        EXPECT_EQ(BltFast(dst, c.x, c.y, src, &c.r, 0), 0) << c.x << "," << c.y;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(PixelAt(dst, x, y), 0x0F0F);
    }
    // Exactly fitting in the corner is fine.
    Rect whole = {0, 0, 6, 5};
    EXPECT_EQ(BltFast(dst, 3, 3, src, &whole, 0), 1);
    EXPECT_EQ(PixelAt(dst, 8, 7), PixelAt(src, 5, 4));
    ReleaseSurface(src);
    ReleaseSurface(dst);
}

// The key applies only when the last argument is 1. With 0 the black pixel is copied like the
// rest.
TEST(DisplayBlt, ColourKeySkipsBlackSourcePixels) {
    Surface* src = CreateSurface(2, 1, 0);
    Surface* dst = CreateSurface(2, 1, 0);
    SetPixel(src, 0, 0, 0);
    SetPixel(src, 1, 0, 0x4321);
    Rect r = {0, 0, 2, 1};
    BltColorFill(dst, 0x5555);
    EXPECT_EQ(BltFast(dst, 0, 0, src, &r, 1), 1);
    EXPECT_EQ(PixelAt(dst, 0, 0), 0x5555);
    EXPECT_EQ(PixelAt(dst, 1, 0), 0x4321);
    BltColorFill(dst, 0x5555);
    EXPECT_EQ(BltFast(dst, 0, 0, src, &r, 0), 1);
    EXPECT_EQ(PixelAt(dst, 0, 0), 0);
    ReleaseSurface(src);
    ReleaseSurface(dst);
}

TEST(DisplayBlt, BltStretchesAndShrinksByNearestSample) {
    Surface* small = CreateSurface(2, 2, 6);
    Surface* big = CreateSurface(4, 4, 0);
    ASSERT_TRUE(small && big);
    SetPixel(small, 0, 0, 0);  // black is copied: no colour key here
    SetPixel(small, 1, 0, 2);
    SetPixel(small, 0, 1, 3);
    SetPixel(small, 1, 1, 4);
    BltColorFill(big, 0x7777);
    // A null rectangle stands for the whole surface. Going from 2 to 4 pixels, destination x reads
    // source x * 2 / 4, so every source pixel appears twice each way.
    EXPECT_EQ(Blt(big, nullptr, small, nullptr), 1);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            ASSERT_EQ(PixelAt(big, x, y), PixelAt(small, x / 2, y / 2)) << x << "," << y;

    FillPattern(big, 100);
    // Shrinking 4 to 2 takes every second pixel without averaging: destination 1 reads source 1 *
    // 4 / 2 = 2.
    Rect dr = {0, 0, 2, 2};
    EXPECT_EQ(Blt(small, &dr, big, nullptr), 1);
    EXPECT_EQ(PixelAt(small, 0, 0), PixelAt(big, 0, 0));
    EXPECT_EQ(PixelAt(small, 1, 0), PixelAt(big, 2, 0));
    EXPECT_EQ(PixelAt(small, 0, 1), PixelAt(big, 0, 2));
    EXPECT_EQ(PixelAt(small, 1, 1), PixelAt(big, 2, 2));

    // A turning card: 4 wide squeezed to 1 column in the middle.
    BltColorFill(small, 0);
    // One column wide, the target takes source column 0 only, and its row 1 reads source row 2.
    // Column 0 of the small surface lies outside the rectangle and stays 0.
    Rect narrow = {1, 0, 2, 2};
    EXPECT_EQ(Blt(small, &narrow, big, nullptr), 1);
    EXPECT_EQ(PixelAt(small, 1, 1), PixelAt(big, 0, 2));
    EXPECT_EQ(PixelAt(small, 0, 1), 0);

    // The same rectangle is too big for the 2 x 2 surface but lies within the 4 x 4 one, so it
    // fails as a destination and works as a source.
    Rect outside = {1, 1, 3, 3};
    BltColorFill(small, 9);
    EXPECT_EQ(Blt(small, &outside, big, nullptr), 0);
    EXPECT_EQ(Blt(small, nullptr, big, &outside), 1);  // inside the big one
    Rect off = {3, 3, 5, 5};
    EXPECT_EQ(Blt(small, nullptr, big, &off), 0);
    ReleaseSurface(small);
    ReleaseSurface(big);
}

TEST_F(DisplayTest, CopiesOntoThePrimaryShowAtOnce) {
    Surface* s = CreateOffscreenSurface(4, 4, SURF_SYSTEM_MEMORY);
    BltColorFill(s, 0x0ABC);
    Rect r = {0, 0, 4, 4};
    int32_t frames = HeadlessFrameCount();
    EXPECT_EQ(BltFast(gPrimarySurface, 10, 20, s, &r, 1), 1);
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
    // Column 13 and row 23 are the last of the 4 x 4 copy placed at (10, 20).
    EXPECT_EQ(HeadlessLastFrame()[640 * 23 + 13], 0x0ABC);
    // Copies onto the back buffer wait for the flip.
    frames = HeadlessFrameCount();
    EXPECT_EQ(BltFast(gBackSurface, 0, 0, s, &r, 0), 1);
    EXPECT_EQ(FillSurface(gBackSurface, 0, 0, 0), 1);
    EXPECT_EQ(HeadlessFrameCount(), frames);
    ReleaseSurface(s);
}

TEST_F(DisplayTest, LostSurfacesComeBackWithRestore) {
    Surface* s = CreateOffscreenSurface(2, 2, SURF_SYSTEM_MEMORY);
    EXPECT_EQ(IsLost(gPrimarySurface), SURF_OK);
    // The flags are set by hand on a screen surface and an offscreen one, since one
    // RestoreAllSurfaces call has to clear both.
    s->lost = 1;
    gPrimarySurface->lost = 1;
    EXPECT_EQ(IsLost(gPrimarySurface), DDERR_SURFACELOST);
    EXPECT_EQ(RestoreAllSurfaces(), 1);
    EXPECT_EQ(IsLost(gPrimarySurface), SURF_OK);
    EXPECT_EQ(s->lost, 0);
    EXPECT_EQ(FlipToGDISurface(), 1);
    ReleaseSurface(s);
}

}  // namespace
