// The target search of LookAndFire, exposed so it can be checked against its plain form.
#pragma once

#include "world/world.h"

namespace tv {

struct TargetChoice {
    bool found = false;
    int side = 0, slot = 0;
    int distance = 999;  // CellDistance to the chosen unit's recorded cell
};

// The nearest enemy unit whose code lies in the (2r + 1)^2 window around (x, y): cells outside
// 1 .. 499 are skipped, distance is measured to the unit's own X, Y, first found wins ties.
TargetChoice SearchTarget(const World& w, int side, int x, int y, int r);

}  // namespace tv
