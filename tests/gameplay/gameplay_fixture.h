// A small hand-built level for the gameplay tests: a closed border with the
// two tunnel mouths, open floor inside, the player and ten enemy Bobs, the
// floor tiles and map surfaces for the pellet repair, and tiny WAV files for
// every sound the tick plays.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/temp_dir.h"
#include "common/wav_file.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "gameplay/gameplay.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace gameplay_test {

// Cell type written for a wall: BuildLevel rings the level with it, and tests put it on single
// cells to block a way.
constexpr int32_t kWall = 2;
// Three fills that differ from one another, so a pixel read back with PixelAt tells a copied floor
// tile, full size or mini, from map surface still holding its first fill.
constexpr uint16_t kFloorTileColour = 0x07E0;
constexpr uint16_t kMiniFloorTileColour = 0x001F;
constexpr uint16_t kOldTileColour = 0xF800;

// Sample frames at 11025 Hz of each fixture sound.
constexpr int32_t kShortSound = 1103;   // 100 ms
// Four times the length of the others, so a wait for this sound shows clearly on the headless
// clock: 4410 / 11025 = 0.4 s.
constexpr int32_t kUnlockSound = 4410;  // 400 ms

// The -1 test must come first: as a bit pattern -1 has every bit set, so it would otherwise pass
// as playing.
inline int32_t Playing(int32_t id) {
    int32_t s = GetSoundStatus(id);
    return s != -1 && (s & DSBSTATUS_PLAYING) ? 1 : 0;
}

// Rows lie pitch bytes apart, so the row is found through a byte pointer and x is then counted in
// 16-bit pixels. Nothing checks that x and y are inside.
inline uint16_t PixelAt(Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// The game keeps its state in globals, so SetUp rebuilds it for each test and TearDown takes it
// down again. A test then changes only what its case needs, through the static helpers.
class GameplayTest : public ::testing::Test {
public:
    // Numbers count from the current level's first cell, row * 20 + column, so the same number
    // names another cell after BuildLevel. The reference lets tests overwrite the type.
    static LevelCell& Cell(int32_t rel) { return gLevelCells[gLevelBase + rel]; }

protected:
    std::filesystem::path dir_;

    // Display and sound come up before the surfaces, Bobs and WAVs that need them. A failed ASSERT
    // here skips the test body, but TearDown still runs.
    void SetUp() override {
        HeadlessReset();
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        ASSERT_EQ(InitSound(), 1);
        InitInput();
        InitKeyboard();
        // A fixed start makes the random draws the same in each run.
        gRandomState = 12345;

        dir_ = testutil::MakeTempDir("bix_gameplay_");
        ASSERT_FALSE(dir_.empty());
        gSndGulp = LoadSound("gulp", kShortSound);
        gSndBurp = LoadSound("burp", kShortSound);
        gSndPupEarn = LoadSound("pup_earn", kShortSound);
        gSndPupEat = LoadSound("pup_eat", kShortSound);
        gSndUnlock = LoadSound("unlock", kUnlockSound);
        gSndDtsclos = LoadSound("dtsclos", kShortSound);
        gSndEmit = LoadSound("emit", kShortSound);
        gSndBlast = LoadSound("blast", kShortSound);
        gSndDeath = LoadSound("death", kShortSound);
        gLevelMusic = LoadSound("music", kShortSound);

        // Both surfaces hold 20 by 15 cells: 640 / 32 and 480 / 32 for the map, 160 / 8 and 120 /
        // 8 for the small one.
        gMapCellSurface = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
        gMiniCellSurface = CreateOffscreenSurface(160, 120, SURF_SYSTEM_MEMORY);
        BltColorFill(gMapCellSurface, kOldTileColour);
        BltColorFill(gMiniCellSurface, kOldTileColour);
        ASSERT_EQ(CreateBob(&gCellBobs[CT_FLOOR], 0, 0, 32, 32, 1, BOB_SINGLE_FRAME, 0), 1);
        ASSERT_EQ(CreateBob(&gMiniCellBobs[CT_FLOOR], 0, 0, 8, 8, 1, BOB_SINGLE_FRAME, 0), 1);
        BltColorFill(gCellBobs[CT_FLOOR].images[0], kFloorTileColour);
        BltColorFill(gMiniCellBobs[CT_FLOOR].images[0], kMiniFloorTileColour);

        ASSERT_EQ(CreateBob(&gPlayer, 608, 224, 32, 32, 44, BOB_ANIMATED, 0), 1);
        // The row number is the animation number. The first eight rows use four frames; their
        // fifth entry is only zero fill, which the count passed below keeps out.
        static const int32_t kSeq[12][5] = {{7, 6, 7, 8},         {1, 0, 1, 2},         {13, 12, 13, 14},
                                            {19, 18, 19, 20},     {10, 9, 10, 11},      {4, 3, 4, 5},
                                            {16, 15, 16, 17},     {22, 21, 22, 23},     {24, 25, 26, 27, 28},
                                            {29, 30, 31, 32, 33}, {34, 35, 36, 37, 37}, {39, 40, 41, 42, 43}};
        for (int32_t s = 0; s < 12; ++s) LoadBobAnimation(&gPlayer, s, s < 8 ? 4 : 5, kSeq[s]);
        SetBobAnimSpeed(&gPlayer, 3);
        ShowBob(&gPlayer);
        for (Bob& e : gEnemies) {
            // Created at (288, 128), which is cell 89, and hidden until PlaceEnemy shows them.
            ASSERT_EQ(CreateBob(&e, 288, 128, 32, 32, 1, BOB_SINGLE_FRAME, 0), 1);
            HideBob(&e);
        }

        ResetGameplayState();
        BuildLevel(1);
    }

    // Bobs and surfaces go before the display closes, and the WAV folder goes last, after the
    // sound system has shut down.
    void TearDown() override {
        DestroyBob(&gPlayer);
        for (Bob& e : gEnemies) DestroyBob(&e);
        DestroyBob(&gCellBobs[CT_FLOOR]);
        DestroyBob(&gMiniCellBobs[CT_FLOOR]);
        ReleaseSurface(gMapCellSurface);
        ReleaseSurface(gMiniCellSurface);
        gMapCellSurface = gMiniCellSurface = nullptr;
        ShutdownSound();
        CloseDisplay();
        HeadlessReset();
        testutil::RemoveTempDir(dir_);
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
    // failure the negative id is still returned.
    int32_t LoadSound(const char* name, int32_t samples) {
        std::string path = (dir_ / (std::string(name) + ".wav")).string();
        testutil::WriteTestWav(path, static_cast<uint32_t>(samples), 11025);
        int32_t id = LoadWav(path.c_str(), 0);
        EXPECT_GE(id, 0) << name;
        return id;
    }

    // Leaves the cells, positions, random state and pulse ring alone, so a test that loops over
    // seeds also calls BuildLevel and sets gRandomState itself.
    static void ResetGameplayState() {
        gGameState = GS_PLAYING;
        gLives = 3;
        gScore = 0;
        gBlasts = 3;
        gMapView = 1;
        gMiniMapOn = 1;
        gSoundOn = 1;
        gJoystickPresent = 0;
        gEnterKeyDelay = 0;
        gMagicMode = 0;
        gBlastActive = 0;
        gBlastTimer = 0;
        gPlayerStepping = 0;
        gStepTicks = 0;
        gTurnRate = 0;
        gStepDelta = 0;
        for (int32_t& t : gTrail) t = 0;
        gIdleTicks = 0;
        gIdleShown = 0;
        gSoundKeyDelay = 0;
        gMiniMapKeyDelay = 0;
        gBonusShown = 0;
        gBonusCell = 0;
        gBonusTicks = 0;
        for (int32_t e = 0; e < 10; ++e) {
            gEnemyMoving[e] = gEnemyRun[e] = gEnemyStepTicks[e] = gEnemyWait[e] = 0;
        }
        // Zero is one of the four directions, so "no last direction" needs -1.
        gEnemyLastDir = -1;
    }

    // Level `level`: border walls, floor inside, tunnel mouths at 140 and 159.
    static void BuildLevel(int32_t level) {
        // Levels count from 1 and lie one after another in gLevelCells, so level 2 starts at
        // LEVEL_CELLS.
        gLevel = level;
        gLevelBase = (level - 1) * LEVEL_CELLS;
        for (int32_t i = 0; i < LEVEL_CELLS; ++i) {
            LevelCell& c = gLevelCells[gLevelBase + i];
            int32_t row = i / 20, col = i % 20;
            c.x = col * 32;
            c.y = row * 32;
            c.type = (row == 0 || row == 14 || col == 0 || col == 19) ? kWall : CT_FLOOR;
        }
        // Set after the loop, which has just made these two border cells walls.
        Cell(CELL_TUNNEL_LEFT).type = CT_PORTAL;
        Cell(CELL_TUNNEL_RIGHT).type = CT_PORTAL;
        // With no pellets the level already counts as cleared, which the exit tests rely on.
        gPelletsTotal = 0;
        gPelletsEaten = 0;
        PlacePlayer(CELL_TUNNEL_RIGHT, 1920, PA_WALK_LEFT, 6);
    }

    // The angle and the picture are set separately and may disagree on purpose. A full turn is
    // 3840: 0 faces right, 960 down, 1920 left and 2880 up. The frame is an image number, not an
    // index into the animation.
    static void PlacePlayer(int32_t rel, int32_t angle, int32_t anim, int32_t frame) {
        SetBobPosition(&gPlayer, (rel % 20) * 32, (rel / 20) * 32);
        gPlayer.aux = 480 - gPlayer.y;
        gPlayer.xv = gPlayer.yv = 0;
        gPlayerCell = gLevelBase + rel;
        gViewAngle = angle;
        SetBobAnimation(&gPlayer, anim);
        gPlayer.currFrame = frame;
        gPlayerStepping = 0;
    }

    // The target cell in vars[0] becomes the enemy's own cell. Run, moving flag and wait keep
    // their values, so a test sets those separately.
    static void PlaceEnemy(int32_t e, int32_t rel) {
        Bob& b = gEnemies[e];
        SetBobPosition(&b, (rel % 20) * 32, (rel / 20) * 32);
        b.aux = 480 - b.y;
        b.vars[0] = gLevelBase + rel;
        b.xv = b.yv = 0;
        ShowBob(&b);
    }

    static int32_t PlayerRel() { return gPlayerCell - gLevelBase; }

    static void Ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) GameTick();
    }

    // The key stays down over later ticks until it is released or all keys are cleared.
    static void Hold(int32_t dik) { HeadlessSetKey(dik, 1); }
    static void Release(int32_t dik) { HeadlessSetKey(dik, 0); }
};

}  // namespace gameplay_test
