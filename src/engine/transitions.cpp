// Screen transitions: the square wipe and the status door.
//
// Each step is timed on the platform clock from its start and ends with a
// sleep until its deadline, so an effect lasts the same on any machine fast
// enough to draw a step in time.
#include "engine/transitions.h"

#include <cstdio>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/sound.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kWipeSteps = 20;
constexpr uint32_t kWipeStepMs = 45;
constexpr int32_t kDoorSteps = 96;
constexpr int32_t kDoorRowsPerStep = 5;
constexpr uint32_t kDoorStepMs = 30;
constexpr uint32_t kDoorPauseMs = 1500;

// Sleeps until ms have passed since start; a closed window ends the wait, so
// the game can leave within a moment from the middle of a transition.
void WaitSince(uint32_t start, uint32_t ms) {
    for (;;) {
        if (PlatQuitRequested()) return;
        const uint32_t elapsed = PlatTicks() - start;
        if (elapsed >= ms) return;
        const uint32_t left = ms - elapsed;
        PlatSleep(left < 50 ? left : 50);
    }
}

void CopyWhole(Surface* dst, Surface* src) {
    if (dst && src) Blt(dst, nullptr, src, nullptr);
}

void ReleaseWorkSurface(Surface* surface) {
    if (surface) ReleaseSurface(surface);
}

// Draws bob transparent at (x, y) of dest and puts it back where it was.
void DrawBobAt(Bob* bob, Surface* dest, int32_t x, int32_t y) {
    const int32_t oldX = bob->x, oldY = bob->y;
    SetBobPosition(bob, x, y);
    DrawBob(bob, dest, 1);
    SetBobPosition(bob, oldX, oldY);
}

// The wipe with an optional music fade (id < 0: none).
void RunSquareWipe(int32_t id, int32_t flags, int32_t fade, int32_t fadeIn) {
    Surface* old = CreateScreenSurface();
    Surface* frame = CreateScreenSurface();
    CopyWhole(old, gPrimarySurface);

    if (fade && fadeIn == 1) {
        SetSoundVolume(id, 0);
        PlaySoundId(id, flags);
    }
    for (int32_t s = 0; s < kWipeSteps && !PlatQuitRequested(); ++s) {
        const uint32_t start = PlatTicks();
        if (fade) SetSoundVolume(id, fadeIn == 1 ? 5 * s : 5 * (kWipeSteps - s));
        DrawWipeStep(frame, old, s);
        CopyWhole(gPrimarySurface, frame);
        WaitSince(start, kWipeStepMs);
    }
    // The last step leaves 2-pixel gaps between the squares; this closes them.
    CopyWhole(gPrimarySurface, gBackSurface);
    if (fade && fadeIn != 1) StopAllSounds();

    ReleaseWorkSurface(frame);
    ReleaseWorkSurface(old);
}

}  // namespace

void DrawWipeStep(Surface* frame, Surface* old, int32_t step) {
    if (!frame) return;
    CopyWhole(frame, old);
    if (step <= 0 || !gBackSurface) return;
    for (int32_t r = 0; r < 12; ++r) {
        for (int32_t c = 0; c < 16; ++c) {
            const int32_t left = 40 * c + 20 - step;
            const int32_t top = 40 * r + 20 - step;
            const Rect square = {left, top, left + 2 * step, top + 2 * step};
            BltFast(frame, left, top, gBackSurface, &square, 0);
        }
    }
}

void SquareWipe() { RunSquareWipe(-1, 0, 0, 0); }

void SquareWipeWithMusic(int32_t id, int32_t flags, int32_t fadeIn) { RunSquareWipe(id, flags, 1, fadeIn); }

void BuildDoorCard(Surface* card, const StatusDoor* door) {
    if (!card || !door) return;
    int32_t pitch = 0;
    uint16_t* pixels = LockSurface(card, &pitch);
    if (pixels) {
        if (door->picture) DrawBitmapImage(door->picture, pixels, pitch, 0);
        UnlockSurface(card);
    }

    const int32_t shown = door->shownLevel > 0 ? door->shownLevel : door->level;
    if (shown >= 1 && door->numbers) {
        const int32_t world = (shown - 1) / 3;
        const int32_t level = (shown - 1) % 3;
        if (world < 10) DrawBobAt(&door->numbers[world], card, 300, 86);
        DrawBobAt(&door->numbers[level], card, 300, 154);
    }
    for (int32_t i = 0; door->lifeIcon && i < door->lives && 300 + 40 * i < kScreenWidth; ++i)
        DrawBobAt(door->lifeIcon, card, 300 + 40 * i, 223);

    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", door->score);
    for (int32_t j = 0; door->digits && digits[j] != '\0'; ++j) {
        if (digits[j] < '0' || digits[j] > '9') continue;
        DrawBobAt(&door->digits[digits[j] - '0'], card, 300 + 32 * j, 288);
    }
}

void DrawDoorStep(Surface* saved, Surface* card, int32_t step, int32_t opening) {
    if (!gBackSurface) return;
    CopyWhole(gBackSurface, saved);
    const int32_t rows = kDoorRowsPerStep * step;
    if (!card || rows <= 0 || rows >= kScreenHeight + (opening ? 0 : 1)) return;
    if (opening) {
        // The card's rows 5k .. 479 at the top: the door has risen by 5k.
        const Rect dst = {0, 0, kScreenWidth, kScreenHeight - rows};
        const Rect src = {0, rows, kScreenWidth, kScreenHeight};
        Blt(gBackSurface, &dst, card, &src);
    } else {
        // The card's last 5k rows at the top: the door has come down by 5k.
        const Rect dst = {0, 0, kScreenWidth, rows};
        const Rect src = {0, kScreenHeight - rows, kScreenWidth, kScreenHeight};
        Blt(gBackSurface, &dst, card, &src);
    }
}

namespace {

// Both doors: the card is built, the motor runs while the door moves 5 rows a
// step, and the thud ends it.  Opening puts the door on screen first and
// uncovers the new picture; closing lets it down over the last one.
void RunStatusDoor(const StatusDoor* door, int32_t opening) {
    Surface* card = CreateScreenSurface();
    Surface* saved = CreateScreenSurface();
    CopyWhole(saved, gBackSurface);

    BuildDoorCard(card, door);
    if (opening) {
        CopyWhole(gBackSurface, card);
        if (door->level == 1 && door->lives == 3)
            SquareWipe();  // a new game
        else
            FlipDisplay();
    } else {
        FlipDisplay();
    }

    uint32_t start = PlatTicks();
    WaitSince(start, kDoorPauseMs);
    StopAllSounds();
    if (door->motorSound >= 0) PlaySoundId(door->motorSound, DSBPLAY_LOOPING);

    for (int32_t k = 1; k <= kDoorSteps && !PlatQuitRequested(); ++k) {
        start = PlatTicks();
        DrawDoorStep(saved, card, k, opening);
        FlipDisplay();
        WaitSince(start, kDoorStepMs);
    }

    StopAllSounds();
    if (door->thudSound >= 0) PlaySoundId(door->thudSound, 0);
    start = PlatTicks();
    WaitSince(start, kDoorPauseMs);
    ReleaseWorkSurface(saved);
    ReleaseWorkSurface(card);
}

}  // namespace

void OpenStatusDoor(const StatusDoor* door) {
    if (door) RunStatusDoor(door, 1);
}

void CloseStatusDoor(const StatusDoor* door) {
    if (door) RunStatusDoor(door, 0);
}
