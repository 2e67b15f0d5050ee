/*
 * Writes floor and wall files made up in memory into a temporary Levels folder, loads them through
 * the level code and compares the global tables with what was written. Floor files are built from
 * a formula over level and cell index, so any record can be worked out again for the check. The
 * tables are filled with marker bytes before each test, which shows whether a refused file changed
 * them. The wall loader takes its level number from gLevel, so tests set that first, and the
 * fixture restores it.
 */
#include "levels/levels.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"

namespace fs = std::filesystem;

namespace {

// The value is made unsigned so that the shifts are plain bit moves for negative numbers too: -2
// is written as FE FF FF FF.
void PutLE32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The record a test level n holds at index i.
LevelCell FixtureCell(int32_t n, int32_t i) {
    // The remainder keeps the type within the allowed range, and adding n makes two neighbouring
    // levels differ at every index.
    return {CellColumn(i) * 32, CellRow(i) * 32, (n + i) % MAP_CELL_TYPES};
}

// Each record is x, y and type at four bytes each, so record i starts at byte 12 * i and its type
// at 12 * i + 8.
std::vector<uint8_t> FloorBytes(int32_t n) {
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < LEVEL_CELLS; ++i) {
        const LevelCell c = FixtureCell(n, i);
        PutLE32(out, c.x);
        PutLE32(out, c.y);
        PutLE32(out, c.type);
    }
    return out;
}

// It returns nothing because the ASSERT macros need a void function. A failure in here marks the
// test as failed, but the caller goes on.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

std::string FloorPath(int32_t n) { return "Levels/Lvl" + std::to_string(n) + ".flr"; }
// The game is handed names with a backslash, while the tests write the same file with a slash, so
// loading by this name also covers the path translation.
std::string FloorName(int32_t n) { return "Levels\\Lvl" + std::to_string(n) + ".flr"; }

bool SameCell(const LevelCell& a, const LevelCell& b) { return a.x == b.x && a.y == b.y && a.type == b.type; }

// Every test runs in a folder of its own with a Levels folder in it.
class LevelFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = fs::current_path();
        dir_ = testutil::MakeTempDir("levels_test_", oldDir_);
        ASSERT_FALSE(dir_.empty());
        fs::current_path(dir_);
        fs::create_directory("Levels");
        savedLevel_ = gLevel;
        // The tables are global and outlive a test. These marker bytes replace what the last one
        // loaded with values that no fixture record holds.
        std::memset(gLevelCells, 0x11, sizeof gLevelCells);
        std::memset(WallMap, 0x22, sizeof WallMap);
    }
    void TearDown() override {
        gLevel = savedLevel_;
        // The folder is left before it is removed, or the process would stand in a folder that no
        // longer exists.
        fs::current_path(oldDir_);
        testutil::RemoveTempDir(dir_);
    }
    static LevelCell Untouched() {
        LevelCell c;
        std::memset(&c, 0x11, sizeof c);
        return c;
    }

    fs::path oldDir_, dir_;
    int32_t savedLevel_ = 0;
};

TEST_F(LevelFilesTest, AllThirtyFloorFilesLoadAtTheirBase) {
    for (int32_t n = 1; n <= LEVEL_COUNT; ++n) WriteFile(FloorPath(n), FloorBytes(n));
    ASSERT_EQ(InitLevels(), 1);
    for (int32_t n = 1; n <= LEVEL_COUNT; ++n)
        for (int32_t i = 0; i < LEVEL_CELLS; ++i)
            ASSERT_TRUE(SameCell(gLevelCells[LevelBaseOf(n) + i], FixtureCell(n, i)))
                << "level " << n << " cell " << i;
    // Written out as a number so that a wrong base cannot hide behind the same helper on both
    // sides: (4 - 1) * 300 = 900.
    EXPECT_EQ(LevelBaseOf(4), 900);
    EXPECT_TRUE(SameCell(gLevelCells[900], FixtureCell(4, 0)));
    EXPECT_TRUE(SameCell(gLevelCells[29 * 300 + 299], FixtureCell(30, 299)));
}

TEST_F(LevelFilesTest, MissingLastFloorFileFailsAfterTheOthersWereRead) {
    for (int32_t n = 1; n <= 29; ++n) WriteFile(FloorPath(n), FloorBytes(n));
    EXPECT_EQ(InitLevels(), 0);
    // Levels before the missing one stay loaded, so a failed InitLevels does not clear the table.
    EXPECT_TRUE(SameCell(gLevelCells[LevelBaseOf(29) + 299], FixtureCell(29, 299)));
    for (int32_t i = 0; i < LEVEL_CELLS; ++i)
        ASSERT_TRUE(SameCell(gLevelCells[LevelBaseOf(30) + i], Untouched())) << i;
}

TEST_F(LevelFilesTest, DamagedFloorFileLeavesTheLevelAsItWas) {
    WriteFile(FloorPath(5), FloorBytes(5));
    ASSERT_EQ(LoadLevelFile(FloorName(5).c_str(), 5), 1);

    struct Case {
        const char* what;
        size_t length;       // bytes kept of level 6's file
        int32_t cell, type;  // a type written over one cell, or cell -1
    } cases[] = {
        {"empty", 0, -1, 0},
        {"one byte short", FLOOR_FILE_BYTES - 1, -1, 0},
        {"half the records", FLOOR_FILE_BYTES / 2, -1, 0},
        {"type 18 in the last cell", FLOOR_FILE_BYTES, 299, 18},
        {"negative type", FLOOR_FILE_BYTES, 0, -1},
        {"huge type", FLOOR_FILE_BYTES, 150, INT32_MAX},
    };
    for (const Case& c : cases) {
        // The damaged bytes come from level 6 while the table holds level 5, so even one record
        // copied before the refusal would show.
        std::vector<uint8_t> bytes = FloorBytes(6);
        if (c.cell >= 0) {
            std::vector<uint8_t> t;
            PutLE32(t, c.type);
            // For cell 299 the type is at 12 * 299 + 8 = 3596, the last four bytes of the file.
            std::memcpy(&bytes[12 * c.cell + 8], t.data(), 4);
        }
        // Cutting comes after the patch, since the patch needs the full length to write into.
        bytes.resize(c.length);
        WriteFile(FloorPath(5), bytes);
        EXPECT_EQ(LoadLevelFile(FloorName(5).c_str(), 5), 0) << c.what;
        for (int32_t i = 0; i < LEVEL_CELLS; ++i)
            ASSERT_TRUE(SameCell(gLevelCells[LevelBaseOf(5) + i], FixtureCell(5, i)))
                << c.what << ", cell " << i;
    }
    // Type 17, the gate, is a file type.
    std::vector<uint8_t> bytes = FloorBytes(6);
    // Writing the low byte is enough, because the fixture's types are small and the other three
    // bytes are already zero.
    bytes[12 * 109 + 8] = 17;
    WriteFile(FloorPath(5), bytes);
    EXPECT_EQ(LoadLevelFile(FloorName(5).c_str(), 5), 1);
    EXPECT_EQ(gLevelCells[LevelBaseOf(5) + 109].type, 17);
}

TEST_F(LevelFilesTest, RecordsAreLittleEndianAndKeptAsStored) {
    std::vector<uint8_t> bytes = FloorBytes(1);
    std::vector<uint8_t> rec;
    PutLE32(rec, -2);  // x not at column * 32: drawn where it says
    // Four different bytes, stored as 04 03 02 01, so any wrong byte order gives another number.
    PutLE32(rec, 0x01020304);
    PutLE32(rec, 3);
    std::memcpy(&bytes[12 * 21], rec.data(), 12);
    WriteFile(FloorPath(1), bytes);
    ASSERT_EQ(LoadLevelFile(FloorName(1).c_str(), 1), 1);
    EXPECT_EQ(gLevelCells[21].x, -2);
    EXPECT_EQ(gLevelCells[21].y, 0x01020304);
    EXPECT_EQ(gLevelCells[21].type, 3);
}

TEST_F(LevelFilesTest, LevelNumberOutsideTheGameIsRefused) {
    WriteFile(FloorPath(1), FloorBytes(1));
    // The file itself is valid, so only the level number can be the cause of the refusal.
    for (int32_t n : {0, -1, 31, INT32_MAX, INT32_MIN})
        EXPECT_EQ(LoadLevelFile(FloorName(1).c_str(), n), 0) << n;
    EXPECT_EQ(LoadLevelFile(nullptr, 1), 0);
    EXPECT_EQ(LoadLevelFile("Levels\\Nothing.flr", 1), 0);
    EXPECT_TRUE(SameCell(gLevelCells[0], Untouched()));
}

TEST_F(LevelFilesTest, WallMapIsReadRowMajorForTheCurrentLevel) {
    std::vector<uint8_t> bytes;
    // The values tell the cells apart and start below zero: row 0, column 0 holds -7, column 1
    // holds -6, and row 1, column 0 holds 93. Swapped rows and columns or a lost sign would show.
    for (int32_t row = 0; row < LEVEL_ROWS; ++row)
        for (int32_t col = 0; col < LEVEL_COLUMNS; ++col) PutLE32(bytes, row * 100 + col - 7);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(WALL_FILE_BYTES));
    WriteFile("Levels/Lvl12.3DD", bytes);
    gLevel = 12;
    ASSERT_EQ(LoadWallMap(), 1);
    for (int32_t row = 0; row < LEVEL_ROWS; ++row)
        for (int32_t col = 0; col < LEVEL_COLUMNS; ++col)
            ASSERT_EQ(WallMap[row][col], row * 100 + col - 7) << row << "," << col;
}

TEST_F(LevelFilesTest, ShortOrMissingWallFileLeavesTheWallMap) {
    int32_t before[LEVEL_ROWS][LEVEL_COLUMNS];
    std::memcpy(before, WallMap, sizeof before);
    // One byte short and full of fives, so a loader that copied before checking the length would
    // change the map.
    std::vector<uint8_t> bytes(WALL_FILE_BYTES - 1, 5);
    WriteFile("Levels/Lvl3.3DD", bytes);
    gLevel = 3;
    EXPECT_EQ(LoadWallMap(), 0);
    gLevel = 4;  // no file
    EXPECT_EQ(LoadWallMap(), 0);
    // The numbers just outside 1 to 30 must be refused as well.
    for (int32_t level : {0, 31}) {
        gLevel = level;
        EXPECT_EQ(LoadWallMap(), 0) << level;
    }
    EXPECT_EQ(std::memcmp(before, WallMap, sizeof before), 0);
}

}  // namespace
