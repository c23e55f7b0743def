// Places that are drawn in one pass and clicked in another: both sides read them here.
#pragma once

#include "render/canvas.h"
#include "world/world.h"

namespace tv {

// A click on r, its right and bottom edges taken too.
constexpr bool ClickOn(Rect r, int x, int y) {
    return x >= r.left && x <= r.left + r.width && y >= r.top && y <= r.top + r.height;
}

// ---- Research panel ---------------------------------------------------------------------------
// At the panel's open position; while it slides, the panel's position is added to each top.

// The box of UpgradeTable row `row` (1 .. UpgradeRows): five columns of four.
constexpr Rect ResearchCell(int row) {
    const int column = (row - 1) / 4 + 1, line = (row - 1) % 4 + 1;
    return {100 * column + 55, 100 * line - 45, 90, 90};
}
constexpr Rect ResearchBuy{455, 455, 90, 90};
constexpr Rect ResearchBack{555, 455, 90, 90};

}  // namespace tv
