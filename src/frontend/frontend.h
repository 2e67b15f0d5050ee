// The front end: the main menu with its how-to page, and the high scores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/display.h"
#include "levels/pack.h"

struct PlatMessage;  // a window message (platform/platform.h)

// Results of MenuHandleInput: the player quits, the menu goes on, a game
// has been set up and is playing.
enum : int32_t { MENU_QUIT = 0, MENU_STAY = 2, MENU_STARTED = 5 };

// The selector bar: its y is the menu cursor, one item every 48 rows.
enum : int32_t {
    MENU_NEW_GAME_Y = 208,
    MENU_HOW_TO_Y = 256,
    MENU_LOAD_GAME_Y = 304,
    MENU_QUIT_Y = 352,
    MENU_OPTIONS_Y = 400,  // the last item
    MENU_ITEM_STEP = 48,
    MENU_SELECTOR_X = 70,
};

// The menu's three pictures, loaded each time the menu comes up.
extern const char kMenuPictureFile[];
extern const char kHowToFile[];
extern const char kSelectorFile[];
extern BitmapImage gMenuImage;      // "Bitmaps\Main_Menu.bmp", while the menu runs
extern BitmapImage gHowToImage;     // "Bitmaps\HowTo.bmp"
extern BitmapImage gSelectorImage;  // "Bitmaps\Selector.bmp", 500x70
extern int32_t gMenuChoice;         // last result of MenuHandleInput
// Loaded at start-up: the menu's music and the sound of a choice (-1 when
// not loaded).
extern int32_t gSndMenu, gSndSelect;

// What a window message does to the game (the main loop and the menu's own
// loop both use it): activation and minimising switch gAppInactive, a paint
// shows the primary again; a close request is seen through QuitPending.
void HandleWindowMessage(const PlatMessage* msg);

// Runs the menu until a game is set up (gGameState = GS_PLAYING) or the
// player quits (GS_QUIT_NOW).  1, or 0 when its pictures could not be loaded.
int32_t MainMenu();
// A new game at the level (1..30) with the start values of lives, score
// and blasts, set up as the menu's new game does it.  SetUpLevel's result.
int32_t StartNewGameAt(int32_t level);
// One menu frame's keys: MENU_STAY, MENU_STARTED or MENU_QUIT.
int32_t MenuHandleInput();
// The how-to page until Esc or Enter, then the menu again with its music.
int32_t ShowHowTo();
// The load entry: picks a saved game and resumes it.  MENU_STARTED when its
// level is set up and playing, MENU_STAY when nothing was loaded, MENU_QUIT
// when the level could not be set up.
int32_t RunLoadDialog();

// Paints the how-to page's key caps on page with the keys bound now (the
// picture shows the game's own keys).
void DrawBoundKeys(Surface* page);

// The options page over the picture on the screen, until Back: the screen,
// the picture rate, the volumes, reduced flashing, the score and lives in
// play, every action's keys and button, and the defaults.  Every change
// counts at once and is kept through gOptionsChanged.  1, or 0 when the page
// could not be drawn.
int32_t RunOptionsPage();

// --- the choice of mazes for a new game --------------------------------------------
// One line of the choice: what it is called, and what is said of it below.
struct PackChoiceRow {
    std::string title;
    std::string about;  // how many levels, by whom
    std::string description;
};
// The lines of the choice: the official game, then the packs in order.
std::vector<PackChoiceRow> PackChoiceRows(const std::vector<PackEntry>& packs);
// The page over the menu: the index of the line chosen with Enter (0 the
// official game, k the pack packs[k - 1]), or -1 after Esc or a closed
// window.  first is the line chosen when the page opens.
int32_t ChoosePack(const std::vector<PackEntry>& packs, int32_t first);
// 1 while that page waits for a choice (the robot looks at it).
extern int32_t gPackChoiceOpen;

// --- high scores ------------------------------------------------------------------
// One line of the table, 8 bytes in "HighScore.dat".
struct HighScoreEntry {
    uint8_t name[3];  // glyph indices 0..47 (character 48 + i)
    uint8_t unused;   // written back as it was read
    int32_t score;
};

// The table, its file and the name entry.
enum : int32_t {
    HIGH_SCORE_COUNT = 3,         // entries in the table
    HIGH_SCORE_RECORD_BYTES = 8,  // one entry in the file
    HIGH_SCORE_FILE_BYTES = 24,   // the whole file
    NAME_SLOT_EMPTY = 90,         // a letter not chosen yet
    NAME_GLYPHS = 48,             // glyphs to choose a name from (gFontBobs)
};

extern HighScoreEntry gHighScores[HIGH_SCORE_COUNT];  // best first
extern int32_t gHighScoreRank;                        // where gScore enters the table (set by LoadHighScores)
// The name entry: the glyph under the letter frame and the letters chosen
// so far.
extern int32_t gNameCursor;
extern int32_t gNameSlots[3];
// The pictures of the table and the name entry, loaded at start-up: the
// table's page, the name entry's page and its letter frame.
extern BitmapImage gHighScoreImage, gEnterImage, gLetterSelImage;

// After a game: a qualifying gScore enters the table with a three-letter
// name and the table is saved.  1 when a new entry was saved, else 0.
int32_t RunHighScoreEntry();
// Reads "HighScore.dat" in the start folder; 1 when gScore enters the
// table (gHighScoreRank set), else 0.  A record with a negative score is
// damage and is dropped (the records below it move up).
int32_t LoadHighScores();
// The glyph grid: 1 when three glyphs were chosen and the table updated,
// 0 on Esc (or when the window was closed).
int32_t EnterHighScoreName();
// Writes the table to "HighScore.dat" in the current folder; a failure is
// shown with the file and the reason.  1 when it was written.
int32_t SaveHighScores();
// Enters name and score into the table as the file holds it now: under the
// lock beside the file ("HighScore.dat.lock") the file is read again, the
// entry merged in, the file written and the lock given back, so that two
// games ending at once both keep their scores.  gHighScores becomes the
// merged table.  The wait for another game's lock is gHighScoreLockWaitMs;
// a lock that is not given, like a failed write, is shown with the reason.
// 1 when the file was written.
int32_t RecordHighScore(const uint8_t name[3], int32_t score);
extern uint32_t gHighScoreLockWaitMs;
// The table on screen for six seconds.
int32_t ShowHighScores();

// The file's bytes and the table, both ways.
void EncodeHighScores(const HighScoreEntry table[HIGH_SCORE_COUNT], uint8_t out[HIGH_SCORE_FILE_BYTES]);
void DecodeHighScores(const uint8_t in[HIGH_SCORE_FILE_BYTES], HighScoreEntry table[HIGH_SCORE_COUNT]);
// The rank score takes in the table, or -1 when it does not enter.
int32_t HighScoreRankOf(const HighScoreEntry table[HIGH_SCORE_COUNT], int32_t score);
// Puts a new entry at rank, moving the lower ones down (the last drops out).
void InsertHighScore(HighScoreEntry table[HIGH_SCORE_COUNT], int32_t rank, const uint8_t name[3],
                     int32_t score);
