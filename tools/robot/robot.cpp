#include "tools/robot/robot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/bob.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "frontend/frontend.h"
#include "gameplay/cards.h"
#include "gameplay/gameplay.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "levels/pack.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "tools/robot/planner.h"

namespace {

constexpr uint32_t kHoldMs = 50;  // a tap holds its key at least this long
constexpr uint32_t kGapMs = 50;   // and leaves this long before the next one
constexpr int32_t kNameGridColumns = 12;
constexpr int32_t kNameGlyphs = 48;

// Every key the robot ever presses.
const int32_t kRobotKeys[] = {DIK_UP,    DIK_DOWN, DIK_LEFT, DIK_RIGHT,    DIK_RETURN,
                              DIK_SPACE, DIK_Y,    DIK_K,    DIK_LCONTROL, DIK_LSHIFT};

enum Phase : int32_t {
    PH_BOOT,      // logos and intro: Space skips
    PH_MENU,      // choosing the menu entry
    PH_DIALOG,    // the file picker of LOAD GAME
    PH_STARTING,  // a game was chosen; waiting for play
    PH_GAME,      // a game runs (play, card rounds, ending, names)
    PH_DONE,      // the window was closed by the robot
};

struct Robot {
    RobotOptions opt;
    RobotResult* result = nullptr;
    Phase phase = PH_BOOT;
    uint8_t down[256] = {};
    uint32_t pressedAt = 0, releasedAt = 0;
    int32_t anyDown = 0;

    // Load dialog.
    int32_t typed = 0, confirmed = 0;
    uint32_t chosenAt = 0;  // virtual time the menu entry or the file was confirmed
    uint32_t typedAt = 0;   // virtual time the file's name is in the picker's line

    // Play.
    int32_t immunityDone = 0;
    int32_t planLevel = 0;
    std::vector<int32_t> fileTypes;
    RoutePlan plan;
    size_t step = 0;
    std::vector<int32_t> visited;
    int32_t sawLifeLost = 0, eatenAtLoss = 0, scoreAtLoss = 0, livesAtLoss = 0;
    int32_t livesInPlay = 0;  // the lives at the last read in play
    int32_t lastState = -1;
    int32_t fairWaits = 0;                      // ticks stood still in fair play since the last move
    int32_t blastsInPlay = 0, blastsLevel = 0;  // blasts left at the last read in play, on that level
    uint32_t lastProgressMs = 0;                // the player last moved (or play was not running)
};

// Standing this long on one cell in play means the game refused the
// route's move: the robot's rules and the game's differ.  Playing fair it
// may wait for enemies to pass, so longer.
constexpr uint32_t kStuckMs = 5000;
constexpr uint32_t kFairStuckMs = 120000;
// A game chosen in the menu is playing well within this time.
constexpr uint32_t kStartMs = 30000;
// Backspace held this long empties the picker's name line (its first repeat
// after 400 ms, then one every 60 ms: enough for the longest name).
constexpr uint32_t kClearLineMs = 400 + 60 * 260;

void Record(Robot* r, uint32_t at, const char* what, const char* key) {
    char line[96];
    std::snprintf(line, sizeof line, "%u %s%s%s", at, what, key[0] ? " " : "", key);
    r->result->script.push_back(line);
}

void Press(Robot* r, int32_t dik) {
    if (r->down[dik]) return;
    const uint32_t now = HeadlessNow();
    HeadlessScriptKey(now, dik, 1);
    Record(r, now, "down", PlatKeyName(dik));
    r->down[dik] = 1;
    r->pressedAt = now;
    r->anyDown = 1;
}

void Release(Robot* r, int32_t dik) {
    if (!r->down[dik]) return;
    const uint32_t now = HeadlessNow();
    HeadlessScriptKey(now, dik, 0);
    Record(r, now, "up", PlatKeyName(dik));
    r->down[dik] = 0;
    r->releasedAt = now;
    r->anyDown = 0;
    for (uint8_t d : r->down) r->anyDown |= d;
}

void ReleaseAll(Robot* r) {
    for (int32_t dik : kRobotKeys) Release(r, dik);
}

// Holds exactly the keys listed.
void HoldOnly(Robot* r, const int32_t* keys, int32_t count) {
    for (int32_t dik : kRobotKeys) {
        int32_t wanted = 0;
        for (int32_t i = 0; i < count; ++i) wanted |= keys[i] == dik;
        if (!wanted) Release(r, dik);
    }
    for (int32_t i = 0; i < count; ++i) Press(r, keys[i]);
}

// A tap: key down now when nothing is held and the last release is long
// enough ago; a held key is let go once it has been held long enough.
// Returns 1 when the key went down.
int32_t Tap(Robot* r, int32_t dik) {
    const uint32_t now = HeadlessNow();
    if (r->anyDown) {
        if (now - r->pressedAt >= kHoldMs) ReleaseAll(r);
        return 0;
    }
    if (now - r->releasedAt < kGapMs) return 0;
    Press(r, dik);
    return 1;
}

// Closes the window a moment from now (never in the present, which the
// reads before this one have already seen in a replay).
void CloseWindow(Robot* r) {
    if (r->phase == PH_DONE) return;
    const uint32_t at = HeadlessNow() + 1;
    HeadlessScriptMessage(at, PLAT_MSG_QUIT, 0);
    Record(r, at, "close", "");
    r->phase = PH_DONE;
}

void Note(Robot* r, const char* text) { r->result->notes.push_back(std::string("robot: ") + text); }

// --- the menu and the picker -----------------------------------------------------------

void DriveMenu(Robot* r) {
    const int32_t target = r->opt.loadFile.empty() ? MENU_NEW_GAME_Y : MENU_LOAD_GAME_Y;
    const int32_t y = gSelectorImage.y;
    if (r->anyDown) {
        Tap(r, 0);  // let go first
        return;
    }
    if (y < target && gDownKeyDelay == 0) {
        Tap(r, DIK_DOWN);
    } else if (y > target && gUpKeyDelay == 0) {
        Tap(r, DIK_UP);
    } else if (y == target) {
        if (Tap(r, DIK_RETURN)) {
            r->phase = r->opt.loadFile.empty() ? PH_STARTING : PH_DIALOG;
            r->chosenAt = HeadlessNow();
        }
    }
}

void DriveDialog(Robot* r) {
    if (!HeadlessTextInputOn()) {
        // Before the picker opens nothing changes; after it closed, Return
        // is let go so that it does not act again.
        if (r->confirmed) {
            ReleaseAll(r);
            r->phase = PH_STARTING;
        }
        return;
    }
    if (!r->typed) {
        ReleaseAll(r);
        // The picker starts on the newest saved game: its name is cleared
        // first, then the chosen one typed.
        const uint32_t now = HeadlessNow();
        HeadlessScriptKey(now, DIK_BACK, 1);
        HeadlessScriptKey(now + kClearLineMs, DIK_BACK, 0);
        Record(r, now, "down", "BACK");
        Record(r, now + kClearLineMs, "up", "BACK");
        r->typedAt = now + kClearLineMs + 50;
        HeadlessScriptText(r->typedAt, r->opt.loadFile.c_str());
        Record(r, r->typedAt, "type", r->opt.loadFile.c_str());
        r->typed = 1;
        return;
    }
    if (static_cast<int32_t>(HeadlessNow() - r->typedAt) < 50) return;  // the name is not in yet
    if (!r->confirmed) {
        if (Tap(r, DIK_RETURN)) {
            r->confirmed = 1;
            r->chosenAt = HeadlessNow();
        }
        return;
    }
    if (HeadlessNow() - r->chosenAt > kStartMs) {
        // The picker refused the name (no such file): give up.
        Note(r, "the saved game could not be chosen in the file picker");
        r->result->exitCode = 4;
        ReleaseAll(r);
        CloseWindow(r);
    }
}

// --- play ---------------------------------------------------------------------------------

int32_t MoveKey(int32_t move) {
    switch (move) {
    case RM_LEFT:
        return DIK_LEFT;
    case RM_RIGHT:
        return DIK_RIGHT;
    case RM_UP:
        return DIK_UP;
    default:
        return DIK_DOWN;
    }
}

int32_t Plan(Robot* r, int32_t cell) {
    if (r->planLevel != gLevel) {
        char path[64];
        std::snprintf(path, sizeof path, "Levels\\Lvl%d.flr", gLevel);
        // A maze pack's levels are compiled in memory: the route is planned
        // from the same bytes.
        const int32_t read = gPackActive ? gLevel <= static_cast<int32_t>(gPack.floor.size()) &&
                                               FloorTypesOf(gPack.floor[gLevel - 1], &r->fileTypes)
                                         : ReadFloorTypes(PlatOpenFile(path, "rb"), &r->fileTypes);
        if (!read) r->fileTypes.clear();
        r->planLevel = gLevel;
        r->visited.clear();
        RobotLevelReport report = {gLevel, 0, 0, HeadlessNow(), 0, 0};
        r->result->levels.push_back(report);
    }
    r->plan = PlanRoute(r->fileTypes, cell, r->visited);
    r->step = 0;
    char note[160];
    if (!r->plan.ok) {
        std::snprintf(note, sizeof note, "level %d cannot be finished: %s", gLevel, r->plan.why.c_str());
        Note(r, note);
        return 0;
    }
    int32_t enemies = 0;
    for (const Bob& e : gEnemies) enemies += (e.attr & BOB_VISIBLE) ? 1 : 0;
    std::snprintf(note, sizeof note, "level %d (world %d, %d enemies): %d moves from cell %d eat %d pellets",
                  gLevel, LevelWorld(gLevel) + 1, enemies, static_cast<int32_t>(r->plan.steps.size()), cell,
                  r->plan.pellets);
    Note(r, note);
    RobotLevelReport& report = r->result->levels.back();
    report.moves += static_cast<int32_t>(r->plan.steps.size());
    report.pellets += r->plan.pellets;
    return 1;
}

// --- fair play ----------------------------------------------------------------------

// Cells an enemy is this near (in its own steps) are kept off the way to the
// next pellet while no blast runs; after standing kFairPatience ticks, one
// step nearer.
constexpr int32_t kKeepAway = 0;
constexpr int32_t kFairPatience = 100;
// The look-ahead: steps of the player (each with every way on after it)
// through which the game's own enemy tick must leave him untouched.
constexpr int32_t kLookSteps = 12;
constexpr int32_t kBlastLasts = 135;
// A blast this far on (of its 135 ticks) is about to end: care comes back;
// in its first half the robot hunts the enemies.
constexpr int32_t kBlastEndsSoon = 110;
constexpr int32_t kFar = 1000;

int32_t EnemyMayStand(int32_t type) { return type == CT_FLOOR || type == CT_PELLET; }

// For every cell, how many enemy steps the nearest shown enemy needs to
// reach it (kFar: none can); the tunnel mouths, where nothing catches the
// player, count as far.
std::vector<int32_t> EnemyDistances(const std::vector<int32_t>& grid) {
    std::vector<int32_t> dist(ROBOT_LEVEL_CELLS, kFar);
    std::deque<int32_t> queue;
    for (const Bob& e : gEnemies) {
        if (!(e.attr & BOB_VISIBLE)) continue;
        // The cells it covers (two while it runs between them).
        const int32_t cells[2] = {(e.y / 32) * LEVEL_COLUMNS + e.x / 32,
                                  ((e.y + 31) / 32) * LEVEL_COLUMNS + (e.x + 31) / 32};
        for (int32_t c : cells) {
            if (c < 0 || c >= ROBOT_LEVEL_CELLS || dist[static_cast<size_t>(c)] == 0) continue;
            dist[static_cast<size_t>(c)] = 0;
            queue.push_back(c);
        }
    }
    constexpr int32_t kStep[4] = {-1, 1, -LEVEL_COLUMNS, LEVEL_COLUMNS};
    while (!queue.empty()) {
        const int32_t c = queue.front();
        queue.pop_front();
        for (int32_t step : kStep) {
            const int32_t n = c + step;
            if (n < 0 || n >= ROBOT_LEVEL_CELLS || !EnemyMayStand(grid[static_cast<size_t>(n)])) continue;
            if (dist[static_cast<size_t>(n)] <= dist[static_cast<size_t>(c)] + 1) continue;
            dist[static_cast<size_t>(n)] = dist[static_cast<size_t>(c)] + 1;
            queue.push_back(n);
        }
    }
    dist[CELL_TUNNEL_LEFT] = dist[CELL_TUNNEL_RIGHT] = kFar;
    return dist;
}

// The first move of the shortest way from `from` to a cell `want` accepts,
// through cells `open` accepts; -1 when there is none.
template <typename Want, typename Open>
int32_t FirstMoveTowards(const std::vector<int32_t>& grid, int32_t from, Want want, Open open) {
    std::vector<int32_t> firstMove(ROBOT_LEVEL_CELLS, -2);
    std::deque<int32_t> queue = {from};
    firstMove[static_cast<size_t>(from)] = -1;
    while (!queue.empty()) {
        const int32_t c = queue.front();
        queue.pop_front();
        if (c != from && want(c)) return firstMove[static_cast<size_t>(c)];
        for (int32_t move = RM_LEFT; move <= RM_DOWN; ++move) {
            const int32_t n = RobotMoveTarget(grid, c, move);
            if (n < 0 || firstMove[static_cast<size_t>(n)] != -2 || !open(n)) continue;
            firstMove[static_cast<size_t>(n)] = c == from ? move : firstMove[static_cast<size_t>(c)];
            queue.push_back(n);
        }
    }
    return -1;
}

// The enemies' whole state, to look ahead on a copy: the robot runs the
// game's own enemy tick for the moves it weighs, then puts everything back.
struct EnemyState {
    Bob enemies[10];
    int32_t moving[10], run[10], stepTicks[10], wait[10];
    int32_t lastDir;
    uint32_t random;
    int32_t volume;
    int32_t playerX, playerY;
};

void SaveEnemies(EnemyState* s) {
    for (int32_t e = 0; e < 10; ++e) {
        s->enemies[e] = gEnemies[e];
        s->moving[e] = gEnemyMoving[e];
        s->run[e] = gEnemyRun[e];
        s->stepTicks[e] = gEnemyStepTicks[e];
        s->wait[e] = gEnemyWait[e];
    }
    s->lastDir = gEnemyLastDir;
    s->random = gRandomState;
    s->volume = gSndEmit >= 0 ? GetSoundVolume(gSndEmit) : 0;
    s->playerX = gPlayer.x;
    s->playerY = gPlayer.y;
}

void RestoreEnemies(const EnemyState& s) {
    for (int32_t e = 0; e < 10; ++e) {
        gEnemies[e] = s.enemies[e];
        gEnemyMoving[e] = s.moving[e];
        gEnemyRun[e] = s.run[e];
        gEnemyStepTicks[e] = s.stepTicks[e];
        gEnemyWait[e] = s.wait[e];
    }
    gEnemyLastDir = s.lastDir;
    gRandomState = s.random;
    if (gSndEmit >= 0) SetSoundVolume(gSndEmit, s.volume);
    gPlayer.x = s.playerX;
    gPlayer.y = s.playerY;
}

// The game's contact rule: an enemy up to a whole cell left of or above the
// player (or within 3 pixels right of or below him) touches him; nothing
// does in a tunnel mouth.
int32_t AnyEnemyTouches() {
    const int32_t px = gPlayer.x, py = gPlayer.y;
    if (px == 0 || px == 608) return 0;
    for (const Bob& e : gEnemies) {
        if (!(e.attr & BOB_VISIBLE)) continue;
        const int32_t dx = px - e.x, dy = py - e.y;
        if (dx >= -3 && dx <= 32 && dy >= -3 && dy <= 32) return 1;
    }
    return 0;
}

// What a blast does to the enemies that touch the player: each goes home
// and waits there.
void EatTouchingEnemies() {
    const int32_t px = gPlayer.x, py = gPlayer.y;
    if (px == 0 || px == 608) return;
    for (int32_t e = 0; e < 10; ++e) {
        Bob& b = gEnemies[e];
        const int32_t dx = px - b.x, dy = py - b.y;
        if (!(b.attr & BOB_VISIBLE) || dx < -3 || dx > 32 || dy < -3 || dy > 32) continue;
        SetBobPosition(&b, 288, 128);
        b.aux = 352;
        b.vars[0] = gLevelBase + CELL_ENEMY_HOME;
        b.xv = b.yv = 0;
        gEnemyMoving[e] = gEnemyRun[e] = 0;
        gEnemyWait[e] = kEnemyHomeWait;
    }
}

constexpr int32_t kStay = 4;  // a "move" of the look-ahead: standing one step's time
constexpr int32_t kPlayerStepTicks = 4;

// The player on `cell` makes `move` (or stands): the enemies tick on for the
// step's time.  The cell he ends on, or -1 when an enemy touched him (only
// while no blast runs through it; `blastTicks` of the blast are left).
int32_t SimulateStep(const std::vector<int32_t>& grid, int32_t cell, int32_t move, int32_t blastTicks) {
    int32_t to = move == kStay ? cell : RobotMoveTarget(grid, cell, move);
    if (to < 0) return -1;
    // A passage between the mouths keeps him in a mouth throughout.
    const int32_t passage = (cell == CELL_TUNNEL_LEFT && to == CELL_TUNNEL_RIGHT) ||
                            (cell == CELL_TUNNEL_RIGHT && to == CELL_TUNNEL_LEFT);
    const int32_t x0 = (cell % LEVEL_COLUMNS) * 32, y0 = (cell / LEVEL_COLUMNS) * 32;
    const int32_t dx = passage ? 0 : ((to % LEVEL_COLUMNS) * 32 - x0) / kPlayerStepTicks;
    const int32_t dy = passage ? 0 : ((to / LEVEL_COLUMNS) * 32 - y0) / kPlayerStepTicks;
    for (int32_t t = 1; t <= kPlayerStepTicks; ++t) {
        gPlayer.x = passage ? x0 : x0 + dx * t;
        gPlayer.y = y0 + dy * t;
        UpdateEnemies();
        if (blastTicks - t <= 0) {
            if (AnyEnemyTouches()) return -1;
        } else {
            EatTouchingEnemies();
        }
    }
    if (passage) gPlayer.x = (to % LEVEL_COLUMNS) * 32;
    return to;
}

// Whether the player survives `move` from `cell` and then, some way, `depth`
// more steps (the enemies' state is put back before this returns).
int32_t Survives(const std::vector<int32_t>& grid, int32_t cell, int32_t move, int32_t depth,
                 int32_t blastTicks) {
    EnemyState before;
    SaveEnemies(&before);
    const int32_t to = SimulateStep(grid, cell, move, blastTicks);
    int32_t ok = to >= 0;
    if (ok && depth > 0) {
        ok = 0;
        for (int32_t next = kStay; next >= RM_LEFT && !ok; --next)
            ok = Survives(grid, to, next, depth - 1, blastTicks - kPlayerStepTicks);
    }
    RestoreEnemies(before);
    return ok;
}

// One choice of fair play, on a tick the player stands: the first way that
// the look-ahead finds safe, trying first the way to the nearest pellet (then
// the exit) that keeps away from the enemies, then every other way, then
// standing; a blast when none is safe.
void DriveFair(Robot* r, int32_t cell) {
    std::vector<int32_t> grid(ROBOT_LEVEL_CELLS);
    int32_t pellets = 0;
    for (int32_t i = 0; i < ROBOT_LEVEL_CELLS; ++i) {
        grid[static_cast<size_t>(i)] = gLevelCells[gLevelBase + i].type;
        pellets += grid[static_cast<size_t>(i)] == CT_PELLET;
    }
    const std::vector<int32_t> dist = EnemyDistances(grid);
    const int32_t blasting = gBlastActive == 1 && gBlastTimer < kBlastEndsSoon;
    if (pellets == 0 && cell == CELL_ENEMY_HOME && (blasting || dist[static_cast<size_t>(cell)] > 1)) {
        const int32_t down = DIK_DOWN;  // every pellet eaten: out by the exit
        HoldOnly(r, &down, 1);
        return;
    }
    const int32_t hunting = blasting && gBlastTimer < kBlastLasts / 2;
    auto goal = [&](int32_t c) {
        if (hunting && dist[static_cast<size_t>(c)] == 0 && c != CELL_ENEMY_HOME) return true;
        return pellets > 0 ? grid[static_cast<size_t>(c)] == CT_PELLET : c == CELL_ENEMY_HOME;
    };
    int32_t way = -1;
    const int32_t narrowest = r->fairWaits < kFairPatience ? kKeepAway : kKeepAway - 1;
    for (int32_t keep = blasting ? -1 : kKeepAway; way < 0 && keep >= narrowest; --keep)
        way = FirstMoveTowards(grid, cell, goal,
                               [&](int32_t c) { return dist[static_cast<size_t>(c)] > keep; });

    const int32_t blastTicks = gBlastActive == 1 ? kBlastLasts - gBlastTimer : 0;
    const int32_t order[5] = {way, RM_LEFT, RM_RIGHT, RM_UP, RM_DOWN};
    int32_t chosen = -2;  // -2 none safe, -1 standing
    for (int32_t i = 0; i < 5 && chosen == -2; ++i) {
        const int32_t m = order[i];
        if (m < 0 || (i > 0 && m == way) || RobotMoveTarget(grid, cell, m) < 0) continue;
        if (Survives(grid, cell, m, kLookSteps - 1, blastTicks)) chosen = m;
    }
    if (chosen == -2 && Survives(grid, cell, kStay, kLookSteps - 1, blastTicks)) chosen = -1;
    if (chosen == -2 && gBlasts > 0 && gBlastTimer == 0) {
        const int32_t space = DIK_SPACE;  // caught whatever he does: blast
        HoldOnly(r, &space, 1);
        return;
    }
    if (chosen == -2) chosen = way;  // nothing is safe: on towards the pellet
    if (chosen < 0) {
        ++r->fairWaits;
        ReleaseAll(r);
        return;
    }
    r->fairWaits = 0;
    const int32_t key = MoveKey(chosen);
    HoldOnly(r, &key, 1);
}

void DrivePlay(Robot* r) {
    if (r->opt.immunity && !r->immunityDone) {
        // The chord and the prompt's answer together, held until the mode
        // is on; then all of them go up before the next tick reads them.
        if (gMagicMode == 1) {
            ReleaseAll(r);
            r->immunityDone = 1;
        } else {
            const int32_t chord[] = {DIK_LCONTROL, DIK_LSHIFT, DIK_K, DIK_Y};
            HoldOnly(r, chord, 4);
            return;
        }
    }
    if (r->sawLifeLost && r->opt.stopAfterLifeLost) {
        int32_t left = 0;
        for (int32_t i = gLevelBase; i < gLevelBase + LEVEL_CELLS; ++i)
            left += gLevelCells[i].type == CT_PELLET;
        int32_t enemies = 0, home = 0;
        for (const Bob& e : gEnemies) {
            if (!(e.attr & BOB_VISIBLE)) continue;
            ++enemies;
            home += e.vars[0] == gLevelBase + CELL_ENEMY_HOME;
        }
        char note[240];
        std::snprintf(note, sizeof note,
                      "life lost on level %d: caught with lives=%d score=%d eaten=%d total=%d; "
                      "restarted with lives=%d score=%d eaten=%d left=%d cell=%d enemies=%d home=%d",
                      gLevel, r->livesAtLoss, r->scoreAtLoss, r->eatenAtLoss, gPelletsTotal, gLives, gScore,
                      gPelletsEaten, left, gPlayerCell - gLevelBase, enemies, home);
        Note(r, note);
        ReleaseAll(r);
        CloseWindow(r);
        return;
    }
    const uint32_t now = HeadlessNow();
    if (gPlayerStepping) {
        r->lastProgressMs = now;
        return;  // the key held goes on; the next choice comes when it ends
    }
    if (now - r->lastProgressMs > (r->opt.fair ? kFairStuckMs : kStuckMs)) {
        char note[120];
        std::snprintf(note, sizeof note, "stuck on cell %d of level %d", gPlayerCell - gLevelBase, gLevel);
        Note(r, note);
        r->result->exitCode = 4;
        ReleaseAll(r);
        CloseWindow(r);
        return;
    }

    const int32_t cell = gPlayerCell - gLevelBase;
    if (r->planLevel != gLevel && r->opt.stopAtLevel > 0 && gLevel >= r->opt.stopAtLevel) {
        Plan(r, cell);  // its note tells what the level holds
        ReleaseAll(r);
        CloseWindow(r);
        return;
    }
    if (r->planLevel != gLevel && !Plan(r, cell)) {
        ReleaseAll(r);
        CloseWindow(r);
        return;
    }
    if (r->opt.fair) {
        DriveFair(r, cell);
        return;
    }
    const std::vector<RouteStep>& steps = r->plan.steps;
    while (r->step < steps.size() && steps[r->step].to == cell) {
        r->visited.push_back(cell);
        ++r->step;
    }
    if (r->step >= steps.size() || steps[r->step].from != cell) {
        // Not where the route goes on (a lost life put the player back on
        // the start cell): plan again over the pellets still left.
        if (!Plan(r, cell)) {
            ReleaseAll(r);
            CloseWindow(r);
            return;
        }
    }
    const int32_t key = MoveKey(r->plan.steps[r->step].move);
    HoldOnly(r, &key, 1);
}

// --- the card round -------------------------------------------------------------------

// A deal is on the table: every value twice (before the first deal and
// after a round the records are not a fresh table).
int32_t FreshDeal() {
    if (gCardDone) return 0;
    int32_t count[CARD_VALUES] = {};
    for (int32_t v : gCardValue) {
        if (v < 0 || v >= CARD_VALUES) return 0;
        ++count[v];
    }
    for (int32_t c : count)
        if (c != 2) return 0;
    return 1;
}

// Moves a cursor on a grid of `columns` toward target, rows first; the
// arrows' own delays must have run out.
int32_t ArrowToward(int32_t at, int32_t target, int32_t columns) {
    if (target / columns < at / columns) return gUpKeyDelay == 0 ? DIK_UP : 0;
    if (target / columns > at / columns) return gDownKeyDelay == 0 ? DIK_DOWN : 0;
    if (target % columns < at % columns) return gLeftKeyDelay == 0 ? DIK_LEFT : 0;
    if (target % columns > at % columns) return gRightKeyDelay == 0 ? DIK_RIGHT : 0;
    return 0;
}

void DriveCards(Robot* r) {
    if (!FreshDeal()) {
        ReleaseAll(r);
        return;
    }
    // The robot remembers every card: it turns the first face-down card,
    // then its twin.
    int32_t target = -1;
    if (gCardPicks == 1) {
        for (int32_t p = 0; p < CARD_PLACES && target < 0; ++p)
            if (!gCardFaceUp[p] && gCardValue[p] == gCardFirstValue) target = p;
    } else {
        for (int32_t p = 0; p < CARD_PLACES && target < 0; ++p)
            if (!gCardFaceUp[p]) target = p;
    }
    if (target < 0) {
        ReleaseAll(r);
        return;
    }
    if (r->anyDown) {
        Tap(r, 0);
        return;
    }
    if (target == gCardCursor) {
        Tap(r, DIK_RETURN);
        return;
    }
    const int32_t arrow = ArrowToward(gCardCursor, target, CARD_COLUMNS);
    if (arrow) Tap(r, arrow);
}

// --- the name entry -----------------------------------------------------------------------

int32_t GlyphOf(char c) {
    const int32_t g = static_cast<unsigned char>(c) - 48;
    return g >= 0 && g < kNameGlyphs ? g : 0;
}

void DriveName(Robot* r) {
    int32_t slot = -1;
    for (int32_t k = 0; k < 3 && slot < 0; ++k)
        if (gNameSlots[k] == NAME_SLOT_EMPTY) slot = k;
    if (slot < 0) {
        ReleaseAll(r);
        return;
    }
    if (r->anyDown) {
        Tap(r, 0);
        return;
    }
    const int32_t target = GlyphOf(slot < static_cast<int32_t>(r->opt.name.size()) ? r->opt.name[slot] : 'A');
    if (target == gNameCursor) {
        if (gEnterKeyDelay == 0) Tap(r, DIK_RETURN);
        return;
    }
    const int32_t arrow = ArrowToward(gNameCursor, target, kNameGridColumns);
    if (arrow) Tap(r, arrow);
}

// --- the hook ---------------------------------------------------------------------------------

void Drive(void* user) {
    Robot* r = static_cast<Robot*>(user);
    if (r->phase == PH_DONE) return;
    if (HeadlessNow() >= r->opt.untilMs) {
        ReleaseAll(r);
        CloseWindow(r);
        r->result->exitCode = 3;
        return;
    }
    const int32_t state = gGameState;
    if (state == GS_LIFE_LOST && r->lastState != GS_LIFE_LOST) {
        r->sawLifeLost = 1;
        r->eatenAtLoss = gPelletsEaten;
        r->scoreAtLoss = gScore;
        r->livesAtLoss = r->livesInPlay;
    }
    if (state == GS_LIFE_LOST && r->lastState != GS_LIFE_LOST) {
        ++r->result->livesLost;
        if (r->opt.fair) {
            char note[160];
            int32_t at =
                std::snprintf(note, sizeof note, "caught on level %d at (%d, %d), blasts left %d:", gLevel,
                              gPlayer.x, gPlayer.y, gBlasts);
            for (const Bob& e : gEnemies)
                if ((e.attr & BOB_VISIBLE) && at < 140 && std::abs(e.x - gPlayer.x) <= 64 &&
                    std::abs(e.y - gPlayer.y) <= 64)
                    at += std::snprintf(note + at, sizeof note - static_cast<size_t>(at), " (%d, %d)", e.x,
                                        e.y);
            Note(r, note);
        }
    }
    if (state == GS_PLAYING) {
        if (gBlasts < r->blastsInPlay && gLevel == r->blastsLevel) ++r->result->blasts;
        r->blastsInPlay = gBlasts;
        r->blastsLevel = gLevel;
        r->livesInPlay = gLives;
    }
    if (r->lastState == GS_PLAYING && state != GS_PLAYING && !r->result->levels.empty()) {
        r->result->levels.back().endMs = HeadlessNow();
        if (state == GS_LEVEL_COMPLETE) {
            r->result->levels.back().finished = 1;
            if (r->opt.fair) {
                char note[96];
                std::snprintf(note, sizeof note, "level %d finished, lives %d, blasts left %d", gLevel,
                              gLives, gBlasts);
                Note(r, note);
            }
        }
    }
    r->lastState = state;
    if (state != GS_PLAYING) r->lastProgressMs = HeadlessNow();

    switch (r->phase) {
    case PH_BOOT:
        if (gMenuImage.pixels) {
            ReleaseAll(r);
            r->phase = PH_MENU;
        } else {
            // The logos take no keys; the intro's pages are skipped.
            int32_t intro = 0;
            for (const BitmapImage& page : gIntroImages) intro |= page.pixels != nullptr;
            if (intro || r->anyDown) Tap(r, DIK_SPACE);
        }
        return;
    case PH_MENU:
        DriveMenu(r);
        return;
    case PH_DIALOG:
        DriveDialog(r);
        return;
    case PH_STARTING:
        if (gPackChoiceOpen) {
            // The choice of mazes: the one it opens on (the pack given, else
            // the official game) is taken.
            Tap(r, DIK_RETURN);
            r->chosenAt = HeadlessNow();
            return;
        }
        if (r->anyDown) Tap(r, 0);
        if (state != GS_PLAYING) {
            if (HeadlessNow() - r->chosenAt > kStartMs) {
                // A saved game the menu refused leaves it standing.
                Note(r, "no game started from the menu");
                r->result->exitCode = 4;
                ReleaseAll(r);
                CloseWindow(r);
            }
            return;
        }
        r->phase = PH_GAME;
        break;
    default:
        break;
    }

    switch (state) {
    case GS_PLAYING:
        DrivePlay(r);
        break;
    case GS_BONUS_ROUND:
        DriveCards(r);
        break;
    case GS_GAME_END:
        Tap(r, DIK_SPACE);  // the ending's pages are skipped
        break;
    case GS_EXIT:
        DriveName(r);
        break;
    default:
        ReleaseAll(r);
        break;
    }
}

}  // namespace

RobotResult RunRobot(const RobotOptions& options) {
    RobotResult result;
    Robot robot;
    robot.opt = options;
    robot.result = &result;

    HeadlessReset();
    HeadlessKeepAudio(0);
    HeadlessSetKeyboardHook(Drive, &robot);
    const int32_t ok = RunGame();
    HeadlessSetKeyboardHook(nullptr, nullptr);

    for (const std::string& m : HeadlessMessages()) result.output.push_back("message: " + m);
    if (result.exitCode == 0 && !ok) result.exitCode = 1;
    if (result.exitCode == 0 && robot.planLevel && !robot.plan.ok) result.exitCode = 4;
    const int32_t gameExit = ok ? 0 : 1;
    char line[128];
    std::snprintf(line, sizeof line, "exit: %d", gameExit);
    result.output.push_back(line);
    std::snprintf(line, sizeof line, "state: level=%d score=%d lives=%d blasts=%d", gLevel, gScore, gLives,
                  gBlasts);
    result.output.push_back(line);
    result.virtualMs = HeadlessNow();
    return result;
}
