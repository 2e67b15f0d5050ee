// The window's own copy of the picture: where it goes in the window and the
// pixels it writes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/sdl_present.h"

namespace {

// One window size and the rect FitPicture must return for it, with the picture fixed at 640 by
// 480. A window side of zero or less must give an all-zero rect, so a caller gets an empty area
// and not a negative one.
struct FitCase {
    int32_t windowW, windowH;
    PresentRect want;
    const char* name;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, LargestRectOfThePictureAspectCentred) {
    const FitCase& c = GetParam();
    // The tighter side sets the scale and the spare room is halved, both rounded down. For a 1000
    // by 700 window the height decides: 700 * 640 / 480 is 933 wide, and (1000 - 933) / 2 puts x
    // at 33.
    PresentRect r = FitPicture(c.windowW, c.windowH, 640, 480);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, Fit,
                         ::testing::Values(FitCase{640, 480, {0, 0, 640, 480}, "Exact"},
                                           FitCase{1280, 960, {0, 0, 1280, 960}, "Double"},
                                           FitCase{1280, 1024, {0, 32, 1280, 960}, "BarsAboveAndBelow"},
                                           FitCase{1920, 1080, {240, 0, 1440, 1080}, "BarsLeftAndRight"},
                                           FitCase{1000, 700, {33, 0, 933, 700}, "NotAWholeScale"},
                                           FitCase{320, 240, {0, 0, 320, 240}, "Smaller"},
                                           FitCase{0, 480, {0, 0, 0, 0}, "NoWidth"},
                                           FitCase{640, -1, {0, 0, 0, 0}, "NoHeight"}),
                         [](const ::testing::TestParamInfo<FitCase>& i) {
                             return std::string(i.param.name);
                         });

struct PixelCase {
    PlatPixelFormat format;
    uint16_t pixel;
    // Worked out by repeating a channel's top bits below it. Five-bit 16 becomes 128 + 4 = 0x84,
    // six-bit 32 becomes 128 + 2 = 0x82 and five-bit 8 becomes 64 + 2 = 0x42, which gives 0x848242
    // for Middle565.
    uint32_t want;  // as 0x00RRGGBB
    const char* name;
};

class Pixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(Pixels, ChannelsWidenedAndPlaced) {
    const PixelCase& c = GetParam();
    // Red goes to bit 16, green to bit 8 and blue to bit 0 with no alpha, so the result compares
    // directly with the 0x00RRGGBB value in the table.
    const PixelLayout xrgb{c.format, 16, 8, 0, 0};
    EXPECT_EQ(ConvertPixel(xrgb, c.pixel), c.want);
    // Another layout puts the same channels elsewhere, alpha set.
    const PixelLayout abgr{c.format, 0, 8, 16, 0xFF000000u};
    // Red and blue trade places, green stays and the alpha bits are added: 0x848242 becomes
    // 0xFF428284. Building it from the same table value means a case needs no second expected
    // number.
    const uint32_t swapped =
        0xFF000000u | ((c.want & 0xFF) << 16) | (c.want & 0xFF00) | ((c.want >> 16) & 0xFF);
    EXPECT_EQ(ConvertPixel(abgr, c.pixel), swapped);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Pixels,
    ::testing::Values(PixelCase{PLAT_FORMAT_565, 0x0000, 0x000000, "Black565"},
                      PixelCase{PLAT_FORMAT_565, 0xFFFF, 0xFFFFFF, "White565"},
                      PixelCase{PLAT_FORMAT_565, 0xF800, 0xFF0000, "Red565"},
                      PixelCase{PLAT_FORMAT_565, 0x07E0, 0x00FF00, "Green565"},
                      PixelCase{PLAT_FORMAT_565, 0x001F, 0x0000FF, "Blue565"},
                      // r 16, g 32, b 8: top bits repeated below
                      PixelCase{PLAT_FORMAT_565, (16 << 11) | (32 << 5) | 8, 0x848242, "Middle565"},
                      PixelCase{PLAT_FORMAT_565, (1 << 5), 0x000400, "LowestGreen565"},
                      PixelCase{PLAT_FORMAT_555, 0x7FFF, 0xFFFFFF, "White555"},
                      PixelCase{PLAT_FORMAT_555, 0x7C00, 0xFF0000, "Red555"},
                      PixelCase{PLAT_FORMAT_555, 0x03E0, 0x00FF00, "Green555"},
                      PixelCase{PLAT_FORMAT_555, 0x001F, 0x0000FF, "Blue555"},
                      PixelCase{PLAT_FORMAT_555, (16 << 10) | (16 << 5) | 8, 0x848442, "Middle555"},
                      PixelCase{PLAT_FORMAT_555, 0x8000, 0x000000, "TopBitIgnored555"}),
    [](const ::testing::TestParamInfo<PixelCase>& i) { return std::string(i.param.name); });

// A picture where every pixel differs from its neighbours.
std::vector<uint16_t> Pattern(int32_t w, int32_t h) {
    std::vector<uint16_t> p(static_cast<size_t>(w) * h);
    // Keeps bits 13 to 28 of the product. One step of i moves the value by 61883 or 61884 modulo
    // 65536, so a copy that is one pixel off sideways shows up as a mismatch.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint16_t>(i * 2654435761u >> 13);
    return p;
}

struct ScaleCase {
    int32_t windowW, windowH;
    // Half-open, so 10 and 11 mean row 10 alone and 30 and 30 mean no row. The range may reach
    // outside the picture: -5 to 500 has to behave like 0 to 48.
    int32_t first, end;  // the source rows copied
    const char* name;
};

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, EveryWindowPixelIsItsNearestPictureOneAndBarsAreLeftAlone) {
    const ScaleCase& c = GetParam();
    const int32_t w = 64, h = 48;
    std::vector<uint16_t> pic = Pattern(w, h);
    // The source rows are further apart than the picture is wide.
    const int32_t srcPitch = (w + 8) * 2;
    // Each row ends in 8 spare pixels of 0xFFFF. A copy that stepped by the width and not by the
    // pitch of 144 bytes would drift into them and into the wrong rows.
    std::vector<uint16_t> src(static_cast<size_t>(w + 8) * h, 0xFFFF);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            src[static_cast<size_t>(y) * (w + 8) + x] = pic[static_cast<size_t>(y) * w + x];
    // Three extra pixels follow each window row. The checking loop visits them too, so a row
    // written past the window's right edge is caught.
    const int32_t dstPitchPixels = c.windowW + 3;
    const uint32_t kUntouched = 0xDEADBEEF;
    std::vector<uint32_t> dst(static_cast<size_t>(dstPitchPixels) * c.windowH, kUntouched);
    // The usual layout and another, in both pixel formats: every way of
    // converting a row gives what ConvertPixel gives.
    for (const PixelLayout layout :
         {PixelLayout{PLAT_FORMAT_565, 16, 8, 0, 0}, PixelLayout{PLAT_FORMAT_555, 16, 8, 0, 0xFF000000u},
          PixelLayout{PLAT_FORMAT_565, 0, 8, 16, 0}, PixelLayout{PLAT_FORMAT_555, 8, 16, 24, 0xFFu}}) {
        SCOPED_TRACE(::testing::Message() << "format " << layout.format << " red at " << layout.redShift);
        // Wiped for each layout, since pixels left by the one before would look like writes into
        // the bars or into rows outside the range.
        std::fill(dst.begin(), dst.end(), kUntouched);
        const PresentRect r = FitPicture(c.windowW, c.windowH, w, h);
        std::vector<uint32_t> scratch;
        // Both pitches are in bytes: 2 for a source pixel and 4 for a window pixel. The scratch
        // vector arrives empty, so the call has to size it itself before using it.
        const PresentRect rows = ScaleCopyRows(src.data(), srcPitch, w, h, c.first, c.end, dst.data(),
                                               dstPitchPixels * 4, r, layout, &scratch);

        int32_t wrong = 0, top = -1, bottom = -1;
        for (int32_t y = 0; y < c.windowH; ++y) {
            for (int32_t x = 0; x < dstPitchPixels; ++x) {
                const uint32_t got = dst[static_cast<size_t>(y) * dstPitchPixels + x];
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                uint32_t want = kUntouched;
                // Rounds down to the source row, and -1 marks a pixel outside the picture. In the
                // 100 by 70 window, y 69 gives 69 * 48 / 70 = 47, while y 68 gives 46, so changing
                // source row 47 touches just one window row.
                const int32_t sy = inside ? (y - r.y) * h / r.h : -1;
                if (inside && sy >= c.first && sy < c.end) {
                    const int32_t sx = (x - r.x) * w / r.w;
                    want = ConvertPixel(layout, pic[static_cast<size_t>(sy) * w + sx]);
                    // The first wanted row fixes top, and bottom ends one past the last. With
                    // source rows 5 to 20 in a 128 by 110 window the picture starts at y 7, so the
                    // band runs from 17 to 47 and is 30 rows high.
                    if (top < 0) top = y;
                    bottom = y + 1;
                }
                // The count goes up only on a mismatch, and just the first five are printed. The
                // total is still checked after the loop, so later ones fail the test without
                // flooding the log.
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " got " << std::hex << got << " want " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        // What it says it wrote: the band of rows, the picture's width.
        if (top < 0) {
            // With nothing written only the height has to be zero; the other members of the
            // returned rect are left open.
            EXPECT_EQ(rows.h, 0);
        } else {
            EXPECT_EQ(rows.x, r.x);
            EXPECT_EQ(rows.w, r.w);
            EXPECT_EQ(rows.y, top);
            EXPECT_EQ(rows.h, bottom - top);
        }
    }
}

// Every 16-bit value, converted by each way a row can go (straight and
// doubled, with and without alpha, both formats), against ConvertPixel.
TEST(ScaleEveryValue, EachOfTheValuesConvertsAsConvertPixelSays) {
    // A square of 256 by 256 has exactly one place for each 16-bit value: the pixel at column x of
    // row y holds y * 256 + x.
    std::vector<uint16_t> pic(256 * 256);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<uint16_t>(i);
    for (const PixelLayout layout :
         {PixelLayout{PLAT_FORMAT_565, 16, 8, 0, 0}, PixelLayout{PLAT_FORMAT_565, 16, 8, 0, 0xFF000000u},
          PixelLayout{PLAT_FORMAT_555, 16, 8, 0, 0}, PixelLayout{PLAT_FORMAT_555, 16, 8, 0, 0xFF000000u},
          PixelLayout{PLAT_FORMAT_565, 0, 8, 16, 0xFF000000u}}) {
        for (const int32_t scale : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "format " << layout.format << " alpha " << layout.alpha
                                              << " red at " << layout.redShift << " scale " << scale);
            const int32_t side = 256 * scale;
            std::vector<uint32_t> dst(static_cast<size_t>(side) * side, 0xDEADBEEF);
            std::vector<uint32_t> scratch;
            ScaleCopy(pic.data(), 512, 256, 256, dst.data(), side * 4, PresentRect{0, 0, side, side}, layout,
                      &scratch);
            int32_t wrong = 0;
            for (int32_t y = 0; y < side; ++y)
                for (int32_t x = 0; x < side; ++x) {
                    // Dividing by the scale finds the source pixel. At scale 2 the window pixel
                    // 5,3 comes from column 2 of row 1, which holds 258.
                    const uint32_t want =
                        ConvertPixel(layout, pic[static_cast<size_t>(y / scale) * 256 + x / scale]);
                    const uint32_t got = dst[static_cast<size_t>(y) * side + x];
                    if (got != want && ++wrong <= 5)
                        ADD_FAILURE()
                            << "at " << x << "," << y << " got " << std::hex << got << " want " << want;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Scale,
    ::testing::Values(
        ScaleCase{64, 48, 0, 48, "One"}, ScaleCase{128, 96, 0, 48, "Two"},
        ScaleCase{192, 144, 0, 48, "Three"}, ScaleCase{128, 110, 0, 48, "TwoWithBars"},
        ScaleCase{100, 70, 0, 48, "NotWhole"}, ScaleCase{40, 30, 0, 48, "Smaller"},
        ScaleCase{64, 48, 10, 11, "OneChangedRow"}, ScaleCase{128, 110, 5, 20, "ChangedBandTwoWithBars"},
        ScaleCase{100, 70, 47, 48, "LastRowNotWhole"}, ScaleCase{40, 30, 1, 2, "RowNotShownWhenSmaller"},
        ScaleCase{128, 96, 30, 30, "NothingChanged"}, ScaleCase{128, 96, -5, 500, "RangeClipped"}),
    [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The copy past the caches gives memcpy's bytes whatever the alignment of
// either side and the length, and writes nothing beyond them.
TEST(StreamCopy, SameBytesAsMemcpyAtAnyAlignment) {
    // The furthest write starts at 16 and runs 150 bytes to 166, which leaves at least 34 bytes
    // behind it to show an overrun.
    std::vector<uint8_t> src(200), dst(200);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 1);
    // Offsets 0 to 16 put the destination at every position within a 16-byte block, and the
    // lengths sit on both sides of 16 as well as at zero.
    for (size_t out = 0; out < 17; ++out)
        for (size_t in = 0; in < 3; ++in)
            for (size_t n : {0u, 1u, 15u, 16u, 17u, 33u, 150u}) {
                std::fill(dst.begin(), dst.end(), 0xEE);
                StreamCopy(dst.data() + out, src.data() + in, n);
                EndStreamCopy();
                for (size_t i = 0; i < dst.size(); ++i) {
                    // Only the n bytes from out onwards may change. With out 3, in 2 and n 16,
                    // bytes 3 to 18 must equal source bytes 2 to 17, and the others keep the fill.
                    const uint8_t want = i >= out && i < out + n ? src[in + i - out] : 0xEE;
                    ASSERT_EQ(dst[i], want) << "out " << out << " in " << in << " n " << n << " at " << i;
                }
            }
}

}  // namespace
