// Bitmap files and in-memory images.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

// Stores the low 16 bits little-endian over two bytes that must already exist. Nothing is appended
// and nothing checks the range, so at + 1 has to be below v.size().
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
// Overwrites four existing bytes, lowest byte first: 4097 (0x1001) becomes 01 10 00 00. Negative
// header values are passed as their two's complement, such as 0xFFFFFFFC for -4.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// A standard bottom-up bitmap file.  rowsBottomUp holds each row's pixel
// bytes; rows are padded to 4 bytes when padded is true.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, int32_t bits,
                             const std::vector<std::vector<uint8_t>>& rowsBottomUp, bool padded = true,
                             const std::vector<uint8_t>& paletteBytes = {}) {
    // With padding the stride rounds up to a multiple of 4: 3 pixels of 24 bits are 9 bytes, and
    // (9 + 3) & ~3 gives 12. Four pixels are already 12 and stay so.
    const size_t rowBytes = static_cast<size_t>(width) * (bits / 8);
    const size_t stride = padded ? (rowBytes + 3) & ~size_t{3} : rowBytes;
    // An 8-bit file carries 256 palette entries of 4 bytes between the headers and the pixels;
    // other depths have none.
    const size_t palette = bits == 8 ? 1024 : 0;
    const size_t data = stride * height;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Filling with zeros
    // also sets the fields not written below, such as the compression at byte 30, and makes fill
    // bytes and omitted pixels black.
    std::vector<uint8_t> f(54 + palette + data, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(f.size()));
    // Offset of the pixel data from the start of the file: 54, or 1078 with a palette.
    Put32(f, 10, static_cast<uint32_t>(54 + palette));
    Put32(f, 14, 40);
    Put32(f, 18, static_cast<uint32_t>(width));
    Put32(f, 22, static_cast<uint32_t>(height));
    Put16(f, 26, 1);
    Put16(f, 28, static_cast<uint32_t>(bits));
    // The data size counts the fill bytes, so it differs between padded and packed files of the
    // same picture: 24 against 18 for 3x2 pixels of 24 bits.
    Put32(f, 34, static_cast<uint32_t>(data));
    // A palette shorter than 1024 bytes leaves the remaining entries zero, and palette bytes given
    // for another depth are ignored because palette is 0 there.
    for (size_t i = 0; i < paletteBytes.size() && i < palette; ++i) f[54 + i] = paletteBytes[i];
    // Row r starts r strides into the data. An empty row is skipped and stays black, and the copy
    // is cut at rowBytes so that a long row can't spill into the fill. There must be no more rows
    // than height, as the row index isn't checked.
    for (size_t r = 0; r < rowsBottomUp.size(); ++r)
        if (!rowsBottomUp[r].empty())
            std::memcpy(&f[54 + palette + r * stride], rowsBottomUp[r].data(),
                        std::min(rowsBottomUp[r].size(), rowBytes));
    return f;
}

// The 4x2 24-bit picture: top row red, blue, green, black; bottom row white,
// black, white, black.  Rows are 12 bytes, a multiple of 4.
std::vector<uint8_t> FourByTwo() {
    const std::vector<uint8_t> bottom = {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0};
    const std::vector<uint8_t> top = {0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0};  // B, G, R each
    return MakeBmp(4, 2, 24, {bottom, top});
}

// Gives each test its own folder, a freshly reset headless platform and a zeroed bitmap_. The
// reset matters because tests count messages exactly, and the zeroing because TearDown unloads
// bitmap_ even when a test never loaded it successfully.
class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessClearMessages();
        dir_ = testutil::MakeTempDir("bix_bitmap_");
        ASSERT_FALSE(dir_.empty());
        // gPixelFormat555 is a global that tests change freely; it is put back in TearDown so that
        // the choice doesn't leak into later tests.
        saved555_ = gPixelFormat555;
        std::memset(&bitmap_, 0, sizeof bitmap_);
    }
    void TearDown() override {
        UnloadBitmapFile(&bitmap_);
        gPixelFormat555 = saved555_;
        testutil::RemoveTempDir(dir_);
    }
    // Returns the full path, which tests hand to the loader and also compare with the message
    // text. Empty bytes still create a file, of length zero, as the "Empty" case needs.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // Valid after a successful load that left 16-bit pixels. Rows are taken as packed, with row 0
    // at the top: in a bitmap 3 wide, (2, 1) is pixel 1 * 3 + 2 = 5, at byte 10. memcpy reads the
    // value without needing the byte pointer to be aligned for uint16_t.
    uint16_t Pixel16(int32_t x, int32_t y) const {
        uint16_t v;
        std::memcpy(&v, bitmap_.pixels + (static_cast<size_t>(y) * bitmap_.infoHeader.biWidth + x) * 2, 2);
        return v;
    }

    fs::path dir_;
    int32_t saved555_ = 1;
    BitmapFile bitmap_;
};

// The same picture is loaded once per format. A full 255 channel is expected as 31: with format555
// 0, red sits at bit 11 and green at bit 6, so white is 0xF800 + 0x07C0 + 0x1F = 0xFFDF, with bit
// 5 clear. With format555 1 they sit at bits 10 and 5, and white is 0x7FFF.
struct FormatCase {
    int32_t format555;
    std::vector<uint16_t> expected;  // top row first
};

class BitmapFormatTest : public BitmapFileTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BitmapFormatTest, TwentyFourBitFileBecomesDisplayFormatTopDown) {
    // Has to be set before the load, since the pixels are converted to 16 bits while loading.
    gPixelFormat555 = GetParam().format555;
    const std::string path = Write("four.bmp", FourByTwo());
    ASSERT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 1);
    EXPECT_TRUE(HeadlessMessages().empty());
    EXPECT_EQ(int32_t{bitmap_.infoHeader.biBitCount}, 16);
    EXPECT_EQ(int32_t{bitmap_.infoHeader.biWidth}, 4);
    EXPECT_EQ(int32_t{bitmap_.infoHeader.biHeight}, 2);
    // Collected from the top left, row by row, to match the order of expected. The file stores the
    // bottom row first, so a load that kept file order would begin with white instead of red.
    std::vector<uint16_t> got;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) got.push_back(Pixel16(x, y));
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, BitmapFormatTest,
                         ::testing::Values(FormatCase{0, {31 << 11, 31, 31 << 6, 0, 0xFFDF, 0, 0xFFDF, 0}},
                                           FormatCase{1, {31 << 10, 31, 31 << 5, 0, 0x7FFF, 0, 0x7FFF, 0}}));

TEST_F(BitmapFileTest, PaddedRowsOfOddWidthAreReadWithoutTheirFill) {
    gPixelFormat555 = 0;
    // 3 pixels of 3 bytes: 9 bytes and 3 fill bytes per row.  The fill bytes
    // are non-zero so that reading them as pixels would show.
    std::vector<uint8_t> f = MakeBmp(3, 2, 24,
                                     {{255, 0, 0, 0, 255, 0, 0, 0, 255},      // bottom: blue, green, red
                                      {0, 0, 0, 255, 255, 255, 0, 0, 255}});  // top: black, white, red
    // Makes sure the rows really were padded to 12 bytes before the fill is overwritten by fixed
    // position.
    ASSERT_EQ(f.size(), 54u + 24u);
    // Bytes 63 to 65 are the fill of the bottom row, which comes first in the file. Read as
    // packed, the top row would start there and (0, 0) would turn out white instead of black.
    f[54 + 9] = f[54 + 10] = f[54 + 11] = 0xFF;
    const std::string path = Write("odd.bmp", f);
    ASSERT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 1);
    EXPECT_EQ(Pixel16(0, 0), 0);
    EXPECT_EQ(Pixel16(1, 0), 0xFFDF);
    EXPECT_EQ(Pixel16(2, 0), 31 << 11);
    EXPECT_EQ(Pixel16(0, 1), 31);
    EXPECT_EQ(Pixel16(1, 1), 31 << 6);
    EXPECT_EQ(Pixel16(2, 1), 31 << 11);
}

// Apart from the sizes in its headers this file describes the same picture as the padded one, so
// the 18 bytes of data, too few for two 12-byte rows, are what tells the loader that the rows are
// packed.
TEST_F(BitmapFileTest, PackedRowsOfOddWidthStillRead) {
    gPixelFormat555 = 0;
    // A file whose data only holds packed rows (9 bytes each) is read packed.
    const std::string path = Write(
        "packed.bmp",
        MakeBmp(3, 2, 24, {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 0, 0, 255, 255, 255, 0, 0, 255}}, false));
    ASSERT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 1);
    EXPECT_EQ(Pixel16(1, 0), 0xFFDF);
    EXPECT_EQ(Pixel16(2, 1), 31 << 11);
}

TEST_F(BitmapFileTest, EightBitFileKeepsIndicesAndPalette) {
    std::vector<uint8_t> palette(1024, 0);
    // File palette entries are 4 bytes in the order blue, green, red and a spare byte, so entry 5
    // starts at byte 20. Three different values would expose swapped channels.
    palette[5 * 4 + 0] = 10;  // blue
    palette[5 * 4 + 1] = 20;  // green
    palette[5 * 4 + 2] = 30;  // red
    const std::string path = Write("pal.bmp", MakeBmp(2, 2, 8, {{1, 2}, {5, 6}}, true, palette));
    ASSERT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 1);
    EXPECT_EQ(int32_t{bitmap_.infoHeader.biBitCount}, 8);
    EXPECT_EQ(bitmap_.palette[5].red, 30);
    EXPECT_EQ(bitmap_.palette[5].green, 20);
    EXPECT_EQ(bitmap_.palette[5].blue, 10);
    // The spare byte in the file is 0, so the 4 is put there by the loader.
    EXPECT_EQ(bitmap_.palette[5].flags, 4);
    // Each 2-byte row has 2 fill bytes in the file, but the loaded indices are packed and top row
    // first: 5, 6 and then 1, 2. Pixel16 doesn't apply to these one-byte pixels.
    const std::vector<uint8_t> pixels(bitmap_.pixels, bitmap_.pixels + 4);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{5, 6, 1, 2}));
}

TEST_F(BitmapFileTest, SixteenBitDataIsTakenFromTheEndOfTheFile) {
    // Extra bytes between the headers and the data: the data is found by
    // counting back from the end of the file.
    std::vector<uint8_t> f = MakeBmp(2, 1, 16, {{0x34, 0x12, 0x78, 0x56}});
    // The file grows from 58 to 64 bytes while the offset field still says 54. Counting 4 data
    // bytes back from the end gives 60, the true start; trusting the field would read 0xEEEE.
    f.insert(f.begin() + 54, 6, 0xEE);
    const std::string path = Write("sixteen.bmp", f);
    ASSERT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 1);
    EXPECT_EQ(Pixel16(0, 0), 0x1234);
    EXPECT_EQ(Pixel16(1, 0), 0x5678);
}

TEST_F(BitmapFileTest, MissingFileNamesTheFile) {
    const std::string path = (dir_ / "nothere.bmp").string();
    EXPECT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 0);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to Open Bitmap: " + path);
    EXPECT_EQ(bitmap_.pixels, nullptr);
}

// What the message says: a file not starting with "BM" is no bitmap; one
// that ends before what its headers describe is cut short; one whose
// headers cannot be read is damaged.
const char kNot[] = "File wasn't a bitmap: ";
const char kShort[] = "Bitmap file is cut short: ";
const char kDamaged[] = "Bitmap file is damaged: ";

// One way to spoil a good file. what becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. message is the text before the path, and spoil edits the
// bytes in place; being a plain function pointer, it takes only lambdas without captures.
struct BadHeader {
    const char* what;
    const char* message;
    void (*spoil)(std::vector<uint8_t>&);
};

class BadBitmapTest : public BitmapFileTest, public ::testing::WithParamInterface<BadHeader> {};

TEST_P(BadBitmapTest, FailsNamingTheFileAndLeavesTheRecordAlone) {
    // The good file is 78 bytes: 54 of headers and two black rows of 12.
    std::vector<uint8_t> f = MakeBmp(4, 2, 24, {{}, {}});
    GetParam().spoil(f);
    const std::string path = Write("bad.bmp", f);
    uint8_t sentinel[4] = {};
    // A pointer to a local array shows whether a failed load replaced the record's pixels;
    // biWidth, zeroed in SetUp, does the same for the headers.
    bitmap_.pixels = sentinel;
    EXPECT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 0);
    EXPECT_EQ(bitmap_.pixels, sentinel);
    EXPECT_EQ(int32_t{bitmap_.infoHeader.biWidth}, 0);
    // Must be cleared before TearDown, which would otherwise unload an array on the stack. It
    // comes before the ASSERT below because that can leave the function early.
    bitmap_.pixels = nullptr;
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], GetParam().message + path);
}

// "BM" is checked before the length: one byte "B" is no bitmap, while "BM" alone is cut short.
// Sizes are judged against the 78-byte file. A data size of 20 can't hold two 12-byte rows and is
// damaged; one of 60 would start the data at byte 18, inside the headers, and counts as cut short,
// as does losing one byte, which moves the start to 53. The huge height makes rows times bytes
// exceed 32 bits.
INSTANTIATE_TEST_SUITE_P(Headers, BadBitmapTest,
                         ::testing::
                             Values(BadHeader{"Empty", kNot, [](std::vector<uint8_t>& f) { f.clear(); }},
                                    BadHeader{"ShorterThanFileHeader", kShort,
                                              [](std::vector<uint8_t>& f) { f.resize(10); }},
                                    BadHeader{"ShorterThanInfoHeader", kShort,
                                              [](std::vector<uint8_t>& f) { f.resize(40); }},
                                    BadHeader{"OnlyB", kNot, [](std::vector<uint8_t>& f) { f.resize(1); }},
                                    BadHeader{"OnlyBM", kShort, [](std::vector<uint8_t>& f) { f.resize(2); }},
                                    BadHeader{"LowerCaseMagic", kNot,
                                              [](std::vector<uint8_t>& f) {
                                                  f[0] = 'b';
                                                  f[1] = 'm';
                                              }},
                                    BadHeader{"WrongMagic", kNot,
                                              [](std::vector<uint8_t>& f) {
                                                  f[0] = 'M';
                                                  f[1] = 'B';
                                              }},
                                    BadHeader{"ZeroWidth", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 18, 0); }},
                                    BadHeader{"HugeWidth", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 18, 4097); }},
                                    BadHeader{"NegativeWidth", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 18, 0xFFFFFFFCu); }},
                                    BadHeader{"ZeroHeight", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 22, 0); }},
                                    BadHeader{"NegativeHeight", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 22, 0xFFFFFFFEu); }},
                                    BadHeader{"HugeHeight", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 22, 0x7FFFFFFF); }},
                                    BadHeader{"ThirtyTwoBits",
                                              kDamaged, [](std::vector<uint8_t>& f) { Put16(f, 28, 32); }},
                                    BadHeader{"OneBit",
                                              kDamaged, [](std::vector<uint8_t>& f) { Put16(f, 28, 1); }},
                                    BadHeader{"Compressed", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 30, 1); }},
                                    BadHeader{"NoDataSize", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 34, 0); }},
                                    BadHeader{"DataSizeTooSmallForRows", kDamaged,
                                              [](std::vector<uint8_t>& f) { Put32(f, 34, 20); }},
                                    BadHeader{
                                        "DataLargerThanFile",
                                        kShort, [](std::vector<uint8_t>& f) { Put32(f, 34, 0x7FFFFFF0); }},
                                    BadHeader{
                                        "DataReachesIntoHeaders",
                                        kShort, [](std::vector<uint8_t>& f) { Put32(f, 34, 60); }},
                                    BadHeader{
                                        "TruncatedPixels",
                                        kShort, [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
                                    BadHeader{"EightBitWithoutWholePalette", kShort,
                                              [](std::vector<uint8_t>& f) {
                                                  // As 8-bit, 4x2 pixels need just 8 bytes, so the
                                                  // data size itself is right. The palette is what
                                                  // fails: headers and palette take 1078 bytes and the
                                                  // file has 78.
                                                  Put16(f, 28, 8);
                                                  Put32(f, 34, 8);
                                              }}),
                         [](const ::testing::TestParamInfo<BadHeader>& info) {
                             return std::string(info.param.what);
                         });

TEST(FlipBitmapRowsTest, ReversesTheRowOrder) {
    // Three rows of 2 bytes, reversed in place. The odd count leaves the middle row, 3 and 4,
    // where it is.
    uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(FlipBitmapRows(rows, 2, 3), 1);
    const std::vector<uint8_t> got(rows, rows + 6);
    EXPECT_EQ(got, (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
}

// --- images ---------------------------------------------------------------------

// A 16-bit bitmap in memory whose pixel (x, y) holds y * 100 + x + 1.
struct GridBitmap {
    // file.pixels points into the vector below, which owns the memory. So file must not be used
    // after this object is gone, must not be passed to UnloadBitmapFile, and would still point at
    // the original's pixels in a copy.
    BitmapFile file{};
    std::vector<uint16_t> pixels;
    GridBitmap(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h) {
        // The + 1 keeps pixel (0, 0) from being zero, so copied pixels can't be mistaken for a
        // cleared image. Values are unique while w is at most 100: (11, 4) holds 412.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(y * 100 + x + 1);
        file.infoHeader.biWidth = w;
        file.infoHeader.biHeight = h;
        file.infoHeader.biBitCount = 16;
        file.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    }
};

class BitmapImageTest : public ::testing::Test {
protected:
    // Runs after tests that have destroyed the image themselves too; a second destroy just returns
    // 0.
    void TearDown() override { DestroyBitmapImage(&image_); }
    BitmapImage image_{};
};

TEST_F(BitmapImageTest, CreateClearsAndDestroyForgets) {
    ASSERT_EQ(CreateBitmapImage(&image_, 5, 6, 4, 3, 1), 1);
    EXPECT_EQ(image_.state, 1);
    EXPECT_EQ(image_.attr, 0);
    EXPECT_EQ(image_.x, 5);
    EXPECT_EQ(image_.y, 6);
    EXPECT_EQ(image_.numBytes, 4 * 3 * 2);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(image_.pixels[i], 0);
    EXPECT_EQ(DestroyBitmapImage(&image_), 1);
    EXPECT_EQ(image_.pixels, nullptr);
    EXPECT_EQ(image_.state, 0);
    EXPECT_EQ(image_.width, 0);
    EXPECT_EQ(DestroyBitmapImage(&image_), 0);
    EXPECT_EQ(DestroyBitmapImage(nullptr), 0);
}

TEST_F(BitmapImageTest, LoadAddressesGridCellsAndPixelPositions) {
    GridBitmap grid(40, 30);
    ASSERT_EQ(CreateBitmapImage(&image_, 0, 0, 4, 2, 1), 1);
    // Cell (2, 1) of a grid of 4x2 cells with borders starts at (11, 4).
    ASSERT_EQ(LoadBitmapImage(&image_, &grid.file, 2, 1, BITMAP_CELL), 1);
    EXPECT_TRUE(image_.attr & IMAGE_LOADED);
    // Each step is the cell plus a one-pixel border: x = 2 * (4 + 1) + 1 = 11 and y = 1 * (2 + 1)
    // + 1 = 4. The image is 4 wide, so its pixel 4 begins the second row, at y = 5.
    EXPECT_EQ(image_.pixels[0], 4 * 100 + 11 + 1);
    EXPECT_EQ(image_.pixels[3], 4 * 100 + 14 + 1);
    EXPECT_EQ(image_.pixels[4], 5 * 100 + 11 + 1);
    // The last position that fits, since 36 + 4 = 40 and 28 + 2 = 30. It also shows that a loaded
    // image can be loaded again.
    ASSERT_EQ(LoadBitmapImage(&image_, &grid.file, 36, 28, BITMAP_PIXELS), 1);
    EXPECT_EQ(image_.pixels[0], 28 * 100 + 36 + 1);
    EXPECT_EQ(image_.pixels[7], 29 * 100 + 39 + 1);
}

TEST_F(BitmapImageTest, RefusesRectanglesOutsideTheBitmap) {
    GridBitmap grid(40, 30);
    ASSERT_EQ(CreateBitmapImage(&image_, 0, 0, 4, 2, 1), 1);
    // Mode 1 takes pixel positions and 0 takes cells. 37 and 29 are one pixel too far; cell column
    // 8 starts at 41 and cell row 10 at 31, both past the edge. For column 1 << 29 the start, five
    // times that, doesn't fit in a signed 32-bit number, so a wrapped result must not pass as
    // inside.
    struct Case {
        int32_t cx, cy, mode;
    } cases[] = {{37, 0, 1}, {0, 29, 1}, {-1, 0, 1}, {0, -1, 1}, {8, 0, 0}, {0, 10, 0}, {1 << 29, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoadBitmapImage(&image_, &grid.file, c.cx, c.cy, c.mode), 0) << c.cx << "," << c.cy;
        EXPECT_FALSE(image_.attr & IMAGE_LOADED);
    }
    EXPECT_EQ(LoadBitmapImage(nullptr, &grid.file, 0, 0, BITMAP_PIXELS), 0);
}

TEST_F(BitmapImageTest, DrawSkipsBlackPairsOnlyWhenTransparent) {
    ASSERT_EQ(CreateBitmapImage(&image_, 1, 1, 4, 2, 1), 1);
    EXPECT_EQ(DrawBitmapImage(&image_, nullptr, 0, 0), 0);  // nothing loaded yet
    // Row 0: a black pair, then (0, 7); row 1: (8, 9), a black pair.
    const uint16_t src[8] = {0, 0, 0, 7, 8, 9, 0, 0};
    // Fills the image by hand in place of LoadBitmapImage, so the loaded flag has to be set as
    // well or the draw is refused.
    std::memcpy(image_.pixels, src, sizeof src);
    image_.attr |= IMAGE_LOADED;

    // A destination of 8x4 pixels with a pitch of 10 pixels.
    constexpr int32_t kPitchPixels = 10;
    // 0x5555 appears nowhere in the source, so a skipped pixel can be told from a copied black
    // one. The pitch is passed in bytes, 20 here, and differs from the image's row size, so the
    // draw has to step by it.
    std::vector<uint16_t> dest(kPitchPixels * 4, 0x5555);
    ASSERT_EQ(DrawBitmapImage(&image_, dest.data(), kPitchPixels * 2, 1), 1);
    auto at = [&](int32_t x, int32_t y) { return dest[static_cast<size_t>(y) * kPitchPixels + x]; };
    EXPECT_EQ(at(1, 1), 0x5555);
    EXPECT_EQ(at(2, 1), 0x5555);
    EXPECT_EQ(at(3, 1), 0);  // the black half of a coloured pair is copied
    EXPECT_EQ(at(4, 1), 7);
    EXPECT_EQ(at(1, 2), 8);
    EXPECT_EQ(at(2, 2), 9);
    EXPECT_EQ(at(3, 2), 0x5555);
    EXPECT_EQ(at(0, 1), 0x5555);
    EXPECT_EQ(at(5, 1), 0x5555);

    // Drawn over the same destination without transparency, the black pairs now replace 0x5555,
    // while pixels right of and below the image keep it.
    ASSERT_EQ(DrawBitmapImage(&image_, dest.data(), kPitchPixels * 2, 0), 1);
    EXPECT_EQ(at(1, 1), 0);
    EXPECT_EQ(at(3, 2), 0);
    EXPECT_EQ(at(5, 2), 0x5555);
    EXPECT_EQ(at(1, 3), 0x5555);
}

TEST_F(BitmapImageTest, TransparentDrawOfEveryWidthKeepsWhatIsUnderBlackPairs) {
    // Widths around the groups of four pairs, odd ones (the last column is
    // never drawn) and the blast panel's; black pairs, half-black pairs and
    // coloured ones in every position of a group.
    for (int32_t width : {1, 2, 7, 8, 9, 10, 16, 23, 80}) {
        constexpr int32_t kHeight = 3, kPitchPixels = 90;
        ASSERT_EQ(CreateBitmapImage(&image_, 3, 1, width, kHeight, 1), 1);
        image_.attr |= IMAGE_LOADED;
        // Pair 0 is black, pair 1 is 0x1002 then 0, and pair 2 is 0x1004, 0x1005. Pairs are
        // numbered through the whole image, so at odd widths they shift against the row starts,
        // which varies the patterns that the draw sees.
        for (int32_t k = 0; k < width * kHeight; ++k) {
            const int32_t pair = k / 2;
            image_.pixels[k] = pair % 3 == 0            ? 0
                               : pair % 5 == 1 && k % 2 ? 0
                                                        : static_cast<uint16_t>(0x1000 + k);
        }
        std::vector<uint16_t> dest(kPitchPixels * 5);
        // Each destination pixel gets its own value, outside the 0x1000 range of the source, so a
        // pixel written to the wrong place shows up.
        for (size_t k = 0; k < dest.size(); ++k) dest[k] = static_cast<uint16_t>(0xA000 + k);
        const std::vector<uint16_t> before = dest;
        ASSERT_EQ(DrawBitmapImage(&image_, dest.data(), kPitchPixels * 2, 1), 1);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < kPitchPixels; ++x) {
                uint16_t want = before[y * kPitchPixels + x];
                const int32_t r = y - 1, c = x - 3;
                // Works out the expected result independently: the background stays unless the
                // pixel is inside the image, before the odd last column, and in a pair with some
                // colour. width & ~1 makes 7 into 6 and 1 into 0, so a one-pixel image draws
                // nothing. c & ~1 finds the pair's first column, counted from the row start.
                if (r >= 0 && r < kHeight && c >= 0 && c < (width & ~1)) {
                    const uint16_t* pair = image_.pixels + r * width + (c & ~1);
                    if (pair[0] != 0 || pair[1] != 0) want = image_.pixels[r * width + c];
                }
                ASSERT_EQ(dest[y * kPitchPixels + x], want) << "width " << width << " at " << x << "," << y;
            }
        // Releases this width's pixels before the next pass creates another image in the same
        // record.
        DestroyBitmapImage(&image_);
    }
}

TEST_F(BitmapFileTest, LoadedFileFillsAnImage) {
    gPixelFormat555 = 0;
    const std::string path = Write("four.bmp", FourByTwo());
    ASSERT_EQ(LoadBitmapFile(&bitmap_, path.c_str()), 1);
    BitmapImage image{};
    ASSERT_EQ(CreateBitmapImage(&image, 0, 0, 2, 2, 1), 1);
    // Takes the right half of the picture: green and black above, white and black below. This runs
    // the whole path from file to converted bitmap to image.
    ASSERT_EQ(LoadBitmapImage(&image, &bitmap_, 2, 0, BITMAP_PIXELS), 1);
    EXPECT_EQ(image.pixels[0], 31 << 6);
    EXPECT_EQ(image.pixels[1], 0);
    EXPECT_EQ(image.pixels[2], 0xFFDF);
    EXPECT_EQ(UnloadBitmapFile(&bitmap_), 1);
    EXPECT_EQ(bitmap_.pixels, nullptr);
    // This image is local, so the fixture doesn't clean it up; the bitmap unloaded above is met
    // again by TearDown with null pixels.
    DestroyBitmapImage(&image);
}

}  // namespace
