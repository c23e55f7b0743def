// The real platform: an SDL2 window with the 800x600 picture scaled and letterboxed, keyboard,
// mouse and a game controller, SDL2_mixer for the music and the effects.
#pragma once

#include <memory>
#include <string>

#include "platform/disk_files.h"
#include "platform/platform.h"

namespace tv {

struct SdlOptions {
    bool window = false;   // a window instead of full screen on the desktop
    int scale = 1;         // window size in multiples of 800x600
};

class SdlPlatform {
public:
    // Throws GameError when SDL's video cannot start. No audio device is not an error: the game
    // then runs silent after one warning on stderr.
    SdlPlatform(const std::string& dataFolder, const SdlOptions& options);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Platform& platform() { return platform_; }
    bool silent() const { return silent_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Platform platform_;
    bool silent_ = false;
};

}  // namespace tv
