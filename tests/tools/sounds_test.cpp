// The sound files: the WAV writer's header, and every file the game opens,
// read back from Sounds/ in the build folder after generation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_bytes.h"

#include "synth.h"
#include "wavfile.h"

namespace {

// Assembles `bytes` bytes starting at `at`, lowest byte first: 11 2B (hex) gives 0x2B11 = 11025.
// It does no bounds check, so the caller must know that at + bytes fits in b, and `bytes` may be 4
// at most.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; k++) v |= static_cast<uint32_t>(b[at + k]) << (8 * k);
    return v;
}

struct Wav {
    // Stays false on every early return of ParseWav, even when some fields are already filled, so
    // test it before using the rest.
    bool ok = false;
    uint16_t tag = 0, channels = 0, align = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<uint8_t> samples;
};

// Walks the RIFF chunks the way a loader does.
Wav ParseWav(const std::vector<uint8_t>& b) {
    Wav w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return w;
    // The RIFF size counts everything after its own eight bytes, so a 50-byte file must say 42. A
    // truncated file or stray trailing bytes fail here.
    if (Le(b, 4, 4) + 8 != b.size()) return w;
    bool fmt = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return w;
        // The 16-byte minimum keeps the reads below, which end at at + 24, inside the chunk. A
        // shorter one is skipped like an unknown chunk and leaves fmt false.
        if (!std::memcmp(b.data() + at, "fmt ", 4) && size >= 16) {
            w.tag = static_cast<uint16_t>(Le(b, at + 8, 2));
            w.channels = static_cast<uint16_t>(Le(b, at + 10, 2));
            w.rate = Le(b, at + 12, 4);
            w.byteRate = Le(b, at + 16, 4);
            w.align = static_cast<uint16_t>(Le(b, at + 20, 2));
            w.bits = static_cast<uint16_t>(Le(b, at + 22, 2));
            fmt = true;
        } else if (!std::memcmp(b.data() + at, "data", 4)) {
            w.samples.assign(b.begin() + static_cast<long>(at + 8),
                             b.begin() + static_cast<long>(at + 8 + size));
            // The walk ends at the first data chunk, so a format chunk that comes after it does
            // not count and ok stays false.
            w.ok = fmt;
            return w;
        }
        // Chunks start on even offsets, but the stored size leaves out the pad byte: a 3-byte
        // chunk advances by 8 + 3 + 1 = 12.
        at += 8 + size + (size & 1);
    }
    return w;
}

using testcommon::ReadFile;

// Loudness as a fraction of full scale, measured around 128, the silent level of unsigned 8-bit
// samples. All zeros give 1.0, and an empty vector gives 0 instead of dividing by zero.
double Rms(const std::vector<uint8_t>& s) {
    double sum = 0;
    for (uint8_t v : s) sum += (v - 128.0) * (v - 128.0);
    return s.empty() ? 0 : std::sqrt(sum / s.size()) / 128.0;
}

}  // namespace

TEST(SoundWavFile, HeaderFieldsOfAWrittenFile) {
    std::vector<uint8_t> bytes = EncodeWav8({128, 0, 255, 7});
    // 12 bytes of RIFF header, 8 + 18 of format chunk, 8 of data header and 4 samples.
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(Le(bytes, 4, 4), 42u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(bytes, 16, 4), 18u);     // fmt chunk size: a whole wave format record
    EXPECT_EQ(Le(bytes, 20, 2), 1u);      // PCM
    EXPECT_EQ(Le(bytes, 22, 2), 1u);      // mono
    EXPECT_EQ(Le(bytes, 24, 4), 11025u);  // rate
    EXPECT_EQ(Le(bytes, 28, 4), 11025u);  // bytes per second
    EXPECT_EQ(Le(bytes, 32, 2), 1u);      // block align
    EXPECT_EQ(Le(bytes, 34, 2), 8u);      // bits
    EXPECT_EQ(Le(bytes, 36, 2), 0u);      // no extra bytes
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "data");
    EXPECT_EQ(Le(bytes, 42, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 46, bytes.end()), (std::vector<uint8_t>{128, 0, 255, 7}));
}

TEST(SoundWavFile, OddSampleCountIsPaddedButCountedExactly) {
    std::vector<uint8_t> bytes = EncodeWav8({1, 2, 3});
    // 46 header bytes and 3 samples make 49, so one pad byte follows. ParseWav then shows that the
    // RIFF size includes the pad while the data size does not.
    EXPECT_EQ(bytes.size() % 2, 0u);
    Wav w = ParseWav(bytes);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.samples, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(SoundWavFile, QuantizeCentresSilenceAndClamps) {
    // The expected values fit 128 + 127 * x with x held to -1..1, so 0 is not used even at the
    // negative limit. NaN must land on a fixed value too, here the low end.
    std::vector<uint8_t> q = QuantizeSamples({0.0f, 1.0f, -1.0f, 3.0f, -3.0f, std::nanf("")});
    EXPECT_EQ(q, (std::vector<uint8_t>{128, 255, 1, 255, 1, 1}));
}

TEST(SoundSynth, NoteNames) {
    // Twelve numbers to the octave, with C-1 at 0: C#5 is 12 * 6 + 1 = 73 and Bb2 is 12 * 3 + 10 =
    // 46. The result is -1 for an unknown letter or a missing octave.
    EXPECT_EQ(NoteNumber("A4"), 69);
    EXPECT_EQ(NoteNumber("C#5"), 73);
    EXPECT_EQ(NoteNumber("Bb2"), 46);
    EXPECT_EQ(NoteNumber("C-1"), 0);
    EXPECT_EQ(NoteNumber("H4"), -1);
    EXPECT_EQ(NoteNumber("C"), -1);
    EXPECT_NEAR(NoteFrequency(69), 440.0, 1e-9);
}

TEST(SoundSynth, ScoreErrorsNameTheLine) {
    const char* shortLine =
        "inst lead wave=square\n"
        "pattern A 1\n"
        "  lead: C4 4 D4 4 E4 4\n"  // three beats in a bar of four
        "end\n"
        "song S\n  play A\nend\n";
    std::vector<SynthSound> out;
    std::string error;
    EXPECT_EQ(RenderScoreText(shortLine, &out, &error), 0);
    EXPECT_NE(error.find("3.000 beats"), std::string::npos) << error;
    EXPECT_EQ(RenderScoreText("inst lead wave=buzz\n", &out, &error), 0);
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

// A note held across the end of a looping song rings on at its start, so
// the loop has no step where it wraps.
TEST(SoundSynth, LoopingSongWrapsItsTailIntoTheStart) {
    // Lengths are note values, so the bar is a half rest and then a half note. At tempo 120 the
    // note sounds from second 1 to second 2, and its 0.5 s release runs past the end of the bar.
    const char* text =
        "inst pad wave=saw a=0.01 d=0.1 s=0.8 r=0.5 vol=0.5 cut=800 gate=1.0\n"
        "pattern A 1\n"
        "  pad: r 2 A3 2\n"
        "end\n"
        "song S tempo=120 loop=1\n  play A\nend\n"
        "song T tempo=120 loop=0 tail=1\n  play A\nend\n";
    std::vector<SynthSound> out;
    std::string error;
    ASSERT_EQ(RenderScoreText(text, &out, &error), 1) << error;
    ASSERT_EQ(out.size(), 2u);
    const std::vector<float>& loop = out[0].samples;
    ASSERT_EQ(loop.size(), static_cast<size_t>(2 * SYNTH_RATE));  // one bar at 120
    EXPECT_GT(std::fabs(loop[100]), 0.01f);                       // the release sounds at the start
    EXPECT_LT(std::fabs(loop.back() - loop.front()), 0.05f);
    EXPECT_EQ(out[1].samples.size(), static_cast<size_t>(3 * SYNTH_RATE));  // one-shot: bar + tail
    // The same early sample falls in the opening rest, so without looping it must be silent. This
    // shows that the sound found in the loop comes from the wrapped release.
    EXPECT_NEAR(out[1].samples[100], 0.0f, 1e-6f);
}

// Every sound the game opens, read back from the generated folder.
struct SoundCase {
    // Not owned: the characters must outlive every test that uses the case.
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundFile : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, ExistsInTheGamesFormatWithinItsLimits) {
    const SoundCase& c = GetParam();
    std::vector<uint8_t> bytes = ReadFile(std::string("Sounds/") + c.name + ".wav");
    ASSERT_FALSE(bytes.empty()) << "missing Sounds/" << c.name << ".wav";
    Wav w = ParseWav(bytes);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.tag, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 11025u);
    EXPECT_EQ(w.byteRate, 11025u);
    EXPECT_EQ(w.align, 1);
    EXPECT_EQ(w.bits, 8);
    double seconds = w.samples.size() / 11025.0;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    // Nothing clips (the mix keeps headroom, so no sample reaches the rails),
    // and nothing is silent.
    size_t railed = 0;
    // 0 and 255 are the ends of the 8-bit range.
    for (uint8_t v : w.samples) railed += (v == 0 || v == 255);
    EXPECT_EQ(railed, 0u);
    EXPECT_GT(Rms(w.samples), 0.03);
    if (c.loop) {
        // The last sample is followed by the first on repeat, so their difference is the step
        // heard at the seam.
        EXPECT_LE(std::abs(int(w.samples.back()) - int(w.samples.front())), 4) << "a click where it loops";
    } else {
        // One-shots begin and end at rest.
        EXPECT_LE(std::abs(int(w.samples.front()) - 128), 2);
        EXPECT_LE(std::abs(int(w.samples.back()) - 128), 2);
    }
}

std::vector<SoundCase> AllSounds() {
    std::vector<SoundCase> v = {
        {"blast", 0.2, 2.0, false},   {"death", 0.5, 3.0, false},   {"kr", 1.0, 5.0, false},
        {"qv", 1.0, 5.0, false},      {"garage", 0.5, 5.0, true},   {"thud", 0.2, 1.5, false},
        {"select", 0.03, 0.4, false}, {"unLock", 1.0, 2.0, false},  {"pup_earn", 0.2, 1.5, false},
        {"pup_eat", 0.1, 1.0, false}, {"gulp", 0.02, 0.149, false}, {"burp", 0.3, 2.0, false},
        {"hungry", 0.7, 1.4, false},  {"dtsclos", 0.3, 1.5, false}, {"oh_no", 1.0, 3.0, false},
        {"back", 1.0, 2.0, false},    {"emit", 0.5, 5.0, true},     {"Menu", 20.0, 120.0, true},
        {"Card", 10.0, 120.0, true},  {"CardFX", 0.1, 1.0, false},
    };
    // Static because the cases keep c_str() pointers into these strings after the return. A second
    // call would clear them and leave the cases of the first call dangling.
    static std::vector<std::string> names;
    names.clear();
    for (int k = 1; k <= 7; k++) names.push_back("Intro_" + std::to_string(k));
    for (int k = 2; k <= 8; k++) names.push_back("End" + std::to_string(k));
    for (int k = 1; k <= 30; k++) names.push_back("Level" + std::to_string(k));
    // Pointers are taken only once the list is complete, since a growing vector may move its
    // strings and their characters.
    for (size_t i = 0; i < names.size(); i++) {
        // True for names that begin with "Level": those loop and last 30 to 90 seconds, while the
        // Intro and End pieces play once for 6 to 20.
        bool level = names[i].rfind("Level", 0) == 0;
        v.push_back({names[i].c_str(), level ? 30.0 : 6.0, level ? 90.0 : 20.0, level});
    }
    return v;
}

// The sound name doubles as the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Generated, SoundFile, ::testing::ValuesIn(AllSounds()),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

// The level tracks are equally loud (within 1.5 dB of their mean).
TEST(SoundBalance, LevelTracksShareOneLoudness) {
    std::vector<double> db;
    for (int k = 1; k <= 30; k++) {
        Wav w = ParseWav(ReadFile("Sounds/Level" + std::to_string(k) + ".wav"));
        ASSERT_TRUE(w.ok) << k;
        // In decibels relative to full scale: an RMS of 0.1 gives -20. A silent track would give
        // minus infinity and fail the comparison below.
        db.push_back(20 * std::log10(Rms(w.samples)));
    }
    double mean = 0;
    for (double d : db) mean += d / db.size();
    // The mean is taken over the decibel values, and 1.5 dB either way is a factor of about 1.19
    // in RMS.
    for (size_t k = 0; k < db.size(); k++) EXPECT_NEAR(db[k], mean, 1.5) << "Level" << k + 1;
}
