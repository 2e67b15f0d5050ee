// The robot's planner: from a level's floor file alone, a route over the
// player's own moves on the overhead map that eats every pellet and then
// leaves by the exit.
//
// The moves follow the game's rules for the overhead map: a sideways step
// may enter floor, a pellet or a tunnel mouth, a step up or down only floor
// or a pellet; a sideways move refused on a tunnel mouth passes to the other
// mouth; once every pellet is eaten, Down on the exit's approach cell ends
// the level.  The tour is greedy: the nearest pellet left (fewest moves),
// again and again, then the exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum RobotMove : int32_t { RM_LEFT = 0, RM_RIGHT = 1, RM_UP = 2, RM_DOWN = 3 };

// One move of a route: the key held on cell `from` and the cell it leads
// to (level-relative indices), or to = -1 for the exit.
struct RouteStep {
    int32_t move;
    int32_t from;
    int32_t to;
};

struct RoutePlan {
    int32_t ok;       // 1 when the route eats everything and exits
    std::string why;  // what makes the level unfinishable, when not ok
    std::vector<RouteStep> steps;
    int32_t pellets;  // pellets the route eats
};

enum : int32_t { ROBOT_LEVEL_CELLS = 300 };

// Reads the 300 cell types of an open floor file (12-byte records: x, y,
// type) and closes it.  1, or 0 when the file is null or short.
int32_t ReadFloorTypes(FILE* file, std::vector<int32_t>* types);
// The same from a floor file's bytes in memory (a maze pack's compiled
// level).  1, or 0 when they are short.
int32_t FloorTypesOf(const std::vector<uint8_t>& bytes, std::vector<int32_t>* types);

// The cell a move leads to from cell, on a grid whose tunnel mouths are
// already portals; -1 when the move is refused.  (The exit is not a cell.)
int32_t RobotMoveTarget(const std::vector<int32_t>& grid, int32_t cell, int32_t move);

// Plans from `start` over the file's types (the tunnel mouths become portals
// as the level set-up makes them), eating the pellets not listed in `eaten`.
RoutePlan PlanRoute(const std::vector<int32_t>& fileTypes, int32_t start, const std::vector<int32_t>& eaten);
