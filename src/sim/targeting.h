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
TargetChoice SearchTarget(const Game& w, int side, int x, int y, int r);

// The same answer while a unit pass is live: where every unit code in the window stands on its
// unit's recorded cell (Game::TargetBlockMark), by the nearest rings among many enemies and by
// the columns the pass's block records name; where one does not, by the cells they name; the
// plain search outside a pass. The column scan takes AVX2 where the processor has it.
TargetChoice SearchTargetInPass(Game& w, int side, int x, int y, int r);
// The same with the column scan built for the baseline instructions, whatever the processor has.
TargetChoice SearchTargetInPassBaseline(Game& w, int side, int x, int y, int r);

// The unit pass of the tick opens and closes the ring search's record around it.
void BeginTargetPass(Game& w);
void EndTargetPass(Game& w);

}  // namespace tv
