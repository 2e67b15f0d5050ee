// The screenshot file: its layout, the colour conversion of both pixel
// formats, the row order, padded pitches, and the file picker around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/temp_dir.h"
#include "engine/display.h"
#include "gameplay/gameplay.h"
#include "gameplay/screenshot.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// 54 bytes of headers, then three bytes a pixel. A row is 640 * 3 = 1920 bytes, already a multiple
// of four, so the row padding that BMP asks for adds nothing and the total is 54 + 921600 =
// 921654.
constexpr size_t kShotBytes = 54 + 640 * 480 * 3;

// Only the top byte needs the cast: the others promote to int and fit, while a byte of 0x80 or
// more shifted by 24 would overflow a signed int. Nothing checks the range, so callers assert the
// file's size first.
uint32_t Le32(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

uint32_t Le16(const std::vector<uint8_t>& f, size_t at) { return f[at] | f[at + 1] << 8; }

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to 16-bit
// pixels. There is no clipping: x and y must lie on the surface.
void SetPixel(Surface* s, int32_t x, int32_t y, uint16_t p) {
    reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = p;
}

// Blue, green, red of screen pixel (x, y) in a 640x480 file.
std::vector<int> Triple(const std::vector<uint8_t>& f, int32_t x, int32_t y) {
    // The file holds the bottom row first, so y = 479 starts at byte 54 and y = 0 at 54 + 479 *
    // 1920 = 919734.
    const size_t at = 54 + (static_cast<size_t>(479 - y) * 640 + static_cast<size_t>(x)) * 3;
    return {f[at], f[at + 1], f[at + 2]};
}

// Each test runs once per pixel format with a new temporary folder as the current one. Relative
// names land there, which lets a test prove that nothing was written by finding dir_ empty.
class ScreenshotTest : public ::testing::TestWithParam<PlatPixelFormat> {
protected:
    std::filesystem::path dir_;
    std::string oldDir_;

    void SetUp() override {
        HeadlessReset();
        // Chosen before OpenDisplay, so that the format under test is already in place when the
        // display opens.
        HeadlessSetPixelFormat(GetParam());
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        dir_ = testutil::MakeTempDir("bix_shot_");
        ASSERT_FALSE(dir_.empty());
        char cwd[4096];
        ASSERT_EQ(PlatGetCurrentDir(cwd, sizeof cwd), 1);
        oldDir_ = cwd;
        ASSERT_EQ(PlatSetCurrentDir(dir_.c_str()), 1);
    }

    void TearDown() override {
        // Leave the folder before it is deleted; otherwise the process would stay in a directory
        // that no longer exists and relative names would fail in later tests.
        PlatSetCurrentDir(oldDir_.c_str());
        CloseDisplay();
        HeadlessReset();
        testutil::RemoveTempDir(dir_);
    }

    // A file that cannot be opened gives an empty vector rather than an error, so the size check
    // in the tests is what reports it.
    static std::vector<uint8_t> Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static int32_t Is555() { return GetParam() == PLAT_FORMAT_555; }
};

TEST_P(ScreenshotTest, FileHasTheBitmapHeadersAndExactSize) {
    Surface* s = CreateSurface(640, 480, 0);
    ASSERT_EQ(WriteScreenshotFile(s, "shot.bmp"), 1);
    const std::vector<uint8_t> f = Read("shot.bmp");
    ASSERT_EQ(f.size(), kShotBytes);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), kShotBytes);
    EXPECT_EQ(Le32(f, 6), 0u);
    EXPECT_EQ(Le32(f, 10), 54u);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), 640u);
    // A positive height is what tells BMP readers that the rows run bottom-up.
    EXPECT_EQ(Le32(f, 22), 480u);
    EXPECT_EQ(Le16(f, 26), 1u);
    EXPECT_EQ(Le16(f, 28), 24u);
    EXPECT_EQ(Le32(f, 30), 0u);
    EXPECT_EQ(Le32(f, 34), 640u * 480u * 3u);
    // The resolution and palette fields, all left at zero.
    for (size_t at = 38; at < 54; ++at) EXPECT_EQ(f[at], 0) << "byte " << at;
    ReleaseSurface(s);
}

// Channels widen by a plain left shift, without copying high bits into the low ones, so full white
// stays below 255: five bits give 31 << 3 = 248, six bits 63 << 2 = 252. The mixed 565 colour has
// red 17 << 3 = 136, green 45 << 2 = 180 and blue 9 << 3 = 72.
TEST_P(ScreenshotTest, ColoursBecomeBlueGreenRedBytes) {
    struct Case {
        uint16_t pixel;
        std::vector<int> bgr;
    };
    // White, pure red, green and blue, and a mixed colour, in this format.
    const std::vector<Case> cases = Is555() ? std::vector<Case>{{0x7FFF, {248, 248, 248}},
                                                                {0x7C00, {0, 0, 248}},
                                                                {0x03E0, {0, 248, 0}},
                                                                {0x001F, {248, 0, 0}},
                                                                {17 << 10 | 22 << 5 | 9, {72, 176, 136}},
                                                                {0, {0, 0, 0}}}
                                            : std::vector<Case>{{0xFFFF, {248, 252, 248}},
                                                                {0xF800, {0, 0, 248}},
                                                                {0x07E0, {0, 252, 0}},
                                                                {0x001F, {248, 0, 0}},
                                                                {17 << 11 | 45 << 5 | 9, {72, 180, 136}},
                                                                {0, {0, 0, 0}}};
    Surface* s = CreateSurface(640, 480, 0);
    for (const Case& c : cases) {
        BltColorFill(s, c.pixel);
        // The name is reused, so every case after the first must replace the earlier file, not add
        // to it.
        ASSERT_EQ(WriteScreenshotFile(s, "colour.bmp"), 1);
        const std::vector<uint8_t> f = Read("colour.bmp");
        ASSERT_EQ(f.size(), kShotBytes);
        for (int32_t y : {0, 240, 479})
            for (int32_t x : {0, 321, 639})
                EXPECT_EQ(Triple(f, x, y), c.bgr)
                    << std::hex << c.pixel << " at " << std::dec << x << "," << y;
    }
    ReleaseSurface(s);
}

TEST_P(ScreenshotTest, RowsRunFromTheBottomOfTheScreenEvenWithAPaddedPitch) {
    // Rows of 1280 bytes, and rows padded to well over that.
    for (int32_t extra : {0, 200}) {
        SCOPED_TRACE("extra pitch " + std::to_string(extra));
        Surface* s = CreateSurface(640, 480, extra);
        // The surface may round its pitch up, hence a lower bound and not an exact value.
        ASSERT_GE(s->pitch, 1280 + extra);
        BltColorFill(s, 0);
        SetPixel(s, 0, 479, 0x001F);    // bottom-left: blue
        // Blue is the low five bits in both formats, so these small values work for either, and
        // each marks its own corner or row.
        SetPixel(s, 639, 479, 0x0001);  // bottom-right
        SetPixel(s, 0, 478, 0x0002);    // second row from the bottom
        SetPixel(s, 639, 0, 0x0003);    // top-right: the last pixel of the file
        ASSERT_EQ(WriteScreenshotFile(s, "rows.bmp"), 1);
        const std::vector<uint8_t> f = Read("rows.bmp");
        ASSERT_EQ(f.size(), kShotBytes);
        EXPECT_EQ((std::vector<int>{f[54], f[55], f[56]}), (std::vector<int>{248, 0, 0}));
        // Blue comes first in a triple: 1, 2 and 3 shifted by three give 8, 16 and 24.
        EXPECT_EQ(f[54 + 639 * 3], 8);
        EXPECT_EQ(f[54 + 640 * 3], 16);
        EXPECT_EQ(f[kShotBytes - 3], 24);
        // Nothing of the padding leaks in: every other byte is black.
        size_t coloured = 0;
        for (size_t at = 54; at < f.size(); ++at) coloured += f[at] != 0;
        // One non-zero byte, the blue one, for each of the four marked pixels.
        EXPECT_EQ(coloured, 4u);
        ReleaseSurface(s);
    }
}

TEST_P(ScreenshotTest, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
    Surface* s = CreateSurface(640, 480, 0);
    // A backslash is an ordinary character in a POSIX file name, so this fails only if it is taken
    // as a folder separator.
    EXPECT_EQ(WriteScreenshotFile(s, "no_such_folder\\shot.bmp"), 0);
    EXPECT_EQ(WriteScreenshotFile(s, ""), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    ReleaseSurface(s);
}

TEST_P(ScreenshotTest, CancellingThePickerWritesNothing) {
    BltColorFill(gPrimarySurface, MakeColour(31, 0, 0));
    // Input is scripted ahead because SaveScreenshot returns only once the picker is done.
    HeadlessScriptTap(HeadlessNow() + 200, DIK_ESCAPE, 50);
    // Cancelling counts as success; 0 is kept for a write that failed.
    EXPECT_EQ(SaveScreenshot(gPrimarySurface), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    EXPECT_EQ(HeadlessCursorShown(), 0);
}

TEST_P(ScreenshotTest, AChosenNameGetsThePictureFromBeforeThePicker) {
    const uint16_t red = MakeColour(31, 0, 0);
    BltColorFill(gPrimarySurface, red);
    SetPixel(gPrimarySurface, 0, 479, MakeColour(0, 0, 31));
    // Typed without an extension, yet read back below as shot.bmp.
    HeadlessScriptText(HeadlessNow() + 200, "shot");
    HeadlessScriptTap(HeadlessNow() + 500, DIK_RETURN, 50);
    EXPECT_EQ(SaveScreenshot(gPrimarySurface), 1);
    const std::vector<uint8_t> f = Read("shot.bmp");
    ASSERT_EQ(f.size(), kShotBytes);
    EXPECT_EQ(Triple(f, 0, 479), (std::vector<int>{248, 0, 0}));
    // The picker's box was over the middle of the screen; the file has the
    // game's picture there.
    EXPECT_EQ(Triple(f, 320, 240), (std::vector<int>{0, 0, 248}));
    EXPECT_EQ(Triple(f, 639, 0), (std::vector<int>{0, 0, 248}));
    EXPECT_EQ(HeadlessCursorShown(), 0);
}

// A screenshot that cannot be written is shown with the file and the
// reason; the old file stays whole.
TEST_P(ScreenshotTest, AFailedWriteIsShownAndTheOldFileStays) {
    { std::ofstream("shot.bmp") << "old"; }
    // The folder itself stays writable, so a writer that renamed a new file over this one would
    // succeed and lose the old contents.
    ASSERT_EQ(chmod("shot.bmp", 0444), 0);
    HeadlessScriptText(HeadlessNow() + 200, "shot");
    HeadlessScriptTap(HeadlessNow() + 500, DIK_RETURN, 50);
    HeadlessScriptTap(HeadlessNow() + 800, DIK_Y, 50);  // yes, replace it
    EXPECT_EQ(SaveScreenshot(gPrimarySurface), 0);
    // Unchanged bytes also show that the file was not truncated before the failure.
    EXPECT_EQ(Read("shot.bmp"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to write shot.bmp: the file is read-only.");
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, ScreenshotTest, ::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555),
                         [](const ::testing::TestParamInfo<PlatPixelFormat>& info) {
                             // Names the runs by format instead of by index; gtest accepts only
                             // letters, digits and underscores here.
                             return info.param == PLAT_FORMAT_555 ? std::string("Format555")
                                                                  : std::string("Format565");
                         });

}  // namespace
