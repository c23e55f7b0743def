// The player's settings, kept between runs in $XDG_CONFIG_HOME/tarvoss/settings.ini: what the
// file holds, what this run uses (the file with the command line laid over it), and the writes
// that follow a change made in the game. Only the real game reads them; headless runs never do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/window.h"
#include "world/world.h"

namespace tv {

struct Settings {
    bool music = true;
    bool effects = true;
    bool cars = true;  // the ambient cars, as CarsOn
    int skin = 1;  // 1 or 2, as SkinChoice
    AutosaveEvery autosave = AutosaveEvery::Day;
    bool distinctColours = false;  // side colours kept apart for red-green colour blindness
    bool fullscreen = true;
    int scale = 1;  // the window's size in multiples of 800x600 when no size is remembered
    ScaleMode scaleMode = ScaleMode::Smooth;
    bool grab = false;  // confine the pointer in a window too
    std::string language;  // chosen in the game; empty: the locale decides
    // The window's place and inside size, once the player has had one.
    std::optional<int> windowX, windowY, windowW, windowH;
    // What the player last hosted and joined a network game with (empty, 0: never).
    std::string netName, netAddress;
    int hostPort = 0, joinPort = 0;
    // The keys: bit k of keysSet for each game key the player bound (only those are written);
    // the others are the defaults.
    KeyBindings keys = DefaultKeyBindings();
    uint32_t keysSet = 0;
    std::optional<int> scrollSpeed;  // 1 .. ScrollSpeeds, as ScrollSpeed; absent: the default
    bool operator==(const Settings&) const = default;
};

// The file's text; every key is written, the language, place and size only when known, the
// bindings and the scrolling speed only when the player chose them.
std::string FormatSettings(const Settings& s);
// Reads the [game] section over the defaults, value by value: a line that does not parse, a line
// too long to read whole (comments may be of any length) or a value out of its range is left at
// its default and named in `error` (false), the other values are kept; unknown keys and sections
// are skipped, so a newer game's file still reads. Bytes that are no text (a NUL) are refused
// whole, `out` untouched.
bool ParseSettings(const std::string& text, Settings& out, std::string& error);

// The settings' part of the viewer (what Apply puts in, without the music's stop).
void ApplySettings(const Settings& s, Viewer& w);

// $XDG_CONFIG_HOME/tarvoss/settings.ini; empty when there is no home folder at all.
std::filesystem::path SettingsFile();
// The file's settings: the defaults when it does not exist, and also when it cannot be read or
// is damaged, `warning` then saying why.
Settings LoadSettings(const std::filesystem::path& file, std::string& warning);
bool SaveSettings(const std::filesystem::path& file, const Settings& s, std::string& error);

// Stands in for the music player during start-up when the music is off: the opening track is
// opened as always, but not started, so not a note of it is heard. Everything else passes on.
class OpenWithoutPlaying : public MediaPlayer {
public:
    explicit OpenWithoutPlaying(MediaPlayer& real) : real_(real) {}
    void SetFileName(const std::string& name) override { real_.SetFileName(name); }
    const std::string& FileName() const override { return real_.FileName(); }
    void Open() override { real_.Open(); }
    void Play() override {
        if (!real_.IsOpen()) real_.Play();  // its error, as ever
    }
    void Stop() override { real_.Stop(); }
    bool IsOpen() const override { return real_.IsOpen(); }
    bool IsPlaying() const override { return real_.IsPlaying(); }
    int64_t Position() override { return real_.Position(); }
    int64_t Length() override { return real_.Length(); }

private:
    MediaPlayer& real_;
};

// Holds both forms and writes the file when the player changes a setting in the game. A
// command-line choice stays in this run only, unless the player changes that very setting.
class SettingsKeeper {
public:
    SettingsKeeper(std::filesystem::path file, const Settings& stored, const Settings& run);

    const Settings& run() const { return run_; }
    const Settings& stored() const { return stored_; }
    // One change by the player (the language work's way in): both forms, then the file.
    template <class Edit>
    void Change(Edit edit) {
        edit(run_);
        Settings next = stored_;
        edit(next);
        if (next == stored_) return;
        stored_ = next;
        Write();
    }

    // Puts this run's sound, cars, skin, keys, scrolling and network forms into the world after
    // start-up (music off stops the track).
    void Apply(Viewer& w) const;
    // After each instant of the game: the options and setup screens' choices, and the name,
    // address and ports of the last network game hosted or joined.
    void Observe(const Viewer& w);
    // After each instant: full screen and the window's place. A window being dragged moves
    // many times; the file is written once it has been still for `settleMs`.
    void ObserveWindow(const WindowPlace& p, uint64_t nowMs, uint64_t settleMs = 1000);
    // At the end of the run: a window change still waiting is written.
    void Flush();
    // The last write's error, empty after a good one (each failure is also printed once).
    const std::string& error() const { return error_; }
    int writes() const { return writes_; }

private:
    void Write();
    void TakeWindow(const WindowPlace& p);

    std::filesystem::path file_;
    Settings stored_, run_;
    // What Observe saw of the viewer at its last look; none before the first.
    struct Seen {
        int music = 0, effects = 0, cars = 0, skin = 0, colours = 0, scroll = 0;
        AutosaveEvery autosave = AutosaveEvery::Day;
        KeyBindings keys{};
        std::string language;
        NetForms::Used net;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> seen_;
    std::optional<WindowPlace> lastPlace_;
    WindowPlace base_;
    bool placePending_ = false;
    uint64_t placeSince_ = 0;
    std::string error_;
    int writes_ = 0;
};

}  // namespace tv
