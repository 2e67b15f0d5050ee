#include "gameplay/gameplay.h"

// The file dialog and the writer come with the screenshot work; until then
// F2 leaves the game as it is.
int32_t SaveScreenshot(Surface*) { return 1; }
