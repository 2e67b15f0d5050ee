// The scripts of the headless runner: one timed event a line.
//
//     MS down KEY        the key goes down
//     MS up KEY          the key comes up
//     MS tap KEY         down, then up 100 ms later
//     MS type TEXT       text typed (for the file picker); the rest of the line
//     MS close           the window's close button
//     MS shot NAME.bmp   the frame on screen at that time, as a 24-bit BMP
//     MS joy X Y B       the controller: axes -256..256, first button 0 or 1
//     MS pad down BUTTON a controller button goes down (A, B, START, DPUP...)
//     MS pad up BUTTON   and comes up
//     MS pad tap BUTTON  down, then up 100 ms later
//     MS pad axis X V    the stick's X (or Y) axis at V, -256..256
//     MS pad plug        a controller plugged in
//     MS pad unplug      and pulled out
//
// MS counts virtual milliseconds from the start of the program; KEY is a
// key name without its DIK_ prefix (platform.h).  `#` starts a comment;
// blank lines are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What an event of a script does.
enum ScriptEventKind : int32_t {
    SCRIPT_DOWN = 0,
    SCRIPT_UP = 1,
    SCRIPT_TAP = 2,
    SCRIPT_TYPE = 3,
    SCRIPT_CLOSE = 4,
    SCRIPT_SHOT = 5,
    SCRIPT_JOY = 6,
    SCRIPT_PAD_DOWN = 7,
    SCRIPT_PAD_UP = 8,
    SCRIPT_PAD_TAP = 9,
    SCRIPT_PAD_AXIS = 10,
    SCRIPT_PAD_PLUG = 11,
    SCRIPT_PAD_UNPLUG = 12,
};

enum : uint32_t { SCRIPT_TAP_HOLD_MS = 100 };  // how long a tap holds its key

// One line of a script.
struct ScriptEvent {
    uint32_t atMs = 0;                 // when, in virtual milliseconds from the start
    int32_t kind = SCRIPT_DOWN;        // a ScriptEventKind
    int32_t key = 0;                   // down, up, tap: the DIK code
    int32_t x = 0, y = 0, button = 0;  // joy; pad: the button (a PAD_ number)
    int32_t axis = 0, value = 0;       // pad axis: 0 for X, 1 for Y, and its value
    std::string text;                  // type: the text; shot: the file name
};

// Reads a time as scripts write it: a whole number of milliseconds that fits
// 32 bits.  1, or 0 when text is not one.
int32_t ParseScriptTime(const std::string& text, uint32_t* ms);

// Reads one line (without its line break).  1 when it was read: *isEvent is
// then 1 and *event filled for an event, 0 for a blank or comment line.
// 0 when it cannot be read, with why in *why.
int32_t ParseScriptLine(const std::string& line, ScriptEvent* event, int32_t* isEvent, std::string* why);

// Reads a whole script.  1 with every event in *events in the order of the
// lines; 0 at the first line that cannot be read, with its number (from 1)
// in *errorLine and why in *why.
int32_t ParseScript(const std::string& text, std::vector<ScriptEvent>* events, int32_t* errorLine,
                    std::string* why);
