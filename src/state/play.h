// The state of play that the views read as well as the game tick: what a
// cell holds, the blast, the pulse of the rings and the bonus item, where
// the player looks, and the view's small clocks.
#pragma once

#include <cstdint>

#include "state/angles.h"

// Cell types (LevelCell.type); 2..16 are the map's wall pieces.
enum : int32_t {
    CT_FLOOR = 0,
    CT_PELLET = 1,
    CT_LOCKED = 17,  // the locked gate under the enemies' home
    CT_PORTAL = 18,  // a tunnel mouth, set at level set-up (stored as floor in the file)
};

extern int32_t gBlastActive;  // 1 while a blast runs: a touched enemy is eaten
extern int32_t gPulseRadius;  // radius of the rings around the enemies, 4..24
extern int32_t gBonusShown;   // 1 while the bonus item lies in the maze
extern int32_t gBonusCell;    // its cell, as an index inside the level

extern int32_t gViewAngle;     // 0..3839, 3840 to a full turn; 0 faces +x
extern uint16_t gPulseColour;  // colour of the rings around the enemies on the maps

// The view's clocks.  The pictures of play only read them; the game moves
// them on once for each picture of play it shows (gameplay's RenderFrame),
// with what that picture drew.
extern int32_t gPortalFrame;       // the tunnel texture shown, 0..3
extern uint32_t gPortalFrameTime;  // clock time of its last change (every 125 ms)
extern int32_t gFlashPhase;        // the blast flash, 0 or 1, turning every third picture
extern int32_t gFlashFrames;       // pictures since it last turned
// The tunnel markers of the overhead map: brightness 0..10, its step (+1 or
// -1) and the pictures of the map left until the next step (one every sixth).
extern int32_t gMarkerLevel;
extern int32_t gMarkerStep;
extern int32_t gMarkerDelay;
// Distance of the last enemy sprite drawn, carried from picture to picture
// (0 at start); only pellets nearer than it are drawn.
extern int32_t gLastSpriteDepth;
// The bob of each pellet slot, -2..2 in steps of gPelletBobStep (+1 or -1),
// moved on after each picture whose pellet pass ran.
extern int32_t gPelletBob[4];
extern int32_t gPelletBobStep[4];
