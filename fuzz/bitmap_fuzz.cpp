// Fuzzes the bitmap reader, then cuts an image and a BOB frame from what it read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "fuzz_common.h"
#include "platform/headless/headless.h"

namespace {

std::vector<uint8_t> Bitmap(int32_t width, int32_t height, int32_t bits, bool padded) {
    const uint32_t row = static_cast<uint32_t>(width * bits / 8);
    const uint32_t stride = padded ? (row + 3) & ~3u : row;
    const uint32_t palette = bits == 8 ? 1024 : 0;
    const uint32_t data = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> f = {'B', 'M'};
    fuzz::Put32(f, 54 + palette + data);
    fuzz::Put32(f, 0);
    fuzz::Put32(f, 54 + palette);
    fuzz::Put32(f, 40);
    fuzz::Put32(f, static_cast<uint32_t>(width));
    fuzz::Put32(f, static_cast<uint32_t>(height));
    fuzz::Put16(f, 1);
    fuzz::Put16(f, static_cast<uint32_t>(bits));
    fuzz::Put32(f, 0);
    fuzz::Put32(f, data);
    for (int i = 0; i < 4; ++i) fuzz::Put32(f, 0);
    for (uint32_t i = 0; i < palette + data; ++i) f.push_back(static_cast<uint8_t>(i * 37 + 11));
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    fuzz::WriteSeeds({Bitmap(4, 2, 24, true), Bitmap(3, 2, 24, true), Bitmap(3, 2, 24, false),
                      Bitmap(5, 3, 8, true), Bitmap(2, 4, 16, true), Bitmap(34, 34, 16, true)},
                     ".bmp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::InputPath(".bmp");
    if (!fuzz::WriteFile(path, data, size)) return 0;
    gPixelFormat555 = static_cast<int32_t>(size & 1);

    BitmapFile bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    if (LoadBitmapFile(&bitmap, path.c_str())) {
        BitmapImage image{};
        if (CreateBitmapImage(&image, 1, 1, 2, 2, 1)) {
            LoadBitmapImage(&image, &bitmap, 1, 1, BITMAP_CELL);
            LoadBitmapImage(&image, &bitmap, bitmap.infoHeader.biWidth - 2, 0, BITMAP_PIXELS);
            uint16_t dest[4 * 4] = {};
            DrawBitmapImage(&image, dest, 8, static_cast<int32_t>(size & 2));
            DestroyBitmapImage(&image);
        }
        Bob bob;
        std::memset(&bob, 0, sizeof bob);
        if (CreateBob(&bob, 0, 0, 16, 16, 1, BOB_SINGLE_FRAME, 0)) {
            LoadBobFrame(&bob, &bitmap, 0, 1, 1, BITMAP_CELL);
            LoadBobFrame(&bob, &bitmap, 0, 0, bitmap.infoHeader.biHeight - 16, BITMAP_PIXELS);
        }
        DestroyBob(&bob);
        UnloadBitmapFile(&bitmap);
    }
    HeadlessClearMessages();
    return 0;
}
