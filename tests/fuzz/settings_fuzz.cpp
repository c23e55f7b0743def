// libFuzzer target: any bytes as the settings file's text; what a good read writes must read back
// to the same text. The keys read must bind no key of the keyboard to two game keys, and the
// same bytes, read as places and keys pressed on the keys screen, must keep that so.
#include <cstdint>
#include <string>

#include "app/settings.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace {

// Every key in the table, none on two game keys or twice on one, the first place filled first.
bool Sound(const tv::KeyBindings& b) {
    for (int k = 0; k < tv::KeyCount; ++k) {
        if (b.keys[k][0] == 0 && b.keys[k][1] != 0) return false;
        for (int16_t sc : b.keys[k]) {
            if (sc == 0) continue;
            if (!tv::FindScancode(sc) || tv::BoundTo(b, sc) != k) return false;
        }
        if (b.keys[k][0] != 0 && b.keys[k][0] == b.keys[k][1]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tv::Settings s;
    std::string error;
    if (!tv::ParseSettings(text, s, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says where
        // What was kept of a damaged text must be whole settings all the same.
        if (text.find('\0') != std::string::npos) return 0;
    }
    if (!Sound(s.keys)) __builtin_trap();
    const std::string written = tv::FormatSettings(s);
    tv::Settings again;
    if (!tv::ParseSettings(written, again, error) || tv::FormatSettings(again) != written) __builtin_trap();
    if (again.keys != s.keys) __builtin_trap();

    // The keys screen: each two bytes a place clicked (any number, most of them no place) and a
    // scancode pressed for it.
    static tv::Platform platform;
    static tv::WorldPtr w = [] {
        tv::WorldPtr v = tv::NewWorld();
        v->platform = &platform;
        return v;
    }();
    w->Keys = s.keys;
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
        w->KeysChosen = data[i] % (2 * tv::KeyCount + 4);
        tv::BindChosenKey(*w, data[i + 1]);
        if (w->KeysChosen != 0 || !Sound(w->Keys)) __builtin_trap();
    }
    return 0;
}
