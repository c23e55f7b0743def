// The seam: the only place where the outside world comes in. Everything above it is the same
// code for the SDL build and the headless one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/basics.h"
#include "platform/files.h"

namespace tv {

// The picture. Called by the frame routine only.
struct Display {
    virtual ~Display() = default;
    // False while the surface cannot take a frame (before set-up, minimised); the frame then does no work.
    virtual bool CanDraw() = 0;
    // Shows a finished 800x600 RGB565 frame (scaled and letterboxed by the implementation).
    virtual void Present(const uint16_t* pixels) = 0;
    // Shows a finished frame by taking its buffer (ScreenW x ScreenH pixels) as it is, and hands
    // back a buffer of the same size whose pixels are any. False: nothing was taken, and the
    // frame is to be shown by Present.
    virtual bool TakeFrame(std::vector<uint16_t>& pixels) {
        (void)pixels;
        return false;
    }
    virtual void SetTitle(const std::string& title) = 0;
    virtual void ToggleFullscreen() = 0;
    // Enter the game's display mode (start-up's last step); throws GameError when it cannot.
    virtual void Initialise() = 0;
};

// Pointer, keys and clicks. Update() is called once per frame by PollKeys; the rest reads its result.
struct Input {
    virtual ~Input() = default;
    virtual void Update() = 0;
    // Pointer position in screen pixels, clamped to 0..799, 0..599.
    virtual int PointerX() = 0;
    virtual int PointerY() = 0;
    // Held state of a key of the keyboard by its scancode (platform/keyboard.h) as of the last
    // Update(). A key pressed and let go since the Update() before counts as held once.
    virtual bool ScancodeHeld(int scancode) = 0;
    // A controller's first button, which acts as Esc.
    virtual bool ControllerFirstButton() { return false; }
    // The scancode of a key that went down since the Update() before (as of the last Update()),
    // 0 for none: the key a player binds on the keys screen.
    virtual int PressedScancode() { return 0; }
    // The key's label in the keyboard layout in use ("Q", or "Й" on a Russian one); the
    // scancode's name where the layout gives none.
    virtual std::string KeyLabel(int scancode);
    // Some key, any at all and not only the bound ones, went down since the Update() before (as
    // of the last Update()): "press any key".
    virtual bool AnyKeyPressed() = 0;
    // False while the pointer is off the picture (outside the window, or on the borders around
    // the picture); the position then stays where it was, and the edges do not scroll.
    virtual bool PointerInPicture() { return true; }
    // Text fields: while a screen asks for text, what was typed since the Update() before (as of
    // the last Update()) in UTF-8, the editing keys where they came in it: '\b' Backspace, '\r'
    // Enter. Empty while no text is asked for (the keys then are only keys).
    virtual void WantText(bool on) { (void)on; }
    virtual std::string_view Typed() { return {}; }
    // Called by the scheduler between frames: takes in the system's events (clicks, focus, quit,
    // Alt+Enter). Returns true when a click is waiting.
    virtual void Pump() = 0;
    virtual bool TakeClick() = 0;       // consumes one waiting click
    virtual bool Active() = 0;          // the application has the focus
    virtual bool QuitRequested() = 0;
    // The request came from a signal (SIGTERM, SIGINT), not from the player: no question then.
    virtual bool QuitSignalled() { return false; }
    // The program was asked to close and stays open (the player is asked first): the request is
    // forgotten, and the next one is seen anew.
    virtual void KeepOpen() {}
};

// Milliseconds; the scheduler sleeps (real) or jumps (virtual) to the next due time.
struct Clock {
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepUntil(uint64_t ms) = 0;
    // The local date and time as seconds counted like Unix time (for "saved on" labels only;
    // nothing in the game's rules reads it).
    virtual int64_t LocalCalendarSeconds();
};

// The music player: one open track at a time. Errors throw GameError with the media system's text.
struct MediaPlayer {
    virtual ~MediaPlayer() = default;
    virtual void SetFileName(const std::string& name) = 0;
    virtual const std::string& FileName() const = 0;
    virtual void Open() = 0;       // closes the previous file first
    virtual void Play() = 0;
    virtual void Stop() = 0;       // keeps the position
    virtual bool IsOpen() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual int64_t Position() = 0;  // ms; throws "No MCI device open" when closed
    virtual int64_t Length() = 0;    // ms; throws "No MCI device open" when closed
    // Moves the open track to ms (clamped to its length); a stopped track starts there on Play.
    // A player that cannot seek throws GameError.
    virtual void Seek(int64_t ms);
};

// Effects: play item n without waiting, overlapping; dropped when no voice is free.
struct WaveDevice {
    virtual ~WaveDevice() = default;
    virtual void Load(std::vector<Sound> sounds) = 0;
    virtual int Count() const = 0;
    virtual void Play(int n) = 0;
};

// An unhandled error: its text is shown, the sequence that raised it has ended, the program goes on.
struct ErrorReport {
    virtual ~ErrorReport() = default;
    virtual void Report(const std::string& text) = 0;
};

// The devices of a run that has none (platform/null): they show, play and read nothing. Every
// slot of a Platform starts on them, so a slot is never empty and no caller has to ask.
Display& NullDisplayDevice();
Input& NullInputDevice();
Clock& NullClockDevice();
MediaPlayer& NullMediaDevice();
WaveDevice& NullWaveDevice();
Files& NullFilesDevice();
ErrorReport& NullErrorDevice();

struct Platform {
    Display* display = &NullDisplayDevice();
    Input* input = &NullInputDevice();
    Clock* clock = &NullClockDevice();
    MediaPlayer* media = &NullMediaDevice();
    WaveDevice* waves = &NullWaveDevice();
    Files* files = &NullFilesDevice();
    ErrorReport* errors = &NullErrorDevice();
};

}  // namespace tv
