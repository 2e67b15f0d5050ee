// Files by the game's names, atomic writes and the current directory.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "common/temp_dir.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[PATH_MAX];
        ASSERT_EQ(PlatGetCurrentDir(buf, sizeof buf), 1);
        oldDir = buf;
        dir = testutil::MakeTempDir("bix-files-");
        ASSERT_FALSE(dir.empty());
        fs::create_directories(dir / "Bitmaps");
        ASSERT_EQ(PlatSetCurrentDir(dir.c_str()), 1);
    }
    void TearDown() override {
        PlatSetCurrentDir(oldDir.c_str());
        testutil::RemoveTempDir(dir);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static void Put(const fs::path& p, const std::string& s) {
        std::ofstream f(p, std::ios::binary);
        f << s;
    }
    // Every entry of a folder other than the ones named.
    static int Others(const fs::path& folder, std::initializer_list<const char*> known) {
        int n = 0;
        for (auto& e : fs::directory_iterator(folder)) {
            bool k = false;
            for (const char* name : known)
                k = k || e.path().filename() == name;
            n += k ? 0 : 1;
        }
        return n;
    }
    std::string oldDir;
    fs::path dir;
};

TEST_F(PlatformFiles, BackslashIsTheFolderSeparator) {
    Put(dir / "Bitmaps" / "Cell.bmp", "cell");
    FILE* f = PlatOpenFile("Bitmaps\\Cell.bmp", "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
    EXPECT_STREQ(buf, "cell");
    std::fclose(f);
    // Forward slashes work as written.
    f = PlatOpenFile("Bitmaps/Cell.bmp", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST_F(PlatformFiles, NamesAreCaseExact) {
    Put(dir / "Bitmaps" / "Cell.bmp", "cell");
    EXPECT_EQ(PlatOpenFile("Bitmaps\\cell.bmp", "rb"), nullptr);
    EXPECT_EQ(PlatOpenFile("bitmaps\\Cell.bmp", "rb"), nullptr);
}

TEST_F(PlatformFiles, OpenForWritingCreatesInTheFolder) {
    FILE* f = PlatOpenFile("Bitmaps\\Shot.bmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(Slurp(dir / "Bitmaps" / "Shot.bmp"), "x");
    EXPECT_FALSE(fs::exists(dir / "Bitmaps\\Shot.bmp"));
}

TEST_F(PlatformFiles, AtomicWriteReplacesTheWholeFile) {
    Put(dir / "HighScore.dat", "old contents that are longer");
    const char data[] = "new";
    ASSERT_EQ(PlatWriteFileAtomic("HighScore.dat", data, 3), 1);
    EXPECT_EQ(Slurp(dir / "HighScore.dat"), "new");
    EXPECT_EQ(Others(dir, {"HighScore.dat", "Bitmaps"}), 0);  // no temporary left
}

TEST_F(PlatformFiles, AtomicWriteCreatesANewFileWithBackslashName) {
    std::string bytes(24, '\0');
    bytes[5] = 7;
    ASSERT_EQ(PlatWriteFileAtomic("Bitmaps\\Save.bix", bytes.data(), bytes.size()), 1);
    EXPECT_EQ(Slurp(dir / "Bitmaps" / "Save.bix"), bytes);
    EXPECT_EQ(Others(dir / "Bitmaps", {"Save.bix"}), 0);
    // Readable by the owner, not only by the temporary file's 0600.
    struct stat st;
    ASSERT_EQ(stat((dir / "Bitmaps" / "Save.bix").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IRUSR);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST_F(PlatformFiles, AtomicWriteOfNothingMakesAnEmptyFile) {
    Put(dir / "empty.dat", "something");
    ASSERT_EQ(PlatWriteFileAtomic("empty.dat", nullptr, 0), 1);
    EXPECT_EQ(fs::file_size(dir / "empty.dat"), 0u);
}

TEST_F(PlatformFiles, AtomicWriteIntoAMissingFolderFails) {
    EXPECT_EQ(PlatWriteFileAtomic("Nowhere\\HighScore.dat", "abc", 3), 0);
    EXPECT_FALSE(fs::exists(dir / "Nowhere"));
}

TEST_F(PlatformFiles, FailedRenameLeavesTheOldFileWholeAndNoTemporary) {
    // The target is a folder with something in it: the rename over it fails.
    fs::create_directories(dir / "Taken" / "inside");
    EXPECT_EQ(PlatWriteFileAtomic("Taken", "abc", 3), 0);
    EXPECT_TRUE(fs::is_directory(dir / "Taken" / "inside"));
    EXPECT_EQ(Others(dir, {"Taken", "Bitmaps"}), 0);
}

TEST_F(PlatformFiles, AtomicWriteInAReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    Put(dir / "Bitmaps" / "HighScore.dat", "old");
    fs::permissions(dir / "Bitmaps", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(PlatWriteFileAtomic("Bitmaps\\HighScore.dat", "new!", 4), 0);
    fs::permissions(dir / "Bitmaps", fs::perms::owner_all);
    EXPECT_EQ(Slurp(dir / "Bitmaps" / "HighScore.dat"), "old");
    EXPECT_EQ(Others(dir / "Bitmaps", {"HighScore.dat"}), 0);
}

TEST_F(PlatformFiles, BadArgumentsFail) {
    EXPECT_EQ(PlatWriteFileAtomic(nullptr, "a", 1), 0);
    EXPECT_EQ(PlatWriteFileAtomic("", "a", 1), 0);
    EXPECT_EQ(PlatWriteFileAtomic("x.dat", nullptr, 1), 0);
    EXPECT_FALSE(fs::exists(dir / "x.dat"));
    EXPECT_EQ(PlatOpenFile(nullptr, "rb"), nullptr);
}

TEST_F(PlatformFiles, CurrentDirRoundTrip) {
    char buf[PATH_MAX];
    ASSERT_EQ(PlatGetCurrentDir(buf, sizeof buf), 1);
    EXPECT_EQ(fs::path(buf), fs::canonical(dir));
    ASSERT_EQ(PlatSetCurrentDir("Bitmaps"), 1);
    ASSERT_EQ(PlatGetCurrentDir(buf, sizeof buf), 1);
    EXPECT_EQ(fs::path(buf), fs::canonical(dir / "Bitmaps"));
    EXPECT_EQ(PlatSetCurrentDir("no-such-folder"), 0);
    char tiny[2];
    EXPECT_EQ(PlatGetCurrentDir(tiny, sizeof tiny), 0);
}

// With a data folder set, names of the three data folders are read from it
// and every other name (the player's files) stays in the current directory.
TEST_F(PlatformFiles, DataFolderServesOnlyTheDataNames) {
    const fs::path data = dir / "data";
    for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
        fs::create_directories(data / folder);
        Put(data / folder / "x.dat", std::string("data ") + folder);
    }
    Put(dir / "Bitmaps" / "x.dat", "cwd Bitmaps");
    Put(dir / "HighScore.dat", "cwd score");
    Put(dir / "Bitmapsx.dat", "cwd lookalike");

    struct Case {
        const char* name;
        const char* expect;  // null: the file must not open
    };
    const Case cases[] = {
        {"Bitmaps\\x.dat", "data Bitmaps"},
        {"Bitmaps/x.dat", "data Bitmaps"},
        {"Sounds\\x.dat", "data Sounds"},
        {"Levels\\x.dat", "data Levels"},
        {"HighScore.dat", "cwd score"},
        {"Bitmapsx.dat", "cwd lookalike"},
        {"bitmaps\\x.dat", nullptr},  // case matters: no such folder anywhere
    };
    PlatSetDataDir((data.string() + "/").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* f = PlatOpenFile(c.name, "rb");
        if (!c.expect) {
            EXPECT_EQ(f, nullptr);
            if (f) std::fclose(f);
            continue;
        }
        ASSERT_NE(f, nullptr);
        char buf[64] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        EXPECT_EQ(std::string(buf, n), c.expect);
    }
    // The player's files are still written where the game runs.
    ASSERT_EQ(PlatWriteFileAtomic("save.bix", "0123456789abcdef", 16), 1);
    EXPECT_EQ(Slurp(dir / "save.bix"), "0123456789abcdef");
    EXPECT_FALSE(fs::exists(data / "save.bix"));

    // A relative folder stays the same folder when the current one changes.
    PlatSetDataDir("data");
    ASSERT_EQ(PlatSetCurrentDir("Bitmaps"), 1);
    FILE* moved = PlatOpenFile("Sounds\\x.dat", "rb");
    ASSERT_NE(moved, nullptr);
    std::fclose(moved);
    ASSERT_EQ(PlatSetCurrentDir(".."), 1);

    PlatSetDataDir("");
    FILE* f = PlatOpenFile("Bitmaps\\x.dat", "rb");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "cwd Bitmaps");
}

TEST_F(PlatformFiles, FoldersAreMadeAndRecognised) {
    EXPECT_EQ(PlatIsDirectory("Bitmaps"), 1);
    EXPECT_EQ(PlatIsDirectory("frames"), 0);
    EXPECT_EQ(PlatMakeDir("frames"), 1);
    EXPECT_EQ(PlatIsDirectory("frames"), 1);
    EXPECT_EQ(PlatMakeDir("frames"), 1);  // already there
    Put(dir / "plain", "x");
    EXPECT_EQ(PlatIsDirectory("plain"), 0);
    EXPECT_EQ(PlatMakeDir("plain"), 0);          // a file is in the way
    EXPECT_EQ(PlatMakeDir("no/such/parent"), 0);
    EXPECT_EQ(PlatMakeDir(""), 0);
}

TEST_F(PlatformFiles, ProgramFolderHoldsTheTestBinary) {
    char out[PATH_MAX];
    ASSERT_EQ(PlatProgramDir(out, sizeof out), 1);
    EXPECT_EQ(fs::path(out), fs::canonical("/proc/self/exe").parent_path());
    char tiny[2];
    EXPECT_EQ(PlatProgramDir(tiny, sizeof tiny), 0);
}

TEST_F(PlatformFiles, FolderHoldsDataWhenItHasBitmaps) {
    EXPECT_EQ(PlatFolderHoldsData(dir.c_str()), 1);
    fs::create_directories(dir / "empty");
    EXPECT_EQ(PlatFolderHoldsData((dir / "empty").c_str()), 0);
    fs::create_directories(dir / "fake");
    Put(dir / "fake" / "Bitmaps", "a file, not a folder");
    EXPECT_EQ(PlatFolderHoldsData((dir / "fake").c_str()), 0);
    EXPECT_EQ(PlatFolderHoldsData(""), 0);
    EXPECT_EQ(PlatFolderHoldsData(nullptr), 0);
}

TEST_F(PlatformFiles, MakeFoldersMakesEveryMissingLevel) {
    const fs::path deep = dir / "a" / "b" / "c";
    EXPECT_EQ(PlatMakeFolders(deep.c_str()), 1);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(PlatMakeFolders(deep.c_str()), 1);  // already there
    EXPECT_EQ(PlatMakeFolders((deep.string() + "/").c_str()), 1);
    Put(dir / "file", "x");
    EXPECT_EQ(PlatMakeFolders((dir / "file" / "sub").c_str()), 0);
    EXPECT_EQ(PlatMakeFolders((dir / "file").c_str()), 0);
    EXPECT_EQ(PlatMakeFolders(""), 0);
}

TEST_F(PlatformFiles, EnvironmentIsReadAndSet) {
    EXPECT_EQ(PlatSetEnv("BIX_FILES_TEST_VAR", "565"), 1);
    ASSERT_NE(PlatGetEnv("BIX_FILES_TEST_VAR"), nullptr);
    EXPECT_STREQ(PlatGetEnv("BIX_FILES_TEST_VAR"), "565");
    unsetenv("BIX_FILES_TEST_VAR");
    EXPECT_EQ(PlatGetEnv("BIX_FILES_TEST_VAR"), nullptr);
    EXPECT_EQ(PlatSetEnv("", "x"), 0);
}

} // namespace
