// The robot: plays the real game on the headless backend, closed-loop.
//
// At every keyboard read it looks at where the game stands (the game state,
// the player's cell, whether a step runs, which screen is up) and presses or
// lets go of keys: the intro is skipped, a new game is started from the menu
// (or a saved game loaded through the file picker), the immunity mode is
// switched on, every level is played along a route planned from its floor
// file (tools/robot/planner.h) -- or, playing fair, towards the nearest
// pellet away from the enemies, with blasts -- the card rounds are played, the ending is
// skipped and a name is entered in the high-score table.  Every key event is
// recorded with its virtual time as a line of a runner script, so that the
// script replayed from the start plays the same game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RobotOptions {
    std::string loadFile;  // a saved game to load from the menu; empty: a new game
    int32_t immunity = 1;  // switch the immunity mode on at the first level
    // Play fair: no immunity; every tick the robot reads where the enemies
    // are, keeps away from them and blasts the ones that come close.
    int32_t fair = 0;
    int32_t stopAfterLifeLost = 0;  // close the window once a lost life has restarted the level
    int32_t stopAtLevel = 0;        // close the window when this level (or a later one) starts; 0: never
    std::string name = "BOT";       // three glyphs for the high-score table (0-9, A-Z)
    uint32_t untilMs =
        3600u * 1000u;  // closes the window at this virtual time (a whole game takes about half of it)
};

struct RobotLevelReport {
    int32_t level;
    int32_t moves;     // moves of the planned route
    int32_t pellets;   // pellets the route eats
    uint32_t startMs;  // virtual time play began
    uint32_t endMs;    // virtual time the level was left (0 if never)
    int32_t finished;  // 1 when the level was completed
};

struct RobotResult {
    int32_t exitCode = 0;             // 0 normal end, 1 the game failed, 3 time limit, 4 unplannable level
    std::vector<std::string> output;  // message:, exit: and state: lines, as the runner prints them
    std::vector<std::string> notes;   // robot: lines (plans, the lost life)
    std::vector<std::string> script;  // the runner script that replays the game
    std::vector<RobotLevelReport> levels;
    int32_t livesLost = 0;  // lives the enemies took
    int32_t blasts = 0;     // blasts the robot set off
    uint32_t virtualMs = 0;
};

// Runs the whole program (RunGame) on the headless backend from virtual
// time 0.  The data is found as the platform's data folder says (the robot
// reads the floor files there too); the game's own files are written in the
// current directory.
RobotResult RunRobot(const RobotOptions& options);
