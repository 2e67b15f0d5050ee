// View angles: 3840 units to a full turn, 0 looking along +x (right on the
// map) and growing clockwise on the map, since map y grows downwards.  The
// four quarter turns are the only angles the player stands still at.
#pragma once

#include <cstdint>

constexpr int32_t ANGLE_RIGHT = 0;           // along +x
constexpr int32_t ANGLE_DOWN = 960;          // along +y, down the map
constexpr int32_t ANGLE_LEFT = 1920;         // along -x
constexpr int32_t ANGLE_UP = 2880;           // along -y, up the map
constexpr int32_t ANGLE_FULL_TURN = 3840;    // angle units in a whole turn
constexpr int32_t ANGLE_QUARTER_TURN = 960;  // and in a quarter turn, one turning step of the player
