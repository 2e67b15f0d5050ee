// The picture rate changes only the pictures: the same scripts at classic,
// 60 and 144 pictures a second print the same, leave the same files and
// play the same sound, and every picture the classic rate shows is shown
// at the others too, pixel for pixel, among the pictures between ticks.
#include "game/game_fixture.h"

namespace game_test {
namespace {

struct RateCase {
    const char* name;
    std::string script;
    int32_t emptyLevels = 0;  // levels 1..n open and without pellets
    uint32_t until = 0;
};

std::vector<RateCase> RateCases() {
    return {
        {.name = "NewGameIntoPlay",
         .script = NewGame() + kEatSix + "29000 tap M\n30000 tap TAB\n31000 close\n"},
        {.name = "SaveAndLoad",
         .script = kSaveAtSix + "32000 tap ESCAPE\n" + LoadFromMenu(34000, "g1.bix") + "50000 close\n",
         .until = 51000},
        {.name = "EveryLifeLost", .script = kLoseEveryLife, .emptyLevels = 1, .until = 78000},
        {.name = "TunnelCrossing",
         .script = NewGame() + "26400 tap RIGHT\n27600 tap TAB\n28400 tap LEFT\n30000 close\n"},
        {.name = "CardRound",
         .script = NewGame() + Immunity(26400) + LeaveEmptyLevel(27500) + LeaveEmptyLevel(45100) +
                   LeaveEmptyLevel(62700),
         .emptyLevels = 3,
         .until = 80000},
    };
}

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FrameRate : public GameRun, public ::testing::WithParamInterface<RateCase> {};

// The pictures of a run by name (their time), each its hash.
std::map<std::string, std::string> Frames(const RunResult& r) {
    std::map<std::string, std::string> frames;
    std::ifstream list(r.dir / "frames.txt");
    std::string name, hash;
    while (list >> name >> hash) frames[name] = hash;
    return frames;
}

TEST_P(FrameRate, OnlyThePicturesBetweenTicksAreNew) {
    const RateCase& c = GetParam();
    const fs::path data = c.emptyLevels == 0 ? fs::path(BIX_DATA_DIR) : DataCopy({}, c.emptyLevels);
    std::vector<RunResult> runs;
    for (const char* rate : {"classic", "60", "144"}) {
        std::vector<std::string> args = {"--frame-rate", rate,    "--frame-list",
                                         "frames.txt",   "--wav", "run.wav"};
        if (c.until) args.insert(args.end(), {"--until", std::to_string(c.until)});
        runs.push_back(Run(c.script, args, data));
        ASSERT_TRUE(runs.back().err.empty()) << rate << ": " << runs.back().err;
    }
    const RunResult& classic = runs[0];
    const std::map<std::string, std::string> classicFrames = Frames(classic);
    std::map<std::string, std::string> classicFiles = FilesLeft(classic);
    classicFiles.erase("frames.txt");
    for (size_t k = 1; k < runs.size(); ++k) {
        const RunResult& r = runs[k];
        SCOPED_TRACE(k == 1 ? "60" : "144");
        EXPECT_EQ(r.out, classic.out);
        EXPECT_EQ(r.code, classic.code);
        std::map<std::string, std::string> files = FilesLeft(r);
        files.erase("frames.txt");
        EXPECT_TRUE(files == classicFiles);  // the saves, HighScore.dat and the sound, byte for byte
        // Every classic picture is there under its time, but for the one of
        // the tick before each tick that leaves play (a pause, a picker, a
        // lost life, the window closed): a tick behind, it would have come
        // after, and the tick that leaves shows its own at once.
        const std::map<std::string, std::string> frames = Frames(r);
        size_t missing = 0;
        for (const auto& [name, bytes] : classicFrames) {
            const auto it = frames.find(name);
            if (it == frames.end()) {
                ++missing;
                continue;
            }
            EXPECT_EQ(it->second, bytes) << name;
        }
        EXPECT_LE(missing, 6u);
        EXPECT_GT(frames.size(), classicFrames.size() + 60);  // and pictures between them
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, FrameRate, ::testing::ValuesIn(RateCases()),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game_test
