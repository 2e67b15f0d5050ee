// The sound table and its mixer.
//
// Every loaded WAV file becomes a SoundVoice: its samples as signed 16-bit
// at the file's own rate and channel count, and the play state.  The platform
// pulls stereo frames at PLAT_AUDIO_RATE from MixSounds, which resamples each
// playing voice (linear interpolation), applies its gain and adds it into
// the output with saturation.  A one-shot voice stops, and its playing bit
// clears, when its last sample has been mixed.
//
// When no audio device opens the table still works: play positions are then
// moved on by the millisecond clock whenever the table is used, so a
// one-shot's playing bit clears when the sound would have ended.
#include "engine/sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/bytes.h"
#include "platform/platform.h"

struct SoundVoice {
    int16_t* samples;   // frames of `channels` interleaved samples
    int32_t channels;   // 1 or 2
    uint32_t frames;    // sample frames held
    uint64_t step;      // source frames per output frame, 32.32 fixed point
    uint64_t position;  // play position in source frames, 32.32 fixed point
    int32_t playing;
    int32_t looping;
    int32_t percent;  // volume as last set, 0..100
    float gain;       // linear gain of that volume
    int32_t music;    // 1: a track (the music volume applies), 0: an effect
};

SoundSlot gSounds[MAX_SOUNDS];
int32_t gSoundOn = 1;

namespace {

int32_t gAudioOpen = 0;     // 1 while the platform pulls from MixSounds
int32_t gSoundStarted = 0;  // 1 between InitSound and ShutdownSound
// The player's music and effects volumes as linear factors (1 = as loaded).
float gMusicScale = 1.0f, gEffectsScale = 1.0f;
int32_t gMusicPercent = 100, gEffectsPercent = 100;
// The clock that moves voices on while no device plays them.
uint32_t gSilentLastTick = 0;
uint64_t gSilentRemainder = 0;  // thousandths of an output frame

constexpr int32_t kMinRate = 100;  // the range a sound buffer takes
constexpr int32_t kMaxRate = 200000;
// The most sample data a sound may hold (over a minute and a half of CD
// stereo, several times the longest track); a larger file counts as damaged.
constexpr uint32_t kMaxSoundBytes = 16u << 20;
constexpr int32_t kMinAttenuation = -10000;  // hundredths of a decibel

bool ValidId(int32_t id) { return id >= 0 && id < MAX_SOUNDS; }

float GainOf(int32_t percent) {
    // (100 - p) x 30 hundredths of a decibel of attenuation.
    return static_cast<float>(std::pow(10.0, -(100 - percent) * 30 / 100.0 / 20.0));
}

int32_t SampleAt(const SoundVoice* v, uint32_t frame, int32_t channel) {
    return v->samples[static_cast<size_t>(frame) * v->channels + (v->channels == 2 ? channel : 0)];
}

// Mixes `count` output frames of one voice into acc (null: only advances it).
void MixVoice(SoundVoice* v, float* acc, int32_t count) {
    if (v->frames == 0) {
        v->playing = 0;
        return;
    }
    const uint64_t end = static_cast<uint64_t>(v->frames) << 32;
    if (!acc) {
        const unsigned __int128 to =
            static_cast<unsigned __int128>(v->step) * static_cast<uint32_t>(count) + v->position;
        if (to < end) {
            v->position = static_cast<uint64_t>(to);
        } else if (v->looping) {
            v->position = static_cast<uint64_t>(to % end);
        } else {
            v->playing = 0;
            v->position = 0;
        }
        return;
    }
    const float gain = v->gain * (v->music ? gMusicScale : gEffectsScale);
    for (int32_t i = 0; i < count && v->playing; ++i) {
        const uint32_t frame = static_cast<uint32_t>(v->position >> 32);
        const float t = static_cast<float>(v->position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        uint32_t next = frame + 1;
        if (next >= v->frames) next = v->looping ? 0 : frame;
        for (int32_t ch = 0; ch < 2; ++ch) {
            const float a = static_cast<float>(SampleAt(v, frame, ch));
            const float b = static_cast<float>(SampleAt(v, next, ch));
            acc[i * 2 + ch] += (a + (b - a) * t) * gain;
        }
        v->position += v->step;
        if (v->position >= end) {
            if (v->looping) {
                v->position %= end;
            } else {
                v->playing = 0;
                v->position = 0;
            }
        }
    }
}

// Moves the playing voices on by `frames` output frames without mixing them.
void AdvanceVoices(uint64_t frames) {
    while (frames > 0) {
        const int32_t chunk = frames > 0x40000000u ? 0x40000000 : static_cast<int32_t>(frames);
        for (SoundSlot& slot : gSounds)
            if (slot.buffer && slot.buffer->playing) MixVoice(slot.buffer, nullptr, chunk);
        frames -= static_cast<uint64_t>(chunk);
    }
}

// Without a device: bring every voice up to the clock.
void SyncSilentVoices() {
    if (gAudioOpen || !gSoundStarted) return;
    const uint32_t now = PlatTicks();
    const uint64_t total = static_cast<uint64_t>(now - gSilentLastTick) * PLAT_AUDIO_RATE + gSilentRemainder;
    gSilentLastTick = now;
    gSilentRemainder = total % 1000;
    AdvanceVoices(total / 1000);
}

void MixSounds(int16_t* out, int32_t frameCount, void* user) {
    (void)user;
    constexpr int32_t kChunk = 256;
    float acc[kChunk * 2];
    while (frameCount > 0) {
        const int32_t n = frameCount < kChunk ? frameCount : kChunk;
        std::memset(acc, 0, sizeof(float) * 2 * static_cast<size_t>(n));
        for (SoundSlot& slot : gSounds)
            if (slot.buffer && slot.buffer->playing) MixVoice(slot.buffer, acc, n);
        for (int32_t i = 0; i < n * 2; ++i) {
            float s = std::nearbyint(acc[i]);
            if (s > 32767.0f) s = 32767.0f;
            if (s < -32768.0f) s = -32768.0f;
            out[i] = static_cast<int16_t>(s);
        }
        out += n * 2;
        frameCount -= n;
    }
}

void FreeVoice(SoundVoice* v) {
    if (!v) return;
    std::free(v->samples);
    std::free(v);
}

// --- WAV reading -------------------------------------------------------------

struct WavFormat {
    int32_t channels;
    int32_t rate;
    int32_t bits;
};

// Walks the chunks of the RIFF WAVE form in f (of fileLength bytes), reading
// the format and finding the sample data.  0 for anything malformed.
int32_t FindWavChunks(FILE* f, long fileLength, WavFormat* format, long* dataOffset, uint32_t* dataSize) {
    uint8_t header[12];
    if (fileLength < 12 || std::fread(header, 1, 12, f) != 12) return 0;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return 0;
    const uint32_t riffSize = GetLE32(header + 4);
    if (riffSize < 4) return 0;
    // Chunks lie inside the RIFF chunk and inside the file.
    const uint64_t riffEnd = 8 + static_cast<uint64_t>(riffSize);
    const uint64_t end =
        riffEnd < static_cast<uint64_t>(fileLength) ? riffEnd : static_cast<uint64_t>(fileLength);

    bool haveFormat = false, haveData = false;
    uint64_t pos = 12;
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        uint8_t chunk[8];
        if (std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0 || std::fread(chunk, 1, 8, f) != 8) return 0;
        const uint32_t size = GetLE32(chunk + 4);
        const uint64_t body = pos + 8;
        if (size > end - body) return 0;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            uint8_t fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, f) != 16) return 0;
            if (GetLE16(fmt + 0) != 1) return 0;  // PCM only
            format->channels = GetLE16(fmt + 2);
            const uint32_t rate = GetLE32(fmt + 4);
            format->bits = GetLE16(fmt + 14);
            if ((format->channels != 1 && format->channels != 2) ||
                (format->bits != 8 && format->bits != 16) || rate < static_cast<uint32_t>(kMinRate) ||
                rate > static_cast<uint32_t>(kMaxRate))
                return 0;
            format->rate = static_cast<int32_t>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            if (size > kMaxSoundBytes) return 0;
            *dataOffset = static_cast<long>(body);
            *dataSize = size;
            haveData = true;
        }
        pos = body + size + (size & 1);  // odd chunks carry a pad byte
    }
    return haveFormat && haveData ? 1 : 0;
}

}  // namespace

int32_t InitSound() {
    if (gSoundStarted) ShutdownSound();
    for (int32_t i = 0; i < MAX_SOUNDS; ++i) {
        gSounds[i].buffer = nullptr;
        gSounds[i].state = 0;
        gSounds[i].rate = 0;
        gSounds[i].size = 0;
        gSounds[i].id = i;
    }
    gSoundStarted = 1;
    gSilentLastTick = PlatTicks();
    gSilentRemainder = 0;
    // Without an audio device the game runs silent; the table works all the same.
    gAudioOpen = PlatOpenAudio(MixSounds, nullptr);
    return 1;
}

int32_t ShutdownSound() {
    StopAllSounds();
    if (gAudioOpen) PlatCloseAudio();
    gAudioOpen = 0;
    for (SoundSlot& slot : gSounds) {
        FreeVoice(slot.buffer);
        slot.buffer = nullptr;
        slot.state = 0;
    }
    gSoundStarted = 0;
    return 1;
}

int32_t LoadWav(const char* name, int32_t flags) {
    int32_t id = -1;
    for (int32_t i = 0; i < MAX_SOUNDS; ++i) {
        if (gSounds[i].state == 0) {
            id = i;
            break;
        }
    }
    if (id < 0) {
        PlatMessageBox("Unable to get a free ID.");
        return -1;
    }

    FILE* f = name ? PlatOpenFile(name, "rb") : nullptr;
    if (!f) {
        char text[300];
        std::snprintf(text, sizeof text, "Unable to Open.WAV File: %s", name ? name : "");
        PlatMessageBox(text);
        return -1;
    }
    long fileLength = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) fileLength = std::ftell(f);
    WavFormat format{};
    long dataOffset = 0;
    uint32_t dataSize = 0;
    if (fileLength < 0 || std::fseek(f, 0, SEEK_SET) != 0 ||
        !FindWavChunks(f, fileLength, &format, &dataOffset, &dataSize) ||
        std::fseek(f, dataOffset, SEEK_SET) != 0) {
        std::fclose(f);
        return -1;
    }
    const uint32_t frameBytes = static_cast<uint32_t>(format.channels * format.bits / 8);
    const uint32_t frames = dataSize / frameBytes;
    if (frames == 0) {  // nothing to play
        std::fclose(f);
        return -1;
    }

    uint8_t* data = static_cast<uint8_t*>(std::malloc(dataSize));
    if (!data) {
        std::fclose(f);
        PlatMessageBox("Unable to Allocate Sound Buffer.");
        return -1;
    }
    const size_t got = std::fread(data, 1, dataSize, f);
    std::fclose(f);
    if (got != dataSize) {
        std::free(data);
        return -1;
    }

    SoundVoice* voice = static_cast<SoundVoice*>(std::calloc(1, sizeof(SoundVoice)));
    const size_t sampleCount = static_cast<size_t>(frames) * format.channels;
    // 16-bit samples are read in place (the file's bytes are the samples,
    // little-endian); 8-bit ones are widened into a buffer of their own.
    const bool inPlace = format.bits == 16;
    int16_t* samples = inPlace ? reinterpret_cast<int16_t*>(data)
                               : static_cast<int16_t*>(std::malloc(sampleCount * sizeof(int16_t)));
    if (!voice || !samples) {
        std::free(voice);
        if (!inPlace) std::free(samples);
        std::free(data);
        char text[128];
        std::snprintf(text, sizeof text, "Unable to Create Sound Buffer.\nError Code: %lX\nChild.cksize = %d",
                      0x8007000EUL, static_cast<int>(dataSize));
        PlatMessageBox(text);
        return -1;
    }
    if (inPlace) {
        for (size_t i = 0; i < sampleCount; ++i) samples[i] = static_cast<int16_t>(GetLE16(data + i * 2));
    } else {
        for (size_t i = 0; i < sampleCount; ++i) samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
        std::free(data);
    }

    voice->samples = samples;
    voice->channels = format.channels;
    voice->frames = frames;
    voice->step = (static_cast<uint64_t>(format.rate) << 32) / PLAT_AUDIO_RATE;
    voice->position = 0;
    voice->playing = 0;
    voice->looping = 0;
    voice->percent = 100;
    voice->gain = 1.0f;
    voice->music = (flags & SOUND_MUSIC) ? 1 : 0;

    PlatLockAudio();
    gSounds[id].buffer = voice;
    PlatUnlockAudio();
    gSounds[id].rate = format.rate;
    gSounds[id].size = static_cast<int32_t>(dataSize);
    gSounds[id].state = 1;
    gSounds[id].id = id;
    return id;
}

int32_t PlaySoundId(int32_t id, int32_t flags) {
    if (!gSoundOn) return 1;
    if (!ValidId(id) || !gSounds[id].buffer) return 1;
    SyncSilentVoices();
    PlatLockAudio();
    SoundVoice* v = gSounds[id].buffer;
    v->position = 0;
    v->looping = (flags & DSBPLAY_LOOPING) ? 1 : 0;
    v->playing = 1;
    PlatUnlockAudio();
    return 1;
}

int32_t StopSoundId(int32_t id) {
    if (!ValidId(id) || !gSounds[id].buffer) return 1;
    SyncSilentVoices();
    PlatLockAudio();
    SoundVoice* v = gSounds[id].buffer;
    v->playing = 0;
    v->looping = 0;
    v->position = 0;
    PlatUnlockAudio();
    return 1;
}

int32_t StopAllSounds() {
    for (int32_t i = 0; i < MAX_SOUNDS; ++i) StopSoundId(i);
    return 1;
}

int32_t DeleteSoundId(int32_t id) {
    if (!ValidId(id)) return 1;
    StopSoundId(id);
    SoundVoice* v = gSounds[id].buffer;
    if (v) {
        PlatLockAudio();
        gSounds[id].buffer = nullptr;
        PlatUnlockAudio();
        FreeVoice(v);
        gSounds[id].state = 0;
    }
    return 1;
}

int32_t DeleteAllSounds() {
    for (int32_t i = 0; i < MAX_SOUNDS; ++i) DeleteSoundId(i);
    return 1;
}

int32_t GetSoundStatus(int32_t id) {
    // Reading the clock lets time pass (and the mixer run) while a caller
    // polls for a sound to end.
    PlatTicks();
    SyncSilentVoices();
    if (!ValidId(id) || !gSounds[id].buffer) return -1;
    PlatLockAudio();
    const SoundVoice* v = gSounds[id].buffer;
    int32_t status = 0;
    if (v->playing) status = DSBSTATUS_PLAYING | (v->looping ? DSBSTATUS_LOOPING : 0);
    PlatUnlockAudio();
    return status;
}

int32_t SetSoundVolume(int32_t id, int32_t percent) {
    if (!ValidId(id) || !gSounds[id].buffer) return 0;
    const int64_t attenuation = -30 * (100 - static_cast<int64_t>(percent));
    if (attenuation > 0 || attenuation < kMinAttenuation) return 0;
    const float gain = GainOf(percent);
    PlatLockAudio();
    gSounds[id].buffer->percent = percent;
    gSounds[id].buffer->gain = gain;
    PlatUnlockAudio();
    return 1;
}

int32_t GetSoundVolume(int32_t id) {
    if (!ValidId(id) || !gSounds[id].buffer) return -1;
    PlatLockAudio();
    const int32_t percent = gSounds[id].buffer->percent;
    PlatUnlockAudio();
    return percent;
}

int32_t FadeInSound(int32_t id, int32_t flags) {
    SetSoundVolume(id, 0);
    PlaySoundId(id, flags);
    for (int32_t p = 1; p <= 100; ++p) {
        if (PlatQuitRequested()) break;  // the window was closed
        const uint32_t start = PlatTicks();
        SetSoundVolume(id, p);
        const uint32_t elapsed = PlatTicks() - start;
        if (elapsed < 30) PlatSleep(30 - elapsed);
    }
    return 1;
}

void SetPlayerVolumes(int32_t musicPercent, int32_t effectsPercent) {
    musicPercent = musicPercent < 0 ? 0 : musicPercent > 100 ? 100 : musicPercent;
    effectsPercent = effectsPercent < 0 ? 0 : effectsPercent > 100 ? 100 : effectsPercent;
    PlatLockAudio();
    gMusicPercent = musicPercent;
    gEffectsPercent = effectsPercent;
    gMusicScale = static_cast<float>(musicPercent) / 100.0f;
    gEffectsScale = static_cast<float>(effectsPercent) / 100.0f;
    PlatUnlockAudio();
}

int32_t PlayerMusicVolume() { return gMusicPercent; }

int32_t PlayerEffectsVolume() { return gEffectsPercent; }
