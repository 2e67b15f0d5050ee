// The main menu: a full-screen picture with the selector bar over its four
// items (new game, how to play, load game, quit), and the how-to page.
//
// The menu runs its own loop: a waiting window message is handled first; while
// the game is inactive it waits for the next one; otherwise one menu frame
// reads the keys and draws, paced by the flip.  Closing the window counts as
// choosing Quit.
#include "engine/bindings.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
#include "levels/pack.h"
#include "levels/savegame.h"
#include "platform/platform.h"
#include "state/globals.h"

BitmapImage gMenuImage;
BitmapImage gHowToImage;
BitmapImage gSelectorImage;
int32_t gMenuChoice = MENU_STAY;
int32_t gSndMenu = -1, gSndSelect = -1;
const char kMenuPictureFile[] = "Bitmaps\\Main_Menu.bmp";
const char kHowToFile[] = "Bitmaps\\HowTo.bmp";
const char kSelectorFile[] = "Bitmaps\\Selector.bmp";

namespace {

constexpr int32_t kKeyRepeatFrames = 14;   // a held arrow moves again every 14th frame
constexpr uint32_t kNewGamePauseMs = 210;  // the select sound before the level comes up
constexpr uint32_t kPollMs = 10;
constexpr int32_t kFileNameSize = 260;

// Creates image, reads the file into the shared BitmapFile, copies it in
// and unloads the file.
int32_t LoadMenuPicture(BitmapImage* image, const char* name, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
    if (!CreateBitmapImage(image, x, y, width, height, 1)) return 0;
    if (!LoadBitmapFile(&gBitmapFile, name)) return 0;
    const int32_t copied = LoadBitmapImage(image, &gBitmapFile, 0, 0, BITMAP_PIXELS);
    UnloadBitmapFile(&gBitmapFile);
    return copied;
}

void DestroyMenuPictures() {
    DestroyBitmapImage(&gMenuImage);
    DestroyBitmapImage(&gHowToImage);
    DestroyBitmapImage(&gSelectorImage);
}

// The menu picture with the selector where it stands, into the back buffer.
void DrawMenuScreen() {
    if (!LockBackBuffer()) return;
    DrawBitmapImage(&gMenuImage, gBackBufferPixels, gBackBufferPitch, 0);
    DrawBitmapImage(&gSelectorImage, gBackBufferPixels, gBackBufferPitch, 1);
    UnlockBackBuffer();
}

void StepKeyDelay(int32_t* delay) {
    if (*delay != 0) {
        ++*delay;
        if (*delay > kKeyRepeatFrames) *delay = 0;
    }
}

// NEW GAME: the official levels, or with maze packs about the choice of
// them first (the pack given on the command line chosen when it opens).  A
// pack that turns out broken is refused with its message and the official
// game is played.
int32_t StartNewGame() {
    const std::vector<PackEntry> packs = FindMazePacks();
    if (packs.empty()) {
        UseOfficialLevels();
        return StartNewGameAt(1) ? MENU_STARTED : MENU_QUIT;
    }
    StopAllSounds();
    PlaySoundId(gSndSelect, 0);
    const int32_t chosen = ChoosePack(packs, gGivenPack.empty() ? 0 : 1);
    if (chosen < 0) return MENU_STAY;  // the menu's music comes back by itself
    if (chosen == 0)
        UseOfficialLevels();
    else
        UseMazePack(packs[static_cast<size_t>(chosen) - 1].folder);
    return StartNewGameAt(1) ? MENU_STARTED : MENU_QUIT;
}

}  // namespace

int32_t StartNewGameAt(int32_t level) {
    StopAllSounds();
    PlaySoundId(gSndSelect, 0);
    PlatSleep(kNewGamePauseMs);
    gMapView = 1;
    gScore = 0;
    gLevel = level;
    gLevelBase = LevelBaseOf(level);
    gLives = 3;
    gBlasts = 3;
    gPelletsTotal = 0;
    gPelletsEaten = 0;
    return SetUpLevel();
}

int32_t RunLoadDialog() {
    if (!FlipToGDISurface()) return MENU_STAY;
    char fileName[kFileNameSize] = {0};
    PlatShowCursor(1);
    const int32_t chosen =
        RunFileDialog(0, "Bix Talmor Game Format (*.bix)", "*.bix", "bix", fileName, kFileNameSize);
    PlatShowCursor(0);
    if (!chosen) return MENU_STAY;
    if (!LoadGame(fileName)) return MENU_STAY;
    return SetUpLevel() ? MENU_STARTED : MENU_QUIT;
}

int32_t MenuHandleInput() {
    ReadControls();
    if (!ActionHeld(ACT_CONFIRM)) {
        if (ActionHeld(ACT_UP) && gUpKeyDelay == 0) {
            // At the top nothing happens, and Down is not looked at.
            if (gSelectorImage.y > MENU_NEW_GAME_Y) {
                gSelectorImage.y -= MENU_ITEM_STEP;
                gUpKeyDelay = 1;
            }
        } else if (ActionHeld(ACT_DOWN) && gDownKeyDelay == 0 && gSelectorImage.y < MENU_OPTIONS_Y) {
            gSelectorImage.y += MENU_ITEM_STEP;
            gDownKeyDelay = 1;
        }
    } else {
        switch (gSelectorImage.y) {
        case MENU_LOAD_GAME_Y:
            StopAllSounds();
            PlaySoundId(gSndSelect, 0);
            return RunLoadDialog();
        case MENU_NEW_GAME_Y:
            return StartNewGame();
        case MENU_HOW_TO_Y:
            StopAllSounds();
            PlaySoundId(gSndSelect, 0);
            ShowHowTo();
            break;
        case MENU_QUIT_Y:
            return MENU_QUIT;
        case MENU_OPTIONS_Y:
            PlaySoundId(gSndSelect, 0);
            RunOptionsPage();
            break;
        default:
            break;
        }
    }
    StepKeyDelay(&gUpKeyDelay);
    StepKeyDelay(&gDownKeyDelay);
    return MENU_STAY;
}

int32_t ShowHowTo() {
    if (LockBackBuffer()) {
        DrawBitmapImage(&gHowToImage, gBackBufferPixels, gBackBufferPitch, 0);
        UnlockBackBuffer();
    }
    // The caps show the keys as they are bound now.
    if (!BindingsAreDefault()) DrawBoundKeys(gBackSurface);
    SquareWipe();
    for (;;) {
        ReadControls();
        if (ActionHeld(ACT_BACK) || ActionHeld(ACT_CONFIRM)) break;
        if (PlatQuitRequested()) break;
        PlatSleep(kPollMs);
    }
    DrawMenuScreen();
    SquareWipeWithMusic(gSndMenu, DSBPLAY_LOOPING, 1);
    return 1;
}

int32_t MainMenu() {
    if (!LoadMenuPicture(&gMenuImage, kMenuPictureFile, 0, 0, 640, 480) ||
        !LoadMenuPicture(&gHowToImage, kHowToFile, 0, 0, 640, 480) ||
        !LoadMenuPicture(&gSelectorImage, kSelectorFile, MENU_SELECTOR_X, MENU_NEW_GAME_Y, 500, 70)) {
        DestroyMenuPictures();
        return 0;
    }

    StopAllSounds();
    DrawMenuScreen();
    SquareWipeWithMusic(gSndMenu, DSBPLAY_LOOPING, 1);

    for (;;) {
        gMenuChoice = MENU_STAY;
        PlatMessage msg = {PLAT_MSG_NONE, 0};
        if (PlatPeekMessage(&msg)) {
            HandleWindowMessage(&msg);
            if (msg.type == PLAT_MSG_QUIT || PlatQuitRequested()) {
                gMenuChoice = MENU_QUIT;
                break;
            }
            continue;
        }
        if (PlatQuitRequested()) {
            gMenuChoice = MENU_QUIT;
            break;
        }
        if (gAppInactive == 1) {
            PlatWaitMessage();
            continue;
        }
        // The music ended (it was stopped for a sound or a dialog): it fades
        // in again from its start.  With the sound switched off nothing plays,
        // and the fade would only hold the menu up.
        if (gSoundOn && (GetSoundStatus(gSndMenu) & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) == 0)
            FadeInSound(gSndMenu, DSBPLAY_LOOPING);
        gMenuChoice = MenuHandleInput();
        if (gMenuChoice != MENU_STAY) break;
        if (IsLost(gPrimarySurface) == DDERR_SURFACELOST) RestoreAllSurfaces();
        DrawMenuScreen();
        FlipDisplay();
    }

    if (gMenuChoice == MENU_QUIT) {
        gGameState = GS_QUIT_NOW;
        FillSurface(gBackSurface, 0, 0, 0);
        // The game is being closed: no wipe to wait for.
        if (!PlatQuitRequested()) SquareWipe();
        StopAllSounds();
        FillSurface(gBackSurface, 0, 0, 0);
    } else if (gMenuChoice == MENU_STARTED) {
        gGameState = GS_PLAYING;
    }
    DestroyMenuPictures();
    return 1;
}
