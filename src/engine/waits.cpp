#include "engine/waits.h"

#include "engine/display.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "platform/platform.h"

namespace {

// Longest single sleep of a wait: a closed window is noticed within it.
constexpr uint32_t kSleepSliceMs = 50;
// Pause between two looks at a sound's playing bit.
constexpr uint32_t kSoundPollMs = 5;

}  // namespace

int32_t QuitPending() {
    if (PlatQuitRequested()) return 1;
    // Reading the keyboard lets the platform take in the window's events
    // (the close button among them); the keys read here are thrown away.
    uint8_t scratch[256];
    PlatReadKeyboard(scratch);
    return PlatQuitRequested();
}

int32_t ShellSleep(uint32_t ms) {
    const uint32_t start = PlatTicks();
    for (;;) {
        const uint32_t elapsed = PlatTicks() - start;
        if (elapsed >= ms) return 1;
        if (QuitPending()) return 0;
        const uint32_t left = ms - elapsed;
        PlatSleep(left < kSleepSliceMs ? left : kSleepSliceMs);
    }
}

int32_t WaitSoundEnd(int32_t id) {
    if (id < 0) return 1;
    for (;;) {
        const int32_t status = GetSoundStatus(id);
        if (status == -1 || (status & DSBSTATUS_PLAYING) == 0) return 1;
        if (QuitPending()) return 0;
        PlatSleep(kSoundPollMs);
    }
}

int32_t PlayAndWait(int32_t id) {
    if (id < 0) return 1;
    PlaySoundId(id, 0);
    return WaitSoundEnd(id);
}

void ShellWipe() {
    if (QuitPending()) return;
    SquareWipe();
}

void DrawToBackBuffer(BitmapImage* image) {
    if (!LockBackBuffer()) return;
    DrawBitmapImage(image, gBackBufferPixels, gBackBufferPitch, 0);
    UnlockBackBuffer();
}

void ClearBackBuffer() { FillSurface(gBackSurface, 0, 0, 0); }

int32_t LoadPicture(BitmapImage* image, const char* name, int32_t x, int32_t y, int32_t width,
                    int32_t height) {
    if (!CreateBitmapImage(image, x, y, width, height, 1)) return 0;
    if (!LoadBitmapFile(&gBitmapFile, name)) {
        DestroyBitmapImage(image);
        return 0;
    }
    // A picture of the wrong size cannot be copied in; that fails as well.
    const int32_t copied = LoadBitmapImage(image, &gBitmapFile, 0, 0, BITMAP_PIXELS);
    UnloadBitmapFile(&gBitmapFile);
    if (!copied) {
        DestroyBitmapImage(image);
        return 0;
    }
    return 1;
}
