// The life of the program: the platform, the game, the high scores, the
// credits and the shut-down.  The file keeps the name the game's design
// gives the program's outer frame (WinMain); the launch (BixMain) and the
// script runner call RunGame.
#include "engine/display.h"
#include "engine/waits.h"
#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"

PlatWindowPlacement gClosingPlacement = {1, 0, 0, 0, 0, 0};
int32_t gClosingPlacementKnown = 0;

int32_t RunGame() {
    gClosingPlacementKnown = 0;
    gSetUpFailed = 0;
    if (!PlatInit()) return 0;
    PlatGetCurrentDir(gStartDir, static_cast<int32_t>(sizeof gStartDir));
    // The game writes its table, saves and screenshots here; a write cut
    // off by a kill leaves its temporary file behind, which goes now.
    PlatRemoveStaleTempFiles(gStartDir);
    PlatShowCursor(0);
    // An empty or wrong data folder is one message, not one for each file.
    if (!CheckDataFolder()) {
        PlatShutdown();
        return 0;
    }

    if (!GameMain()) {
        PlatMessageBox("Error in game, shutting down.");
        PlatShutdown();
        return 0;
    }

    // A closed window leaves at once: no name entry (it waits for typing),
    // no table, no credits; the shut-down still runs and nothing is written.
    // Nor after a level that could not be set up: the game never started.
    if (!QuitPending() && !gSetUpFailed) {
        RunHighScoreEntry();
        if (!QuitPending()) ShowHighScores();
        if (!ShowCredits()) {
            PlatMessageBox("Error showing credits.");
            PlatShutdown();
            return 0;
        }
    }

    ClearBackBuffer();
    gClosingPlacementKnown = PlatGetWindowPlacement(&gClosingPlacement);
    if (!ShutDownGame()) {
        PlatMessageBox("Error shutting down game.");
        PlatShutdown();
        return 0;
    }
    PlatShowCursor(1);
    PlatShutdown();
    // A level that could not be set up was reported; the run still failed.
    return gSetUpFailed ? 0 : 1;
}
