/*
 * Defines the game-wide state with the values it has before the first game, and caps the score in
 * AddScore.
 */
#include "state/globals.h"

#include <cstdint>

int32_t gGameState = GS_MENU;
char gStartDir[261] = {0};
int32_t gAppInactive = 0;
int32_t gLevel = 0;
int32_t gLives = 3;
int32_t gScore = 0;
int32_t gBlasts = 3;
int32_t gLevelBase = 0;
int32_t gPlayerCell = 159;
int32_t gPelletsTotal = 0;
int32_t gPelletsEaten = 0;
int32_t gMapView = 1;
int32_t gMiniMapOn = 1;
int32_t gJoystickPresent = 0;
int32_t gEnterKeyDelay = 0;
int32_t gUpKeyDelay = 0, gDownKeyDelay = 0, gLeftKeyDelay = 0, gRightKeyDelay = 0;

Bob gPlayer;
Bob gEnemies[10];

void AddScore(int32_t points) {
    // Letting a negative value through would make INT32_MAX - points overflow.
    if (points <= 0) return;
    // Tested before adding, since the sum itself could overflow.
    gScore = gScore > INT32_MAX - points ? INT32_MAX : gScore + points;
}
