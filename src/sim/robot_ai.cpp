#include <cstdint>

#include "sim/sim.h"

namespace tv {

namespace {

// Draws of a new patrol or scout target before giving up for this tick: the map may hold no
// free cell in reach (a patrol centre off the map, a tiny or crowded map).
constexpr int ArrivalDrawLimit = 1000;

int SignOf(int32_t from, int32_t to) { return (to > from) - (to < from); }

// Inverse of HeadingStep by trying the headings in turn: (1, -1) gives 6. A step of (0, 0) matches
// none and gives 0, which RobotThink reads as having nowhere to go.
int HeadingOf(int dx, int dy) {
    for (int h = 1; h <= Headings; ++h) {
        const Step s = HeadingStep(h);
        if (s.dx == dx && s.dy == dy) return h;
    }
    return 0;
}

// An owner of 0 or below is nobody's enemy, so such a building is neither sought nor captured.
bool IsEnemyOwner(int32_t owner, int side) { return owner > 0 && owner != side; }

void RandomMapTarget(Game& w, int32_t* u) {
    u[TargetX] = Saturate(int64_t(RandomBelow(w, Saturate(int64_t(w.MapMaxX) - 4))) + 2);
    u[TargetY] = Saturate(int64_t(RandomBelow(w, Saturate(int64_t(w.MapMaxY) - 4))) + 2);
}

// The building of the table (rows 1 .. count) of another side nearest to the unit, the first of
// equals; 0 when there is none.
int NearestEnemyBuilding(const int32_t (*table)[BuildingFields + 1], int count, int side, const int32_t* u) {
    // The starting distance is also a limit: a building 9999 or more away is not found.
    int best = 9999, found = 0;
    for (int k = 1; k <= count; ++k) {
        const int32_t* b = table[k];
        if (!IsEnemyOwner(b[BldOwner], side)) continue;
        const int d = CellDistance(u[X], u[Y], b[BldX], b[BldY]);
        if (d < best) {
            best = d;
            found = k;
        }
    }
    return found;
}

// Nearest enemy factory (orders 4, 6) or base (5, 7): its capture cell becomes the target.
// Returns false, having drawn a random target, when there is none.
bool RefreshFactoryTarget(Game& w, int side, int32_t* u) {
    if (const int found = NearestEnemyBuilding(w.FactoryTable, FactoryCount, side, u)) {
        u[TargetX] = w.FactoryTable[found][BldX];
        u[TargetY] = Saturate(int64_t(w.FactoryTable[found][BldY]) + 1);
        return true;
    }
    RandomMapTarget(w, u);
    return false;
}

bool RefreshBaseTarget(Game& w, int side, int32_t* u) {
    if (const int found = NearestEnemyBuilding(w.BaseTable, BaseCount, side, u)) {
        u[TargetX] = Saturate(int64_t(w.BaseTable[found][BldX]) - 1);
        u[TargetY] = w.BaseTable[found][BldY];
        return true;
    }
    RandomMapTarget(w, u);
    return false;
}

bool GoodRoamCell(const Game& w, int32_t tx, int32_t ty) {
    return CellAt(w, Occupant, tx, ty, OffMapTaken) == 0 &&
           CellAt(w, Mask, tx, ty, OffMapBlocked) == 0 && tx > 1 && tx < 498 && ty > 1 && ty < 498;
}

void Arrival(Game& w, int side, int32_t* u) {
    if (u[X] != u[TargetX] || u[Y] != u[TargetY] || u[XX] != 0 || u[YY] != 0) return;
    switch (u[Order]) {
        case OrderHold:
            u[Skin] = 0;
            break;
        case OrderPatrol:
        case OrderScout:
        case OrderDestroy: {
            bool found = false;
            for (int tries = 0; tries < ArrivalDrawLimit && !found; ++tries) {
                if (u[Order] == OrderPatrol) {
                    u[TargetX] = Saturate(int64_t(u[HomeX]) + RandomBelow(w, 30) - 15);
                    u[TargetY] = Saturate(int64_t(u[HomeY]) + RandomBelow(w, 30) - 15);
                } else {
                    RandomMapTarget(w, u);
                }
                u[Skin] = 0;
                found = GoodRoamCell(w, u[TargetX], u[TargetY]);
            }
            if (!found) {
                // Stand for this tick; the next arrival tries again.
                u[TargetX] = u[X];
                u[TargetY] = u[Y];
            }
            break;
        }
        case OrderCaptureFactories:
        case OrderBombFactory:
            if (!RefreshFactoryTarget(w, side, u)) u[Skin] = 0;
            break;
        case OrderCaptureBases:
        case OrderBombBase:
            if (!RefreshBaseTarget(w, side, u)) u[Skin] = 0;
            break;
        default:
            break;
    }
}

// One tick of capture progress on a building record: past `limit` it changes hands (true then).
bool CaptureStep(int32_t* building, int progressField, int32_t limit, int side) {
    int32_t& progress = building[progressField];
    progress = Saturate(int64_t(progress) + 1);
    // The change comes on the call after the limit is reached: with 200 and a count starting at 0,
    // the 201st. The count belongs to the building, so robots capturing it together add to the
    // same one.
    if (progress > limit) {
        progress = 0;
        building[BldOwner] = side;
        return true;
    }
    return false;
}

// Capture of the building next to the robot. Returns the goal heading (1 while capturing).
int Capture(Game& w, int side, int slot, int goal) {
    int32_t* u = w.ROBOTS[side][slot];
    const int32_t order = u[Order];
    if (order == OrderCaptureFactories || order == OrderBombFactory) {
        const int32_t v = CellAt(w, Occupant, u[X], int64_t(u[Y]) - 1, 0);
        if (v > FactoryCode) {
            const int32_t k = v - FactoryCode;
            if (k <= FactoryCount && IsEnemyOwner(w.FactoryTable[k][BldOwner], side)) {
                goal = 1;
                if (order == OrderBombFactory) DemolitionBlast(w, u[X], u[Y]);
                if (CaptureStep(w.FactoryTable[k], FactCapture, 200, side) && side == 1)
                    w.FactoriesTaken = Saturate(int64_t(w.FactoriesTaken) + 1);
            }
        }
    }
    if (order == OrderCaptureBases || order == OrderBombBase) {
        const int32_t v = CellAt(w, Occupant, int64_t(u[X]) + 1, u[Y], 0);
        if (v >= BaseCode && v < FactoryCode) {
            const int32_t k = v - BaseCode;
            if (k >= 1 && k <= BaseCount && IsEnemyOwner(w.BaseTable[k][BldOwner], side)) {
                goal = 1;
                if (order == OrderBombBase) DemolitionBlast(w, u[X], u[Y]);
                if (CaptureStep(w.BaseTable[k], BaseCapture, 250, side) && side == 1)
                    w.BasesTaken = Saturate(int64_t(w.BasesTaken) + 1);
            }
        }
    }
    return goal;
}

}  // namespace

void RobotThink(Game& w, int side, int slot) {
    if (side < 1 || side > SideCount || slot < 1 || slot > RobotSlots) return;
    int32_t* u = w.ROBOTS[side][slot];
    int dx = 0, dy = 0, goal = 0;

    LookAndFire(w, side, slot);
    if (u[Wait] > 0) {
        u[Wait] = u[Wait] - 1;
        return;
    }

    if (u[XX] == 0 && u[YY] == 0) {
        bool search = true;
        if (RandomBelow(w, 10) != 2) {
            dx = SignOf(u[X], u[TargetX]);
            dy = SignOf(u[Y], u[TargetY]);
            goal = HeadingOf(dx, dy);
            if (CellAt(w, Mask, int64_t(u[X]) + dx, int64_t(u[Y]) + dy, OffMapBlocked) > 10) dx = dy = 0;
            if (dx != 0 || dy != 0) search = false;
        }
        if (search) {
            const PathResult p = FindPath(w, side, slot);
            if (p.outcome == PathOutcome::NoWay) return;
            if (p.outcome == PathOutcome::Step) {
                dx = p.dx;
                dy = p.dy;
                goal = p.heading;
            }
        }

        goal = Capture(w, side, slot, goal);
        // A demolition takes the robot with it: a dead robot must not start a step (its
        // reservation would never be cleared) nor pick another target.
        if (u[Life] <= 0) return;

        if (dx == 0 && dy == 0) u[Skin] = 0;
        if (goal == 0) {
            u[Skin] = 0;
            Arrival(w, side, u);
            return;
        }
        if (u[R] != goal) {
            u[Skin] = 0;
            u[R] = WrapHeading(int64_t(u[R]) + TurnToward(u[R], goal));
            u[Wait] = 2;
            return;
        }
    }

    // Walk.
    LookAndFire(w, side, slot);
    const int32_t order = u[Order];
    if (order == OrderCaptureFactories || order == OrderBombFactory) RefreshFactoryTarget(w, side, u);
    if (order == OrderCaptureBases || order == OrderBombBase) RefreshBaseTarget(w, side, u);
    const bool atCentre = u[XX] == 0 && u[YY] == 0;
    if (atCentre && CellAt(w, Occupant, int64_t(u[X]) + dx, int64_t(u[Y]) + dy, OffMapTaken) > 0) return;
    if (!atCentre || u[X] != u[TargetX] || u[Y] != u[TargetY]) MoveStep(w, u[R], side, slot);

    Arrival(w, side, u);
}

void MoveStep(Game& w, int h, int side, int slot) {
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return;
    int32_t* u = w.ROBOTS[side][slot];
    const int32_t oldXX = u[XX], oldYY = u[YY];

    if (u[X] != u[TargetX] || u[Y] != u[TargetY])
        u[Skin] = Saturate(int64_t(u[Skin]) + 1);
    else
        u[Skin] = 0;
    if (u[Skin] >= 20) u[Skin] = 1;

    // A speed of 0 or below (only from a file) must not carry the unit away from the cell it
    // reserved, so it makes no progress at all.
    const int64_t speed = u[Speed] > 0 ? u[Speed] : 0;
    if (u[YY] > 0) u[YY] = Saturate(u[YY] + speed);
    else if (u[YY] < 0) u[YY] = Saturate(u[YY] - speed);
    if (u[XX] > 0) u[XX] = Saturate(u[XX] + speed);
    else if (u[XX] < 0) u[XX] = Saturate(u[XX] - speed);

    if (u[XX] != 0 || u[YY] != 0) {
        SetOccupant(w, u[X], u[Y], 0);
        if (u[YY] >= 100) {
            u[Y] = Saturate(int64_t(u[Y]) + 1);
            u[YY] = 0;
        }
        if (u[YY] <= -100) {
            u[Y] = Saturate(int64_t(u[Y]) - 1);
            u[YY] = 0;
        }
        if (u[XX] >= 100) {
            u[X] = Saturate(int64_t(u[X]) + 1);
            u[XX] = 0;
        }
        if (u[XX] <= -100) {
            u[X] = Saturate(int64_t(u[X]) - 1);
            u[XX] = 0;
        }
        w.onlooker->UnitStepped();
        SetOccupant(w, u[X], u[Y], UnitCode(side, slot));
        return;
    }

    const Step s = HeadingStep(h);
    if (h >= 1 && h <= Headings && speed > 0 &&
        CellAt(w, Occupant, int64_t(u[X]) + s.dx, int64_t(u[Y]) + s.dy, OffMapTaken) == 0) {
        u[YY] = Saturate(int64_t(u[YY]) + s.dy * speed);
        u[XX] = Saturate(int64_t(u[XX]) + s.dx * speed);
        SetOccupant(w, int64_t(u[X]) + s.dx, int64_t(u[Y]) + s.dy, Reserved);
        return;
    }
    if (u[XX] == oldXX && u[YY] == oldYY) u[Skin] = 0;
}

}  // namespace tv
