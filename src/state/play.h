// The state of play that the views read as well as the game tick: what a
// cell holds, the blast, the pulse of the rings and the bonus item.
#pragma once

#include <cstdint>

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
