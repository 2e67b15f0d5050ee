#include "levels/levelsounds.h"

#include <cstdint>

#include "engine/sound.h"

int32_t gLevelMusic = -1;
int32_t gSndEmit = -1;

void ResumeLevelSounds() {
    // A slot of -1 (nothing loaded) is skipped.
    if (gLevelMusic >= 0) PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
    if (gSndEmit >= 0) {
        SetSoundVolume(gSndEmit, 0);
        PlaySoundId(gSndEmit, DSBPLAY_LOOPING);
    }
}
