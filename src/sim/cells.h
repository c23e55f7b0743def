// Cell access for the robot and building rules. Positions come from map files and can be
// anywhere, so every read and write goes through these and never leaves the 500 x 500 storage.
#pragma once

#include <cstdint>
#include <limits>

#include "world/world.h"

namespace tv {

// What an off-map cell reads as: blocked and taken for movement, empty for everything else.
constexpr int32_t OffMapBlocked = 11;   // a Mask value that blocks
constexpr int32_t OffMapTaken = Reserved;

inline bool OnMap64(int64_t x, int64_t y) { return x >= 1 && x <= MapSize && y >= 1 && y <= MapSize; }

inline int32_t CellValue(const World& w, int layer, int64_t x, int64_t y, int32_t outside) {
    return OnMap64(x, y) ? w.MapLayers[layer][x][y] : outside;
}

inline void SetCell(World& w, int layer, int64_t x, int64_t y, int32_t v) {
    if (OnMap64(x, y)) w.MapLayers[layer][x][y] = v;
}

// Arithmetic on record fields that a file may have filled with extreme values.
inline int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// A heading after a turn step, wrapped into 1 .. 8.
inline int32_t WrapHeading(int64_t h) {
    if (h <= 0) return Headings;
    if (h >= Headings + 1) return 1;
    return int32_t(h);
}

inline int UnitCode(int side, int slot) { return (side - 1) * SlotCount + slot; }

}  // namespace tv
