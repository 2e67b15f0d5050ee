#include "tools/robot/robot.h"

#include <cstdio>
#include <cstring>

#include "engine/bob.h"
#include "frontend/frontend.h"
#include "gameplay/cards.h"
#include "gameplay/gameplay.h"
#include "levels/levels.h"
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
    uint32_t lastProgressMs = 0;  // the player last moved (or play was not running)
};

// Standing this long on one cell in play means the game refused the
// route's move: the robot's rules and the game's differ.
constexpr uint32_t kStuckMs = 5000;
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
        RobotLevelReport report = {gLevel, 0, 0, HeadlessNow(), 0};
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
    if (now - r->lastProgressMs > kStuckMs) {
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
    if (state == GS_PLAYING) r->livesInPlay = gLives;
    if (r->lastState == GS_PLAYING && state != GS_PLAYING && !r->result->levels.empty())
        r->result->levels.back().endMs = HeadlessNow();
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
