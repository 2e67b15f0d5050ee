// The headless runner's script lines: what each good line means, and why a
// bad one is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/script.h"

namespace {

// Table-driven tests of two parsers: ParseScriptLine turns one line into a ScriptEvent, and
// ParseScript collects the events of a whole text. Both return 1 on success and 0 on refusal, with
// the reason in a string. A blank or comment line also succeeds, so the single-line parser reports
// through a separate flag whether it produced an event. The line tests loop over rows of input and
// expected result, tracing the input so that a failure names its row; the last two tests check
// event order and line counting.
struct GoodLine {
    const char* line;
    int32_t isEvent;
    uint32_t atMs;
    int32_t kind;
    int32_t key;
    const char* text;
    int32_t x, y, button;
};

// The rows pin the edges: key names match in either case, 4294967295 is the largest 32-bit time, a
// trailing carriage return is dropped, and in "10 type  type" only the second word is the text.
TEST(ScriptLine, GoodLinesReadAsTheirEvents) {
    const GoodLine cases[] = {
        {"100 down RETURN", 1, 100, SCRIPT_DOWN, DIK_RETURN, "", 0, 0, 0},
        {"0 up lshift", 1, 0, SCRIPT_UP, DIK_LSHIFT, "", 0, 0, 0},
        {"  250\ttap  F1   # save the game", 1, 250, SCRIPT_TAP, DIK_F1, "", 0, 0, 0},
        {"4294967295 close", 1, 4294967295u, SCRIPT_CLOSE, 0, "", 0, 0, 0},
        {"07 tap 7", 1, 7, SCRIPT_TAP, DIK_7, "", 0, 0, 0},
        {"10 type my game.bix  ", 1, 10, SCRIPT_TYPE, 0, "my game.bix", 0, 0, 0},
        {"10 type  type", 1, 10, SCRIPT_TYPE, 0, "type", 0, 0, 0},
        {"10 shot start.BMP", 1, 10, SCRIPT_SHOT, 0, "start.BMP", 0, 0, 0},
        {"10 joy -256 256 1", 1, 10, SCRIPT_JOY, 0, "", -256, 256, 1},
        {"10 joy +5 -0 0\r", 1, 10, SCRIPT_JOY, 0, "", 5, 0, 0},
        {"", 0, 0, 0, 0, "", 0, 0, 0},
        {" \t \r", 0, 0, 0, 0, "", 0, 0, 0},
        {"# 100 down RETURN", 0, 0, 0, 0, "", 0, 0, 0},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptEvent e;
        // Starts at -1, which is neither answer, so the parser must set the flag even for a blank
        // line.
        int32_t isEvent = -1;
        std::string why;
        ASSERT_EQ(ParseScriptLine(c.line, &e, &isEvent, &why), 1) << why;
        EXPECT_EQ(isEvent, c.isEvent);
        // For a blank or comment line the row's remaining values are fillers and are not compared.
        if (!c.isEvent) continue;
        EXPECT_EQ(e.atMs, c.atMs);
        EXPECT_EQ(e.kind, c.kind);
        // Fields a kind does not use are compared too: "4294967295 close" must leave the key and
        // the numbers 0 and the text empty.
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.button, c.button);
    }
}

struct PadLine {
    const char* line;
    int32_t kind;
    // Axis X is 0 and Y is 1, so "5 pad axis y 125" expects axis 1 and value 125.
    int32_t button, axis, value;
};

TEST(ScriptLine, PadLinesReadAsTheirEvents) {
    const PadLine cases[] = {
        {"5 pad down A", SCRIPT_PAD_DOWN, PAD_A, 0, 0},
        {"5 pad up start", SCRIPT_PAD_UP, PAD_START, 0, 0},
        {"5 pad tap DPLEFT", SCRIPT_PAD_TAP, PAD_DPLEFT, 0, 0},
        {"5 pad down BUTTON31", SCRIPT_PAD_DOWN, 31, 0, 0},
        {"5 pad axis X -256", SCRIPT_PAD_AXIS, 0, 0, -256},
        {"5 pad axis y 125", SCRIPT_PAD_AXIS, 0, 1, 125},
        {"5 pad plug", SCRIPT_PAD_PLUG, 0, 0, 0},
        {"5 pad unplug  # gone", SCRIPT_PAD_UNPLUG, 0, 0, 0},
    };
    for (const PadLine& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptEvent e;
        int32_t isEvent = 0;
        std::string why;
        ASSERT_EQ(ParseScriptLine(c.line, &e, &isEvent, &why), 1) << why;
        ASSERT_EQ(isEvent, 1);
        // PadLine holds no time, so a new row must also start with 5.
        EXPECT_EQ(e.atMs, 5u);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.button, c.button);
        EXPECT_EQ(e.axis, c.axis);
        EXPECT_EQ(e.value, c.value);
    }
}

struct BadLine {
    const char* line;
    const char* why;  // a part of the reason given
};

// Several rows sit one step past a limit: 4294967296 no longer fits 32 bits, 257 is beyond the
// joystick range and BUTTON32 follows the last good button. Event words, unlike key names, are
// case-sensitive, so "100 DOWN A" is refused.
TEST(ScriptLine, BadLinesSayWhy) {
    const BadLine cases[] = {
        {"abc down A", "not a number"},
        {"-5 close", "not a number"},
        {"4294967296 close", "not a number"},
        {"1.5 close", "not a number"},
        {"100", "missing"},
        {"100 # down A", "missing"},
        {"100 press A", "unknown event \"press\""},
        {"100 DOWN A", "unknown event"},
        {"100 down", "one key name"},
        {"100 tap A B", "one key name"},
        {"100 down DIK_A", "unknown key \"DIK_A\""},
        {"100 up F13", "unknown key"},
        {"100 type   ", "needs the text"},
        {"100 type # comment only", "needs the text"},
        {"100 close now", "nothing after"},
        {"100 shot pic.png", ".bmp"},
        {"100 shot .bmp", ".bmp"},
        {"100 shot", "one file name"},
        {"100 shot a.bmp b.bmp", "one file name"},
        {"100 joy 0 0", "X, Y and the button"},
        {"100 joy 257 0 0", "-256 to 256"},
        {"100 joy 0 -300 0", "-256 to 256"},
        {"100 joy 1.5 0 0", "-256 to 256"},
        {"100 joy 0 0 2", "0 or 1"},
        {"100 joy 0 0 -", "0 or 1"},
        {"100 pad", "down, up, tap, axis, plug or unplug"},
        {"100 pad press A", "unknown controller event \"press\""},
        {"100 pad down", "one button name"},
        {"100 pad tap A B", "one button name"},
        {"100 pad down RETURN", "unknown controller button \"RETURN\""},
        {"100 pad down BUTTON32", "unknown controller button"},
        {"100 pad axis Z 10", "X or Y"},
        {"100 pad axis X", "X or Y and a value"},
        {"100 pad axis Y 257", "-256 to 256"},
        {"100 pad plug in", "nothing after"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptEvent e;
        int32_t isEvent = -1;
        std::string why;
        EXPECT_EQ(ParseScriptLine(c.line, &e, &isEvent, &why), 0);
        // A refused line must clear the flag, which started at -1.
        EXPECT_EQ(isEvent, 0);
        // Only a fragment has to match, so the rest of the message may be reworded.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Five lines with mixed line endings give three events: the comment and the empty line add none.
TEST(Script, EventsComeInLineOrder) {
    std::vector<ScriptEvent> events;
    int32_t line = 0;
    std::string why;
    ASSERT_EQ(ParseScript("# start\r\n500 down SPACE\r\n\n300 up SPACE\n900 close", &events, &line, &why), 1)
        << why;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].atMs, 500u);
    EXPECT_EQ(events[0].kind, SCRIPT_DOWN);
    EXPECT_EQ(events[1].atMs, 300u);  // kept as written; the clock sorts them
    EXPECT_EQ(events[1].kind, SCRIPT_UP);
    EXPECT_EQ(events[2].kind, SCRIPT_CLOSE);
}

TEST(Script, TheFirstBadLineIsNamed) {
    std::vector<ScriptEvent> events;
    int32_t line = 0;
    std::string why;
    EXPECT_EQ(ParseScript("100 down A\n\n# fine\n200 jump\n300 nonsense\n", &events, &line, &why), 0);
    EXPECT_EQ(line, 4);
    EXPECT_NE(why.find("jump"), std::string::npos) << why;

    EXPECT_EQ(ParseScript("100 down A\n200 up A\n300 tap", &events, &line, &why), 0);
    EXPECT_EQ(line, 3);  // the last line needs no line break

    EXPECT_EQ(ParseScript("", &events, &line, &why), 1);
    // The vector is reused from the refused calls above, so an empty script must also leave no
    // earlier events in it.
    EXPECT_TRUE(events.empty());
}

}  // namespace
