// The game's own file picker, drawn over the picture on the screen.
//
// A framed box with a title, the files of the current directory that match
// the pattern (sorted, Up and Down choose one) and a name line the player
// types into (Backspace deletes).  Enter confirms, Esc cancels; closing the
// window cancels as well.  The picture under the box comes back when the
// picker closes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display.h"

enum : int32_t {
    FILE_NAME_MAX_BYTES = 255,   // longest file name the picker accepts
    FILE_DIALOG_ROWS = 14,       // file names shown at a time
    FILE_DIALOG_LISTED = 10000,  // files listed at most: the newest, and the cut is shown
};

// Results of CheckDialogFileName.
enum : int32_t {
    FILE_NAME_OK = 0,         // usable
    FILE_NAME_EMPTY = 1,      // nothing typed
    FILE_NAME_NOT_PLAIN = 2,  // a folder part, a leading dot or a control character
    FILE_NAME_TOO_LONG = 3,   // longer than FILE_NAME_MAX_BYTES
};

// save 1: a save picker (the default extension is added to a name typed
// without one; a name of an existing file is replaced only after Y to the
// question "Replace NAME? (Y/N)"); 0: an open picker (the file must exist).
// Both refuse the game's own files and names of the game's other kinds of
// file (RefusePickedName), and anything that is not a plain file.  description is
// the filter's text ("Bix Talmor Game Format (*.bix)"), pattern its files
// ("*.bix"), defaultExt the extension without its dot ("bix").  fileName
// (size bytes) holds the starting name and receives the chosen one.
// 1 when a name was confirmed, 0 when cancelled (fileName unchanged).
int32_t RunFileDialog(int32_t save, const char* description, const char* pattern, const char* defaultExt,
                      char* fileName, int32_t size);

// The first of "save1.bix", "save2.bix"... (for a defaultExt of "bmp",
// "shot1.bmp"...) that names nothing in the current directory: what a save
// picker offers while a controller is plugged in.
std::string FreeFileName(const char* defaultExt);

// One of the game's panels, as the picker draws its box: a bevelled bronze
// frame with its shadow, a gold line, a deep blue face and a title band
// from the top down to bandBottom.
void DrawGamePanel(Surface* frame, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t bandBottom);
// Fills a rectangle (right and bottom excluded, clipped to the surface) with
// a colour of the display's format.
void FillSurfaceRect(Surface* s, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour);
// Why a picker must not take name (already checked by CheckDialogFileName,
// with its extension added), or null when it may: one of the game's own
// files ("HighScore.dat", its lock, the settings file), or a name ending in
// the extension of another kind of file the game uses than ownExt (a
// screenshot's ".bmp" for a saved game, a saved game's ".bix" for a
// screenshot, a sound, a level...).  Letters are compared without case.
const char* RefusePickedName(const char* name, const char* ownExt);
// Waits for the player's answer to a yes-or-no question already on the
// screen: 1 for Y, 0 for N or Esc, and 0 when the window is being closed.
// A key already down when it starts counts only after it was let go, and
// the letter typed with the answer is taken out of the typed text.
int32_t WaitForYesNo();

// A file name as the picker shows it, into out (size bytes): each
// character the screen font has no glyph for, and each byte that is not
// UTF-8, is a '?'.  0 when it does not fit.
int32_t ShownFileName(const char* name, char* out, int32_t size);

// A write of a player's file that failed, shown in a message box naming the
// file and the reason (PlatLastFileError's words); the game goes on.
void ReportFailedWrite(const char* file, const char* reason);

// --- the pieces of the picker --------------------------------------------------------
// The box's title: "Save Game", "Load Game" or "Save Screenshot".
const char* FileDialogTitle(int32_t save, const char* description, const char* defaultExt);
// 1 when name matches a pattern of '*' and '?' (letters compared without case).
int32_t MatchFilePattern(const char* name, const char* pattern);
// Whether name can be used as a plain file name of the current directory:
// FILE_NAME_OK or the reason it cannot.
int32_t CheckDialogFileName(const char* name);
// name with ".ext" added when it has no extension of its own, into out
// (size bytes); 0 when it does not fit.
int32_t AddDefaultExtension(const char* name, const char* ext, char* out, int32_t size);
// Takes ext (with its dot) off the end of *line when that is the name's only
// extension ("save1.bix" -> "save1"), so that it can be edited before it.
void DropDefaultExtension(std::string* line, const char* ext);

// The open picker as it is drawn over the picture on frame, for review
// sheets: files (count names, sorted as the picker sorts them), the one
// selected (-1 for none), the name line and a notice (null for none).
void DrawFileDialogPreview(Surface* frame, int32_t save, const char* description, const char* const* files,
                           int32_t count, int32_t selected, const char* line, const char* notice);
