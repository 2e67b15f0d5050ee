// What the window's messages do to the game, for the main loop and the
// menu's own loop.
#include "engine/display.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "state/globals.h"

void HandleWindowMessage(const PlatMessage* msg) {
    if (!msg) return;
    switch (msg->type) {
    case PLAT_MSG_ACTIVATE:
        gAppInactive = msg->param == 1 ? 0 : 1;
        break;
    case PLAT_MSG_MINIMIZE:
        gAppInactive = 1;
        break;
    case PLAT_MSG_RESTORE:
        gAppInactive = 0;
        break;
    case PLAT_MSG_PAINT:
        PresentPrimary();
        break;
    default:
        break;  // a close request is read through QuitPending
    }
}
