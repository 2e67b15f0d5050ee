// Whole-game scenarios through bixtalmor-headless: start-up failures, the
// menu's paths, saving and loading, and the window closed on every kind of
// screen.  Each row is one run of the real game in a folder of its own.
#include "game/game_fixture.h"

#include <cmath>

namespace game_test {
namespace {

// One picture check in a scenario. The test turns atMs into both the script time and the file
// name, as in shot_2500.bmp, so two shots of one scenario need different times.
struct Shot {
    uint32_t atMs;
    const char* picture;  // the data picture that fills the screen then
};

// One row of the table. The rows use designated initializers, which must follow the order the
// fields are declared in, so a new field has to go where the existing rows still compile. The
// defaults describe a run on whole data that ends with exit code 0, no messages, no game started
// and no files left.
struct Scenario {
    // Becomes the last part of the test's name, so it must be unique and hold only characters
    // allowed in a C++ identifier.
    const char* name;
    std::string script;
    std::vector<std::string> missing = {};  // data files left out
    int32_t emptyLevels = 0;                // levels 1..n open and without pellets
    std::map<std::string, std::string> filesBefore = {};
    // Time limit in milliseconds; 0 leaves --until off the command line. A run still going at the
    // limit exits with 3, so a row expecting 0 or 1 also checks that the game ended in time.
    uint32_t until = 0;
    std::vector<std::string> messages = {};
    int32_t exitCode = 0;
    // Compared as text with the whole state line, so spacing and field order count. The default is
    // the state before any game has started.
    const char* state = "level=0 score=0 lives=3 blasts=3";
    std::map<std::string, std::string> filesAfter = {};  // exactly these are left
    std::vector<Shot> shots = {};
};

// The two messages that close every failed initialization here; Then() puts the specific ones
// before them.
const std::vector<std::string> kInitFailed = {"Error initializing game.", "Error in game, shutting down."};

// Takes first by value, so the append works on a copy. The order of the parts matters, because the
// messages are compared in sequence.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The exact 24 bytes expected in HighScore.dat after one game: four zero bytes, the score in four
// bytes, then sixteen zero bytes.
std::string ScoreTable(int32_t score) {
    std::string s(3, '\0');
    s.push_back('\0');
    // Low byte first, whatever the byte order of the machine running the test: a score of 6 gives
    // 06 00 00 00.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((score >> (8 * i)) & 0xFF));
    return s + std::string(16, '\0');
}

// The arguments are score, lives, level and the level's base. In the saves that load, the base is
// 300 for each level before this one, so level 7 has 6 * 300 = 1800.
const std::string kSaveOfLevelSeven = SavedGameBytes(1234, 2, 7, 1800);
// What a save must hold after six pellets on level 1: the score is 6, no life is lost, and the
// first level's base is 0.
const std::string kSaveAtSixBytes = SavedGameBytes(6, 3, 1, 0);

// A refused saved game leaves the menu running: it then starts a new game.
Scenario Refused(const char* name, const std::string& bytes) {
    // The two UP taps take back the two DOWN taps that lead to the load picker, so RETURN lands on
    // the item that starts a new game. A save wrongly accepted would show in the state: the one
    // cut to 15 bytes carries level 2 and score 5, not level 1 and score 0. The file itself must
    // be left unchanged.
    return {.name = name,
            .script = std::string(kToMenu) + LoadFromMenu(18000, "bad.bix") +
                      "25700 tap UP\n26000 tap UP\n26400 tap RETURN\n36000 close\n",
            .filesBefore = {{"bad.bix", bytes}},
            .until = 37000,
            .state = "level=1 score=0 lives=3 blasts=3",
            .filesAfter = {{"bad.bix", bytes}}};
}

// The window closed at closeMs ends the program within a second.
Scenario Closed(const char* name, const std::string& script, uint32_t closeMs) {
    // The close line is appended directly, so a script that isn't empty must end with a newline.
    // Closing at 2000 sets the limit to 3000; a game still running then exits with 3 instead of
    // the expected 0.
    return {.name = name, .script = script + std::to_string(closeMs) + " close\n", .until = closeMs + 1000};
}

// Builds the table in two parts: rows written out in full, then the window-closing rows, which
// start from Closed() with default expectations and are adjusted by name before they are added.
std::vector<Scenario> Scenarios() {
    // Messages are listed in the order the game gives them, from the detail to the general
    // failure. With two sound effects missing, both are named before the shared lines, so loading
    // must go on past the first bad one: 2 + 2 messages, two general ones and the two of
    // kInitFailed make 8.
    std::vector<Scenario> s = {
        // --- start-up failures -------------------------------------------------------
        {.name = "MissingSoundEffect",
         .script = "",
         .missing = {"Sounds/garage.wav"},
         .until = 30000,
         .messages = Then({"Unable to Open.WAV File: Sounds\\garage.wav", "Unable to Load garage.wav.",
                           "Unable to Load Sound FX.", "Unable to Init DirectX."},
                          kInitFailed),
         .exitCode = 1},
        {.name = "TwoMissingSoundEffects",
         .script = "",
         .missing = {"Sounds/death.wav", "Sounds/emit.wav"},
         .until = 30000,
         .messages = Then({"Unable to Open.WAV File: Sounds\\death.wav", "Unable to Load Death.wav.",
                           "Unable to Open.WAV File: Sounds\\emit.wav", "Unable to Load emit.wav.",
                           "Unable to Load Sound FX.", "Unable to Init DirectX."},
                          kInitFailed),
         .exitCode = 1},
        {.name = "MissingLogoSound",
         .script = "",
         .missing = {"Sounds/qv.wav"},
         .until = 30000,
         .messages = Then({"Unable to Open.WAV File: Sounds\\qv.wav", "Unable to Load qv.wav.",
                           "Unable to Load Sound FX.", "Unable to Init DirectX."},
                          kInitFailed),
         .exitCode = 1},
        {.name = "MissingFirstLogo",
         .script = "",
         .missing = {"Bitmaps/qvlogonew2.bmp"},
         .until = 30000,
         .messages = Then({"Unable to Open Bitmap: Bitmaps\\qvlogonew2.bmp", "Error Displaying QV Logo.",
                           "Unable to Init DirectX."},
                          kInitFailed),
         .exitCode = 1},
        {.name = "MissingPictureAfterTheLogos",
         .script = "",
         .missing = {"Bitmaps/Loading.bmp"},
         .until = 30000,
         .messages =
             Then({"Unable to Open Bitmap: Bitmaps\\Loading.bmp", "Unable to Init DirectX."}, kInitFailed),
         .exitCode = 1,
         .shots = {{2500, "qvlogonew2"}, {9000, "KR_Logo"}}},
        {.name = "MissingFloorFile",
         .script = "",
         .missing = {"Levels/Lvl30.flr"},
         .until = 30000,
         .messages = Then({"Unable to Init Levels."}, kInitFailed),
         .exitCode = 1},
        {.name = "MissingMenuPicture",
         .script = kToMenu,
         .missing = {"Bitmaps/Main_Menu.bmp"},
         .until = 30000,
         .messages = {"Unable to Open Bitmap: Bitmaps\\Main_Menu.bmp", "Error displaying menu.",
                      "Error in game, shutting down."},
         .exitCode = 1},
        // A new or loaded game that cannot be set up names the file and
        // leaves through the shut-down with a failure: no table, no credits.
        {.name = "MissingWallFileAtNewGame",
         .script = NewGame(),
         .missing = {"Levels/Lvl1.3DD"},
         .until = 60000,
         .messages = {"Unable to load the level file Levels\\Lvl1.3DD: it is missing or damaged."},
         .exitCode = 1,
         .state = "level=1 score=0 lives=3 blasts=3"},
        {.name = "MissingWallFileAtALoad",
         .script = std::string(kToMenu) + LoadFromMenu(18000, "twelve.bix"),
         .missing = {"Levels/Lvl12.3DD"},
         .filesBefore = {{"twelve.bix", SavedGameBytes(40, 2, 12, 3300)}},
         .until = 60000,
         .messages = {"Unable to load the level file Levels\\Lvl12.3DD: it is missing or damaged."},
         .exitCode = 1,
         .state = "level=12 score=40 lives=2 blasts=3",
         .filesAfter = {{"twelve.bix", SavedGameBytes(40, 2, 12, 3300)}}},
        // Inside a running game the same file ends the program.
        {.name = "MissingWallFileOfTheNextLevel",
         .script = NewGame() + Immunity(26400) + LeaveEmptyLevel(27500),
         .missing = {"Levels/Lvl2.3DD"},
         .emptyLevels = 1,
         .until = 60000,
         .messages = {"Unable to load the level file Levels\\Lvl2.3DD: it is missing or damaged.",
                      "Error in game, shutting down."},
         .exitCode = 1,
         .state = "level=2 score=0 lives=3 blasts=3"},

        // --- the menu's paths ----------------------------------------------------------
        {.name = "QuitFromTheMenu",
         .script = std::string(kToMenu) + QuitFromMenu(18000),
         .until = 60000,
         .filesAfter = {{"HighScore.dat", ""}},
         .shots = {{25000, "HighScore"}, {32500, "Credits"}}},
        {.name = "QuitAfterAGameTakesTheName",
         .script = kSixPointsToNameEntry + kThreeGlyphs,
         .until = 80000,
         .state = "level=1 score=6 lives=3 blasts=3",
         .filesAfter = {{"HighScore.dat", ScoreTable(6)}, {"HighScore.dat.lock", ""}},
         .shots = {{43000, "HighScore"}, {50500, "Credits"}}},
        // Six pellets, Esc, a new game, and three of the same six again:
        // three points only when the score started afresh and the pellets
        // came back (0 without the pellets, 9 or 6 without the fresh score).
        {.name = "EscThenNewGameHasEveryPelletBack",
         .script = NewGame() + kEatSix +
                   "28000 tap ESCAPE\n36000 tap RETURN\n"
                   "44400 down LEFT\n44900 up LEFT\n50000 close\n",
         .until = 51000,
         .state = "level=1 score=3 lives=3 blasts=3"},
        {.name = "SaveInPlayAndPlayGoesOn",
         .script = kSaveAtSix + "33000 close\n",
         .until = 34000,
         .state = "level=1 score=9 lives=3 blasts=3",
         .filesAfter = {{"g1.bix", kSaveAtSixBytes}}},
        {.name = "LoadGameResumesTheSave",
         .script = kSaveAtSix + "32000 tap ESCAPE\n" + LoadFromMenu(34000, "g1.bix") + "50000 close\n",
         .until = 51000,
         .state = "level=1 score=6 lives=3 blasts=3",
         .filesAfter = {{"g1.bix", kSaveAtSixBytes}}},
        {.name = "LoadGameOfLevelSeven",
         .script = std::string(kToMenu) + LoadFromMenu(18000, "saved.bix") + "32000 close\n",
         .filesBefore = {{"saved.bix", kSaveOfLevelSeven}},
         .until = 33000,
         .state = "level=7 score=1234 lives=2 blasts=3",
         .filesAfter = {{"saved.bix", kSaveOfLevelSeven}}},
        Refused("RefusedShortSave", SavedGameBytes(5, 3, 2, 300).substr(0, 15)),
        Refused("RefusedZeroSave", SavedGameBytes(0, 0, 0, 0)),
        Refused("RefusedSaveOfLevelZero", SavedGameBytes(5, 3, 0, 0)),
        Refused("RefusedSaveOfLevel31", SavedGameBytes(5, 3, 31, 9000)),
        Refused("RefusedSaveWithoutLives", SavedGameBytes(5, 0, 2, 300)),
        {.name = "JoystickWalksTheMaze",
         .script = "0 joy 0 0 0\n" + NewGame() + "26400 joy -256 0 0\n27400 joy 0 0 0\n29000 close\n",
         .until = 30000,
         .state = "level=1 score=6 lives=3 blasts=3"},
        {.name = "GameOverAfterTheLastLife",
         .script = kLoseEveryLife,
         .emptyLevels = 1,
         .until = 100000,
         .state = "level=1 score=0 lives=0 blasts=3",
         .filesAfter = {{"HighScore.dat", ""}},
         .shots = {{78000, "GameOver"}, {84000, "HighScore"}}},
    };

    // --- the window closed on every kind of screen ----------------------------------------
    std::vector<Scenario> closed = {
        Closed("CloseOnTheFirstLogo", "", 2000),
        Closed("CloseOnTheSecondLogo", "", 9000),
        Closed("CloseInTheIntro", "", 16000),
        Closed("CloseInTheMenu", kToMenu, 18000),
        Closed("CloseOnTheHowToPage", std::string(kToMenu) + "18000 tap DOWN\n18400 tap RETURN\n", 20500),
        Closed("CloseInTheLoadPicker",
               std::string(kToMenu) + "18000 tap DOWN\n18300 tap DOWN\n18700 tap RETURN\n"
                                      "19700 type half\n",
               20000),
        Closed("CloseWhileTheDoorOpens", std::string(kToMenu) + "18000 tap RETURN\n", 19500),
        Closed("CloseInPlay", NewGame() + kEatSix, 28000),
        Closed("CloseWhilePaused", NewGame() + "27000 tap P\n", 28000),
        Closed("CloseAtTheImmunityPrompt",
               NewGame() + "27000 down LCONTROL\n27000 down LSHIFT\n27000 down K\n", 27500),
        Closed("CloseInTheSavePicker", NewGame() + "27000 tap F1\n27800 type half\n", 28200),
        Closed("CloseWhileTheLevelEnds", NewGame() + Immunity(26400) + LeaveEmptyLevel(27500), 31000),
        Closed("CloseInTheCardRound",
               NewGame() + Immunity(26400) + LeaveEmptyLevel(27500) + LeaveEmptyLevel(45100) +
                   LeaveEmptyLevel(62700),
               80000),
        Closed("CloseOnTheGameOverPicture", kLoseEveryLife, 78000),
        Closed("CloseInTheEnding", NewGame() + EndChord(27000), 35000),
        Closed("CloseInTheNameEntry", kSixPointsToNameEntry + "36000 tap RETURN\n", 36500),
        Closed("CloseOnTheHighScoreTable", std::string(kToMenu) + QuitFromMenu(18000), 25000),
        Closed("CloseInTheCredits", std::string(kToMenu) + QuitFromMenu(18000), 32500),
    };
    // What each screen shows, and where the game stands then.
    auto set = [&closed](const char* name, auto change) {
        // Compares text, not pointers, by making a std::string of one side. A name that matches no
        // row changes nothing, so it must be spelled exactly as in the list above.
        for (Scenario& c : closed)
            if (std::string(c.name) == name) change(c);
    };
    set("CloseOnTheFirstLogo", [](Scenario& c) { c.shots = {{1900, "qvlogonew2"}}; });
    set("CloseOnTheSecondLogo", [](Scenario& c) { c.shots = {{8900, "KR_Logo"}}; });
    set("CloseInTheIntro", [](Scenario& c) { c.shots = {{15900, "Intro_1"}}; });
    set("CloseInTheMenu", [](Scenario& c) { c.shots = {{17900, "Main_Menu"}}; });
    set("CloseOnTheHowToPage", [](Scenario& c) { c.shots = {{20400, "HowTo"}}; });
    // In all five the new game has begun but nothing is eaten, so the state already shows level 1,
    // even while the door is still opening. Changes to one row add up: CloseWhileTheLevelEnds gets
    // its empty level in a separate call below.
    for (const char* name : {"CloseWhileTheDoorOpens", "CloseWhilePaused", "CloseAtTheImmunityPrompt",
                             "CloseInTheSavePicker", "CloseWhileTheLevelEnds"})
        set(name, [](Scenario& c) { c.state = "level=1 score=0 lives=3 blasts=3"; });
    set("CloseInPlay", [](Scenario& c) { c.state = "level=1 score=6 lives=3 blasts=3"; });
    set("CloseWhileTheLevelEnds", [](Scenario& c) { c.emptyLevels = 1; });
    set("CloseInTheCardRound", [](Scenario& c) {
        // The script leaves three levels one after another, so levels 1 to 3 must all be without
        // pellets. The state still says level 3 when the window closes in the card round.
        c.emptyLevels = 3;
        c.state = "level=3 score=0 lives=3 blasts=3";
    });
    set("CloseOnTheGameOverPicture", [](Scenario& c) {
        // Same script and data as GameOverAfterTheLastLife. That run goes on to the high score
        // table and leaves HighScore.dat; this one closes at 78000, before the table, so no file
        // is expected.
        c.emptyLevels = 1;
        c.state = "level=1 score=0 lives=0 blasts=3";
        // Taken 100 ms before the close, while the picture is still up; the other closing rows
        // with a shot do the same.
        c.shots = {{77900, "GameOver"}};
    });
    set("CloseInTheEnding", [](Scenario& c) {
        // The chord leads to the ending straight from level 1, so level, score and lives are still
        // those of a new game.
        c.state = "level=1 score=0 lives=3 blasts=3";
        c.shots = {{34900, "End2"}};
    });
    set("CloseInTheNameEntry", [](Scenario& c) {
        c.state = "level=1 score=6 lives=3 blasts=3";
        c.filesAfter = {{"HighScore.dat", ""}};  // made empty on reading; no name was saved
    });
    set("CloseOnTheHighScoreTable", [](Scenario& c) {
        // Reaching the table is enough to create the empty file. There is no HighScore.dat.lock
        // here, unlike in QuitAfterAGameTakesTheName, where a name is saved.
        c.filesAfter = {{"HighScore.dat", ""}};
        c.shots = {{24900, "HighScore"}};
    });
    set("CloseInTheCredits", [](Scenario& c) {
        // The credits follow the high score table, so the same empty file is already there.
        c.filesAfter = {{"HighScore.dat", ""}};
        c.shots = {{32400, "Credits"}};
    });
    // This copies the rows, so every set() call has to come before it; a later change would not
    // reach the returned table.
    s.insert(s.end(), closed.begin(), closed.end());
    return s;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Scenario. Without it a failing test would print the struct's raw bytes instead of its name.
void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

// Turns file contents into text for comparison, because saves and score tables hold zero and other
// unprintable bytes that would make a failure hard to read.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: where char is signed, a byte such as 0xD2 would be negative and
    // the shift below would give a negative index.
    for (unsigned char c : bytes) {
        // High half first, so 0xD2 becomes "d2" and each byte always takes two characters.
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// GameRun already brings the GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GameScenario : public GameRun, public ::testing::WithParamInterface<Scenario> {};

// Plays one row and checks it from three sides: the printed output with the exit code, the
// pictures on the screen, and the files left behind. The checks are EXPECTs, so one failure
// doesn't hide the others.
TEST_P(GameScenario, EndsAsThePlayerSeesIt) {
    const Scenario& c = GetParam();
    std::string script = c.script;
    // These lines go after the row's own, even when their time is earlier: a shot at 1900 follows
    // "2000 close". The script is therefore not sorted by time.
    for (const Shot& shot : c.shots)
        script += std::to_string(shot.atMs) + " shot shot_" + std::to_string(shot.atMs) + ".bmp\n";
    // A changed copy of the data is made only when a row leaves files out or empties levels; other
    // rows read the real folder directly.
    const fs::path data =
        c.missing.empty() && c.emptyLevels == 0 ? fs::path(BIX_DATA_DIR) : DataCopy(c.missing, c.emptyLevels);
    std::vector<std::string> args;
    if (c.until) args = {"--until", std::to_string(c.until)};
    const RunResult r = Run(script, args, data, c.filesBefore);

    // The whole standard output is rebuilt, so an extra, missing or reordered message fails the
    // test. MissingFloorFile expects three message lines, then "exit: 1" and the state line.
    std::string expected;
    for (const std::string& m : c.messages) expected += "message: " + m + "\n";
    expected += "exit: " + std::to_string(c.exitCode) + "\nstate: " + c.state + "\n";
    EXPECT_EQ(r.out, expected) << r.err;
    // The line above checks the code the runner prints; this checks the one the process returns,
    // and both must agree.
    EXPECT_EQ(r.code, c.exitCode);

    // Files put there before the run count too, which is why rows with filesBefore list them again
    // in filesAfter.
    std::map<std::string, std::string> left = FilesLeft(r);
    for (const Shot& shot : c.shots) {
        // Must be built exactly as in the script line above, or the picture won't be found.
        const std::string name = "shot_" + std::to_string(shot.atMs) + ".bmp";
        // Compares with the original data folder, not the copy, so the reference is there even
        // when the row left data files out.
        const double match = PictureMatch(
            r.dir / name, fs::path(BIX_DATA_DIR) / "Bitmaps" / (std::string(shot.picture) + ".bmp"));
        EXPECT_GE(match, 0.95) << shot.picture << " is not on the screen at " << shot.atMs << " ms";
        // The shots are the test's own files; taken out here, they don't count as something the
        // game left behind.
        left.erase(name);
    }
    // Exactly the files expected, whole: nothing half-written, no temporary file.
    std::map<std::string, std::string> leftHex, expectHex;
    // Keyed by file name, so the comparison catches a missing file, an extra one and changed
    // contents alike.
    for (const auto& [name, bytes] : left) leftHex[name] = Hex(bytes);
    for (const auto& [name, bytes] : c.filesAfter) expectHex[name] = Hex(bytes);
    EXPECT_EQ(leftHex, expectHex);
}

INSTANTIATE_TEST_SUITE_P(Runs, GameScenario, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             // Names each test after its row; without this they would only be
                             // numbered, and the numbers would shift when a row is inserted.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game_test
