// The enemies: straight runs towards the player or at random, the hum of the
// nearest one, and what happens when one touches the player.
#include "gameplay/gameplay.h"

#include <cmath>

#include "engine/bob.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "state/globals.h"

int32_t gEnemyMoving[10] = {};
int32_t gEnemyRun[10] = {};
int32_t gEnemyStepTicks[10] = {};
int32_t gEnemyWait[10] = {};
int32_t gEnemyLastDir = -1;

int32_t gSndBlast = -1, gSndDeath = -1;

namespace {

constexpr int32_t kEnemyCount = 10;
constexpr int32_t kMaxDistance = 10;

// Per DIR_: the cell index step, and the run's velocity.
constexpr int32_t kDirOffset[4] = {-20, 20, -1, 1};
constexpr int32_t kDirXv[4] = {0, 0, -kEnemyVelocity, kEnemyVelocity};
constexpr int32_t kDirYv[4] = {-kEnemyVelocity, kEnemyVelocity, 0, 0};
static_assert(kEnemyTicksPerCell * kEnemyPixelsPerTick == 32, "a run ends on whole cells");

// An enemy may stand on or cross only floor and pellet cells; a cell outside
// the current level counts as blocked.
int32_t EnemyMayEnter(int32_t absolute) {
    if (absolute < gLevelBase || absolute >= gLevelBase + LEVEL_CELLS) return 0;
    int32_t t = gLevelCells[absolute].type;
    return t == CT_FLOOR || t == CT_PELLET;
}

// Starts a run in direction d when the next cell is open, no run is left and
// the last run of any enemy went another way.
int32_t TryRun(int32_t e, int32_t d) {
    Bob& bob = gEnemies[e];
    int32_t target = bob.vars[0];
    int32_t step = kDirOffset[d];
    if (!EnemyMayEnter(target + step) || gEnemyRun[e] != 0 || gEnemyLastDir == d) return 0;
    int32_t k = 1;
    for (;;) {
        int32_t r = Random() % kEnemyLongestRun + 2;
        if (r <= k) break;
        if (!EnemyMayEnter(target + k * step)) break;
        ++k;
    }
    int32_t run = k - 1;
    gEnemyRun[e] = run;
    bob.xv = kDirXv[d];
    bob.yv = kDirYv[d];
    gEnemyMoving[e] = 1;
    gEnemyStepTicks[e] = 0;
    gEnemyLastDir = d;
    bob.vars[0] = target + run * step;
    return 1;
}

// The chase, then the wander: tries until one starts a run (see the
// comments inside for the order).
void Decide(int32_t e) {
    const Bob& bob = gEnemies[e];
    int32_t px = gPlayer.x, py = gPlayer.y;

    // Level with the player in a column or a row: run straight at him.
    if (!gEnemyMoving[e]) {
        if (bob.x == px)
            TryRun(e, bob.y > py ? DIR_UP : DIR_DOWN);
        else if (bob.y == py)
            TryRun(e, bob.x < px ? DIR_RIGHT : DIR_LEFT);
    }
    // Else close the horizontal gap (the vertical one in his column).
    if (!gEnemyMoving[e]) {
        if (bob.x != px)
            TryRun(e, bob.x < px ? DIR_RIGHT : DIR_LEFT);
        else if (bob.y != py)
            TryRun(e, bob.y < py ? DIR_DOWN : DIR_UP);
    }
    // Else one try a random way: two draws, even/odd for vertical or not,
    // then for down/up or right/left.
    if (!gEnemyMoving[e]) {
        if (Random() % 2 == 0)
            TryRun(e, Random() % 2 == 0 ? DIR_DOWN : DIR_UP);
        else
            TryRun(e, Random() % 2 == 0 ? DIR_RIGHT : DIR_LEFT);
    }
}

// One tick of a run: kEnemyPixelsPerTick along it; a cell is done every
// kEnemyTicksPerCell ticks, and the run ends with its last cell.
void Move(int32_t e) {
    Bob& bob = gEnemies[e];
    const int32_t pixelsPerVelocity = kEnemyPixelsPerTick / kEnemyVelocity;
    bob.x += pixelsPerVelocity * bob.xv;
    bob.y += pixelsPerVelocity * bob.yv;
    bob.aux -= pixelsPerVelocity * bob.yv;
    if (++gEnemyStepTicks[e] < kEnemyTicksPerCell) return;
    gEnemyStepTicks[e] = 0;
    --gEnemyRun[e];
    // A run cut short elsewhere (its length cleared while the flag stayed)
    // ends here too instead of counting on below zero.
    if (gEnemyRun[e] <= 0) {
        gEnemyRun[e] = 0;
        bob.xv = 0;
        bob.yv = 0;
        gEnemyMoving[e] = 0;
    }
}

int32_t Touches(const Bob& enemy, int32_t px, int32_t py) {
    int32_t ex = enemy.x, ey = enemy.y, w = enemy.width, h = enemy.height;
    int32_t horizontal = (ex <= px && ex + w > px + 28) || (ex + w >= px && ex - 4 < px);
    int32_t vertical = (ey <= py && ey + h > py + 28) || (ey + h >= py && ey - 4 < py);
    return horizontal && vertical;
}

// The shared last direction can close the home's only way out while every
// enemy stands there (after a set-up or a lost life, or with the only enemy
// eaten), and then no enemy would leave for the rest of the level.  It is
// cleared in that case only, so every other choice stays as it was.
void OpenTheHome() {
    if (gEnemyLastDir < 0) return;
    const int32_t home = gLevelBase + CELL_ENEMY_HOME;
    int32_t active = 0;
    for (int32_t e = 0; e < kEnemyCount; ++e) {
        if (!(gEnemies[e].attr & BOB_VISIBLE)) continue;
        if (gEnemyMoving[e] || gEnemies[e].vars[0] != home) return;
        ++active;
    }
    if (active == 0) return;
    for (int32_t d = 0; d < 4; ++d)
        if (d != gEnemyLastDir && EnemyMayEnter(home + kDirOffset[d])) return;
    if (EnemyMayEnter(home + kDirOffset[gEnemyLastDir])) gEnemyLastDir = -1;
}

}  // namespace

int32_t UpdateEnemies() {
    OpenTheHome();
    int32_t nearest = kMaxDistance;
    for (int32_t e = 0; e < kEnemyCount; ++e) {
        Bob& bob = gEnemies[e];
        if (!(bob.attr & BOB_VISIBLE)) continue;
        double dx = bob.x - gPlayer.x, dy = bob.y - gPlayer.y;
        int32_t d = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) / 32;
        if (d < nearest) nearest = d;
        if (gEnemyWait[e] != 0) {
            --gEnemyWait[e];
            continue;
        }
        Decide(e);
        if (gEnemyMoving[e]) Move(e);
    }
    if (gSndEmit >= 0) SetSoundVolume(gSndEmit, 100 - 10 * nearest);
    return 1;
}

int32_t CheckEnemyContact() {
    int32_t px = gPlayer.x, py = gPlayer.y;
    // In or passing a tunnel mouth nothing can touch the player.
    if (px == 0 || px == 608) return 1;
    for (int32_t e = 0; e < kEnemyCount; ++e) {
        Bob& enemy = gEnemies[e];
        if (!(enemy.attr & BOB_VISIBLE) || !Touches(enemy, px, py)) continue;
        if (gBlastActive == 1) {
            SetBobPosition(&enemy, 288, 128);
            enemy.aux = 352;
            enemy.vars[0] = gLevelBase + CELL_ENEMY_HOME;
            enemy.xv = 0;
            enemy.yv = 0;
            gEnemyMoving[e] = 0;
            gEnemyRun[e] = 0;
            gEnemyWait[e] = kEnemyHomeWait;
            if (gSndBlast >= 0) PlaySoundId(gSndBlast, 0);
            continue;
        }
        StopAllSounds();
        if (gSndDeath >= 0) PlaySoundId(gSndDeath, 0);
        gGameState = GS_LIFE_LOST;
        --gLives;
        gPlayer.xv = 0;
        gPlayer.yv = 0;
        gPlayerStepping = 0;
        for (int32_t i = 0; i < kEnemyCount; ++i) {
            gEnemyMoving[i] = 0;
            gEnemyRun[i] = 0;
            gEnemies[i].xv = 0;
            gEnemies[i].yv = 0;
        }
        return 1;
    }
    return 1;
}
