// Blocking screen transitions: the square wipe and the status door.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"

// What the status door shows and plays: its picture with the world and
// level numbers, the lives and the score, and its two sounds.
struct StatusDoor {
    BitmapImage* picture;  // the door, drawn opaque over the whole card
    Bob* numbers;          // ten Bobs showing 1..10 (world, level in world)
    Bob* lifeIcon;         // drawn once per life, 40 pixels apart
    Bob* digits;           // ten Bobs showing 0..9, for the score
    int32_t level;         // 1..30; below 1 no numbers are drawn
    int32_t lives;
    int32_t score;
    int32_t motorSound;  // loops while the door moves (-1: none)
    int32_t thudSound;   // when it stops (-1: none)
    // The level whose world and place in it the numbers show, when not 0 (a
    // maze pack's level is numbered by its own world); 0: level.
    int32_t shownLevel;
};

// Replaces the picture on the screen with the back buffer by growing
// squares, in 20 steps of 45 ms.
void SquareWipe();
// The wipe with the music id faded in from silence (fadeIn 1, started with
// flags) or faded out and stopped (fadeIn 0).
void SquareWipeWithMusic(int32_t id, int32_t flags, int32_t fadeIn);
// The status door shows, then rises to uncover the back buffer's picture
// (open) or comes down over the picture on the screen (close), to its motor
// sound and a thud.
void OpenStatusDoor(const StatusDoor* door);
void CloseStatusDoor(const StatusDoor* door);

// The pieces the transitions are made of.
// One step s (0..19) of the wipe: the old picture with the 40x40 blocks'
// centred squares of side 2s taken from the back buffer, into frame.
void DrawWipeStep(Surface* frame, Surface* old, int32_t step);
// The status door card: the door picture with world, level, lives and score.
void BuildDoorCard(Surface* card, const StatusDoor* door);
// One step k (1..96) of the door into the back buffer over the saved
// picture: rising (opening 1) or coming down (opening 0), 5 rows a step.
void DrawDoorStep(Surface* saved, Surface* card, int32_t step, int32_t opening);
