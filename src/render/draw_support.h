// Small pieces shared by the terrain, objects and effects passes: the projection in wide
// arithmetic, item numbers and strengths from table contents, unit codes, and the pulse formulas.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "render/assets.h"
#include "render/canvas.h"
#include "render/render.h"
#include "world/cells.h"
#include "world/world.h"

namespace tv::draw {

// Far enough off the screen that any picture drawn there is invisible, near enough that adding
// a picture's offset or size stays inside int.
constexpr int64_t FarAway = int64_t(1) << 24;

inline int Coord(int64_t v) { return int(std::clamp(v, -FarAway, FarAway)); }

// How much of a cell the viewer sees. The game keeps side 1's sight alone, gathered over the
// whole game, which no later look could rebuild; a watcher through another side's eyes sees all.
inline int SeenAt(const Viewer& w, int64_t x, int64_t y) {
    return w.watch && w.Side != 1 ? 1 : w.game->MapLayers[Visibility][x][y];
}

// An item number computed from table contents; one outside int names no item.
inline int ItemNo(int64_t v) {
    return (v < 0 || v > std::numeric_limits<int32_t>::max()) ? -1 : int(v);
}

// A strength or opacity computed from table contents, kept inside int.
inline int Level(int64_t v) { return int(std::clamp<int64_t>(v, -1, 1 << 20)); }

// The cell projection in 64-bit arithmetic, so that no view or follow value can overflow.
inline ScreenPoint CellPos(const Viewer& w, int64_t x, int64_t y, int64_t shake) {
    const int64_t dx = x - w.ViewX, dy = y - w.ViewY;
    const int64_t fx = w.FollowDX, fy = w.FollowDY;
    return {Coord(350 + 50 * dx - 50 * dy - fx / 2 + fy / 2),
            Coord(29 * dx + 29 * dy - 49 - fy / 3 - fx / 3 + shake)};
}

inline ScreenPoint Shift(int64_t px, int64_t py) {
    return {Coord(px * 50 / 100 - py * 50 / 100), Coord(py * 29 / 100 + px * 29 / 100)};
}

// A cell whose layers may be read: on the playable map and inside the 500 x 500 storage.
inline bool OnPlayableMap(const Viewer& w, int64_t x, int64_t y) {
    return x >= 1 && x <= w.game->MapMaxX && x <= MapSize && y >= 1 && y <= w.game->MapMaxY && y <= MapSize;
}

// Real expressions are truncated toward zero before they reach a draw.
inline int Trunc(double v) { return int(std::trunc(v)); }

// The pulses of the hover feedback and the factory preview; counters are radians as they stand.
inline double HoverWave(int animA) { return std::sin(animA / 6.0); }
inline int CursorGlowStrength(int animA) { return 2 * Trunc(20 - 10 * std::cos(double(animA))); }
inline int HighlightStrength(int animA) { return Trunc(50 * HoverWave(animA) + 50); }
inline int LifeFrameStrength(int animA) { return Trunc(255 - 55 * HoverWave(animA)); }
inline int LifeLineStrength(int animA) { return Trunc(155 * HoverWave(animA) + 100); }
inline int ProductPulseStrength(int animC) { return Trunc(30 * std::sin(double(animC)) + 200); }

inline bool CanPaint(const Viewer& w) { return w.canvas != nullptr && w.assets != nullptr; }
inline const ImageList& List(const Viewer& w, int n) { return w.assets->lists[n]; }

}  // namespace tv::draw
