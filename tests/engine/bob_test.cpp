// BOB sprites: frames, cell addressing, sequences and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"

namespace {

// A 16-bit bitmap in memory whose pixel (x, y) holds y * 200 + x + 1.
struct PixelGrid {
    // The header's pixel pointer aims into the vector below, so a grid has to outlive every load
    // that reads its file, and a copied grid would still point at the first one's pixels.
    BitmapFile file{};
    std::vector<uint16_t> pixels;
    // The bits argument only changes the depth named in the header; the storage stays 16 bits a
    // pixel whatever is passed.
    PixelGrid(int32_t w, int32_t h, int32_t bits = 16) : pixels(static_cast<size_t>(w) * h) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = Value(x, y);
        file.infoHeader.biWidth = w;
        file.infoHeader.biHeight = h;
        file.infoHeader.biBitCount = static_cast<uint16_t>(bits);
        file.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    }
    // The + 1 keeps pixel (0, 0) from being black, and rows stay distinct up to a width of 200.
    // Pixel (67, 34) holds 34 * 200 + 67 + 1 = 6868.
    static uint16_t Value(int32_t x, int32_t y) { return static_cast<uint16_t>(y * 200 + x + 1); }
};

// The pitch counts bytes, so the row offset is added to a byte pointer and only then read as
// 16-bit pixels. Nothing checks x and y.
uint16_t At(const Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                             static_cast<size_t>(y) * s->pitch)[x];
}

// Writes the visible pixels only and leaves the padding at the end of each row as it was.
void Fill(Surface* s, uint16_t colour) {
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x)
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                        static_cast<size_t>(y) * s->pitch)[x] = colour;
}

class BobTest : public ::testing::Test {
protected:
    // The zeroed Bob has null image and sequence pointers, which gives TearDown a defined state to
    // destroy even when a test stops before CreateBob succeeds.
    void SetUp() override { std::memset(&bob_, 0, sizeof bob_); }
    void TearDown() override { DestroyBob(&bob_); }
    Bob bob_;
};

// The fields the game owns are set before the call to show that creation leaves them alone, while
// the animation counter limit goes from 9 back to 0.
TEST_F(BobTest, CreateMakesColourKeyedFramesAndKeepsTheGameFields) {
    bob_.aux = 7;
    bob_.vars[0] = 42;
    bob_.animCountMax = 9;
    ASSERT_EQ(CreateBob(&bob_, 10, 20, 32, 16, 3, BOB_ANIMATED, 0), 1);
    EXPECT_EQ(bob_.state, 1);
    EXPECT_EQ(bob_.attr, BOB_ANIMATED);
    EXPECT_EQ(bob_.x, 10);
    EXPECT_EQ(bob_.y, 20);
    EXPECT_EQ(bob_.numFrames, 3);
    EXPECT_EQ(bob_.animCountMax, 0);
    EXPECT_EQ(bob_.aux, 7);
    EXPECT_EQ(bob_.vars[0], 42);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(bob_.images[i], nullptr);
        EXPECT_EQ(bob_.images[i]->width, 32);
        EXPECT_EQ(bob_.images[i]->height, 16);
        EXPECT_EQ(bob_.images[i]->colorKey, 1);
    }
    EXPECT_EQ(bob_.images[3], nullptr);
    EXPECT_EQ(bob_.animations[0], nullptr);
    // One frame more than the image array may hold makes the call fail with 0.
    EXPECT_EQ(CreateBob(&bob_, 0, 0, 8, 8, BOB_MAX_FRAMES + 1, 0, 0), 0);
}

// Cells are 32 pixels apart plus a one-pixel border, so cell (2, 1) starts at x = 2 * 33 + 1 = 67
// and y = 1 * 33 + 1 = 34. Its last pixel is (67 + 31, 34 + 31) = (98, 65), so no border pixel
// gets into the frame.
TEST_F(BobTest, FrameCellTwoOneOfThirtyTwoStartsAtSixtySevenThirtyFour) {
    PixelGrid grid(200, 100);
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 32, 32, 2, BOB_SINGLE_FRAME, 0), 1);
    ASSERT_EQ(LoadBobFrame(&bob_, &grid.file, 1, 2, 1, BITMAP_CELL), 1);
    EXPECT_EQ(At(bob_.images[1], 0, 0), PixelGrid::Value(67, 34));
    EXPECT_EQ(At(bob_.images[1], 31, 0), PixelGrid::Value(98, 34));
    EXPECT_EQ(At(bob_.images[1], 31, 31), PixelGrid::Value(98, 65));
    // Any other mode takes the pixel position itself.
    ASSERT_EQ(LoadBobFrame(&bob_, &grid.file, 0, 168, 68, BITMAP_PIXELS), 1);
    // 168 + 32 = 200 and 68 + 32 = 100, so this frame ends exactly on the bitmap's last column and
    // row.
    EXPECT_EQ(At(bob_.images[0], 0, 0), PixelGrid::Value(168, 68));
    EXPECT_EQ(At(bob_.images[0], 31, 31), PixelGrid::Value(199, 99));
}

TEST_F(BobTest, FrameLoaderRefusesWhatLiesOutsideTheBitmap) {
    PixelGrid grid(100, 70);
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 32, 32, 1, BOB_SINGLE_FRAME, 0), 1);
    // Mode 0 counts cells and mode 1 counts pixels. Column 3 starts at 3 * 33 + 1 = 100, the full
    // width; row 2 covers 67 to 98 of only 70 rows. In pixels, 69 + 32 = 101 and 39 + 32 = 71 are
    // each one too many.
    struct Case {
        int32_t frame, cx, cy, mode;
    } cases[] = {
        {0, 3, 0, 0},                                // column 3 starts at 100
        {0, 0, 2, 0},                                // row 2 ends past 70
        {0, 69, 0, 1},                               // one pixel too far right
        {0, 0, 39, 1},                               // one pixel too far down
        {0, -1, 0, 1}, {0, 0, -5, 1}, {1, 0, 0, 1},  // no such frame
        {-1, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadBobFrame(&bob_, &grid.file, c.frame, c.cx, c.cy, c.mode), 0)
            << c.frame << " " << c.cx << "," << c.cy << " mode " << c.mode;
    // 68 + 32 = 100 and 38 + 32 = 70 just fit, which pins the limit from the other side.
    EXPECT_EQ(LoadBobFrame(&bob_, &grid.file, 0, 68, 38, BITMAP_PIXELS), 1);

    // Position and frame would both fit here, so the 8-bit depth in the header is the only ground
    // for refusal.
    PixelGrid eightBit(100, 70, 8);
    EXPECT_EQ(LoadBobFrame(&bob_, &eightBit.file, 0, 0, 0, BITMAP_PIXELS), 0);
    EXPECT_EQ(LoadBobFrame(nullptr, &grid.file, 0, 0, 0, BITMAP_PIXELS), 0);
}

// AnimateBob moves the index on before it reads the frame. Starting from index 0 the first frame
// seen is therefore 6, and 5 comes up only after the wrap.
TEST_F(BobTest, SequenceStepsBeforeItReadsAndWraps) {
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 8, 8, 8, BOB_ANIMATED, 0), 1);
    const int32_t frames[3] = {5, 6, 7};
    ASSERT_EQ(LoadBobAnimation(&bob_, 2, 3, frames), 1);
    ASSERT_NE(bob_.animations[2], nullptr);
    // A sequence of three takes four entries, since -1 marks its end.
    EXPECT_EQ(bob_.animations[2][3], -1);
    SetBobAnimSpeed(&bob_, 1);
    SetBobAnimation(&bob_, 2);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < 5; ++i) {
        AnimateBob(&bob_);
        got.push_back(bob_.currFrame);
    }
    EXPECT_EQ(got, (std::vector<int32_t>{6, 7, 5, 6, 7}));
}

// With a speed of 3 the frame changes on each third call: two calls stay on 6, the third gives 7,
// and three calls later the sequence wraps to 5.
TEST_F(BobTest, SpeedCountsFramesBetweenSteps) {
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 8, 8, 8, BOB_ANIMATED, 0), 1);
    const int32_t frames[3] = {5, 6, 7};
    ASSERT_EQ(LoadBobAnimation(&bob_, 0, 3, frames), 1);
    SetBobAnimation(&bob_, 0);
    // animCountMax starts at 0: every call steps.
    AnimateBob(&bob_);
    EXPECT_EQ(bob_.currFrame, 6);
    SetBobAnimSpeed(&bob_, 3);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < 6; ++i) {
        AnimateBob(&bob_);
        got.push_back(bob_.currFrame);
    }
    EXPECT_EQ(got, (std::vector<int32_t>{6, 6, 7, 7, 7, 5}));
}

TEST_F(BobTest, SingleFrameWinsOverAnimated) {
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 8, 8, 8, BOB_ANIMATED | BOB_SINGLE_FRAME, 0), 1);
    const int32_t frames[2] = {3, 4};
    ASSERT_EQ(LoadBobAnimation(&bob_, 0, 2, frames), 1);
    // Frame 4 is put in by hand to show that the single-frame flag resets it to 0 and leaves the
    // sequence untouched.
    bob_.currFrame = 4;
    AnimateBob(&bob_);
    EXPECT_EQ(bob_.currFrame, 0);
    EXPECT_EQ(bob_.animIndex, 0);
}

TEST_F(BobTest, SequenceIsACopyAndReloadingReplacesIt) {
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 8, 8, 8, BOB_ANIMATED, 0), 1);
    int32_t frames[2] = {1, 2};
    ASSERT_EQ(LoadBobAnimation(&bob_, 15, 2, frames), 1);
    // Changing the caller's array after loading must not reach the stored sequence; the 9 arrives
    // only with the next load.
    frames[0] = 9;
    EXPECT_EQ(bob_.animations[15][0], 1);
    ASSERT_EQ(LoadBobAnimation(&bob_, 15, 1, frames), 1);
    EXPECT_EQ(bob_.animations[15][0], 9);
    EXPECT_EQ(bob_.animations[15][1], -1);
    // Slot 15 is the last one, so 16 is refused.
    EXPECT_EQ(LoadBobAnimation(&bob_, 16, 1, frames), 0);
    // An index moved past the end by the game wraps instead of reading on.
    SetBobAnimation(&bob_, 15);
    bob_.animIndex = 40;
    AnimateBob(&bob_);
    EXPECT_EQ(bob_.currFrame, 9);
    EXPECT_EQ(bob_.animIndex, 0);
}

// Adds a 64 x 48 target filled with 0x1111 and an 8 x 8 Bob at (4, 5) filled with 0x2222, so each
// pixel tells whether it was drawn.
class BobDrawTest : public BobTest {
protected:
    void SetUp() override {
        // The base has to run first: it zeroes the Bob, which would wipe the image pointers if it
        // came after CreateBob.
        BobTest::SetUp();
        dest_ = CreateSurface(64, 48, 6);
        ASSERT_NE(dest_, nullptr);
        Fill(dest_, 0x1111);
        ASSERT_EQ(CreateBob(&bob_, 4, 5, 8, 8, 1, BOB_SINGLE_FRAME, 0), 1);
        Fill(bob_.images[0], 0x2222);
        // One black pixel in the frame, at (1, 2).
        reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(bob_.images[0]->pixels) +
                                    2 * bob_.images[0]->pitch)[1] = 0;
    }
    void TearDown() override {
        ReleaseSurface(dest_);
        BobTest::TearDown();
    }
    Surface* dest_ = nullptr;
};

// CreateBob does not make a Bob visible, and drawing a hidden one still reports 1.
TEST_F(BobDrawTest, HiddenBobIsNotDrawn) {
    EXPECT_EQ(DrawBob(&bob_, dest_, 1), 1);
    EXPECT_EQ(At(dest_, 4, 5), 0x1111);
}

// The Bob covers (4, 5) to (11, 12), and its black pixel (1, 2) lands on (5, 7). The keyed draw
// leaves the background there, the opaque one writes 0.
TEST_F(BobDrawTest, TransparentDrawSkipsBlackOpaqueDoesNot) {
    ShowBob(&bob_);
    EXPECT_EQ(DrawBob(&bob_, dest_, 1), 1);
    EXPECT_EQ(At(dest_, 4, 5), 0x2222);
    EXPECT_EQ(At(dest_, 11, 12), 0x2222);
    EXPECT_EQ(At(dest_, 5, 7), 0x1111);
    EXPECT_EQ(At(dest_, 12, 5), 0x1111);
    EXPECT_EQ(DrawBob(&bob_, dest_, 0), 1);
    EXPECT_EQ(At(dest_, 5, 7), 0);
    HideBob(&bob_);
    EXPECT_FALSE(bob_.attr & BOB_VISIBLE);
}

TEST_F(BobDrawTest, BobCrossingTheEdgeIsNotDrawnAtAll) {
    ShowBob(&bob_);
    // 57 + 8 = 65 passes the width of 64 and 41 + 8 = 49 the height of 48. Such a Bob is skipped
    // whole rather than clipped, and the call still returns 1.
    const int32_t places[][2] = {{57, 0}, {0, 41}, {-1, 0}, {0, -1}};
    for (const auto& p : places) {
        SetBobPosition(&bob_, p[0], p[1]);
        EXPECT_EQ(DrawBob(&bob_, dest_, 1), 1);
    }
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(At(dest_, x, y), 0x1111) << x << "," << y;
    // 56 + 8 = 64 and 40 + 8 = 48 fit exactly, so the Bob's last pixel reaches the corner (63,
    // 47).
    SetBobPosition(&bob_, 56, 40);
    DrawBob(&bob_, dest_, 1);
    EXPECT_EQ(At(dest_, 63, 47), 0x2222);
}

TEST_F(BobTest, DestroyReleasesFramesAndSequences) {
    ASSERT_EQ(CreateBob(&bob_, 0, 0, 8, 8, 4, BOB_ANIMATED, 0), 1);
    const int32_t frames[2] = {0, 1};
    ASSERT_EQ(LoadBobAnimation(&bob_, 3, 2, frames), 1);
    // Destroying sets the pointers to null, which lets the second call here and the one in
    // TearDown run on the same Bob. Only a null Bob gives 0.
    EXPECT_EQ(DestroyBob(&bob_), 1);
    EXPECT_EQ(bob_.images[0], nullptr);
    EXPECT_EQ(bob_.animations[3], nullptr);
    EXPECT_EQ(DestroyBob(&bob_), 1);
    EXPECT_EQ(DestroyBob(nullptr), 0);
}

}  // namespace
