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
    if (down && down_.insert(k.scancode).second) keyWentDown = true;
    if (!down) down_.erase(k.scancode);
    if (k.bound == KeyCount) return;
    bool any = false;
    for (const KeyboardKey& other : KeyboardKeys())
        if (other.bound == k.bound && down_.contains(other.scancode)) any = true;
    held[k.bound] = any;
}

}  // namespace tv
