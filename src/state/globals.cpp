/*
 * Defines the state that the shell, the menus and the game share, with values that hold before
 * anything is loaded. The start-up fills the sound ids, surfaces, pictures and BOBs, and
 * ShutDownGame releases them. The few functions here restart the level's sounds, bundle the state
 * for the status door and add to the score.
 */
#include "state/globals.h"

#include <cstdint>

#include "engine/sound.h"

int32_t gGameState = GS_MENU;
char gStartDir[261] = {0};
int32_t gAppInactive = 0;
int32_t gLevel = 0;
int32_t gLives = 3;
int32_t gScore = 0;
int32_t gBlasts = 3;
int32_t gLevelBase = 0;
int32_t gPlayerCell = 159;
int32_t gPelletsTotal = 0;
int32_t gPelletsEaten = 0;
int32_t gMapView = 1;
int32_t gMiniMapOn = 1;
int32_t gJoystickPresent = 0;
int32_t gLevelMusic = -1;
int32_t gEnterKeyDelay = 0;
int32_t gUpKeyDelay = 0, gDownKeyDelay = 0, gLeftKeyDelay = 0, gRightKeyDelay = 0;

// -1 stands for "not loaded", since 0 is a valid sound id.
int32_t gSndBlast = -1, gSndDeath = -1, gSndKr = -1, gSndQv = -1, gSndGarage = -1, gSndThud = -1,
        gSndSelect = -1, gSndUnlock = -1, gSndPupEarn = -1, gSndPupEat = -1, gSndGulp = -1, gSndBurp = -1,
        gSndHungry = -1, gSndDtsclos = -1, gSndOhNo = -1, gSndBack = -1, gSndEmit = -1;
int32_t gSndTracks[7] = {-1, -1, -1, -1, -1, -1, -1};
int32_t gSndMenu = -1, gSndCard = -1, gSndCardFX = -1;

Surface* gMapCellSurface = nullptr;
Surface* gMiniCellSurface = nullptr;
Surface* gMapFloorSurface = nullptr;
Surface* gMiniFloorSurface = nullptr;

BitmapImage gDoorImage, gBlastPanel, gCardBackImage, gCardImages[6], gCardSelImage, gGameOverImage,
    gEnd1Image, gLetterSelImage, gHighScoreImage, gEnterImage, gMiniMapFrame;
// Globals start zeroed, so pixels is null until a page is loaded; ShutDownGame tests it.
BitmapImage gIntroImages[7];
BitmapImage gEndImages[7];
BitmapImage gCreditsImage;

Bob gCellBobs[18];
Bob gMiniCellBobs[18];
Bob gFloorTileBobs[10];
Bob gMiniFloorTileBobs[10];
Bob gMiniPlayerBob;
Bob gPlayer;
Bob gLifeIconBob;
Bob gBlastIconBob;
Bob gEnemies[10];
Bob gMiniEnemyBobs[10];
Bob gNumberBobs[10];
Bob gFontBobs[48];

void ResumeLevelSounds() {
    // A slot of -1 (nothing loaded) is skipped.
    if (gLevelMusic >= 0) PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
    if (gSndEmit >= 0) {
        // The volume is set before playing, so the hum does not start at an earlier loudness.
        SetSoundVolume(gSndEmit, 0);
        PlaySoundId(gSndEmit, DSBPLAY_LOOPING);
    }
}

StatusDoor StatusDoorNow() {
    // The values are matched by position and must follow StatusDoor's own order.
    return StatusDoor{&gDoorImage, gNumberBobs, &gLifeIconBob, gFontBobs, gLevel,
                      gLives,      gScore,      gSndGarage,    gSndThud};
}

void AddScore(int32_t points) {
    if (points <= 0) return;
    // Compares before adding, because signed overflow is undefined. At INT32_MAX - 5, adding 10
    // gives INT32_MAX.
    gScore = gScore > INT32_MAX - points ? INT32_MAX : gScore + points;
}
