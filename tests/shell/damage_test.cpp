// The damage catalogue: every file the game reads, taken from the game's own
// tables of files, missing (and for the start-up files also cut to half),
// in a whole headless run.  Start-up ends with its chain of messages and
// result 0; a file the game reads later ends the run the way that moment
// of the game does when it fails.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/sound.h"
#include "frontend/frontend.h"
#include "gameplay/gameplay.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "state/globals.h"

namespace {

namespace fs = std::filesystem;

// The game's name as a path below the data folder.
std::string HostName(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

const std::vector<std::string> kGameFailed = {"Error initializing game.", "Error in game, shutting down."};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The effect sounds' own messages, by file.
std::string EffectMessage(const std::string& file) {
    static const char* const kMessages[][2] = {
        {"Sounds\\blast.wav", "Unable to Load Blast.wav."},
        {"Sounds\\death.wav", "Unable to Load Death.wav."},
        {"Sounds\\kr.wav", "Unable to Load kr.wav."},
        {"Sounds\\qv.wav", "Unable to Load qv.wav."},
        {"Sounds\\garage.wav", "Unable to Load garage.wav."},
        {"Sounds\\thud.wav", "Unable to Load Thud.wav."},
        {"Sounds\\select.wav", "Unable to Load select.wav."},
        {"Sounds\\unLock.wav", "Unable to Load unLock.wav."},
        {"Sounds\\pup_earn.wav", "Unable to Load pup_earn.wav."},
        {"Sounds\\pup_eat.wav", "Unable to Load pup_eat.wav."},
        {"Sounds\\gulp.wav", "Unable to Load gulp.wav."},
        {"Sounds\\burp.wav", "Unable to Load burp.wav."},
        {"Sounds\\hungry.wav", "Unable to Load hungry.wav."},
        {"Sounds\\dtsclos.wav", "Unable to Load dtsclos.wav."},
        {"Sounds\\oh_no.wav", "Unable to Load oh_no.wav."},
        {"Sounds\\back.wav", "Unable to Load back.wav."},
        {"Sounds\\emit.wav", "Unable to Load emit.wav."},
    };
    for (const auto& m : kMessages)
        if (file == m[0]) return m[1];
    return "(no message known for " + file + ")";
}

// What the reader of the file says about it: missing, or cut to half.
std::vector<std::string> ReaderMessages(const std::string& file, bool half) {
    const std::string ext = file.substr(file.size() - 4);
    if (ext == ".wav")
        return half ? std::vector<std::string>{}
                    : std::vector<std::string>{"Unable to Open.WAV File: " + file};
    if (ext == ".bmp") return {(half ? "Bitmap file is cut short: " : "Unable to Open Bitmap: ") + file};
    return {};  // the level files are refused without a message
}

struct Case {
    std::string label;
    std::string file;           // the game's name of the damaged file
    bool half = false;          // cut to half instead of missing
    bool removeAtMenu = false;  // there at start-up, gone when the menu is up
    // What the run does once the first level plays: 0 nothing, 1 complete
    // level `level` - 1, 2 go to the ending.
    int32_t action = 0;
    int32_t level = 0;
    int32_t result = 0;
    std::vector<std::string> messages;
};

std::string Label(const char* prefix, const std::string& file) {
    std::string s = prefix;
    for (char c : file) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

std::vector<Case> StartUpCases() {
    std::vector<StartUpFile> files(static_cast<size_t>(ListStartUpFiles(nullptr, 0)));
    ListStartUpFiles(files.data(), static_cast<int32_t>(files.size()));
    std::vector<Case> cases;
    for (const StartUpFile& f : files) {
        for (bool half : {false, true}) {
            Case c;
            c.label = Label(half ? "Half_" : "Missing_", f.name);
            c.file = f.name;
            c.half = half;
            c.result = 0;
            const std::vector<std::string> reader = ReaderMessages(c.file, half);
            const std::vector<std::string> directX = Then({"Unable to Init DirectX."}, kGameFailed);
            switch (f.group) {
            case SU_EFFECT:
                c.messages = Then(Then(reader, {EffectMessage(c.file), "Unable to Load Sound FX."}), directX);
                break;
            case SU_MUSIC:
                c.messages = Then(Then(reader, {"Unable to Load Music Tracks."}), directX);
                break;
            case SU_CARD_MUSIC:
                c.messages = Then(Then(reader, {"Unable to Card Music Tracks."}), directX);
                break;
            case SU_QV_LOGO:
                c.messages = Then(Then(reader, {"Error Displaying QV Logo."}), directX);
                break;
            case SU_KR_LOGO:
                c.messages = Then(Then(reader, {"Error Displaying Logo."}), directX);
                break;
            case SU_LOADING:
                c.messages = Then(reader, directX);
                break;
            case SU_INTRO_PAGE:
                c.messages = Then(Then(reader, {"Unable to Init Intro."}), kGameFailed);
                break;
            case SU_PICTURE:
                c.messages = Then(Then(reader, {"Unable to Init Misc Bitmaps."}), kGameFailed);
                break;
            case SU_FLOOR:
                c.messages = Then(Then(reader, {"Unable to Init Levels."}), kGameFailed);
                break;
            case SU_ATLAS:
                c.messages = Then(Then(reader, {"Unable to Init BOB's."}), kGameFailed);
                break;
            case SU_CREDITS:
                c.messages = Then(Then(reader, {"Unable to Init Credits."}), kGameFailed);
                break;
            default:
                c.messages = {"(a start-up group this test does not know)"};
                break;
            }
            cases.push_back(c);
        }
    }
    return cases;
}

std::vector<Case> PlayTimeCases() {
    std::vector<PlayTimeFile> files(static_cast<size_t>(ListPlayTimeFiles(nullptr, 0)));
    ListPlayTimeFiles(files.data(), static_cast<int32_t>(files.size()));
    const std::vector<std::string> inGame = {"Error in game, shutting down."};
    std::vector<Case> cases;
    for (const PlayTimeFile& f : files) {
        Case c;
        c.label = Label("Missing_", f.name);
        c.file = f.name;
        c.level = f.level;
        // A new game's set-up names its level's music with a forward slash.
        std::string named = c.file;
        if (f.group == PT_MUSIC && f.level == 1) std::replace(named.begin(), named.end(), '\\', '/');
        std::vector<std::string> reader = ReaderMessages(named, false);
        if (f.group == PT_FLOOR || f.group == PT_WALLS)
            reader = Then(reader, {"Unable to load the level file " + std::string(f.name) +
                                   ": it is missing or damaged."});
        // The first level's files are read when a new game is set up, which
        // fails back to the menu; it leaves through the shut-down, and the
        // run ends as a failure.
        const bool atSetUp = f.level == 1 || f.group == PT_FLOOR;
        switch (f.group) {
        case PT_MENU:
            c.result = 0;
            c.messages = Then(Then(reader, {"Error displaying menu."}), inGame);
            break;
        case PT_FLOOR:
        case PT_WALLS:
        case PT_MUSIC:
        case PT_WORLD:
            // Files a start-up also reads are taken away once the menu is up.
            c.removeAtMenu = f.group == PT_FLOOR || (f.group == PT_WORLD && f.level == 1);
            if (atSetUp) {
                c.result = 0;
                c.messages = reader;
            } else {
                c.action = 1;
                c.result = 0;
                c.messages = Then(reader, inGame);
            }
            break;
        case PT_END_PAGE:
            c.action = 2;
            c.result = 1;  // the ending gives up; the high scores follow
            c.messages = reader;
            break;
        case PT_END_TRACK:
            c.action = 2;
            c.result = 1;
            c.messages = Then(reader, {"Unable to Load Music Tracks."});
            break;
        default:
            c.messages = {"(a play-time group this test does not know)"};
            break;
        }
        cases.push_back(c);
    }
    return cases;
}

// Drives a whole run from the frame hook: skips the intro, starts a new
// game from the menu, then does the case's action once the level plays.
struct Driver {
    const Case* c = nullptr;
    fs::path dir;
    bool menuSeen = false;
    bool acted = false;
    bool enterUp = false;
    bool quitSent = false;
};

bool IntroLoaded() {
    for (const BitmapImage& page : gIntroImages)
        if (page.pixels) return true;
    return false;
}

void OnFrame(void* user) {
    Driver& d = *static_cast<Driver*>(user);
    // Once the failure has shown (or the game is on its way out) the window
    // is closed: the run ends without the table and the credits.
    if (!d.quitSent && (!HeadlessMessages().empty() || gGameState == GS_QUIT_NOW || gGameState == GS_EXIT)) {
        d.quitSent = true;
        HeadlessScriptMessage(HeadlessNow() + 1, PLAT_MSG_QUIT, 0);
    }
    HeadlessSetKey(DIK_SPACE, IntroLoaded() ? 1 : 0);
    if (!d.menuSeen && gGameState == GS_MENU && gMenuImage.pixels) {
        d.menuSeen = true;
        if (d.c->removeAtMenu) fs::remove(d.dir / HostName(d.c->file));
        HeadlessSetKey(DIK_RETURN, 1);  // New Game, once the menu reads the keys
        return;
    }
    if (d.menuSeen && !d.enterUp && !gMenuImage.pixels) {
        d.enterUp = true;
        HeadlessSetKey(DIK_RETURN, 0);
    }
    // The card round is left at once.
    HeadlessSetKey(DIK_ESCAPE, gGameState == GS_BONUS_ROUND ? 1 : 0);
    if (d.acted || gGameState != GS_PLAYING || gLevel != 1) return;
    d.acted = true;
    if (d.c->action == 1) {
        // As if the level before the file's level had just been completed.
        gLevel = d.c->level - 1;
        gLevelBase = LevelBaseOf(gLevel);
        StopAllSounds();
        gGameState = GS_LEVEL_COMPLETE;
    } else if (d.c->action == 2) {
        StopAllSounds();
        gGameState = GS_GAME_END;
    }
}

class DamagedData : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        startDir_ = fs::current_path();
        if (!fs::is_directory("Bitmaps") || !fs::is_directory("Sounds") || !fs::is_directory("Levels"))
            FAIL() << "the game data has not been generated in " << startDir_;
        char pattern[] = "/tmp/bix_damage_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        HeadlessReset();
        HeadlessKeepAudio(0);
        HeadlessEchoMessages(0);
        gSoundOn = 1;
        gMagicMode = 0;
        gAppInactive = 0;
        gGameState = GS_MENU;
        gScore = 0;
    }
    void TearDown() override {
        HeadlessSetPresentHook(nullptr, nullptr);
        ShutDownGame();  // a failed start-up releases nothing itself
        PlatShutdown();
        fs::current_path(startDir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Links to the generated data, the damaged file left out or cut to half.
    void MakeData(const Case& c) {
        const std::string damaged = HostName(c.file);
        bool found = false;
        for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
            fs::create_directory(dir_ / folder);
            for (const auto& entry : fs::directory_iterator(startDir_ / folder)) {
                const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
                const fs::path to = dir_ / rel;
                if (rel != damaged) {
                    fs::create_symlink(entry.path(), to);
                    continue;
                }
                found = true;
                if (c.half) {
                    std::ifstream in(entry.path(), std::ios::binary);
                    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
                    bytes.resize(bytes.size() / 2);
                    std::ofstream out(to, std::ios::binary);
                    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                } else if (c.removeAtMenu) {
                    fs::create_symlink(entry.path(), to);
                }
            }
        }
        ASSERT_TRUE(found) << c.file << " is not in the generated data";
        // What a write cut off by a kill left in the game's folder.
        std::ofstream(dir_ / ".bix-Zq3x9A") << "half a table";
        struct utimbuf old = {std::time(nullptr) - 3600, std::time(nullptr) - 3600};
        ASSERT_EQ(utime((dir_ / ".bix-Zq3x9A").c_str(), &old), 0);
        fs::current_path(dir_);
    }

    fs::path startDir_, dir_;
};

TEST_P(DamagedData, EndsAsTheGameSays) {
    const Case& c = GetParam();
    MakeData(c);
    Driver driver;
    driver.c = &c;
    driver.dir = dir_;
    HeadlessSetPresentHook(OnFrame, &driver);
    // Should the game hang, a closed window ends it after five virtual minutes.
    HeadlessScriptMessage(300000, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(RunGame(), c.result);
    EXPECT_EQ(HeadlessMessages(), c.messages);
    EXPECT_LT(HeadlessNow(), 300000u) << "the run did not end by itself";
    EXPECT_FALSE(fs::exists(dir_ / ".bix-Zq3x9A")) << "the stale temporary file is still there";
    if (c.action == 1) {
        EXPECT_TRUE(driver.acted) << "the level never played";
    }
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(StartUp, DamagedData, ::testing::ValuesIn(StartUpCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(PlayTime, DamagedData, ::testing::ValuesIn(PlayTimeCases()), CaseName);

}  // namespace
