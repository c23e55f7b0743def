// The objects pass's car lookup. The plain form checks all 500 cars for every drawn cell; the
// pass instead sorts the cars once per frame into the 512 cells of its window, which paints the
// same cars in the same order (ascending number within a cell).
#pragma once

#include <cstdint>

#include "world/world.h"

namespace tv {

struct CarBuckets {
    static constexpr int Cells = 16 * 2 * 16;  // a = -4..11, b = 0..1, c = -4..11
    int16_t head[Cells];                        // first car of each window cell, 0 = none
    int16_t next[CarCount + 1];                 // next car of the same cell, 0 = none
};

// Index of window cell (a, b, c), the objects pass's loop variables.
constexpr int WindowCell(int a, int b, int c) { return ((a + 4) * 2 + b) * 16 + (c + 4); }

void BuildCarBuckets(const Viewer& w, CarBuckets& out);

// The objects pass with the car scan exactly as written (every car for every cell); the
// reference that DrawWorldObjects is checked and timed against.
void DrawWorldObjectsLiteral(const Viewer& w);

}  // namespace tv
