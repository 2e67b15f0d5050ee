// Files by the game's names, atomic writes and the current directory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "as_nobody.h"
#include "common/temp_dir.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Runs each test inside a temporary folder of its own that holds an empty Bitmaps folder. The
// folder is also the current directory, so the short relative names given to the platform calls
// resolve there, while the checks go through std::filesystem with full paths and do not depend on
// the code under test.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[PATH_MAX];
        ASSERT_EQ(PlatGetCurrentDir(buf, sizeof buf), 1);
        // Noted before the move, since the current directory is shared by the whole process and
        // the next test has to start from the same place.
        oldDir = buf;
        dir = testutil::MakeTempDir("bix-files-");
        ASSERT_FALSE(dir.empty());
        fs::create_directories(dir / "Bitmaps");
        ASSERT_EQ(PlatSetCurrentDir(dir.c_str()), 1);
    }
    void TearDown() override {
        // Leave the folder first; otherwise the process would be standing in a directory that no
        // longer exists.
        PlatSetCurrentDir(oldDir.c_str());
        testutil::RemoveTempDir(dir);
    }
    // A file that cannot be opened gives an empty string, so a match with non-empty text also
    // proves that the file exists.
    static std::string Slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Creates or cuts the file, but not its parent folder, which has to exist already.
    static void Put(const fs::path& p, const std::string& s) {
        std::ofstream f(p, std::ios::binary);
        f << s;
    }
    // Every entry of a folder other than the ones named.
    static int Others(const fs::path& folder, std::initializer_list<const char*> known) {
        // Counts only strangers: a known name that is absent is not noticed, so a result of 0 does
        // not prove that the listed files are there.
        int n = 0;
        for (auto& e : fs::directory_iterator(folder)) {
            bool k = false;
            for (const char* name : known) k = k || e.path().filename() == name;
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
    // The zeroed buffer is longer than the four bytes read, which leaves a terminator for the
    // string comparison.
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
    // The first name differs in the file part and the second in the folder part, so both have to
    // be matched exactly.
    EXPECT_EQ(PlatOpenFile("Bitmaps\\cell.bmp", "rb"), nullptr);
    EXPECT_EQ(PlatOpenFile("bitmaps\\Cell.bmp", "rb"), nullptr);
}

TEST_F(PlatformFiles, OpenForWritingCreatesInTheFolder) {
    FILE* f = PlatOpenFile("Bitmaps\\Shot.bmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(Slurp(dir / "Bitmaps" / "Shot.bmp"), "x");
    // A backslash is an ordinary character in a Linux file name, so an untranslated name would
    // create this odd file beside the folder instead of one inside it.
    EXPECT_FALSE(fs::exists(dir / "Bitmaps\\Shot.bmp"));
}

TEST_F(PlatformFiles, AtomicWriteReplacesTheWholeFile) {
    Put(dir / "HighScore.dat", "old contents that are longer");
    const char data[] = "new";
    // The length 3 leaves out the terminating zero of the array, and the shorter contents show
    // that nothing of the old file survives.
    ASSERT_EQ(PlatWriteFileAtomic("HighScore.dat", data, 3), 1);
    EXPECT_EQ(Slurp(dir / "HighScore.dat"), "new");
    EXPECT_EQ(Others(dir, {"HighScore.dat", "Bitmaps"}), 0);  // no temporary left
}

TEST_F(PlatformFiles, AtomicWriteCreatesANewFileWithBackslashName) {
    // Zero bytes around a single 7 prove that the length argument counts, not the first zero: all
    // 24 bytes must come back.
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
    // Null data is accepted only together with length 0; BadArgumentsFail shows that null with
    // length 1 is refused.
    ASSERT_EQ(PlatWriteFileAtomic("empty.dat", nullptr, 0), 1);
    EXPECT_EQ(fs::file_size(dir / "empty.dat"), 0u);
}

TEST_F(PlatformFiles, AtomicWriteIntoAMissingFolderFails) {
    // The missing folder is not created on the way, so the caller has to make it beforehand.
    EXPECT_EQ(PlatWriteFileAtomic("Nowhere\\HighScore.dat", "abc", 3), 0);
    EXPECT_FALSE(fs::exists(dir / "Nowhere"));
}

TEST_F(PlatformFiles, FailedRenameLeavesTheOldFileWholeAndNoTemporary) {
    // The target is a folder with something in it: the rename over it fails.
    fs::create_directories(dir / "Taken" / "inside");
    // The result must be 0 and the temporary file must be gone as well, which the count of other
    // entries below checks.
    EXPECT_EQ(PlatWriteFileAtomic("Taken", "abc", 3), 0);
    EXPECT_TRUE(fs::is_directory(dir / "Taken" / "inside"));
    EXPECT_EQ(Others(dir, {"Taken", "Bitmaps"}), 0);
}

TEST_F(PlatformFiles, AtomicWriteInAReadOnlyFolderKeepsTheOldFile) {
    // Root writes into any folder: the write is tried as a user who cannot.
    Put(dir / "Bitmaps" / "HighScore.dat", "old");
    // The outer folder is opened to other users for reading and passing through, so the refusal
    // comes from Bitmaps, which nobody may write to, and not from the path leading there.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "Bitmaps", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
    std::string why;
    // The lambda turns the expected refusal into 0 and an unexpected success into 1. A result of
    // -1 means that the attempt could not be made as another user, with the reason in why.
    const int result = as_nobody::Run(
        [] { return PlatWriteFileAtomic("Bitmaps\\HighScore.dat", "new!", 4) == 0 ? 0 : 1; }, &why);
    // Write permission comes back before the skip and the checks, because either may end the test
    // and TearDown has to delete the file inside.
    fs::permissions(dir / "Bitmaps", fs::perms::owner_all);
    if (result == -1) GTEST_SKIP() << why;
    EXPECT_EQ(result, 0) << why;
    EXPECT_EQ(Slurp(dir / "Bitmaps" / "HighScore.dat"), "old");
    EXPECT_EQ(Others(dir / "Bitmaps", {"HighScore.dat"}), 0);
}

// Writing through symbolic links: the final target gets the bytes and every
// link stays as it was; a loop of links writes nothing.
TEST_F(PlatformFiles, AtomicWriteGoesThroughLinksAndKeepsThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, its target
        const char* written;  // the file that must hold the bytes; "" for none
    } cases[] = {
        {"relative", {{"Save.bix", "Bitmaps/real.bix"}}, "Bitmaps/real.bix"},
        {"absolute", {{"Save.bix", "@/Bitmaps/real.bix"}}, "Bitmaps/real.bix"},
        {"chain", {{"Save.bix", "Bitmaps/mid.bix"}, {"Bitmaps/mid.bix", "../real.bix"}}, "real.bix"},
        {"toNothingYet", {{"Save.bix", "Bitmaps/new.bix"}}, "Bitmaps/new.bix"},
        {"loop", {{"Save.bix", "Other.bix"}, {"Other.bix", "Save.bix"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tree. The folder removed here is also the current
        // directory, so it must be entered again after it is rebuilt, or relative names would
        // still refer to the deleted one.
        fs::remove_all(dir);
        fs::create_directories(dir / "Bitmaps");
        ASSERT_EQ(PlatSetCurrentDir(dir.c_str()), 1);
        Put(dir / "Bitmaps" / "real.bix", "old");
        Put(dir / "real.bix", "old");
        for (const auto& [link, to] : c.links) {
            // "@/" stands for the temporary folder, whose path is known only at run time:
            // "@/Bitmaps/real.bix" loses two characters and is joined to dir. Other targets stay
            // relative and resolve from the link's own folder, so in the chain "../real.bix"
            // inside Bitmaps means real.bix in dir.
            const std::string target = to[0] == '@' ? (dir / to.substr(2)).string() : to;
            fs::create_symlink(target, dir / link);
        }
        // The loop names no file to be written, so it is the one case that expects 0.
        EXPECT_EQ(PlatWriteFileAtomic("Save.bix", "new", 3), *c.written ? 1 : 0);
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        if (*c.written) {
            EXPECT_EQ(Slurp(dir / c.written), "new");
        }
        // Files other than the final target keep "old"; in the loop and toNothingYet cases that
        // means both of them.
        for (const char* other : {"Bitmaps/real.bix", "real.bix"}) {
            if (std::string(other) != c.written) {
                EXPECT_EQ(Slurp(dir / other), "old") << other;
            }
        }
        // A temporary file could be left beside the link or beside its target, so both folders are
        // searched; rfind from position 0 tests whether the name starts with the prefix.
        for (const char* folder : {".", "Bitmaps"}) {
            for (auto& e : fs::directory_iterator(dir / folder)) {
                EXPECT_NE(e.path().filename().string().rfind(".bix-", 0), 0u) << e.path();
            }
        }
    }
}

// What a write cut off by a kill leaves (".bix-" and six letters or digits)
// goes; everything else, and a temporary a running game may still be
// writing, stays.
TEST_F(PlatformFiles, StaleTemporaryFilesAreRemoved) {
    // old backdates the file by an hour and removed is the expected outcome. Only two rows have
    // the exact name pattern and the age; the others miss by age, by length, by one character or
    // by prefix.
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {".bix-a1B2c3", true, true},  {".bix-ZZZZZZ", true, true},   {".bix-a1B2c4", false, false},
        {".bix-a1B2c", true, false},  {".bix-a1B2c3d", true, false}, {"bix-a1B2c3", true, false},
        {".bix-a1B2_3", true, false}, {".bax-a1B2c3", true, false},  {"HighScore.dat", true, false},
    };
    for (const auto& f : files) {
        Put(dir / f.name, "x");
        if (f.old) {
            // Sets access and modification time 3600 seconds back, which has to be more than the
            // age up to which a temporary file is left alone.
            struct utimbuf times = {time(nullptr) - 3600, time(nullptr) - 3600};
            ASSERT_EQ(utime((dir / f.name).c_str(), &times), 0);
        }
    }
    // A folder and a link of the pattern are not the game's files.
    fs::create_directory(dir / ".bix-folder");
    fs::create_symlink("HighScore.dat", dir / ".bix-link00");
    Put(dir / "Bitmaps" / ".bix-qqqqqq", "elsewhere");
    struct utimbuf times = {time(nullptr) - 3600, time(nullptr) - 3600};
    ASSERT_EQ(utime((dir / "Bitmaps" / ".bix-qqqqqq").c_str(), &times), 0);

    EXPECT_EQ(PlatRemoveStaleTempFiles(dir.c_str()), 2);
    for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_directory(dir / ".bix-folder"));
    EXPECT_TRUE(fs::is_symlink(dir / ".bix-link00"));
    EXPECT_TRUE(fs::exists(dir / "Bitmaps" / ".bix-qqqqqq"));  // only the folder named
    // A folder that cannot be listed counts as nothing removed and is not an error.
    EXPECT_EQ(PlatRemoveStaleTempFiles("no-such-folder"), 0);
}

TEST_F(PlatformFiles, AMemoryFileIsReadInsteadOfTheDisk) {
    Put(dir / "Bitmaps" / "Cell.bmp", "disk");
    const char bytes[] = "memory";
    // Registered with a backslash and opened below with a slash: both spellings lead to the same
    // entry. The length 6 leaves out the terminator.
    PlatSetMemoryFile("Bitmaps\\Cell.bmp", bytes, 6);
    FILE* f = PlatOpenFile("Bitmaps/Cell.bmp", "rb");
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 6u);
    EXPECT_STREQ(buf, "memory");
    // Seeking must work too, so that code which measures a file by going to its end reads the
    // right size.
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 6);
    std::fclose(f);
    // Writing goes to the disk, and other names are not touched.
    f = PlatOpenFile("Bitmaps\\Cell.bmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(fs::file_size(dir / "Bitmaps" / "Cell.bmp"), 0u);
    // A memory file of length 0 still opens and is at its end at once, unlike a name that does not
    // exist.
    PlatSetMemoryFile("empty", bytes, 0);
    f = PlatOpenFile("empty", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
    // A null name drops the registered memory files. Without this they would go on standing in for
    // files on the disk.
    PlatSetMemoryFile(nullptr, nullptr, 0);
    EXPECT_EQ(PlatOpenFile("empty", "rb"), nullptr);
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
    // Compared with the canonical path because the temporary folder may be reached through a link,
    // while the system reports the resolved directory.
    EXPECT_EQ(fs::path(buf), fs::canonical(dir));
    ASSERT_EQ(PlatSetCurrentDir("Bitmaps"), 1);
    ASSERT_EQ(PlatGetCurrentDir(buf, sizeof buf), 1);
    EXPECT_EQ(fs::path(buf), fs::canonical(dir / "Bitmaps"));
    EXPECT_EQ(PlatSetCurrentDir("no-such-folder"), 0);
    char tiny[2];
    // A buffer that is too small gives 0 rather than a shortened path.
    EXPECT_EQ(PlatGetCurrentDir(tiny, sizeof tiny), 0);
}

// With a data folder set, names of the three data folders are read from it
// and every other name (the player's files) stays in the current directory.
TEST_F(PlatformFiles, DataFolderServesOnlyTheDataNames) {
    const fs::path data = dir / "data";
    // The same x.dat exists in the data folders and under the current directory with different
    // text, so the contents tell which one was opened.
    for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
        fs::create_directories(data / folder);
        Put(data / folder / "x.dat", std::string("data ") + folder);
    }
    Put(dir / "Bitmaps" / "x.dat", "cwd Bitmaps");
    Put(dir / "HighScore.dat", "cwd score");
    // Shares the first letters of a data folder but not the separator after it, so a plain prefix
    // match would wrongly look for it in the data folder.
    Put(dir / "Bitmapsx.dat", "cwd lookalike");

    struct Case {
        const char* name;
        const char* expect;  // null: the file must not open
    };
    const Case cases[] = {
        {"Bitmaps\\x.dat", "data Bitmaps"}, {"Bitmaps/x.dat", "data Bitmaps"},
        {"Sounds\\x.dat", "data Sounds"},   {"Levels\\x.dat", "data Levels"},
        {"HighScore.dat", "cwd score"},     {"Bitmapsx.dat", "cwd lookalike"},
        {"bitmaps\\x.dat", nullptr},  // case matters: no such folder anywhere
    };
    // The trailing slash must not disturb the joined name; the relative form set further down has
    // none.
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
        // One byte less than the buffer, so the zeroed array stays terminated; the string is built
        // from the n bytes really read.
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
    // Looked up from here, a plain relative "data" would mean Bitmaps/data, which does not exist,
    // so opening works only if the path was fixed when it was set.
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
    // The name that gave "data Bitmaps" earlier now reads the copy under the current directory.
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
    EXPECT_EQ(PlatMakeDir("plain"), 0);  // a file is in the way
    // PlatMakeDir makes a single level and fails if the parent is missing; PlatMakeFolders is the
    // one that fills in the whole chain.
    EXPECT_EQ(PlatMakeDir("no/such/parent"), 0);
    EXPECT_EQ(PlatMakeDir(""), 0);
}

TEST_F(PlatformFiles, ProgramFolderHoldsTheTestBinary) {
    char out[PATH_MAX];
    ASSERT_EQ(PlatProgramDir(out, sizeof out), 1);
    // On Linux /proc/self/exe is a link to the running binary, which gives the folder
    // independently of the call under test.
    EXPECT_EQ(fs::path(out), fs::canonical("/proc/self/exe").parent_path());
    char tiny[2];
    EXPECT_EQ(PlatProgramDir(tiny, sizeof tiny), 0);
}

TEST_F(PlatformFiles, FolderHoldsDataWhenItHasBitmaps) {
    EXPECT_EQ(PlatFolderHoldsData(dir.c_str()), 1);
    fs::create_directories(dir / "empty");
    EXPECT_EQ(PlatFolderHoldsData((dir / "empty").c_str()), 0);
    fs::create_directories(dir / "fake");
    // The name alone is not enough: Bitmaps has to be a folder, so a plain file of that name does
    // not count.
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
    // A plain file fails both as a step on the way and, in the next check, as the last part of the
    // path.
    EXPECT_EQ(PlatMakeFolders((dir / "file" / "sub").c_str()), 0);
    EXPECT_EQ(PlatMakeFolders((dir / "file").c_str()), 0);
    EXPECT_EQ(PlatMakeFolders(""), 0);
}

TEST_F(PlatformFiles, EnvironmentIsReadAndSet) {
    EXPECT_EQ(PlatSetEnv("BIX_FILES_TEST_VAR", "565"), 1);
    ASSERT_NE(PlatGetEnv("BIX_FILES_TEST_VAR"), nullptr);
    EXPECT_STREQ(PlatGetEnv("BIX_FILES_TEST_VAR"), "565");
    // Removed through the C library directly, which shows that PlatGetEnv reads the live
    // environment and also cleans up for later tests.
    unsetenv("BIX_FILES_TEST_VAR");
    EXPECT_EQ(PlatGetEnv("BIX_FILES_TEST_VAR"), nullptr);
    EXPECT_EQ(PlatSetEnv("", "x"), 0);
}

}  // namespace

// Names that stand for something other than a regular file: reading never
// blocks and never gives a stream, and writing leaves them as they are.
TEST_F(PlatformFiles, OnlyRegularFilesAreReadOrReplaced) {
    ASSERT_EQ(mkfifo((dir / "fifo.dat").c_str(), 0666), 0);
    fs::create_symlink("/dev/null", dir / "device.dat");
    fs::create_symlink("fifo.dat", dir / "tofifo.dat");
    fs::create_directories(dir / "folder.dat");
    for (const char* name : {"fifo.dat", "device.dat", "tofifo.dat", "folder.dat"}) {
        SCOPED_TRACE(name);
        FILE* f = PlatOpenFile(name, "rb");  // a FIFO without a writer would block here
        EXPECT_EQ(f, nullptr);
        if (f) std::fclose(f);
        EXPECT_EQ(PlatWriteFileAtomic(name, "new", 3), 0);
        EXPECT_STRNE(PlatLastFileError(), "");
        f = PlatOpenFile(name, "wb");
        EXPECT_EQ(f, nullptr);
        if (f) std::fclose(f);
    }
    struct stat st;
    ASSERT_EQ(lstat((dir / "fifo.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(dir / "device.dat"));
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // the node itself was not replaced
    EXPECT_EQ(Others(dir, {"Bitmaps", "fifo.dat", "device.dat", "tofifo.dat", "folder.dat"}), 0);
}

// A file without write permission is not replaced, not even by root; the
// reason is given.
TEST_F(PlatformFiles, AReadOnlyFileIsNotReplaced) {
    Put(dir / "save.bix", "old");
    fs::permissions(dir / "save.bix", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(PlatWriteFileAtomic("save.bix", "new", 3), 0);
    EXPECT_STREQ(PlatLastFileError(), "the file is read-only");
    EXPECT_EQ(Slurp(dir / "save.bix"), "old");
    EXPECT_EQ(Others(dir, {"Bitmaps", "save.bix"}), 0);
}

// The file that replaces an old one keeps its mode and its group.
TEST_F(PlatformFiles, AReplacedFileKeepsItsModeAndGroup) {
    Put(dir / "HighScore.dat", "old");
    ASSERT_EQ(chmod((dir / "HighScore.dat").c_str(), 0640), 0);
    // A group of the player's other than his first one, where there is one.
    gid_t groups[64];
    const int count = getgroups(64, groups);
    gid_t other = getegid();
    for (int i = 0; i < count; ++i)
        if (groups[i] != getegid()) other = groups[i];
    if (geteuid() == 0) other = 65534;
    if (chown((dir / "HighScore.dat").c_str(), static_cast<uid_t>(-1), other) != 0) other = getegid();
    ASSERT_EQ(PlatWriteFileAtomic("HighScore.dat", "new", 3), 1);
    struct stat st;
    ASSERT_EQ(stat((dir / "HighScore.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, other);
    EXPECT_EQ(Slurp(dir / "HighScore.dat"), "new");
}

// A full disk: the write fails with the reason and the old file stays whole.
// Needs a small tmpfs, which only root can mount.
TEST_F(PlatformFiles, AFullDiskKeepsTheOldFileAndSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const fs::path mount = dir / "small";
    fs::create_directories(mount);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + mount.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "tmpfs could not be mounted here";
    Put(mount / "save.bix", "old");
    const std::string big(1 << 20, 'x');
    const int result = PlatWriteFileAtomic((mount / "save.bix").c_str(), big.data(), big.size());
    const std::string why = PlatLastFileError();
    const std::string kept = Slurp(mount / "save.bix");
    int others = Others(mount, {"save.bix"});
    std::system(("umount '" + mount.string() + "'").c_str());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(why, "no space left on device");
    EXPECT_EQ(kept, "old");
    EXPECT_EQ(others, 0);
}

// The lock beside a file: a second taker waits, and is refused after the
// wait when the first never gives it back.
TEST_F(PlatformFiles, ALockBesideAFileKeepsASecondTakerOut) {
    const int32_t first = PlatLockBeside("HighScore.dat", 0);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "HighScore.dat.lock"));
    EXPECT_EQ(PlatLockBeside("HighScore.dat", 20), -1);
    EXPECT_STREQ(PlatLastFileError(), "another game kept it locked");
    PlatUnlock(first);
    const int32_t second = PlatLockBeside("HighScore.dat", 0);
    EXPECT_GE(second, 0);
    PlatUnlock(second);
    // A lock name that is not a regular file is refused at once.
    ASSERT_EQ(mkfifo((dir / "Fifo.dat.lock").c_str(), 0666), 0);
    EXPECT_EQ(PlatLockBeside("Fifo.dat", 0), -1);
}

// A remembered window brought into what the displays can show.
TEST(WindowFit, SizesAndPlacesAreKeptInsideTheDisplays) {
    const PlatRect two[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        PlatWindowPlacement in;
        PlatWindowPlacement out;
    } cases[] = {
        {"fits as it is", {0, 100, 120, 1280, 960, 1}, {0, 100, 120, 1280, 960, 1}},
        {"too large", {0, 0, 0, 20000, 999999, 0}, {0, 0, 0, 1920, 1080, 0}},
        {"too small", {0, 10, 10, 20, 30, 1}, {0, 10, 10, 640, 480, 1}},
        {"the game's own size", {0, 10, 10, 0, 0, 1}, {0, 10, 10, 0, 0, 1}},
        {"off to the right", {0, 5000, 5000, 800, 600, 1}, {0, 0, 0, 800, 600, 0}},
        {"far above and left", {0, -99999, -99999, 800, 600, 1}, {0, 0, 0, 800, 600, 0}},
        {"title bar above the top", {0, 100, -40, 800, 600, 1}, {0, 0, 0, 800, 600, 0}},
        {"mostly off the left, still grabbed", {0, -700, 50, 800, 600, 1}, {0, -700, 50, 800, 600, 1}},
        {"on the second display, its size", {0, 2000, 100, 1920, 1080, 1}, {0, 2000, 100, 1280, 1024, 1}},
        {"in the gap below the second", {0, 2000, 1050, 800, 600, 1}, {0, 0, 0, 800, 600, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatWindowPlacement p = c.in;
        PlatFitWindow(&p, two, 2);
        EXPECT_EQ(p.width, c.out.width);
        EXPECT_EQ(p.height, c.out.height);
        EXPECT_EQ(p.hasPlace, c.out.hasPlace);
        if (c.out.hasPlace) {
            EXPECT_EQ(p.x, c.out.x);
            EXPECT_EQ(p.y, c.out.y);
        }
    }
    // Without displays only the smallest size holds.
    PlatWindowPlacement p = {0, 5000, 5000, 100, 100, 1};
    PlatFitWindow(&p, nullptr, 0);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.hasPlace, 1);
}
