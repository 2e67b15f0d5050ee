// The sound table, the WAV reader and the mixer, on the headless clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/wav_file.h"
#include "engine/sound.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

// Copies exactly four bytes and no terminator, so a shorter id needs its space spelled out, as in
// "fmt ".
void Append(std::vector<uint8_t>& v, const char* four) { v.insert(v.end(), four, four + 4); }
// Low byte first, as RIFF files store numbers, and bits above the sixteenth are dropped: 22050
// (0x5622) becomes 22 56.
void Append16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Append32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// The size field holds the body's length without the pad byte that brings an odd body to an even
// boundary. The three-byte "junk" chunk says 3 but takes 8 + 3 + 1 = 12 bytes.
void AppendChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
    Append(v, id);
    Append32(v, static_cast<uint32_t>(body.size()));
    v.insert(v.end(), body.begin(), body.end());
    if (body.size() & 1) v.push_back(0);
}

// Tests fill this by position, as in WavSpec{44100, 1, 16}, so reordering the fields would
// silently change the files they build.
struct WavSpec {
    int32_t rate = 22050;
    int32_t channels = 1;
    int32_t bits = 8;
    // 1 is integer PCM.
    int32_t tag = 1;
    int32_t fmtSize = 16;    // 16, 18 or longer
    bool listFirst = false;  // a LIST chunk before "fmt "
    bool oddChunk = false;   // an odd-sized unknown chunk (with its pad byte) before "data"
};

// Works from the inside out, because each size field can be written only once the bytes it counts
// exist. "data" goes in last, which lets a test find its size field by counting back from the end
// of the file.
std::vector<uint8_t> MakeWav(const WavSpec& s, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> fmt;
    Append16(fmt, static_cast<uint32_t>(s.tag));
    Append16(fmt, static_cast<uint32_t>(s.channels));
    Append32(fmt, static_cast<uint32_t>(s.rate));
    // Bytes a second, then bytes a frame: 8000 Hz in 16-bit stereo gives 32000 and 4.
    Append32(fmt, static_cast<uint32_t>(s.rate * s.channels * s.bits / 8));
    Append16(fmt, static_cast<uint32_t>(s.channels * s.bits / 8));
    Append16(fmt, static_cast<uint32_t>(s.bits));
    // The six fields above take 16 bytes. A larger fmtSize adds zeros after them, while 14 cuts
    // off the bits field.
    fmt.resize(static_cast<size_t>(s.fmtSize), 0);

    std::vector<uint8_t> body;
    Append(body, "WAVE");
    const std::vector<uint8_t> list = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 4, 0, 0, 0, 'b', 'i', 'x', 0};
    if (s.listFirst) AppendChunk(body, "LIST", list);
    AppendChunk(body, "fmt ", fmt);
    // Each file carries the LIST chunk on one side of "fmt " or the other, so the reader has to
    // skip an unknown chunk in every load.
    if (!s.listFirst) AppendChunk(body, "LIST", list);
    if (s.oddChunk) AppendChunk(body, "junk", {1, 2, 3});
    AppendChunk(body, "data", data);

    std::vector<uint8_t> file;
    Append(file, "RIFF");
    // Counts from "WAVE" onwards, which is the file's length less 8.
    Append32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Stereo input has to be interleaved already, left before right. Negative values go out in two's
// complement: -2000 becomes 30 F8.
std::vector<uint8_t> Samples16(const std::vector<int16_t>& s) {
    std::vector<uint8_t> out;
    for (int16_t v : s) Append16(out, static_cast<uint16_t>(v));
    return out;
}

// A 1 kHz sine at 44100 Hz, whole periods so that it loops without a seam.
std::vector<uint8_t> Tone(int32_t frames, double amplitude) {
    // A period is 44.1 frames, so 4410 frames hold 100 of them. The rate is fixed here: the same
    // samples under a 22050 Hz header sound at 500 Hz, still in whole periods.
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * i / 44100.0)));
    return Samples16(s);
}

// Takes both channels of an interleaved mix together. An empty capture gives 0 instead of dividing
// by zero.
double Rms(const std::vector<int16_t>& v) {
    double sum = 0;
    for (int16_t x : v) sum += static_cast<double>(x) * x;
    return v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
}

// Each test gets a fresh headless platform and its own directory. InitSound is left to the tests,
// so that one can change the platform first, as SoundDurationTest does with the audio device.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessClearMessages();
        dir_ = testutil::MakeTempDir("bix_sound_");
        ASSERT_FALSE(dir_.empty());
        // A global that outlives a test, and one test turns it off, so it is set both here and in
        // TearDown.
        gSoundOn = 1;
    }
    void TearDown() override {
        // The slots are emptied while the sound system is still up, and the files go last.
        DeleteAllSounds();
        ShutdownSound();
        gSoundOn = 1;
        testutil::RemoveTempDir(dir_);
    }
    // An existing file of the same name is replaced, which lets a loop reuse one name.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // An empty vector may have a null data pointer, so nothing is written and the file stays
        // at zero bytes.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // 100 samples of 8 bits at 22050 Hz, about 4.5 ms. The value 200 lies 72 above the 8-bit
    // midpoint of 128, so the sound is not silence.
    std::string Click() { return Write("click.wav", MakeWav(WavSpec{}, std::vector<uint8_t>(100, 200))); }

    fs::path dir_;
};

TEST_F(SoundTest, TableFillsUpAndFreedSlotsAreTakenAgain) {
    ASSERT_EQ(InitSound(), 1);
    const std::string path = Click();
    for (int32_t i = 0; i < MAX_SOUNDS; ++i) {
        // The id is the slot's index, and loads into an empty table take the slots in order.
        ASSERT_EQ(LoadWav(path.c_str(), 0), i);
        EXPECT_EQ(gSounds[i].state, 1);
        EXPECT_EQ(gSounds[i].rate, 22050);
        EXPECT_EQ(gSounds[i].size, 100);
    }
    // Shows that the single message counted below comes from the load that finds the table full.
    EXPECT_TRUE(HeadlessMessages().empty());
    EXPECT_EQ(LoadWav(path.c_str(), 0), -1);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to get a free ID.");

    // A slot in the middle of a full table, so the next load can succeed only by finding this gap.
    EXPECT_EQ(DeleteSoundId(17), 1);
    EXPECT_EQ(gSounds[17].state, 0);
    EXPECT_EQ(gSounds[17].buffer, nullptr);
    EXPECT_EQ(GetSoundStatus(17), -1);
    EXPECT_EQ(LoadWav(path.c_str(), 0), 17);
}

TEST_F(SoundTest, MissingFileShowsItsMessage) {
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(LoadWav((dir_ / "none.wav").string().c_str(), 0), -1);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to Open.WAV File: " + (dir_ / "none.wav").string());
    // The failed open leaves the slot free for the next load.
    EXPECT_EQ(gSounds[0].state, 0);
}

// A sound of more than 16 MB of samples is refused like a damaged file; one
// just under the limit loads.
TEST_F(SoundTest, AnOversizedSoundIsRefused) {
    ASSERT_EQ(InitSound(), 1);
    // 16u << 20 is 16777216 frames, so the two cases stand one frame apart on either side of the
    // limit.
    struct Case {
        uint32_t frames;
        bool loads;
    } cases[] = {{(16u << 20) + 1, false}, {16u << 20, true}};
    for (const Case& c : cases) {
        const std::string path = (dir_ / "big.wav").string();
        ASSERT_EQ(testutil::WriteTestWav(path, c.frames, 22050), 1);
        const int32_t id = LoadWav(path.c_str(), 0);
        EXPECT_EQ(id >= 0, c.loads) << c.frames;
        if (id >= 0) DeleteSoundId(id);
        std::filesystem::remove(path);
    }
    // Unlike a missing file, a refused one shows no message.
    EXPECT_TRUE(HeadlessMessages().empty());
}

TEST_F(SoundTest, StatusBitsFollowPlayAndStop) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t id = LoadWav(Click().c_str(), 0);
    ASSERT_EQ(id, 0);
    // An empty slot answers -1, which keeps it apart from a loaded sound that is not playing,
    // whose status is 0.
    EXPECT_EQ(GetSoundStatus(5), -1);
    EXPECT_EQ(GetSoundStatus(id), 0);
    EXPECT_EQ(PlaySoundId(id, DSBPLAY_LOOPING), 1);
    EXPECT_EQ(GetSoundStatus(id), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    HeadlessAdvance(100);  // far past its 4.5 ms: a loop goes on
    EXPECT_EQ(GetSoundStatus(id), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(StopSoundId(id), 1);
    EXPECT_EQ(GetSoundStatus(id), 0);
    EXPECT_EQ(PlaySoundId(id, 0), 1);
    EXPECT_EQ(GetSoundStatus(id), DSBSTATUS_PLAYING);
    EXPECT_EQ(StopAllSounds(), 1);
    EXPECT_EQ(GetSoundStatus(id), 0);
    // Empty slots are tolerated.
    EXPECT_EQ(PlaySoundId(40, 0), 1);
    EXPECT_EQ(StopSoundId(40), 1);
}

TEST_F(SoundTest, SoundOffPlaysNothingNewButLetsOthersGoOn) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t a = LoadWav(Click().c_str(), 0);
    const int32_t b = LoadWav(Click().c_str(), 0);
    PlaySoundId(a, DSBPLAY_LOOPING);
    // The switch is looked at when a sound starts. PlaySoundId still returns 1, so its result does
    // not tell whether anything is heard, and the loop started before keeps running.
    gSoundOn = 0;
    EXPECT_EQ(PlaySoundId(b, DSBPLAY_LOOPING), 1);
    EXPECT_EQ(GetSoundStatus(b), 0);
    EXPECT_EQ(GetSoundStatus(a), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(SoundTest, VolumeFollowsThePercentageRule) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t id =
        LoadWav(Write("tone.wav", MakeWav(WavSpec{44100, 1, 16}, Tone(4410, 8000))).c_str(), 0);
    ASSERT_GE(id, 0);
    PlaySoundId(id, DSBPLAY_LOOPING);
    // What is mixed in the first 10 ms after the change is thrown away. The 200 ms then measured
    // are two full rounds of the 100 ms loop, so each measurement covers whole periods.
    auto measure = [&](int32_t percent) {
        EXPECT_EQ(SetSoundVolume(id, percent), 1);
        HeadlessAdvance(10);
        HeadlessClearAudio();
        HeadlessAdvance(200);
        return Rms(HeadlessAudio());
    };
    const double full = measure(100);
    ASSERT_GT(full, 1000);
    // The percentage is linear in decibels, 0.3 dB a point. From an RMS of about 5657 at 100, 50
    // gives about 1006 and 0 about 179, so 0 is quiet but not silent.
    EXPECT_NEAR(20 * std::log10(measure(50) / full), -15.0, 0.05);
    EXPECT_NEAR(20 * std::log10(measure(0) / full), -30.0, 0.05);
    EXPECT_EQ(GetSoundVolume(id), 0);
    // Values outside 0 to 100 are refused with 0, not clamped.
    EXPECT_EQ(SetSoundVolume(id, 101), 0);
    EXPECT_EQ(SetSoundVolume(id, -300), 0);
    EXPECT_EQ(SetSoundVolume(30, 50), 0);  // an empty slot
}

TEST_F(SoundTest, EightBitMonoIsCentredAndSixteenBitStereoKeepsItsSides) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t mono =
        LoadWav(Write("m.wav", MakeWav(WavSpec{44100, 1, 8}, std::vector<uint8_t>(441, 192))).c_str(), 0);
    // A silent stereo sound that holds the second slot until it is replaced below.
    const int32_t stereo = LoadWav(
        Write("s.wav", MakeWav(WavSpec{44100, 2, 16}, Samples16(std::vector<int16_t>(882, 0)))).c_str(), 0);
    ASSERT_GE(mono, 0);
    ASSERT_GE(stereo, 0);

    PlaySoundId(mono, DSBPLAY_LOOPING);
    // Cleared after the sound starts and before time moves, so index 0 is the sound's first frame.
    // At 44100 Hz the samples come through without blending.
    HeadlessClearAudio();
    HeadlessAdvance(5);
    ASSERT_GE(HeadlessAudio().size(), 2u);
    // 8-bit samples are unsigned around 128: 192 - 128 = 64, scaled by 256 to 16384. A mono sound
    // goes to both sides alike.
    EXPECT_EQ(HeadlessAudio()[0], 64 * 256);
    EXPECT_EQ(HeadlessAudio()[1], 64 * 256);
    StopAllSounds();

    std::vector<int16_t> lr;
    for (int32_t i = 0; i < 441; ++i) {
        lr.push_back(1000);
        lr.push_back(-2000);
    }
    // The new file must land in the slot just freed, so the values checked below also show that
    // nothing of the old silent samples remains there.
    DeleteSoundId(stereo);
    const int32_t again = LoadWav(Write("s2.wav", MakeWav(WavSpec{44100, 2, 16}, Samples16(lr))).c_str(), 0);
    ASSERT_EQ(again, stereo);
    PlaySoundId(again, DSBPLAY_LOOPING);
    HeadlessClearAudio();
    HeadlessAdvance(5);
    EXPECT_EQ(HeadlessAudio()[0], 1000);
    EXPECT_EQ(HeadlessAudio()[1], -2000);
}

// Two voices of -30000 add up to -60000, which is held at -32768. Cut to 16 bits it would wrap to
// 5536, a loud click of the opposite sign.
TEST_F(SoundTest, LoudVoicesSaturateInsteadOfWrapping) {
    ASSERT_EQ(InitSound(), 1);
    const std::string path =
        Write("loud.wav", MakeWav(WavSpec{44100, 1, 16}, Samples16(std::vector<int16_t>(441, -30000))));
    // Loading one file twice gives two slots, and so two voices that sound together.
    PlaySoundId(LoadWav(path.c_str(), 0), DSBPLAY_LOOPING);
    PlaySoundId(LoadWav(path.c_str(), 0), DSBPLAY_LOOPING);
    HeadlessClearAudio();
    HeadlessAdvance(5);
    ASSERT_FALSE(HeadlessAudio().empty());
    for (int16_t s : HeadlessAudio()) ASSERT_EQ(s, -32768);
}

TEST_F(SoundTest, FadeInEndsAtFullVolumeAfterAHundredSteps) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t id = LoadWav(Click().c_str(), 0);
    const uint32_t start = HeadlessNow();
    EXPECT_EQ(FadeInSound(id, DSBPLAY_LOOPING), 1);
    // FadeInSound returns only when the fade is over, so the virtual clock has moved on by its
    // whole length.
    const uint32_t elapsed = HeadlessNow() - start;
    EXPECT_GE(elapsed, 3000u);
    // A hundred steps in at least 3000 ms make 30 ms a step. The upper bound allows each step 2 ms
    // more and the whole fade another 5, 3205 in all.
    EXPECT_LE(elapsed, 3000u + 100u * 2u + 5u);
    EXPECT_EQ(GetSoundVolume(id), 100);
    EXPECT_EQ(GetSoundStatus(id), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

// A one-shot's playing bit clears when its last sample has been mixed, on
// the virtual clock; without an audio device it clears at the same time.
class SoundDurationTest : public SoundTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SoundDurationTest, HalfSecondAtItsOwnRateEndsOnTime) {
    // Set after the reset in SetUp and before InitSound, so that the sound system starts up with
    // the device already present or absent.
    HeadlessSetAudioAvailable(GetParam());
    ASSERT_EQ(InitSound(), 1);
    // 11025 frames at 22050 Hz: half a second.
    const int32_t id = LoadWav(
        Write("half.wav", MakeWav(WavSpec{22050, 1, 16}, Samples16(std::vector<int16_t>(11025, 5000))))
            .c_str(),
        0);
    ASSERT_GE(id, 0);
    HeadlessClearAudio();
    const uint32_t start = HeadlessNow();
    // The loop below has no HeadlessAdvance: it relies on the calls it makes to move the virtual
    // clock, and the limit of 2000 ms applies to that clock.
    ASSERT_EQ(PlaySoundId(id, 0), 1);
    while (GetSoundStatus(id) & DSBSTATUS_PLAYING) ASSERT_LT(HeadlessNow() - start, 2000u);
    const uint32_t elapsed = HeadlessNow() - start;
    EXPECT_GE(elapsed, 499u);
    EXPECT_LE(elapsed, 503u);
    if (GetParam()) {
        // Counts left samples only. Every source sample is 5000, so a nonzero output means the
        // sound is still running, and 11025 frames at 22050 Hz must fill exactly 22050 at 44100
        // Hz.
        size_t sounding = 0;
        for (size_t i = 0; i < HeadlessAudio().size(); i += 2)
            if (HeadlessAudio()[i] != 0) ++sounding;
        EXPECT_EQ(sounding, 22050u);
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDevice, SoundDurationTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             // The device flag becomes the readable end of the test's name.
                             return std::string(info.param ? "Mixed" : "Silent");
                         });

TEST_F(SoundTest, ChunkLayoutsThatLoad) {
    ASSERT_EQ(InitSound(), 1);
    // 64 bytes are 64 frames in 8-bit mono but 16 in 16-bit stereo. The slot's size is expected to
    // be 64 in both, because it counts bytes.
    const std::vector<uint8_t> data(64, 128);
    WavSpec longFmt;
    longFmt.fmtSize = 40;
    WavSpec listFirst;
    listFirst.listFirst = true;
    WavSpec odd;
    odd.oddChunk = true;
    odd.fmtSize = 18;
    // The last one is 8000 Hz, stereo, 16 bits, tag 1 and an 18-byte "fmt ".
    const std::vector<WavSpec> specs = {WavSpec{}, longFmt, listFirst, odd, WavSpec{8000, 2, 16, 1, 18}};
    for (size_t i = 0; i < specs.size(); ++i) {
        const int32_t id =
            LoadWav(Write("ok" + std::to_string(i) + ".wav", MakeWav(specs[i], data)).c_str(), 0);
        EXPECT_GE(id, 0) << "layout " << i;
        if (id >= 0) {
            EXPECT_EQ(gSounds[id].rate, specs[i].rate);
            EXPECT_EQ(gSounds[id].size, 64);
        }
    }
    EXPECT_TRUE(HeadlessMessages().empty());
}

TEST_F(SoundTest, MalformedFilesReturnMinusOneQuietly) {
    ASSERT_EQ(InitSound(), 1);
    const std::vector<uint8_t> good = MakeWav(WavSpec{}, std::vector<uint8_t>(50, 128));
    // The good file has 118 bytes, so the loop below makes 118 cases, from an empty file to one
    // that lacks a single sample byte. Even that last one is refused, as its data chunk claims
    // more than is there.
    std::vector<std::vector<uint8_t>> bad;
    // Every truncation of a good file.
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
    WavSpec s;
    s.tag = 3;  // floating point
    bad.push_back(MakeWav(s, std::vector<uint8_t>(50, 128)));
    s = WavSpec{};
    s.bits = 12;
    bad.push_back(MakeWav(s, std::vector<uint8_t>(50, 128)));
    s = WavSpec{};
    // The 60 bytes make ten whole six-byte frames, so the channel count is the only thing wrong.
    s.channels = 6;
    bad.push_back(MakeWav(s, std::vector<uint8_t>(60, 128)));
    s = WavSpec{};
    s.rate = 0;
    bad.push_back(MakeWav(s, std::vector<uint8_t>(50, 128)));
    s = WavSpec{};
    // Ends just before the bits field.
    s.fmtSize = 14;
    bad.push_back(MakeWav(s, std::vector<uint8_t>(50, 128)));
    bad.push_back(MakeWav(WavSpec{}, {}));  // no samples at all
    std::vector<uint8_t> huge = good;       // a data chunk larger than the file
    // The last 54 bytes are the data chunk's four-byte size and its 50 samples. The size becomes
    // 0x7FFFFFFF, the largest signed 32-bit value, so adding an offset to it in that type would
    // overflow.
    huge[huge.size() - 54] = 0xFF;
    huge[huge.size() - 53] = 0xFF;
    huge[huge.size() - 52] = 0xFF;
    huge[huge.size() - 51] = 0x7F;
    bad.push_back(huge);
    std::vector<uint8_t> notWave = good;
    notWave[8] = 'A';
    bad.push_back(notWave);

    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(LoadWav(Write("bad.wav", bad[i]).c_str(), 0), -1) << "case " << i;
    EXPECT_TRUE(HeadlessMessages().empty());
    // No failed load may keep its slot, or a run of bad files would fill the table.
    for (const SoundSlot& slot : gSounds) EXPECT_EQ(slot.state, 0);
}

TEST_F(SoundTest, ShutdownReleasesEverySlot) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t id = LoadWav(Click().c_str(), 0);
    PlaySoundId(id, DSBPLAY_LOOPING);
    // Shut down while the sound still loops: the slot must give up its buffer even though it is
    // playing.
    EXPECT_EQ(ShutdownSound(), 1);
    EXPECT_EQ(gSounds[id].buffer, nullptr);
    EXPECT_EQ(GetSoundStatus(id), -1);
    EXPECT_EQ(InitSound(), 1);
    // Starting again sets the slots up anew, each id equal to its index.
    EXPECT_EQ(gSounds[63].id, 63);
}

// A looping ramp at a rate that is no whole multiple of the output's: the
// mix matches a plain reference sample by sample across several seams,
// where the loop wraps its position (keeping the fraction) and blends the
// last frame into the first.
TEST_F(SoundTest, LoopingRampWrapsAtEverySeamAtANonIntegerRate) {
    ASSERT_EQ(InitSound(), 1);
    constexpr int32_t kFrames = 37;
    constexpr int32_t kRate = 30011;  // 0.68052... source frames an output frame
    std::vector<int16_t> ramp;
    // Climbs from -9000 to 9000, so the seam is a drop of 18000. A slip of a hundredth of a frame
    // shows as 5 on the ramp and 180 at the seam.
    for (int32_t i = 0; i < kFrames; ++i) ramp.push_back(static_cast<int16_t>(-9000 + 500 * i));
    const int32_t id = LoadWav(Write("ramp.wav", MakeWav(WavSpec{kRate, 1, 16}, Samples16(ramp))).c_str(), 0);
    ASSERT_GE(id, 0);
    PlaySoundId(id, DSBPLAY_LOOPING);
    HeadlessClearAudio();
    HeadlessAdvance(10);
    const std::vector<int16_t>& out = HeadlessAudio();
    const size_t frames = out.size() / 2;
    // 441 output frames cover about 300 source frames, a little over eight rounds of the 37.
    ASSERT_GE(frames, 441u);
    // The same resampling in doubles: position k x rate / 44100, wrapped.
    const double step = static_cast<double>(kRate) / 44100.0;
    int32_t seams = 0;
    for (size_t k = 0; k < frames; ++k) {
        const double position = std::fmod(static_cast<double>(k) * step, kFrames);
        const int32_t frame = static_cast<int32_t>(position);
        const double t = position - frame;
        // After frame 36 comes frame 0. Output frame 53 lies at source 36.068, so it blends 9000
        // towards -9000 and comes to about 7782.
        const int32_t next = (frame + 1) % kFrames;
        const double want = ramp[static_cast<size_t>(frame)] +
                            (ramp[static_cast<size_t>(next)] - ramp[static_cast<size_t>(frame)]) * t;
        if (next == 0) ++seams;
        ASSERT_NEAR(out[2 * k], want, 1.0) << "output frame " << k << " (source " << position << ")";
        ASSERT_EQ(out[2 * k + 1], out[2 * k]) << "output frame " << k;
    }
    EXPECT_GE(seams, 6);                                           // output frames blended across the seam
    EXPECT_GE(static_cast<double>(frames) * step / kFrames, 7.0);  // loops covered
}

}  // namespace

namespace {

// The player's volumes: the mix at 50 % is the mix at 100 % at half its
// amplitude, a track under the music volume, an effect under the effects one.
TEST_F(SoundTest, PlayerVolumesScaleTheMixLinearly) {
    ASSERT_EQ(InitSound(), 1);
    const int32_t track =
        LoadWav(Write("track.wav", MakeWav(WavSpec{44100, 1, 16}, Tone(4410, 9000))).c_str(), SOUND_MUSIC);
    // Its 2205 frames at 22050 Hz last 100 ms, as long as the track's loop.
    const int32_t effect =
        LoadWav(Write("fx.wav", MakeWav(WavSpec{22050, 1, 16}, Tone(2205, 5001))).c_str(), 0);
    ASSERT_GE(track, 0);
    ASSERT_GE(effect, 0);
    SetSoundVolume(effect, 80);  // the sound's own volume still counts
    // The captures are compared sample by sample, so each one stops and restarts both sounds to
    // line them up. The lambda returns a copy, which the next HeadlessClearAudio cannot touch.
    auto capture = [&](int32_t music, int32_t effects) {
        SetPlayerVolumes(music, effects);
        StopAllSounds();
        PlaySoundId(track, DSBPLAY_LOOPING);
        PlaySoundId(effect, DSBPLAY_LOOPING);
        HeadlessClearAudio();
        HeadlessAdvance(100);
        return HeadlessAudio();
    };
    const std::vector<int16_t> full = capture(100, 100);
    const std::vector<int16_t> half = capture(50, 50);
    const std::vector<int16_t> trackOnly = capture(100, 0);
    const std::vector<int16_t> effectOnly = capture(0, 100);
    const std::vector<int16_t> halfTrack = capture(50, 100);
    SetPlayerVolumes(100, 100);
    ASSERT_GT(Rms(full), 1000);
    ASSERT_EQ(half.size(), full.size());
    ASSERT_EQ(halfTrack.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        // Here 50 means half the amplitude, about -6 dB, whereas SetSoundVolume's 50 means -15 dB.
        ASSERT_NEAR(half[i], full[i] / 2.0, 1.0) << i;
        ASSERT_NEAR(full[i], trackOnly[i] + effectOnly[i], 1.0) << i;
        // Only the track is halved. The wider tolerance leaves room for the rounding of three
        // separate mixes.
        ASSERT_NEAR(halfTrack[i], trackOnly[i] / 2.0 + effectOnly[i], 1.5) << i;
    }
    EXPECT_EQ(PlayerMusicVolume(), 100);
    // Out-of-range values are clamped here, to 0 and 100, where SetSoundVolume refuses them.
    SetPlayerVolumes(-5, 140);
    EXPECT_EQ(PlayerMusicVolume(), 0);
    EXPECT_EQ(PlayerEffectsVolume(), 100);
    // The fixture does not reset these volumes, so they are put back for the tests that follow.
    SetPlayerVolumes(100, 100);
}

}  // namespace
