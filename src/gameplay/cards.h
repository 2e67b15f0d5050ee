// The card memory round after every third level.
//
// Twelve cards lie face down in three rows of four, six pairs.  The player
// moves the selection frame with the arrows and turns cards with Enter, two
// at a time.  A pair pays a prize; a mismatch turns both back.  The round is
// over after six pairs, after the third mismatch, or at Esc.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"

// The table: places, faces and where the cards and the frame lie on the screen.
enum : int32_t {
    CARD_PLACES = 12,  // places on the table, row by row
    CARD_COLUMNS = 4,  // places in a row
    CARD_VALUES = 6,   // card faces, one pair of each
    CARD_EMPTY = 7,    // a place not dealt yet
    CARD_WIDTH = 100,  // a card's size in pixels
    CARD_HEIGHT = 130,
    CARD_STEP_X = 140,  // from one column to the next
    CARD_STEP_Y = 150,  // from one row to the next
    CARD_LEFT = 40,     // top-left corner of place 0
    CARD_TOP = 25,
    CARD_FRAME_LEFT = 34,  // the selection frame on place 0, 6 pixels outside the card
    CARD_FRAME_TOP = 19,
};

// --- the round's pictures and sounds, loaded at start-up ----------------------------
extern BitmapImage gCardBackImage, gCardImages[CARD_VALUES], gCardSelImage;
extern int32_t gSndCard;    // the round's music (-1 when not loaded)
extern int32_t gSndCardFX;  // a card turning

// --- the round's state --------------------------------------------------------------
extern int32_t gCardValue[CARD_PLACES];   // 0..5, CARD_EMPTY while dealing
extern int32_t gCardFaceUp[CARD_PLACES];  // 1 while the card shows its face
extern int32_t gCardCursor;               // place under the selection frame
extern int32_t gCardPairs;                // pairs found in this round
extern int32_t gCardMisses;               // mismatched pairs in this round
extern int32_t gCardDone;                 // 1 after six pairs or three misses
// The pair being turned: cards turned so far (0 or 1 between passes) and
// the value and place of each pick.
extern int32_t gCardPicks;
extern int32_t gCardFirstValue, gCardFirstPlace;
extern int32_t gCardSecondValue, gCardSecondPlace;

// The arrow keys' repeat delays (gUpKeyDelay ...) are game-wide, shared
// with the menu and the name entry (state/globals.h).

// --- operations ------------------------------------------------------------------------
// Plays the round to its end; pays points and lives.  1 when it ended by six
// pairs or three misses, 0 by Esc (or when the window was closed).
int32_t CardBonusRound();
// Clears the round, deals the six pairs and draws the face-down table into
// the back buffer (not shown yet).
void DealCards();
// The input loop: 1 when the round is over, 0 on Esc or when the window was
// closed.
int32_t PlayCardRound();
// Turns the face-down card on place as one pick of the current pair and
// settles the pair on its second pick.  Returns gCardDone (0 for a place out
// of range or already face up: nothing happens).
int32_t TurnCard(int32_t place);
// Pays the prize of a found pair of this value.
void PayCardPrize(int32_t value);
// The turning animation of one card on the screen, showing image at the end.
void FlipCard(int32_t left, int32_t top, int32_t right, int32_t bottom, BitmapImage* image);
// Draws the table into the back buffer and flips.
void DrawCardTable();
// Top-left corner of the card on place.
int32_t CardLeft(int32_t place);
int32_t CardTop(int32_t place);
