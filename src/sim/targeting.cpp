#include "sim/targeting.h"

#include <algorithm>
#include <cstdint>

#include "sim/cells.h"
#include "sim/sim.h"

namespace tv {

int FireRange(const World& w, int side, int slot) {
    const uint8_t* f = w.UpgradeFlags[side];
    if (slot <= RobotSlots) return 4 + 2 * f[11] + 2 * f[12] + f[15];
    return 6 + 3 * f[16];
}

TargetChoice SearchTarget(const World& w, int side, int x, int y, int r) {
    TargetChoice best;
    // The window clipped to 1 .. 499 once, instead of testing every cell.
    const int64_t x0 = std::max<int64_t>(int64_t(x) - r, 1), x1 = std::min<int64_t>(int64_t(x) + r, 499);
    const int64_t y0 = std::max<int64_t>(int64_t(y) - r, 1), y1 = std::min<int64_t>(int64_t(y) + r, 499);
    // Unit codes of the searching side: one unsigned comparison rejects them.
    const uint32_t ownFirst = uint32_t(UnitCode(side, 1));
    for (int64_t cx = x0; cx <= x1; ++cx) {
        const int32_t* column = w.MapLayers[Occupant][cx];
        for (int64_t cy = y0; cy <= y1; ++cy) {
            const uint32_t v = uint32_t(column[cy]);
            if (v - 1u >= uint32_t(SideCount * SlotCount)) continue;  // not a unit code
            if (v - ownFirst < uint32_t(SlotCount)) continue;          // own side
            const int s = int((v - 1u) / SlotCount) + 1;
            const int n = int(v) - SlotCount * (s - 1);
            const int32_t* t = w.ROBOTS[s][n];
            const int d = CellDistance(x, y, t[X], t[Y]);
            if (d < best.distance) {
                best = {true, s, n, d};
                if (d == 0) return best;  // nothing can come strictly nearer
            }
        }
    }
    return best;
}

void LookAndFire(World& w, int side, int slot) {
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return;
    int32_t* u = w.ROBOTS[side][slot];
    const int turret = u[TurretR];
    int wanted = u[R];
    const int r = FireRange(w, side, slot);
    const TargetChoice t = SearchTarget(w, side, u[X], u[Y], r);
    int tx = 0, ty = 0;
    if (t.found) {
        tx = w.ROBOTS[t.side][t.slot][X];
        ty = w.ROBOTS[t.side][t.slot][Y];
        wanted = LookDirection(u[X], u[Y], tx, ty);
    }
    if (t.found && turret == wanted) {
        // An enemy recorded on the unit's own cell gives no direction to shoot in.
        if (t.distance > 0) {
            const int stepX = int((int64_t(tx) - u[X]) * 100 / t.distance);
            const int stepY = int((int64_t(ty) - u[Y]) * 100 / t.distance);
            FireShot(w, side, slot, stepX, stepY);
        }
        if (u[Order] == OrderDestroy) {
            u[TargetX] = tx;
            u[TargetY] = ty;
        }
    }
    if (turret != wanted) u[TurretR] = WrapHeading(int64_t(turret) + TurnToward(turret, wanted));
}

}  // namespace tv
