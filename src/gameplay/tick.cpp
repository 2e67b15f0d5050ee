// The game tick: the player's controls, steps and quarter turns, the blast,
// the view toggle, the idle animation and the tick's timers.
#include "gameplay/gameplay.h"

#include "engine/bindings.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "levels/savegame.h"
#include "platform/platform.h"
#include "state/angles.h"
#include "state/globals.h"
#include "view3d/view3d.h"

// Runs one tick of play: GameTick has UpdatePlayer read the input, act on at most one control,
// move a running step or turn on and count the timers, then updates enemies, contact, pulse and
// animation if the state is still GS_PLAYING. Steps, turns and tunnel passes share one mechanism:
// a start function sets speed, turn rate and cell change and raises gPlayerStepping, and
// AdvanceStep plays this out over four ticks and reports the arrival. While that flag is up no
// other move can start. The same cells and moves serve the 2D map and the 3D view; gMapView
// decides how the direction keys are read.
int32_t gMagicMode = 0;
// 0 when no blast runs, otherwise the tick count from 1 up to kBlastTicks; a new blast needs 0
// here.
int32_t gBlastTimer = 0;
// 1 during a step, a turn or a tunnel pass alike; the other step fields mean something only while
// it is set.
int32_t gPlayerStepping = 0;
int32_t gStepTicks = 0;
int32_t gTurnRate = 0;
// Cell change applied when the move ends: -1, 1, -20 or 20 for a step, 0 for a turn or a tunnel
// pass.
int32_t gStepDelta = 0;
// The last five arrival cells, newest first, as indices into gLevelCells and not relative to the
// level. A finished turn enters its cell again.
int32_t gTrail[5] = {0, 0, 0, 0, 0};
int32_t gIdleTicks = 0;
int32_t gIdleShown = 0;
// Key delays are 0 when the key may act; a press sets 1 and CountKeyDelay counts on from there.
int32_t gSoundKeyDelay = 0;
int32_t gMiniMapKeyDelay = 0;
int32_t gPulsePhase = 0;

namespace {

// The two secret chords share their modifiers.
constexpr int32_t kChordModifierA = DIK_LCONTROL;
constexpr int32_t kChordModifierB = DIK_LSHIFT;
constexpr int32_t kChordMagicKey = DIK_K;
constexpr int32_t kChordEndKey = DIK_J;

// Joystick push that counts as a direction.
constexpr int32_t kStickThreshold = 125;

// Ticks after which a held key counts again.
constexpr int32_t kEnterKeyRepeat = 80;
constexpr int32_t kSoundKeyRepeat = 15;
constexpr int32_t kMiniMapKeyRepeat = 10;

constexpr int32_t kBlastTicks = 135;
constexpr int32_t kIdleStartTicks = 80;
constexpr int32_t kIdleShowTicks = 12;

// Four ticks at speed 4, doubled in AdvanceStep, give 4 * 2 * 4 = 32 pixels, exactly one map cell.
// Four ticks at 240 turn the view by 960, a quarter turn. Change a tick count or speed alone and
// moves end between cells or between the four facings.
constexpr int32_t kStepTicks = 4;
constexpr int32_t kTurnRate = 240;

constexpr COLORREF kWhite = 0xFFFFFF;

int32_t gPulseTicks = 0;

int32_t KeyDown(int32_t dik) { return gKeyState[dik] != 0 ? 1 : 0; }

// An action held by one of its keys, or by its button while the controller
// counts.
int32_t Held(int32_t action) {
    return ActionKeyHeld(action) || (gJoystickPresent == 1 && ActionButtonHeld(action)) ? 1 : 0;
}

int32_t ChordHeld(int32_t letter) {
    return KeyDown(kChordModifierA) && KeyDown(kChordModifierB) && KeyDown(letter);
}

// gPlayerCell counts through the cells of all levels. With 300 cells to a level, cell 459 in the
// second level is 459 - 300 = 159 here.
int32_t PlayerRelCell() { return gPlayerCell - gLevelBase; }

int32_t CellTypeAt(int32_t rel) { return gLevelCells[gLevelBase + rel].type; }

// A step by delta (-1, +1, -20, +20) from the player's cell may start: no
// step or turn runs, the neighbour lies inside the level and is open.
int32_t StepAllowed(int32_t delta) {
    if (gPlayerStepping) return 0;
    int32_t rel = PlayerRelCell();
    switch (delta) {
    case -1:
        if (!(rel > 0)) return 0;
        break;
    case 1:
        if (!(rel < 299)) return 0;
        break;
    case -20:
        if (!(rel > 19)) return 0;
        break;
    case 20:
        if (!(rel < 279)) return 0;
        break;
    default:
        return 0;
    }
    int32_t next = rel + delta;
    // Guards the table lookup below. The switch tests one side only: rel -5 with delta 1 passes
    // "rel < 299" but is refused here.
    if (rel < 0 || rel >= LEVEL_CELLS || next < 0 || next >= LEVEL_CELLS) return 0;
    int32_t t = CellTypeAt(next);
    if (t == CT_FLOOR || t == CT_PELLET) return 1;
    // A tunnel mouth can be entered sideways only, never from above or below.
    if (t == CT_PORTAL && (delta == 1 || delta == -1)) return 1;
    return 0;
}

// Sets every step field afresh, so nothing left from an interrupted move carries over. A refused
// step changes nothing, which lets MoveSideways try the tunnel next.
int32_t StartStep(int32_t delta) {
    if (!StepAllowed(delta)) return 0;
    gTurnRate = 0;
    gPlayer.xv = delta == -1 ? -4 : delta == 1 ? 4 : 0;
    gPlayer.yv = delta == -20 ? -4 : delta == 20 ? 4 : 0;
    gStepDelta = delta;
    gPlayerStepping = 1;
    gStepTicks = 0;
    return 1;
}

// Makes no check of its own: HandleDirection calls it only when no move is running. Speed and cell
// change are zeroed so that the player turns on the spot.
void StartTurn(int32_t rate) {
    gStepTicks = 0;
    gTurnRate = rate;
    gPlayer.xv = 0;
    gPlayer.yv = 0;
    gStepDelta = 0;
    gPlayerStepping = 1;
}

// Sets an animation with a frame, unless the player already shows it.
void SetPlayerAnimation(int32_t anim, int32_t frame) {
    // Without this test a held key would restart the walk cycle at every new cell.
    if (gPlayer.currAnimation == anim) return;
    SetBobAnimation(&gPlayer, anim);
    gPlayer.currFrame = frame;
}

void SetWalkAnimation(int32_t walk, int32_t walkFrame, int32_t blast, int32_t blastFrame) {
    if (gBlastActive)
        SetPlayerAnimation(blast, blastFrame);
    else
        SetPlayerAnimation(walk, walkFrame);
}

// Passes from one tunnel mouth to the other; a 4-tick step without motion
// follows.  backward: a backward step in the 3D view, which keeps the angle.
int32_t PassPortal(int32_t movingRight, int32_t backward) {
    // StartStep also refuses while a move is running, so the test is needed again here; otherwise
    // a key held mid-step on a mouth's cell would jump through the tunnel.
    if (gPlayerStepping) return 0;
    int32_t rel = PlayerRelCell();
    if (movingRight && rel == CELL_TUNNEL_RIGHT) {
        SetBobPosition(&gPlayer, 0, 224);
        gPlayerCell = gLevelBase + CELL_TUNNEL_LEFT;
        if (!backward) gViewAngle = ANGLE_RIGHT;
    } else if (!movingRight && rel == CELL_TUNNEL_LEFT) {
        SetBobPosition(&gPlayer, 608, 224);
        gPlayerCell = gLevelBase + CELL_TUNNEL_RIGHT;
        if (!backward) gViewAngle = ANGLE_LEFT;
    } else {
        return 0;
    }
    gPlayer.xv = 0;
    gPlayer.yv = 0;
    gTurnRate = 0;
    gStepDelta = 0;
    // aux runs against y so that the two add up to 480: 480 - 224 = 256 in the tunnel row.
    gPlayer.aux = 256;
    // With no speed and no cell change, AdvanceStep just waits out four ticks and then reports the
    // arrival at the far mouth.
    gPlayerStepping = 1;
    gStepTicks = 0;
    return 1;
}

// A sideways move in either view: a step, or the tunnel when the step is
// refused on a mouth.  Returns 1 when something started.
int32_t MoveSideways(int32_t movingRight, int32_t backward) {
    if (StartStep(movingRight ? 1 : -1)) return 1;
    return PassPortal(movingRight, backward);
}

// --- the controls --------------------------------------------------------------

void ToggleView() {
    // Map to 3D: the facing is read from the picture, six frames to a direction, so frame 14 gives
    // ANGLE_UP. A frame above 23 leaves the angle as it was.
    if (gMapView == 1) {
        int32_t f = gPlayer.currFrame;
        if (f >= 0 && f <= 5)
            gViewAngle = ANGLE_RIGHT;
        else if (f >= 6 && f <= 11)
            gViewAngle = ANGLE_LEFT;
        else if (f >= 12 && f <= 17)
            gViewAngle = ANGLE_UP;
        else if (f >= 18 && f <= 23)
            gViewAngle = ANGLE_DOWN;
        gMapView = 0;
        return;
    }
    // 3D to map: the angle picks the animation. A blast frame is its walk frame plus 3, as 9
    // against 6 for left.
    int32_t anim = -1, frame = 0;
    switch (gViewAngle) {
    case ANGLE_RIGHT:
        anim = gBlastActive ? PA_BLAST_RIGHT : PA_WALK_RIGHT;
        frame = gBlastActive ? 3 : 0;
        break;
    case ANGLE_LEFT:
        anim = gBlastActive ? PA_BLAST_LEFT : PA_WALK_LEFT;
        frame = gBlastActive ? 9 : 6;
        break;
    case ANGLE_DOWN:
        anim = gBlastActive ? PA_BLAST_DOWN : PA_WALK_DOWN;
        frame = gBlastActive ? 21 : 18;
        break;
    case ANGLE_UP:
        anim = gBlastActive ? PA_BLAST_UP : PA_WALK_UP;
        frame = gBlastActive ? 15 : 12;
        break;
    default:
        break;  // mid-turn: the picture stays
    }
    if (anim >= 0) {
        SetBobAnimation(&gPlayer, anim);
        gPlayer.currFrame = frame;
    }
    gMapView = 1;
}

void MagicPrompt() {
    StopAllSounds();
    DrawMagicQuestion(gPrimarySurface);
    PlatSleep(150);
    // Blocks the whole tick until an answer, so no timer or enemy moves meanwhile. A request to
    // quit counts as no, or the loop would hold the program open.
    for (;;) {
        ReadKeyboard();
        if (gJoystickPresent == 1) ReadJoystick();
        if (Held(ACT_YES)) {
            gMagicMode = 1;
            break;
        }
        if (Held(ACT_NO) || PlatQuitRequested()) {
            gMagicMode = 0;
            break;
        }
        PlatSleep(10);
    }
    PlatSleep(150);
    ResumeLevelSounds();
}

// DOWN in the 2D view, and in the 3D view while a step or turn runs: the
// exit test comes first, even mid-step.  Returns 1 when the level ended.
int32_t MoveDown2D() {
    if (TryExit()) return 1;
    // In the 3D view gMapView is 0, so only the exit test above takes effect.
    if (gMapView == 1 && StartStep(20)) SetWalkAnimation(PA_WALK_DOWN, 18, PA_BLAST_DOWN, 21);
    return 0;
}

enum { MOVE_LEFT, MOVE_RIGHT, MOVE_UP, MOVE_DOWN };

// Returns 1 when the level ended (the rest of the player update is skipped).
int32_t HandleDirection(int32_t move) {
    if (gMapView == 1) {
        switch (move) {
        case MOVE_LEFT:
            if (MoveSideways(0, 0)) SetWalkAnimation(PA_WALK_LEFT, 6, PA_BLAST_LEFT, 9);
            break;
        case MOVE_RIGHT:
            if (MoveSideways(1, 0)) SetWalkAnimation(PA_WALK_RIGHT, 0, PA_BLAST_RIGHT, 3);
            break;
        case MOVE_UP:
            if (StartStep(-20)) SetWalkAnimation(PA_WALK_UP, 12, PA_BLAST_UP, 15);
            break;
        case MOVE_DOWN:
            return MoveDown2D();
        }
        return 0;
    }

    // The 3D view: left and right turn, up and down walk along the facing.
    if (gPlayerStepping) {
        if (move == MOVE_DOWN) return MoveDown2D();
        return 0;
    }
    switch (move) {
    case MOVE_LEFT:
        StartTurn(-kTurnRate);
        break;
    case MOVE_RIGHT:
        StartTurn(kTurnRate);
        break;
    case MOVE_UP:
        // The cases match exact angles only. This works because a finished turn lands on one of
        // the four facings and no walk starts during a turn.
        switch (gViewAngle) {
        case ANGLE_RIGHT:
            MoveSideways(1, 0);
            break;
        case ANGLE_LEFT:
            MoveSideways(0, 0);
            break;
        case ANGLE_UP:
            StartStep(-20);
            break;
        case ANGLE_DOWN:
            // Moving towards the bottom of the map tries the exit before the step, whether walking
            // forwards facing down or, below, backwards facing up.
            if (TryExit()) return 1;
            StartStep(20);
            break;
        default:
            break;
        }
        break;
    case MOVE_DOWN:
        switch (gViewAngle) {
        case ANGLE_RIGHT:
            MoveSideways(0, 1);
            break;
        case ANGLE_LEFT:
            MoveSideways(1, 1);
            break;
        case ANGLE_UP:
            if (TryExit()) return 1;
            StartStep(20);
            break;
        case ANGLE_DOWN:
            StartStep(-20);
            break;
        default:
            break;
        }
        break;
    }
    return 0;
}

// Called only in ticks without any control. After 80 such ticks the idle picture appears, and 12
// more bring back the walk animation. If a move has changed the animation meanwhile, the switch
// finds no idle picture and only the flag and count are reset.
void HandleIdle() {
    ++gIdleTicks;
    if (gIdleShown == 1 && gIdleTicks >= kIdleShowTicks) {
        switch (gPlayer.currAnimation) {
        case PA_IDLE_RIGHT:
            SetBobAnimation(&gPlayer, PA_WALK_RIGHT);
            break;
        case PA_IDLE_LEFT:
            SetBobAnimation(&gPlayer, PA_WALK_LEFT);
            break;
        case PA_IDLE_DOWN:
            SetBobAnimation(&gPlayer, PA_WALK_DOWN);
            break;
        case PA_IDLE_UP:
            SetBobAnimation(&gPlayer, PA_WALK_UP);
            break;
        default:
            break;
        }
        gIdleShown = 0;
        gIdleTicks = 0;
    }
    if (gIdleTicks >= kIdleStartTicks) {
        gIdleTicks = 0;
        // During a blast the count has still gone back to 0, so the idle picture needs another 80
        // ticks.
        if (!gBlastActive) {
            switch (gPlayer.currAnimation) {
            case PA_WALK_RIGHT:
                SetBobAnimation(&gPlayer, PA_IDLE_RIGHT);
                break;
            case PA_WALK_LEFT:
                SetBobAnimation(&gPlayer, PA_IDLE_LEFT);
                break;
            case PA_WALK_DOWN:
                SetBobAnimation(&gPlayer, PA_IDLE_DOWN);
                break;
            case PA_WALK_UP:
                SetBobAnimation(&gPlayer, PA_IDLE_UP);
                break;
            default:
                break;
            }
            gIdleShown = 1;
            if (gSndBurp >= 0) PlaySoundId(gSndBurp, 0);
        }
    }
}

// Runs the one control of this tick.  Returns 1 when the player update ends
// here (no step advance, no timers).
int32_t HandleControls() {
    int32_t joy = gJoystickPresent == 1;
    int32_t stickLeft = joy && gJoyState.lX <= -kStickThreshold;
    int32_t stickRight = joy && gJoyState.lX >= kStickThreshold;
    // Pulling the stick back (positive y) walks up the map.
    int32_t stickUp = joy && gJoyState.lY >= kStickThreshold;
    int32_t stickDown = joy && gJoyState.lY <= -kStickThreshold;

    // The order is the priority: the first control that applies ends the function. Returning 0
    // still lets a running step advance and the timers count. A toggle still in its delay falls
    // through, so the player can walk on with that key held.
    if (Held(ACT_SCREENSHOT)) {
        StopAllSounds();
        SaveScreenshot(gPrimarySurface);
        ResumeLevelSounds();
        return 0;
    }
    if (Held(ACT_SAVE)) {
        SaveGame();
        return 0;
    }
    if (Held(ACT_PAUSE)) {
        gGameState = GS_PAUSED;
        PlatSleep(250);
        return 0;
    }
    if (Held(ACT_SOUND) && gSoundKeyDelay == 0) {
        if (gSoundOn == 1) {
            StopAllSounds();
            gSoundOn = 0;
        } else {
            gSoundOn = 1;
            ResumeLevelSounds();
        }
        ++gSoundKeyDelay;
        return 0;
    }
    if (Held(ACT_MINIMAP) && gMiniMapKeyDelay == 0) {
        gMiniMapOn = gMiniMapOn ? 0 : 1;
        ++gMiniMapKeyDelay;
        return 0;
    }
    if (ChordHeld(kChordMagicKey)) {
        MagicPrompt();
        return 0;
    }
    if (ChordHeld(kChordEndKey)) {
        gGameState = GS_GAME_END;
        StopAllSounds();
        return 1;
    }
    if (Held(ACT_BLAST) && gBlastTimer == 0 && gBlasts != 0) {
        // The picture does not change here; SetWalkAnimation picks the blast animation when the
        // next step starts on the map.
        gBlastActive = 1;
        gBlastTimer = 1;
        --gBlasts;
        return 0;
    }
    if (Held(ACT_VIEW) && gEnterKeyDelay == 0) {
        ToggleView();
        ++gEnterKeyDelay;
        return 0;
    }
    if (Held(ACT_BACK)) {
        gGameState = GS_MENU;
        StopPlayerAndBlast();
        return 1;
    }
    int32_t move = -1;
    if (Held(ACT_LEFT) || stickLeft)
        move = MOVE_LEFT;
    else if (Held(ACT_RIGHT) || stickRight)
        move = MOVE_RIGHT;
    else if (Held(ACT_UP) || stickUp)
        move = MOVE_UP;
    else if (Held(ACT_DOWN) || stickDown)
        move = MOVE_DOWN;
    if (move >= 0) {
        gIdleTicks = 0;
        return HandleDirection(move);
    }
    HandleIdle();
    return 0;
}

void AdvanceStep() {
    if (!gPlayerStepping) return;
    gPlayer.x += 2 * gPlayer.xv;
    gPlayer.y += 2 * gPlayer.yv;
    gViewAngle += gTurnRate;
    // Keeps y + aux at 480 while the player moves up or down.
    gPlayer.aux -= 2 * gPlayer.yv;
    // One correction is enough, as a tick turns by 240 at most: from 0, a left turn gives -240,
    // which becomes ANGLE_FULL_TURN - 240.
    if (gViewAngle >= ANGLE_FULL_TURN)
        gViewAngle -= ANGLE_FULL_TURN;
    else if (gViewAngle < 0)
        gViewAngle += ANGLE_FULL_TURN;
    if (++gStepTicks < kStepTicks) return;
    gTurnRate = 0;
    gPlayer.xv = 0;
    gPlayer.yv = 0;
    gStepTicks = 0;
    // Until this last tick gPlayerCell still names the cell being left, though x and y have moved
    // on.
    gPlayerCell += gStepDelta;
    gPlayerStepping = 0;
    gStepDelta = 0;
    // Shifts from the oldest end down; going upwards would copy the newest cell into every place.
    for (int32_t i = 4; i > 0; --i) gTrail[i] = gTrail[i - 1];
    gTrail[0] = gPlayerCell;
    OnPlayerArrived();
}

// The press sets 1 and the same tick's RunTimers makes it 2. With repeat 15 the delay is back at 0
// after 15 calls, so a held key acts every 15 ticks.
void CountKeyDelay(int32_t* delay, int32_t repeat) {
    if (*delay == 0) return;
    if (++*delay > repeat) *delay = 0;
}

void RunTimers() {
    UpdateBonusLifetime();
    CountKeyDelay(&gEnterKeyDelay, kEnterKeyRepeat);
    CountKeyDelay(&gSoundKeyDelay, kSoundKeyRepeat);
    CountKeyDelay(&gMiniMapKeyDelay, kMiniMapKeyRepeat);

    // gBlastActive falls here, on the call after the timer ran out, not where the timer is reset.
    if (gBlastTimer == 0) {
        gBlastActive = 0;
        return;
    }
    if (++gBlastTimer <= kBlastTicks) return;
    gBlastTimer = 0;
    int32_t anim = gPlayer.currAnimation;
    if (anim >= PA_BLAST_LEFT && anim <= PA_BLAST_DOWN) {
        // Relies on each blast animation's number lying equally far from that of its walk
        // animation. The index is put back after the switch, so the walk carries on at the same
        // point of its cycle.
        int32_t walk = anim - (PA_BLAST_LEFT - PA_WALK_LEFT);
        int32_t index = gPlayer.animIndex;
        SetBobAnimation(&gPlayer, walk);
        gPlayer.animIndex = index;
        if (gPlayer.animations[walk]) gPlayer.currFrame = gPlayer.animations[walk][index];
    }
}

}  // namespace

void DrawMagicQuestion(Surface* surface) {
    const char* const lines[] = {"You have found MAGIC mode!", "Do you wish to use it (Y/N)?"};
    DrawScreenPrompt(lines, 2, kWhite, surface);
}

void UpdatePlayer() {
    ReadKeyboard();
    if (gJoystickPresent == 1) ReadJoystick();
    // Leaving for the menu, the end of the game or the level's exit skips the step and the timers
    // for this tick.
    if (HandleControls()) return;
    AdvanceStep();
    RunTimers();
}

void AdvancePulse() {
    if (++gPulseTicks < 5) return;
    gPulseTicks = 0;
    ++gPulsePhase;
    // From radius 4 the pulse grows through 8, 12, 16 and 20 to 24, five ticks each, then starts
    // again at 4: a cycle of 30 ticks.
    gPulseRadius += 4;
    if (gPulsePhase > 5) {
        gPulsePhase = 0;
        gPulseRadius = 4;
    }
}

void AnimatePlayer() { AnimateBob(&gPlayer); }

// Turn rate, step ticks and cell change may stay as they are: AdvanceStep ignores them while
// gPlayerStepping is 0, and the next move sets them anew.
void StopPlayerAndBlast() {
    gPlayerStepping = 0;
    gPlayer.xv = 0;
    gPlayer.yv = 0;
    gBlastActive = 0;
    gBlastTimer = 0;
    gBonusShown = 0;
}

int32_t GameTick() {
    UpdatePlayer();
    // Tested after UpdatePlayer because a control may just have paused or left the game; the
    // enemies must not move then.
    if (gGameState == GS_PLAYING) {
        UpdateEnemies();
        // Magic mode works by leaving out this check alone; the enemies still move.
        if (gMagicMode != 1) CheckEnemyContact();
        AdvancePulse();
        AnimatePlayer();
    }
    return 1;
}
