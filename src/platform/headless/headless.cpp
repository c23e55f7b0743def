#include "platform/headless/headless.h"

#include <cstdio>

#include "platform/crash.h"

namespace tv {

void StderrErrors::Report(const std::string& text) {
    reported.push_back(text);
    CrashNote("error: " + text);
    if (!quiet) std::fprintf(stderr, "error: %s\n", text.c_str());
}

void ScriptedInput::SetKey(const KeyboardKey& k, bool down) {
    if (down && down_.insert(k.scancode).second) {
        keyWentDown = true;
        if (lastDown_ == 0) lastDown_ = k.scancode;
    }
    if (!down) down_.erase(k.scancode);
}

void ScriptedInput::SetKey(Key k, bool down) {
    if (k < 0 || k >= KeyCount) return;
    if (const KeyboardKey* key = FindScancode(DefaultKeyBindings().keys[size_t(k)][0])) SetKey(*key, down);
}

}  // namespace tv
