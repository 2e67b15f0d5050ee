// Start-up: the display, the sounds, the map surfaces, the logos, the
// loading screen, the tables, the input, every long-lived picture, the
// levels and the BOBs.
#include <cstdio>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "engine/waits.h"
#include "frontend/frontend.h"
#include "gameplay/cards.h"
#include "gameplay/gameplay.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace {

// One row of the effects table: LoadWav's id goes to *slot, or -1 when the load failed, and
// failure is then shown. ListStartUpFiles walks the same table, so the files looked for and the
// files loaded cannot differ.
struct EffectSound {
    int32_t* slot;
    const char* file;
    const char* failure;
};

// The seventeen effects, loaded in this order.
const EffectSound kEffects[17] = {
    {&gSndBlast, "Sounds\\blast.wav", "Unable to Load Blast.wav."},
    {&gSndDeath, "Sounds\\death.wav", "Unable to Load Death.wav."},
    {&gSndKr, "Sounds\\kr.wav", "Unable to Load kr.wav."},
    {&gSndQv, "Sounds\\qv.wav", "Unable to Load qv.wav."},
    {&gSndGarage, "Sounds\\garage.wav", "Unable to Load garage.wav."},
    {&gSndThud, "Sounds\\thud.wav", "Unable to Load Thud.wav."},
    {&gSndSelect, "Sounds\\select.wav", "Unable to Load select.wav."},
    {&gSndUnlock, "Sounds\\unLock.wav", "Unable to Load unLock.wav."},
    {&gSndPupEarn, "Sounds\\pup_earn.wav", "Unable to Load pup_earn.wav."},
    {&gSndPupEat, "Sounds\\pup_eat.wav", "Unable to Load pup_eat.wav."},
    {&gSndGulp, "Sounds\\gulp.wav", "Unable to Load gulp.wav."},
    {&gSndBurp, "Sounds\\burp.wav", "Unable to Load burp.wav."},
    {&gSndHungry, "Sounds\\hungry.wav", "Unable to Load hungry.wav."},
    {&gSndDtsclos, "Sounds\\dtsclos.wav", "Unable to Load dtsclos.wav."},
    {&gSndOhNo, "Sounds\\oh_no.wav", "Unable to Load oh_no.wav."},
    {&gSndBack, "Sounds\\back.wav", "Unable to Load back.wav."},
    {&gSndEmit, "Sounds\\emit.wav", "Unable to Load emit.wav."},
};

// These names serve both the loading code and ListStartUpFiles. The ones with %d are snprintf
// formats that take the number from 1, while the slots they fill count from 0.
const char kIntroTrackFile[] = "Sounds\\Intro_%d.wav";  // 1..7
const char kMenuMusicFile[] = "Sounds\\Menu.wav";
const char kCardMusicFile[] = "Sounds\\Card.wav";
const char kCardEffectsFile[] = "Sounds\\CardFX.wav";
const char kLoadingFile[] = "Bitmaps\\Loading.bmp";
const char kIntroPageFile[] = "Bitmaps\\Intro_%d.bmp";  // 1..7
const char kAtlasFile[] = "Bitmaps\\Grid32.bmp";
const char kCreditsFile[] = "Bitmaps/Credits.bmp";

// The long-lived pictures, loaded in this order; a row with a count fills
// image[0..count-1] from the file name's %d = first..first+count-1.
struct Picture {
    // The first image to fill; with a count above 1 it must point into an array of at least that
    // many.
    BitmapImage* image;
    const char* file;
    int32_t first;  // fills the %d of the file name; 0 for none
    int32_t count;
    // The size stands before the position here, but LoadPicture takes x and y first. The last row
    // thus passes x 464, y 0, width 176, height 136.
    int32_t width, height;
    int32_t x, y;
};

// The 27 rows stand for 50 files. The world textures start with number 1, the first world's set.
// ShutDownGame has to destroy every image named here.
const Picture kPictures[] = {
    {&gPelletTex, "Bitmaps\\Cell.bmp", 0, 1, 512, 512, 0, 0},
    {&gBonusTex, "Bitmaps\\RadCan.bmp", 0, 1, 512, 512, 0, 0},
    {&gLockedTex, "Bitmaps\\Locked.bmp", 0, 1, 256, 256, 0, 0},
    {&gWallTex, "Bitmaps\\Wall%d.bmp", 1, 1, 256, 256, 0, 0},
    {&gNorthTex, "Bitmaps\\North%d.bmp", 1, 1, 256, 256, 0, 0},
    {&gSouthTex, "Bitmaps\\South%d.bmp", 1, 1, 256, 256, 0, 0},
    {&gEastTex, "Bitmaps\\East%d.bmp", 1, 1, 256, 256, 0, 0},
    {&gWestTex, "Bitmaps\\West%d.bmp", 1, 1, 256, 256, 0, 0},
    {&gFloorTex, "Bitmaps\\Floor%d.bmp", 1, 1, 128, 128, 0, 0},
    {&gCornerTex, "Bitmaps\\Corner%d.bmp", 1, 1, 256, 256, 0, 0},
    {&gCeilingTex, "Bitmaps\\Ceiling%d.bmp", 1, 1, 128, 128, 0, 0},
    {gPortalTex, "Bitmaps\\Portal%d.bmp", 1, 4, 256, 256, 0, 0},
    {&gPortalSignTex, "Bitmaps\\PortalSgn.bmp", 0, 1, 256, 256, 0, 0},
    {&gExitSignTex, "Bitmaps\\ExitSgn.bmp", 0, 1, 256, 256, 0, 0},
    {&gDoorImage, "Bitmaps\\Door.bmp", 0, 1, 640, 480, 0, 0},
    {gEnemyTex, "Bitmaps\\Eye%d.bmp", 1, 10, 512, 512, 0, 0},
    {gPictureTex, "Bitmaps\\Pic%d.bmp", 1, 7, 256, 256, 0, 0},
    {&gBlastPanel, "Bitmaps\\Blast.bmp", 0, 1, 80, 32, 0, 0},
    {&gCardBackImage, "Bitmaps\\Card_Back.bmp", 0, 1, 100, 130, 0, 0},
    {gCardImages, "Bitmaps\\Card%d.bmp", 1, 6, 100, 130, 0, 0},
    {&gCardSelImage, "Bitmaps\\Card_Sel.bmp", 0, 1, 112, 142, 0, 0},
    {&gGameOverImage, "Bitmaps\\GameOver.bmp", 0, 1, 640, 480, 0, 0},
    {&gEnd1Image, "Bitmaps\\End1.bmp", 0, 1, 640, 480, 0, 0},
    {&gLetterSelImage, "Bitmaps\\Letter_Sel.bmp", 0, 1, 40, 40, 0, 0},
    {&gHighScoreImage, "Bitmaps\\HighScore.bmp", 0, 1, 640, 480, 0, 0},
    {&gEnterImage, "Bitmaps\\Enter.bmp", 0, 1, 640, 480, 0, 0},
    {&gMiniMapFrame, "Bitmaps\\Frame.bmp", 0, 1, 176, 136, 464, 0},
};

// The file name of a picture row's k-th image.
void PictureName(const Picture& p, int32_t k, char* out, size_t size) {
    // A first of 0 means a plain name, copied as it is. Otherwise k is added to first: the portal
    // row has first 1, so k = 3 gives "Bitmaps\\Portal4.bmp".
    if (p.first > 0)
        std::snprintf(out, size, p.file, p.first + k);
    else
        std::snprintf(out, size, "%s", p.file);
}

// Adds a file to the list when there is room; counts it in every case.
void AddFile(StartUpFile* out, int32_t max, int32_t* n, int32_t group, const char* name) {
    // A null out or a full list stores nothing, yet the count below still rises. A caller can see
    // from a total above max that its array was too small. Names longer than 63 characters are
    // cut.
    if (out && *n < max) {
        std::snprintf(out[*n].name, sizeof out[*n].name, "%s", name);
        out[*n].group = group;
    }
    ++*n;
}

// The same for a name with a number in it.
void AddNumbered(StartUpFile* out, int32_t max, int32_t* n, int32_t group, const char* format,
                 int32_t number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    AddFile(out, max, n, group, name);
}

// Creates a BOB of one frame cut from the atlas in cell mode.  Reports
// the failure itself; 0 then.
int32_t MakeSingleBob(Bob* bob, int32_t x, int32_t y, int32_t size, int32_t cx, int32_t cy, int32_t visible) {
    // The atlas must be loaded in gBitmapFile at this point, which InitBobs sees to. One size
    // serves for width and height, and cx and cy are a column and row of cells, not pixels.
    if (!CreateBob(bob, x, y, size, size, 1, BOB_SINGLE_FRAME, 0)) {
        PlatMessageBox("Unable to Create BOB's.");
        return 0;
    }
    if (!LoadBobFrame(bob, &gBitmapFile, 0, cx, cy, BITMAP_CELL)) {
        PlatMessageBox("Unable to Load BOB's.");
        return 0;
    }
    // The floor tiles and the full-size enemies are made with visible 0 and so start hidden; the
    // other single BOBs start shown.
    if (visible)
        ShowBob(bob);
    else
        HideBob(bob);
    return 1;
}

// The atlas cell of the player's frame f.
void PlayerFrameCell(int32_t f, int32_t* cx, int32_t* cy) {
    // The 44 frames lie in four runs: 0..17 in row 1 from column 0, 18..23 in row 2 from column 0,
    // 24..28 in row 6 from column 14, and 29..43 in row 7 from column 0. Frame 26, for instance,
    // is column 16 of row 6.
    if (f < 18) {
        *cx = f;
        *cy = 1;
    } else if (f < 24) {
        *cx = f - 18;
        *cy = 2;
    } else if (f < 29) {
        *cx = f - 10;
        *cy = 6;
    } else {
        *cx = f - 29;
        *cy = 7;
    }
}

// Builds the one BOB with many frames: all 44 are loaded under their own numbers first, since the
// sequences below name frames by those numbers.
int32_t MakePlayer() {
    if (!CreateBob(&gPlayer, 608, 224, 32, 32, 44, BOB_ANIMATED, 0)) {
        PlatMessageBox("Unable to Create BOB's.");
        return 0;
    }
    for (int32_t f = 0; f < 44; ++f) {
        int32_t cx = 0, cy = 0;
        PlayerFrameCell(f, &cx, &cy);
        if (!LoadBobFrame(&gPlayer, &gBitmapFile, f, cx, cy, BITMAP_CELL)) {
            PlatMessageBox("Unable to Load BOB's.");
            return 0;
        }
    }
    // Walking, blast and idle sequences; frame 38 is loaded but never shown.
    static const int32_t kSequences[12][5] = {
        {7, 6, 7, 8},         {1, 0, 1, 2},         {13, 12, 13, 14},     {19, 18, 19, 20},
        {10, 9, 10, 11},      {4, 3, 4, 5},         {16, 15, 16, 17},     {22, 21, 22, 23},
        {24, 25, 26, 27, 28}, {29, 30, 31, 32, 33}, {34, 35, 36, 37, 37}, {39, 40, 41, 42, 43},
    };
    static const int32_t kSlotOrder[12] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11};
    // Slots 0..7 walk or stand with four frames, and the fifth element of their rows is only the
    // language's zero fill, so the count of 4 keeps it out. Slots 8..11 use all five. The row is
    // picked by slot, so the order of loading does not change what a slot holds.
    for (int32_t slot : kSlotOrder) LoadBobAnimation(&gPlayer, slot, slot < 8 ? 4 : 5, kSequences[slot]);
    SetBobAnimation(&gPlayer, 0);
    SetBobAnimSpeed(&gPlayer, 3);
    // The cell matching the start position 608, 224 on a map of 20 columns of 32 pixels: column
    // 608 / 32 = 19, row 224 / 32 = 7, and 7 * 20 + 19 = 159. Change both together.
    gPlayerCell = 159;
    ShowBob(&gPlayer);
    // Written last, after the animation is chosen, so that the player starts on frame 6, the
    // second entry of sequence 0.
    gPlayer.currFrame = 6;
    return 1;
}

// Stops at the first BOB that fails, whose message has been shown by then. Those already made are
// not undone here; ShutDownGame destroys them.
int32_t MakeAllBobs() {
    for (int32_t t = 0; t < 18; ++t) {
        if (!MakeSingleBob(&gCellBobs[t], 0, 0, 32, t, 0, 1)) return 0;
        // The small twins are 8 pixels wide, a quarter of 32, as the 160 by 120 mini surfaces are
        // a quarter of 640 by 480. Atlas row 32 holds them all: columns 0..17 the cells, 18 the
        // player, 19..28 the enemies and 29..38 the floor tiles.
        if (!MakeSingleBob(&gMiniCellBobs[t], 0, 0, 8, t, 32, 1)) return 0;
    }
    for (int32_t w = 0; w < 10; ++w) {
        if (!MakeSingleBob(&gFloorTileBobs[w], 0, 0, 32, w, 9, 0)) return 0;
        if (!MakeSingleBob(&gMiniFloorTileBobs[w], 0, 0, 8, w + 29, 32, 0)) return 0;
    }
    if (!MakeSingleBob(&gMiniPlayerBob, 0, 0, 8, 18, 32, 1)) return 0;
    if (!MakePlayer()) return 0;
    if (!MakeSingleBob(&gLifeIconBob, 102, 446, 32, 17, 2, 1)) return 0;
    if (!MakeSingleBob(&gBlastIconBob, 432, 446, 32, 18, 2, 1)) return 0;
    for (int32_t i = 0; i < 10; ++i) {
        if (!MakeSingleBob(&gEnemies[i], 288, 128, 32, i + 7, 2, 0)) return 0;
        // The cell of the start position 288, 128, counted like the player's: column 9, row 4, so
        // 4 * 20 + 9 = 89.
        gEnemies[i].vars[0] = 89;
        if (!MakeSingleBob(&gMiniEnemyBobs[i], 0, 0, 8, i + 19, 32, 1)) return 0;
    }
    for (int32_t k = 0; k < 10; ++k)
        if (!MakeSingleBob(&gNumberBobs[k], 245, 437, 32, k, 3, 1)) return 0;
    // The font fills 19 columns a row from row 4 on: k = 20 is column 1 of row 5, and the last, k
    // = 47, is column 9 of row 6. The player's frames 24..28 begin further right in that same row.
    for (int32_t k = 0; k < 48; ++k)
        if (!MakeSingleBob(&gFontBobs[k], 0, 0, 32, k % 19, 4 + k / 19, 1)) return 0;
    return 1;
}

}  // namespace

// The order matters: the display opens before anything is drawn, and the effects load before the
// logos because ShowLogo plays gSndQv and gSndKr. A step that fails returns 0 at once without
// undoing the earlier ones.
int32_t InitDirectX() {
    if (!OpenDisplay(640, 480, 16)) {
        PlatMessageBox("Error initializing Direct Draw.");
        return 0;
    }
    if (!InitSound()) {
        PlatMessageBox("Unable to intialize Direct Sound.");
        return 0;
    }
    // The sound table starts empty: no level music is loaded.
    gLevelMusic = -1;

    // Every effect is tried, and every one that fails is reported.
    int32_t effectsOk = 1;
    for (const EffectSound& effect : kEffects) {
        *effect.slot = LoadWav(effect.file, 0);
        if (*effect.slot == -1) {
            PlatMessageBox(effect.failure);
            effectsOk = 0;
        }
    }
    if (!effectsOk) {
        PlatMessageBox("Unable to Load Sound FX.");
        return 0;
    }

    // All eight tracks are tried before the one message, unlike the effects, which are reported
    // one by one. The intro's seven stay in gSndTracks until PlayIntro deletes them, and
    // PlayEnding then fills the same slots.
    int32_t musicOk = 1;
    for (int32_t k = 0; k < 7; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, kIntroTrackFile, k + 1);
        gSndTracks[k] = LoadWav(name, SOUND_MUSIC);
        if (gSndTracks[k] == -1) musicOk = 0;
    }
    gSndMenu = LoadWav(kMenuMusicFile, SOUND_MUSIC);
    if (gSndMenu == -1) musicOk = 0;
    if (!musicOk) {
        PlatMessageBox("Unable to Load Music Tracks.");
        return 0;
    }

    gSndCard = LoadWav(kCardMusicFile, SOUND_MUSIC);
    gSndCardFX = LoadWav(kCardEffectsFile, 0);
    if (gSndCard == -1 || gSndCardFX == -1) {
        PlatMessageBox("Unable to Card Music Tracks.");
        return 0;
    }

    gMapCellSurface = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    gMiniCellSurface = CreateOffscreenSurface(160, 120, SURF_SYSTEM_MEMORY);
    gMapFloorSurface = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    gMiniFloorSurface = CreateOffscreenSurface(160, 120, SURF_SYSTEM_MEMORY);
    // Every level is drawn into these; without them there is no game.
    if (!gMapCellSurface || !gMiniCellSurface || !gMapFloorSurface || !gMiniFloorSurface) {
        PlatMessageBox("Unable to Create Map Surfaces.");
        return 0;
    }

    // Only a picture that does not load gives 0 here. A window closed during the logo still
    // returns 1, and the start-up goes on.
    if (!ShowQvLogo()) {
        PlatMessageBox("Error Displaying QV Logo.");
        return 0;
    }
    if (!ShowKrLogo()) {
        PlatMessageBox("Error Displaying Logo.");
        return 0;
    }

    BitmapImage loading = {};
    if (!LoadPicture(&loading, kLoadingFile, 0, 0, 640, 480)) return 0;
    DrawToBackBuffer(&loading);
    ShellWipe();

    BuildProjectionTables();

    if (!InitInput()) {
        PlatMessageBox("Unable to intialize Direct Input.");
        return 0;
    }
    if (!InitKeyboard()) return 0;
    // A controller is optional: when InitJoystick fails, only the flag becomes 0, whereas a
    // missing keyboard ends the start-up. Both axes run from -256 to 256.
    gJoystickPresent = InitJoystick(-256, 256, -256, 256) ? 1 : 0;

    DestroyBitmapImage(&loading);
    return 1;
}

// Loads Intro_1 to Intro_7 into slots 0 to 6. PlayPages destroys each page once it is on the
// screen, so they serve for a single showing.
int32_t InitIntro() {
    for (int32_t k = 0; k < 7; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, kIntroPageFile, k + 1);
        if (!LoadPicture(&gIntroImages[k], name, 0, 0, 640, 480)) return 0;
    }
    return 1;
}

int32_t InitMiscBitmaps() {
    for (const Picture& p : kPictures) {
        for (int32_t k = 0; k < p.count; ++k) {
            char name[64];
            PictureName(p, k, name, sizeof name);
            if (!LoadPicture(p.image + k, name, p.x, p.y, p.width, p.height)) return 0;
        }
    }
    return 1;
}

// Cannot fail; it returns 1 to fit the step table of InitGame.
int32_t InitVariables() {
    gLevel = 0;
    gLives = 3;
    gBlasts = 3;
    gScore = 0;
    gMapView = 1;
    return 1;
}

int32_t InitBobs() {
    if (!LoadBitmapFile(&gBitmapFile, kAtlasFile)) return 0;
    // The result is kept so that the atlas is unloaded after a failure too. Every frame has to be
    // cut before that, as LoadBobFrame reads from gBitmapFile.
    const int32_t ok = MakeAllBobs();
    UnloadBitmapFile(&gBitmapFile);
    return ok;
}

int32_t InitCredits() { return LoadPicture(&gCreditsImage, kCreditsFile, 0, 0, 640, 480); }

// Runs the steps in table order, InitDirectX first because it opens the display. A step may
// already have shown its own message; the one from the table then follows it. Nothing is released
// here on failure.
int32_t InitGame() {
    struct Step {
        int32_t (*run)();
        const char* failure;
    };
    static const Step kSteps[] = {
        {InitDirectX, "Unable to Init DirectX."},
        {InitIntro, "Unable to Init Intro."},
        {InitMiscBitmaps, "Unable to Init Misc Bitmaps."},
        {InitVariables, "Unable to Init Variables."},
        {InitLevels, "Unable to Init Levels."},
        {InitBobs, "Unable to Init BOB's."},
        {InitCredits, "Unable to Init Credits."},
    };
    for (const Step& step : kSteps) {
        if (!step.run()) {
            PlatMessageBox(step.failure);
            return 0;
        }
    }
    // The rings around the enemies on the maps start small, in yellow.
    gPulseRadius = 4;
    gPulsePhase = 0;
    // Yellow in either 16-bit layout, full red and no blue: 0x7FE0 is red 31, green 31 with five
    // bits of green, and 0xFFC0 is red 31, green 62 with six.
    gPulseColour = gPixelFormat555 ? 0x7FE0 : 0xFFC0;
    ClearBackBuffer();
    ShellWipe();
    return 1;
}

// Must follow the loading order of InitGame's steps, and any file newly loaded there needs an
// entry here. The result counts all files, 89 plus LEVEL_COUNT, even when max is smaller or out is
// null.
int32_t ListStartUpFiles(StartUpFile* out, int32_t max) {
    int32_t n = 0;
    for (const EffectSound& effect : kEffects) AddFile(out, max, &n, SU_EFFECT, effect.file);
    for (int32_t k = 1; k <= 7; ++k) AddNumbered(out, max, &n, SU_MUSIC, kIntroTrackFile, k);
    AddFile(out, max, &n, SU_MUSIC, kMenuMusicFile);
    AddFile(out, max, &n, SU_CARD_MUSIC, kCardMusicFile);
    AddFile(out, max, &n, SU_CARD_MUSIC, kCardEffectsFile);
    AddFile(out, max, &n, SU_QV_LOGO, kQvLogoFile);
    AddFile(out, max, &n, SU_KR_LOGO, kKrLogoFile);
    AddFile(out, max, &n, SU_LOADING, kLoadingFile);
    for (int32_t k = 1; k <= 7; ++k) AddNumbered(out, max, &n, SU_INTRO_PAGE, kIntroPageFile, k);
    for (const Picture& p : kPictures) {
        for (int32_t k = 0; k < p.count; ++k) {
            char name[64];
            PictureName(p, k, name, sizeof name);
            AddFile(out, max, &n, SU_PICTURE, name);
        }
    }
    // The floor files stand between the pictures and the atlas because InitLevels runs between
    // InitMiscBitmaps and InitBobs.
    for (int32_t level = 1; level <= LEVEL_COUNT; ++level) {
        char name[32];
        FloorFileName(level, name, sizeof name);
        AddFile(out, max, &n, SU_FLOOR, name);
    }
    AddFile(out, max, &n, SU_ATLAS, kAtlasFile);
    AddFile(out, max, &n, SU_CREDITS, kCreditsFile);
    return n;
}
