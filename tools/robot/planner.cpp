/*
 * Turns a level's floor bytes into a flat grid of cell types and searches that grid, leg by leg,
 * for the tour the robot will play. The movement rules sit in RobotMoveTarget alone; the search
 * here and the fair-play look-ahead in robot.cpp both step through it, so changing a rule there
 * changes both. PlanRoute works on its own copy of the grid and turns pellets into floor as the
 * route passes, so a later leg sees what earlier ones left. Nothing is kept between calls, and a
 * caller replans by passing its present cell and the cells already visited.
 */
#include "tools/robot/planner.h"

#include <cstdio>
#include <deque>

#include "engine/bytes.h"
#include "levels/levels.h"
#include "state/play.h"

namespace {

// The game's own numbers for the grid and the cell types.
constexpr int32_t kColumns = LEVEL_COLUMNS;
constexpr int32_t kFloor = CT_FLOOR;
constexpr int32_t kPellet = CT_PELLET;
constexpr int32_t kPortal = CT_PORTAL;
constexpr int32_t kTunnelLeft = CELL_TUNNEL_LEFT;
constexpr int32_t kTunnelRight = CELL_TUNNEL_RIGHT;
constexpr int32_t kExitApproach = CELL_ENEMY_HOME;  // the cell above the gate

int32_t SidewaysOpen(int32_t type) { return type == kFloor || type == kPellet || type == kPortal; }
int32_t UpDownOpen(int32_t type) { return type == kFloor || type == kPellet; }

// Breadth-first search from start to the nearest cell for which want(cell)
// holds; the moves of the way there, or false when none is reachable.
template <typename Want>
bool Nearest(const std::vector<int32_t>& grid, int32_t start, Want want, std::vector<RouteStep>* way) {
    // In cameFrom, -2 means not seen yet and -1 marks the start. A cell is marked when it is
    // queued, so it is queued once and keeps its shortest way in.
    std::vector<int32_t> cameFrom(ROBOT_LEVEL_CELLS, -2), moveIn(ROBOT_LEVEL_CELLS, -1);
    std::deque<int32_t> queue = {start};
    cameFrom[static_cast<size_t>(start)] = -1;
    while (!queue.empty()) {
        const int32_t cell = queue.front();
        queue.pop_front();
        // The start itself is never accepted, so a way that is found has at least one step;
        // PlanRoute's way.back() relies on that.
        if (cell != start && want(cell)) {
            std::vector<RouteStep> back;
            // The steps are gathered from the goal backwards and reversed below: from 40 to 42 by
            // way of 41, back holds 41-42, then 40-41.
            for (int32_t c = cell; c != start; c = cameFrom[static_cast<size_t>(c)])
                back.push_back({moveIn[static_cast<size_t>(c)], cameFrom[static_cast<size_t>(c)], c});
            way->assign(back.rbegin(), back.rend());
            return true;
        }
        for (int32_t move = RM_LEFT; move <= RM_DOWN; ++move) {
            const int32_t next = RobotMoveTarget(grid, cell, move);
            if (next < 0 || cameFrom[static_cast<size_t>(next)] != -2) continue;
            cameFrom[static_cast<size_t>(next)] = cell;
            moveIn[static_cast<size_t>(next)] = move;
            queue.push_back(next);
        }
    }
    return false;
}

}  // namespace

int32_t ReadFloorTypes(FILE* f, std::vector<int32_t>* types) {
    if (!f) return 0;
    std::vector<uint8_t> bytes(ROBOT_LEVEL_CELLS * 12);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    // Closed before the length is checked, so a short file is closed too.
    std::fclose(f);
    if (got != bytes.size()) return 0;
    return FloorTypesOf(bytes, types);
}

int32_t FloorTypesOf(const std::vector<uint8_t>& bytes, std::vector<int32_t>* types) {
    if (bytes.size() < static_cast<size_t>(ROBOT_LEVEL_CELLS) * 12) return 0;
    types->assign(ROBOT_LEVEL_CELLS, 0);
    // A record's place gives the cell and its x and y are not read: the type of cell 2 starts at
    // byte 2 * 12 + 8 = 32.
    for (int32_t i = 0; i < ROBOT_LEVEL_CELLS; ++i)
        (*types)[static_cast<size_t>(i)] = static_cast<int32_t>(GetLE32(bytes.data() + 12 * i + 8));
    return 1;
}

int32_t RobotMoveTarget(const std::vector<int32_t>& grid, int32_t cell, int32_t move) {
    auto type = [&](int32_t i) { return grid[static_cast<size_t>(i)]; };
    switch (move) {
    case RM_LEFT:
        if (cell > 0 && SidewaysOpen(type(cell - 1))) return cell - 1;
        return cell == kTunnelLeft ? kTunnelRight : -1;
    case RM_RIGHT:
        if (cell < ROBOT_LEVEL_CELLS - 1 && SidewaysOpen(type(cell + 1))) return cell + 1;
        return cell == kTunnelRight ? kTunnelLeft : -1;
    case RM_UP:
        return cell > kColumns - 1 && UpDownOpen(type(cell - kColumns)) ? cell - kColumns : -1;
    case RM_DOWN:
        return cell < ROBOT_LEVEL_CELLS - kColumns && UpDownOpen(type(cell + kColumns)) ? cell + kColumns
                                                                                        : -1;
    default:
        return -1;
    }
}

RoutePlan PlanRoute(const std::vector<int32_t>& fileTypes, int32_t start, const std::vector<int32_t>& eaten) {
    RoutePlan plan = {0, "", {}, 0};
    // Also catches a level that could not be read, for which the robot passes an empty vector.
    if (fileTypes.size() != static_cast<size_t>(ROBOT_LEVEL_CELLS)) {
        plan.why = "not a level of 300 cells";
        return plan;
    }
    // The level set-up counts the pellets before it makes the portals.
    for (int32_t mouth : {kTunnelLeft, kTunnelRight}) {
        // Must run before the mouths are overwritten below; after that the pellet would be gone
        // from the grid and the plan would wrongly succeed.
        if (fileTypes[static_cast<size_t>(mouth)] == kPellet) {
            char why[64];
            std::snprintf(why, sizeof why, "a pellet on tunnel mouth %d can never be eaten", mouth);
            plan.why = why;
            return plan;
        }
    }
    std::vector<int32_t> grid = fileTypes;
    grid[kTunnelLeft] = kPortal;
    grid[kTunnelRight] = kPortal;
    // The robot passes every cell it visited, so repeats and cells without a pellet are expected
    // and change nothing.
    for (int32_t cell : eaten)
        if (cell >= 0 && cell < ROBOT_LEVEL_CELLS && grid[static_cast<size_t>(cell)] == kPellet)
            grid[static_cast<size_t>(cell)] = kFloor;
    int32_t left = 0;
    for (int32_t t : grid) left += t == kPellet;

    auto isPellet = [&](int32_t c) { return grid[static_cast<size_t>(c)] == kPellet; };
    int32_t at = start;
    while (left > 0) {
        std::vector<RouteStep> way;
        if (!Nearest(grid, at, isPellet, &way)) {
            char why[80];
            std::snprintf(why, sizeof why, "%d pellets cannot be reached from cell %d", left, at);
            plan.why = why;
            return plan;
        }
        // The search stops at the first pellet, so only the last cell of a way holds one and left
        // falls by one each round.
        for (const RouteStep& s : way) {
            plan.steps.push_back(s);
            if (isPellet(s.to)) {
                grid[static_cast<size_t>(s.to)] = kFloor;
                --left;
                ++plan.pellets;
            }
        }
        at = way.back().to;
    }
    // Already standing there needs no way, and Nearest would not accept its own start.
    if (at != kExitApproach) {
        std::vector<RouteStep> way;
        if (!Nearest(
                grid, at, [](int32_t c) { return c == kExitApproach; }, &way)) {
            plan.why = "the exit cannot be reached";
            return plan;
        }
        plan.steps.insert(plan.steps.end(), way.begin(), way.end());
    }
    // No cell equals -1, so DrivePlay never counts this step as done and keeps Down held.
    plan.steps.push_back({RM_DOWN, kExitApproach, -1});
    plan.ok = 1;
    return plan;
}
