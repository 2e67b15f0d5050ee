// Maze packs given to the runner: with --level the pack starts at once at
// that level (its last when it has fewer); a broken pack is refused with
// its message and the official game is played at the same level.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace game_test {
namespace {

class PackRun : public GameRun {};

TEST_F(PackRun, APackWithALevelStartsThereInItsWorld) {
    const std::string pack = (fs::path(BIX_SOURCE_DIR) / "data/packs/sample").string();
    const RunResult r = Run(std::string(kToMenu) + "30000 close\n", {"--pack", pack, "--level", "2"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "exit: 0\nstate: level=2 score=0 lives=3 blasts=3\n");
    // Past its last level: the last.
    const RunResult last = Run(std::string(kToMenu) + "30000 close\n", {"--pack", pack, "--level", "30"});
    EXPECT_EQ(last.out, "exit: 0\nstate: level=3 score=0 lives=3 blasts=3\n");
}

TEST_F(PackRun, ABrokenPackIsRefusedAndTheOfficialGameIsPlayed) {
    const fs::path dir = TempDir("packs") / "broken";
    fs::create_directories(dir);
    Put(dir / "pack.txt", "name = Broken\nlevel = gone.txt 1\n");
    const RunResult r = Run(std::string(kToMenu) + "30000 close\n", {"--pack", dir.string(), "--level", "7"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "message: This maze pack cannot be played: broken/gone.txt: cannot be read\n"
              "exit: 0\nstate: level=7 score=0 lives=3 blasts=3\n");
}

TEST_F(PackRun, AMissingPackFolderIsAWrongCommandLine) {
    const RunResult r = Run("", {"--pack", "/no/such/pack"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no folder \"/no/such/pack\""), std::string::npos) << r.err;
}

}  // namespace
}  // namespace game_test
