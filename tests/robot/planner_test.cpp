// The robot's planner: the moves of the overhead map as the game makes them,
// and routes that eat every pellet and leave by the exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tools/robot/planner.h"

namespace {

constexpr int32_t kWall = 2;
constexpr int32_t kLocked = 17;

// A level drawn as 15 rows of 20 characters: '#' wall, 'L' locked gate,
// '.' pellet, ' ' floor.
std::vector<int32_t> Maze(const std::vector<std::string>& rows) {
    std::vector<int32_t> types(ROBOT_LEVEL_CELLS, kWall);
    for (size_t r = 0; r < rows.size() && r < 15; ++r)
        for (size_t c = 0; c < rows[r].size() && c < 20; ++c) {
            const char ch = rows[r][c];
            types[r * 20 + c] = ch == '.' ? 1 : ch == ' ' ? 0 : ch == 'L' ? kLocked : kWall;
        }
    return types;
}

// The grid the game plays on: the mouths made portals.
std::vector<int32_t> InPlay(std::vector<int32_t> types) {
    types[140] = 18;
    types[159] = 18;
    return types;
}

int32_t CountPellets(const std::vector<int32_t>& types) {
    int32_t n = 0;
    for (int32_t t : types) n += t == 1;
    return n;
}

// Walks the plan with the game's moves: every move must lead where the plan
// says, the last one must be Down from the exit's approach with nothing
// left, and every pellet must have been walked over.
void ExpectRouteFinishes(const std::vector<int32_t>& fileTypes, const RoutePlan& plan, int32_t start) {
    ASSERT_EQ(plan.ok, 1) << plan.why;
    ASSERT_FALSE(plan.steps.empty());
    std::vector<int32_t> grid = InPlay(fileTypes);
    int32_t at = start;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const RouteStep& s = plan.steps[i];
        ASSERT_EQ(s.from, at) << "move " << i;
        if (s.to < 0) {
            EXPECT_EQ(i + 1, plan.steps.size()) << "the exit comes last";
            EXPECT_EQ(s.move, RM_DOWN);
            EXPECT_EQ(at, 89);
            EXPECT_EQ(CountPellets(grid), 0);
            return;
        }
        ASSERT_EQ(RobotMoveTarget(grid, at, s.move), s.to) << "move " << i << " from " << at;
        if (grid[static_cast<size_t>(s.to)] == 1) grid[static_cast<size_t>(s.to)] = 0;
        at = s.to;
    }
    ADD_FAILURE() << "the route never leaves by the exit";
}

// Two halves joined only by the tunnel: the player starts on the right, the
// exit's approach (row 4, column 9) is on the left.
// clang-format off
const std::vector<std::string> kTwoHalves = {
    "####################",
    "#.........####     #",
    "#.#######.####  .. #",
    "#.#######.####     #",
    "#.........####     #",
    "#.#######.####     #",
    "#.#######.####     #",
    "  ........####..... ",
    "##############     #",
    "##############  .. #",
    "##############     #",
    "####################",
    "####################",
    "####################",
    "####################",
};
// clang-format on

TEST(RobotMoves, FollowTheGameRulesOfTheOverheadMap) {
    std::vector<int32_t> types = Maze(kTwoHalves);
    types[120] = 0;  // above the left mouth
    types[179] = 1;  // below the right mouth
    const std::vector<int32_t> grid = InPlay(types);
    struct Case {
        int32_t from, move, to;
        const char* what;
    } cases[] = {
        {159, RM_RIGHT, 140, "a refused step right on the right mouth goes through the tunnel"},
        {140, RM_LEFT, 159, "a refused step left on the left mouth goes through the tunnel"},
        {158, RM_RIGHT, 159, "a sideways step may enter a mouth"},
        {141, RM_LEFT, 140, "a sideways step may enter the left mouth"},
        {120, RM_DOWN, -1, "no step down into a mouth"},
        {179, RM_UP, -1, "no step up into a mouth"},
        {142, RM_UP, -1, "no step into a wall"},
        {141, RM_UP, 121, "a step up onto a pellet"},
        {142, RM_RIGHT, 143, "a step onto a pellet"},
        {89, RM_DOWN, 109, "down from the exit's approach is a plain step on the grid"},
        {88, RM_DOWN, -1, "no step down into a wall"},
        {21, RM_UP, -1, "row 0 is wall"},
    };
    for (const Case& c : cases) EXPECT_EQ(RobotMoveTarget(grid, c.from, c.move), c.to) << c.what;

    // The grid's index arithmetic does not wrap rows: with the cell after
    // the right mouth open, a step right goes there instead of the tunnel.
    std::vector<int32_t> open = grid;
    open[160] = 0;
    EXPECT_EQ(RobotMoveTarget(open, 159, RM_RIGHT), 160);
    std::vector<int32_t> locked = grid;
    locked[143] = kLocked;
    EXPECT_EQ(RobotMoveTarget(locked, 142, RM_RIGHT), -1) << "the locked gate stops a step";
    EXPECT_EQ(RobotMoveTarget(grid, 299, RM_RIGHT), -1);
    EXPECT_EQ(RobotMoveTarget(grid, 0, RM_LEFT), -1);
}

TEST(RobotPlan, CrossesTheTunnelEatsEverythingAndLeaves) {
    const std::vector<int32_t> types = Maze(kTwoHalves);
    const RoutePlan plan = PlanRoute(types, 159, {});
    ExpectRouteFinishes(types, plan, 159);
    EXPECT_EQ(plan.pellets, CountPellets(types));
    int32_t tunnel = 0;
    for (const RouteStep& s : plan.steps)
        tunnel += (s.from == 159 && s.to == 140) || (s.from == 140 && s.to == 159);
    EXPECT_GE(tunnel, 1) << "the left half is reached only through the tunnel";
}

TEST(RobotPlan, PelletsAlreadyEatenAreLeftOut) {
    const std::vector<int32_t> types = Maze(kTwoHalves);
    // The right half's pellets were eaten before a lost life.
    std::vector<int32_t> eaten;
    for (int32_t i = 0; i < ROBOT_LEVEL_CELLS; ++i)
        if (types[static_cast<size_t>(i)] == 1 && i % 20 >= 13) eaten.push_back(i);
    ASSERT_FALSE(eaten.empty());
    std::vector<int32_t> rest = types;
    for (int32_t i : eaten) rest[static_cast<size_t>(i)] = 0;
    const RoutePlan plan = PlanRoute(types, 159, eaten);
    ExpectRouteFinishes(rest, plan, 159);
    EXPECT_EQ(plan.pellets, CountPellets(types) - static_cast<int32_t>(eaten.size()));
    // Straight to the tunnel: nothing on the right is worth a detour.
    EXPECT_EQ(plan.steps.front().to, 140);
}

TEST(RobotPlan, SaysWhyALevelCannotBeFinished) {
    struct Case {
        int32_t cell, type;
        const char* why;
    } cases[] = {
        {140, 1, "a pellet on tunnel mouth 140 can never be eaten"},
        {159, 1, "a pellet on tunnel mouth 159 can never be eaten"},
        {285, 1, "1 pellets cannot be reached from cell"},  // row 14, walled in
        {141, kWall, "the exit cannot be reached"},         // the left half cut off from the tunnel
    };
    for (const Case& c : cases) {
        std::vector<int32_t> types = Maze(kTwoHalves);
        types[static_cast<size_t>(c.cell)] = c.type;
        if (c.type == kWall)
            for (int32_t& t : types)
                if (t == 1) t = 0;  // nothing to eat: only the way to the exit counts
        const RoutePlan plan = PlanRoute(types, 159, {});
        EXPECT_EQ(plan.ok, 0) << c.why;
        EXPECT_NE(plan.why.find(c.why), std::string::npos) << plan.why;
    }
}

// Every maze the game ships can be finished by the robot's route.
TEST(RobotPlan, EveryGeneratedLevelCanBeFinished) {
    for (int32_t level = 1; level <= 30; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "Levels\\Lvl%d.flr", level);
        std::vector<int32_t> types;
        ASSERT_EQ(ReadFloorTypes(PlatOpenFile(name, "rb"), &types), 1) << name;
        SCOPED_TRACE(name);
        const RoutePlan plan = PlanRoute(types, 159, {});
        ExpectRouteFinishes(types, plan, 159);
        EXPECT_EQ(plan.pellets, CountPellets(types));
        EXPECT_GT(plan.pellets, 0);
    }
}

TEST(RobotPlan, ShortOrMissingFloorFileIsRefused) {
    std::vector<int32_t> types;
    EXPECT_EQ(ReadFloorTypes(nullptr, &types), 0);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const unsigned char record[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int32_t i = 0; i < 299; ++i) std::fwrite(record, 1, sizeof record, f);
    std::rewind(f);
    EXPECT_EQ(ReadFloorTypes(f, &types), 0) << "299 records";
}

}  // namespace
