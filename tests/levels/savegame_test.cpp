// Saved games: the bytes of the file, the picker on the way in and out,
// refused records, and a whole save and load over the generated game data.
#include "levels/savegame.h"
#include "common/temp_dir.h"
#include "gameplay/levelsetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/bob.h"
#include "engine/display.h"
#include "engine/sound.h"
#include "frontend/frontend.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "state/globals.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty result, the same as an empty file, so comparing with
// a full record also proves that the file exists.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // An int, so that the byte 0xFF is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

// Replaces what the file held before. The assertion ends only this helper, not the test that calls
// it.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may hand out a null pointer, so fwrite is skipped; the file is still made,
    // with no bytes in it.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Uses the game's own encoder, so comparing with it proves nothing about byte order.
// SavedGameBytes below checks the encoder against bytes written out by hand.
std::vector<uint8_t> Record(int32_t score, int32_t lives, int32_t level, int32_t base) {
    const SavedGame r = {score, lives, level, base};
    std::vector<uint8_t> bytes(SAVED_GAME_BYTES);
    EncodeSavedGame(&r, bytes.data());
    return bytes;
}

// A temporary folder for the files a test writes.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Noted before a test changes the current folder; TearDown() and the data-driven tests go
        // back to it.
        buildDir_ = fs::current_path();
        dir_ = testutil::MakeTempDir("bix_save_");
        ASSERT_FALSE(dir_.empty());
        HeadlessReset();
        HeadlessEchoMessages(0);
    }
    void TearDown() override {
        // Leaves the temporary folder before deleting it, and puts the later tests back where
        // their relative paths work.
        fs::current_path(buildDir_);
        testutil::RemoveTempDir(dir_);
    }
    fs::path buildDir_, dir_;
};

TEST(SavedGameBytes, LittleEndianBothWays) {
    const std::vector<uint8_t> expected = {0xD2, 0x04, 0, 0, 0x02, 0, 0, 0, 0x07, 0, 0, 0, 0x08, 0x07, 0, 0};
    EXPECT_EQ(Record(1234, 2, 7, 1800), expected);
    SavedGame back = {};
    // A negative score must keep its sign on the way back, although a file holding one is refused
    // by LoadGame(). The base fits the level: (30 - 1) * 300 = 8700.
    const std::vector<uint8_t> negative = Record(-5, 3, 30, 8700);
    DecodeSavedGame(negative.data(), &back);
    EXPECT_EQ(back.score, -5);
    EXPECT_EQ(back.level, 30);
    EXPECT_EQ(back.levelBase, 8700);
}

// The save picker writes nothing when cancelled; either way the level
// music starts again from its beginning.
class SaveGameTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // SaveGame() opens a picker and restarts the music, so it needs both a display and sound.
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        ASSERT_EQ(InitSound(), 1);
        // A second of silence as the level music.
        const uint8_t header[44] = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W',  'A', 'V',
                                    'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,    1,   0,
                                    1,   0,   0x11, 0x2B, 0,   0,   0x11, 0x2B, 0,    0,   1,
                                    0,   8,   0,    'd',  'a', 't', 'a',  0x11, 0x2B, 0,   0};
        // The header gives 0x2B11 = 11025 samples a second, one channel, 8 bits, so 11025 bytes
        // last one second. In unsigned 8-bit sound 128 is the middle, which is silence.
        std::vector<uint8_t> wav(sizeof header + 11025, 128);
        std::copy(header, header + sizeof header, wav.begin());
        // The RIFF size leaves out the first 8 bytes: 44 + 11025 - 8 = 11061, or 0x2B35, stored as
        // 35 2B 00 00. The header above keeps zeros in bytes 4 to 7 for it.
        const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
        for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
        WriteAll(dir_ / "music.wav", wav);
        gLevelMusic = LoadWav((dir_ / "music.wav").c_str(), 0);
        ASSERT_NE(gLevelMusic, -1);
        // Playing and looping before the save, as in a running game, so that the tests can ask for
        // the same status after it.
        PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
        // Four different values, so that two fields swapped in the file would show. The base is (7
        // - 1) * 300 = 1800.
        gLevel = 7;
        gScore = 1234;
        gLives = 2;
        gLevelBase = 1800;
        // The picker works in the current folder, so the saves of these tests land in the
        // temporary one.
        fs::current_path(dir_);
    }
    void TearDown() override {
        DeleteAllSounds();
        // The id means nothing once the sounds are deleted; -1 marks that no music is loaded.
        gLevelMusic = -1;
        ShutdownSound();
        CloseDisplay();
        SaveFolderTest::TearDown();
    }
};

TEST_F(SaveGameTest, WritesTheGameUnderTheTypedNameWithTheDefaultExtension) {
    // The keys are queued before the call because SaveGame() returns only when the picker is done.
    // The name must come before Return, and each tap is held for 40.
    HeadlessScriptText(50, "slot");
    HeadlessScriptTap(150, DIK_RETURN, 40);
    SaveGame();
    EXPECT_EQ(ReadAll(dir_ / "slot.bix"), Record(1234, 2, 7, 1800));
    EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // The record is also kept in memory after the save.
    EXPECT_EQ(gSaveRecord.level, 7);
    // Play goes on as it stood.
    EXPECT_EQ(gLevel, 7);
    EXPECT_EQ(gScore, 1234);
}

TEST_F(SaveGameTest, ReplacesAnOlderFileWhole) {
    // Longer than a record on purpose: if the 16 new bytes were written over the old ones without
    // cutting the file, 24 old bytes would remain.
    WriteAll(dir_ / "old.bix", std::vector<uint8_t>(40, 0xAA));
    HeadlessScriptTap(50, DIK_DOWN, 40);  // the one file in the list
    HeadlessScriptTap(150, DIK_RETURN, 40);
    HeadlessScriptTap(300, DIK_Y, 40);  // yes, replace it
    SaveGame();
    EXPECT_EQ(ReadAll(dir_ / "old.bix"), Record(1234, 2, 7, 1800));
    // Two files and no more, so the save leaves no temporary or backup file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // and music.wav
}

// A save that cannot be written is shown with the file and the reason, the
// old file stays whole and play goes on.
TEST_F(SaveGameTest, AFailedSaveIsShownAndTheOldFileStays) {
    WriteAll(dir_ / "slot.bix", std::vector<uint8_t>(16, 0xAA));
    // The file is made read-only while its folder stays writable, so the save must not get round
    // it by putting a new file in its place.
    fs::permissions(dir_ / "slot.bix", fs::perms::owner_read);
    HeadlessScriptText(50, "slot");
    HeadlessScriptTap(150, DIK_RETURN, 40);
    HeadlessScriptTap(300, DIK_Y, 40);  // yes, replace it
    SaveGame();
    // Done before the checks, so that a failed one cannot leave the file locked.
    fs::permissions(dir_ / "slot.bix", fs::perms::owner_all);
    EXPECT_EQ(ReadAll(dir_ / "slot.bix"), std::vector<uint8_t>(16, 0xAA));
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to write slot.bix: the file is read-only.");
    EXPECT_EQ(gLevel, 7);
}

TEST_F(SaveGameTest, CancellingWritesNothingAndTheMusicStartsAgain) {
    HeadlessScriptText(50, "never");
    HeadlessScriptTap(150, DIK_ESCAPE, 40);
    SaveGame();
    EXPECT_FALSE(fs::exists(dir_ / "never.bix"));
    // Only music.wav is left: cancelling must not leave a file under another name either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // The picker shows the cursor, and play needs it hidden again.
    EXPECT_EQ(HeadlessCursorShown(), 0);
}

TEST_F(SaveGameTest, APathIsRefusedAndNothingIsWrittenOutsideTheFolder) {
    fs::create_directory(dir_ / "inner");
    // One folder further down, so that an escaping save would land in dir_, where the test can see
    // it and TearDown() removes it.
    fs::current_path(dir_ / "inner");
    HeadlessScriptText(50, "../escaped");
    HeadlessScriptTap(150, DIK_RETURN, 40);
    // Closes a picker that is still open after the refused name; otherwise the call would have no
    // more input to end it.
    HeadlessScriptTap(400, DIK_ESCAPE, 40);
    SaveGame();
    EXPECT_FALSE(fs::exists(dir_ / "escaped.bix"));
    EXPECT_TRUE(fs::is_empty(dir_ / "inner"));
}

// Records that must not start a game: the menu stays and nothing changes.
class LoadRefusedTest : public SaveFolderTest,
                        public ::testing::WithParamInterface<std::pair<const char*, std::vector<uint8_t>>> {};

TEST_P(LoadRefusedTest, TheMenuStaysAndTheGameIsUntouched) {
    const fs::path file = dir_ / "game.bix";
    WriteAll(file, GetParam().second);
    // As if a level-5 game had been loaded before in this run: a short file
    // must not borrow its fields.
    gSaveRecord = {100, 3, 5, 1200};
    // These values differ from the fields of the refused records of level 4, so a single field
    // copied before the refusal would show.
    gLevel = 2;
    gScore = 77;
    gLives = 1;
    gLevelBase = 300;
    gBlasts = 1;
    EXPECT_EQ(LoadGame(file.c_str()), 0);
    EXPECT_EQ(gLevel, 2);
    EXPECT_EQ(gScore, 77);
    EXPECT_EQ(gLives, 1);
    EXPECT_EQ(gLevelBase, 300);
    EXPECT_EQ(gBlasts, 1);
}

// Cuts a record short. n must not be above the record's size, because resize() would then add
// zeros.
std::vector<uint8_t> Prefix(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

// Most cases spoil one field of a good record: levels run from 1 to 30, lives from 1 to 6, and the
// score may not be below 0. The largest numbers guard against sums done before the check, since
// (level - 1) * 300 would overflow. The short files hold good values up to the cut, so their
// length alone must refuse them.
INSTANTIATE_TEST_SUITE_P(Records, LoadRefusedTest,
                         ::testing::Values(std::make_pair("sixteenZeros", std::vector<uint8_t>(16, 0)),
                                           std::make_pair("level31", Record(500, 3, 31, 9000)),
                                           std::make_pair("levelZeroWithScore", Record(500, 3, 0, 0)),
                                           std::make_pair("negativeLevel", Record(500, 3, -2, -900)),
                                           std::make_pair("hugeLevel", Record(500, 3, 0x7FFFFFFF, 0)),
                                           std::make_pair("noLives", Record(500, 0, 4, 900)),
                                           std::make_pair("negativeLives", Record(500, -3, 4, 900)),
                                           std::make_pair("sevenLives", Record(500, 7, 4, 900)),
                                           std::make_pair("hugeLives", Record(500, 0x7FFFFFFF, 4, 900)),
                                           std::make_pair("negativeScore", Record(-1, 3, 4, 900)),
                                           std::make_pair("lowestScore", Record(INT32_MIN, 3, 4, 900)),
                                           std::make_pair("fifteenBytes", Prefix(Record(500, 3, 4, 900), 15)),
                                           std::make_pair("scoreAndLivesOnly",
                                                          Prefix(Record(500, 3, 4, 900), 8)),
                                           std::make_pair("empty", std::vector<uint8_t>())),
                         [](const ::testing::TestParamInfo<LoadRefusedTest::ParamType>& info) {
                             // The first of the pair names the test, so it must be unique and made
                             // of letters, digits or underscores.
                             return std::string(info.param.first);
                         });

// The edges a game can really reach are taken as they are.
TEST_F(SaveFolderTest, TheHighestScoreAndSixLivesAreTaken) {
    const fs::path file = dir_ / "edge.bix";
    // The upper ends in one record. The base 0 does not belong to level 30, and the file is taken
    // all the same.
    WriteAll(file, Record(INT32_MAX, 6, 30, 0));
    ASSERT_EQ(LoadGame(file.c_str()), 1);
    EXPECT_EQ(gScore, INT32_MAX);
    EXPECT_EQ(gLives, 6);
    EXPECT_EQ(gLevel, 30);
    // The lower ends: no points, one life, level 1.
    WriteAll(file, Record(0, 1, 1, 0));
    ASSERT_EQ(LoadGame(file.c_str()), 1);
    EXPECT_EQ(gScore, 0);
    EXPECT_EQ(gLives, 1);
}

TEST_F(SaveFolderTest, AMissingFileLeavesTheMenuAsItIs) {
    EXPECT_EQ(LoadGame((dir_ / "nothere.bix").c_str()), 0);
    EXPECT_EQ(LoadGame(""), 0);
}

// Over the generated data: a saved game comes back at the start of its
// level with all its pellets, the saved score and lives and three blasts.
class SaveAndLoadTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // The paths are relative, so the current folder must still be the build folder. A skipped
        // test still runs TearDown(), so ShutDownGame() has to cope with a game that InitGame()
        // never set up.
        if (!fs::is_directory("Bitmaps") || !fs::is_directory("Levels") || !fs::is_directory("Sounds"))
            GTEST_SKIP() << "the game data has not been generated in " << buildDir_;
        HeadlessKeepAudio(0);
        gSoundOn = 1;
        ASSERT_EQ(InitGame(), 1);
        ASSERT_TRUE(HeadlessMessages().empty());
    }
    void TearDown() override {
        ShutDownGame();
        PlatShutdown();
        SaveFolderTest::TearDown();
    }
};

TEST_F(SaveAndLoadTest, SavingThenLoadingRestartsTheSavedLevel) {
    // Level 30, part-way through: some pellets eaten, a blast used.
    gLevel = 30;
    gLevelBase = LevelBaseOf(30);
    gScore = 98765;
    gLives = 4;
    gBlasts = 1;
    // Kept in step with the loop below, which takes out the first 12 pellets of the level, so the
    // state looks like real play.
    gPelletsEaten = 12;
    gMapView = 0;
    for (int32_t i = gLevelBase, eaten = 0; i < gLevelBase + LEVEL_CELLS && eaten < 12; ++i)
        if (gLevelCells[i].type == 1) {
            gLevelCells[i].type = 0;
            ++eaten;
        }

    // Saving happens in the temporary folder, but the game data is found from the build folder, so
    // the test must be back there before it loads the level.
    fs::current_path(dir_);
    // Counted from HeadlessNow(), because starting the game may already have moved the clock past
    // the fixed times used above.
    HeadlessScriptText(HeadlessNow() + 50, "late");
    HeadlessScriptTap(HeadlessNow() + 150, DIK_RETURN, 40);
    SaveGame();
    fs::current_path(buildDir_);
    ASSERT_EQ(ReadAll(dir_ / "late.bix"), Record(98765, 4, 30, 8700));

    // Everything the record holds is overwritten, so that the values checked below can only come
    // from the file.
    gScore = 0;
    gLives = 1;
    gLevel = 1;
    gLevelBase = 0;
    ASSERT_EQ(LoadGame((dir_ / "late.bix").c_str()), 1);
    // LoadGame() takes over the saved numbers, and SetUpLevel() then builds the level from them;
    // the checks need both, in this order.
    ASSERT_EQ(SetUpLevel(), 1);
    EXPECT_EQ(gLevel, 30);
    EXPECT_EQ(gLevelBase, 8700);
    EXPECT_EQ(gScore, 98765);
    EXPECT_EQ(gLives, 4);
    // Blasts, map view and eaten pellets are not in the record. They come back at their starting
    // values, not at the 1, 0 and 12 set above.
    EXPECT_EQ(gBlasts, 3);
    EXPECT_EQ(gMapView, 1);
    EXPECT_EQ(gPelletsEaten, 0);
    int32_t pellets = 0;
    // Each comparison adds 0 or 1, so this counts the pellets really in the level's cells. The
    // total must agree and reach 111, the least a maze may have.
    for (int32_t i = gLevelBase; i < gLevelBase + LEVEL_CELLS; ++i) pellets += gLevelCells[i].type == 1;
    EXPECT_EQ(gPelletsTotal, pellets);
    EXPECT_GE(gPelletsTotal, 111);
    // Level 30 has ten enemies in view; the test below finds the second one still hidden on level
    // 3.
    for (int32_t e = 0; e < 10; ++e) EXPECT_TRUE(gEnemies[e].attr & BOB_VISIBLE) << e;
    // Cell 159 of the level is row 7, column 19, on the right edge of the map.
    EXPECT_EQ(gPlayerCell, 8700 + 159);
}

TEST_F(SaveAndLoadTest, TheLevelBaseIsTakenFromTheLevelNotTheFile) {
    // The base lies far outside the 30 * 300 = 9000 cells of the game and would index past them if
    // it were used. It must be worked out anew: (3 - 1) * 300 = 600.
    WriteAll(dir_ / "odd.bix", Record(10, 3, 3, 123456));
    ASSERT_EQ(LoadGame((dir_ / "odd.bix").c_str()), 1);
    ASSERT_EQ(SetUpLevel(), 1);
    EXPECT_EQ(gLevel, 3);
    EXPECT_EQ(gLevelBase, 600);
    EXPECT_EQ(gPlayerCell, 600 + 159);
    EXPECT_TRUE(gEnemies[0].attr & BOB_VISIBLE);
    EXPECT_FALSE(gEnemies[1].attr & BOB_VISIBLE);
}

}  // namespace
