// The runner itself: its command line, its script errors, its pictures,
// frames and sound, and the same run giving the same output.
#include "game/game_fixture.h"

#include <cmath>

namespace game_test {
namespace {

class Runner : public GameRun {};

TEST_F(Runner, BadCommandLinesStopBeforeTheGame) {
    struct Case {
        std::vector<std::string> args;
        const char* why;  // a part of what stderr says
    };
    const Case cases[] = {
        {{"--speed", "2"}, "unknown option \"--speed\""},
        {{"--until"}, "--until needs a value"},
        {{"--until", "soon"}, "--until needs milliseconds"},
        {{"--until", "-1"}, "--until needs milliseconds"},
        {{"--format", "888"}, "565 or 555"},
        {{"--script", "no-such-script.txt"}, "cannot read the script"},
        {{"--data", "no-such-folder"}, "no folder"},
        {{"--frames", "no/such/parent"}, "cannot make the folder"},
        {{"--level", "31"}, "--level is a number from 1 to 30, not '31'"},
        {{"--level", "0"}, "--level is a number from 1 to 30, not '0'"},
        {{"--level", "5x"}, "--level is a number from 1 to 30, not '5x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const RunResult r = Run("", c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_TRUE(FilesLeft(r).empty());
    }
}

// --help prints the usage on stdout and runs nothing.
TEST_F(Runner, HelpPrintsTheUsageAndRunsNothing) {
    for (const char* help : {"--help", "-h"}) {
        const RunResult r = Run("", {help});
        EXPECT_EQ(r.code, 0) << help;
        EXPECT_EQ(r.out.rfind("usage: bixtalmor-headless", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(FilesLeft(r).empty());
    }
}

TEST_F(Runner, ABadScriptLineIsNamedAndNothingRuns) {
    const RunResult r = Run("# a comment\n0 down SPACE\n\n500 press SPACE\n900 close\n", {});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("script.txt:4: unknown event \"press\""), std::string::npos) << r.err;
    EXPECT_TRUE(FilesLeft(r).empty());
}

// The frames, the sound and the pictures of the first logo, in both pixel
// formats; a run still going at --until ends with exit code 3.
TEST_F(Runner, FramesSoundAndPicturesOfTheFirstLogo) {
    for (const char* format : {"565", "555"}) {
        SCOPED_TRACE(format);
        const RunResult r = Run("2500 shot logo.bmp\n", {"--until", "3000", "--format", format, "--frames",
                                                         "frames", "--wav", "run.wav"});
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_EQ(r.out, "exit: 3\nstate: level=0 score=0 lives=3 blasts=3\n");
        const fs::path logo = fs::path(BIX_DATA_DIR) / "Bitmaps" / "qvlogonew2.bmp";
        EXPECT_GE(PictureMatch(r.dir / "logo.bmp", logo), 0.95);

        // Frames numbered from 1 without a gap, each a whole 640x480 picture;
        // the last one is the logo as well.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(r.dir / "frames")) names.insert(e.path().filename());
        ASSERT_FALSE(names.empty());
        size_t n = 0;
        for (const std::string& name : names) {
            char expect[32];
            std::snprintf(expect, sizeof expect, "frame_%06zu.bmp", ++n);
            ASSERT_EQ(name, expect);
        }
        int32_t w = 0, h = 0;
        EXPECT_EQ(BmpPixels(r.dir / "frames" / *names.rbegin(), &w, &h).size(), 640u * 480u * 3u);
        EXPECT_GE(PictureMatch(r.dir / "frames" / *names.rbegin(), logo), 0.95);

        // The mix: 16-bit stereo at 44100 Hz, about three seconds, the logo's
        // sound in it.
        const std::string wav = Slurp(r.dir / "run.wav");
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        const size_t frames = (wav.size() - 44) / 4;
        EXPECT_NEAR(static_cast<double>(frames), 3.0 * 44100, 0.1 * 44100);
        int32_t loudest = 0;
        for (size_t i = 44; i + 1 < wav.size(); i += 2) {
            const int16_t v =
                static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
            loudest = std::max(loudest, std::abs(static_cast<int32_t>(v)));
        }
        EXPECT_GT(loudest, 1000);
    }
}

// The loudness of the mix between two times of a run's clock.  The output
// opens a few milliseconds after the start; that is well inside a window.
double Loudness(const std::string& wav, uint32_t fromMs, uint32_t toMs) {
    const size_t first = 44 + static_cast<size_t>(fromMs) * 441 / 10 * 4;
    const size_t last = std::min(wav.size(), 44 + static_cast<size_t>(toMs) * 441 / 10 * 4);
    double sum = 0;
    size_t n = 0;
    for (size_t i = first; i + 1 < last; i += 2, ++n) {
        const int16_t v =
            static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
        sum += static_cast<double>(v) * v;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// --level starts a new game at that level after the intro, without the
// menu: a save made in its play holds the level and its base.
TEST_F(Runner, LevelStartsANewGameThereAfterTheIntro) {
    const RunResult r = Run(std::string(kToMenu) + "28000 tap F1\n29000 type g5\n29500 tap RETURN\n",
                            {"--level", "5", "--until", "31000"});
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.out.find("state: level=5 score=0 lives=3 blasts=3"), std::string::npos) << r.out;
    EXPECT_EQ(Slurp(r.dir / "g5.bix"), SavedGameBytes(0, 3, 5, 1200));
}

// After a save the level's music plays again; a pause silences it, which
// shows the measure tells the two apart.
TEST_F(Runner, MusicGoesOnAfterASave) {
    const RunResult r = Run(NewGame() +
                                "26400 down LEFT\n27400 up LEFT\n"
                                "28000 tap F1\n29000 type g1\n29500 tap RETURN\n"
                                "32000 tap P\n35000 close\n",
                            {"--until", "36000", "--wav", "run.wav"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(r.dir / "g1.bix"), SavedGameBytes(6, 3, 1, 0));
    const std::string wav = Slurp(r.dir / "run.wav");
    const double afterSave = Loudness(wav, 30000, 31800);
    const double paused = Loudness(wav, 33000, 34800);
    EXPECT_GT(afterSave, 100.0);
    EXPECT_LT(paused, 1.0);
}

// The same run twice: the same output, the same pictures, the same sound.
// The enemies draw on the game's random numbers all through the play.
TEST_F(Runner, TheSameRunTwiceIsTheSameByteForByte) {
    const std::string script = NewGame() +
                               "26400 down LEFT\n27400 up LEFT\n27500 down UP\n28500 up UP\n"
                               "29000 shot a.bmp\n30000 tap SPACE\n31000 tap RETURN\n"
                               "33000 shot b.bmp\n";
    const std::vector<std::string> args = {"--until", "34000", "--wav", "run.wav"};
    const RunResult first = Run(script, args);
    const RunResult second = Run(script, args);
    EXPECT_EQ(first.code, 3) << first.err;
    EXPECT_EQ(first.out, second.out);
    const auto a = FilesLeft(first), b = FilesLeft(second);
    EXPECT_EQ(a.size(), 3u);  // two pictures and the sound
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.at("a.bmp"), a.at("b.bmp"));
}

// Where the data is read from: --data first, else the current folder when
// it holds the pictures, else the program's own folder.  The player's files
// stay in the current folder every time.  A damaged copy shows which one
// was read.
TEST_F(Runner, DataIsFoundAsTheGameFindsIt) {
    const fs::path damaged = DataCopy({"Sounds/garage.wav"}, 0);
    const std::string quit = std::string(kToMenu) +
                             "18000 tap DOWN\n18300 tap DOWN\n"
                             "18600 tap DOWN\n19000 tap RETURN\n";
    struct Case {
        const char* name;
        int32_t damagedHere;  // the damaged copy's folders in the current folder
        int32_t dataArg;      // --data names the good data
        int32_t exitCode;
    };
    const Case cases[] = {
        {"beside the program", 0, 0, 0},
        {"in the current folder", 1, 0, 1},
        {"named on the command line", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = TempDir("run");
        if (c.damagedHere)
            for (const char* folder : {"Bitmaps", "Sounds", "Levels"})
                fs::create_directory_symlink(damaged / folder, dir / folder);
        Put(dir / "script.txt", quit);
        const std::string cmd = "cd '" + dir.string() + "' && '" BIX_RUNNER "' --script script.txt " +
                                (c.dataArg ? "--data '" BIX_DATA_DIR "' " : "") +
                                "--until 60000 > out.txt 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << Slurp(dir / "out.txt");
        EXPECT_EQ(fs::exists(dir / "HighScore.dat"), c.exitCode == 0);
    }
}

}  // namespace
}  // namespace game_test
