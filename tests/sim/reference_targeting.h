// LookAndFire written plainly, step by step as the rules put it: the yardstick for the fast
// target search in src/sim/targeting.cpp (tests and bench/targeting_bench.cpp).
#pragma once

#include <cstdint>

#include "sim/sim.h"
#include "sim/targeting.h"
#include "world/world.h"

namespace tv::test::sim::reference {

// The unit code decoding of the combat rules, kept here so this yardstick stands on its own.
inline UnitRef DecodeCode(int code) {
    // Codes start at 1, hence the - 1: code 500 is side 1, slot 500, and code 501 is side 2, slot
    // 1.
    const int side = (code - 1) / 500 + 1;
    return {side, code - 500 * (side - 1)};
}

// Slots 1 to 400 start at 4 and reach 9 with the three flags at 1; other slots go from 6 to 9.
inline int FireRangeOf(const Game& w, int side, int slot) {
    const uint8_t* f = w.UpgradeFlags[side];
    if (slot >= 1 && slot <= 400) return 4 + 2 * f[11] + 2 * f[12] + f[15];
    return 6 + 3 * f[16];
}

// Scans the square column by column. The strict comparison keeps the first unit found among
// equally near ones, so the scan order decides ties.
inline TargetChoice SearchTarget(const Game& w, int side, int ux, int uy, int r) {
    TargetChoice t;
    int best = 999;
    for (int64_t x = int64_t(ux) - r; x <= int64_t(ux) + r; ++x) {
        for (int64_t y = int64_t(uy) - r; y <= int64_t(uy) + r; ++y) {
            if (x < 1 || x > 499 || y < 1 || y > 499) continue;
            const int32_t v = w.MapLayers[Occupant][x][y];
            if (v >= 1 && v <= 3000) {
                const UnitRef e = DecodeCode(v);
                if (e.side != side) {
                    // The distance goes to the position in the unit's record, not to the cell
                    // where its code was found.
                    const int d = CellDistance(ux, uy, w.ROBOTS[e.side][e.slot][X], w.ROBOTS[e.side][e.slot][Y]);
                    if (d < best) {
                        best = d;
                        t = {true, e.side, e.slot, d};
                    }
                }
            }
        }
    }
    return t;
}

// One call either turns the turret by one step or acts on the target, never both. Without a target
// the turret turns back to the robot's heading.
inline void LookAndFire(Game& w, int side, int slot) {
    int32_t* u = w.ROBOTS[side][slot];
    const int turret = u[TurretR];
    int wanted = u[R];
    const int r = FireRangeOf(w, side, slot);
    const TargetChoice t = reference::SearchTarget(w, side, u[X], u[Y], r);
    if (t.found) {
        const int32_t* e = w.ROBOTS[t.side][t.slot];
        wanted = LookDirection(u[X], u[Y], e[X], e[Y]);
    }
    if (t.found && turret == wanted) {
        const int32_t* e = w.ROBOTS[t.side][t.slot];
        const int64_t tx = e[X], ty = e[Y];
        // Guards the division below. With order 3 the target is still taken over when the distance
        // is 0.
        if (t.distance != 0) {
            // Scales by 100 before dividing, so an offset of 2 at distance 4 gives 50.
            const int stepX = int((tx - u[X]) * 100 / t.distance);
            const int stepY = int((ty - u[Y]) * 100 / t.distance);
            FireShot(w, side, slot, stepX, stepY);
        }
        if (u[Order] == 3) {
            u[TargetX] = int32_t(tx);
            u[TargetY] = int32_t(ty);
        }
    }
    if (turret != wanted) {
        // Headings form a ring: 8 + 1 becomes 1, and 1 - 1 becomes 8.
        int h = turret + TurnToward(turret, wanted);
        if (h <= 0) h = 8;
        if (h >= 9) h = 1;
        u[TurretR] = h;
    }
}

}  // namespace tv::test::sim::reference
