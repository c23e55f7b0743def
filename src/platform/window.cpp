/*
 * Integer arithmetic sizes the window and places the picture in it, with no state kept between
 * calls. FitWindow starts from a whole scale and FitSize from a remembered size; in both, the
 * smallest window outranks the desktop area. PictureRect lays the picture inside the window, and
 * WindowToPicture inverts that rectangle, so both need the same size and mode.
 */
#include "platform/window.h"

#include <algorithm>

#include "platform/basics.h"

namespace tv {

std::optional<ScaleMode> ParseScaleMode(std::string_view name) {
    if (name == "smooth") return ScaleMode::Smooth;
    if (name == "sharp") return ScaleMode::Sharp;
    if (name == "integer") return ScaleMode::Integer;
    return std::nullopt;
}

const char* ScaleModeName(ScaleMode m) {
    switch (m) {
        case ScaleMode::Sharp: return "sharp";
        case ScaleMode::Integer: return "integer";
        default: return "smooth";
    }
}

namespace {
// The largest 4:3 inside of at most w x h, but never under the smallest window.
WindowFit Shrink(int w, int h) {
    WindowFit f;
    f.lowered = true;
    f.scale = 0;
    // The tighter side decides: 1024 x 576 gives min(1024, 768) = 768 wide, then 576 high.
    f.w = std::max(MinWindowW, std::min(w, h * ScreenW / ScreenH));
    f.h = f.w * ScreenH / ScreenW;
    return f;
}
}  // namespace

WindowFit FitWindow(int scale, const Area& area) {
    WindowFit f;
    scale = std::clamp(scale, 1, MaxWindowScale);
    const int fits = std::min(area.w / ScreenW, area.h / ScreenH);
    if (fits < 1) return Shrink(area.w, area.h);
    f.scale = std::min(scale, fits);
    // Measured against the clamped request: 3 on 1920 x 1080 fits once, so it becomes 1 and counts
    // as lowered.
    f.lowered = f.scale < scale;
    f.w = ScreenW * f.scale;
    f.h = ScreenH * f.scale;
    return f;
}

WindowFit FitSize(int w, int h, const Area& area) {
    WindowFit f;
    f.scale = 0;
    f.w = std::max(w, MinWindowW);
    f.h = std::max(h, MinWindowH);
    if (f.w > area.w || f.h > area.h) {
        // Keep the remembered shape as far as the area allows.
        f.w = std::max(MinWindowW, std::min(f.w, area.w));
        f.h = std::max(MinWindowH, std::min(f.h, area.h));
        f.lowered = true;
    }
    return f;
}

Area PictureRect(int w, int h, ScaleMode mode) {
    Area r;
    if (w <= 0 || h <= 0) return r;
    const int whole = std::min(w / ScreenW, h / ScreenH);
    if (mode == ScaleMode::Integer && whole >= 1) {
        r.w = ScreenW * whole;
        r.h = ScreenH * whole;
    } else if (int64_t(w) * ScreenH <= int64_t(h) * ScreenW) {
        r.w = w;
        r.h = int(int64_t(w) * ScreenH / ScreenW);
    } else {
        // The window is wider than 4:3: 1000 x 600 gives an 800 x 600 picture with 100 columns
        // free on each side.
        r.h = h;
        r.w = int(int64_t(h) * ScreenW / ScreenH);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

std::optional<PicturePoint> WindowToPicture(int x, int y, int w, int h, ScaleMode mode) {
    const Area r = PictureRect(w, h, mode);
    // The right and bottom edges are exclusive, which keeps the scaled result below 800 and 600.
    if (r.w <= 0 || r.h <= 0 || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return std::nullopt;
    return PicturePoint{int(int64_t(x - r.x) * ScreenW / r.w), int(int64_t(y - r.y) * ScreenH / r.h)};
}

bool MostlyOn(const Area& r, const Area& screen) {
    const int x1 = std::max(r.x, screen.x), y1 = std::max(r.y, screen.y);
    const int x2 = std::min(r.x + r.w, screen.x + screen.w), y2 = std::min(r.y + r.h, screen.y + screen.h);
    // Without this, two negative overlaps would multiply into a positive area.
    if (x2 <= x1 || y2 <= y1) return false;
    return int64_t(x2 - x1) * (y2 - y1) * 2 >= int64_t(r.w) * r.h;
}

}  // namespace tv
