// Between two stretches of play: setting up a level, the restart after a
// lost life, game over, the end of a level and the card round.
#include <cstdio>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "engine/waits.h"
#include "gameplay/cards.h"
#include "gameplay/gameplay.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "state/angles.h"
#include "state/globals.h"
#include "view3d/view3d.h"

Bob gFloorTileBobs[10];
Bob gMiniFloorTileBobs[10];
BitmapImage gDoorImage;
Bob gNumberBobs[10];
Bob gLifeIconBob;
Bob gFontBobs[48];
int32_t gSndGarage = -1, gSndThud = -1;
int32_t gSndHungry = -1, gSndOhNo = -1;
BitmapImage gGameOverImage;

// The door numbers the world and the level in it: a maze pack's level by
// its own world, at its place among every three.
StatusDoor StatusDoorNow() {
    return StatusDoor{&gDoorImage, gNumberBobs, &gLifeIconBob, gFontBobs, gLevel,
                      gLives,      gScore,      gSndGarage,    gSndThud,  LevelTrack(gLevel)};
}

namespace {

// Map pixels of the player's start cell 159 and the enemies' home cell 89.
constexpr int32_t kPlayerStartX = 608, kPlayerStartY = 224, kPlayerStartAux = 256;
constexpr int32_t kEnemyHomeX = 288, kEnemyHomeY = 128, kEnemyHomeAux = 352;
constexpr int32_t kStartAngle = ANGLE_LEFT;  // facing left, towards the maze

void CopyTile(Surface* dst, int32_t x, int32_t y, Bob* bob, int32_t size) {
    // A surface that could not be made is never drawn into.
    if (!dst || !bob->images[0]) return;
    const Rect src = {0, 0, size, size};
    BltFast(dst, x, y, bob->images[0], &src, 0);
}

void PlacePlayer() {
    SetBobPosition(&gPlayer, kPlayerStartX, kPlayerStartY);
    gPlayer.aux = kPlayerStartAux;
    gPlayerCell = gLevelBase + CELL_PLAYER_START;
    gViewAngle = kStartAngle;
    SetBobAnimation(&gPlayer, 0);
    gPlayer.currFrame = 6;
}

// Every enemy met so far waits at home: each world adds one to those of the
// worlds before it, so world w (0-based) brings out enemies 0..w.
void PlaceEnemies() {
    const int32_t last = LevelWorld(gLevel);
    for (int32_t e = 0; e <= last && e < 10; ++e) {
        SetBobPosition(&gEnemies[e], kEnemyHomeX, kEnemyHomeY);
        gEnemies[e].aux = kEnemyHomeAux;
        ShowBob(&gEnemies[e]);
        gEnemies[e].vars[0] = gLevelBase + CELL_ENEMY_HOME;
        gEnemies[e].xv = 0;
        gEnemies[e].yv = 0;
    }
}

// Counts the pellets, draws both maps, opens the tunnel mouths, places
// everyone and fills the grid.  hideAll: a new or loaded game first hides
// all ten enemies.
void BuildLevel(int32_t hideAll) {
    const int32_t w = LevelWorld(gLevel);
    // A pack's worlds may come in any order: its levels start from no enemy.
    if (gPackActive) hideAll = 1;
    for (int32_t i = gLevelBase; i < gLevelBase + LEVEL_CELLS; ++i)
        if (gLevelCells[i].type == CT_PELLET) ++gPelletsTotal;

    for (int32_t c = 0; c < LEVEL_COLUMNS; ++c) {
        for (int32_t r = 0; r < LEVEL_ROWS; ++r) {
            CopyTile(gMapFloorSurface, 32 * c, 32 * r, &gFloorTileBobs[w], 32);
            CopyTile(gMiniFloorSurface, 8 * c, 8 * r, &gMiniFloorTileBobs[w], 8);
        }
    }
    for (int32_t i = gLevelBase; i < gLevelBase + LEVEL_CELLS; ++i) {
        const LevelCell& cell = gLevelCells[i];
        if (cell.type < 0 || cell.type >= MAP_CELL_TYPES) continue;  // no picture for it
        CopyTile(gMapCellSurface, cell.x, cell.y, &gCellBobs[cell.type], 32);
        CopyTile(gMiniCellSurface, cell.x >> 2, cell.y >> 2, &gMiniCellBobs[cell.type], 8);
    }

    // The maps keep showing the file's pictures for the two mouths.
    gLevelCells[gLevelBase + CELL_TUNNEL_RIGHT].type = CT_PORTAL;
    gLevelCells[gLevelBase + CELL_TUNNEL_LEFT].type = CT_PORTAL;

    PlacePlayer();
    if (hideAll)
        for (Bob& enemy : gEnemies) HideBob(&enemy);
    PlaceEnemies();

    for (int32_t r = 0; r < LEVEL_ROWS; ++r)
        for (int32_t c = 0; c < LEVEL_COLUMNS; ++c)
            gLevelGrid[r][c] = gLevelCells[gLevelBase + CellIndex(r, c)].type;
}

// The first frame, the status door, the thud and the hungry call, then the
// music.  0 when the frame could not be drawn (reported here).
int32_t StartPlaying() {
    if (!RenderFrame()) {
        PlatMessageBox("Error rendering game.");
        return 0;
    }
    if (!QuitPending()) {
        const StatusDoor door = StatusDoorNow();
        OpenStatusDoor(&door);
    }
    if (WaitSoundEnd(gSndThud)) PlayAndWait(gSndHungry);
    // A closed window leaves the level silent; the main loop is leaving.
    if (!QuitPending()) ResumeLevelSounds();
    return 1;
}

// Loads this level's music in place of the last one.  0 when it failed.
int32_t LoadLevelMusic(const char* format) {
    char name[64];
    std::snprintf(name, sizeof name, format, LevelTrack(gLevel));
    if (gLevelMusic != -1) DeleteSoundId(gLevelMusic);
    gLevelMusic = LoadWav(name, SOUND_MUSIC);
    return gLevelMusic != -1;
}

// A level file that is missing or damaged, named in a message; 0.
int32_t LevelFileFailed(const char* name) {
    char text[128];
    std::snprintf(text, sizeof text, "Unable to load the level file %s: it is missing or damaged.", name);
    PlatMessageBox(text);
    return 0;
}

// The level's wall file; 0 (reported) when it cannot be read.
int32_t LoadLevelWalls() {
    char name[32];
    WallFileName(gLevel, name, sizeof name);
    return LoadWallMap() ? 1 : LevelFileFailed(name);
}

}  // namespace

int32_t gSetUpFailed = 0;

void LevelMusicName(int32_t level, char* out, size_t size) {
    std::snprintf(out, size, "Sounds\\Level%d.wav", level);
}

namespace {

int32_t SetUpLevelSteps() {
    if (!LoadLevelWalls()) return 0;
    // Every floor file again: a new game starts from the files' pellets (a
    // maze pack's from its compiled levels).
    int32_t failed = 0;
    if (!ReadLevelFiles(&failed)) {
        if (failed == 0) return 0;
        char name[32];
        FloorFileName(failed, name, sizeof name);
        return LevelFileFailed(name);
    }
    BuildLevel(1);
    if (!LoadWorldTextures(LevelWorld(gLevel) + 1)) return 0;
    if (!LoadLevelMusic("Sounds/Level%d.wav")) return 0;
    return StartPlaying();
}

}  // namespace

int32_t SetUpLevel() {
    if (SetUpLevelSteps()) return 1;
    gSetUpFailed = 1;
    return 0;
}

int32_t NextLevelAction() {
    ++gLevel;
    if (gLevel > LevelCount()) {
        gGameState = GS_GAME_END;
        return 1;
    }
    // The card round loads the next world after every third level; a pack
    // may change its world at any level.
    if ((gLevel - 1) % 3 != 0 && LevelWorld(gLevel) != LevelWorld(gLevel - 1) &&
        !LoadWorldTextures(LevelWorld(gLevel) + 1))
        return 0;
    gLevelBase = (gLevel - 1) * LEVEL_CELLS;
    gPelletsTotal = 0;
    gPelletsEaten = 0;
    gBlasts = 3;
    BuildLevel(0);
    if (!LoadLevelWalls()) return 0;
    if (!LoadLevelMusic("Sounds\\Level%d.wav")) return 0;
    if (!StartPlaying()) return 0;
    gGameState = GS_PLAYING;
    return 1;
}

int32_t LifeLostAction() {
    ShellSleep(250);
    if (!QuitPending()) {
        const StatusDoor door = StatusDoorNow();
        CloseStatusDoor(&door);
    }
    if (gLives == 0) {
        ShellSleep(500);
        DrawToBackBuffer(&gGameOverImage);
        ShellWipe();
        if (gSndOhNo >= 0) PlaySoundId(gSndOhNo, 0);
        ShellSleep(2500);
        gGameState = GS_EXIT;
        return 1;
    }
    // The level goes on as it stands: eaten pellets, blasts and score stay.
    PlaceEnemies();
    gPlayer.x = kPlayerStartX;
    gPlayer.y = kPlayerStartY;
    gPlayerCell = gLevelBase + CELL_PLAYER_START;
    gPlayer.aux = kPlayerStartAux;
    ShowBob(&gPlayer);
    gViewAngle = kStartAngle;
    SetBobAnimation(&gPlayer, 0);
    gPlayer.currFrame = 6;
    if (!StartPlaying()) return 0;
    gGameState = GS_PLAYING;
    return 1;
}

int32_t LevelCompleteAction() {
    if (!QuitPending()) {
        const StatusDoor door = StatusDoorNow();
        CloseStatusDoor(&door);
    }
    gGameState = gLevel % 3 == 0 ? GS_BONUS_ROUND : GS_NEXT_LEVEL;
    return 1;
}

int32_t BonusRoundAction() {
    if (gLevel >= LevelCount()) {
        gGameState = GS_GAME_END;
        return 1;
    }
    CardBonusRound();
    gGameState = GS_NEXT_LEVEL;
    // The next level opens a new world.
    return LoadWorldTextures(LevelWorld(gLevel + 1) + 1);
}
