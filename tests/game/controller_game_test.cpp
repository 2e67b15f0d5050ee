// A whole game played with a controller alone: no key line in the script.
#include <sstream>

#include "game/game_fixture.h"

namespace game_test {
namespace {

// The controller's script, built as a player would press: a button held
// for hold ms.
class PadScript {
public:
    PadScript& Press(uint32_t at, const char* button, uint32_t hold = 200) {
        text_ += std::to_string(at) + " pad down " + button + "\n" + std::to_string(at + hold) + " pad up " +
                 button + "\n";
        return *this;
    }
    PadScript& Line(const std::string& line) {
        text_ += line + "\n";
        return *this;
    }
    // From the start cell of an open level, with a blast against the
    // enemies: ten cells left, three up, and down through the exit.
    PadScript& LeaveEmptyLevel(uint32_t t) {
        Press(t - 100, "A");
        Press(t, "DPLEFT", 1650);
        Press(t + 1800, "DPUP", 420);
        return Press(t + 2500, "DPDOWN", 100);
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

class ControllerGame : public GameRun {};

TEST_F(ControllerGame, FromTheLogosToTheCreditsWithButtonsOnly) {
    PadScript pad;
    pad.Line("0 pad plug").Press(0, "A", 16500);  // held through the logos: the intro is skipped
    pad.Press(18000, "A");                        // NEW GAME
    // The save picker offers save1.bix: the confirm button alone saves.
    pad.Press(27000, "LEFTSHOULDER").Press(28000, "A");
    // Back to the menu, LOAD GAME: the picker starts on the newest save.
    pad.Press(29000, "BACK")
        .Press(31000, "DPDOWN")
        .Press(31300, "DPDOWN")
        .Press(31700, "A")
        .Press(33200, "A");
    // Three open levels, then the card round.
    pad.LeaveEmptyLevel(41780).LeaveEmptyLevel(59380).LeaveEmptyLevel(76980);
    const char* snake[] = {"DPRIGHT", "DPRIGHT", "DPRIGHT", "DPDOWN", "DPLEFT", "DPLEFT", "DPLEFT", "DPDOWN",
                           "DPRIGHT", "DPRIGHT", "DPRIGHT", "DPLEFT", "DPLEFT", "DPLEFT", "DPUP",   "DPRIGHT",
                           "DPRIGHT", "DPRIGHT", "DPUP",    "DPLEFT", "DPLEFT", "DPLEFT"};
    uint32_t t = 95000;
    pad.Press(t, "A", 300);
    for (const char* move : snake) {
        pad.Press(t += 1500, move, 300);
        pad.Press(t += 1500, "A", 300);
    }
    // Back ends the round, or leaves level 4 for the menu; then QUIT.
    pad.Press(t += 3000, "BACK");
    pad.Press(t += 15000, "BACK");
    t += 3000;
    pad.Press(t, "DPDOWN").Press(t + 300, "DPDOWN").Press(t + 600, "DPDOWN").Press(t + 1200, "A");
    // The name entry's grid: H, I and J.
    t += 9200;
    for (const char* b : {"DPDOWN", "DPDOWN", "A", "DPRIGHT", "A", "DPRIGHT", "A"}) pad.Press(t += 800, b);

    std::istringstream lines(pad.Text());
    for (std::string line; std::getline(lines, line);)
        ASSERT_NE(line.find(" pad "), std::string::npos) << "not a controller line: " << line;

    const RunResult r = Run(pad.Text(), {"--until", "260000"}, DataCopy({}, 3));
    // The round shows its result for two seconds at its end: of the moves
    // still to come, fewer reach level 4.
    EXPECT_EQ(r.out, "exit: 0\nstate: level=4 score=5 lives=2 blasts=0\n") << r.err;
    EXPECT_EQ(r.code, 0);
    const std::map<std::string, std::string> left = FilesLeft(r);
    ASSERT_EQ(left.count("save1.bix"), 1u);
    EXPECT_EQ(left.at("save1.bix"), SavedGameBytes(0, 3, 1, 0));
    ASSERT_EQ(left.count("HighScore.dat"), 1u);
    const std::string table = left.at("HighScore.dat");
    ASSERT_GE(table.size(), 8u);
    EXPECT_EQ(table.substr(0, 3), std::string("\x18\x19\x1a", 3));  // the grid's H, I, J
    EXPECT_EQ(table[4], '\x05');                                    // the score of 5
}

}  // namespace
}  // namespace game_test
