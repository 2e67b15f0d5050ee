// Shut-down: everything the start-up made, BOBs and map surfaces before the
// display that owns them.
#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "frontend/frontend.h"
#include "gameplay/cards.h"
#include "gameplay/gameplay.h"
#include "gameplay/levelsetup.h"
#include "levels/levelsounds.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace {

// Lets the surface go if the slot holds one and nulls the slot, so a second call on it does
// nothing. A slot is null when CreateOffscreenSurface failed, which InitDirectX tests for.
void ReleaseMapSurface(Surface** surface) {
    if (*surface) ReleaseSurface(*surface);
    *surface = nullptr;
}

}  // namespace

int32_t ShutDownGame() {
    ReleasePlayPictures();
    // The loop bounds here and below repeat those of MakeAllBobs in startup.cpp: 18 cells, 10
    // floor tiles, 10 enemies, each with its small twin. A BOB added there needs its DestroyBob
    // here, before CloseDisplay.
    for (int32_t t = 0; t < 18; ++t) {
        DestroyBob(&gCellBobs[t]);
        DestroyBob(&gMiniCellBobs[t]);
    }
    for (int32_t w = 0; w < 10; ++w) {
        DestroyBob(&gFloorTileBobs[w]);
        DestroyBob(&gMiniFloorTileBobs[w]);
    }
    DestroyBob(&gPlayer);
    DestroyBob(&gMiniPlayerBob);
    DestroyBob(&gBlastIconBob);
    DestroyBob(&gLifeIconBob);
    for (int32_t i = 0; i < 10; ++i) {
        DestroyBob(&gEnemies[i]);
        DestroyBob(&gMiniEnemyBobs[i]);
    }
    for (Bob& bob : gNumberBobs) DestroyBob(&bob);
    for (Bob& bob : gFontBobs) DestroyBob(&bob);

    // The level music goes with all the other slots.
    DeleteAllSounds();
    ShutdownSound();
    // The id went stale when its slot was deleted; -1 marks no level music, the same value
    // InitDirectX starts with.
    gLevelMusic = -1;
    ReleaseKeyboard();
    ReleaseJoystick();
    ShutdownInput();
    ReleaseMapSurface(&gMapCellSurface);
    ReleaseMapSurface(&gMiniCellSurface);
    ReleaseMapSurface(&gMapFloorSurface);
    ReleaseMapSurface(&gMiniFloorSurface);
    // A failure is only reported. The pictures and tables below are still released, and the result
    // stays 1.
    if (!CloseDisplay()) PlatMessageBox("Error shutting down Direct Draw.");

    // Each single picture that InitMiscBitmaps loads from kPictures needs an entry here or a call
    // below; the picture arrays have loops of their own. A new row in that table therefore means a
    // change here too.
    BitmapImage* const images[] = {
        &gFloorTex,     &gCeilingTex,    &gWallTex,      &gCornerTex, &gLockedTex,  &gPortalTex[0],
        &gPortalTex[1], &gPortalTex[2],  &gPortalTex[3], &gDoorImage, &gBlastPanel, &gGameOverImage,
        &gEnd1Image,    &gPelletTex,     &gBonusTex,     &gNorthTex,  &gSouthTex,   &gEastTex,
        &gWestTex,      &gPortalSignTex, &gExitSignTex,
    };
    for (BitmapImage* image : images) DestroyBitmapImage(image);
    for (BitmapImage& image : gEnemyTex) DestroyBitmapImage(&image);
    for (BitmapImage& image : gPictureTex) DestroyBitmapImage(&image);
    DestroyBitmapImage(&gCardBackImage);
    DestroyBitmapImage(&gCardSelImage);
    for (BitmapImage& image : gCardImages) DestroyBitmapImage(&image);
    DestroyBitmapImage(&gLetterSelImage);
    DestroyBitmapImage(&gMiniMapFrame);
    DestroyBitmapImage(&gEnterImage);
    DestroyBitmapImage(&gHighScoreImage);

    DestroyBitmapImage(&gCreditsImage);
    // Pages the intro or the ending never got to (the window was closed
    // before they played); the ones they showed are gone already.
    for (BitmapImage& image : gIntroImages)
        if (image.pixels) DestroyBitmapImage(&image);
    for (BitmapImage& image : gEndImages)
        if (image.pixels) DestroyBitmapImage(&image);
    // Undoes BuildProjectionTables, which InitDirectX runs behind the loading page.
    FreeProjectionTables();
    return 1;
}
