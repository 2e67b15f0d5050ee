// The level's running sounds: its music and the enemies' hum.  Both stop
// for a dialog, a pause or the door, and start again with the play.
#pragma once

#include <cstdint>

extern int32_t gLevelMusic;  // sound id of the level's track, -1 while none is loaded
// The enemies' hum, loaded at start-up; it plays looping through a level,
// louder as the nearest enemy comes closer.
extern int32_t gSndEmit;

// Level music and the enemy hum start again: the music looping, the hum
// looping at volume 0 (the enemies make it louder).
void ResumeLevelSounds();
