// The WAV reader: a refused file takes no sound slot and changes none; an
// accepted one takes exactly one free slot with no more sample bytes than
// the file holds, plays through the mixer and gives its slot back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/sound.h"
#include "fuzz_common.h"
#include "platform/headless/headless.h"

namespace {

// `id` must point to at least four characters. The size field leaves out the pad byte that follows
// an odd body: three bytes are recorded as 3 but take up four.
void Chunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
    v.insert(v.end(), id, id + 4);
    fuzz::Put32(v, static_cast<uint32_t>(body.size()));
    v.insert(v.end(), body.begin(), body.end());
    if (body.size() & 1) v.push_back(0);
}

// Derives the byte rate and frame size from the format: 22050 Hz, mono, 16 bits gives 44100 bytes
// a second and 2 bytes a frame. `fmtSize` should be at least 16, as a smaller value would cut
// fields off; 18 or 40 adds zeros.
std::vector<uint8_t> Wav(uint32_t rate, uint32_t channels, uint32_t bits, uint32_t fmtSize, bool extras,
                         uint32_t frames) {
    std::vector<uint8_t> fmt;
    fuzz::Put16(fmt, 1);
    fuzz::Put16(fmt, channels);
    fuzz::Put32(fmt, rate);
    fuzz::Put32(fmt, rate * channels * bits / 8);
    fuzz::Put16(fmt, channels * bits / 8);
    fuzz::Put16(fmt, bits);
    fmt.resize(fmtSize, 0);
    std::vector<uint8_t> data;
    for (uint32_t i = 0; i < frames * channels * bits / 8; ++i) data.push_back(static_cast<uint8_t>(i * 13));
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    // Extra chunks before the format and the data force the reader to step by chunk sizes instead
    // of fixed offsets, and the odd-sized "junk" body tests the pad byte.
    if (extras) Chunk(body, "LIST", {'I', 'N', 'F', 'O'});
    Chunk(body, "fmt ", fmt);
    if (extras) Chunk(body, "junk", {1, 2, 3});
    Chunk(body, "data", data);
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size counts "WAVE" and the chunks but not these first 8 bytes: 76 for the first
    // seed, in a file of 84.
    fuzz::Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    HeadlessKeepAudio(0);
    // Done once for the whole run, so the slot table carries over from input to input.
    InitSound();
    fuzz::WriteSeeds({Wav(11025, 1, 8, 16, false, 40), Wav(22050, 1, 16, 18, true, 30),
                      Wav(44100, 2, 16, 16, true, 20), Wav(8000, 2, 8, 40, false, 9)},
                     ".wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char kName[] = "Sounds\\fuzz.wav";
    fuzz::FeedAs(kName, data, size);
    static SoundSlot before[MAX_SOUNDS];
    std::memcpy(before, gSounds, sizeof before);
    const int32_t id = LoadWav(kName, 0);
    if (id < 0) {
        FUZZ_CHECK(id == -1);
        FUZZ_CHECK(std::memcmp(before, gSounds, sizeof before) == 0);
        HeadlessClearMessages();
        return 0;
    }
    FUZZ_CHECK(id < MAX_SOUNDS && before[id].state == 0 && gSounds[id].state == 1);
    for (int32_t i = 0; i < MAX_SOUNDS; ++i)
        if (i != id) FUZZ_CHECK(std::memcmp(&before[i], &gSounds[i], sizeof before[i]) == 0);
    // The limit is the whole file with its headers, so it catches sizes beyond the input, not
    // small errors.
    FUZZ_CHECK(gSounds[id].size > 0 && static_cast<size_t>(gSounds[id].size) <= size);
    FUZZ_CHECK(HeadlessMessages().empty());
    // The remainder keeps the volume within 0 to 100.
    SetSoundVolume(id, static_cast<int32_t>(size % 101));
    // Odd sizes loop, so the sound can still be playing when it is deleted below without a stop.
    PlaySoundId(id, (size & 1) ? DSBPLAY_LOOPING : 0);
    HeadlessAdvance(3);
    GetSoundStatus(id);
    DeleteSoundId(id);
    // If slots were not given back, the table would fill after MAX_SOUNDS accepted files and later
    // good files would find no free slot.
    FUZZ_CHECK(gSounds[id].state == 0);
    HeadlessClearMessages();
    return 0;
}
