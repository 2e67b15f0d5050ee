// The life of the program: the platform, the game, the high scores, the
// credits and the shut-down.  The file keeps the name the game's design
// gives the program's outer frame (WinMain); the launch (BixMain) and the
// script runner call RunGame.
#include "engine/display.h"
#include "engine/waits.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"

PlatWindowPlacement gClosingPlacement = {1, 0, 0, 0, 0, 0};
int32_t gClosingPlacementKnown = 0;

int32_t RunGame() {
    gClosingPlacementKnown = 0;
    if (!PlatInit()) return 0;
    PlatGetCurrentDir(gStartDir, static_cast<int32_t>(sizeof gStartDir));
    // The game writes its table, saves and screenshots here; a write cut
    // off by a kill leaves its temporary file behind, which goes now.
    PlatRemoveStaleTempFiles(gStartDir);
    PlatShowCursor(0);

    if (!GameMain()) {
        PlatMessageBox("Error in game, shutting down.");
        PlatShutdown();
        return 0;
    }

    // A closed window leaves at once: no name entry (it waits for typing),
    // no table, no credits; the shut-down still runs and nothing is written.
    if (!QuitPending()) {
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
    return 1;
}
