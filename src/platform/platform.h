// The platform layer: the one seam between the game and the machine.
//
// Everything the game needs from the operating system goes through these
// functions: the window and the picture on it, the millisecond clock and
// sleeping, the keyboard and a game controller, message boxes, the audio
// output, and opening files by the game's own names.
//
// Two backends implement this header and are chosen at link time:
//   src/platform/sdl       the real game, over SDL2
//   src/platform/headless  tests and tools: a virtual clock, scripted input,
//                          recorded message boxes, captured frames and an
//                          off-line audio mix (see headless.h)
//
// Only this folder includes SDL.  Results follow the game's rule: 1 for
// success, 0 for failure.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Life of the platform

// Brings up the window (SDL) or the virtual machine (headless).  Safe to call
// again after PlatShutdown.  Returns 1, or 0 after writing why to stderr.
int32_t PlatInit();
// Closes whatever is still open (screen, audio, controller) and the platform.
void PlatShutdown();

// ---------------------------------------------------------------------------
// Clock: milliseconds since start, unsigned 32-bit and wrapping.  Differences
// are taken as unsigned 32-bit numbers.
uint32_t PlatTicks();
// Sleeps at least ms milliseconds (headless: advances the virtual clock).
void PlatSleep(uint32_t ms);

// ---------------------------------------------------------------------------
// Screen.  The game draws a 640x480 picture of 16-bit pixels; the platform
// shows it scaled to fit at its own aspect.

// How a 16-bit pixel holds its colour: 5-6-5 or 5-5-5 bits of red, green, blue.
enum PlatPixelFormat : int32_t {
    PLAT_FORMAT_565 = 0,
    PLAT_FORMAT_555 = 1,
};

// Opens the screen for a width x height picture; *format receives the pixel
// format the picture must be drawn in.  Returns 1 or 0.
int32_t PlatOpenScreen(int32_t width, int32_t height, PlatPixelFormat* format);
// Closes the screen (the window stays until PlatShutdown).
void PlatCloseScreen();
// Shows a whole picture (width x height of the opened screen, rows pitch
// bytes apart).  Paced by the display: it returns at the next refresh, about
// 60 a second, so a loop paced by presents never spins.
void PlatPresent(const uint16_t* pixels, int32_t pitch);
// Shows a whole picture as PlatPresent does, without waiting out the rest
// of a refresh: for a caller that sleeps to each picture's time itself (a
// display with vsync may still hold it to its next refresh).
void PlatPresentNow(const uint16_t* pixels, int32_t pitch);
// The display's refresh rate in pictures a second, 60 when it reports none.
int32_t PlatRefreshRate();
// Mouse cursor over the game: 1 shows it, 0 hides it.
void PlatShowCursor(int32_t show);
// Switches between full screen and a window.
void PlatToggleFullscreen();

// Where and how the window was last shown, remembered between runs.
struct PlatWindowPlacement {
    int32_t fullscreen;     // 1 full screen, 0 a window
    int32_t x, y;           // the place of the window's frame (its title bar's corner) on the desktop
    int32_t width, height;  // the window's size; 0 = the game's own choice
    int32_t hasPlace;       // 1 when x and y are known
};
// A rectangle of the desktop: a display's usable part.
struct PlatRect {
    int32_t x, y, w, h;
};
// The smallest window the game opens.
enum : int32_t { PLAT_MIN_WINDOW_WIDTH = 640, PLAT_MIN_WINDOW_HEIGHT = 480 };
// Brings a remembered placement into what the displays can show: a size
// (when set) becomes at least 640x480 and at most the display the window
// opens on (the one under its middle, else the first); a place that leaves
// too little of the window on every display to grab it is dropped
// (hasPlace 0: the window opens in the middle).  Without displays only the
// smallest size is enforced.
void PlatFitWindow(PlatWindowPlacement* placement, const PlatRect* displays, int32_t count);

// How the screen opens, from the weakest choice to the strongest:
//  1. full screen, in a window of the game's own size;
//  2. the environment: BIX_WINDOWED=1 opens a window, BIX_WINDOWED=0 full
//     screen;
//  3. PlatSetWindowPlacement: the caller's own weighing of what was
//     remembered from the last run, the environment and its command line
//     (remembered < environment < command line), taken as it is;
//  4. PlatSetFullscreenChoice: a fullscreen flag that beats everything (for
//     a caller that hands over the remembered placement unweighed).
// Call both before PlatInit.  Called while the window is open,
// PlatSetWindowPlacement moves and sizes it at once.
void PlatSetWindowPlacement(const PlatWindowPlacement* placement);
void PlatSetFullscreenChoice(int32_t fullscreen);
// Reads how the window stands now: full screen or not, and the size and
// place it has (or last had) as a window, for saving at shut-down.  After
// PlatShutdown it gives the state the window had when it closed; before
// PlatInit, how it will open.  Returns 1, or 0 for a null out.
int32_t PlatGetWindowPlacement(PlatWindowPlacement* out);

// How the picture reaches the screen: "auto" (default, also for null or "":
// the cheapest way that draws right; a GPU renderer only on a real GPU),
// "surface" (the game's own scaled copy into the window), "software" (SDL's
// software renderer) or "accelerated" (SDL's GPU renderer, with vsync);
// SDL's own GPU driver names ("opengl", "opengles2") ask for that driver.
// Call before PlatInit; it wins over BIX_RENDERER.  Returns 1, or 0 (with a
// line on stderr, the choice left as it was) for an unknown name.
// The choice is written to stderr once when the window opens.  Headless
// keeps the name and draws nothing.
int32_t PlatSetRenderer(const char* name);
// The way in use (or to be used when the platform is not up).
const char* PlatRendererName();

// ---------------------------------------------------------------------------
// Window messages, as the main loop sees them.

// Kinds of window message.
enum PlatMessageType : int32_t {
    PLAT_MSG_NONE = 0,
    PLAT_MSG_ACTIVATE = 1,  // param 1: the game became active, 0: inactive
    PLAT_MSG_MINIMIZE = 2,  // the window was minimised
    PLAT_MSG_RESTORE = 3,   // the window was restored
    PLAT_MSG_QUIT = 4,      // the player closed the window
    PLAT_MSG_PAINT = 5,     // the window needs its picture again
};

// One window message: a PlatMessageType and its parameter.
struct PlatMessage {
    int32_t type;
    int32_t param;
};

// Takes the next waiting message without blocking; 1 when one was taken.
int32_t PlatPeekMessage(PlatMessage* msg);
// Blocks until a message waits (it is left in the queue).
void PlatWaitMessage();
// 1 once the player asked to close the game (the window's close button).
// The game then ends within about a second from any screen.
int32_t PlatQuitRequested();

// ---------------------------------------------------------------------------
// Keyboard, by DirectInput key code (the DIK numbering).  Reading pumps the
// window's events.  The game's design reads every key by these codes, so the
// names are kept; the SDL backend maps its scancodes onto them.

enum : int32_t {
    DIK_ESCAPE = 0x01,
    DIK_1 = 0x02,
    DIK_2 = 0x03,
    DIK_3 = 0x04,
    DIK_4 = 0x05,
    DIK_5 = 0x06,
    DIK_6 = 0x07,
    DIK_7 = 0x08,
    DIK_8 = 0x09,
    DIK_9 = 0x0A,
    DIK_0 = 0x0B,
    DIK_MINUS = 0x0C,
    DIK_EQUALS = 0x0D,
    DIK_BACK = 0x0E,
    DIK_TAB = 0x0F,
    DIK_Q = 0x10,
    DIK_W = 0x11,
    DIK_E = 0x12,
    DIK_R = 0x13,
    DIK_T = 0x14,
    DIK_Y = 0x15,
    DIK_U = 0x16,
    DIK_I = 0x17,
    DIK_O = 0x18,
    DIK_P = 0x19,
    DIK_LBRACKET = 0x1A,
    DIK_RBRACKET = 0x1B,
    DIK_RETURN = 0x1C,
    DIK_LCONTROL = 0x1D,
    DIK_A = 0x1E,
    DIK_S = 0x1F,
    DIK_D = 0x20,
    DIK_F = 0x21,
    DIK_G = 0x22,
    DIK_H = 0x23,
    DIK_J = 0x24,
    DIK_K = 0x25,
    DIK_L = 0x26,
    DIK_SEMICOLON = 0x27,
    DIK_APOSTROPHE = 0x28,
    DIK_GRAVE = 0x29,
    DIK_LSHIFT = 0x2A,
    DIK_BACKSLASH = 0x2B,
    DIK_Z = 0x2C,
    DIK_X = 0x2D,
    DIK_C = 0x2E,
    DIK_V = 0x2F,
    DIK_B = 0x30,
    DIK_N = 0x31,
    DIK_M = 0x32,
    DIK_COMMA = 0x33,
    DIK_PERIOD = 0x34,
    DIK_SLASH = 0x35,
    DIK_RSHIFT = 0x36,
    DIK_LMENU = 0x38,
    DIK_SPACE = 0x39,
    DIK_F1 = 0x3B,
    DIK_F2 = 0x3C,
    DIK_F3 = 0x3D,
    DIK_F4 = 0x3E,
    DIK_F5 = 0x3F,
    DIK_F6 = 0x40,
    DIK_F7 = 0x41,
    DIK_F8 = 0x42,
    DIK_F9 = 0x43,
    DIK_F10 = 0x44,
    DIK_F11 = 0x57,
    DIK_F12 = 0x58,
    DIK_NUMPADENTER = 0x9C,
    DIK_RCONTROL = 0x9D,
    DIK_RMENU = 0xB8,
    DIK_HOME = 0xC7,
    DIK_UP = 0xC8,
    DIK_PRIOR = 0xC9,
    DIK_LEFT = 0xCB,
    DIK_RIGHT = 0xCD,
    DIK_END = 0xCF,
    DIK_DOWN = 0xD0,
    DIK_NEXT = 0xD1,
    DIK_INSERT = 0xD2,
    DIK_DELETE = 0xD3,
};

// Fills keys[256]: 0x80 for every held key, 0 otherwise.  Returns 1.
int32_t PlatReadKeyboard(uint8_t keys[256]);

// Text typed since the last call (UTF-8, at most size - 1 bytes, zero
// terminated), for file names and the like.  Returns the byte count.
int32_t PlatReadText(char* out, int32_t size);
// Starts and stops delivering typed text.
void PlatTextInput(int32_t on);

// ---------------------------------------------------------------------------
// Game controller: the first one plugged in (or a plain joystick).

// A controller's buttons by SDL's game-controller layout, which names the
// buttons of common pads alike (A is the south face button); a plain
// joystick without a known layout gives its buttons by number instead.
enum : int32_t {
    PAD_A = 0,
    PAD_B = 1,
    PAD_X = 2,
    PAD_Y = 3,
    PAD_BACK = 4,
    PAD_GUIDE = 5,
    PAD_START = 6,
    PAD_LEFTSTICK = 7,
    PAD_RIGHTSTICK = 8,
    PAD_LEFTSHOULDER = 9,
    PAD_RIGHTSHOULDER = 10,
    PAD_DPUP = 11,
    PAD_DPDOWN = 12,
    PAD_DPLEFT = 13,
    PAD_DPRIGHT = 14,
    PAD_NAMED_BUTTONS = 15,  // buttons from here on are known by number only
    PAD_BUTTONS = 32,        // buttons a controller can report
};

// A controller's state as PlatReadJoystick gives it.
struct PlatJoystick {
    int32_t x, y;                  // scaled to the range asked for; negative y = pushed away
    uint8_t buttons[PAD_BUTTONS];  // 0x80 while pressed, by the PAD_ numbers
};

// 1 while a controller is attached.
int32_t PlatJoystickAttached();
// Reads the controller with x scaled to minX..maxX and y to minY..maxY.
// Returns 1, or 0 (and leaves *out alone) when none is attached.
int32_t PlatReadJoystick(PlatJoystick* out, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);

// ---------------------------------------------------------------------------
// Message box: modal, title "Bix Talmor", one OK button; the text also goes
// to stderr.  Without a display, stderr alone.
void PlatMessageBox(const char* text);

// ---------------------------------------------------------------------------
// Audio output: the platform pulls signed 16-bit stereo frames at
// PLAT_AUDIO_RATE from the callback.  SDL calls it on its audio thread, so
// the sound layer guards what it shares with PlatLockAudio/PlatUnlockAudio;
// headless calls it on the game thread as virtual time passes.

enum : int32_t { PLAT_AUDIO_RATE = 44100 };  // output frames a second

// Fills frameCount stereo frames (left, right) of the output.
typedef void (*PlatAudioCallback)(int16_t* stereoFrames, int32_t frameCount, void* user);

// Starts the output; 1, or 0 when no audio device could be opened (the game
// then runs silent).
int32_t PlatOpenAudio(PlatAudioCallback callback, void* user);
// Stops the output; the callback is not called again.
void PlatCloseAudio();
// Keeps the callback from running between the two calls.
void PlatLockAudio();
void PlatUnlockAudio();

// ---------------------------------------------------------------------------
// Files.  The game names files with backslashes ("Bitmaps\Cell.bmp"); the
// backslash is the folder separator.  Names are used exactly as written
// otherwise (case matters).

// fopen of a game file name.  The file is opened without blocking (a FIFO
// or a device never hangs the game) and given only when it is a regular
// file; anything else fails.  Opening for writing truncates only a regular
// file.
FILE* PlatOpenFile(const char* name, const char* mode);

// Why the last failed PlatOpenFile, PlatWriteFileAtomic or PlatLockBeside
// failed, as the end of a sentence ("no space left on device", "it is not a
// regular file", "the file is read-only").
const char* PlatLastFileError();

// Writes a file so that a crash or power loss never leaves it half written:
// the bytes go to a temporary file beside it, which then replaces it.  When
// the name is a symbolic link, the link's target is replaced and the link
// kept.  Only a regular file is replaced: a name (or a link) that stands for
// a FIFO, a device or a folder fails, and so does a file without write
// permission (read-only, also for root).  The new file keeps the old one's
// mode and group.  Returns 1 when the whole file was written.
int32_t PlatWriteFileAtomic(const char* name, const void* data, size_t size);

// Takes the lock of a file: name with ".lock" added, made beside it when it
// is missing (a regular file, left in place).  Another program's lock is
// waited for up to waitMs of real time.  Returns a handle for PlatUnlock, or
// -1 (the reason in PlatLastFileError).  A lock ends with its program.
int32_t PlatLockBeside(const char* name, uint32_t waitMs);
// Gives a lock of PlatLockBeside back.
void PlatUnlock(int32_t handle);

// Removes the temporary files PlatWriteFileAtomic leaves when the game is
// killed mid-write (".bix-" and six letters or digits, plain files, not
// touched for ten seconds) from the folder dir ("" for the current one).
// Returns how many were removed.
int32_t PlatRemoveStaleTempFiles(const char* dir);

// 1 when something exists under the name, also a file that cannot be read;
// a symbolic link counts by its target (a link to nothing is missing).
int32_t PlatFileExists(const char* name);

// From now on PlatOpenFile for reading of exactly this name gives a stream
// over the size bytes at data (kept by the caller) instead of the disk
// file; a null name ends it.  For the fuzz targets, which feed the readers
// from memory.
void PlatSetMemoryFile(const char* name, const void* data, size_t size);

// The current directory into out (size bytes), 0 when it does not fit; and
// changing it, 0 when it cannot be changed.
int32_t PlatGetCurrentDir(char* out, int32_t size);
int32_t PlatSetCurrentDir(const char* dir);

// The folder that holds the game's data.  Once set, names that begin with
// one of the data folders ("Bitmaps\", "Sounds\", "Levels\", or the same
// with a forward slash) are opened under dir; every other name (saved
// games, the high-score file, screenshots) stays relative to the current
// directory.  A relative dir is taken from the current directory at the call.
// Null or "" opens data relative to the current directory again.
void PlatSetDataDir(const char* dir);

// The data folder set by PlatSetDataDir (made absolute); "" for the current
// directory.
const char* PlatDataDir();

// 1 when path names a folder.
int32_t PlatIsDirectory(const char* path);
// 1 when path names a plain file (a link is followed).
int32_t PlatIsFile(const char* path);
// Called once for each plain file of a folder: its name and the time it was
// last written (nanoseconds since 1970; 0 when unknown).
typedef void (*PlatFileVisitor)(const char* name, int64_t written, void* user);
// Lists the plain files of folder dir (links followed, folders left out), in
// no particular order.  Returns 1, or 0 when the folder cannot be read.
int32_t PlatListFiles(const char* dir, PlatFileVisitor visit, void* user);
// Called once for each folder inside a folder: its name ("." and ".." left out).
typedef void (*PlatFolderVisitor)(const char* name, void* user);
// Lists the folders inside folder dir (links followed), in no particular
// order.  Returns 1, or 0 when the folder cannot be read.
int32_t PlatListFolders(const char* dir, PlatFolderVisitor visit, void* user);
// Creates the folder path (its parent must exist); 1 when it is a folder
// afterwards, also when it was one already.
int32_t PlatMakeDir(const char* path);
// The folder of the running program's own binary into out (size bytes);
// 1, or 0 when it cannot be found or does not fit.
int32_t PlatProgramDir(char* out, int32_t size);

// ---------------------------------------------------------------------------
// Finding the game's folders

// 1 when dir is a folder holding the game's data (a Bitmaps folder).
int32_t PlatFolderHoldsData(const char* dir);
// Makes a folder and every missing folder above it.  Returns 1 when dir is
// a folder afterwards.
int32_t PlatMakeFolders(const char* dir);
// An environment variable, or null when it is not set.
const char* PlatGetEnv(const char* name);
// Sets an environment variable for this process (read later by the
// backends, such as BIX_PIXEL_FORMAT).  Returns 1 or 0.
int32_t PlatSetEnv(const char* name, const char* value);

// ---------------------------------------------------------------------------
// Key names: the DIK codes above by their names without the prefix
// ("RETURN", "F1", "A", "LCONTROL").

// The DIK code of a name (letters in either case), or 0 when there is none.
int32_t PlatKeyByName(const char* name);
// The name of a DIK code, or null when the code has none.
const char* PlatKeyName(int32_t dik);
// A controller button by its name ("A", "START", "DPUP", "BUTTON20"; letters
// in either case), or -1 when there is none.
int32_t PlatPadButtonByName(const char* name);
// The name of a controller button 0..PAD_BUTTONS-1, or null.
const char* PlatPadButtonName(int32_t button);
