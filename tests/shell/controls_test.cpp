// The settings file keeps what it was given, and carries the bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bindings.h"
#include "shell/launch.h"
#include "shell/shell.h"
#include "state/options.h"

namespace {

// Feeds settings text through ParseSettings, moves bindings and player options between the
// Settings and the globals gBindings and gOptions, and compares what FormatSettings gives back
// with the text expected. The FromSettings calls fill the globals and the ToSettings calls carry
// them back, so a test reads first, changes the globals if it wants to, then writes. Both globals
// outlive a test, so tests that change them end by resetting them. The last test skips the file
// and sets the pause binding directly to check the pause line.
class SettingsRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(SettingsRoundTrip, AnUntouchedFileIsWrittenBackByteForByte) {
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings(GetParam(), &s, &error), 1) << error;
    EXPECT_EQ(FormatSettings(s), GetParam());
    // Reading the bindings and writing them back unchanged changes nothing.
    BindingsFromSettings(s, nullptr);
    BindingsToSettings(&s);
    EXPECT_EQ(FormatSettings(s), GetParam());
    // The one ASSERT in this test stands before the bindings are read, so this reset is reached
    // whenever gBindings was changed.
    ResetBindings();
}

// Most of these texts hold something that writing from name and value alone would lose: a missing
// space around the equals sign, doubled spaces, a tab, CRLF line ends or a last line without a
// newline.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsRoundTrip,
    ::testing::Values(std::string(""), std::string("fullscreen=1\n"),
                      std::string("  # a comment  \n\n\twindow_x =  12 \n"),
                      std::string("a = 1\r\nb = 2\r\n"), std::string("no_break = yes"),
                      std::string("key_left = A  LEFT\nbutton_left=x\nfuture_thing = ?\n")));

TEST(SettingsFile, AChangedLineIsWrittenAnewAndTheRestKept) {
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings("# mine\nfullscreen=1\n  other =  x\nlast = 1", &s, &error), 1);
    // A changed value gives up the line's old spacing: fullscreen=1 comes back as "fullscreen =
    // 0".
    SetSetting(&s, "fullscreen", "0");
    SetSetting(&s, "other", "x");  // the same value: the line stays as written
    EXPECT_EQ(FormatSettings(s), "# mine\nfullscreen = 0\n  other =  x\nlast = 1");
    // The text ends in "last = 1" without a newline, so one has to go in before the added line,
    // which then ends with its own.
    SetSetting(&s, "added", "2");
    EXPECT_EQ(FormatSettings(s), "# mine\nfullscreen = 0\n  other =  x\nlast = 1\nadded = 2\n");
}

class ControlsInSettings : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so changed bindings never reach the next
    // test.
    void TearDown() override { ResetBindings(); }
};

TEST_F(ControlsInSettings, BindingsAreReadAndWrittenBack) {
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings("# keys\nkey_blast = B, SPACE\nbutton_pause = none\n", &s, &error), 1);
    std::vector<std::string> problems;
    EXPECT_EQ(BindingsFromSettings(s, &problems), 1);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(gBindings[ACT_BLAST].keys[0], DIK_B);
    EXPECT_EQ(gBindings[ACT_BLAST].keys[1], DIK_SPACE);
    // The button line clears only the button; the pause keys have no line here and keep their
    // default, P.
    EXPECT_EQ(gBindings[ACT_PAUSE].button, BIND_NO_BUTTON);
    EXPECT_EQ(gBindings[ACT_PAUSE].keys[0], DIK_P);

    // key_view has no line yet, so the new binding is added at the end, while other bindings still
    // at their defaults add none.
    ASSERT_EQ(BindKey(ACT_VIEW, 0, DIK_V, nullptr), 1);
    BindingsToSettings(&s);
    EXPECT_EQ(FormatSettings(s), "# keys\nkey_blast = B, SPACE\nbutton_pause = none\nkey_view = V\n");

    // The file written is read back to the same bindings.
    ActionBinding before[ACT_COUNT];
    for (int32_t a = 0; a < ACT_COUNT; ++a) before[a] = gBindings[a];
    Settings again;
    ASSERT_EQ(ParseSettings(FormatSettings(s), &again, &error), 1);
    // Without this reset the comparison below could pass on bindings left from before, even if the
    // second read did nothing.
    ResetBindings();
    ASSERT_EQ(BindingsFromSettings(again, nullptr), 1);
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        SCOPED_TRACE(ActionLabel(a));
        EXPECT_EQ(gBindings[a].keys[0], before[a].keys[0]);
        EXPECT_EQ(gBindings[a].keys[1], before[a].keys[1]);
        EXPECT_EQ(gBindings[a].button, before[a].button);
    }
}

TEST_F(ControlsInSettings, NoBindingLinesAreAddedWhileAllAreDefaults) {
    Settings s;
    BindingsFromSettings(s, nullptr);
    BindingsToSettings(&s);
    EXPECT_EQ(FormatSettings(s), "");
}

TEST_F(ControlsInSettings, ADamagedLineIsReportedAndTheDefaultKept) {
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings("key_left = LEFT WRONG\nbutton_up = TRIGGER\nkey_down = S\n", &s, &error), 1);
    std::vector<std::string> problems;
    // One bad line is enough for a result of 0, yet reading goes on: two problems are listed and
    // key_down is still applied.
    EXPECT_EQ(BindingsFromSettings(s, &problems), 0);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("key_left = LEFT WRONG"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("LEFT kept"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("button_up = TRIGGER"), std::string::npos) << problems[1];
    EXPECT_NE(problems[1].find("DPUP kept"), std::string::npos) << problems[1];
    EXPECT_EQ(gBindings[ACT_LEFT].keys[0], DIK_LEFT);
    // The second slot is empty by default, so 0 shows that the unknown name WRONG left nothing
    // there.
    EXPECT_EQ(gBindings[ACT_LEFT].keys[1], 0);
    EXPECT_EQ(gBindings[ACT_UP].button, PAD_DPUP);
    EXPECT_EQ(gBindings[ACT_DOWN].keys[0], DIK_S);  // the good line still counts
    // The damaged lines are kept in the file as they were.
    BindingsToSettings(&s);
    EXPECT_NE(FormatSettings(s).find("key_left = LEFT WRONG\n"), std::string::npos);
}

// The braces for want fill PlayerOptions in its order of declaration, so a field moved there
// changes what the cases below mean.
struct OptionLine {
    const char* text;
    int32_t ok;
    PlayerOptions want;
};

TEST(OptionsInSettings, ReadTheGoodLinesAndKeepTheDefaultForADamagedOne) {
    // Out-of-range values are refused, not clamped: -5 leaves the music at 100 while the good line
    // after it still sets the effects to 7. A frame rate may be a word or a number; 144 is taken
    // and 1 refused.
    const OptionLine cases[] = {
        {"", 1, {FRAME_RATE_UNSET, 100, 100, 0, 0}},
        {"frame_rate = display\nmusic_volume = 40\n", 1, {FRAME_RATE_DISPLAY, 40, 100, 0, 0}},
        {"frame_rate = classic\neffects_volume=0\nreduced_flashing = 1\nshow_status = 1\n",
         1,
         {FRAME_RATE_CLASSIC, 100, 0, 1, 1}},
        {"music_volume = 101\n", 0, {FRAME_RATE_UNSET, 100, 100, 0, 0}},
        {"music_volume = -5\neffects_volume = 7\n", 0, {FRAME_RATE_UNSET, 100, 7, 0, 0}},
        {"reduced_flashing = yes\nframe_rate = fast\n", 0, {FRAME_RATE_UNSET, 100, 100, 0, 0}},
        {"frame_rate = 144\n", 1, {144, 100, 100, 0, 0}},
        {"frame_rate = 1\n", 0, {FRAME_RATE_UNSET, 100, 100, 0, 0}},
    };
    for (const OptionLine& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        std::string error;
        ASSERT_EQ(ParseSettings(c.text, &s, &error), 1) << error;
        std::vector<std::string> problems;
        // gOptions is not reset between cases, so the read itself must restore options that have
        // no line: the third case leaves effects at 0 and flashing at 1, and the fourth expects
        // 100 and 0 again.
        EXPECT_EQ(OptionsFromSettings(s, &problems), c.ok);
        EXPECT_EQ(problems.empty(), c.ok == 1);
        EXPECT_EQ(gOptions.frameRate, c.want.frameRate);
        EXPECT_EQ(gOptions.musicVolume, c.want.musicVolume);
        EXPECT_EQ(gOptions.effectsVolume, c.want.effectsVolume);
        EXPECT_EQ(gOptions.reducedFlashing, c.want.reducedFlashing);
        EXPECT_EQ(gOptions.showStatus, c.want.showStatus);
        // Written back unchanged, the file is the same, damaged lines too.
        OptionsToSettings(&s);
        EXPECT_EQ(FormatSettings(s), c.text);
    }
    ResetOptions();
}

TEST(OptionsInSettings, AChangeIsWrittenAndADefaultAddsNothing) {
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings("# mine\nmusic_volume = 40\n", &s, &error), 1);
    OptionsFromSettings(s, nullptr);
    gOptions.musicVolume = 100;  // back to the default: the line says so now
    gOptions.showStatus = 1;
    gOptions.frameRate = FRAME_RATE_CLASSIC;
    // An option that already has a line is rewritten even at its default, as the music is here.
    // Options without a line are added only when they differ, so effects and flashing stay out.
    OptionsToSettings(&s);
    EXPECT_EQ(FormatSettings(s), "# mine\nmusic_volume = 100\nshow_status = 1\nframe_rate = classic\n");
    ResetOptions();
}

}  // namespace

namespace {

// The pause line keeps the game's words while P pauses and names the key or
// button the pause is bound to otherwise.
TEST(PauseLine, NamesThePauseAsBound) {
    struct Case {
        int32_t key0, key1, button;
        const char* want;
    };
    // A bound key is named before the button, the second slot counts when the first is empty, and
    // START appears only when both keys are 0. With nothing bound the hint is dropped altogether.
    for (const Case& c : {Case{DIK_P, 0, PAD_START, "Game Paused - Press 'P' To Resume"},
                          Case{DIK_F5, 0, PAD_START, "Game Paused - Press 'F5' To Resume"},
                          Case{0, DIK_P, BIND_NO_BUTTON, "Game Paused - Press 'P' To Resume"},
                          Case{0, 0, PAD_START, "Game Paused - Press 'START' To Resume"},
                          Case{0, 0, BIND_NO_BUTTON, "Game Paused"}}) {
        ResetBindings();
        gBindings[ACT_PAUSE] = ActionBinding{{c.key0, c.key1}, c.button};
        EXPECT_EQ(PauseLineText(), c.want) << c.key0 << " " << c.key1 << " " << c.button;
    }
    // No fixture resets the bindings here, and a failed EXPECT does not leave the loop, so this
    // line is still reached.
    ResetBindings();
}

}  // namespace
