// What the player finds on a cell: pellets, the bonus item, and the exit.
#include "gameplay/gameplay.h"

#include "engine/bob.h"
#include "engine/display.h"
#include "engine/sound.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "platform/platform.h"
#include "state/globals.h"
#include "view3d/view3d.h"

int32_t gBonusTicks = 0;

int32_t gSndGulp = -1, gSndPupEarn = -1, gSndPupEat = -1, gSndUnlock = -1, gSndDtsclos = -1, gSndBurp = -1;
Bob gCellBobs[18];
Bob gMiniCellBobs[18];

namespace {

constexpr int32_t kBonusLifetime = 135;

void PlayOnce(int32_t id) {
    if (id >= 0) PlaySoundId(id, 0);
}

// Puts the floor tile over an eaten pellet on the map and the mini-map.
void RepairMapTile(const LevelCell& cell) {
    Surface* tile = gCellBobs[CT_FLOOR].images[0];
    if (gMapCellSurface && tile) {
        Rect r = {0, 0, 32, 32};
        BltFast(gMapCellSurface, cell.x, cell.y, tile, &r, 0);
    }
    Surface* mini = gMiniCellBobs[CT_FLOOR].images[0];
    if (gMiniCellSurface && mini) {
        Rect r = {0, 0, 8, 8};
        BltFast(gMiniCellSurface, cell.x / 4, cell.y / 4, mini, &r, 0);
    }
}

int32_t InCurrentLevel(int32_t absolute) {
    return absolute >= gLevelBase && absolute < gLevelBase + LEVEL_CELLS;
}

// The cell the player arrived at four steps earlier.  Early in a level the
// oldest entries can still name cells of another level; then the oldest
// entry that lies in this level is taken (the newest, the player's own cell,
// always does).
int32_t BonusPlace() {
    for (int32_t i = 4; i >= 0; --i)
        if (InCurrentLevel(gTrail[i])) return gTrail[i] - gLevelBase;
    return gPlayerCell - gLevelBase;
}

int32_t IsBonusThreshold() {
    return gPelletsEaten == gPelletsTotal - (40 - gLevel) || gPelletsEaten == gPelletsTotal - (80 - gLevel) ||
           gPelletsEaten == gPelletsTotal - (110 - gLevel);
}

void ClearBoard() {
    for (int32_t e = 0; e < 10; ++e) {
        HideBob(&gEnemies[e]);
        gEnemyRun[e] = 0;
        gEnemies[e].xv = 0;
        gEnemies[e].yv = 0;
    }
    if (gSndEmit >= 0) SetSoundVolume(gSndEmit, 0);
}

}  // namespace

void OnPlayerArrived() {
    if (InCurrentLevel(gPlayerCell)) {
        LevelCell& cell = gLevelCells[gPlayerCell];
        if (cell.type == CT_PELLET) {
            ++gPelletsEaten;
            PlayOnce(gSndGulp);
            AddScore(1);
            cell.type = CT_FLOOR;
            RepairMapTile(cell);
            if (IsBonusThreshold()) {
                gBonusCell = BonusPlace();
                gBonusShown = 1;
                PlayOnce(gSndPupEarn);
            }
            if (gPelletsEaten == gPelletsTotal) ClearBoard();
        }
    }
    if (gBonusShown == 1 && gPlayerCell - gLevelBase == gBonusCell) {
        gBonusShown = 0;
        if (gBlasts < 3) ++gBlasts;
        PlayOnce(gSndPupEat);
    }
}

int32_t TryExit() {
    if (gPelletsEaten != gPelletsTotal || gPlayerCell - gLevelBase != CELL_ENEMY_HOME) return 0;
    StopPlayerAndBlast();
    for (int32_t e = 0; e < 10; ++e) {
        gEnemyMoving[e] = 0;
        gEnemies[e].xv = 0;
        gEnemies[e].yv = 0;
    }
    StopAllSounds();
    if (gSndUnlock >= 0) {
        PlaySoundId(gSndUnlock, 0);
        // The lock's sound plays to its end; a closed window ends the wait.
        for (;;) {
            int32_t status = GetSoundStatus(gSndUnlock);
            if (status == -1 || (status & DSBSTATUS_PLAYING) == 0) break;
            if (PlatQuitRequested()) break;
            PlatSleep(5);
        }
    }
    PlayOnce(gSndDtsclos);
    gGameState = GS_LEVEL_COMPLETE;
    return 1;
}

void UpdateBonusLifetime() {
    if (gBonusShown != 1) return;
    if (++gBonusTicks > kBonusLifetime) {
        gBonusTicks = 0;
        gBonusShown = 0;
    }
}
