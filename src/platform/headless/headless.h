// The null platform: no window, no audio device, a virtual clock, input from a script. The media
// player and the wave device record what they were asked, for tests and dumps.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk_files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/silent_media.h"

namespace tv {

class VirtualClock : public Clock {
public:
    uint64_t NowMs() override { return now_; }
    void SleepUntil(uint64_t ms) override { now_ = std::max(now_, ms); }
    // A fixed calendar (1 January 2026, 00:00) that runs with virtual time, so runs repeat.
    int64_t LocalCalendarSeconds() override { return 1767225600 + int64_t(now_ / 1000); }

private:
    uint64_t now_ = 0;
};

class HeadlessDisplay : public Display {
public:
    bool CanDraw() override { return canDraw; }
    void Present(const uint16_t* pixels) override {
        if (keepFrames) last.assign(pixels, pixels + size_t(ScreenW) * ScreenH);
        ++presented;
    }
    // The frame kept is the canvas's own buffer, exchanged for the one kept before: no copy.
    bool TakeFrame(std::vector<uint16_t>& pixels) override {
        if (!keepFrames) return false;
        if (last.size() != pixels.size()) last.assign(pixels.size(), 0);
        last.swap(pixels);
        ++presented;
        return true;
    }
    void SetTitle(const std::string& t) override { title = t; }
    void ToggleFullscreen() override { fullscreen = !fullscreen; }
    void Initialise() override {
        if (failInitialise) throw GameError("The display mode 800 x 600 x 16 cannot be set");
        initialised = true;
    }

    bool canDraw = true, initialised = false, fullscreen = true, failInitialise = false;
    std::string title;
    std::vector<uint16_t> last;  // the last presented frame
    bool keepFrames = true;      // off for a run that takes no screenshot: nothing reads `last`
    uint64_t presented = 0;
};

class ScriptedInput : public Input {
public:
    void Update() override {
        anyPressed_ = keyWentDown;
        keyWentDown = false;
        typed_.swap(pendingText);
        pendingText.clear();
        pressedScancode_ = lastDown_;
        lastDown_ = 0;
    }
    int PointerX() override { return x; }
    int PointerY() override { return y; }
    bool ScancodeHeld(int scancode) override { return down_.contains(scancode); }
    bool AnyKeyPressed() override { return anyPressed_; }
    int PressedScancode() override { return pressedScancode_; }
    // A key of the keyboard (KeyboardKeys) down or up.
    void SetKey(const KeyboardKey& k, bool down);
    // The first key bound to game key `k` by default, down or up.
    void SetKey(Key k, bool down);
    bool PointerInPicture() override { return inPicture; }
    void WantText(bool on) override { wantText = on; }
    std::string_view Typed() override { return wantText ? std::string_view(typed_) : std::string_view(); }
    // The runner's `type`: text as the keyboard's text input gives it, for the next Update().
    void Type(std::string_view text);
    void Pump() override {}
    bool TakeClick() override {
        if (clicks == 0) return false;
        --clicks;
        return true;
    }
    bool Active() override { return active; }
    bool QuitRequested() override { return quit; }
    void KeepOpen() override { quit = false; }

    int x = 0, y = 0;
    bool inPicture = true;
    bool keyWentDown = false;  // since the last Update()
    int clicks = 0;
    bool active = true, quit = false;
    bool wantText = false;
    std::string pendingText;

private:
    std::string typed_;
    std::set<int> down_;  // scancodes
    bool anyPressed_ = false;
    int lastDown_ = 0, pressedScancode_ = 0;
};

class RecordingWaves : public WaveDevice {
public:
    void Load(std::vector<Sound> sounds) override { sounds_ = std::move(sounds); }
    int Count() const override { return int(sounds_.size()); }
    void Play(int n) override { played.push_back(n); }
    const std::vector<Sound>& Sounds() const { return sounds_; }

    std::vector<int> played;

private:
    std::vector<Sound> sounds_;
};

class StderrErrors : public ErrorReport {
public:
    void Report(const std::string& text) override;
    std::vector<std::string> reported;
    bool quiet = false;
};

// All of the above over one data folder.
struct HeadlessPlatform {
    explicit HeadlessPlatform(const std::string& dataFolder)
        : files(dataFolder), media(files, clock) {
        platform.display = &display;
        platform.input = &input;
        platform.clock = &clock;
        platform.media = &media;
        platform.waves = &waves;
        platform.files = &files;
        platform.errors = &errors;
    }
    VirtualClock clock;
    HeadlessDisplay display;
    ScriptedInput input;
    DiskFiles files;
    SilentMediaPlayer media;
    RecordingWaves waves;
    StderrErrors errors;
    Platform platform;
};

}  // namespace tv
