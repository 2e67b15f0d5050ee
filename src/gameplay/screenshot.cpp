// F2 during play: the screen saved as a 24-bit bitmap file, whatever the
// display's 16-bit pixel format.
#include "gameplay/screenshot.h"

#include <cstring>
#include <vector>

#include "engine/bytes.h"
#include "engine/filedialog.h"
#include "gameplay/gameplay.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kFileHeaderBytes = 14;
constexpr int32_t kInfoHeaderBytes = 40;
constexpr int32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;  // 54
constexpr int32_t kFileNameSize = 260;

}  // namespace

int32_t WriteScreenshotFile(Surface* source, const char* name) {
    if (!source || !name || !*name) return 0;
    int32_t pitch = 0;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(LockSurface(source, &pitch));
    if (!pixels) {
        UnlockSurface(source);
        return 0;
    }

    const int32_t width = source->width, height = source->height;
    // Rows of a bitmap file are a multiple of 4 bytes; at 640 pixels (1920
    // bytes) they need no fill.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t dataBytes = rowBytes * static_cast<size_t>(height);
    std::vector<uint8_t> file(kPixelOffset + dataBytes, 0);

    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    PutLE32(h + 2, static_cast<uint32_t>(file.size()));
    PutLE32(h + 10, kPixelOffset);
    PutLE32(h + 14, kInfoHeaderBytes);
    PutLE32(h + 18, static_cast<uint32_t>(width));
    PutLE32(h + 22, static_cast<uint32_t>(height));  // positive: bottom row first
    PutLE16(h + 26, 1);
    PutLE16(h + 28, 24);
    PutLE32(h + 30, 0);
    PutLE32(h + 34, static_cast<uint32_t>(dataBytes));

    // Five-bit fields fill the top of each byte (31 becomes 248); a six-bit
    // green in 5-6-5 becomes 252 at most.
    const uint32_t greenUp = gPixelFormat555 ? 3 : 2;
    uint8_t* out = file.data() + kPixelOffset;
    for (int32_t row = height - 1; row >= 0; --row) {
        const uint8_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch);
        uint8_t* o = out;
        for (int32_t x = 0; x < width; ++x) {
            uint16_t p;
            std::memcpy(&p, line + 2 * x, 2);
            o[0] = static_cast<uint8_t>((p & gBlueMask) << 3);
            o[1] = static_cast<uint8_t>(((p & gGreenMask) >> gGreenShift) << greenUp);
            o[2] = static_cast<uint8_t>((static_cast<uint32_t>(p) >> gRedShift) << 3);
            o += 3;
        }
        out += rowBytes;
    }
    UnlockSurface(source);

    return PlatWriteFileAtomic(name, file.data(), file.size());
}

int32_t SaveScreenshot(Surface* source) {
    // Freeze the picture before the file picker covers the screen.
    Surface* copy = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    // Without the copy nothing can be saved.
    if (!copy) return 0;
    Blt(copy, nullptr, source, nullptr);

    int32_t result = 1;
    if (FlipToGDISurface()) {
        char fileName[kFileNameSize] = {0};
        PlatShowCursor(1);
        const int32_t chosen =
            RunFileDialog(1, "Bitmap Files (*.bmp)", "*.bmp", "bmp", fileName, kFileNameSize);
        PlatShowCursor(0);
        // A failed write is shown here (the tick goes on either way).
        if (chosen && !(result = WriteScreenshotFile(copy, fileName)))
            ReportFailedWrite(fileName, PlatLastFileError());
    }
    ReleaseSurface(copy);
    return result;
}
