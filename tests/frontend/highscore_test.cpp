// The high-score table: ranks, the file, the name entry on the glyph grid and
// the table on screen, with pictures and glyphs of plain colours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "as_nobody.h"
#include "common/temp_dir.h"
#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/input.h"
#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kEnterColour = 0x0841;
constexpr uint16_t kTableColour = 0x1082;
constexpr uint16_t kFrameColour = 0xF800;
uint16_t GlyphColour(int32_t g) { return static_cast<uint16_t>(0x2000 + g); }

std::vector<uint8_t> TableBytes(const std::vector<HighScoreEntry>& rows) {
    HighScoreEntry table[HIGH_SCORE_COUNT] = {};
    for (size_t i = 0; i < rows.size() && i < 3; ++i) table[i] = rows[i];
    std::vector<uint8_t> bytes(HIGH_SCORE_FILE_BYTES);
    EncodeHighScores(table, bytes.data());
    return bytes;
}

HighScoreEntry Entry(uint8_t a, uint8_t b, uint8_t c, int32_t score, uint8_t unused = 0) {
    HighScoreEntry e;
    e.name[0] = a;
    e.name[1] = b;
    e.name[2] = c;
    e.unused = unused;
    e.score = score;
    return e;
}

void FillImage(BitmapImage* image, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
    ASSERT_EQ(CreateBitmapImage(image, x, y, w, h, 1), 1);
    for (int32_t i = 0; i < w * h; ++i) image->pixels[i] = colour;
    image->attr |= IMAGE_LOADED;
}

uint16_t FramePixel(int32_t x, int32_t y) { return HeadlessLastFrame()[static_cast<size_t>(y) * 640 + x]; }

class HighScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildDir_ = fs::current_path();
        dir_ = testutil::MakeTempDir("bix_scores_");
        ASSERT_FALSE(dir_.empty());
        std::snprintf(gStartDir, sizeof gStartDir, "%s", dir_.c_str());

        HeadlessReset();
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        ASSERT_EQ(InitInput(), 1);
        ASSERT_EQ(InitKeyboard(), 1);
        FillImage(&gEnterImage, 0, 0, 640, 480, kEnterColour);
        FillImage(&gHighScoreImage, 0, 0, 640, 480, kTableColour);
        // The letter frame: a border around a black (see-through) middle.
        FillImage(&gLetterSelImage, 0, 0, 40, 40, 0);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                if (x < 2 || y < 2 || x >= 38 || y >= 38) gLetterSelImage.pixels[y * 40 + x] = kFrameColour;
        for (int32_t g = 0; g < NAME_GLYPHS; ++g) {
            std::memset(&gFontBobs[g], 0, sizeof gFontBobs[g]);
            ASSERT_EQ(CreateBob(&gFontBobs[g], 0, 0, 32, 32, 1, BOB_SINGLE_FRAME, 0), 1);
            Surface* s = gFontBobs[g].images[0];
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x)
                    reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                        GlyphColour(g);
            ShowBob(&gFontBobs[g]);
        }
        gUpKeyDelay = gDownKeyDelay = gLeftKeyDelay = gRightKeyDelay = gEnterKeyDelay = 0;
        savedScore_ = gScore;
    }
    void TearDown() override {
        for (Bob& b : gFontBobs) DestroyBob(&b);
        DestroyBitmapImage(&gEnterImage);
        DestroyBitmapImage(&gHighScoreImage);
        DestroyBitmapImage(&gLetterSelImage);
        CloseDisplay();
        gScore = savedScore_;
        gStartDir[0] = 0;
        fs::current_path(buildDir_);
        testutil::RemoveTempDir(dir_);
    }

    fs::path File() const { return dir_ / "HighScore.dat"; }

    void WriteFile(const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(File().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::vector<uint8_t> ReadFile() const {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen(File().c_str(), "rb");
        if (!f) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }

    // Enter pressed at each of the times (ms after the grid has come up).
    static void ScriptEnters(const std::vector<uint32_t>& times) {
        for (uint32_t t : times) HeadlessScriptTap(1000 + t, DIK_RETURN, 40);
    }

    fs::path buildDir_, dir_;
    int32_t savedScore_ = 0;
};

TEST(HighScoreTable, RanksAndShifts) {
    HighScoreEntry table[3] = {Entry(1, 1, 1, 900), Entry(2, 2, 2, 500, 7), Entry(3, 3, 3, 100)};
    EXPECT_EQ(HighScoreRankOf(table, 901), 0);
    EXPECT_EQ(HighScoreRankOf(table, 500), 2);  // below the equal score
    EXPECT_EQ(HighScoreRankOf(table, 100), -1);
    const HighScoreEntry empty[3] = {};
    EXPECT_EQ(HighScoreRankOf(empty, 0), -1);
    EXPECT_EQ(HighScoreRankOf(empty, 1), 0);

    const uint8_t name[3] = {9, 9, 9};
    InsertHighScore(table, 1, name, 600);
    EXPECT_EQ(table[0].score, 900);
    EXPECT_EQ(table[1].score, 600);
    EXPECT_EQ(table[1].name[0], 9);
    EXPECT_EQ(table[1].unused, 7);  // the line taken over keeps its byte
    EXPECT_EQ(table[2].score, 500);
    EXPECT_EQ(table[2].name[0], 2);
}

TEST_F(HighScoreTest, AFirstGameCreatesTheFileWithTheNameAtTheTop) {
    gScore = 1500;
    // '0' where the cursor starts, '1' one to the right, then the glyph
    // below it (13).
    ScriptEnters({100, 1000, 2000});
    HeadlessScriptTap(1000 + 400, DIK_RIGHT, 40);
    HeadlessScriptTap(1000 + 1400, DIK_DOWN, 40);
    ASSERT_EQ(RunHighScoreEntry(), 1);
    const std::vector<uint8_t> expected = {0, 1, 13, 0, 0xDC, 0x05, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0,  0, 0,    0,    0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadFile(), expected);
    EXPECT_EQ(gHighScoreRank, 0);
}

TEST_F(HighScoreTest, AnEqualScoreGoesBelowAndTheLastDropsOut) {
    WriteFile(TableBytes({Entry(10, 11, 12, 900), Entry(13, 14, 15, 500), Entry(16, 17, 18, 100)}));
    gScore = 500;
    ScriptEnters({100, 1000, 2000});  // the same glyph three times
    ASSERT_EQ(RunHighScoreEntry(), 1);
    EXPECT_EQ(ReadFile(), TableBytes({Entry(10, 11, 12, 900), Entry(13, 14, 15, 500), Entry(0, 0, 0, 500)}));
}

TEST_F(HighScoreTest, AScoreThatDoesNotEnterAsksForNoName) {
    const std::vector<uint8_t> stored =
        TableBytes({Entry(10, 11, 12, 900), Entry(13, 14, 15, 500), Entry(16, 17, 18, 100)});
    WriteFile(stored);
    for (int32_t score : {100, 0, -40}) {
        gScore = score;
        EXPECT_EQ(RunHighScoreEntry(), 0) << score;
    }
    EXPECT_EQ(HeadlessFrameCount(), 0);
    EXPECT_EQ(ReadFile(), stored);
    EXPECT_EQ(gHighScores[2].score, 100);  // the table is there to be shown
}

TEST_F(HighScoreTest, EscLeavesTheFileAsItWas) {
    const std::vector<uint8_t> stored = TableBytes({Entry(10, 11, 12, 900)});
    WriteFile(stored);
    gScore = 2000;
    ScriptEnters({100});
    HeadlessScriptTap(1000 + 800, DIK_ESCAPE, 40);
    EXPECT_EQ(RunHighScoreEntry(), 0);
    EXPECT_EQ(ReadFile(), stored);
}

// A damaged file never costs the scores it still holds: a short one gives
// its whole records (the rest empty), a long one its first three.
TEST_F(HighScoreTest, ADamagedFileKeepsItsWholeRecords) {
    const std::vector<uint8_t> three =
        TableBytes({Entry(1, 2, 3, 900), Entry(4, 5, 6, 500), Entry(7, 8, 9, 100)});
    struct Case {
        size_t keep;      // bytes of the table written
        size_t extra;     // stray bytes after them
        int32_t records;  // whole records read back
    } cases[] = {{24, 1, 3}, {16, 0, 2}, {13, 0, 1}, {7, 0, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(three.begin(), three.begin() + static_cast<long>(c.keep));
        bytes.resize(bytes.size() + c.extra, 0xEE);
        WriteFile(bytes);
        gScore = 50;  // enters only a table with a free row
        EXPECT_EQ(LoadHighScores(), c.records < 3 ? 1 : 0) << c.keep;
        const int32_t scores[3] = {900, 500, 100};
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(gHighScores[i].score, i < c.records ? scores[i] : 0) << c.keep << " row " << i;
        EXPECT_EQ(ReadFile(), bytes) << "reading never rewrites the file";
    }
}

TEST_F(HighScoreTest, TheFileRoundTripsThroughTheTable) {
    const std::vector<uint8_t> stored =
        TableBytes({Entry(47, 20, 3, 123456, 0x5A), Entry(1, 2, 3, 99), Entry(4, 5, 6, 1)});
    WriteFile(stored);
    gScore = 1;  // beats none of them, not even the 1 (2 would)
    ASSERT_EQ(LoadHighScores(), 0);
    EXPECT_EQ(gHighScores[0].unused, 0x5A);
    EXPECT_EQ(gHighScores[2].score, 1);
    std::remove(File().c_str());
    SaveHighScores();
    EXPECT_EQ(ReadFile(), stored);
}

// A table that is there but cannot be read is never replaced: no name is
// asked for, the table shown is empty, the file keeps its bytes and mode.
// Checked as a user without root's right to read every file, in a folder
// that user may write (so replacing the file would work).
TEST_F(HighScoreTest, AnUnreadableTableIsLeftAsItIs) {
    const std::vector<uint8_t> stored = TableBytes({Entry(1, 2, 3, 900), Entry(4, 5, 6, 500)});
    WriteFile(stored);
    ASSERT_EQ(chmod(File().c_str(), 0200), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    struct stat before;
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    gScore = 1500;
    ScriptEnters({100, 1000, 2000});
    std::string why;
    const int result = as_nobody::Run(
        [] {
            if (RunHighScoreEntry() != 0) return 1;
            if (HeadlessFrameCount() != 0) return 2;  // no name entry came up
            for (const HighScoreEntry& e : gHighScores)
                if (e.score != 0) return 3;
            return 0;
        },
        &why);
    if (result == -1) GTEST_SKIP() << why;
    EXPECT_EQ(result, 0) << why;
    struct stat after;
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ASSERT_EQ(chmod(File().c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(), stored);
    EXPECT_EQ(fs::file_size(File()), stored.size());
    int others = 0;
    for (const auto& e : fs::directory_iterator(dir_)) others += e.path().filename() != "HighScore.dat";
    EXPECT_EQ(others, 0);
}

// A table kept elsewhere behind a symbolic link: the new table goes into
// the link's target and the link stays a link.
TEST_F(HighScoreTest, ATableBehindALinkIsWrittenThroughIt) {
    fs::create_directory(dir_ / "kept");
    const fs::path target = dir_ / "kept" / "scores.dat";
    {
        FILE* f = std::fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::vector<uint8_t> stored = TableBytes({Entry(1, 2, 3, 900)});
        std::fwrite(stored.data(), 1, stored.size(), f);
        std::fclose(f);
    }
    fs::create_symlink("kept/scores.dat", File());
    gScore = 1000;
    ScriptEnters({100, 1000, 2000});
    ASSERT_EQ(RunHighScoreEntry(), 1);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(fs::read_symlink(File()), "kept/scores.dat");
    EXPECT_EQ(ReadFile(), TableBytes({Entry(0, 0, 0, 1000), Entry(1, 2, 3, 900)}));
}

TEST_F(HighScoreTest, HoldingRightMovesOnceThenEveryFourteenPassesAndStopsAtTheRowEnd) {
    gScore = 10;
    struct Case {
        uint32_t holdMs;
        int32_t cursor;
    };
    // Passes take 30 ms at least; a pass waits for the flip as well.
    for (const Case& c : {Case{100, 1}, Case{650, 2}, Case{7000, 11}}) {
        HeadlessReset();
        gRightKeyDelay = 0;
        HeadlessScriptKey(1000, DIK_RIGHT, 1);
        HeadlessScriptKey(1000 + c.holdMs, DIK_RIGHT, 0);
        HeadlessScriptTap(1000 + c.holdMs + 100, DIK_ESCAPE, 40);
        EXPECT_EQ(RunHighScoreEntry(), 0);
        EXPECT_EQ(gNameCursor, c.cursor) << c.holdMs;
    }
}

TEST_F(HighScoreTest, TheGridAndTheChosenLettersAreDrawnInTheirPlaces) {
    gScore = 10;
    HeadlessScriptTap(1000, DIK_DOWN, 40);  // glyph 12
    HeadlessScriptTap(1300, DIK_RETURN, 40);
    HeadlessScriptMessage(1700, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(RunHighScoreEntry(), 0);
    // Glyph i of the grid at (52 (i mod 12) + 18, 52 (i div 12) + 215).
    EXPECT_EQ(FramePixel(18 + 10, 215 + 10), GlyphColour(0));
    EXPECT_EQ(FramePixel(52 * 11 + 18 + 10, 52 * 3 + 215 + 10), GlyphColour(47));
    // The frame around glyph 12, the chosen letter in the first slot.
    EXPECT_EQ(FramePixel(14, 52 + 211 + 20), kFrameColour);
    EXPECT_EQ(FramePixel(14, 211 + 20), kEnterColour);  // no frame left at glyph 0
    EXPECT_EQ(FramePixel(220 + 5, 120 + 5), GlyphColour(12));
    EXPECT_EQ(FramePixel(300 + 5, 120 + 5), kEnterColour);
}

TEST_F(HighScoreTest, TheTableShowsScoresAndNamesAndSkipsEmptyLines) {
    gHighScores[0] = Entry(20, 21, 22, 1500);
    gHighScores[1] = Entry(5, 5, 5, 0);
    gHighScores[2] = Entry(99, 30, 31, 7);          // a glyph outside the font draws nothing
    HeadlessScriptMessage(2000, PLAT_MSG_QUIT, 0);  // the table stays on screen
    ShowHighScores();
    const int32_t digits[4] = {1, 5, 0, 0};
    for (int32_t j = 0; j < 4; ++j)
        EXPECT_EQ(FramePixel(370 + 32 * j + 4, 195 + 4), GlyphColour(digits[j])) << j;
    EXPECT_EQ(FramePixel(370 + 32 * 4 + 4, 195 + 4), kTableColour);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(FramePixel(60 + 32 * k + 4, 195 + 4), GlyphColour(20 + k));
    EXPECT_EQ(FramePixel(60 + 4, 285 + 4), kTableColour);
    EXPECT_EQ(FramePixel(370 + 4, 285 + 4), kTableColour);
    EXPECT_EQ(FramePixel(370 + 4, 375 + 4), GlyphColour(7));
    EXPECT_EQ(FramePixel(60 + 4, 375 + 4), kTableColour);
    EXPECT_EQ(FramePixel(92 + 4, 375 + 4), GlyphColour(30));
}

TEST_F(HighScoreTest, TheTableStaysSixSecondsThenTheScreenGoesBlack) {
    gHighScores[0] = Entry(1, 2, 3, 40);
    const uint32_t start = HeadlessNow();
    ShowHighScores();
    EXPECT_GE(HeadlessNow() - start, 6000u + 2 * 900u);
    EXPECT_EQ(FramePixel(370 + 4, 195 + 4), 0);
}

}  // namespace

// --- the grid's edges -------------------------------------------------------------------

struct EdgeCase {
    int32_t from;
    int32_t key;
    int32_t to;
};

// Every glyph of the top and bottom rows with Up and Down, and Left and Right
// at both ends of both rows: the cursor stays on one of the 48 glyphs.
std::vector<EdgeCase> EdgeCases() {
    std::vector<EdgeCase> cases;
    for (int32_t g = 0; g < 12; ++g) {
        cases.push_back({g, DIK_UP, g});              // the top row: Up stays
        cases.push_back({g, DIK_DOWN, g + 12});       // Down goes to the row below
        cases.push_back({36 + g, DIK_DOWN, 36 + g});  // the bottom row: Down stays
        cases.push_back({36 + g, DIK_UP, 24 + g});    // Up goes to the row above
    }
    const EdgeCase ends[] = {{0, DIK_LEFT, 0},    {0, DIK_RIGHT, 1},  {11, DIK_RIGHT, 11},
                             {11, DIK_LEFT, 10},  {36, DIK_LEFT, 36}, {36, DIK_RIGHT, 37},
                             {47, DIK_RIGHT, 47}, {47, DIK_LEFT, 46}};
    cases.insert(cases.end(), std::begin(ends), std::end(ends));
    return cases;
}

struct EdgeRun {
    std::vector<EdgeCase> cases;
    size_t next = 0;
    int32_t pressed = 0;  // 1 while a case's key is down, its answer due
    std::vector<std::string> wrong;
};

// At each read of the keyboard: the answer of the case pressed at the last
// read, then the next case's cursor and key (the repeat delays cleared, so
// each press acts at once); Esc when every case is done.
void DriveEdges(void* user) {
    EdgeRun* run = static_cast<EdgeRun*>(user);
    HeadlessClearKeys();
    if (run->pressed) {
        const EdgeCase& c = run->cases[run->next - 1];
        if (gNameCursor != c.to)
            run->wrong.push_back("from " + std::to_string(c.from) + " key " + std::to_string(c.key) + ": " +
                                 std::to_string(gNameCursor) + " instead of " + std::to_string(c.to));
        run->pressed = 0;
    }
    if (run->next == run->cases.size()) {
        HeadlessSetKey(DIK_ESCAPE, 1);
        return;
    }
    const EdgeCase& c = run->cases[run->next++];
    gNameCursor = c.from;
    gUpKeyDelay = gDownKeyDelay = gLeftKeyDelay = gRightKeyDelay = 0;
    HeadlessSetKey(c.key, 1);
    run->pressed = 1;
}

TEST_F(HighScoreTest, TheCursorStaysOnTheGridAtEveryEdge) {
    gScore = 10;
    EdgeRun run;
    run.cases = EdgeCases();
    HeadlessSetKeyboardHook(DriveEdges, &run);
    const int32_t entered = RunHighScoreEntry();
    HeadlessSetKeyboardHook(nullptr, nullptr);
    EXPECT_EQ(entered, 0);  // left with Esc
    EXPECT_EQ(run.next, run.cases.size()) << "the entry ended before every case was tried";
    EXPECT_TRUE(run.wrong.empty()) << ::testing::PrintToString(run.wrong);
}

// A negative score can only be damage: such a record is dropped when read,
// the ones below move up, and a game of 0 points never enters.
TEST_F(HighScoreTest, ANegativeScoreIsDroppedAsDamage) {
    struct Case {
        std::vector<HighScoreEntry> rows;
        int32_t score;
        int32_t enters;
        int32_t kept[3];
    } cases[] = {
        {{Entry(1, 2, 3, 900), Entry(4, 5, 6, -5), Entry(7, 8, 9, 100)}, 0, 0, {900, 100, 0}},
        {{Entry(1, 2, 3, -1), Entry(4, 5, 6, -2), Entry(7, 8, 9, -3)}, 0, 0, {0, 0, 0}},
        {{Entry(1, 2, 3, -7), Entry(4, 5, 6, 50)}, 10, 1, {50, 0, 0}},
    };
    for (const Case& c : cases) {
        WriteFile(TableBytes(c.rows));
        gScore = c.score;
        EXPECT_EQ(LoadHighScores(), c.enters);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(gHighScores[i].score, c.kept[i]) << i;
        EXPECT_EQ(gHighScores[0].name[0], c.kept[0] == 900 ? 1 : (c.kept[0] == 50 ? 4 : 0));
    }
}

// Two games ending at once in one folder: the other game holds the lock
// beside the table while this one comes to write, and writes its own
// score only after this one has started waiting.  Both scores stay.
TEST_F(HighScoreTest, TwoGamesEndingAtOnceBothKeepTheirScores) {
    WriteFile(TableBytes({Entry(1, 1, 1, 100)}));
    gScore = 700;
    ASSERT_EQ(LoadHighScores(), 1);  // this game read the table before the other wrote
    ASSERT_EQ(PlatSetCurrentDir(dir_.c_str()), 1);
    const int32_t other = PlatLockBeside("HighScore.dat", 0);
    ASSERT_GE(other, 0);
    const uint8_t name[3] = {7, 7, 7};
    int32_t recorded = -1;
    std::thread game([&] { recorded = RecordHighScore(name, 700); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteFile(TableBytes({Entry(2, 2, 2, 500), Entry(1, 1, 1, 100)}));
    PlatUnlock(other);
    game.join();
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(ReadFile(), TableBytes({Entry(7, 7, 7, 700), Entry(2, 2, 2, 500), Entry(1, 1, 1, 100)}));
    EXPECT_EQ(gHighScores[0].score, 700);
    EXPECT_EQ(gHighScores[1].score, 500);
    EXPECT_TRUE(HeadlessMessages().empty());
}

// A lock another game never gives back is waited for a bounded time, then
// the table is left as it is and the player is told.
TEST_F(HighScoreTest, ALockNeverGivenBackEndsTheWaitWithAMessage) {
    const std::vector<uint8_t> stored = TableBytes({Entry(1, 1, 1, 100)});
    WriteFile(stored);
    ASSERT_EQ(PlatSetCurrentDir(dir_.c_str()), 1);
    const int32_t other = PlatLockBeside("HighScore.dat", 0);
    ASSERT_GE(other, 0);
    const uint32_t wait = gHighScoreLockWaitMs;
    gHighScoreLockWaitMs = 30;
    const uint8_t name[3] = {7, 7, 7};
    EXPECT_EQ(RecordHighScore(name, 700), 0);
    gHighScoreLockWaitMs = wait;
    PlatUnlock(other);
    EXPECT_EQ(ReadFile(), stored);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to write HighScore.dat: another game kept it locked.");
}

// A table that cannot be replaced (read-only here) keeps its bytes and the
// failure is shown, naming the file and the reason.
TEST_F(HighScoreTest, AFailedWriteIsShownAndTheOldTableStays) {
    const std::vector<uint8_t> stored = TableBytes({Entry(1, 1, 1, 100)});
    WriteFile(stored);
    ASSERT_EQ(chmod(File().c_str(), 0444), 0);
    gScore = 700;
    ScriptEnters({100, 1000, 2000});
    EXPECT_EQ(RunHighScoreEntry(), 1);
    ASSERT_EQ(chmod(File().c_str(), 0644), 0);
    EXPECT_EQ(ReadFile(), stored);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to write HighScore.dat: the file is read-only.");
}

// A FIFO, or a link to a device, under the table's name: the end of a game
// neither hangs nor replaces it, and says why there is no table.
TEST_F(HighScoreTest, ATableThatIsNoRegularFileIsLeftAndNamed) {
    struct Case {
        const char* what;
        bool fifo;
    } cases[] = {{"a FIFO", true}, {"a link to a device", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(File());
        if (c.fifo)
            ASSERT_EQ(mkfifo(File().c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/null", File());
        HeadlessReset();
        gScore = 1500;
        ScriptEnters({100, 1000, 2000});
        EXPECT_EQ(RunHighScoreEntry(), 0);
        EXPECT_EQ(HeadlessFrameCount(), 0);  // no name was asked for
        ASSERT_EQ(HeadlessMessages().size(), 1u);
        EXPECT_EQ(HeadlessMessages()[0], "Unable to read HighScore.dat: it is not a regular file.");
        EXPECT_TRUE(c.fifo ? fs::is_fifo(File()) : fs::is_symlink(File()));
    }
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    fs::remove(File());
}
