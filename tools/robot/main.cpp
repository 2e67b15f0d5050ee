// bixtalmor-robot: plays the whole game on the headless backend and writes
// the runner script that plays it again.
//
//   bixtalmor-robot [--data DIR] [--pack DIR] [--script FILE] [--load SAVEFILE] [--no-immunity] [--fair]
//                   [--stop-after-life-lost] [--stop-at-level N]
//                   [--name ABC] [--until MS]
//
// Output on stdout: the robot's notes ("robot: ..."), then every message box
// ("message: TEXT"), "exit: CODE" and "state: level=N score=N lives=N
// blasts=N", as the runner prints them for the script.  The game's own
// files (HighScore.dat, and the saved game given to --load) are read and
// written in the current directory; --data names the folder holding
// Bitmaps, Sounds and Levels (default: the current directory when it holds
// them, else the folder of this program, where the build puts them).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "shell/launch.h"
#include "tools/robot/robot.h"

namespace {

constexpr uint32_t kFairUntilMs = 3u * 3600u * 1000u;

int32_t Usage() {
    std::fprintf(
        stderr,
        "usage: bixtalmor-robot [--data DIR] [--pack DIR] [--script FILE] [--load SAVEFILE] [--no-immunity]\n"
        "                       [--fair] [--stop-after-life-lost] [--stop-at-level N] [--name ABC] [--until "
        "MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    RobotOptions options;
    std::string data, script, pack;
    int32_t untilGiven = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];  // NOLINT(clang-analyzer-cplusplus.StringChecker): i < argc
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--data" && next) {
            data = next;
            ++i;
        } else if (a == "--pack" && next) {
            pack = next;
            ++i;
        } else if (a == "--script" && next) {
            script = std::filesystem::absolute(next).string();
            ++i;
        } else if (a == "--load" && next) {
            options.loadFile = next;
            ++i;
        } else if (a == "--name" && next) {
            options.name = next;
            ++i;
        } else if (a == "--until" && next) {
            options.untilMs = static_cast<uint32_t>(std::strtoul(next, nullptr, 10));
            untilGiven = 1;
            ++i;
        } else if (a == "--stop-at-level" && next) {
            options.stopAtLevel = std::atoi(next);
            ++i;
        } else if (a == "--no-immunity") {
            options.immunity = 0;
        } else if (a == "--fair") {
            options.fair = 1;
            options.immunity = 0;
        } else if (a == "--stop-after-life-lost") {
            options.stopAfterLifeLost = 1;
        } else {
            return Usage();
        }
    }
    if (options.name.size() != 3) return Usage();
    // Fair play waits for the enemies now and then: a whole game takes longer.
    if (options.fair && !untilGiven) options.untilMs = kFairUntilMs;
    if (!UseHeadlessDataDir(data)) {
        std::fprintf(stderr, "bixtalmor-robot: no folder \"%s\"\n", data.c_str());
        return 2;
    }
    if (!UseGivenPack(pack)) {
        std::fprintf(stderr, "bixtalmor-robot: no folder \"%s\"\n", pack.c_str());
        return 2;
    }

    const auto t0 = std::chrono::steady_clock::now();
    const RobotResult result = RunRobot(options);
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    if (!script.empty()) {
        FILE* f = std::fopen(script.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "bixtalmor-robot: cannot write %s\n", script.c_str());
            return 2;
        }
        std::fprintf(f, "# Written by bixtalmor-robot: the game it played, key by key.\n");
        for (const std::string& line : result.script) std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    for (const std::string& line : result.notes) std::printf("%s\n", line.c_str());
    for (const std::string& line : result.output) std::printf("%s\n", line.c_str());
    for (const RobotLevelReport& l : result.levels)
        std::fprintf(stderr, "robot: level %d: %d moves, %d pellets, %.1f s of play\n", l.level, l.moves,
                     l.pellets, l.endMs > l.startMs ? (l.endMs - l.startMs) / 1000.0 : 0.0);
    if (options.fair) {
        int32_t finished = 0;
        for (const RobotLevelReport& l : result.levels) finished += l.finished;
        std::fprintf(stderr, "robot: playing fair: %d levels finished, %d lives lost, %d blasts\n", finished,
                     result.livesLost, result.blasts);
    }
    std::fprintf(stderr, "robot: %.1f s virtual, %.1f s real\n", result.virtualMs / 1000.0, realSeconds);
    return result.exitCode;
}
