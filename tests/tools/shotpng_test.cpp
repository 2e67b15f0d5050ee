// The store's screenshots: a captured screen converted from its bitmap file
// to PNG keeps every pixel where it was.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "bmpfile.h"
#include "common/temp_dir.h"
#include "datagen.h"

namespace {

// The RGB pixels of a PNG file, top row first; an empty image when unreadable.
RgbImage ReadPng(const std::string& path) {
    RgbImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return RgbImage{};
    return image;
}

// A picture whose every pixel differs, 5 wide so that its bitmap rows are padded.
RgbImage Pattern(int w, int h) {
    RgbImage image{w, h, {}};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) image.rgb.push_back(uint8_t(40 * y + 7 * x + 100 * c));
    return image;
}

TEST(ShotPng, KeepsEveryPixelOfABottomUpOrTopDownBitmap) {
    const testutil::ScopedTempDir tmp("bix-shotpng-");
    const std::filesystem::path& dir = tmp.path;
    const RgbImage pattern = Pattern(5, 3);
    std::vector<uint8_t> bottomUp = EncodeBmp24(pattern);
    // The same picture stored top-down: rows reversed, the height negative.
    std::vector<uint8_t> topDown(bottomUp.begin(), bottomUp.begin() + 54);
    const size_t rowBytes = 16;
    for (int r = 2; r >= 0; r--)
        topDown.insert(topDown.end(), bottomUp.begin() + 54 + r * rowBytes,
                       bottomUp.begin() + 54 + (r + 1) * rowBytes);
    const int32_t negative = -3;
    std::memcpy(topDown.data() + 22, &negative, 4);
    for (const auto& [name, bytes] : {std::pair{"up", bottomUp}, std::pair{"down", topDown}}) {
        const std::string bmp = (dir / (std::string(name) + ".bmp")).string();
        const std::string png = (dir / (std::string(name) + ".png")).string();
        std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ASSERT_EQ(BmpToPng(bmp, png), 1) << name;
        const RgbImage back = ReadPng(png);
        EXPECT_EQ(back.width, 5) << name;
        EXPECT_EQ(back.height, 3) << name;
        EXPECT_EQ(back.rgb, pattern.rgb) << name;
    }
}

TEST(ShotPng, RefusesWhatIsNotA24BitBitmap) {
    const testutil::ScopedTempDir tmp("bix-shotpng-");
    const std::filesystem::path& dir = tmp.path;
    std::vector<uint8_t> bytes = EncodeBmp24(Pattern(4, 2));
    bytes[28] = 16;  // 16 bits a pixel
    const std::string bmp = (dir / "a.bmp").string(), png = (dir / "a.png").string();
    std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(BmpToPng(bmp, png), 0);
    std::vector<uint8_t> shortFile = EncodeBmp24(Pattern(4, 2));
    shortFile.resize(60);  // rows cut off
    std::ofstream(bmp, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(shortFile.data()), shortFile.size());
    EXPECT_EQ(BmpToPng(bmp, png), 0);
    EXPECT_EQ(BmpToPng((dir / "missing.bmp").string(), png), 0);
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
