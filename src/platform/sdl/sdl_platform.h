// The real platform: an SDL2 window with the 800x600 picture scaled and letterboxed, keyboard,
// mouse and a game controller, SDL2_mixer for the music and the effects.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/disk_files.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace tv {

struct SdlOptions {
    bool window = false;  // a window instead of full screen on the desktop
    int scale = 1;        // window size in multiples of 800x600, lowered to fit the desktop
    // A size the player gave the window before; used instead of `scale` when set.
    int windowW = 0, windowH = 0;
    std::optional<int> windowX = std::nullopt, windowY = std::nullopt;  // its place before
    ScaleMode scaleMode = ScaleMode::Smooth;
    bool grab = false;  // confine the pointer in a window too (always in full screen)
};

class SdlPlatform {
public:
    // Throws GameError when SDL's video cannot start, and when there is no display (SDL's
    // off-screen or dummy driver only when SDL_VIDEODRIVER asks for it). No audio device is not
    // an error: the game then runs silent after one warning on stderr.
    SdlPlatform(const std::string& dataFolder, const SdlOptions& options);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Platform& platform() { return platform_; }
    bool silent() const { return silent_; }
    // Full screen or not, and the place and size of the window when it is one.
    WindowPlace Place() const;
    // True while the pointer is confined to the picture.
    bool PointerConfined() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Platform platform_;
    bool silent_ = false;
};

}  // namespace tv
