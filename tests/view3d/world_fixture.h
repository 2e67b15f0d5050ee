// A small world for the 3D view's tests and benchmarks: a display, the
// projection tables, textures whose pixels tell where they came from, a
// walled 20 x 15 level and the Bobs and pictures the frame draws.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/random.h"
#include "gameplay/gameplay.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "view3d/view3d.h"
#include "view3d/view_internal.h"

namespace viewtest {

// Texture ids, the top four bits of every pixel of a 256 x 256 texture.
enum : uint16_t {
    ID_WALL = 1,
    ID_NORTH,
    ID_SOUTH,
    ID_EAST,
    ID_WEST,
    ID_CORNER,
    ID_LOCKED,
    ID_PORTAL0,
    ID_PORTAL1,
    ID_PORTAL2,
    ID_PORTAL3,
    ID_PORTAL_SIGN,
    ID_EXIT_SIGN,
    ID_PICTURE0,
    ID_PICTURE,
};

// Pixel (row, col) of a 256 x 256 texture: id, row / 16, column.
inline uint16_t WallTexel(uint16_t id, int32_t row, int32_t col) {
    return static_cast<uint16_t>(id << 12 | (row >> 4) << 8 | col);
}
inline int32_t TexelId(uint16_t p) { return p >> 12; }
inline int32_t TexelColumn(uint16_t p) { return p & 255; }
inline int32_t TexelRowBand(uint16_t p) { return (p >> 8) & 15; }

// Floor and ceiling, 128 x 128: a flag bit, the row and the column.
inline uint16_t FloorTexel(int32_t row, int32_t col) {
    return static_cast<uint16_t>(0x8000 | row << 7 | col);
}
inline uint16_t CeilingTexel(int32_t row, int32_t col) {
    return static_cast<uint16_t>(0x4000 | row << 7 | col);
}

// Enemy i, 512 x 512: index + 1, row / 64, column; columns 0..63 are black
// and so is the single pixel at column 100 (its pair partner 101 is not).
inline uint16_t EnemyTexel(int32_t i, int32_t row, int32_t col) {
    if (col < 64 || col == 100) return 0;
    return static_cast<uint16_t>((i + 1) << 12 | (row >> 6) << 9 | col);
}
// Pellet and bonus, 512 x 512: black in columns 0..31.
inline uint16_t PelletTexel(int32_t row, int32_t col) {
    if (col < 32) return 0;
    return static_cast<uint16_t>(0x0421 * (1 + ((row + col) & 7)));
}
inline uint16_t BonusTexel(int32_t row, int32_t col) {
    if (col < 32) return 0;
    return static_cast<uint16_t>(0x1000 | (row & 0x3F) << 5 | (col & 31));
}

inline void MakeImage(BitmapImage* image, int32_t w, int32_t h, uint16_t (*texel)(int32_t, int32_t, int32_t),
                      int32_t key) {
    if (image->pixels) DestroyBitmapImage(image);
    if (!CreateBitmapImage(image, 0, 0, w, h, 1)) return;
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) image->pixels[r * w + c] = texel(key, r, c);
    image->attr |= IMAGE_LOADED;
}

inline uint16_t WallTexelK(int32_t id, int32_t r, int32_t c) {
    return WallTexel(static_cast<uint16_t>(id), r, c);
}
// The exit sign is black in columns 0..63 and at column 200 (201 is not).
inline uint16_t ExitSignTexelK(int32_t, int32_t r, int32_t c) {
    if (c < 64 || c == 200) return 0;
    return WallTexel(ID_EXIT_SIGN, r, c);
}
inline uint16_t FloorTexelK(int32_t, int32_t r, int32_t c) { return FloorTexel(r, c); }
inline uint16_t CeilingTexelK(int32_t, int32_t r, int32_t c) { return CeilingTexel(r, c); }
inline uint16_t EnemyTexelK(int32_t i, int32_t r, int32_t c) { return EnemyTexel(i, r, c); }
inline uint16_t PelletTexelK(int32_t, int32_t r, int32_t c) { return PelletTexel(r, c); }
inline uint16_t BonusTexelK(int32_t, int32_t r, int32_t c) { return BonusTexel(r, c); }
inline uint16_t SolidK(int32_t colour, int32_t, int32_t) { return static_cast<uint16_t>(colour); }

inline void MakeTextures() {
    MakeImage(&gWallTex, 256, 256, WallTexelK, ID_WALL);
    MakeImage(&gNorthTex, 256, 256, WallTexelK, ID_NORTH);
    MakeImage(&gSouthTex, 256, 256, WallTexelK, ID_SOUTH);
    MakeImage(&gEastTex, 256, 256, WallTexelK, ID_EAST);
    MakeImage(&gWestTex, 256, 256, WallTexelK, ID_WEST);
    MakeImage(&gCornerTex, 256, 256, WallTexelK, ID_CORNER);
    MakeImage(&gLockedTex, 256, 256, WallTexelK, ID_LOCKED);
    for (int32_t i = 0; i < 4; ++i) MakeImage(&gPortalTex[i], 256, 256, WallTexelK, ID_PORTAL0 + i);
    MakeImage(&gPortalSignTex, 256, 256, WallTexelK, ID_PORTAL_SIGN);
    MakeImage(&gExitSignTex, 256, 256, ExitSignTexelK, 0);
    MakeImage(&gPictureTex[0], 256, 256, WallTexelK, ID_PICTURE0);
    for (int32_t i = 1; i < 7; ++i) MakeImage(&gPictureTex[i], 256, 256, WallTexelK, ID_PICTURE);
    MakeImage(&gFloorTex, 128, 128, FloorTexelK, 0);
    MakeImage(&gCeilingTex, 128, 128, CeilingTexelK, 0);
    for (int32_t i = 0; i < 10; ++i) MakeImage(&gEnemyTex[i], 512, 512, EnemyTexelK, i);
    MakeImage(&gPelletTex, 512, 512, PelletTexelK, 0);
    MakeImage(&gBonusTex, 512, 512, BonusTexelK, 0);
}

// Colours of the fixture's Bobs and pictures (5-5-5 and 5-6-5 alike).
enum : uint16_t {
    COLOUR_BLAST_ICON = 0x0155,
    COLOUR_BLAST_PANEL = 0x02AA,
    COLOUR_FRAME = 0x0333,
    COLOUR_MINI_FLOOR = 0x0044,
    COLOUR_MINI_CELL = 0x0066,
    COLOUR_MINI_ENEMY = 0x0077,
    COLOUR_MINI_PLAYER = 0x0088,
    COLOUR_MAP_FLOOR = 0x0011,
    COLOUR_MAP_CELL = 0x0022,
    COLOUR_ENEMY_BOB = 0x0099,
    COLOUR_PLAYER_BOB = 0x00BB,
};

inline void FillSurfaceWith(Surface* s, uint16_t colour) {
    int32_t pitch = 0;
    uint16_t* p = LockSurface(s, &pitch);
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x)
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(p) + y * pitch)[x] = colour;
    UnlockSurface(s);
}

inline void MakeBob(Bob* bob, int32_t w, int32_t h, uint16_t colour, int32_t visible) {
    *bob = Bob{};
    if (!CreateBob(bob, 0, 0, w, h, 1, BOB_SINGLE_FRAME, 0)) return;
    FillSurfaceWith(bob->images[0], colour);
    if (visible) ShowBob(bob);
}

// The level: a closed border of plain walls (type 2) with the tunnel mouths
// at 140 and 159, open floor inside, no wall codes.
inline void MakeLevel() {
    gLevel = 1;
    gLevelBase = 0;
    for (int32_t r = 0; r < LEVEL_ROWS; ++r)
        for (int32_t c = 0; c < LEVEL_COLUMNS; ++c) {
            const bool border = r == 0 || r == LEVEL_ROWS - 1 || c == 0 || c == LEVEL_COLUMNS - 1;
            gLevelGrid[r][c] = border ? 2 : 0;
            WallMap[r][c] = 0;
        }
    gLevelGrid[7][0] = CT_PORTAL;
    gLevelGrid[7][19] = CT_PORTAL;
    for (int32_t i = 0; i < LEVEL_CELLS; ++i) {
        gLevelCells[i].x = CellColumn(i) * 32;
        gLevelCells[i].y = CellRow(i) * 32;
        gLevelCells[i].type = gLevelGrid[CellRow(i)][CellColumn(i)];
    }
}
// A cell of the fixture level: grid and cell records alike.
inline void SetCell(int32_t row, int32_t col, int32_t type, int32_t code = 0) {
    gLevelGrid[row][col] = type;
    WallMap[row][col] = code;
    gLevelCells[gLevelBase + row * 20 + col].type = type;
}

// The player's Bob on a map position (aux kept at 480 - y).
inline void PlacePlayer(int32_t x, int32_t y, int32_t angle) {
    gPlayer.x = x;
    gPlayer.y = y;
    gPlayer.aux = 480 - y;
    gViewAngle = angle;
    gPlayerCell = gLevelBase + (y / 32) * 20 + x / 32;
}
// A viewpoint at world units (X, Y), with the placed player's map position
// and cell (read by the pellet pass).
inline Viewpoint WorldView(int32_t X, int32_t Y, int32_t angle) {
    Viewpoint v = MakeViewpoint(gPlayer.x, gPlayer.y, angle, gPlayerCell);
    v.x = X;
    v.y = Y;
    return v;
}
// The scene of the game seen from a viewpoint: what BuildScene gives, with
// that view and the pellets ahead of it.
inline Scene SceneOf(const Viewpoint& view) {
    Scene scene;
    BuildScene(&scene);
    scene.view = view;
    FindPellets(view, scene.pellets, &scene.bonusSlot, &scene.adjacent);
    return scene;
}
inline void PlaceEnemy(int32_t i, int32_t x, int32_t y) {
    gEnemies[i].x = x;
    gEnemies[i].y = y;
    gEnemies[i].aux = 480 - y;
    gEnemies[i].attr |= BOB_VISIBLE;
}

// Pixel (x, y) of the back buffer (locked or not).
inline uint16_t Pixel(int32_t x, int32_t y) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(gBackSurface->pixels);
    return reinterpret_cast<const uint16_t*>(base + static_cast<size_t>(y) * gBackSurface->pitch)[x];
}
inline void SetPixel(int32_t x, int32_t y, uint16_t v) {
    uint8_t* base = reinterpret_cast<uint8_t*>(gBackSurface->pixels);
    reinterpret_cast<uint16_t*>(base + static_cast<size_t>(y) * gBackSurface->pitch)[x] = v;
}
inline void FillBack(uint16_t v) {
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) SetPixel(x, y, v);
}
// FNV-1a over the 640 x 480 pixels of the back buffer.
inline uint64_t BackHash() {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint16_t p = Pixel(x, y);
            h = (h ^ (p & 0xFF)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
    return h;
}

// A maze with something of everything: corridors with pellets, corner
// pieces, wall pictures and signs, the gate, solid blocks, four enemies.
//   # wall (2)   c corner (4)   d corner (9)   g gate   x solid (16)
//   s pillar (13)   . pellet   ' ' floor   P tunnel mouth
inline void MakeRichLevel() {
    static const char* const kRows[LEVEL_ROWS] = {
        "####################", "#........#.........#", "#.##c.##.#.##.c##..#", "#.#.........#...#..#",
        "#.#.#d##. .##.#.#..#", "#......#.g.#.....s.#", "###.##.#...#.#.##.##", "P..................P",
        "###.##.#.#.#.#.##.##", "#......#...#......s#", "#.#.#c##.#.##c#.#..#", "#.#.........#...#..#",
        "#.##.##.##.##.x#x..#", "#..................#", "####################",
    };
    MakeLevel();
    for (int32_t r = 0; r < LEVEL_ROWS; ++r)
        for (int32_t c = 0; c < LEVEL_COLUMNS; ++c) {
            int32_t type = 0;
            switch (kRows[r][c]) {
            case '#':
                type = 2;
                break;
            case 'c':
                type = 4;
                break;
            case 'd':
                type = 9;
                break;
            case 'g':
                type = CT_LOCKED;
                break;
            case 'x':
                type = 16;
                break;
            case 's':
                type = 13;
                break;
            case '.':
                type = CT_PELLET;
                break;
            case 'P':
                type = CT_PORTAL;
                break;
            default:
                type = 0;
                break;
            }
            // Wall codes for variety: the four alternatives, the signs and
            // the pictures, on some of the walls.
            int32_t code = 0;
            if (type >= 2 && ((r * 7 + c * 3) % 5) == 0) code = (r + 2 * c) % 14;
            SetCell(r, c, type, code);
        }
    // Tunnel signs beside both mouths, the exit sign over the gate.
    WallMap[6][0] = WallMap[8][0] = WallMap[6][19] = WallMap[8][19] = WALL_PORTAL_SIGN;
    WallMap[4][9] = WALL_EXIT_SIGN;
    // The overhead map's cell pictures: blocking cells in one colour.
    int32_t pitch = 0;
    uint16_t* map = LockSurface(gMapCellSurface, &pitch);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(map) + y * pitch)[x] =
                gLevelGrid[y / 32][x / 32] >= 2 ? COLOUR_MAP_CELL : 0;
    UnlockSurface(gMapCellSurface);
    uint16_t* mini = LockSurface(gMiniCellSurface, &pitch);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x)
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(mini) + y * pitch)[x] =
                gLevelGrid[y / 8][x / 8] >= 2 ? COLOUR_MINI_CELL : 0;
    UnlockSurface(gMiniCellSurface);
    // Enemies on the corridors.
    PlaceEnemy(0, 320, 224);
    PlaceEnemy(1, 160, 224);
    PlaceEnemy(2, 192, 96);
    PlaceEnemy(3, 448, 352);
}

// Opens a headless display in the given format and sets up everything the
// frame reads: tables, textures, the plain level, map surfaces, pictures and
// Bobs, and the game-wide variables at their start values.  1 when done.
inline int32_t SetUpWorld(PlatPixelFormat format) {
    HeadlessReset();
    HeadlessSetPixelFormat(format);
    if (!OpenDisplay(640, 480, 16)) return 0;
    if (!gCosTable) BuildProjectionTables();
    MakeTextures();
    MakeLevel();
    gMapCellSurface = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    gMiniCellSurface = CreateOffscreenSurface(160, 120, SURF_SYSTEM_MEMORY);
    gMapFloorSurface = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    gMiniFloorSurface = CreateOffscreenSurface(160, 120, SURF_SYSTEM_MEMORY);
    FillSurfaceWith(gMapFloorSurface, COLOUR_MAP_FLOOR);
    FillSurfaceWith(gMapCellSurface, 0);  // transparent
    FillSurfaceWith(gMiniFloorSurface, COLOUR_MINI_FLOOR);
    FillSurfaceWith(gMiniCellSurface, 0);
    MakeImage(&gBlastPanel, 80, 32, SolidK, COLOUR_BLAST_PANEL);
    MakeImage(&gMiniMapFrame, 176, 136, SolidK, COLOUR_FRAME);
    gMiniMapFrame.x = 464;
    gMiniMapFrame.y = 0;
    MakeBob(&gBlastIconBob, 32, 32, COLOUR_BLAST_ICON, 1);
    MakeBob(&gMiniPlayerBob, 8, 8, COLOUR_MINI_PLAYER, 1);
    MakeBob(&gPlayer, 32, 32, COLOUR_PLAYER_BOB, 1);
    for (int32_t i = 0; i < 10; ++i) {
        MakeBob(&gEnemies[i], 32, 32, COLOUR_ENEMY_BOB, 0);
        MakeBob(&gMiniEnemyBobs[i], 8, 8, COLOUR_MINI_ENEMY, 1);
    }
    // Game-wide state the view reads.
    gBlasts = 3;
    gMapView = 0;
    gMiniMapOn = 0;
    gBlastActive = 0;
    gBonusShown = 0;
    gBonusCell = 0;
    gPulseRadius = 4;
    gPulseColour = gPixelFormat555 ? 0x7FE0 : 0xFFC0;
    gPortalFrame = 0;
    gPortalFrameTime = 0;
    gFlashPhase = 0;
    gFlashFrames = 0;
    gMarkerLevel = 0;
    gMarkerStep = 1;
    gMarkerDelay = 6;
    gLastSpriteDepth = 0;
    const int32_t bob[4] = {2, -2, 2, -2};
    for (int32_t s = 0; s < 4; ++s) {
        gPelletBob[s] = bob[s];
        gPelletBobStep[s] = 1;
    }
    gRandomState = 1;
    PlacePlayer(608, 224, 1920);
    return 1;
}

inline void TearDownWorld() {
    UnlockBackBuffer();
    for (Bob* b : {&gBlastIconBob, &gMiniPlayerBob, &gPlayer}) DestroyBob(b);
    for (int32_t i = 0; i < 10; ++i) {
        DestroyBob(&gEnemies[i]);
        DestroyBob(&gMiniEnemyBobs[i]);
        gEnemies[i] = Bob{};
    }
    for (Surface* s : {gMapCellSurface, gMiniCellSurface, gMapFloorSurface, gMiniFloorSurface})
        ReleaseSurface(s);
    gMapCellSurface = gMiniCellSurface = gMapFloorSurface = gMiniFloorSurface = nullptr;
    CloseDisplay();
}

}  // namespace viewtest
