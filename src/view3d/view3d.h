// The 3D view and the overhead map: tables, textures and the frame.
//
// Units of the first-person view: a cell is 64 world units square (the grid
// spans X 0..1279, Y 0..959, Y growing down the map); a Bob at map position
// (x, y) stands at world (2x + 32, 2y + 32).  Angles run 0..3839, 3840 to a
// full turn (state/angles.h): ANGLE_RIGHT looks along +X, ANGLE_DOWN along
// +Y, ANGLE_LEFT along -X, ANGLE_UP along -Y.
// The field of view is 640 angle units; screen column c looks along
// view angle - 320 + c.
//
// Walls, floor, ceiling and enemy sprites move pixel pairs (two 16-bit
// pixels as one 32-bit word, the even column in the low half) and always
// write to even screen columns.  Pellets and the tunnel shimmer blend pixel
// by pixel (view3d/shade.h).  While a blast runs every pixel those passes
// write is ORed with the flash value gFlashPhase * 7 + 7.
//
// A picture is drawn from one Scene, built from the game state by BuildScene:
// every pass of the first-person view and of the overhead map reads only the
// scene and the textures, and nothing here writes the game's state.  The
// first-person passes run in order: the walls (CastWalls), the floor and
// ceiling around them, the enemies and the pellets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "levels/levels.h"
#include "state/angles.h"
#include "state/play.h"

enum : int32_t {
    CELL_UNITS = 64,                    // world units to a cell side
    ANGLES_PER_TURN = ANGLE_FULL_TURN,  // angle units to a full turn
    VIEW_ANGLES = 640,                  // the field of view in angle units
    VIEW_WIDTH = 640,                   // the view in screen pixels
    VIEW_HEIGHT = 480,
    VIEW_PAIRS = 320,  // pixel pairs across the view: one ray each
};

// Textures: the current world's (walls, corners, floor, ceiling and the
// four alternatives) and the fixed ones (gate, tunnel frames, signs,
// pictures, the enemies, the pellet and the bonus item).
extern BitmapImage gWallTex, gNorthTex, gSouthTex, gEastTex, gWestTex, gCornerTex, gFloorTex, gCeilingTex,
    gLockedTex, gPortalTex[4], gPortalSignTex, gExitSignTex, gPictureTex[7], gEnemyTex[10], gPelletTex,
    gBonusTex;

// --- the viewpoint -----------------------------------------------------------------
// Where the view is seen from, part of a picture's scene.
struct Viewpoint {
    int32_t x, y;        // world units (2 * map + 32), clamped to -4096..4096
    int32_t angle;       // view angle brought into 0..3839
    bool alongAxis;      // the angle given was exactly one of the four quarter
                         // turns: only then are enemies and pellets drawn
    int32_t mapX, mapY;  // map position (the player Bob's x and y)
    int32_t cell;        // the cell the player stands in (an index into gLevelCells)
};

// The viewpoint of a map position, a view angle (any value) and a cell.
Viewpoint MakeViewpoint(int32_t mapX, int32_t mapY, int32_t angle, int32_t cell);
// The player's viewpoint: gPlayer's position, gViewAngle and gPlayerCell.
Viewpoint PlayerViewpoint();

// --- the scene of a picture --------------------------------------------------------
// A pellet (or the bonus item) straight ahead, one of four slots.
struct PelletSlot {
    int32_t distance;  // 64 * cells ahead; 0 = empty
    int32_t offset;    // how far the player is into his step, 0..31 map pixels
};

// An enemy as the first-person view and the maps' rings see it.
struct SceneEnemy {
    int32_t x, y;  // map position (its Bob's x and y)
    bool visible;  // its Bob is shown
};

// A Bob's picture where a map draws it (colour-keyed); image null: not drawn.
struct SceneBob {
    Surface* image;
    int32_t x, y, width, height;
};

// The top right corner of the view that the minimap's frame, drawn after
// the passes, covers whole: the pairs from firstPair on, rows 0..rows - 1.
// The wall pass and the tunnel's shimmer leave it out; nothing is hidden
// (rows 0) outside a picture whose minimap is known to cover it.
struct HiddenCorner {
    int32_t firstPair, rows;
};
constexpr HiddenCorner kNothingHidden = {VIEW_PAIRS, 0};

// Everything one picture of play shows, besides the textures.
struct Scene {
    Viewpoint view;
    bool mapView;         // the overhead map instead of the first-person view
    bool miniMap;         // the minimap in the first-person view's corner
    bool looksOut;        // standing in a tunnel mouth looking out: noise instead of the passes
    bool looksIn;         // standing in a tunnel mouth looking into the maze: the shimmer over it
    uint32_t flash;       // ORed into every pixel of the passes: 0, or 7 or 14 while a blast runs
    int32_t portalFrame;  // the tunnel texture shown, 0..3
    HiddenCorner hidden;  // what the minimap's frame will cover (DrawScene works it out)
    const int32_t (*grid)[LEVEL_COLUMNS];       // the level's cell types, for the rays
    const int32_t (*wallCodes)[LEVEL_COLUMNS];  // the view codes of the walls (WallMap)
    SceneEnemy enemies[10];
    const BitmapImage* enemyTex[10];  // enemy i's texture
    int32_t ringEnemies;              // the maps ring the first ringEnemies enemies (those in play)
    int32_t pulseRadius;              // the rings' radius, 4..24
    uint16_t pulseColour;
    // Up to four pellets straight ahead (farthest last), the slot of the
    // bonus item among them (-1 for none), whether the first is in the very
    // next cell, and each slot's bob.
    PelletSlot pellets[4];
    int32_t bonusSlot;
    bool adjacent;
    int32_t pelletBob[4];
    int32_t referenceDepth;  // the last enemy sprite's distance, carried from the last picture
    uint32_t noiseSeed;      // the random state the tunnel's noise starts from
    int32_t markerLevel;     // the tunnel markers' brightness, 0..10
    int32_t blasts;          // blast icons shown
    bool pixel555;           // the display's pixels are 5-5-5
    // The maps' Bobs: on the overhead map the enemies, the bonus item and
    // the player; on the minimap its enemies and player; the blast icon.
    SceneBob mapEnemies[10], mapBonus, mapPlayer;
    SceneBob miniEnemies[10], miniPlayer;
    SceneBob blastIcon;  // its position is the icons' own
    // The maps' pictures of the level: its floor and its cells as they stand
    // (a cell's picture changes as its contents do).
    Surface *mapFloor, *mapCells, *miniFloor, *miniCells;
};

// What a picture drew that the game's clocks move on with.
struct SceneOutcome {
    int32_t referenceDepth;  // the last enemy sprite's distance after this picture
    bool pelletPass;         // the pellets' pass ran (their bob swings on)
    int32_t noiseDraws;      // numbers the tunnel's noise drew from noiseSeed on
};

// The scene of the game as it stands.
void BuildScene(Scene* scene);
// The scene of a picture between two ticks, num / den of the tick after a's
// (0 <= num <= den; 0 gives a itself): a's scene with the view, the enemies
// and the maps' player and enemies carried that part of the way to b's
// places.  What jumped between them (farther than a tick's step or turn:
// the tunnel from mouth to mouth, an eaten enemy sent home) stays where a
// has it; the view looks along an axis only where the blended angle does,
// and the pellets ahead come nearer by the part of the step taken.
void BlendScenes(const Scene& a, const Scene& b, int32_t num, int32_t den, Scene* out);
// Draws the picture of a scene into the back buffer: the overhead map or
// the 3D view with its panels and the mini-map; outcome (when given)
// receives what the game's clocks move on with.  Returns 1.
int32_t DrawScene(const Scene& scene, SceneOutcome* outcome);

// --- projection tables -----------------------------------------------------------
// Angle tables, 3841 entries each (a = 0..3840).
extern float* gCosTable;
extern float* gSinTable;
extern float* gTanTable;
extern float* gCotTable;
extern float* gCrossYStep;  // change of Y while a ray crosses 64 units of X
extern float* gCrossXStep;  // change of X while a ray crosses 64 units of Y
extern float* gSecTable;
extern float* gCscTable;
// 641 entries, c = 0..640: 39250 / cos of the column's angle off the centre.
extern float* gColumnScale;
extern int32_t gColumnToTexel[640];  // trunc(c * 0.4)
extern int32_t gRowDistance[240];    // 20.12 fixed point
// Per-size tables: gWallRows[h] (h = 1..480, h entries), gTallWallRows[k]
// (k = 480..879, 480 entries), gSpriteTexels[s] and gSpriteRows[s]
// (s = 1..480, s entries).  Entries outside those ranges are null.
extern int32_t* gWallRows[481];
extern int32_t* gTallWallRows[880];
extern int32_t* gSpriteTexels[481];
extern int32_t* gSpriteRows[481];

// Fills every table above (once at start-up).
void BuildProjectionTables();
// Frees the tables; their pointers become null.
void FreeProjectionTables();
// Reloads the eight per-world textures of world 1..10; 0 at the first file
// that fails (the textures before it already hold the new world).
int32_t LoadWorldTextures(int32_t world);
// The file of world texture k (0..WORLD_TEXTURES-1, in loading order) of a world.
enum : int32_t { WORLD_TEXTURES = 8 };
void WorldTextureName(int32_t world, int32_t k, char* out, size_t size);

// --- walls ----------------------------------------------------------------------
enum : int32_t {
    WALL_PLAIN = 0,
    WALL_NORTH = 1,
    WALL_SOUTH = 2,
    WALL_EAST = 3,
    WALL_WEST = 4,
    WALL_EXIT_SIGN = 5,
    WALL_PORTAL_SIGN = 6,
    WALL_PICTURE = 7,  // 7..13: gPictureTex[code - 7]
    WALL_PICTURE_LAST = 13,
};

// The rows the wall pass wrote in each pair of columns, top..bottom
// inclusive; a pair it left alone has top > bottom.
struct WallSpans {
    int16_t top[VIEW_PAIRS];
    int16_t bottom[VIEW_PAIRS];
};

// Depth of a column whose ray found no wall inside the grid.
enum : int32_t { WALL_DEPTH_NONE = 0x7FFFFFFF };

// One pair of columns of wall, as the caster chose it.
struct WallColumn {
    int32_t pair;             // 0..319
    int32_t height;           // 1..480 normal, 481..875 tall
    bool tall;                // taller than the view: drawn over all 480 rows
    int32_t top;              // first row of a normal slice
    int32_t texColumn;        // 0..255
    const uint16_t* base;     // the wall's texture
    const uint16_t* overlay;  // a sign or picture over it (its black pairs show the base), or null
};

// Distance to the wall of each screen column in the last cast (both columns
// of a pair alike), WALL_DEPTH_NONE for none; enemy sprites behind it hide.
extern int32_t gWallDepth[640];

// The ray of pair 0 for a view angle (0..3839), and the ray of the next pair:
// two units on, wrapping to 0, and one more unit past ANGLE_DOWN and ANGLE_UP, so no
// ray after the first runs exactly along the Y axis.
inline int32_t FirstRayAngle(int32_t viewAngle) {
    const int32_t a = viewAngle - VIEW_ANGLES / 2;
    return a < 0 ? a + ANGLES_PER_TURN : a;
}
inline int32_t NextRayAngle(int32_t a) {
    a += 2;
    if (a >= ANGLES_PER_TURN) a = 0;
    if (a == ANGLE_DOWN || a == ANGLE_UP) a += 1;
    return a;
}

// Casts the 320 rays of the scene's view, sets gWallDepth and draws the
// walls; when spans is given it receives the rows drawn in each pair.
void CastWalls(const Scene& scene, WallSpans* spans = nullptr);

// --- floor and ceiling --------------------------------------------------------------
// Fills floor rows 250..479 and ceiling rows 229..0; with around, only the
// rows of each pair that the wall pass left alone (the same picture as
// drawing the floor first and the walls over it).
void DrawFloorAndCeiling(const Scene& scene, const WallSpans* around = nullptr);

// --- enemies, pellets and rings -------------------------------------------------------
// Draws the visible enemies as scaled sprites with their rings, while the
// view looks along an axis, behind no nearer wall.  Returns the reference
// depth for the pellets: the last sprite drawn's distance, else the scene's.
int32_t DrawEnemySprites(const Scene& scene);
// Draws up to four pellets (or the bonus item) straight ahead, translucent
// and bobbing, nearer than referenceDepth, while the view looks along an
// axis.  Returns 1 when the pass ran (it looked along an axis).
int32_t DrawPellets(const Scene& scene, int32_t referenceDepth);
// A circle of radius r around (cx, cy) by the midpoint method, clipped to
// the 640 x 480 picture.
void DrawCircle(uint16_t* buffer, int32_t pitch, int32_t cx, int32_t cy, int32_t r, uint16_t colour);
// One pixel, skipped outside the 640 x 480 picture.  Returns 1.
int32_t PlotPixel16(uint16_t colour, int32_t x, int32_t y, uint16_t* buffer, int32_t pitch);

// --- the frame ------------------------------------------------------------------------
// The overhead map's and the mini-map's surfaces: the cells (walls, pellets,
// the gate) and the floor, drawn at every level set-up and as cells change.
extern Surface* gMapCellSurface;    // 640x480
extern Surface* gMiniCellSurface;   // 160x120
extern Surface* gMapFloorSurface;   // 640x480
extern Surface* gMiniFloorSurface;  // 160x120
// The pictures over the maps and the 3D view, loaded at start-up: the blast
// panel, the mini-map's frame, the player and enemies on the mini-map and
// the icon of a blast left.
extern BitmapImage gBlastPanel, gMiniMapFrame;
extern Bob gMiniPlayerBob;
extern Bob gMiniEnemyBobs[10];
extern Bob gBlastIconBob;

// The numbers the tunnel's noise draws in a picture.
enum : int32_t { NOISE_DRAWS = 10000 };
// White noise over black: the view out of a tunnel mouth, drawn with the
// game's generator from the scene's seed on.
void DrawStatic(const Scene& scene);
// The tunnel texture shimmering over the view, looking into the maze from a mouth.
void DrawPortalShimmer(const Scene& scene);
// The map surfaces, enemies, bonus item, player, blast panel, tunnel
// markers, rings and blast icons into the back buffer.  Returns 1.
int32_t DrawOverheadMap(const Scene& scene);
// The brackets beside the two tunnel mouths on the overhead map.  Returns 1.
int32_t DrawTunnelMarkers(const Scene& scene);
// The rings around the enemies in play on the overhead map or the mini-map.
int32_t DrawMapRings(const Scene& scene, Surface* surface);
int32_t DrawMiniMapRings(const Scene& scene, Surface* surface);
