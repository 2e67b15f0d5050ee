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
    // The table picture's side panel: the figures are centred on this x
    // under their labels, each line's top at its y.
    CARD_PANEL_CENTRE = 607,
    CARD_PANEL_MISSES_Y = 102,
    CARD_PANEL_PAIRS_Y = 146,
    CARD_PANEL_PRIZE_Y = 193,
    CARD_PANEL_PRIZE_WIDTH = 46,  // inside the prize's box
    CARD_PANEL_POINTS_Y = 264,
    CARD_PANEL_LIVES_Y = 300,
    // The rule's line under the cards, where the result is written at the end.
    CARD_RESULT_LEFT = 27,
    CARD_RESULT_RIGHT = 573,
    CARD_RESULT_TOP = 463,
    CARD_RESULT_MS = 2000,  // the result stays this long
    CARD_NO_PRIZE = -1,     // gCardLastPrize before the first pair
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
extern int32_t gCardPointsWon;            // points the round's pairs paid
extern int32_t gCardLivesWon;             // lives the round's pairs paid
extern int32_t gCardLastPrize;            // value of the last pair found, CARD_NO_PRIZE before one
extern int32_t gCardLastPrizePaid;        // 0 when that pair paid nothing (a life with six held)
extern int32_t gCardShowResult;           // 1 while the table shows the round's result
// The table under the cards: the picture of the world just played
// ("Bitmaps\CardTable<world>.bmp"), loaded for the round; without it the
// table is black.
extern BitmapImage gCardTableImage;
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
// Loads the table picture of world 1..10 into gCardTableImage; 0 after a
// message box (the round is then played on black).
int32_t LoadCardTable(int32_t world);
// Frees the table picture.
void ReleaseCardTable();
// The text the side panel shows for the last prize ("+100", "1UP",
// "FULL" for a life not paid, "" before the first pair).
const char* CardPrizeText();
// The round's result line ("Round over: 4 pairs, 165 points and 1 life
// won.") into out (size bytes).
void CardResultText(char* out, int32_t size);
// Top-left corner of the card on place.
int32_t CardLeft(int32_t place);
int32_t CardTop(int32_t place);
