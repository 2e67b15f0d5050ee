// The robot plays the real game: a new game through the first world and its
// card round into world 2; all 30 levels into the ending and the high-score
// table; a saved game resumed late; a game without the immunity mode until
// a life is lost.  Every run's script is then replayed by bixtalmor-headless,
// which must print the same messages and final state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/temp_dir.h"
#include "platform/platform.h"
#include "tools/robot/planner.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFullCardRound = 5 + 10 + 100 + 50 + 25;  // six pairs, one of them a life

struct Outcome {
    int32_t code = -1;
    std::vector<std::string> lines;
    // Only what the runner prints too: message:, exit:, state:.
    std::vector<std::string> gameLines() const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("robot:", 0) != 0) out.push_back(l);
        return out;
    }
    std::string find(const std::string& prefix) const {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
};

int32_t PelletsOf(int32_t level) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels\\Lvl%d.flr", level);
    std::vector<int32_t> types;
    if (!ReadFloorTypes(PlatOpenFile(name, "rb"), &types)) return -1;
    int32_t n = 0;
    for (int32_t t : types) n += t == 1;
    return n;
}

std::string StateLine(int32_t level, int32_t score, int32_t lives, int32_t blasts) {
    return "state: level=" + std::to_string(level) + " score=" + std::to_string(score) +
           " lives=" + std::to_string(lives) + " blasts=" + std::to_string(blasts);
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class RobotGame : public ::testing::Test {
protected:
    void SetUp() override {
        build_ = fs::current_path();
        if (!fs::is_directory("Levels") || !fs::exists("bixtalmor-robot") ||
            !fs::exists("bixtalmor-headless"))
            FAIL() << "run from the build folder with the data, the robot and the runner built";
    }
    void TearDown() override {
        for (const fs::path& d : dirs_) testutil::RemoveTempDir(d);
    }

    // An empty folder for the game's own files (high scores, saved games).
    fs::path NewFolder() {
        const fs::path dir = testutil::MakeTempDir("bix_robot_");
        if (dir.empty()) return {};
        dirs_.push_back(dir);
        return dir;
    }

    Outcome Exec(const fs::path& dir, const std::string& command) {
        Outcome run;
        std::string full = "cd '";
        full += dir.string();
        full += "' && ";
        full += command;
        full += " 2>/dev/null";
        FILE* p = popen(full.c_str(), "r");
        if (!p) return run;
        char buffer[1024];
        std::string text;
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        const int status = pclose(p);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        size_t at = 0;
        while (at < text.size()) {
            const size_t nl = text.find('\n', at);
            run.lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return run;
    }

    // A program of the build folder with the data folder and more options.
    std::string Command(const char* program, const std::string& args) const {
        std::string command;
        command += '\'';
        command += (build_ / program).string();
        command += "' --data '";
        command += (data_.empty() ? build_ : data_).string();
        command += "' ";
        command += args;
        return command;
    }

    // The robot in dir; its script is dir/robot.txt.
    Outcome Robot(const fs::path& dir, const std::string& args) {
        std::string all = "--script robot.txt ";
        all += args;
        return Exec(dir, Command("bixtalmor-robot", all));
    }

    // The robot's script replayed by the runner in another folder.
    Outcome Replay(const fs::path& robotDir, const fs::path& replayDir) {
        std::string args = "--script '";
        args += (robotDir / "robot.txt").string();
        args += '\'';
        return Exec(replayDir, Command("bixtalmor-headless", args));
    }

    fs::path build_;
    fs::path data_;  // the data folder when not the build's
    std::vector<fs::path> dirs_;
};

// A new game: levels 1 to 3, the card round after level 3 with every pair
// found (points and a life), and level 4 reached in world 2, where two
// enemies come out.
TEST_F(RobotGame, FirstWorldCardRoundAndWorldTwo) {
    const fs::path dir = NewFolder();
    const Outcome run = Robot(dir, "--stop-at-level 4");
    ASSERT_EQ(run.code, 0);
    const int32_t score = PelletsOf(1) + PelletsOf(2) + PelletsOf(3) + kFullCardRound;
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(4, score, 4, 3)}));
    EXPECT_NE(run.find("robot: level 4 (world 2, 2 enemies)"), "");
    EXPECT_NE(run.find("robot: level 3 (world 1, 1 enemies)"), "");

    const Outcome replay = Replay(dir, NewFolder());
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

// The sample maze pack played through: its three levels in their worlds
// (2, 5 and 8, with as many enemies), no card round after the last level,
// the ending and the pack's own high-score table; the official table is
// not touched.  The runner given the same pack replays it to the same end.
TEST_F(RobotGame, SamplePackPlayedThroughIntoItsOwnTable) {
    const fs::path dir = NewFolder();
    const std::string pack = "--pack '" + (fs::path(BIX_SOURCE_DIR) / "data/packs/sample").string() + "' ";
    const Outcome run = Robot(dir, pack);
    ASSERT_EQ(run.code, 0);
    EXPECT_NE(run.find("robot: level 1 (world 2, 2 enemies)"), "");
    EXPECT_NE(run.find("robot: level 2 (world 5, 5 enemies)"), "");
    EXPECT_NE(run.find("robot: level 3 (world 8, 8 enemies)"), "");
    EXPECT_EQ(run.find("robot: level 4"), "");
    // 382 pellets of one point each, three lives and blasts left.
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(3, 382, 3, 3)}));
    const std::vector<uint8_t> table = ReadBytes(dir / "HighScore-sample.dat");
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(table[4] | table[5] << 8, 382);  // the robot's name at the top
    EXPECT_FALSE(fs::exists(dir / "HighScore.dat"));

    const fs::path again = NewFolder();
    const Outcome replay =
        Exec(again, Command("bixtalmor-headless", pack + "--script '" + (dir / "robot.txt").string() + "'"));
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

// The whole game: all 30 levels with the nine card rounds, the ending, a
// typed name in the high-score table.  Half a minute of CPU (ten times that
// under the sanitizers), so `make robot` runs it, with BIX_ROBOT_FULL=1;
// the tests here play levels 1-3 and, from a saved game, 28-30.
TEST_F(RobotGame, AllThirtyLevelsIntoTheHighScoreTable) {
    if (!std::getenv("BIX_ROBOT_FULL"))
        GTEST_SKIP() << "the whole game runs in make robot (BIX_ROBOT_FULL=1)";
    const fs::path dir = NewFolder();
    const Outcome run = Robot(dir, "--name R2D");
    ASSERT_EQ(run.code, 0);
    int32_t score = 9 * kFullCardRound;
    for (int32_t level = 1; level <= 30; ++level) score += PelletsOf(level);
    // Nine rounds each give a life, up to six.
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(30, score, 6, 3)}));

    // The first line of the table: "R2D" as glyphs (character 48 + glyph)
    // and the score; the rest empty.
    const std::vector<uint8_t> table = ReadBytes(dir / "HighScore.dat");
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(table[0], 'R' - 48);
    EXPECT_EQ(table[1], '2' - 48);
    EXPECT_EQ(table[2], 'D' - 48);
    EXPECT_EQ(table[4] | table[5] << 8 | table[6] << 16 | table[7] << 24, score);
    for (size_t i = 8; i < table.size(); ++i) EXPECT_EQ(table[i], 0) << "byte " << i;

    const fs::path again = NewFolder();
    const Outcome replay = Replay(dir, again);
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
    EXPECT_EQ(ReadBytes(again / "HighScore.dat"), table);
}

// A saved game of level 28 (1234 points, 2 lives) loaded from the menu's
// LOAD GAME: levels 28 to 30 are played to the end of the game.
TEST_F(RobotGame, SavedGameResumedAtLevel28) {
    const uint8_t save[16] = {0xD2, 0x04, 0, 0, 2, 0, 0, 0, 28, 0, 0, 0, 0xA4, 0x1F, 0, 0};
    const fs::path dir = NewFolder(), again = NewFolder();
    for (const fs::path& d : {dir, again}) {
        std::ofstream out(d / "late.bix", std::ios::binary);
        out.write(reinterpret_cast<const char*>(save), sizeof save);
    }
    const Outcome run = Robot(dir, "--load late.bix --name ZZZ");
    ASSERT_EQ(run.code, 0);
    const int32_t score = 1234 + PelletsOf(28) + PelletsOf(29) + PelletsOf(30);
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(30, score, 2, 3)}));
    EXPECT_NE(run.find("robot: level 28 (world 10, 10 enemies)"), "");
    const std::vector<uint8_t> table = ReadBytes(dir / "HighScore.dat");
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(table[0], 'Z' - 48);

    const Outcome replay = Replay(dir, again);
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

// Without the immunity mode the first enemy catches the robot on level 1:
// the level starts again as it stands, the eaten pellets gone, one life less.
TEST_F(RobotGame, LostLifeRestartsTheLevelWithItsPelletsEaten) {
    const fs::path dir = NewFolder();
    const Outcome run = Robot(dir, "--no-immunity --stop-after-life-lost");
    ASSERT_EQ(run.code, 0);
    const std::string note = run.find("robot: life lost on level 1:");
    ASSERT_NE(note, "") << "no life was lost";
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(note, m,
                          std::regex("caught with lives=(\\d+) score=(\\d+) eaten=(\\d+) total=(\\d+); "
                                     "restarted with lives=(\\d+) score=(\\d+) eaten=(\\d+) left=(\\d+) "
                                     "cell=(\\d+) enemies=(\\d+) home=(\\d+)")))
        << note;
    auto at = [&](int i) { return std::stoi(m[i].str()); };
    const int32_t eaten = at(3), total = at(4);
    EXPECT_EQ(at(1), 3);
    EXPECT_GT(eaten, 0) << "caught before the first pellet proves little";
    EXPECT_EQ(total, PelletsOf(1));
    EXPECT_EQ(at(5), 2) << "one life fewer";
    EXPECT_EQ(at(6), at(2)) << "the score stays";
    EXPECT_EQ(at(7), eaten) << "the count of eaten pellets stays";
    EXPECT_EQ(at(8), total - eaten) << "the eaten pellets stay eaten on the board";
    EXPECT_EQ(at(9), 159) << "the player is back on the start cell";
    EXPECT_EQ(at(10), 1) << "world 1 has one enemy";
    EXPECT_EQ(at(11), 1) << "the enemy is back on its home cell";
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(1, eaten, 2, 3)}));

    const Outcome replay = Replay(dir, NewFolder());
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

// --- fair play: no immunity, the enemies seen and kept away from ----------------------

// The levels the notes say were finished, in order.
std::vector<int32_t> FinishedLevels(const Outcome& run) {
    std::vector<int32_t> levels;
    const std::regex finished("robot: level (\\d+) finished");
    for (const std::string& l : run.lines) {
        std::smatch m;
        if (std::regex_search(l, m, finished)) levels.push_back(std::stoi(m[1].str()));
    }
    return levels;
}

std::vector<int32_t> Levels(int32_t first, int32_t last) {
    std::vector<int32_t> v;
    for (int32_t n = first; n <= last; ++n) v.push_back(n);
    return v;
}

// Fair play through level 1 (its one enemy caught or dodged on the way):
// the same end every time, and the runner replays it.
TEST_F(RobotGame, FairPlayFinishesTheFirstLevel) {
    const fs::path dir = NewFolder();
    const Outcome run = Robot(dir, "--fair --stop-at-level 2");
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(FinishedLevels(run), Levels(1, 1));
    EXPECT_EQ(run.find("robot: caught"), "") << "the first enemy never catches the robot";
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(2, PelletsOf(1), 3, 3)}));
    const Outcome replay = Replay(dir, NewFolder());
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

// The whole game played fair from a new game (make robot): it finishes
// levels 1 to 26 and loses its last life on level 27.  Where it ends, with
// which score, is a regression of everything the enemies do (and of the
// mazes: a changed maze changes it too).
TEST_F(RobotGame, FairPlayFromANewGame) {
    if (!std::getenv("BIX_ROBOT_FULL"))
        GTEST_SKIP() << "the whole fair game runs in make robot (BIX_ROBOT_FULL=1)";
    const fs::path dir = NewFolder();
    const Outcome run = Robot(dir, "--fair --name FAI");
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(FinishedLevels(run), Levels(1, 26));
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(27, 5044, 0, 0)}));
    const Outcome replay = Replay(dir, NewFolder());
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

// The last world, ten enemies, played fair from a saved game of level 28
// (1234 points, 2 lives): levels 28, 29 and 30 are finished without a life
// lost, with one blast left on the last.
TEST_F(RobotGame, FairPlayTheLastWorldFromASavedGame) {
    if (!std::getenv("BIX_ROBOT_FULL"))
        GTEST_SKIP() << "the last world played fair runs in make robot (BIX_ROBOT_FULL=1)";
    const uint8_t save[16] = {0xD2, 0x04, 0, 0, 2, 0, 0, 0, 28, 0, 0, 0, 0xA4, 0x1F, 0, 0};
    const fs::path dir = NewFolder(), again = NewFolder();
    for (const fs::path& d : {dir, again}) {
        std::ofstream out(d / "late.bix", std::ios::binary);
        out.write(reinterpret_cast<const char*>(save), sizeof save);
    }
    const Outcome run = Robot(dir, "--fair --load late.bix --name ZZZ");
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(FinishedLevels(run), Levels(28, 30));
    EXPECT_NE(run.find("robot: level 28 (world 10, 10 enemies)"), "");
    const int32_t score = 1234 + PelletsOf(28) + PelletsOf(29) + PelletsOf(30);
    EXPECT_EQ(run.gameLines(), (std::vector<std::string>{"exit: 0", StateLine(30, score, 2, 1)}));
    const Outcome replay = Replay(dir, again);
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.gameLines(), run.gameLines());
}

}  // namespace

namespace {

// A saved game the robot cannot start from ends its run with code 4 and a
// note of why, the window closed and nothing else shown.
TEST_F(RobotGame, SavedGameThatCannotStartEndsTheRun) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty: no file at all
        const char* note;
    } cases[] = {
        {"no such file", {}, "robot: the saved game could not be chosen in the file picker"},
        {"sixteen zero bytes", std::vector<uint8_t>(16, 0), "robot: no game started from the menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = NewFolder();
        if (!c.bytes.empty()) {
            std::ofstream out(dir / "bad.bix", std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        const Outcome run = Robot(dir, "--load bad.bix");
        EXPECT_EQ(run.code, 4);
        EXPECT_NE(run.find(c.note), "");
        EXPECT_EQ(run.find("message:"), "");
        EXPECT_EQ(run.find("exit:"), "exit: 0");
        EXPECT_FALSE(fs::exists(dir / "HighScore.dat")) << "a closed window writes no table";
    }
}

}  // namespace

namespace {

// A maze the robot cannot finish stops it at that level with the reason,
// before it presses a key there.
TEST_F(RobotGame, UnfinishableMazeEndsTheRunWithItsReason) {
    data_ = NewFolder();
    for (const char* folder : {"Bitmaps", "Sounds"})
        fs::create_directory_symlink(build_ / folder, data_ / folder);
    fs::create_directory(data_ / "Levels");
    for (const auto& entry : fs::directory_iterator(build_ / "Levels"))
        fs::create_symlink(entry.path(), data_ / "Levels" / entry.path().filename());
    // Level 2's right tunnel mouth holds a pellet in its file.
    fs::remove(data_ / "Levels" / "Lvl2.flr");
    fs::copy_file(build_ / "Levels" / "Lvl2.flr", data_ / "Levels" / "Lvl2.flr");
    {
        std::fstream f(data_ / "Levels" / "Lvl2.flr", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(159 * 12 + 8);
        const char pellet[4] = {1, 0, 0, 0};
        f.write(pellet, sizeof pellet);
    }
    const Outcome run = Robot(NewFolder(), "");
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.find("robot: level 2 cannot be finished: a pellet on tunnel mouth 159 can never be eaten"),
              "");
    EXPECT_EQ(run.find("state:"), StateLine(2, PelletsOf(1), 3, 3));
}

}  // namespace
