/*
 * Translates between key names, scancodes, settings text and the game's own keys, using two
 * constant tables: one of keyboard keys, one of default bindings. ParseBinding turns a setting's
 * text into the two scancodes of an action and FormatBinding writes them back, both through the
 * keyboard table. BoundTo and HeldKeys then read such bindings, the first for a single scancode,
 * the second for the state of an Input. Throughout, scancode 0 means an empty slot, which works
 * because no keyboard key has that number.
 */
#include "platform/keyboard.h"

#include <algorithm>
#include <cctype>

#include "platform/platform.h"

namespace tv {

namespace {
// The numbers have gaps (100, 102, 116 to 223), so a scancode is not an index here and lookups
// walk the table. The finders hand out pointers into it, which stay valid for the whole run. Every
// scancode must fit the int16_t of a binding.
constexpr KeyboardKey Keys[] = {
    {4, "A"},
    {5, "B"},
    {6, "C"},
    {7, "D"},
    {8, "E"},
    {9, "F"},
    {10, "G"},
    {11, "H"},
    {12, "I"},
    {13, "J"},
    {14, "K"},
    {15, "L"},
    {16, "M"},
    {17, "N"},
    {18, "O"},
    {19, "P"},
    {20, "Q"},
    {21, "R"},
    {22, "S"},
    {23, "T"},
    {24, "U"},
    {25, "V"},
    {26, "W"},
    {27, "X"},
    {28, "Y"},
    {29, "Z"},
    {30, "1"},
    {31, "2"},
    {32, "3"},
    {33, "4"},
    {34, "5"},
    {35, "6"},
    {36, "7"},
    {37, "8"},
    {38, "9"},
    {39, "0"},
    {40, "Return"},
    {41, "Escape"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space"},
    {45, "-"},
    {46, "="},
    {47, "["},
    {48, "]"},
    {49, "\\"},
    {50, "#"},
    {51, ";"},
    {52, "'"},
    {53, "`"},
    {54, ","},
    {55, "."},
    {56, "/"},
    {57, "CapsLock"},
    {58, "F1"},
    {59, "F2"},
    {60, "F3"},
    {61, "F4"},
    {62, "F5"},
    {63, "F6"},
    {64, "F7"},
    {65, "F8"},
    {66, "F9"},
    {67, "F10"},
    {68, "F11"},
    {69, "F12"},
    {70, "PrintScreen"},
    {71, "ScrollLock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "PageUp"},
    {76, "Delete"},
    {77, "End"},
    {78, "PageDown"},
    {79, "Right"},
    {80, "Left"},
    {81, "Down"},
    {82, "Up"},
    {83, "Numlock"},
    {84, "Keypad /"},
    {85, "Keypad *"},
    {86, "Keypad -"},
    {87, "Keypad +"},
    {88, "Keypad Enter"},
    {89, "Keypad 1"},
    {90, "Keypad 2"},
    {91, "Keypad 3"},
    {92, "Keypad 4"},
    {93, "Keypad 5"},
    {94, "Keypad 6"},
    {95, "Keypad 7"},
    {96, "Keypad 8"},
    {97, "Keypad 9"},
    {98, "Keypad 0"},
    {99, "Keypad ."},
    {101, "Application"},
    {103, "Keypad ="},
    {104, "F13"},
    {105, "F14"},
    {106, "F15"},
    {107, "F16"},
    {108, "F17"},
    {109, "F18"},
    {110, "F19"},
    {111, "F20"},
    {112, "F21"},
    {113, "F22"},
    {114, "F23"},
    {115, "F24"},
    {224, "Left Ctrl"},
    {225, "Left Shift"},
    {226, "Left Alt"},
    {227, "Left GUI"},
    {228, "Right Ctrl"},
    {229, "Right Shift"},
    {230, "Right Alt"},
    {231, "Right GUI"},
};

// Texts of different length are unequal, so blanks must be trimmed first. The casts matter because
// tolower is undefined for a negative char.
bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
}  // namespace

std::span<const KeyboardKey> KeyboardKeys() { return Keys; }

const KeyboardKey* FindKeyboardKey(std::string_view name) {
    for (const KeyboardKey& k : Keys)
        if (SameName(k.name, name)) return &k;
    return nullptr;
}

const KeyboardKey* FindScancode(int scancode) {
    for (const KeyboardKey& k : Keys)
        if (k.scancode == scancode) return &k;
    return nullptr;
}

namespace {

struct Default {
    Key key;
    const char* setting;
    int16_t first, second;
};

// In the order of Key; the scancodes are SDL's (USB usage numbers).
constexpr Default Defaults[KeyCount] = {
    {KeyEsc, "menu", 41, 0},             // Escape
    {KeyTab, "overlay", 43, 0},          // Tab
    {Key1, "unit_dump", 30, 0},          // 1
    {Key2, "mask", 31, 0},               // 2
    {Key3, "paths", 32, 0},              // 3
    {KeyUp, "scroll_up", 82, 96},        // Up, Keypad 8
    {KeyDown, "scroll_down", 81, 90},    // Down, Keypad 2
    {KeyLeft, "scroll_left", 80, 92},    // Left, Keypad 4
    {KeyRight, "scroll_right", 79, 94},  // Right, Keypad 6
    {KeyPause, "pause", 19, 72},         // P, Pause
    {KeyNextBase, "next_base", 5, 0},    // B
    {KeyNextRobot, "next_robot", 21, 0}, // R
    {KeyHelp, "help", 58, 0},            // F1
    {KeyScreenshot, "screenshot", 69, 0},// F12
    {KeySlower, "slower", 45, 86},       // -, Keypad -
    {KeyFaster, "faster", 46, 87},       // =, Keypad +
};

// KeySettingName indexes Defaults by key, so a row out of place would give a key another one's
// name; the assertion below stops the build instead.
constexpr bool InKeyOrder() {
    for (int k = 0; k < KeyCount; ++k)
        if (Defaults[k].key != k) return false;
    return true;
}
static_assert(InKeyOrder());

// Made at compile time: a viewer made during another file's static start-up still finds them.
constexpr KeyBindings DefaultBindings = [] {
    KeyBindings b{};
    for (const Default& d : Defaults) {
        b.keys[d.key][0] = d.first;
        b.keys[d.key][1] = d.second;
    }
    return b;
}();

// Returns a view into the caller's text, so nothing is copied and the text must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

const KeyBindings& DefaultKeyBindings() { return DefaultBindings; }

// KeyCount, BoundTo's answer for an unbound scancode, is out of range here and gives an empty
// name.
const char* KeySettingName(Key k) { return k >= 0 && k < KeyCount ? Defaults[k].setting : ""; }

// Unlike the names of keyboard keys, setting names must match in case.
std::optional<Key> KeyBySettingName(std::string_view name) {
    for (const Default& d : Defaults)
        if (name == d.setting) return d.key;
    return std::nullopt;
}

std::string FormatBinding(const int16_t (&keys)[KeysPerAction]) {
    std::string t;
    for (int16_t sc : keys) {
        // Empty slots and scancodes the table lacks are skipped. {19, 72} gives "P,Pause", while
        // {0, 96} gives "Keypad 8", which reads back as {96, 0}.
        const KeyboardKey* k = sc != 0 ? FindScancode(sc) : nullptr;
        if (!k) continue;
        // No space: ";" after a space would start a comment in the settings file.
        if (!t.empty()) t += ",";
        t += k->name;
    }
    return t.empty() ? "none" : t;
}

// Names parted by a comma; "," is a key's name too, so every comma is tried as the parting one.
bool ParseBinding(std::string_view text, int16_t (&out)[KeysPerAction]) {
    text = Trim(text);
    if (text == "none") {
        out[0] = out[1] = 0;
        return true;
    }
    // The whole text is tried as one name before any splitting, so "," alone gives {54, 0}.
    if (const KeyboardKey* k = FindKeyboardKey(text)) {
        out[0] = int16_t(k->scancode);
        out[1] = 0;
        return true;
    }
    static_assert(KeysPerAction == 2);
    // For ",,A" the first comma leaves an empty name on its left, which no key has; the second
    // leaves "," and "A", giving {54, 4}. "A,B,C" fails at both commas, as neither "B,C" nor "A,B"
    // is a name.
    for (size_t at = text.find(','); at != std::string_view::npos; at = text.find(',', at + 1)) {
        const KeyboardKey* a = FindKeyboardKey(Trim(text.substr(0, at)));
        const KeyboardKey* b = FindKeyboardKey(Trim(text.substr(at + 1)));
        // Comparing pointers is enough to spot the same key twice, since both point into the one
        // table. `out` is written only on success, so a refused text leaves the old binding in
        // place.
        if (a && b && a != b) {
            out[0] = int16_t(a->scancode);
            out[1] = int16_t(b->scancode);
            return true;
        }
    }
    return false;
}

Key BoundTo(const KeyBindings& b, int scancode) {
    // Without this test 0 would match the first empty slot, in the default bindings the second one
    // of KeyEsc.
    if (scancode == 0) return KeyCount;
    // If a scancode is bound to several game keys, the lowest one wins; HeldKeys sets the bit of
    // each.
    for (int k = 0; k < KeyCount; ++k)
        for (int16_t sc : b.keys[k])
            if (sc == scancode) return Key(k);
    return KeyCount;
}

uint32_t HeldKeys(Input& in, const KeyBindings& b) {
    uint32_t held = 0;
    // Either slot sets the same bit, so holding both keys of an action counts once. The mask has
    // room for 32 game keys.
    for (int k = 0; k < KeyCount; ++k)
        for (int16_t sc : b.keys[k])
            if (sc != 0 && in.ScancodeHeld(sc)) held |= uint32_t{1} << k;
    if (in.ControllerFirstButton()) held |= uint32_t{1} << KeyEsc;
    return held;
}

std::string Input::KeyLabel(int scancode) {
    const KeyboardKey* k = FindScancode(scancode);
    return k ? k->name : "?";
}

}  // namespace tv
