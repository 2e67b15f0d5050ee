// The square wipe and the status door, on the headless display and clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/wav_file.h"
#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "gameplay/levelsetup.h"
#include "levels/pack.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace {

namespace fs = std::filesystem;

// Flat, distinct, non-zero colours let a single pixel tell which picture was drawn there. Numbers
// and digits also carry their index: NumberColour(2) is 0x5002 and DigitColour(2) is 0x6002. Zero
// is left for the see-through pixel in MakeBob.
constexpr uint16_t kOld = 0x1111;
constexpr uint16_t kNew = 0x2222;
constexpr uint16_t kDoor = 0x3333;
constexpr uint16_t kLife = 0x4444;
uint16_t NumberColour(int32_t k) { return static_cast<uint16_t>(0x5000 + k); }
uint16_t DigitColour(int32_t k) { return static_cast<uint16_t>(0x6000 + k); }

// The pitch counts bytes, so the row offset is added to a byte pointer before indexing 16-bit
// pixels. The reference serves both reads and writes; x and y must lie inside the surface, as
// nothing here checks them.
uint16_t& At(Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                       static_cast<size_t>(y) * s->pitch)[x];
}

void Fill(Surface* s, uint16_t colour) {
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) At(s, x, y) = colour;
}

// A 32x32 single-frame Bob of one colour with a black pixel at (1, 1).
void MakeBob(Bob* bob, uint16_t colour) {
    // The Bobs passed in are globals shared by the tests, so nothing from an earlier one may reach
    // CreateBob.
    std::memset(bob, 0, sizeof *bob);
    ASSERT_EQ(CreateBob(bob, 0, 0, 32, 32, 1, BOB_SINGLE_FRAME, 0), 1);
    Fill(bob->images[0], colour);
    At(bob->images[0], 1, 1) = 0;
    ShowBob(bob);
}

// The captured frame is indexed as rows of exactly 640 pixels, without the pitch that At has to
// respect.
uint16_t FramePixel(int32_t x, int32_t y) { return HeadlessLastFrame()[static_cast<size_t>(y) * 640 + x]; }

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        ASSERT_EQ(InitSound(), 1);
        dir_ = testutil::MakeTempDir("bix_wipe_");
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(testutil::WriteTestWav((dir_ / "tone.wav").string(), 4410, 44100), 1);  // 100 ms
        savedLevel_ = gLevel;
        savedLives_ = gLives;
        savedScore_ = gScore;
    }
    // gtest runs this even when an ASSERT in SetUp failed. Sounds go before the sound system, and
    // the game globals are put back so that no test sees another's level, lives or score.
    void TearDown() override {
        DeleteAllSounds();
        ShutdownSound();
        CloseDisplay();
        gLevel = savedLevel_;
        gLives = savedLives_;
        gScore = savedScore_;
        testutil::RemoveTempDir(dir_);
    }
    int32_t LoadTone() { return LoadWav((dir_ / "tone.wav").string().c_str(), 0); }

    fs::path dir_;
    int32_t savedLevel_ = 0, savedLives_ = 0, savedScore_ = 0;
};

TEST_F(TransitionTest, WipeStepsGrowSquaresAndLeaveTwoPixelLinesAtTheEnd) {
    Surface* old = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    Surface* frame = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    Fill(old, kOld);
    Fill(gBackSurface, kNew);

    // The new picture comes from gBackSurface. Step n shows it in a square of side 2n in the
    // middle of each 40-pixel block, from 20 - n to 19 + n, so step 0 shows none of it.
    DrawWipeStep(frame, old, 0);
    EXPECT_EQ(At(frame, 20, 20), kOld);
    EXPECT_EQ(At(frame, 19, 19), kOld);

    DrawWipeStep(frame, old, 1);  // 2x2 squares at (19..20, 19..20) of each block
    EXPECT_EQ(At(frame, 19, 19), kNew);
    EXPECT_EQ(At(frame, 20, 20), kNew);
    EXPECT_EQ(At(frame, 21, 20), kOld);
    EXPECT_EQ(At(frame, 18, 19), kOld);
    // The last block starts at (600, 440), so this is the first pixel of its square: the blocks
    // reach the far corner.
    EXPECT_EQ(At(frame, 619, 459), kNew);

    DrawWipeStep(frame, old, 19);  // 38-pixel squares from 40c + 1 to 40c + 38
    for (int32_t x : {1, 20, 38, 41, 78, 601, 638}) EXPECT_EQ(At(frame, x, 1), kNew) << x;
    // Columns 39 and 40 belong to neighbouring blocks and together make a two-pixel line; at the
    // screen's edge only one pixel is left.
    for (int32_t x : {0, 39, 40, 79, 80, 599, 600, 639}) EXPECT_EQ(At(frame, x, 20), kOld) << x;
    for (int32_t y : {0, 39, 40, 479}) EXPECT_EQ(At(frame, 20, y), kOld) << y;
    EXPECT_EQ(At(frame, 638, 478), kNew);

    ReleaseSurface(frame);
    ReleaseSurface(old);
}

TEST_F(TransitionTest, WipeTakesTwentyStepsOfFortyFiveMillisecondsAndEndsOnTheNewPicture) {
    Fill(gPrimarySurface, kOld);
    Fill(gBackSurface, kNew);
    // No square reaches column 39, so this colour can only arrive if the whole picture is shown
    // after the steps.
    At(gBackSurface, 39, 20) = 0x7777;  // in a gap line of the last step
    const int32_t framesBefore = HeadlessFrameCount();
    const uint32_t start = HeadlessNow();
    SquareWipe();
    const uint32_t elapsed = HeadlessNow() - start;
    EXPECT_GE(elapsed, 20u * 45u);
    // Between 900 and 957 ms: up to 2 ms over for each step, and 17 ms once.
    EXPECT_LE(elapsed, 20u * 45u + 20u * 2u + 17u);
    EXPECT_EQ(HeadlessFrameCount() - framesBefore, 21);
    // The loop samples the picture, and row 20 is no multiple of 7, so the marked pixel needs its
    // own check below.
    for (int32_t y = 0; y < 480; y += 7)
        for (int32_t x = 0; x < 640; x += 3)
            ASSERT_EQ(At(gPrimarySurface, x, y), At(gBackSurface, x, y)) << x << "," << y;
    EXPECT_EQ(FramePixel(39, 20), 0x7777);
    EXPECT_EQ(FramePixel(0, 0), kNew);
    EXPECT_EQ(At(gBackSurface, 300, 300), kNew);
}

TEST_F(TransitionTest, FadeInWipeStartsTheMusicAndEndsAtNinetyFivePercent) {
    const int32_t id = LoadTone();
    ASSERT_GE(id, 0);
    SquareWipeWithMusic(id, DSBPLAY_LOOPING, 1);
    // The result fits twenty volumes 5 apart starting at 0: 19 * 5 = 95. Fading out mirrors it,
    // 100 - 95 = 5.
    EXPECT_EQ(GetSoundVolume(id), 95);
    EXPECT_EQ(GetSoundStatus(id), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(TransitionTest, FadeOutWipeLowersTheMusicThenStopsEverything) {
    const int32_t id = LoadTone();
    // A second sound that the wipe is never given shows that the fade-out stops more than its own
    // music.
    const int32_t other = LoadTone();
    PlaySoundId(id, DSBPLAY_LOOPING);
    PlaySoundId(other, DSBPLAY_LOOPING);
    SquareWipeWithMusic(id, 0, 0);
    EXPECT_EQ(GetSoundVolume(id), 5);
    EXPECT_EQ(GetSoundStatus(id), 0);
    EXPECT_EQ(GetSoundStatus(other), 0);
}

class DoorTest : public TransitionTest {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the door pictures would be made with no display open.
        if (HasFatalFailure()) return;
        ASSERT_EQ(CreateBitmapImage(&gDoorImage, 0, 0, 640, 480, 1), 1);
        for (int32_t i = 0; i < 640 * 480; ++i) gDoorImage.pixels[i] = kDoor;
        // The pixels were filled by hand instead of from a file, so the image has to be marked as
        // loaded here.
        gDoorImage.attr |= IMAGE_LOADED;
        for (int32_t k = 0; k < 10; ++k) MakeBob(&gNumberBobs[k], NumberColour(k));
        for (int32_t k = 0; k < 10; ++k) MakeBob(&gFontBobs[k], DigitColour(k));
        MakeBob(&gLifeIconBob, kLife);
        gSndGarage = LoadTone();
        gSndThud = LoadTone();
    }
    // The pictures are released before the base class closes the display they were made on.
    void TearDown() override {
        DestroyBitmapImage(&gDoorImage);
        for (Bob& b : gNumberBobs) DestroyBob(&b);
        // SetUp made only the first ten font Bobs, the digits.
        for (int32_t k = 0; k < 10; ++k) DestroyBob(&gFontBobs[k]);
        DestroyBob(&gLifeIconBob);
        gSndGarage = gSndThud = -1;
        TransitionTest::TearDown();
    }
};

TEST_F(DoorTest, CardShowsWorldLevelLivesAndScore) {
    gLevel = 8;  // world 3, level 2
    gLives = 2;
    gScore = 12345;
    Surface* card = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    const StatusDoor door = StatusDoorNow();
    BuildDoorCard(card, &door);
    // Number Bobs start at 1, so world (8 - 1) / 3 + 1 = 3 uses index 2, and level (8 - 1) % 3 + 1
    // = 2 uses index 1. Font Bobs start at 0, so a digit is its own index.
    EXPECT_EQ(At(card, 300, 86), NumberColour(2));
    EXPECT_EQ(At(card, 331, 117), NumberColour(2));
    EXPECT_EQ(At(card, 301, 87), kDoor);  // the Bobs are drawn transparent
    EXPECT_EQ(At(card, 300, 154), NumberColour(1));
    EXPECT_EQ(At(card, 300, 223), kLife);
    EXPECT_EQ(At(card, 340, 223), kLife);
    // Life icons stand 40 pixels apart; with two lives the third place stays bare.
    EXPECT_EQ(At(card, 380, 223), kDoor);
    const int32_t xs[5] = {300, 332, 364, 396, 428};
    for (int32_t j = 0; j < 5; ++j) EXPECT_EQ(At(card, xs[j], 288), DigitColour(j + 1)) << j;
    EXPECT_EQ(At(card, 460, 288), kDoor);
    EXPECT_EQ(At(card, 0, 0), kDoor);
    EXPECT_EQ(At(card, 639, 479), kDoor);
    ReleaseSurface(card);
}

// A maze pack's level is numbered by its own world and its place among
// every three: level 2 of a pack played in world 7 shows 7 and 2.
TEST_F(DoorTest, APackLevelShowsItsOwnWorld) {
    gPackActive = 1;
    gPack.count = 2;
    gPack.world[1] = 7;
    gLevel = 2;
    Surface* card = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    const StatusDoor door = StatusDoorNow();
    BuildDoorCard(card, &door);
    // TearDown does not restore the pack state, so the test leaves the pack itself, once the card
    // has been built from it.
    UseOfficialLevels();
    EXPECT_EQ(door.level, 2);
    EXPECT_EQ(At(card, 300, 86), NumberColour(6));  // the Bobs of 1..10 from index 0
    EXPECT_EQ(At(card, 300, 154), NumberColour(1));
    ReleaseSurface(card);
}

TEST_F(DoorTest, DoorMovesFiveRowsPerStep) {
    Surface* card = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    Surface* saved = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    // Each card row is coloured by its own number, so one column is enough to tell which row
    // landed where.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) At(card, x, y) = static_cast<uint16_t>(0x8000 + y);
    Fill(saved, kOld);

    // The first step, one midway, the last but one and the last, where 96 * 5 = 480 rows is the
    // full height.
    for (int32_t k : {1, 37, 95, 96}) {
        DrawDoorStep(saved, card, k, 1);  // rising: card rows 5k.. at the top
        // At step 37 the card still covers 480 - 185 = 295 rows, and screen row 0 shows card row
        // 185; at step 96 nothing is covered.
        const int32_t covered = 480 - 5 * k;
        for (int32_t y = 0; y < 480; ++y) {
            const uint16_t want = y < covered ? static_cast<uint16_t>(0x8000 + y + 5 * k) : kOld;
            ASSERT_EQ(At(gBackSurface, 320, y), want) << "opening step " << k << " row " << y;
        }
        DrawDoorStep(saved, card, k, 0);  // coming down: the card's last 5k rows
        for (int32_t y = 0; y < 480; ++y) {
            // At step 37 the top 185 rows show card rows 295 to 479, so the card's bottom edge
            // leads on the way down.
            const uint16_t want = y < 5 * k ? static_cast<uint16_t>(0x8000 + 480 - 5 * k + y) : kOld;
            ASSERT_EQ(At(gBackSurface, 17, y), want) << "closing step " << k << " row " << y;
        }
    }
    ReleaseSurface(saved);
    ReleaseSurface(card);
}

TEST_F(DoorTest, OpeningALoadedGameFlipsStraightToTheDoorAndUncoversTheLevel) {
    gLevel = 7;
    gLives = 2;
    gScore = 0;
    Fill(gBackSurface, kNew);  // the level's first frame
    const uint32_t start = HeadlessNow();
    const StatusDoor door = StatusDoorNow();
    OpenStatusDoor(&door);
    const uint32_t elapsed = HeadlessNow() - start;
    // A pause, 96 door steps of 30 to 32 ms and a second pause: 5880 to 6112 ms. The range has no
    // room for the 900 ms wipe of a new game.
    EXPECT_GE(elapsed, 1500u + 96u * 30u + 1500u);
    EXPECT_LE(elapsed, 1500u + 96u * 32u + 1500u + 40u);
    EXPECT_EQ(FramePixel(0, 0), kNew);
    EXPECT_EQ(FramePixel(639, 479), kNew);
    EXPECT_EQ(GetSoundStatus(gSndGarage), 0);
    EXPECT_EQ(GetSoundStatus(gSndThud), 0);  // 100 ms of thud, over within the pause
}

TEST_F(DoorTest, OpeningANewGameWipesToTheDoorFirst) {
    gLevel = 1;
    gLives = 3;
    gScore = 0;
    // The wipe starts from what is on the primary surface, so it needs a picture of its own here.
    Fill(gPrimarySurface, kOld);
    Fill(gBackSurface, kNew);
    const uint32_t start = HeadlessNow();
    const StatusDoor door = StatusDoorNow();
    OpenStatusDoor(&door);
    const uint32_t elapsed = HeadlessNow() - start;
    // The same door times as for a loaded game, with the twenty wipe steps in front: at least 6780
    // ms.
    EXPECT_GE(elapsed, 20u * 45u + 1500u + 96u * 30u + 1500u);
    EXPECT_LE(elapsed, 20u * 47u + 17u + 1500u + 96u * 32u + 1500u + 40u);
    EXPECT_EQ(FramePixel(320, 240), kNew);
}

TEST_F(DoorTest, ClosingCoversTheGameWithTheCard) {
    gLevel = 4;  // world 2, level 1
    gLives = 1;
    gScore = 7;
    Fill(gBackSurface, kNew);
    PlaySoundId(gSndGarage, 0);
    const uint32_t start = HeadlessNow();
    const StatusDoor door = StatusDoorNow();
    CloseStatusDoor(&door);
    const uint32_t elapsed = HeadlessNow() - start;
    EXPECT_GE(elapsed, 1500u + 96u * 30u + 1500u);
    EXPECT_LE(elapsed, 1500u + 96u * 32u + 1500u + 40u);
    // The last frame is the whole card, where opening ends on the level instead.
    EXPECT_EQ(FramePixel(0, 0), kDoor);
    EXPECT_EQ(FramePixel(300, 86), NumberColour(1));
    EXPECT_EQ(FramePixel(300, 154), NumberColour(0));
    EXPECT_EQ(FramePixel(300, 223), kLife);
    // One life fills only the first icon place.
    EXPECT_EQ(FramePixel(340, 223), kDoor);
    // A one-digit score stands in the first column, with no leading zeros.
    EXPECT_EQ(FramePixel(300, 288), DigitColour(7));
    EXPECT_EQ(FramePixel(639, 479), kDoor);
}

}  // namespace
