// Cell and field arithmetic shared by the rules, the drawing, the sound and the tools. Positions
// and field values come from map files and can be anything, so every read and write of a layer
// goes through these and never leaves the 500 x 500 storage, and sums stop at the int32 ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "world/world.h"

namespace tv {

// What an off-map cell reads as: blocked and taken for movement, empty for everything else.
constexpr int32_t OffMapBlocked = 11;   // a Mask value that blocks
constexpr int32_t OffMapTaken = Reserved;

// Wide coordinates, so that a neighbour of a value near the int32 ends is still just "off the map".
inline bool OnMap(int64_t x, int64_t y) { return x >= 1 && x <= MapSize && y >= 1 && y <= MapSize; }

// Layer value of a cell, or `outside` when (x, y) lies off the storage.
inline int32_t CellAt(const Game& w, int layer, int64_t x, int64_t y, int32_t outside = 0) {
    return OnMap(x, y) ? w.MapLayers[layer][x][y] : outside;
}

// Writes are dropped off the storage.
inline void SetCell(Game& w, int layer, int64_t x, int64_t y, int32_t v) {
    if (OnMap(x, y)) w.MapLayers[layer][x][y] = v;
}

// A sum of record fields, stopped at the ends of int32.
inline int32_t Saturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A heading after a turn step, wrapped into 1 .. 8.
inline int32_t WrapHeading(int64_t h) {
    if (h <= 0) return Headings;
    if (h >= Headings + 1) return 1;
    return int32_t(h);
}

// ---- Unit codes: the Occupant value of a unit, 1 .. 3000 -----------------------------------------
inline int UnitCode(int side, int slot) { return (side - 1) * SlotCount + slot; }

inline bool IsUnitCode(int64_t code) { return code >= 1 && code <= int64_t(SideCount) * SlotCount; }

struct UnitRef {
    int side, slot;
};
// Side and slot of a unit code; {0, 0} for any value that is not one.
inline UnitRef DecodeUnitCode(int64_t code) {
    if (!IsUnitCode(code)) return {0, 0};
    const int side = int((code - 1) / SlotCount) + 1;
    return {side, int(code - int64_t(SlotCount) * (side - 1))};
}

// Every write of the Occupant layer by the rules goes through here, so that the target search's
// unit counts and unit cells of the blocks it has read in this pass stay those of the layer.
inline void SetOccupant(Game& w, int64_t x, int64_t y, int32_t v) {
    if (!OnMap(x, y)) return;
    int32_t& cell = w.MapLayers[Occupant][x][y];
    const int bx = int(x) / Game::TargetBlock, by = int(y) / Game::TargetBlock;
    if (w.TargetPassLive == 1 && w.TargetBlockMark[bx][by] >> 1 == w.TargetEpoch) {
        // Unsigned counts: a write that no count saw come in cannot make them undefined.
        uint16_t* n = w.TargetBlockUnits[bx][by];
        if (IsUnitCode(cell)) --n[0], --n[(cell - 1) / SlotCount + 1];
        if (IsUnitCode(v)) ++n[0], ++n[(v - 1) / SlotCount + 1];
        uint16_t& rows = w.TargetUnitRows[x][by];
        const uint16_t bit = uint16_t(1u << (y % Game::TargetBlock));
        rows = IsUnitCode(v) ? uint16_t(rows | bit) : uint16_t(rows & ~bit);
        const uint16_t column = uint16_t(1u << (x % Game::TargetBlock));
        uint16_t& columns = w.TargetUnitColumns[bx][by];
        columns = rows != 0 ? uint16_t(columns | column) : uint16_t(columns & ~column);
    }
    cell = v;
}

// Chebyshev distance. Inline: the target search measures every enemy in its window with it.
inline int CellDistance(int x1, int y1, int x2, int y2) {
    int64_t dx = static_cast<int64_t>(x2) - x1;
    int64_t dy = static_cast<int64_t>(y2) - y1;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    // Only coordinates from a broken file get this far; saturate instead of wrapping.
    return static_cast<int>(std::min<int64_t>(std::max(dx, dy), std::numeric_limits<int32_t>::max()));
}

}  // namespace tv
