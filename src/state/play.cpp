/*
 * Gives the blast, the rings, the bonus item and the view's clocks their values at program start.
 */
#include "state/play.h"

int32_t gBlastActive = 0;
int32_t gPulseRadius = 4;
int32_t gBonusShown = 0;
int32_t gBonusCell = 0;

int32_t gViewAngle = ANGLE_LEFT;
uint16_t gPulseColour = 0xFFC0;

int32_t gPortalFrame = 0;
uint32_t gPortalFrameTime = 0;
int32_t gFlashPhase = 0;
int32_t gFlashFrames = 0;
int32_t gMarkerLevel = 0;
int32_t gMarkerStep = 1;
int32_t gMarkerDelay = 6;
int32_t gLastSpriteDepth = 0;
// Neighbouring slots start at opposite ends of the range.
int32_t gPelletBob[4] = {2, -2, 2, -2};
int32_t gPelletBobStep[4] = {1, 1, 1, 1};
