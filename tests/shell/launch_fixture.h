// The whole program started as a player starts it (BixMain), headless, with
// a home folder of its own: the environment variables it reads are saved
// and put back, and every folder made here is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/temp_dir.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/launch.h"
#include "shell/shell.h"

namespace launch_test {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void Put(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << s;
}

// Every file and folder under root, as paths relative to it.
inline std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    if (!fs::exists(root)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        out.insert(fs::relative(it->path(), root).string() + (it->is_directory() ? "/" : ""));
    return out;
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildDir_ = fs::current_path();
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::make_pair(1, std::string(v)) : std::make_pair(0, std::string()));
            unsetenv(name);
        }
        home_ = MakeTemp("home");
        setenv("HOME", home_.c_str(), 1);
        HeadlessReset();
        HeadlessKeepAudio(0);
        HeadlessEchoMessages(0);
        gStartLevel = 0;
    }

    void TearDown() override {
        PlatSetDataDir(nullptr);
        gStartLevel = 0;
        fs::current_path(buildDir_);
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].first)
                setenv(kVars[i], saved_[i].second.c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
        for (const fs::path& dir : temps_) testutil::RemoveTempDir(dir);
    }

    fs::path MakeTemp(const char* what) {
        const fs::path dir = testutil::MakeTempDir(std::string("bix-") + what + "-");
        EXPECT_FALSE(dir.empty());
        temps_.push_back(dir);
        return dir;
    }

    // Runs the program with these arguments, its binary in exeDir (null:
    // this test's own, in the build folder); its stdout and stderr are kept.
    int32_t Run(const std::vector<std::string>& args, const char* shareDir = "/nonexistent/share",
                const char* exeDir = nullptr) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int32_t status = BixMain(args, shareDir, exeDir, "9.8.7", "Copyright (C) 1999 Someone");
        out_ = ::testing::internal::GetCapturedStdout();
        err_ = ::testing::internal::GetCapturedStderr();
        return status;
    }

    fs::path SettingsFile() const { return home_ / ".config" / "bixtalmor" / "bixtalmor.cfg"; }
    fs::path PlayerFolder() const { return home_ / ".local" / "share" / "bixtalmor"; }

    static constexpr const char* kVars[] = {"HOME",         "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                            "BIX_DATA_DIR", "BIX_WINDOWED",  "BIX_PIXEL_FORMAT"};
    fs::path buildDir_, home_;
    std::vector<std::pair<int, std::string>> saved_;
    std::vector<fs::path> temps_;
    std::string out_, err_;
};

}  // namespace launch_test
