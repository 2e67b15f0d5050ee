// bixtalmor-maze, the maze packs' compiler for authors: check answers 0 for
// a pack that keeps every rule and 1 with the first fault of every broken
// file; sheet draws the pack's maps.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    // Stays -1 when the command could not be started, and is set to -1 when it did not exit
    // normally, so neither passes for one of the tool's own codes 0, 1 and 2.
    int code = -1;
    std::string out;  // stdout and stderr together
};

// The arguments go through the shell as they are, so callers put their own quotes around paths.
ToolRun Maze(const std::string& args) {
    ToolRun r;
    const std::string command = std::string("'") + BIX_MAZE_TOOL + "' " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[1024];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    // The output is read to its end first, since a tool blocked on a full pipe would never exit.
    // pclose gives a wait status, not the exit code, hence the macros below.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const fs::path kSample = fs::path(BIX_DATA_DIR) / "packs/sample";

TEST(MazeTool, TheSamplePackKeepsEveryRule) {
    const ToolRun r = Maze("check '" + kSample.string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "sample: \"Sampler\", 3 levels, every rule kept\n");
}

TEST(MazeTool, EveryBrokenFileIsNamedWithItsFirstFault) {
    testutil::ScopedTempDir tmp("bix_mazetool_");
    const fs::path dir = tmp.path / "mine";
    fs::create_directories(dir);
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the tool runs. c.txt is listed but never written, to give a second broken file after the
    // good b.txt.
    std::ofstream(dir / "pack.txt") << "name = Mine\nlevel = a.txt 1\nlevel = b.txt 2\nlevel = c.txt 3\n";
    // The edit below counts from the header: its 7 characters lead to row 0, and a row takes 21
    // with its newline, so row 4, column 9 is 4 * 21 + 9 = 93 further on.
    std::string a = Slurp(kSample / "corridors.txt");
    // Cell 89, the enemies' home (row 4, column 9), walled up: the file's line 7.
    a[a.find("\ncells\n") + 7 + 4 * 21 + 9] = '#';
    std::ofstream(dir / "a.txt") << a;
    std::ofstream(dir / "b.txt") << Slurp(kSample / "crossings.txt");
    const ToolRun r = Maze("check '" + dir.string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "mine/a.txt: line 7: cell 89 (row 4, column 9) must be open\n"
              "mine/c.txt: cannot be read\n"
              "bixtalmor-maze: 2 broken files: the game refuses this pack\n");
    // No sheet of a broken pack.
    EXPECT_EQ(Maze("sheet '" + dir.string() + "' '" + (tmp.path / "maps.bmp").string() + "'").code, 1);
    EXPECT_FALSE(fs::exists(tmp.path / "maps.bmp"));
}

TEST(MazeTool, TheSheetHoldsOneMapPerLevel) {
    testutil::ScopedTempDir tmp("bix_mazetool_");
    const fs::path out = tmp.path / "maps.bmp";
    const ToolRun r = Maze("sheet '" + kSample.string() + "' '" + out.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string bmp = Slurp(out);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Each byte goes through uint8_t first, because a signed char would extend its sign: 224 is
    // stored as 0xE0, which would read as -32.
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24;
    };
    // Three maps of 240 x 180 in a row, 14 pixels apart, a 16-pixel label each.
    EXPECT_EQ(le32(18), 776u);
    // The 14 pixels also run round the edge: 14 + 3 * (240 + 14) = 776 across, and 14 + 180 + 16 +
    // 14 = 224 down.
    EXPECT_EQ(le32(22), 224u);
}

TEST(MazeTool, AWrongCommandLineShowsTheUsage) {
    for (const char* args : {"", "check", "draw x", "sheet x", "check a b"}) {
        const ToolRun r = Maze(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.out.find("usage: bixtalmor-maze check DIR"), std::string::npos) << args;
    }
    // A well-formed command on a folder that does not exist is a failed check, code 1, not a usage
    // error.
    const ToolRun missing = Maze("check /no/such/folder");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "bixtalmor-maze: /no/such/folder is not a folder\n");
}

}  // namespace
