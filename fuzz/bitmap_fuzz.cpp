// The bitmap reader: a refused file changes nothing and reports one message
// naming the file; an accepted one gives a picture of the size its headers
// name, which can then be cut into an image and a BOB frame.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "fuzz_common.h"
#include "platform/headless/headless.h"

namespace {

const char kName[] = "Bitmaps\\Fuzz.bmp";

// Builds an uncompressed BMP: 54 bytes of headers, a palette for 8-bit pictures only, then the
// rows. With `padded`, each row is rounded up to a multiple of four bytes: a 3 x 2 picture of 24
// bits has 9-byte rows stored as 12, so 24 data bytes and a 78-byte file. Without it the rows stay
// at 9 bytes and the file is 72.
std::vector<uint8_t> Bitmap(int32_t width, int32_t height, int32_t bits, bool padded) {
    const uint32_t row = static_cast<uint32_t>(width * bits / 8);
    const uint32_t stride = padded ? (row + 3) & ~3u : row;
    // 256 palette entries of four bytes each; the pixel offset in the header has to move by the
    // same amount.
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

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    // The seeds cover 8, 16 and 24 bits, rows with and without padding, and one picture of 34 x
    // 34, the only one large enough for the 16 x 16 BOB cut below.
    fuzz::WriteSeeds({Bitmap(4, 2, 24, true), Bitmap(3, 2, 24, true), Bitmap(3, 2, 24, false),
                      Bitmap(5, 3, 8, true), Bitmap(2, 4, 16, true), Bitmap(34, 34, 16, true)},
                     ".bmp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FeedAs(kName, data, size);
    // The low bit of the size picks the pixel format, so inputs of odd and even length exercise
    // different settings while each input stays repeatable.
    gPixelFormat555 = static_cast<int32_t>(size & 1);

    // A record that already holds something: a refused file must leave it.
    BitmapFile bitmap;
    // The fill and the two memcpy/memcmp calls work on raw bytes, so padding inside the record is
    // compared too and has to hold known values.
    std::memset(&bitmap, 0x5A, sizeof bitmap);
    uint8_t sentinel[4] = {1, 2, 3, 4};
    // A real address, so that an accepted file can be shown to have replaced the pointer.
    bitmap.pixels = sentinel;
    BitmapFile before;
    std::memcpy(&before, &bitmap, sizeof bitmap);

    const int32_t loaded = LoadBitmapFile(&bitmap, kName);
    const std::vector<std::string>& messages = HeadlessMessages();
    if (!loaded) {
        FUZZ_CHECK(std::memcmp(&bitmap, &before, sizeof bitmap) == 0);
        FUZZ_CHECK(messages.size() == 1);
        const std::string& m = messages[0];
        // `sizeof kName - 1` drops the terminator. The strict comparison demands some text in
        // front of the name, and it also keeps the subtraction in the next line from wrapping.
        const bool named = m.size() > sizeof kName - 1 &&
                           m.compare(m.size() - (sizeof kName - 1), sizeof kName - 1, kName) == 0;
        // Running out of memory is the one refusal whose message does not carry the file name.
        FUZZ_CHECK(m == "Unable to Alloc Mem for Bitmap." ||
                   (named &&
                    (StartsWith(m, "File wasn't a bitmap: ") || StartsWith(m, "Bitmap file is cut short: ") ||
                     StartsWith(m, "Bitmap file is damaged: "))));
        // The not-a-bitmap message is exactly for files not starting with BM.
        FUZZ_CHECK(StartsWith(m, "File wasn't a bitmap: ") == (size < 2 || data[0] != 'B' || data[1] != 'M'));
        // The next input expects exactly one message or none, so this one must not carry over.
        HeadlessClearMessages();
        return 0;
    }
    FUZZ_CHECK(messages.empty());
    FUZZ_CHECK(size >= 54 && data[0] == 'B' && data[1] == 'M');
    const int32_t width = bitmap.infoHeader.biWidth, height = bitmap.infoHeader.biHeight;
    FUZZ_CHECK(width >= 1 && width <= 4096 && height >= 1 && height <= 4096);
    // 24-bit files are no exception: once accepted, their pixels must be held as 8 or 16 bits.
    FUZZ_CHECK(bitmap.infoHeader.biBitCount == 8 || bitmap.infoHeader.biBitCount == 16);
    FUZZ_CHECK(bitmap.pixels != nullptr && bitmap.pixels != sentinel);
    // Every pixel is there: touching the last one is inside the buffer.
    const size_t bytes = static_cast<size_t>(width) * height * (bitmap.infoHeader.biBitCount / 8);
    // The volatile read cannot be optimised away, so a sanitizer sees it. For 34 x 34 at 16 bits
    // it reads byte 2311 of 2312.
    volatile uint8_t last = bitmap.pixels[bytes - 1];
    (void)last;

    BitmapImage image{};
    if (CreateBitmapImage(&image, 1, 1, 2, 2, 1)) {
        if (width >= 2 && height >= 2) {
            LoadBitmapImage(&image, &bitmap, 0, 0, BITMAP_PIXELS);
            // The last position where a 2 x 2 cut still fits; in a 5 x 3 picture that is (3, 1).
            LoadBitmapImage(&image, &bitmap, width - 2, height - 2, BITMAP_PIXELS);
        }
        uint16_t dest[4 * 4] = {};
        // Bit 1 of the size is used here because bit 0 already chose the pixel format.
        DrawBitmapImage(&image, dest, 8, static_cast<int32_t>(size & 2));
        DestroyBitmapImage(&image);
    }
    Bob bob;
    // Zeroed first because DestroyBob runs below even when CreateBob fails.
    std::memset(&bob, 0, sizeof bob);
    if (CreateBob(&bob, 0, 0, 16, 16, 1, BOB_SINGLE_FRAME, 0)) {
        if (width >= 16 && height >= 16)
            LoadBobFrame(&bob, &bitmap, 0, width - 16, height - 16, BITMAP_PIXELS);
    }
    DestroyBob(&bob);
    // The picture goes last, since both cuts above read from it.
    UnloadBitmapFile(&bitmap);
    HeadlessClearMessages();
    return 0;
}
