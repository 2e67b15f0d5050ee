// The DIK key codes by name: one table for everything that names keys in
// text (scripts of the headless runner, tools), spelled as the codes are
// without their DIK_ prefix.
#include "platform/platform.h"

#include <cctype>

namespace {

// Translates between names and numbers for keys and controller buttons, in both directions, by
// linear scans over constant tables, so no set-up or order of calls is needed. Keys use a table of
// name and code pairs, while a button's number is its position across two arrays read end to end.
// Lookups by name go through SameName; the names handed back are string literals, which callers
// must not free.
struct KeyName {
    const char* name;
    int32_t dik;
};

// Name and code come from one token, so K(F1) gives { "F1", DIK_F1 } and a misspelt key fails to
// compile.
#define K(n) \
    { #n, DIK_##n }
constexpr KeyName kKeyNames[] = {
    K(ESCAPE), K(1),        K(2),         K(3),      K(4),           K(5),        K(6),         K(7),
    K(8),      K(9),        K(0),         K(MINUS),  K(EQUALS),      K(BACK),     K(TAB),       K(Q),
    K(W),      K(E),        K(R),         K(T),      K(Y),           K(U),        K(I),         K(O),
    K(P),      K(LBRACKET), K(RBRACKET),  K(RETURN), K(LCONTROL),    K(A),        K(S),         K(D),
    K(F),      K(G),        K(H),         K(J),      K(K),           K(L),        K(SEMICOLON), K(APOSTROPHE),
    K(GRAVE),  K(LSHIFT),   K(BACKSLASH), K(Z),      K(X),           K(C),        K(V),         K(B),
    K(N),      K(M),        K(COMMA),     K(PERIOD), K(SLASH),       K(RSHIFT),   K(LMENU),     K(SPACE),
    K(F1),     K(F2),       K(F3),        K(F4),     K(F5),          K(F6),       K(F7),        K(F8),
    K(F9),     K(F10),      K(F11),       K(F12),    K(NUMPADENTER), K(RCONTROL), K(RMENU),     K(HOME),
    K(UP),     K(PRIOR),    K(LEFT),      K(RIGHT),  K(END),         K(DOWN),     K(NEXT),      K(INSERT),
    K(DELETE),
};
#undef K

// Names compared with letters in either case.
int32_t SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return 0;
    // Both strings must end together, otherwise "F1" would match "F10".
    return *a == 0 && *b == 0 ? 1 : 0;
}

}  // namespace

int32_t PlatKeyByName(const char* name) {
    if (!name || !*name) return 0;
    for (const KeyName& k : kKeyNames)
        if (SameName(k.name, name)) return k.dik;
    // 0 can mean failure because no code in the table is 0; the lowest is DIK_ESCAPE, 1.
    return 0;
}

const char* PlatKeyName(int32_t dik) {
    for (const KeyName& k : kKeyNames)
        if (k.dik == dik) return k.name;
    return nullptr;
}

namespace {

// SDL's game-controller names of the buttons, by PAD_ number.
constexpr const char* kPadNames[PAD_NAMED_BUTTONS] = {
    "A",
    "B",
    "X",
    "Y",
    "BACK",
    "GUIDE",
    "START",
    "LEFTSTICK",
    "RIGHTSTICK",
    "LEFTSHOULDER",
    "RIGHTSHOULDER",
    "DPUP",
    "DPDOWN",
    "DPLEFT",
    "DPRIGHT",
};
// Order is the numbering: entry 0 is button 15. Raising PAD_BUTTONS without adding names here
// leaves null entries, which SameName would dereference.
constexpr const char* kNumberedNames[PAD_BUTTONS - PAD_NAMED_BUTTONS] = {
    "BUTTON15", "BUTTON16", "BUTTON17", "BUTTON18", "BUTTON19", "BUTTON20",
    "BUTTON21", "BUTTON22", "BUTTON23", "BUTTON24", "BUTTON25", "BUTTON26",
    "BUTTON27", "BUTTON28", "BUTTON29", "BUTTON30", "BUTTON31",
};

}  // namespace

int32_t PlatPadButtonByName(const char* name) {
    // Failure is -1 here, since 0 is PAD_A.
    if (!name || !*name) return -1;
    for (int32_t b = 0; b < PAD_BUTTONS; ++b)
        if (SameName(PlatPadButtonName(b), name)) return b;
    return -1;
}

const char* PlatPadButtonName(int32_t button) {
    if (button < 0 || button >= PAD_BUTTONS) return nullptr;
    // Button 20, for example, reads kNumberedNames[5], "BUTTON20".
    return button < PAD_NAMED_BUTTONS ? kPadNames[button] : kNumberedNames[button - PAD_NAMED_BUTTONS];
}
