// The window's geometry without any device: the scaling modes, fitting a window to the desktop,
// and where the 800x600 picture sits inside a window. The SDL platform and the settings use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

enum class ScaleMode { Smooth, Sharp, Integer };

std::optional<ScaleMode> ParseScaleMode(std::string_view name);
const char* ScaleModeName(ScaleMode m);

// 800x600 scaled down at most by half.
constexpr int MinWindowW = 400;
constexpr int MinWindowH = 300;
// The largest --window scale taken at all; the desktop usually lowers it further.
constexpr int MaxWindowScale = 16;

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
};

// What the window is doing, as the platform reports it: full screen or not, and the place and
// inside size it has (or will have again) as a window.
struct WindowPlace {
    bool fullscreen = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowPlace&) const = default;
};

// The window's inside for `scale` times 800x600 on a desktop whose usable area is `area`: the
// scale is lowered to the largest that fits, and below 1 the picture's aspect is kept down to
// the smallest window. `lowered` tells whether it had to give way.
struct WindowFit {
    int w = 0, h = 0;
    int scale = 1;  // the whole scale used, 0 when even scale 1 did not fit
    bool lowered = false;
};
WindowFit FitWindow(int scale, const Area& area);
// A remembered inside size, made to fit the area and to be no smaller than the smallest window.
WindowFit FitSize(int w, int h, const Area& area);

// Where the picture lands in a window of w x h: the largest aspect-kept rectangle, or for the
// integer mode the largest whole multiple (scaled down to fit when the window is smaller).
Area PictureRect(int w, int h, ScaleMode mode);

// A pointer position in the window's own pixels, as a picture pixel; nothing when it lies on
// the borders around the picture or outside the window.
struct PicturePoint {
    int x = 0, y = 0;
};
std::optional<PicturePoint> WindowToPicture(int x, int y, int w, int h, ScaleMode mode);

// True when most of `r` lies on `screen`: a remembered place on a monitor that is gone is not used.
bool MostlyOn(const Area& r, const Area& screen);

}  // namespace tv
