// The logos, the intro, the ending and the credits: full-screen
// pages brought in by the square wipe, each with its sound or track.
#include <cstdio>

#include "engine/bindings.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "engine/waits.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"

namespace {

// A logo: its picture, its sound to the end, a short hold, black, a pause.
// Keys do nothing here; only a closed window cuts it short.
int32_t ShowLogo(const char* file, int32_t sound) {
    BitmapImage logo = {};
    if (!LoadPicture(&logo, file, 0, 0, 640, 480)) return 0;
    DrawToBackBuffer(&logo);
    ShellWipe();
    if (PlayAndWait(sound) && ShellSleep(200)) {
        ClearBackBuffer();
        ShellWipe();
        ShellSleep(1000);
    }
    StopAllSounds();
    DestroyBitmapImage(&logo);
    return 1;
}

// Shows pages[0..6] with tracks[0..6] until one is skipped.  Returns 1 when
// every page played to its end.
int32_t PlayPages(BitmapImage* pages, const int32_t* tracks) {
    for (int32_t k = 0; k < 7; ++k) {
        if (QuitPending()) {
            StopAllSounds();
            return 0;
        }
        DrawToBackBuffer(&pages[k]);
        ShellWipe();
        const int32_t track = tracks[k];
        PlaySoundId(track, 0);
        // The page is on the screen now and is not needed again.
        DestroyBitmapImage(&pages[k]);
        if (!WaitOrSkip(track)) {
            if (QuitPending())
                StopAllSounds();  // the window was closed: no fade
            else
                SquareWipeWithMusic(track, 0, 0);
            return 0;
        }
    }
    return 1;
}

void DeleteTracks() {
    for (int32_t& track : gSndTracks) {
        if (track >= 0) DeleteSoundId(track);
        track = -1;
    }
}

// Pages already destroyed (shown) are left alone.
void DestroyEndPages() {
    for (BitmapImage& page : gEndImages)
        if (page.pixels) DestroyBitmapImage(&page);
}

}  // namespace

void EndingFileName(int32_t k, int32_t picture, char* out, size_t size) {
    std::snprintf(out, size, picture ? "Bitmaps\\End%d.bmp" : "Sounds\\End%d.wav", k + 2);
}

const char kQvLogoFile[] = "Bitmaps\\qvlogonew2.bmp";
const char kKrLogoFile[] = "Bitmaps\\KR_Logo.bmp";
int32_t gSndQv = -1, gSndKr = -1;
BitmapImage gIntroImages[7];
int32_t gSndTracks[7] = {-1, -1, -1, -1, -1, -1, -1};
BitmapImage gEndImages[7];
BitmapImage gCreditsImage;

int32_t ShowQvLogo() { return ShowLogo(kQvLogoFile, gSndQv); }

int32_t ShowKrLogo() { return ShowLogo(kKrLogoFile, gSndKr); }

int32_t WaitOrSkip(int32_t track) {
    for (;;) {
        ReadControls();
        if (ActionHeld(ACT_BACK) || ActionHeld(ACT_CONFIRM) || ActionHeld(ACT_BLAST)) return 0;
        // A closed window skips like a key.
        if (PlatQuitRequested()) return 0;
        const int32_t status = GetSoundStatus(track);
        if (status == -1 || (status & DSBSTATUS_PLAYING) == 0) return 1;
        PlatSleep(5);
    }
}

int32_t PlayIntro() {
    if (PlayPages(gIntroImages, gSndTracks)) {
        ClearBackBuffer();
        ShellWipe();
    }
    for (BitmapImage& page : gIntroImages)
        if (page.pixels) DestroyBitmapImage(&page);
    DeleteTracks();
    return 1;
}

int32_t PlayEnding() {
    for (int32_t k = 0; k < 7; ++k) {
        char name[64];
        EndingFileName(k, 1, name, sizeof name);
        if (!LoadPicture(&gEndImages[k], name, 0, 0, 640, 480)) {
            DestroyEndPages();
            return 0;
        }
    }
    int32_t tracksOk = 1;
    for (int32_t k = 0; k < 7; ++k) {
        char name[64];
        EndingFileName(k, 0, name, sizeof name);
        gSndTracks[k] = LoadWav(name, SOUND_MUSIC);
        if (gSndTracks[k] == -1) tracksOk = 0;
    }
    if (!tracksOk) {
        PlatMessageBox("Unable to Load Music Tracks.");
        // The tracks that did load are let go, so the slots stay free.
        DeleteTracks();
        DestroyEndPages();
        return 0;
    }
    // The first ending picture, on screen while all this loaded, gives way
    // to black.
    ClearBackBuffer();
    ShellWipe();
    if (PlayPages(gEndImages, gSndTracks)) {
        ClearBackBuffer();
        ShellWipe();
    }
    DestroyEndPages();
    DeleteTracks();
    return 1;
}

int32_t ShowCredits() {
    if (QuitPending()) return 1;
    DrawToBackBuffer(&gCreditsImage);
    ShellWipe();
    if (ShellSleep(3500)) ShellWipe();
    return 1;
}
