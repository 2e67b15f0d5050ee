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

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[PATH_MAX];
        ASSERT_EQ(PlatGetCurrentDir(buf, sizeof buf), 1);
        oldDir = buf;
        dir = fs::temp_directory_path() /
              (std::string("bix-files-") + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Bitmaps");
        ASSERT_EQ(PlatSetCurrentDir(dir.c_str()), 1);
    }
    void TearDown() override {
        PlatSetCurrentDir(oldDir.c_str());
        fs::remove_all(dir);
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

// The data root: data names are read from it, every other name (the
// player's files) from the current directory.
struct DataNameCase {
    const char* name;
    const char* opens;  // the file's content, from "data" or "here"
};
void PrintTo(const DataNameCase& c, std::ostream* os) { *os << c.name; }

class PlatformDataRoot : public PlatformFiles, public ::testing::WithParamInterface<DataNameCase> {
protected:
    void SetUp() override {
        PlatformFiles::SetUp();
        for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
            fs::create_directories(dir / "root" / folder);
            fs::create_directories(dir / folder);
            Put(dir / "root" / folder / "f", "data");
            Put(dir / folder / "f", "here");
        }
        Put(dir / "root" / "HighScore.dat", "data");
        Put(dir / "HighScore.dat", "here");
        Put(dir / "root" / "Bitmapsf", "data");
        Put(dir / "Bitmapsf", "here");
        PlatSetDataDir((dir / "root/").c_str());
    }
    void TearDown() override {
        PlatSetDataDir(nullptr);
        PlatformFiles::TearDown();
    }
};

TEST_P(PlatformDataRoot, ChoosesTheFolder) {
    FILE* f = PlatOpenFile(GetParam().name, "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(buf, GetParam().opens) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformDataRoot,
                         ::testing::Values(DataNameCase{"Bitmaps\\f", "data"},
                                           DataNameCase{"Bitmaps/f", "data"},
                                           DataNameCase{"Sounds/f", "data"},
                                           DataNameCase{"Levels\\f", "data"},
                                           DataNameCase{"HighScore.dat", "here"},
                                           DataNameCase{"Bitmapsf", "here"},
                                           DataNameCase{"./Bitmaps/f", "here"}));

TEST_F(PlatformDataRoot, NoRootReadsFromTheCurrentDirectoryAgain) {
    PlatSetDataDir("");
    FILE* f = PlatOpenFile("Bitmaps\\f", "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(buf, "here");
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

TEST_F(PlatformFiles, ExecutableDirHoldsTheRunningBinary) {
    char buf[PATH_MAX];
    ASSERT_EQ(PlatGetExecutableDir(buf, sizeof buf), 1);
    EXPECT_EQ(fs::path(buf), fs::canonical("/proc/self/exe").parent_path());
    char tiny[4];
    EXPECT_EQ(PlatGetExecutableDir(tiny, sizeof tiny), 0);
    EXPECT_EQ(tiny[0], 0);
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
