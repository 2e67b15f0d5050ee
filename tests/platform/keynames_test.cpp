// The key names that scripts and tools use for the DIK codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

TEST(KeyNames, NamesReadAsTheirCodes) {
    struct Case {
        const char* name;
        int32_t dik;
    };
    const Case cases[] = {
        {"ESCAPE", DIK_ESCAPE},
        {"RETURN", DIK_RETURN},
        {"SPACE", DIK_SPACE},
        {"UP", DIK_UP},
        {"DOWN", DIK_DOWN},
        {"LEFT", DIK_LEFT},
        {"RIGHT", DIK_RIGHT},
        {"F1", DIK_F1},
        {"F12", DIK_F12},
        {"A", DIK_A},
        {"Z", DIK_Z},
        {"0", DIK_0},
        {"9", DIK_9},
        {"LCONTROL", DIK_LCONTROL},
        {"LSHIFT", DIK_LSHIFT},
        {"LMENU", DIK_LMENU},
        {"NUMPADENTER", DIK_NUMPADENTER},
        {"return", DIK_RETURN},
        {"LShift", DIK_LSHIFT},  // letters in either case
        {"DIK_A", 0},
        {"F13", 0},
        {"ENTER", 0},
        {"", 0},
        {"RETURN ", 0},
        {"RETUR", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatKeyByName(c.name), c.dik);
    }
    EXPECT_EQ(PlatKeyByName(nullptr), 0);
}

// Every named code reads back as itself, and no two codes share a name.
TEST(KeyNames, EveryNameGoesBothWays) {
    for (int32_t dik = 0; dik < 256; ++dik) {
        const char* name = PlatKeyName(dik);
        if (!name) continue;
        EXPECT_EQ(PlatKeyByName(name), dik) << name;
    }
    // The keys the game itself reads all have names.
    for (int32_t dik : {DIK_ESCAPE, DIK_RETURN, DIK_SPACE, DIK_P, DIK_S, DIK_M, DIK_Y, DIK_N, DIK_F1, DIK_F2,
                        DIK_K, DIK_J, DIK_LCONTROL, DIK_LSHIFT, DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT})
        EXPECT_NE(PlatKeyName(dik), nullptr) << dik;
    EXPECT_EQ(PlatKeyName(0), nullptr);
    EXPECT_EQ(PlatKeyName(-1), nullptr);
}

}  // namespace
