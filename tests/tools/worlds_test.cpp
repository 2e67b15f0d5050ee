// One name per world: the world list of the pictures, the level files and
// the music scores all call world N by the same name.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "art.h"

namespace {

const std::string kData = BIX_DATA_DIR;

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

TEST(WorldNames, LevelFilesAndScoresUseTheWorldListsNames) {
    ArtData art;
    ASSERT_EQ(LoadArtData(kData, art), 1);
    for (int w = 1; w <= 10; ++w) {
        const std::string name = ReadWorld(art, w).name;
        ASSERT_FALSE(name.empty()) << "world " << w;
        const std::string score = FirstLine(kData + "/music/world" + TwoDigits(w) + ".txt");
        EXPECT_EQ(score.rfind("# World " + std::to_string(w) + ", " + name + ":", 0), 0u) << score;
        for (int k = 1; k <= 3; ++k) {
            const int level = 3 * (w - 1) + k;
            const std::string head = FirstLine(kData + "/levels/lvl" + TwoDigits(level) + ".txt");
            std::ostringstream expected;
            expected << "# Level " << level << ": world " << w << ", " << name << ", maze " << k << " of 3.";
            EXPECT_EQ(head, expected.str());
        }
    }
}

}  // namespace
