#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/crash.h"

namespace tv {

void StderrErrors::Report(const std::string& text) {
    reported.push_back(text);
    CrashNote("error: " + text);
    if (!quiet) std::fprintf(stderr, "error: %s\n", text.c_str());
}

// As SDL's text input: a few frames' worth at most waits for the next Update().
constexpr size_t TextWaiting = 256;

void ScriptedInput::Type(std::string_view text) {
    if (wantText) pendingText.append(text.substr(0, TextWaiting - std::min(TextWaiting, pendingText.size())));
}

void ScriptedInput::SetKey(const KeyboardKey& k, bool down) {
    // The editing keys reach a text field as SDL's keys do.
    if (down && !down_.contains(k.scancode)) {
        if (k.scancode == EditBackspace) Type("\b");
        if (k.scancode == EditEnter) Type("\r");
    }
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
