// The sound table: 64 slots of loaded WAV files, played by our own mixer.
#pragma once

#include <cstdint>

enum : int32_t { MAX_SOUNDS = 64 };  // slots in the table; sound ids are 0..63, -1 for none

// Play flags and status bits, with the DirectSound names the game's design
// uses for them.
enum : int32_t {
    DSBPLAY_LOOPING = 1,      // PlaySoundId flag: start again at the end
    DSBSTATUS_PLAYING = 0x1,  // GetSoundStatus: the sound is playing
    DSBSTATUS_LOOPING = 0x4,  // GetSoundStatus: and it loops
};

struct SoundVoice;  // the mixer's samples and play state of a slot

// One slot of the sound table.
struct SoundSlot {
    SoundVoice* buffer;  // null when empty
    int32_t state;       // 0 free, 1 taken
    int32_t rate;        // samples per second named in the file
    int32_t size;        // sample bytes
    int32_t id;          // the slot's own index
};

extern SoundSlot gSounds[MAX_SOUNDS];  // the table, by sound id
// 1: sounds play (the S key switches it); 0: PlaySoundId starts nothing.
extern int32_t gSoundOn;

// Empties the table and opens the audio output (without one the game runs
// silent, the table working all the same).  Returns 1.
int32_t InitSound();
// Stops and frees every sound and closes the audio output.  Returns 1.
int32_t ShutdownSound();
// LoadWav flag: the sound is a music track, under the player's music volume
// (every other sound is an effect, under the effects volume).
enum : int32_t { SOUND_MUSIC = 1 };
// Loads an 8- or 16-bit PCM WAV file (by the game's name for it) into the
// first free slot; its id, or -1 (a message box for a missing file, a full
// table or no memory).  flags: SOUND_MUSIC or 0.
int32_t LoadWav(const char* name, int32_t flags);
// Plays a sound from its start, looping with DSBPLAY_LOOPING; nothing while
// gSoundOn is 0 or for an empty slot.  Returns 1.
int32_t PlaySoundId(int32_t id, int32_t flags);
// Stops a sound and rewinds it.  Returns 1.
int32_t StopSoundId(int32_t id);
int32_t StopAllSounds();
// Stops a sound and frees its slot.  Returns 1.
int32_t DeleteSoundId(int32_t id);
int32_t DeleteAllSounds();
// DSBSTATUS_ bits of a sound, 0 when stopped, -1 for an empty slot.  Each
// call lets the clock run on, so a loop polling it ends.
int32_t GetSoundStatus(int32_t id);
// Sets a sound's volume in percent: (100 - p) x 0.3 dB quieter than the file.
// 0 for an empty slot, a percent above 100 or one below -233 (past -100 dB).
int32_t SetSoundVolume(int32_t id, int32_t percent);
// Plays a sound rising from volume 0 to 100 over about 3 seconds, waiting
// until it is at full volume (a closed window ends the wait).  Returns 1.
int32_t FadeInSound(int32_t id, int32_t flags);
// The volume last set on a loaded slot (100 after loading), or -1 when empty.
int32_t GetSoundVolume(int32_t id);

// The player's volumes, 0..100 % each (100 after start): every track and
// every effect is mixed at that share of its amplitude, on top of its own
// volume.  Out-of-range values are brought into 0..100.
void SetPlayerVolumes(int32_t musicPercent, int32_t effectsPercent);
int32_t PlayerMusicVolume();
int32_t PlayerEffectsVolume();
