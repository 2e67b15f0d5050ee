// The sound table: 64 slots of loaded WAV files, played by our own mixer.
#pragma once

#include <cstdint>

enum : int32_t { MAX_SOUNDS = 64 };

// Play flags and status bits.
enum : int32_t {
    DSBPLAY_LOOPING = 1,
    DSBSTATUS_PLAYING = 0x1,
    DSBSTATUS_LOOPING = 0x4,
};

struct SoundVoice;  // the mixer's samples and play state of a slot

struct SoundSlot {
    SoundVoice* buffer;  // null when empty
    int32_t state;       // 0 free, 1 taken
    int32_t rate;        // samples per second named in the file
    int32_t size;        // sample bytes
    int32_t id;          // the slot's own index
};

extern SoundSlot gSounds[MAX_SOUNDS];
extern int32_t gSoundOn;

int32_t InitSound();
int32_t ShutdownSound();
int32_t LoadWav(const char* name, int32_t flags);
int32_t PlaySoundId(int32_t id, int32_t flags);
int32_t StopSoundId(int32_t id);
int32_t StopAllSounds();
int32_t DeleteSoundId(int32_t id);
int32_t DeleteAllSounds();
int32_t GetSoundStatus(int32_t id);
int32_t SetSoundVolume(int32_t id, int32_t percent);
int32_t FadeInSound(int32_t id, int32_t flags);
// The volume last set on a loaded slot (100 after loading), or -1 when empty.
int32_t GetSoundVolume(int32_t id);
