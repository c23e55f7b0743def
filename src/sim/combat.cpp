/*
 * Carries a shot from the gun to its effect. FireShot fills a free ShotTable row, UpdateShots
 * moves the live rows and, on a hit, takes life from the target and opens an ExplosionTable row,
 * and UpdateExplosions ages those rows until they are free again. A kind of 0 marks a free row in
 * both tables, and ShotLayer and ExplosionLayer hold the row number shown in a cell, with 0 for
 * none. DemolitionBlast needs no shot: it clears an area at once, using the same explosion rows.
 */
#include <algorithm>
#include <cstdint>

#include "audio/audio.h"
#include "sim/sim.h"
#include "world/weapons.h"

namespace tv {

namespace {

// UpdateShots counts down before it tests for a hit, so a shot gets at most twelve tests and ends
// on the thirteenth call.
constexpr int ShotLife = 13;

struct WeaponRule {
    int reload, damage, effect;
};

int FiringEffect(int code) {
    switch (code) {
        case 1: return FxMachineGun;
        case 2: return FxCannon;
        case 3: return FxLaser;
        case 4: return FxNuke;
        default: return FxRockets;
    }
}

WeaponRule Weapon(const Game& w, int side, int code) {
    const uint8_t* f = w.UpgradeFlags[side];
    return {WeaponReload(f, code), WeaponDamage(f, code), FiringEffect(code)};
}

// Rows count from 1, so 0 can mean that no row from the given one onward is free.
int FreeExplosionRow(const Game& w, int from) {
    for (int e = from; e <= ExplosionRows; ++e)
        if (w.ExplosionTable[e][ExplKind] == 0) return e;
    return 0;
}

// A unit destroyed in the middle of a step gives back the cell it had reserved. Only the
// reservation mark is taken back: whatever else stands there now is not the dying unit's.
void FreeReservedCell(Game& w, const int32_t* u, int x, int y) {
    // Zero offsets mean the unit is not between cells and has no reservation to give back.
    if (u[XX] == 0 && u[YY] == 0) return;
    Step st = HeadingStep(u[R]);
    if (st.dx == 0 && st.dy == 0) return;
    const int64_t cx = int64_t(x) + st.dx, cy = int64_t(y) + st.dy;
    if (CellAt(w, Occupant, cx, cy) == Reserved) SetOccupant(w, cx, cy, 0);
}

}  // namespace

void FireShot(Game& w, int side, int slot, int stepX, int stepY) {
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return;
    int32_t* u = w.ROBOTS[side][slot];
    constexpr int guns[3] = {Gun1, Gun2, Gun3};
    constexpr int cools[3] = {Cool1, Cool2, Cool3};
    constexpr int fires[3] = {Fire1, Fire2, Fire3};
    // With no mount ready the call changes nothing whether a row is free or not, so the common
    // case (reloading) skips the search of the shot rows.
    bool ready = false;
    for (int m = 0; m < 3; ++m) ready |= u[cools[m]] == 0 && FiresShots(u[guns[m]]);
    if (!ready) return;
    int p = 0;
    // Above 0, ShotRowsUsedBelow is the first row still worth searching; at 0 the search starts
    // from row 1 and the hint is left alone.
    for (int row = std::max(1, w.ShotRowsUsedBelow); row <= ShotRows; ++row) {
        if (w.ShotTable[row][ShotKind] == 0) {
            p = row;
            break;
        }
    }
    // A mount is ready, so row p is filled below; a full table stays full for the pass.
    if (w.ShotRowsUsedBelow > 0) w.ShotRowsUsedBelow = p == 0 ? ShotRows + 1 : p + 1;
    if (p == 0) return;

    int mount = 0;
    for (int m = 0; m < 3; ++m) {
        int code = u[guns[m]];
        if (u[cools[m]] != 0 || !FiresShots(code)) continue;
        u[cools[m]] = Weapon(w, side, code).reload;
        u[fires[m]] = 1;
        // Firing holds the other mounts back by 5. One that was ready at 0 now stands at 5, so the
        // rest of this loop passes it over and the single row p is enough.
        for (int o = 0; o < 3; ++o)
            if (o != m) u[cools[o]] = Saturate(int64_t{u[cools[o]]} + 5);
        mount = m + 1;
    }
    if (mount == 0) return;

    const int code = u[guns[mount - 1]];
    const WeaponRule rule = Weapon(w, side, code);
    int32_t* s = w.ShotTable[p];
    s[ShotKind] = code;
    s[ShotX] = u[X];
    s[ShotY] = u[Y];
    s[ShotHeading] = u[TurretR];
    s[ShotStepX] = stepX;
    s[ShotStepY] = stepY;
    s[ShotTicks] = ShotLife;
    s[ShotSide] = side;
    s[ShotOffX] = u[XX];
    s[ShotOffY] = u[YY];
    s[ShotMount] = mount;
    s[ShotDamage] = rule.damage;
    w.onlooker->EffectWithin(rule.effect, u[X], u[Y], 7);
}

void UpdateShots(Game& w) {
    for (int p = 1; p <= ShotRows; ++p) {
        int32_t* s = w.ShotTable[p];
        if (s[ShotKind] <= 0) continue;

        // Kind 5 leaves a trail: before moving, it opens an explosion in its present cell.
        // Starting at frame 5 makes that one end five updates sooner than a hit. With no row free
        // the trail has a gap.
        if (s[ShotKind] == 5) {
            if (int e = FreeExplosionRow(w, 1)) {
                int32_t* ex = w.ExplosionTable[e];
                ex[ExplKind] = 5;
                ex[ExplX] = s[ShotX];
                ex[ExplY] = s[ShotY];
                ex[ExplFrame] = 5;
                SetCell(w, ExplosionLayer, s[ShotX], s[ShotY], e);
            }
        }
        SetCell(w, ShotLayer, s[ShotX], s[ShotY], 0);

        s[ShotOffX] = Saturate(int64_t{s[ShotOffX]} + s[ShotStepX]);
        s[ShotOffY] = Saturate(int64_t{s[ShotOffY]} + s[ShotStepY]);
        s[ShotTicks] = Saturate(int64_t{s[ShotTicks]} - 1);
        if (s[ShotTicks] <= 0) {
            s[ShotKind] = 0;
            SetCell(w, ShotLayer, s[ShotX], s[ShotY], 0);
            continue;
        }

        // The remainder is kept when a cell is crossed: an offset of 130 becomes 30 in the next
        // cell, while exactly 100 stays put.
        if (s[ShotOffX] > 100) s[ShotOffX] -= 100, s[ShotX] = Saturate(int64_t{s[ShotX]} + 1);
        if (s[ShotOffY] > 100) s[ShotOffY] -= 100, s[ShotY] = Saturate(int64_t{s[ShotY]} + 1);
        if (s[ShotOffX] < -100) s[ShotOffX] += 100, s[ShotX] = Saturate(int64_t{s[ShotX]} - 1);
        if (s[ShotOffY] < -100) s[ShotOffY] += 100, s[ShotY] = Saturate(int64_t{s[ShotY]} - 1);

        const int x = s[ShotX], y = s[ShotY];
        SetCell(w, ShotLayer, x, y, p);

        // Off the stored map there is nothing to meet: the shot bursts on the border band.
        const bool inside = OnMap(x, y);
        const int32_t occ = inside ? w.MapLayers[Occupant][x][y] : 0;
        const int32_t mask = inside ? w.MapLayers[Mask][x][y] : 0;
        const bool unitThere = occ >= 1 && occ <= 9998;
        if (!unitThere && mask < 11 && x >= 2 && x <= 499 && y >= 2 && y <= 499) continue;

        const UnitRef victim = DecodeUnitCode(occ);
        if (victim.side != 0 && victim.side == s[ShotSide]) continue;  // own side: flies on
        if (!unitThere && occ >= Reserved) continue;                     // building, reservation

        // Damage is dealt only along with an explosion row; when that table is full the shot just
        // ends.
        const int e = FreeExplosionRow(w, 1);
        if (e != 0) {
            int32_t* ex = w.ExplosionTable[e];
            // A shot of kind 3 gives an explosion of kind 4; kind 1 is set below when the unit is
            // destroyed.
            ex[ExplKind] = s[ShotKind] + 1;
            ex[ExplX] = x;
            ex[ExplY] = y;
            ex[ExplFrame] = 0;
            if (victim.side != 0) {
                int32_t* v = w.ROBOTS[victim.side][victim.slot];
                v[Life] = Saturate(int64_t{v[Life]} - s[ShotDamage]);
                if (v[Life] <= 0) {
                    w.onlooker->EffectWithin(FxUnitDestroyed, v[X], v[Y], 9);
                    ex[ExplKind] = 1;
                    v[Life] = 0;
                    FreeReservedCell(w, v, x, y);
                    SetOccupant(w, x, y, 0);
                    w.MapLayers[Mask][x][y] = 0;
                    w.MapLayers[Object][x][y] = 0;
                    // A destroyed unit's explosion replaces whatever the cell showed; a plain hit,
                    // below, gives way to one already there.
                    w.MapLayers[ExplosionLayer][x][y] = e;
                }
            }
            if (CellAt(w, ExplosionLayer, x, y) == 0) SetCell(w, ExplosionLayer, x, y, e);
        }
        SetCell(w, ShotLayer, x, y, 0);
        s[ShotKind] = 0;
    }
}

void UpdateExplosions(Game& w) {
    for (int e = 1; e <= ExplosionRows; ++e) {
        int32_t* ex = w.ExplosionTable[e];
        if (ex[ExplKind] <= 0) continue;
        // A hit starts at frame 0, so it is advanced nineteen times and freed on the twentieth
        // call.
        if (ex[ExplFrame] < 19) {
            ++ex[ExplFrame];
        } else {
            ex[ExplKind] = 0;
            SetCell(w, ExplosionLayer, ex[ExplX], ex[ExplY], 0);
        }
    }
}

void DemolitionBlast(Game& w, int x0, int y0) {
    w.onlooker->Effect(FxDemolition);
    w.onlooker->Shake(20);
    // Each blast searches the explosion rows once, front to back.
    int lastRow = 0;
    for (int i = 1; i <= 10; ++i) {
        for (int j = 1; j <= 10; ++j) {
            // The ten by ten area is not centred: for x0 = 100 it covers 96 to 105. The wide sums
            // keep an extreme x0 from overflowing.
            const int64_t lx = int64_t{x0} - 5 + i, ly = int64_t{y0} - 5 + j;
            if (!OnMap(lx, ly)) continue;
            const int x = static_cast<int>(lx), y = static_cast<int>(ly);
            // The search resumes after the last row taken. A failed one sets lastRow to the end,
            // so later cells skip the search but are still cleared.
            if (lastRow < ExplosionRows) {
                int e = FreeExplosionRow(w, lastRow + 1);
                if (e != 0) {
                    int32_t* ex = w.ExplosionTable[e];
                    ex[ExplKind] = 1;
                    ex[ExplX] = x;
                    ex[ExplY] = y;
                    ex[ExplFrame] = RandomBelow(w, 5);
                    w.MapLayers[ExplosionLayer][x][y] = e;
                    lastRow = e;
                } else {
                    lastRow = ExplosionRows;
                }
            }
            // Explosions may show on the outer cells, but only cells 2 to 498 are cleared.
            if (!(x > 1 && x < 499 && y > 1 && y < 499)) continue;
            const int32_t occ = w.MapLayers[Occupant][x][y];
            if (IsUnitCode(occ)) {
                UnitRef v = DecodeUnitCode(occ);
                int32_t* u = w.ROBOTS[v.side][v.slot];
                u[Life] = 0;
                FreeReservedCell(w, u, x, y);
            } else if (occ > BaseCode && occ <= BaseCode + BaseCount) {
                int32_t* b = w.BaseTable[occ - BaseCode];
                // A building loses its owner only when the blast reaches the cell its record
                // names; its other cells are just emptied below.
                if (b[BldX] == x && b[BldY] == y && b[BldOwner] > 0) b[BldOwner] = 0;
            } else if (occ > FactoryCode && occ <= FactoryCode + FactoryCount) {
                int32_t* f = w.FactoryTable[occ - FactoryCode];
                if (f[BldX] == x && f[BldY] == y && f[BldOwner] > 0) f[BldOwner] = 0;
            }
            SetOccupant(w, x, y, 0);
            w.MapLayers[Mask][x][y] = 0;
            w.MapLayers[Object][x][y] = 0;
        }
    }
}

}  // namespace tv
