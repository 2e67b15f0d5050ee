// The binding rules: binding, moving a held key, unbinding, the defaults,
// and what the screens see of a binding.
#include "engine/bindings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/input.h"
#include "platform/headless/headless.h"

namespace {

// Checks the global table gBindings by changing it through the bind, unbind and reset calls and
// then reading its slots directly. The defaults go back before and after each test, because a
// changed table would otherwise carry over into the next test of the same process. The
// table-driven cases run a short list of steps from the defaults, comparing what each step reports
// and then what the named actions hold. The last group adds the headless platform: input is set or
// scripted, ReadControls takes it in, and the actions are asked whether they are held.
class Bindings : public ::testing::Test {
protected:
    void SetUp() override { ResetBindings(); }
    void TearDown() override { ResetBindings(); }
};

TEST_F(Bindings, DefaultsAreTheGamesOwnKeys) {
    // A 0 is an empty slot. DIK_RETURN stands in two rows, ACT_VIEW and ACT_CONFIRM, so a key may
    // serve two actions.
    const struct {
        int32_t action, key0, key1;
    } want[] = {
        {ACT_LEFT, DIK_LEFT, 0},      {ACT_RIGHT, DIK_RIGHT, 0},   {ACT_UP, DIK_UP, 0},
        {ACT_DOWN, DIK_DOWN, 0},      {ACT_BLAST, DIK_SPACE, 0},   {ACT_VIEW, DIK_RETURN, 0},
        {ACT_MINIMAP, DIK_M, 0},      {ACT_PAUSE, DIK_P, 0},       {ACT_SOUND, DIK_S, 0},
        {ACT_SAVE, DIK_F1, 0},        {ACT_SCREENSHOT, DIK_F2, 0}, {ACT_BACK, DIK_ESCAPE, 0},
        {ACT_CONFIRM, DIK_RETURN, 0}, {ACT_YES, DIK_Y, 0},         {ACT_NO, DIK_N, 0},
    };
    // An action added to the enum without a row here stops the test, instead of going unchecked.
    ASSERT_EQ(sizeof want / sizeof want[0], static_cast<size_t>(ACT_COUNT));
    for (const auto& w : want) {
        SCOPED_TRACE(ActionLabel(w.action));
        EXPECT_EQ(gBindings[w.action].keys[0], w.key0);
        EXPECT_EQ(gBindings[w.action].keys[1], w.key1);
    }
    EXPECT_EQ(gBindings[ACT_BLAST].button, PAD_A);
    EXPECT_EQ(BindingsAreDefault(), 1);
}

// One step of a case: bind (key or button), unbind, or reset, and what
// the step must report.
enum { OP_KEY, OP_BUTTON, OP_UNBIND_KEY, OP_UNBIND_BUTTON, OP_RESET };
struct Step {
    // Button steps ignore slot, and unbind steps ignore code. A reset uses none of these four.
    int32_t op, action, slot, code;
    // movedFrom is the action that lost the key or button, or -1 when none did. Unbind and reset
    // steps report nothing, so their rows must hold 1 and -1, the values the runner fills in.
    int32_t result, movedFrom;
};
// What one action must hold after the steps.
struct Held {
    // A key of 0 is an empty slot, and kNo stands for no button.
    int32_t action, key0, key1, button;
};
// The arrays have room for three entries and shorter rows are filled with zeros, so the two counts
// must match the rows. A count too high would run a zero step, which reads as OP_KEY on action 0.
struct BindCase {
    const char* name;
    Step steps[3];
    int32_t stepCount;
    Held after[3];
    int32_t heldCount;
};
// GoogleTest finds this by its name and prints the case's name in failures instead of the struct's
// raw bytes.
void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

class BindTable : public Bindings, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindTable, StepsLeaveTheBindingsSo) {
    const BindCase& c = GetParam();
    for (int32_t i = 0; i < c.stepCount; ++i) {
        const Step& s = c.steps[i];
        // No row expects -2, so a bind call that leaves moved unwritten fails. A refused bind must
        // therefore still write -1.
        int32_t moved = -2, result = 1;
        switch (s.op) {
        case OP_KEY:
            result = BindKey(s.action, s.slot, s.code, &moved);
            break;
        case OP_BUTTON:
            result = BindButton(s.action, s.code, &moved);
            break;
        case OP_UNBIND_KEY:
            UnbindKey(s.action, s.slot);
            moved = -1;
            break;
        case OP_UNBIND_BUTTON:
            UnbindButton(s.action);
            moved = -1;
            break;
        default:
            ResetBindings();
            moved = -1;
            break;
        }
        EXPECT_EQ(result, s.result) << "step " << i;
        EXPECT_EQ(moved, s.movedFrom) << "step " << i;
    }
    for (int32_t i = 0; i < c.heldCount; ++i) {
        const Held& h = c.after[i];
        SCOPED_TRACE(ActionLabel(h.action));
        EXPECT_EQ(gBindings[h.action].keys[0], h.key0);
        EXPECT_EQ(gBindings[h.action].keys[1], h.key1);
        EXPECT_EQ(gBindings[h.action].button, h.button);
    }
}

constexpr int32_t kNo = BIND_NO_BUTTON;

// Example: DIK_M starts on ACT_MINIMAP. Binding it to ACT_BLAST slot 0 pushes out DIK_SPACE,
// reports ACT_MINIMAP and leaves that action keys 0, 0 but its button PAD_Y. Moving DIK_W from
// slot 1 to slot 0 of ACT_UP reports -1, since no other action lost it, and empties slot 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindTable,
    ::testing::Values(
        BindCase{"AFreeKeyIsAdded",
                 {{OP_KEY, ACT_LEFT, 1, DIK_A, 1, -1}},
                 1,
                 {{ACT_LEFT, DIK_LEFT, DIK_A, PAD_DPLEFT}},
                 1},
        BindCase{"AHeldKeyMovesAndSaysFromWhere",
                 {{OP_KEY, ACT_BLAST, 0, DIK_M, 1, ACT_MINIMAP}},
                 1,
                 {{ACT_BLAST, DIK_M, 0, PAD_A}, {ACT_MINIMAP, 0, 0, PAD_Y}},
                 2},
        BindCase{"AKeyReadOnOtherScreensIsShared",  // Enter: the view in play, confirm in the menus
                 {{OP_KEY, ACT_VIEW, 1, DIK_Y, 1, -1}},
                 1,
                 {{ACT_VIEW, DIK_RETURN, DIK_Y, PAD_X},
                  {ACT_YES, DIK_Y, 0, PAD_A},
                  {ACT_CONFIRM, DIK_RETURN, 0, PAD_A}},
                 3},
        BindCase{"AKeyMovesToItsOwnActionsOtherSlot",
                 {{OP_KEY, ACT_UP, 1, DIK_W, 1, -1}, {OP_KEY, ACT_UP, 0, DIK_W, 1, -1}},
                 2,
                 {{ACT_UP, DIK_W, 0, PAD_DPUP}},
                 1},
        BindCase{"AHeldButtonMoves",
                 {{OP_BUTTON, ACT_SOUND, 0, PAD_START, 1, ACT_PAUSE}},
                 1,
                 {{ACT_SOUND, DIK_S, 0, PAD_START}, {ACT_PAUSE, DIK_P, 0, kNo}},
                 2},
        BindCase{"UnbindKeyAndButton",
                 {{OP_UNBIND_KEY, ACT_SAVE, 0, 0, 1, -1}, {OP_UNBIND_BUTTON, ACT_SAVE, 0, 0, 1, -1}},
                 2,
                 {{ACT_SAVE, 0, 0, kNo}},
                 1},
        BindCase{"DefaultsUndoEveryChange",
                 {{OP_KEY, ACT_BACK, 0, DIK_Q, 1, -1},
                  {OP_BUTTON, ACT_LEFT, 0, PAD_B, 1, -1},
                  {OP_RESET, 0, 0, 0, 1, -1}},
                 3,
                 {{ACT_BACK, DIK_ESCAPE, 0, PAD_BACK}, {ACT_LEFT, DIK_LEFT, 0, PAD_DPLEFT}},
                 2},
        BindCase{"OutOfRangeIsRefusedAndChangesNothing",
                 {{OP_KEY, ACT_COUNT, 0, DIK_A, 0, -1},
                  {OP_KEY, ACT_LEFT, 2, DIK_A, 0, -1},
                  {OP_BUTTON, ACT_LEFT, 0, PAD_BUTTONS, 0, -1}},
                 3,
                 {{ACT_LEFT, DIK_LEFT, 0, PAD_DPLEFT}},
                 1},
        BindCase{"AKeyWithoutANameIsRefused",
                 {{OP_KEY, ACT_LEFT, 0, 0x54, 0, -1}},
                 1,
                 {{ACT_LEFT, DIK_LEFT, 0, PAD_DPLEFT}},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bindings, MovedTextNamesBothActions) {
    int32_t moved = -1;
    // S is the default key of ACT_SOUND, so moved becomes ACT_SOUND and supplies the "was Sound"
    // part. With -1 below, that part is left out.
    ASSERT_EQ(BindKey(ACT_PAUSE, 0, DIK_S, &moved), 1);
    EXPECT_EQ(MovedText("S", ACT_PAUSE, moved), "S now Pause (was Sound)");
    EXPECT_EQ(MovedText("A", ACT_BLAST, -1), "A now Blast");
}

struct TextCase {
    const char* keys;
    // When ok is 0, the keys are those held before the call, as a refused text changes nothing.
    int32_t ok, key0, key1;
};

TEST_F(Bindings, KeysTextReadsAndWritesBack) {
    const TextCase cases[] = {
        {"LEFT", 1, DIK_LEFT, 0}, {"a, numpadenter", 1, DIK_A, DIK_NUMPADENTER},
        {"none", 1, 0, 0},        {"Q Q", 1, DIK_Q, 0},
        {"", 0, DIK_UP, 0},       {"LEFT RIGHT UP", 0, DIK_UP, 0},
        {"LEFTT", 0, DIK_UP, 0},  {"none LEFT", 0, DIK_UP, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // Starts with a key and a button, so the checks show that a refused text keeps DIK_UP and
        // that reading keys never touches the button.
        ActionBinding b = {{DIK_UP, 0}, PAD_DPUP};
        EXPECT_EQ(ParseKeysText(c.keys, &b), c.ok);
        EXPECT_EQ(b.keys[0], c.key0);
        EXPECT_EQ(b.keys[1], c.key1);
        EXPECT_EQ(b.button, PAD_DPUP);
        if (c.ok) {
            // Starts empty, so matching keys can only have come from the written text.
            ActionBinding again = {{0, 0}, kNo};
            ASSERT_EQ(ParseKeysText(KeysText(b), &again), 1) << KeysText(b);
            EXPECT_EQ(again.keys[0], b.keys[0]);
            EXPECT_EQ(again.keys[1], b.keys[1]);
        }
    }
    ActionBinding b = {{0, 0}, kNo};
    EXPECT_EQ(ButtonText(b), "none");
    EXPECT_EQ(ParseButtonText("leftshoulder", &b), 1);
    EXPECT_EQ(b.button, PAD_LEFTSHOULDER);
    EXPECT_EQ(ButtonText(b), "LEFTSHOULDER");
    EXPECT_EQ(ParseButtonText("SHOULDER", &b), 0);
    EXPECT_EQ(ParseButtonText("A B", &b), 0);
    EXPECT_EQ(b.button, PAD_LEFTSHOULDER);
}

class HeldActions : public Bindings {
protected:
    // Devices are released before the platform is reset, and input is started before the keyboard.
    // The controller is left unopened, so each test decides when it appears.
    void SetUp() override {
        Bindings::SetUp();
        ReleaseKeyboard();
        ReleaseJoystick();
        HeadlessReset();
        ASSERT_EQ(InitInput(), 1);
        ASSERT_EQ(InitKeyboard(), 1);
    }
    // Runs even when SetUp failed partway, so the releases must cope with devices that were not
    // opened.
    void TearDown() override {
        ReleaseKeyboard();
        ReleaseJoystick();
        ShutdownInput();
        Bindings::TearDown();
    }
};

TEST_F(HeldActions, AReboundActionAnswersToItsNewKeyOnly) {
    // Slot 0 held DIK_RETURN, so this replaces it. Return then stays down for the whole test and
    // must not count for ACT_CONFIRM.
    ASSERT_EQ(BindKey(ACT_CONFIRM, 0, DIK_SPACE, nullptr), 1);
    HeadlessSetKey(DIK_RETURN, 1);
    ReadControls();
    EXPECT_EQ(ActionHeld(ACT_CONFIRM), 0);
    HeadlessSetKey(DIK_SPACE, 1);
    ReadControls();
    EXPECT_EQ(ActionHeld(ACT_CONFIRM), 1);
}

TEST_F(HeldActions, AControllerPluggedInLaterIsReadAtOnceAndLetGoWhenPulled) {
    EXPECT_EQ(InitJoystick(-256, 256, -256, 256), 0);  // none at start
    // The button and stick events come 1 after the plug, as they need a controller to act on.
    // Advancing by 10 passes all three before ReadControls runs.
    HeadlessScriptPadPlug(HeadlessNow() + 5);
    HeadlessScriptPadButton(HeadlessNow() + 6, PAD_A, 1);
    HeadlessScriptPadAxis(HeadlessNow() + 6, 1, -200);
    HeadlessAdvance(10);
    ReadControls();
    EXPECT_EQ(gJoystickAcquired, 1);
    EXPECT_EQ(ActionHeld(ACT_CONFIRM), 1);
    EXPECT_EQ(ActionHeld(ACT_UP), 1);  // the stick pushed away
    // The keyboard alone does not hold ACT_CONFIRM, so the 1 above came from PAD_A.
    EXPECT_EQ(ActionKeyHeld(ACT_CONFIRM), 0);

    HeadlessScriptJoystickUnplug(HeadlessNow() + 1);
    HeadlessAdvance(5);
    ReadControls();
    EXPECT_EQ(gJoystickAcquired, 0);
    // No button or stick release was scripted, so losing the controller must itself clear what was
    // held.
    EXPECT_EQ(ActionHeld(ACT_CONFIRM), 0);
    EXPECT_EQ(ActionHeld(ACT_UP), 0);
}

TEST_F(HeldActions, AButtonCountsOnlyThroughItsBinding) {
    HeadlessScriptPadPlug(HeadlessNow());
    HeadlessScriptPadButton(HeadlessNow(), PAD_Y, 1);
    HeadlessAdvance(1);
    ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    ReadControls();
    EXPECT_EQ(ActionButtonHeld(ACT_MINIMAP), 1);
    ASSERT_EQ(BindButton(ACT_VIEW, PAD_Y, nullptr), 1);
    // ReadControls is not called again: the same held PAD_Y changes its action as soon as the
    // binding moves.
    EXPECT_EQ(ActionButtonHeld(ACT_MINIMAP), 0);
    EXPECT_EQ(ActionButtonHeld(ACT_VIEW), 1);
}

}  // namespace
