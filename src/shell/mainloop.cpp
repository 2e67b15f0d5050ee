// The main loop: one window message, or one frame of the game state, per
// pass; frames last at least 40 ms.
#include <string>

#include "engine/bindings.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/transitions.h"
#include "engine/waits.h"
#include "frontend/frontend.h"
#include "gameplay/gameplay.h"
#include "gameplay/levelsetup.h"
#include "levels/levelsounds.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "state/options.h"
#include "view3d/view3d.h"

BitmapImage gEnd1Image;
int32_t gSndBack = -1;

namespace {

// 1 once this pause's prompt is on the screen.
int32_t gPausePromptShown = 0;

constexpr uint32_t kFrameMs = 40;  // at most 25 frames a second

// The window was closed: everything stops and the loop ends at once.
int32_t LeaveOnQuit() {
    StopAllSounds();
    gGameState = GS_EXIT;
    return PASS_LEAVE_NOW;
}

// Sleeps away what is left of the frame's 40 ms; after a tick of play, to
// each picture between it and the next one, which is drawn and shown.  The
// clock is read as often either way before the next frame begins.
void PaceFrame(uint32_t t0) {
    for (;;) {
        const uint32_t now = PlatTicks();
        const uint32_t elapsed = now - t0;
        if (elapsed >= kFrameMs) return;
        uint32_t at = 0;
        if (NextPictureBetween(t0, now, t0 + kFrameMs, &at)) {
            PlatSleep(at - now);
            ShowPictureBetween(at);
            continue;
        }
        PlatSleep(kFrameMs - elapsed);
    }
}

int32_t MenuAction() {
    StopAllSounds();
    if (gLevelMusic != -1) {
        DeleteSoundId(gLevelMusic);
        gLevelMusic = -1;
    }
    if (!MainMenu()) {
        PlatMessageBox("Error displaying menu.");
        return 0;
    }
    return 1;
}

// Quit from the menu: the leaving sound to its end over a black screen.
void QuitNowAction() {
    StopAllSounds();
    if (gSndBack >= 0) PlaySoundId(gSndBack, 0);
    ClearBackBuffer();
    ShellWipe();
    WaitSoundEnd(gSndBack);
    StopAllSounds();
}

int32_t PlayingAction(uint32_t t0) {
    BeforeTick();
    const uint32_t shownBefore = gPicturesShown;
    if (!GameTick()) {
        PlatMessageBox("Error processing game.");
        return 0;
    }
    // Drawn and shown even when the tick has just left GS_PLAYING.
    Scene scene;
    if (!RenderFrame(&scene)) {
        PlatMessageBox("Error rendering game.");
        return 0;
    }
    ChooseTickPicture(t0, scene, gPicturesShown != shownBefore);
    FlipDisplay();
    gPictureTimeKnown = 0;
    return 1;
}

}  // namespace

std::string PauseLineText() {
    // The game's own words while P pauses; a pause bound elsewhere names
    // its first key (or, with none, its button).
    const ActionBinding& pause = gBindings[ACT_PAUSE];
    int32_t key = 0;
    for (int32_t k = BIND_KEYS - 1; k >= 0; --k)
        if (pause.keys[k]) key = pause.keys[k];
    if (key == DIK_P) return "Game Paused - Press 'P' To Resume";
    std::string name;
    if (key) {
        const ActionBinding first = {{key, 0}, BIND_NO_BUTTON};
        name = KeysText(first);
    } else if (pause.button != BIND_NO_BUTTON) {
        name = ButtonText(pause);
    } else {
        return "Game Paused";
    }
    return "Game Paused - Press '" + name + "' To Resume";
}

void DrawPauseLine(Surface* surface) {
    const std::string text = PauseLineText();
    const char* const line = text.c_str();
    DrawScreenPrompt(&line, 1, 0x0000FF, surface);
}

int32_t PausedAction() {
    StopAllSounds();
    // The prompt goes onto the last frame once: its band darkens what is
    // under it, and the screen keeps it until play goes on (the options
    // page puts back the picture it opened over).
    if (!gPausePromptShown) {
        DrawPauseLine(gPrimarySurface);
        gPausePromptShown = 1;
    }
    ReadControls();
    // Confirm while paused opens the options page; the pause goes on after it.
    if (ActionHeld(ACT_CONFIRM)) {
        RunOptionsPage();
        return 1;
    }
    if (ActionHeld(ACT_PAUSE)) {
        gGameState = GS_PLAYING;
        ShellSleep(250);
        ResumeLevelSounds();
    }
    return 1;
}

int32_t GameEndAction() {
    gSoundOn = 1;
    ShellSleep(500);
    if (gStartDir[0]) PlatSetCurrentDir(gStartDir);
    DrawToBackBuffer(&gEnd1Image);
    ShellWipe();
    PlayEnding();  // a failed load simply goes on to the high scores
    gGameState = GS_EXIT;
    return 1;
}

int32_t GameLoopPass() {
    PlatMessage msg = {PLAT_MSG_NONE, 0};
    if (PlatPeekMessage(&msg)) {
        HandleWindowMessage(&msg);
        return PlatQuitRequested() ? LeaveOnQuit() : PASS_GO_ON;
    }
    if (QuitPending()) return LeaveOnQuit();
    if (gAppInactive == 1) {
        PlatWaitMessage();
        return PASS_GO_ON;
    }

    const uint32_t t0 = PlatTicks();
    // A controller plugged in or out since the last frame is taken up or
    // let go at once.
    gJoystickPresent = PollController();

    switch (gGameState) {
    case GS_MENU:
        if (!MenuAction()) return PASS_FAILED;
        if (QuitPending()) return LeaveOnQuit();
        break;
    case GS_QUIT_NOW:
        QuitNowAction();
        return PASS_LEAVE_NOW;
    default:
        break;
    }

    // A state the menu has just set runs its action in this same frame.
    const int32_t state = gGameState;
    if (state != GS_PAUSED) gPausePromptShown = 0;
    int32_t ok = 1;
    switch (state) {
    case GS_PLAYING:
        ok = PlayingAction(t0);
        break;
    case GS_PAUSED:
        ok = PausedAction();
        break;
    case GS_BONUS_ROUND:
        ok = BonusRoundAction();
        break;
    case GS_NEXT_LEVEL:
        ok = NextLevelAction();
        break;
    case GS_LIFE_LOST:
        ok = LifeLostAction();
        break;
    case GS_LEVEL_COMPLETE:
        ok = LevelCompleteAction();
        break;
    case GS_GAME_END:
        ok = GameEndAction();
        break;
    default:
        break;
    }
    if (state != GS_PLAYING) ForgetPlayPictures();
    if (!ok) return PASS_FAILED;
    if (QuitPending()) return LeaveOnQuit();

    // Game over and the last level's end go on without waiting.
    const int32_t unpaced = (state == GS_LIFE_LOST && gGameState == GS_EXIT) ||
                            (state == GS_BONUS_ROUND && gGameState == GS_GAME_END);
    if (!unpaced) PaceFrame(t0);
    return PASS_GO_ON;
}

int32_t gStartLevel = 0;

int32_t GameMain() {
    if (!InitGame()) {
        PlatMessageBox("Error initializing game.");
        return 0;
    }
    if (QuitPending()) {
        LeaveOnQuit();  // closed during the logos: no intro
        return 1;
    }
    if (!PlayIntro()) {
        PlatMessageBox("Error displaying introduction.");
        return 0;
    }
    gGameState = GS_MENU;
    // A level asked for on the command line: no menu, unless closed already.
    // With a maze pack given too, the pack is compiled and started (a broken
    // one is refused and the official game is played), at its last level
    // when it has fewer.
    if (gStartLevel >= 1 && !QuitPending()) {
        if (!gGivenPack.empty()) UseMazePack(gGivenPack);
        const int32_t level = gStartLevel < LevelCount() ? gStartLevel : LevelCount();
        gGameState = StartNewGameAt(level) ? GS_PLAYING : GS_QUIT_NOW;
    }
    do {
        const int32_t result = GameLoopPass();
        if (result == PASS_FAILED) return 0;
        if (result == PASS_LEAVE_NOW) return 1;
    } while (gGameState != GS_EXIT);

    ClearBackBuffer();
    ShellWipe();
    return 1;
}
