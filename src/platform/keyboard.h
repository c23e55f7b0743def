// The keys of the keyboard by SDL's scancode (the USB usage number) and SDL's name for it
// (SDL_GetScancodeName), with the game's key each is bound to. The headless side cannot ask SDL,
// so the names are kept here; the SDL input binds by the same table.
#pragma once

#include <span>
#include <string_view>

#include "platform/basics.h"

namespace tv {

struct KeyboardKey {
    int scancode;
    const char* name;
    Key bound;  // KeyCount: no key of the game's own, but still a key ("any key")
};

std::span<const KeyboardKey> KeyboardKeys();
// The scancodes of the keys that edit a text field (Backspace, Return).
constexpr int EditBackspace = 42, EditEnter = 40;
// By SDL's name, case-insensitively ("Space", "a", "Keypad 8"); null for none.
const KeyboardKey* FindKeyboardKey(std::string_view name);

}  // namespace tv
