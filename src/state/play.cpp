/*
 * Defines the shared play state, starting with the rings at their smallest radius.
 */
#include "state/play.h"

int32_t gBlastActive = 0;
int32_t gPulseRadius = 4;
int32_t gBonusShown = 0;
int32_t gBonusCell = 0;
