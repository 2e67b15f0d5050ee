// The maze compiler's rules, each broken once: level 1's maze with one or two
// characters changed (or its text cut), and the exact reason the compiler
// gives for refusing it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "maze/maze.h"

namespace {

// One character of the maze text changed: in the cells block ('c') or the
// views block ('v'), at row, column.
struct Change {
    // Only 'c' selects the cells block; any other value falls through to the views block.
    char block;
    // Both count from 0, the row from the line after the block's header. The compiler's messages
    // number a cell as row * 20 + column, so row 5, column 9 is cell 109.
    int row, column;
    char to;
};

// A case is a fresh copy of level 1 with its changes applied. The name becomes the end of the
// test's name, so it must be unique and hold only letters, digits and underscores; the message is
// compared whole, so rewording it in the compiler means changing it here too.
struct Broken {
    const char* name;
    std::vector<Change> changes;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Broken; without it a failing case would be printed as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

// Each test reads the file anew, so one case's edits cannot reach another. A file that cannot be
// opened gives no lines at all, which is why the callers first assert that the result is not
// empty.
std::vector<std::string> LevelOneLines() {
    // BIX_DATA_DIR has to be a string literal, because it is joined to the path by literal
    // concatenation.
    std::ifstream in(BIX_DATA_DIR "/levels/lvl01.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Puts back the newline that getline removed, after the last line too, so the text ends in one
// whether or not the file did.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The line of the row in the block headed `header`.
size_t LineOf(const std::vector<std::string>& lines, const char* header, int row) {
    // The header must match the whole line, and the first match wins. With "cells" at index 2, row
    // 5 is at 2 + 1 + 5 = 8.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == header) return i + 1 + static_cast<size_t>(row);
    // One past the end stands for a missing header; the caller's bounds check turns it into a test
    // failure.
    return lines.size();
}

// The baseline for every case below: only if the untouched maze is accepted can a refusal be put
// down to the edit.
TEST(MazeRules, LevelOneAsItStandsIsAccepted) {
    const std::vector<std::string> lines = LevelOneLines();
    ASSERT_FALSE(lines.empty()) << "cannot read " << BIX_DATA_DIR "/levels/lvl01.txt";
    Maze maze;
    std::string error;
    EXPECT_EQ(ParseMaze(Join(lines), &maze, &error), 1) << error;
}

class MazeRuleBroken : public ::testing::TestWithParam<Broken> {};

// Edits the lines in memory, joins them and expects both the refusal and its exact reason. Where
// an edit breaks more than one rule, the message also fixes which is reported: GateElsewhere
// leaves cell 109 without its gate, yet the misplaced gate at cell 25 is what must be named.
TEST_P(MazeRuleBroken, IsRefusedWithItsReason) {
    std::vector<std::string> lines = LevelOneLines();
    ASSERT_FALSE(lines.empty());
    for (const Change& c : GetParam().changes) {
        const size_t at = LineOf(lines, c.block == 'c' ? "cells" : "views", c.row);
        // Both bounds are asserted before the write below, so a wrong row or column in the table
        // fails the test instead of writing outside the text.
        ASSERT_LT(at, lines.size());
        ASSERT_LT(static_cast<size_t>(c.column), lines[at].size());
        // A character is replaced, never inserted or removed, so later changes in the same case
        // still find their rows and columns.
        lines[at][static_cast<size_t>(c.column)] = c.to;
    }
    Maze maze;
    std::string error;
    EXPECT_EQ(ParseMaze(Join(lines), &maze, &error), 0);
    EXPECT_EQ(error, GetParam().message);
}

// Some cases need two changes to reach their rule. PelletWalledIn closes cells 22 and 41, and the
// border already shuts the other two sides of cell 21. TunnelArrowAway moves the sign from row 9
// to row 5, still within two cells of cell 141, but above the mouth: seen looking left, the mouth
// is then on the left while the arrow points right.
INSTANTIATE_TEST_SUITE_P(
    Rules, MazeRuleBroken,
    ::testing::Values(
        // The border, each edge and each corner.
        Broken{"TopEdge", {{'c', 0, 5, '.'}}, "cell 5 (row 0, column 5): the border must be closed"},
        Broken{"BottomEdge", {{'c', 14, 5, '.'}}, "cell 285 (row 14, column 5): the border must be closed"},
        Broken{"LeftEdge", {{'c', 3, 0, ' '}}, "cell 60 (row 3, column 0): the border must be closed"},
        Broken{"RightEdge", {{'c', 3, 19, ' '}}, "cell 79 (row 3, column 19): the border must be closed"},
        Broken{"TopLeftCorner", {{'c', 0, 0, ' '}}, "cell 0 (row 0, column 0): the border must be closed"},
        Broken{
            "TopRightCorner", {{'c', 0, 19, ' '}}, "cell 19 (row 0, column 19): the border must be closed"},
        Broken{"BottomLeftCorner",
               {{'c', 14, 0, ' '}},
               "cell 280 (row 14, column 0): the border must be closed"},
        Broken{"BottomRightCorner",
               {{'c', 14, 19, ' '}},
               "cell 299 (row 14, column 19): the border must be closed"},
        // The cells every level needs where they are.
        Broken{"HomeWalled", {{'c', 4, 9, '#'}}, "cell 89 (row 4, column 9) must be open"},
        Broken{"BesideTheLeftMouthWalled", {{'c', 7, 1, '#'}}, "cell 141 (row 7, column 1) must be open"},
        Broken{"BesideTheRightMouthWalled", {{'c', 7, 18, '#'}}, "cell 158 (row 7, column 18) must be open"},
        Broken{"GateMissing", {{'c', 5, 9, '#'}}, "cell 109 must hold the locked gate"},
        Broken{"GateElsewhere",
               {{'c', 5, 9, '#'}, {'c', 1, 5, 'G'}},
               "cell 25 (row 1, column 5): the gate belongs at cell 109"},
        Broken{
            "LeftMouthWalled", {{'c', 7, 0, '#'}}, "cell 140 (row 7, column 0) must be a tunnel mouth '='"},
        Broken{"RightMouthWalled",
               {{'c', 7, 19, '#'}},
               "cell 159 (row 7, column 19) must be a tunnel mouth '='"},
        Broken{"MouthElsewhere",
               {{'c', 6, 0, '='}},
               "cell 120 (row 6, column 0): a tunnel mouth only at cells 140 and 159"},
        Broken{"PelletWalledIn",
               {{'c', 1, 2, '#'}, {'c', 2, 1, '#'}},
               "cell 21 (row 1, column 1): the player cannot reach it"},
        Broken{"UnknownCell", {{'c', 3, 3, '?'}}, "cell 63 (row 3, column 3): unknown cell character '?'"},
        // The view codes and the signs.
        Broken{"UnknownView", {{'v', 0, 0, '?'}}, "cell 0 (row 0, column 0): unknown view character '?'"},
        Broken{"ViewOnAnOpenCell",
               {{'v', 1, 1, 'N'}},
               "cell 21 (row 1, column 1): a view code on an open cell never shows"},
        Broken{"ViewOnAWallNobodySees",
               {{'v', 0, 0, 'N'}},
               "cell 0 (row 0, column 0): a view code on a wall no open cell faces"},
        Broken{"NoExitSign", {{'v', 4, 8, '-'}}, "the gate needs an exit sign within two cells of it"},
        Broken{"NoTunnelSign",
               {{'v', 9, 0, '-'}},
               "the tunnel mouth at cell 140 needs a tunnel sign within two cells of cell 141 (row 7, column "
               "1)"},
        Broken{
            "TunnelArrowAway",
            {{'v', 9, 0, '-'}, {'v', 5, 0, 'T'}},
            "cell 100 (row 5, column 0): the tunnel sign's arrow does not point at its tunnel mouth on its "
            "east face"},
        Broken{"PosterReadsBackwards",
               {{'v', 2, 2, '6'}},
               "cell 42 (row 2, column 2): lettering reads backwards in the 3D view on its south face "
               "(lettered pictures go on faces seen looking down or left on the map)"},
        Broken{"ExitSignReadsBackwards",
               {{'v', 2, 2, 'X'}},
               "cell 42 (row 2, column 2): lettering reads backwards in the 3D view on its south face "
               "(lettered pictures go on faces seen looking down or left on the map)"}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// The layout of the text: what stands around and inside the two blocks.
struct BrokenText {
    const char* name;
    // Gets all the lines, since these cases add and remove whole lines, which a Change cannot do.
    // It is a plain function pointer, so the lambdas given for it cannot capture anything.
    void (*edit)(std::vector<std::string>* lines);
    const char* message;
};

void PrintTo(const BrokenText& b, std::ostream* os) { *os << b.name; }

class MazeTextBroken : public ::testing::TestWithParam<BrokenText> {};

TEST_P(MazeTextBroken, IsRefusedWithItsReason) {
    std::vector<std::string> lines = LevelOneLines();
    ASSERT_FALSE(lines.empty());
    // The edits use fixed positions, so they rely on the check above and on the layout of level
    // 1's file. Index 3 is cell row 0, so index 10 is row 7, which starts with the mouth's '=';
    // that is why SixteenRows copies it, as a row starting with '#' would be taken for a comment.
    GetParam().edit(&lines);
    Maze maze;
    std::string error;
    EXPECT_EQ(ParseMaze(Join(lines), &maze, &error), 0);
    EXPECT_EQ(error, GetParam().message);
}

// Level 1's file: two comment lines, "cells" on line 3, its rows on 4..18,
// "views" on 19, its rows on 20..34.
INSTANTIATE_TEST_SUITE_P(
    Layout, MazeTextBroken,
    ::testing::Values(
        BrokenText{"TextBeforeTheCells", [](auto* l) { l->insert(l->begin(), "maze"); },
                   "line 1: text before the cells block"},
        BrokenText{"ShortRow", [](auto* l) { (*l)[4].pop_back(); }, "line 5: a row must have 20 characters"},
        // (A row that starts with # after the fifteenth reads as a comment.)
        BrokenText{"SixteenRows", [](auto* l) { l->insert(l->begin() + 18, (*l)[10]); },
                   "line 19: more than 15 rows in a block"},
        BrokenText{"CommentInsideABlock", [](auto* l) { l->insert(l->begin() + 5, "# a note"); },
                   "line 6: a row must have 20 characters"},
        BrokenText{"NoViews", [](auto* l) { l->resize(18); }, "the views block needs 15 rows"},
        BrokenText{"FourteenCellRows", [](auto* l) { l->erase(l->begin() + 10); },
                   "the cells block needs 15 rows"}),
    [](const ::testing::TestParamInfo<BrokenText>& info) { return std::string(info.param.name); });

}  // namespace
