// The null platform: a device for every slot of the seam that does nothing. A Platform starts on
// these; a run without a window, a sound card or a folder keeps them.
#pragma once

#include "platform/platform.h"

namespace tv {

// Frames are drawn (the surface always takes one) and shown nowhere.
class NullDisplay : public Display {
public:
    bool CanDraw() override { return true; }
    void Present(const uint16_t*) override {}
    void SetTitle(const std::string&) override {}
    void ToggleFullscreen() override {}
    void Initialise() override {}
};

// No pointer movement, no keys, no clicks; the application always has the focus.
class NullInput : public Input {
public:
    void Update() override {}
    int PointerX() override { return 0; }
    int PointerY() override { return 0; }
    bool ScancodeHeld(int) override { return false; }
    bool AnyKeyPressed() override { return false; }
    void Pump() override {}
    bool TakeClick() override { return false; }
    bool Active() override { return true; }
    bool QuitRequested() override { return false; }
};

// Time stands still at 0 and sleeping returns at once.
class NullClock : public Clock {
public:
    uint64_t NowMs() override { return 0; }
    void SleepUntil(uint64_t) override {}
};

// A player with no device: nothing ever opens, so the position and the length throw.
class NullMediaPlayer : public MediaPlayer {
public:
    void SetFileName(const std::string&) override {}
    const std::string& FileName() const override { return name_; }
    void Open() override {}
    void Play() override {}
    void Stop() override {}
    bool IsOpen() const override { return false; }
    bool IsPlaying() const override { return false; }
    int64_t Position() override { throw GameError("No MCI device open"); }
    int64_t Length() override { throw GameError("No MCI device open"); }

private:
    const std::string name_;
};

// Holds no sounds, so every effect number is past the list.
class NullWaves : public WaveDevice {
public:
    void Load(std::vector<Sound>) override {}
    int Count() const override { return 0; }
    void Play(int) override {}
};

// An empty folder.
class NullFiles : public Files {
public:
    std::vector<uint8_t> ReadAll(const std::string&, size_t) override { throw GameError("File not found"); }
    std::vector<uint8_t> ReadBlock(const std::string&, size_t) override { throw GameError("File not found"); }
    bool Exists(const std::string&) override { return false; }
    std::vector<std::string> List(const std::string&) override { return {}; }
};

// Errors go unseen; the sequence that raised one has still ended.
class NullErrorReport : public ErrorReport {
public:
    void Report(const std::string&) override {}
};

}  // namespace tv
