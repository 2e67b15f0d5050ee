// Reduced flashing, measured on the pictures the player sees: over a blast
// and at a tunnel mouth no part of the picture changes its brightness by
// more than a fifth of full scale more than three times a second; with the
// option off the pictures are the game's own.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "shell_fixture.h"
#include "state/options.h"
#include "state/play.h"
#include "view3d/view3d.h"

namespace shell_test {
namespace {

constexpr int32_t kPictures = 75;      // three seconds of play
constexpr int32_t kPerSecond = 25;     // pictures of play a second
constexpr double kBigChange = 0.2;     // of full scale
constexpr int32_t kMostPerSecond = 3;  // big changes a second a part may have

// Watches the pictures in square parts of `block` pixels: a part's
// brightness is the mean over its pixels of the strongest of the three
// channels (0..1) of a 5-6-5 picture.
class FlashMeter {
public:
    explicit FlashMeter(int32_t block) : block_(block) {}

    void Add(const std::vector<uint16_t>& frame) {
        const int32_t cols = 640 / block_, rows = 480 / block_;
        std::vector<float> now(static_cast<size_t>(cols * rows), 0.0f);
        const float share = 1.0f / static_cast<float>(block_ * block_);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const uint16_t p = frame[static_cast<size_t>(y * 640 + x)];
                const float v =
                    std::max({((p >> 11) & 31) / 31.0f, ((p >> 5) & 63) / 63.0f, (p & 31) / 31.0f});
                now[static_cast<size_t>((y / block_) * cols + x / block_)] += v * share;
            }
        if (changes_.empty()) changes_.resize(now.size());
        for (size_t b = 0; b < now.size() && !last_.empty(); ++b)
            if (std::abs(now[b] - last_[b]) > kBigChange) changes_[b].push_back(pictures_);
        last_ = now;
        ++pictures_;
    }

    // The most big changes any part made within one second of pictures.
    int32_t MostInASecond() const {
        int32_t most = 0;
        for (const std::vector<int32_t>& at : changes_)
            for (size_t i = 0; i < at.size(); ++i) {
                int32_t n = 0;
                for (size_t j = i; j < at.size() && at[j] - at[i] < kPerSecond; ++j) ++n;
                most = std::max(most, n);
            }
        return most;
    }

private:
    int32_t block_;
    int32_t pictures_ = 0;
    std::vector<float> last_;
    std::vector<std::vector<int32_t>> changes_;  // by part: the pictures where it changed a lot
};

struct FlashCase {
    const char* name;
    int32_t angle;  // the player stands in the right tunnel mouth, in the 3D view
    int32_t blast;
    int32_t block;         // the size of the parts measured: 1 for single pixels
    int32_t flashesToday;  // 1 when the game's own pictures break the rule
};
void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class ReducedFlashing : public ShellTest, public ::testing::WithParamInterface<FlashCase> {
protected:
    // The pictures of three seconds of play standing still.
    int32_t MostChangesInASecond(int32_t calm, std::vector<uint64_t>* hashes) {
        const FlashCase& c = GetParam();
        gOptions.reducedFlashing = calm;
        gMapView = 0;
        gViewAngle = c.angle;
        gBlastActive = c.blast;
        FlashMeter meter(c.block);
        for (int32_t i = 0; i < kPictures; ++i) {
            EXPECT_EQ(RenderFrame(), 1);
            FlipDisplay();
            PlatSleep(40);
            meter.Add(HeadlessLastFrame());
            if (hashes) hashes->push_back(HeadlessFrameHash());
        }
        gOptions.reducedFlashing = 0;
        return meter.MostInASecond();
    }
    void Restart() {
        gRandomState = 7;
        gFlashPhase = 0;
        gFlashFrames = 0;
        gPortalFrame = 0;
    }
};

TEST_P(ReducedFlashing, KeepsEveryPartOfThePictureCalm) {
    EnterDataCopy({});
    StartUp();
    NewGameAt(1, 3);
    const FlashCase& c = GetParam();

    Restart();
    std::vector<uint64_t> today, offAgain;
    const int32_t todayMost = MostChangesInASecond(0, &today);
    if (c.flashesToday) {
        EXPECT_GT(todayMost, kMostPerSecond) << "the measure must see the game's own flashing";
    }

    Restart();
    EXPECT_LE(MostChangesInASecond(1, nullptr), kMostPerSecond);

    // Off again, the same pictures as before the option was ever on.
    Restart();
    MostChangesInASecond(0, &offAgain);
    EXPECT_EQ(offAgain, today);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReducedFlashing,
                         ::testing::Values(FlashCase{"BlastLookingIntoTheMaze", 1920, 1, 8, 1},
                                           FlashCase{"TunnelMouthLookingIn", 1920, 0, 8, 0},
                                           // The noise, pixel by pixel (it shows nothing else).
                                           FlashCase{"TunnelMouthLookingOut", 0, 0, 1, 1},
                                           FlashCase{"BlastLookingOut", 0, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell_test
