// The in-game file picker, driven by scripted keys and typed text on the
// headless platform, in a folder of its own.
#include "engine/filedialog.h"
#include "common/temp_dir.h"
#include "engine/input.h"
#include "engine/text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/input.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

const char* const kGameFilter = "Bix Talmor Game Format (*.bix)";

// Returns a reference, so the same helper reads pixels and sets them.
uint16_t& PixelAt(Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                       static_cast<size_t>(y) * s->pitch)[x];
}

// Each test gets an open display with a known picture on it and an empty folder as the working
// directory, because the picker lists and checks files there.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        // The slanted pattern gives neighbouring pixels different values, so a picture put back in
        // the wrong place would show. Its largest value, 639 * 7 + 479 * 13 = 10700, fits in 16
        // bits.
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                PixelAt(gPrimarySurface, x, y) = static_cast<uint16_t>(x * 7 + y * 13);
        oldDir_ = fs::current_path();
        dir_ = testutil::MakeTempDir("bix_dialog_");
        ASSERT_FALSE(dir_.empty());
        fs::current_path(dir_);
    }
    void TearDown() override {
        // The process steps back to its old folder first, so that it is not standing in the one
        // being removed.
        fs::current_path(oldDir_);
        testutil::RemoveTempDir(dir_);
        CloseDisplay();
    }

    // An empty file written `age` seconds ago.
    static void Touch(const char* name, int32_t age = 1000) {
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        // The time is set after the file is closed, so closing cannot move it. A smaller age means
        // a newer file.
        fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }

    // Runs the picker with name as its starting text.
    int32_t Run(int32_t save, std::string* name) {
        // The buffer starts as zeros and at most 259 characters are copied in, so the text is
        // always terminated. It is copied back after a cancel too, which lets tests see that the
        // name was left alone.
        std::vector<char> buffer(260, 0);
        std::strncpy(buffer.data(), name->c_str(), buffer.size() - 1);
        const int32_t r = RunFileDialog(save, kGameFilter, "*.bix", "bix", buffer.data(), 260);
        *name = buffer.data();
        return r;
    }

    fs::path oldDir_, dir_;
};

TEST_F(FileDialogTest, TypedNameGetsTheDefaultExtensionAndTheScreenComesBack) {
    // Keys and text are scripted with their times before the picker starts, because RunFileDialog
    // returns only once it has been confirmed or cancelled.
    HeadlessScriptText(50, "mygame");
    HeadlessScriptTap(120, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "mygame.bix");
    EXPECT_EQ(HeadlessTextInputOn(), 0);
    for (int32_t y = 0; y < 480; y += 7)
        for (int32_t x = 0; x < 640; x += 5)
            ASSERT_EQ(PixelAt(gPrimarySurface, x, y), static_cast<uint16_t>(x * 7 + y * 13)) << x << "," << y;
    // The restored picture has to reach the screen as well as the primary's memory; this is pixel
    // (9, 5) of the last frame shown.
    EXPECT_EQ(HeadlessLastFrame()[5 * 640 + 9], static_cast<uint16_t>(9 * 7 + 5 * 13));
}

// Anything after a dot counts as an extension, even one that does not fit the filter, so ".bix" is
// not added.
TEST_F(FileDialogTest, NameWithAnExtensionIsKeptAsTyped) {
    HeadlessScriptText(50, "shot.v2");
    HeadlessScriptTap(120, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "shot.v2");
}

TEST_F(FileDialogTest, TheEnterThatOpenedItDoesNotConfirm) {
    // Enter is already down when the picker opens and comes up at 200. Only the fresh press at 400
    // may confirm, by which time the "2" has been added to "slot".
    HeadlessSetKey(DIK_RETURN, 1);
    HeadlessScriptKey(200, DIK_RETURN, 0);
    HeadlessScriptText(250, "2");
    HeadlessScriptTap(400, DIK_RETURN, 40);
    std::string name = "slot";
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "slot2.bix");
    EXPECT_GE(HeadlessNow(), 400u);
}

TEST_F(FileDialogTest, EscCancelsAndLeavesTheNameAsItWas) {
    HeadlessScriptText(50, "zz");
    HeadlessScriptTap(150, DIK_ESCAPE, 40);
    std::string name = "keep";
    EXPECT_EQ(Run(1, &name), 0);
    EXPECT_EQ(name, "keep");
    // The picker only hands out a name and makes no file itself.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FileDialogTest, ClosingTheWindowCancels) {
    HeadlessScriptText(50, "abc");
    HeadlessScriptMessage(150, PLAT_MSG_QUIT, 0);
    std::string name;
    EXPECT_EQ(Run(1, &name), 0);
    EXPECT_EQ(name, "");
    // The quit message at 150 has to end the picker by itself, as no Esc or Enter is scripted.
    EXPECT_LT(HeadlessNow(), 1000u);
}

// A name that is not a plain file of this folder is refused; the picker
// stays open and the name can be mended.
TEST_F(FileDialogTest, RefusesAPathAndStaysForAnotherName) {
    HeadlessScriptText(50, "../x");
    HeadlessScriptTap(150, DIK_RETURN, 40);
    // Four Backspaces, the last at 600, clear the four characters of "../x" before "ok" is typed
    // at 750.
    for (int32_t i = 0; i < 4; ++i) HeadlessScriptTap(300 + 100 * i, DIK_BACK, 40);
    HeadlessScriptText(750, "ok");
    HeadlessScriptTap(850, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "ok.bix");
}

TEST_F(FileDialogTest, RefusedNamesNeverComeOut) {
    const std::string tooLong(256, 'x');
    for (const std::string& bad : {std::string("../up"), std::string("sub/x"), std::string("a\\b"),
                                   std::string(".hidden"), std::string("/etc/passwd"), tooLong}) {
        // Each name starts with an empty script and the clock at its beginning; otherwise the time
        // check below would pass on time left over from the name before.
        HeadlessReset();
        HeadlessScriptText(50, bad.c_str());
        HeadlessScriptTap(150, DIK_RETURN, 40);
        HeadlessScriptTap(400, DIK_ESCAPE, 40);
        std::string name;
        EXPECT_EQ(Run(1, &name), 0) << bad;
        // Enter came at 150 and Esc at 400, so a picker that ends no earlier than 400 has refused
        // the name and stayed open.
        EXPECT_GE(HeadlessNow(), 400u) << bad;
    }
}

TEST_F(FileDialogTest, OpeningNeedsAnExistingFile) {
    Touch("one.bix");
    // Loading starts with the newest file chosen, here "one.bix", and its seven characters have to
    // go before another name can be typed.
    for (int32_t i = 0; i < 7; ++i)
        HeadlessScriptTap(50 + 100 * i, DIK_BACK, 40);  // off the chosen "one.bix"
    HeadlessScriptText(800, "two");
    HeadlessScriptTap(900, DIK_RETURN, 40);
    // "two.bix" does not exist, so Enter at 900 leaves the picker open and the three typed letters
    // are removed again.
    for (int32_t i = 0; i < 3; ++i) HeadlessScriptTap(1000 + 100 * i, DIK_BACK, 40);
    HeadlessScriptText(1350, "one");
    HeadlessScriptTap(1450, DIK_RETURN, 40);
    HeadlessScriptTap(3000, DIK_ESCAPE, 40);  // never needed unless the name went wrong
    std::string name;
    ASSERT_EQ(Run(0, &name), 1);
    EXPECT_EQ(name, "one.bix");  // found with the default extension
}

// The sorted list is a, b, c with the choice starting on b, the newest. The newer text file and
// the folder d.bix must not appear, or the start and the last entry would change.
TEST_F(FileDialogTest, LoadingStartsOnTheNewestFileAndUpAndDownChooseFromTheSortedList) {
    Touch("a.bix", 300);
    Touch("b.bix", 100);  // the newest game
    Touch("c.bix", 200);
    Touch("notes.txt", 10);         // newer, but no game
    fs::create_directory("d.bix");  // a folder is no file
    struct Case {
        std::vector<int32_t> keys;
        const char* chosen;
    };
    const std::vector<Case> cases = {
        {{}, "b.bix"},                                                     // Enter at once loads the newest
        {{DIK_DOWN}, "c.bix"}, {{DIK_DOWN, DIK_DOWN, DIK_DOWN}, "c.bix"},  // stops at the last
        {{DIK_UP}, "a.bix"},   {{DIK_UP, DIK_UP, DIK_UP}, "a.bix"},        // and at the first
    };
    for (const Case& c : cases) {
        HeadlessReset();
        uint32_t t = 50;
        for (int32_t key : c.keys) {
            HeadlessScriptTap(t, key, 40);
            // Each tap lasts 40 and the next begins 100 later, so a key is up again before it is
            // pressed anew.
            t += 100;
        }
        HeadlessScriptTap(t, DIK_RETURN, 40);
        // This starting text must give way to the newest file, as the list is not empty.
        std::string name = "typed";
        ASSERT_EQ(Run(0, &name), 1);
        EXPECT_EQ(name, c.chosen);
    }
}

// A name taken from the list is selected, as in a desktop dialog: the first
// character typed replaces it; Backspace, Left or Right keep it to edit.
TEST_F(FileDialogTest, TypingOverAChosenNameReplacesIt) {
    Touch("ab.bix", 300);
    Touch("first.bix", 100);  // the newest: the picker starts on it
    Touch("first.bix2", 200);
    struct Step {
        int32_t key;       // 0: type text
        const char* text;  // typed when key is 0
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* chosen;
    };
    const std::vector<Case> cases = {
        {"TypedOverTheNewest", {{0, "ab"}}, "ab.bix"},
        {"TypedInTwoGoes", {{0, "a"}, {0, "b"}}, "ab.bix"},
        {"BackspaceEdits", {{DIK_BACK, nullptr}, {0, "x"}}, "first.bix"},
        {"RightKeepsTheName", {{DIK_RIGHT, nullptr}, {0, "2"}}, "first.bix2"},
        {"LeftKeepsTheName", {{DIK_LEFT, nullptr}, {0, "2"}}, "first.bix2"},
        {"TypedOverAnotherChoice", {{DIK_UP, nullptr}, {0, "first"}}, "first.bix"},
        {"ChosenAgainAfterEditing", {{DIK_BACK, nullptr}, {DIK_UP, nullptr}, {0, "first"}}, "first.bix"},
    };
    for (const Case& c : cases) {
        HeadlessReset();
        uint32_t t = 50;
        for (const Step& step : c.steps) {
            if (step.key)
                HeadlessScriptTap(t, step.key, 40);
            else
                HeadlessScriptText(t, step.text);
            t += 100;
        }
        HeadlessScriptTap(t, DIK_RETURN, 40);
        HeadlessScriptTap(t + 500, DIK_ESCAPE, 40);  // only reached when the name went wrong
        std::string name;
        EXPECT_EQ(Run(0, &name), 1) << c.what;
        EXPECT_EQ(name, c.chosen) << c.what;
    }
}

// With a controller plugged in a save starts on a free name; it is offered
// selected, so a name typed on the keyboard takes its place.
TEST_F(FileDialogTest, TypingOverTheNameOfferedForAControllerReplacesIt) {
    ASSERT_EQ(InitInput(), 1);
    HeadlessScriptPadPlug(0);
    HeadlessAdvance(1);
    EXPECT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    const struct {
        const char* typed;  // null: nothing typed
        const char* chosen;
    } kCases[] = {{nullptr, "save1.bix"}, {"mine", "mine.bix"}};
    for (const auto& c : kCases) {
        const uint32_t t = HeadlessNow();
        if (c.typed) HeadlessScriptText(t + 50, c.typed);
        HeadlessScriptTap(t + 150, DIK_RETURN, 40);
        std::string name;
        EXPECT_EQ(Run(1, &name), 1);
        EXPECT_EQ(name, c.chosen);
    }
    ReleaseJoystick();
    ShutdownInput();
}

TEST_F(FileDialogTest, WithNoMatchingFileLoadingStartsOnTheTypedName) {
    // The only file here does not match the pattern, so there is nothing to choose and the given
    // name stays in the field.
    Touch("game.sav", 1);
    HeadlessScriptTap(50, DIK_RETURN, 40);
    HeadlessScriptTap(200, DIK_ESCAPE, 40);
    std::string name = "old";
    EXPECT_EQ(Run(0, &name), 0);  // "old.bix" does not exist: the picker stays until Esc
    EXPECT_EQ(name, "old");
    EXPECT_GE(HeadlessNow(), 200u);
}

// Saving does not preselect a file, so an Enter at once keeps "mine" instead of taking the name of
// the existing game.
TEST_F(FileDialogTest, SavingStartsOnTheTypedNameEvenWithGamesThere) {
    Touch("a.bix", 5);
    HeadlessScriptTap(50, DIK_RETURN, 40);
    std::string name = "mine";
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "mine.bix");
}

TEST_F(FileDialogTest, TheListScrollsPastItsFirstPage) {
    for (int32_t i = 0; i < 20; ++i) {
        // Numbers from 10 to 29 all have two digits, so the sorted order of the names is also
        // their numeric order.
        char name[16];
        std::snprintf(name, sizeof name, "f%d.bix", static_cast<int>(10 + i));
        Touch(name, i == 0 ? 10 : 1000);  // f10, the first, is the newest
    }
    // The 18 steps lead from f10 to f28, and the last begins at 1750, well before Enter at 2000.
    for (int32_t i = 0; i < 18; ++i) HeadlessScriptTap(50 + 100 * i, DIK_DOWN, 40);
    HeadlessScriptTap(2000, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(0, &name), 1);
    EXPECT_EQ(name, "f28.bix");  // 18 files on from the first
}

// The picker as drawn: a panel over the middle of the picture with its
// title and files in the screen font; the picture around it stays.
TEST_F(FileDialogTest, ThePanelCoversTheMiddleAndLeavesThePictureAround) {
    const char* const files[] = {"a.bix", "b.bix"};
    // The picture is saved first, since the preview draws straight onto the primary.
    std::vector<uint16_t> before(640 * 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            before[static_cast<size_t>(y) * 640 + x] = PixelAt(gPrimarySurface, x, y);
    DrawFileDialogPreview(gPrimarySurface, 0, kGameFilter, files, 2, 1, nullptr, nullptr);
    int32_t changedInside = 0, changedOutside = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const bool changed = PixelAt(gPrimarySurface, x, y) != before[static_cast<size_t>(y) * 640 + x];
            const bool inPanel = x >= 100 && x < 545 && y >= 60 && y < 425;  // with its shadow
            (inPanel ? changedInside : changedOutside) += changed;
        }
    EXPECT_EQ(changedOutside, 0);
    // At least nine tenths of a 440 x 340 area must have changed. The margin allows for panel
    // pixels that happen to match the picture beneath.
    EXPECT_GT(changedInside, 440 * 340 * 9 / 10);
    // The title in yellow in the panel's first rows.
    const uint16_t yellow = ColourFromRef(0x0000FFFF);
    int32_t titleInk = 0;
    for (int32_t y = 70; y < 95; ++y)
        for (int32_t x = 110; x < 300; ++x) titleInk += PixelAt(gPrimarySurface, x, y) == yellow;
    // The count asks only for a fair amount of yellow, so the test does not hang on the exact
    // shape of the letters.
    EXPECT_GT(titleInk, 30);
}

// A save over an existing file asks first: N leaves the file byte for byte
// and the picker open (and the name as it was), Y takes it.
TEST_F(FileDialogTest, ReplacingAnExistingFileAsksFirst) {
    {
        FILE* f = std::fopen("old.bix", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("kept", f);
        std::fclose(f);
    }
    struct Case {
        int32_t answer;  // DIK_Y, DIK_N or DIK_ESCAPE
        int32_t result;
    } cases[] = {{DIK_Y, 1}, {DIK_N, 0}, {DIK_ESCAPE, 0}};
    for (const Case& c : cases) {
        HeadlessReset();
        HeadlessScriptText(50, "old");
        HeadlessScriptTap(150, DIK_RETURN, 40);
        HeadlessScriptTap(400, c.answer, 40);
        HeadlessScriptText(400, c.answer == DIK_N ? "n" : "");  // the letter typed with it
        HeadlessScriptTap(800, DIK_ESCAPE, 40);                 // leaves the picker after a no
        std::string name;
        EXPECT_EQ(Run(1, &name), c.result) << c.answer;
        EXPECT_EQ(name, c.result ? "old.bix" : "") << c.answer;
        EXPECT_GE(HeadlessNow(), c.result ? 400u : 800u) << "no answer was waited for";
        FILE* f = std::fopen("old.bix", "rb");
        ASSERT_NE(f, nullptr);
        char buf[8] = {};
        EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
        std::fclose(f);
        EXPECT_STREQ(buf, "kept");
    }
    // A no leaves the name line as it was, without the typed letter.
    HeadlessReset();
    HeadlessScriptText(50, "old");
    HeadlessScriptTap(150, DIK_RETURN, 40);
    HeadlessScriptTap(400, DIK_N, 40);
    HeadlessScriptText(400, "n");
    HeadlessScriptText(600, "2");
    HeadlessScriptTap(700, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "old2.bix");
}

// The pickers take none of the game's own files, no name of another kind
// of the game's files and nothing that is not a plain file; each is
// refused and the picker waits for another name.
TEST_F(FileDialogTest, TheGamesOwnFilesAndOtherKindsAreRefused) {
    Touch("HighScore.dat");
    Touch("save.bix");
    ASSERT_EQ(mkfifo("pipe.bix", 0644), 0);
    struct Case {
        int32_t save;
        const char* pattern;
        const char* ext;
        const char* typed;
    } cases[] = {
        {1, "*.bix", "bix", "HighScore.dat"},      {1, "*.bix", "bix", "highscore.DAT"},
        {1, "*.bix", "bix", "HighScore.dat.lock"}, {1, "*.bix", "bix", "bixtalmor.cfg"},
        {1, "*.bix", "bix", "shot.bmp"},           {1, "*.bix", "bix", "pipe"},
        {1, "*.bmp", "bmp", "save.bix"},           {1, "*.bmp", "bmp", "Level3.wav"},
        {0, "*.bix", "bix", "HighScore.dat"},      {0, "*.bix", "bix", "pipe.bix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HeadlessReset();
        for (int32_t i = 0; i < 10; ++i) HeadlessScriptTap(20 + 60 * i, DIK_BACK, 30);  // off a chosen name
        HeadlessScriptText(700, c.typed);
        HeadlessScriptTap(800, DIK_RETURN, 40);
        HeadlessScriptTap(1000, DIK_Y, 40);  // were it asked
        HeadlessScriptTap(1400, DIK_ESCAPE, 40);
        std::vector<char> buffer(260, 0);
        EXPECT_EQ(RunFileDialog(c.save, "x", c.pattern, c.ext, buffer.data(), 260), 0);
        EXPECT_GE(HeadlessNow(), 1400u);
    }
    EXPECT_TRUE(fs::is_fifo("pipe.bix"));
    EXPECT_EQ(fs::file_size("HighScore.dat"), 0u);
}

// More files than the list holds: the list keeps the newest, so Enter at
// once still loads the newest game, wherever the folder lists it.
TEST_F(FileDialogTest, AListTooLongKeepsTheNewestFiles) {
    for (int32_t i = 0; i <= FILE_DIALOG_LISTED; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "g%05d.bix", static_cast<int>(i));
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    fs::last_write_time("g05000.bix", fs::file_time_type::clock::now() + std::chrono::hours(1));
    HeadlessScriptTap(50, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(0, &name), 1);
    EXPECT_EQ(name, "g05000.bix");
}

// Names that are not UTF-8 are listed, shown with a mark for each stray
// byte, and load under their own bytes.
TEST_F(FileDialogTest, ANameThatIsNotUtf8IsShownWithAMarkAndLoads) {
    Touch("caf\xe9.bix", 1);
    HeadlessScriptTap(50, DIK_RETURN, 40);
    std::string name;
    ASSERT_EQ(Run(0, &name), 1);
    EXPECT_EQ(name, "caf\xe9.bix");
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"plain.bix", "plain.bix"},  {"caf\xe9.bix", "caf?.bix"}, {"caf\xc3\xa9.bix", "caf?.bix"},
                 {"\xff\xfe.bix", "??.bix"},  {"\xc0\xaf.bix", "??.bix"},  {"\xed\xa0\x80x", "???x"},
                 {"\xf0\x9f\x98\x80!", "?!"}, {"cut\xe2\x82", "cut??"}};
    for (const auto& c : cases) {
        char out[64];
        ASSERT_EQ(ShownFileName(c.name, out, sizeof out), 1);
        EXPECT_STREQ(out, c.shown) << c.name;
    }
}

// Patterns ignore case and must match the whole name, so "game.bix.old" fails. A star may run
// across dots, as in "a.b.bix", and a question mark stands for one character.
TEST(FileDialogPieces, PatternsAndNamesAndTitles) {
    EXPECT_EQ(MatchFilePattern("game.bix", "*.bix"), 1);
    EXPECT_EQ(MatchFilePattern("GAME.BIX", "*.bix"), 1);
    EXPECT_EQ(MatchFilePattern("game.bix.old", "*.bix"), 0);
    EXPECT_EQ(MatchFilePattern("a.b.bix", "*.bix"), 1);
    EXPECT_EQ(MatchFilePattern("shot.bmp", "*.bix"), 0);
    EXPECT_EQ(MatchFilePattern("x1.bmp", "x?.bmp"), 1);

    EXPECT_EQ(CheckDialogFileName(""), FILE_NAME_EMPTY);
    EXPECT_EQ(CheckDialogFileName("save one.bix"), FILE_NAME_OK);
    EXPECT_EQ(CheckDialogFileName("a\tb"), FILE_NAME_NOT_PLAIN);
    EXPECT_EQ(CheckDialogFileName(".."), FILE_NAME_NOT_PLAIN);
    // 255 characters is the longest name accepted; one more gets its own result.
    EXPECT_EQ(CheckDialogFileName(std::string(255, 'y').c_str()), FILE_NAME_OK);
    EXPECT_EQ(CheckDialogFileName(std::string(256, 'y').c_str()), FILE_NAME_TOO_LONG);

    // "abcdefghijkl" with ".bix" makes 12 + 4 = 16 characters, and the closing 0 would be a
    // seventeenth byte, so the call returns 0.
    char out[16];
    EXPECT_EQ(AddDefaultExtension("abc", "bix", out, sizeof out), 1);
    EXPECT_STREQ(out, "abc.bix");
    EXPECT_EQ(AddDefaultExtension("abcdefghijkl", "bix", out, sizeof out),
              0);  // 16 bytes and the 0 do not fit

    // The first argument picks between saving and loading, and the filter with its extension tells
    // a game from a screenshot.
    EXPECT_STREQ(FileDialogTitle(1, kGameFilter, "bix"), "Save Game");
    EXPECT_STREQ(FileDialogTitle(0, kGameFilter, "bix"), "Load Game");
    EXPECT_STREQ(FileDialogTitle(1, "Bitmap Files (*.bmp)", "bmp"), "Save Screenshot");
}

}  // namespace

namespace {

// With a controller alone: a save starts on the next free name, the grid
// edits it letter by letter, and replacing a listed save asks first.
class PadFileDialog : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        ASSERT_EQ(InitInput(), 1);
        HeadlessScriptPadPlug(0);
        HeadlessAdvance(1);
        ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    }
    void TearDown() override {
        ReleaseJoystick();
        ShutdownInput();
        FileDialogTest::TearDown();
    }
    void Tap(uint32_t at, int32_t button) {
        HeadlessScriptPadButton(at, button, 1);
        HeadlessScriptPadButton(at + 60, button, 0);
    }
};

TEST_F(PadFileDialog, ASaveStartsOnTheNextFreeName) {
    Touch("save1.bix");
    Touch("save3.bix");
    Tap(HeadlessNow() + 100, PAD_A);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "save2.bix");
    EXPECT_EQ(FreeFileName("bmp"), "shot1.bmp");
}

TEST_F(PadFileDialog, TheGridEditsTheNameLetterByLetter) {
    uint32_t t = HeadlessNow() + 100;
    Tap(t, PAD_X);               // the grid, on "a", over "save1" (".bix" comes back)
    Tap(t += 150, PAD_B);        // "save"
    Tap(t += 150, PAD_DPRIGHT);  // "b"
    Tap(t += 150, PAD_A);
    Tap(t += 150, PAD_DPDOWN);  // "o"
    Tap(t += 150, PAD_A);
    Tap(t += 150, PAD_A);  // A types, it does not confirm
    Tap(t += 150, PAD_START);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "saveboo.bix");
}

// Letters typed on the grid go before the extension, so the save keeps it
// and the load picker lists it.
TEST_F(PadFileDialog, GridLettersGoBeforeTheExtension) {
    uint32_t t = HeadlessNow() + 100;
    Tap(t, PAD_X);  // the grid, on "a"
    Tap(t += 150, PAD_A);
    Tap(t += 150, PAD_START);
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "save1a.bix");
}

TEST(DropDefaultExtension, TakesOnlyTheNamesOwnExtension) {
    struct Case {
        const char* line;
        const char* ext;
        const char* want;
    };
    for (const Case& c :
         {Case{"save1.bix", "bix", "save1"}, Case{"shot2.bmp", "bmp", "shot2"},
          Case{"save1.bix", "bmp", "save1.bix"}, Case{"my.save.bix", "bix", "my.save.bix"},
          Case{".bix", "bix", ".bix"}, Case{"save1", "bix", "save1"}, Case{"save1.bix", "", "save1.bix"}}) {
        std::string line = c.line;
        DropDefaultExtension(&line, c.ext);
        EXPECT_EQ(line, c.want) << c.line << " / " << c.ext;
    }
}

TEST_F(PadFileDialog, ReplacingAListedSaveAsksFirst) {
    Touch("old.bix");
    uint32_t t = HeadlessNow() + 100;
    Tap(t, PAD_DPDOWN);  // the list's first file
    Tap(t += 150, PAD_A);
    Tap(t += 300, PAD_B);  // no
    Tap(t += 300, PAD_A);
    Tap(t += 300, PAD_A);  // yes
    std::string name;
    ASSERT_EQ(Run(1, &name), 1);
    EXPECT_EQ(name, "old.bix");
    EXPECT_GE(HeadlessNow(), t);
}

}  // namespace
