// The game shell: start-up, the main loop, level set-up and life loss,
// shut-down, the logos, the intro, the ending and the credits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bitmap.h"
#include "engine/display.h"
#include "platform/platform.h"
#include "view3d/view3d.h"

// The whole program: platform up, start directory, the game, the high
// scores, the credits, the shut-down.  1 after a normal run (also when the
// player closed the window), 0 after a failure that was reported (also a
// level that could not be set up, which leaves through the shut-down).
int32_t RunGame();

// How the window stood just before RunGame's shut-down closed it, for the
// settings file; gClosingPlacementKnown is 1 once it was read.
extern PlatWindowPlacement gClosingPlacement;
extern int32_t gClosingPlacementKnown;

// A level from 1 to 30: after the intro a new game starts there at once
// instead of the menu (for maze authors and testers).  0: the menu.
extern int32_t gStartLevel;

// How many pictures a second the game shows while it is played (a
// FRAME_RATE_ value of state/options.h, or a number): the command line's
// gFrameRateOverride when given (FRAME_RATE_UNSET when not), else the
// player's option, else gFrameRateDefault (state/options.h).  The pictures between ticks show the last
// two ticks' scenes blended; the ticks, keys, sounds and files are the same
// at any rate.
extern int32_t gFrameRateOverride;
// The time of the game the picture of play being shown stands for (its
// tick's, or a time between the last two ticks), for a recorder that names
// the pictures; gPictureTimeKnown is 1 while a picture of play is shown.
extern uint32_t gPictureTime;
extern int32_t gPictureTimeKnown;

// The pictures of play (shell/play_pictures.cpp), for the main loop.
// The picture rate in force in pictures a second, 0 for one a tick.
int32_t PlayPictureRate();
// The score and the lives over the picture in the back buffer.
void DrawPlayStatus(int32_t score, int32_t lives);
// Before a tick: the last tick's picture goes into the primary (unshown)
// and the maps' cell pictures of the last tick are kept.
void BeforeTick();
// After a tick at time t0 drawn as drawn (shownInTick: a sequence inside
// the tick showed pictures): draws the picture to show now into the back
// buffer (the tick before's while blending) and notes the pictures until
// the next tick.
void ChooseTickPicture(uint32_t t0, const Scene& drawn, int32_t shownInTick);
// The time of the next picture between the tick at t0 and the next at end,
// after now: 1 with *at, or 0 when none comes before end.
int32_t NextPictureBetween(uint32_t t0, uint32_t now, uint32_t end, uint32_t* at);
// Draws and shows the picture between the last two ticks at time at.
void ShowPictureBetween(uint32_t at);
// No picture of play blends with the next one (anything else than play has
// been shown); Release also frees the kept cell pictures.
void ForgetPlayPictures();
void ReleasePlayPictures();

// Start-up, the intro and the main loop until GS_EXIT.  0 after a reported
// failure, 1 otherwise (also when the window was closed).
int32_t GameMain();
// Runs the start-up steps below in order; 0 at the first that fails, after
// its message box.
int32_t InitGame();
// Releases everything the start-up made.  Returns 1.
int32_t ShutDownGame();

// The steps of the start-up, in the order InitGame runs them.
// The display, the sound table with the effects and tracks, the map
// surfaces, the two logos, the loading page, the projection tables and the
// input devices.  The name is the game design's, from when these were
// DirectX devices; underneath they are the platform layer's (SDL).
int32_t InitDirectX();
// The seven intro pages.
int32_t InitIntro();
// World 1's textures, the fixed textures, the enemies' textures, the wall
// pictures and the long-lived pictures.
int32_t InitMiscBitmaps();
// The start values: level 0, three lives, three blasts, score 0, the map view.
int32_t InitVariables();
// Every BOB, cut from "Bitmaps\Grid32.bmp".
int32_t InitBobs();
// The credits page.
int32_t InitCredits();

// The files the start-up reads, in the order it reads them, and the part of
// the start-up each belongs to.
enum : int32_t {
    SU_EFFECT = 0,      // the seventeen effect sounds
    SU_MUSIC = 1,       // the intro tracks and the menu music
    SU_CARD_MUSIC = 2,  // the card round's two tracks
    SU_QV_LOGO = 3,     // the first logo's picture
    SU_KR_LOGO = 4,     // the second logo's picture
    SU_LOADING = 5,     // the loading screen
    SU_INTRO_PAGE = 6,  // the intro's pages
    SU_PICTURE = 7,     // the long-lived pictures and the first world's textures
    SU_FLOOR = 8,       // the floor files of the levels
    SU_ATLAS = 9,       // the picture the BOBs are cut from
    SU_CREDITS = 10,    // the credits page
};
struct StartUpFile {
    char name[64];  // as the game names it ("Sounds\\garage.wav")
    int32_t group;
};
// Fills out[0..max-1]; returns how many files there are.
int32_t ListStartUpFiles(StartUpFile* out, int32_t max);

// The files the game reads while it is played, by when they are needed.
enum : int32_t {
    PT_MENU = 5,       // the menu's pictures, whenever the menu comes up
    PT_FLOOR = 6,      // every level's floor file, at the set-up of every game
    PT_WALLS = 0,      // a level's wall file, at its set-up
    PT_MUSIC = 1,      // a level's music, at its set-up
    PT_WORLD = 2,      // a world's textures, when its first level comes
    PT_END_PAGE = 3,   // the ending's pages
    PT_END_TRACK = 4,  // the ending's tracks
};
struct PlayTimeFile {
    char name[64];
    int32_t group;
    int32_t level;  // the level it is needed for (the world's first level); 0 for the ending
};
int32_t ListPlayTimeFiles(PlayTimeFile* out, int32_t max);

// Looks for every file of the start-up and of play before anything is
// loaded.  When kMissingForOneMessage or more are missing (an empty or wrong
// data folder), one message says so, naming the folder and the first three,
// and 0 is returned; fewer are left to the start-up's own messages, which
// name each.
enum : size_t { kMissingForOneMessage = 3 };
int32_t CheckDataFolder();

// The file of the ending's page (picture 1) or track (0) k, 0..6.
void EndingFileName(int32_t k, int32_t picture, char* out, size_t size);

// The two logos' pictures, and their sounds loaded at start-up (-1 when not
// loaded).
extern const char kQvLogoFile[];
extern const char kKrLogoFile[];
extern int32_t gSndQv, gSndKr;
// The intro's pages and tracks (the tracks later play the ending's pages,
// loaded only while it plays), the credits' page, and the last picture of
// the game's end.
extern BitmapImage gIntroImages[7];
extern int32_t gSndTracks[7];  // -1 when not loaded
extern BitmapImage gEndImages[7];
extern BitmapImage gCreditsImage;
extern BitmapImage gEnd1Image;
// The sound of Esc leaving a game for the menu.
extern int32_t gSndBack;

// One pass of the main loop: one window message, or one wait while the game
// is inactive, or one frame of the current game state with its pacing.
enum : int32_t {
    PASS_GO_ON = 0,      // the loop goes on (it ends when gGameState is GS_EXIT)
    PASS_FAILED = 1,     // a failure was reported; GameMain returns 0
    PASS_LEAVE_NOW = 2,  // GameMain returns 1 at once (Quit, or the window closed)
};
int32_t GameLoopPass();

// The frame actions of the game's end and of the pause; 1, or 0 when the
// game must end with an error.
// GS_GAME_END: the ending sequence, then GS_EXIT.
int32_t GameEndAction();
// GS_PAUSED: the pause text; P resumes.
int32_t PausedAction();
// The pause line's words: the game's own while P pauses, else naming the
// key (or the button) the pause is bound to.
std::string PauseLineText();
// The pause line on its band over the picture on surface.
void DrawPauseLine(Surface* surface);

// The two logos (the project's name, then the game's title card), each with
// its sound.
int32_t ShowQvLogo();
int32_t ShowKrLogo();
// The seven intro pages with their tracks; Esc, Enter or Space skips the rest.
int32_t PlayIntro();
// Waits for a track's end: 1 when it ended, 0 when Esc, Enter or Space (or
// a closed window) cut it short.
int32_t WaitOrSkip(int32_t track);
// Loads and plays the seven ending pages with their tracks; 0 when one
// could not be loaded.
int32_t PlayEnding();
// The credits page for three and a half seconds.
int32_t ShowCredits();
