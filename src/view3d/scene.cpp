// The scene of a picture, built from the game state: the one place the
// views read the game.
#include "engine/random.h"
#include "levels/levels.h"
#include "levels/pack.h"
#include "state/globals.h"
#include "state/options.h"
#include "view3d/view_internal.h"

namespace {

// The one picture of noise the tunnel shows while flashing is reduced.
constexpr uint32_t kCalmNoiseSeed = 12345;

// The tunnel mouths are at the ends of row 7: the player is in the right one
// from map x 592 on and in the left one up to map x 16.
bool LooksOutOfTunnel(int32_t x, int32_t angle) {
    return (x >= 592 && angle == ANGLE_RIGHT) || (x <= 16 && angle == ANGLE_LEFT);
}
bool LooksIntoMaze(int32_t x, int32_t angle) {
    return (x >= 592 && angle == ANGLE_LEFT) || (x <= 16 && angle == ANGLE_RIGHT);
}

// A Bob's picture at (x, y) as DrawBob would show it: none while the Bob is
// hidden or its frame has no surface.
SceneBob BobAt(const Bob& bob, int32_t x, int32_t y) {
    SceneBob b{nullptr, x, y, bob.width, bob.height};
    const int32_t frame = bob.currFrame;
    if ((bob.attr & BOB_VISIBLE) && frame >= 0 && frame < BOB_MAX_FRAMES) b.image = bob.images[frame];
    return b;
}
SceneBob BobWhere(const Bob& bob) { return BobAt(bob, bob.x, bob.y); }

}  // namespace

void FindPellets(const Viewpoint& view, PelletSlot slots[4], int32_t* bonusSlotOut, bool* adjacentOut) {
    // Empty slots, no bonus slot, not adjacent.
    for (int32_t s = 0; s < 4; ++s) slots[s] = PelletSlot{0, 0};
    int32_t bonusSlot = -1;
    bool adjacent = false;
    *bonusSlotOut = bonusSlot;
    *adjacentOut = adjacent;
    // Only while looking along an axis.
    if (!view.alongAxis) return;
    // Scan the cells straight ahead up to the first wall.
    int32_t delta, cellsPerStep;
    int32_t offset;
    switch (view.angle) {
    case ANGLE_RIGHT:
        delta = 1, cellsPerStep = 1;
        offset = view.mapX & 31;
        break;
    case ANGLE_LEFT:
        delta = -1, cellsPerStep = 1;
        offset = 24 - ((view.mapX - 8) & 31);
        break;
    case ANGLE_DOWN:
        delta = LEVEL_COLUMNS, cellsPerStep = LEVEL_COLUMNS;
        offset = view.mapY & 31;
        break;
    default:
        delta = -LEVEL_COLUMNS, cellsPerStep = LEVEL_COLUMNS;
        offset = 24 - ((view.mapY - 8) & 31);
        break;
    }
    const int32_t start = view.cell;
    int32_t rel = start - gLevelBase;
    if (rel >= 0 && rel < LEVEL_CELLS && gLevelBase >= 0 &&
        gLevelBase + LEVEL_CELLS <= LEVEL_COUNT * LEVEL_CELLS) {
        int32_t n = start;
        for (int32_t s = 0; s < 4;) {
            // The scan stays in the level and on the player's row or column.
            const int32_t nextRel = rel + delta;
            if (nextRel < 0 || nextRel >= LEVEL_CELLS) break;
            if (cellsPerStep == 1 && CellRow(nextRel) != CellRow(rel)) break;
            rel = nextRel;
            n += delta;
            const int32_t type = gLevelCells[n].type;
            if (n - gLevelBase == gBonusCell && gBonusShown == 1) bonusSlot = s;
            if (type == CT_PELLET || s == bonusSlot) {
                const int32_t ahead = (n - start) / delta;
                slots[s].distance = 64 * ahead;
                if (ahead == 1) adjacent = true;
                slots[s].offset = offset;
                ++s;
            } else if (type != CT_FLOOR) {
                break;
            }
        }
    }

    *bonusSlotOut = bonusSlot;
    *adjacentOut = adjacent;
}

void BuildScene(Scene* scene) {
    Scene& s = *scene;
    s.view = PlayerViewpoint();
    s.mapView = gMapView == 1;
    s.miniMap = gMiniMapOn == 1;
    s.looksOut = LooksOutOfTunnel(gPlayer.x, gViewAngle);
    s.looksIn = LooksIntoMaze(gPlayer.x, gViewAngle);
    // Reduced flashing: the blast's tint stays steady, the tunnel's shimmer
    // and its noise stand still.  The game's clocks run on all the same.
    const int32_t calm = gOptions.reducedFlashing == 1;
    s.flash = gBlastActive == 1 ? static_cast<uint32_t>(calm ? 7 : (gFlashPhase & 1) * 7 + 7) : 0u;
    s.portalFrame = calm ? 0 : gPortalFrame;
    s.hidden = kNothingHidden;
    s.grid = gLevelGrid;
    s.wallCodes = WallMap;
    for (int32_t i = 0; i < 10; ++i) {
        const Bob& enemy = gEnemies[i];
        s.enemies[i] = SceneEnemy{enemy.x, enemy.y, (enemy.attr & BOB_VISIBLE) != 0};
        s.enemyTex[i] = &gEnemyTex[i];
    }
    // The enemies in play: the first LevelWorld(gLevel) + 1, at most all ten.
    const int32_t last = LevelWorld(gLevel);
    s.ringEnemies = last > 9 ? 10 : last + 1;
    s.pulseRadius = gPulseRadius;
    s.pulseColour = gPulseColour;
    // The pellets ahead (none on the overhead map, which does not show them).
    Viewpoint ahead = s.view;
    ahead.alongAxis = ahead.alongAxis && !s.mapView;
    FindPellets(ahead, s.pellets, &s.bonusSlot, &s.adjacent);
    for (int32_t k = 0; k < 4; ++k) s.pelletBob[k] = gPelletBob[k];
    s.referenceDepth = gLastSpriteDepth;
    s.noiseSeed = calm ? kCalmNoiseSeed : gRandomState;
    s.markerLevel = gMarkerLevel;
    s.blasts = gBlasts;
    s.pixel555 = gPixelFormat555 == 1;
    for (int32_t i = 0; i < 10; ++i) {
        s.mapEnemies[i] = BobWhere(gEnemies[i]);
        // The minimap's enemies stand where the enemies do, a quarter the size.
        s.miniEnemies[i] =
            BobAt(gMiniEnemyBobs[i], (gEnemies[i].x >> 2) + kMiniMapX, (gEnemies[i].y >> 2) + kMiniMapY);
        if (!(gEnemies[i].attr & BOB_VISIBLE)) s.miniEnemies[i].image = nullptr;
    }
    s.mapBonus = BobAt(gBlastIconBob, (gBonusCell % LEVEL_COLUMNS) * 32, (gBonusCell / LEVEL_COLUMNS) * 32);
    if (gBonusShown != 1) s.mapBonus.image = nullptr;
    s.mapPlayer = BobWhere(gPlayer);
    s.miniPlayer = BobAt(gMiniPlayerBob, (gPlayer.x >> 2) + kMiniMapX, (gPlayer.y >> 2) + kMiniMapY);
    s.blastIcon = BobWhere(gBlastIconBob);
    s.mapFloor = gMapFloorSurface;
    s.mapCells = gMapCellSurface;
    s.miniFloor = gMiniFloorSurface;
    s.miniCells = gMiniCellSurface;
}
