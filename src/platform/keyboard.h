// The keys of the keyboard by SDL's scancode (the USB usage number, so by their place on the
// keyboard, whatever the layout prints on them) and SDL's name for it (SDL_GetScancodeName),
// and the bindings of the game's keys to them. The headless side cannot ask SDL, so the names
// are kept here; the SDL input reads by the same numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/basics.h"

namespace tv {

struct Input;

struct KeyboardKey {
    int scancode;
    const char* name;
};

std::span<const KeyboardKey> KeyboardKeys();
// The scancodes of the keys that edit a text field (Backspace, Return).
constexpr int EditBackspace = 42, EditEnter = 40;
// By SDL's name, case-insensitively ("Space", "a", "Keypad 8"); null for none.
const KeyboardKey* FindKeyboardKey(std::string_view name);
const KeyboardKey* FindScancode(int scancode);

// The name of a game key in the settings file ("scroll_up"), and the key by that name.
const char* KeySettingName(Key k);
std::optional<Key> KeyBySettingName(std::string_view name);
// "Up,Keypad 8" and back ("none" for no key); a name the table lacks, a third key or the same key
// twice is refused.
std::string FormatBinding(const int16_t (&keys)[KeysPerAction]);
bool ParseBinding(std::string_view text, int16_t (&out)[KeysPerAction]);
// The game key a scancode is bound to, or KeyCount.
Key BoundTo(const KeyBindings& b, int scancode);

// Bit k: game key k is held as of the input's last Update() (a controller's first button reads
// as Esc).
uint32_t HeldKeys(Input& in, const KeyBindings& b);

}  // namespace tv
