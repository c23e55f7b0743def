/*
 * Runs the money side of the game: weekly income fills each side's stock of credits and parts, and
 * robot production spends it at a base. The stock row in Game is the shared state, with credits
 * and part counts side by side and its additions saturated. ProduceRobot checks that the square
 * and a unit slot are free before it buys anything, then hands the finished design to
 * PlaceNewRobot, which checks neither. UpdateBuildings keeps the per-side building counts and the
 * state of each base's entrance.
 */
#include <cstdint>

#include "sim/sim.h"

namespace tv {

namespace {

// Indexed directly by part kind; entry 0 is padding because kinds start at 1.
constexpr int32_t WeeklyParts[PartKinds + 1] = {0, 3, 4, 2, 1, 4, 3, 3, 2, 1, 1, 2, 1};

bool IsSide(int32_t owner) { return owner >= 1 && owner <= SideCount; }

// The sum is formed in 64 bits, so it cannot overflow before Saturate brings it back to range.
void Add(int32_t& v, int64_t n) { v = Saturate(int64_t(v) + n); }

// Takes one part of the kind and its price if the side can have it.
bool Buy(Game& w, int side, int kind) {
    int32_t* stock = w.SideStock[side];
    const int32_t price = w.PartPrice[side][kind];
    if (stock[StockOf(kind)] < 1 || price > stock[Credits]) return false;
    stock[StockOf(kind)] -= 1;
    Add(stock[Credits], -int64_t(price));
    return true;
}

// Undoes one Buy exactly only while the price is still the one that was paid.
void Refund(Game& w, int side, int kind) {
    Add(w.SideStock[side][StockOf(kind)], 1);
    Add(w.SideStock[side][Credits], w.PartPrice[side][kind]);
}

int32_t Owned(const Game& w, int side, int row) { return w.UpgradeFlags[side][row] != 0 ? 1 : 0; }

}  // namespace

int32_t ChassisSpeed(const Game& w, int side, int chassis) {
    switch (chassis) {
        case PartMetalLegs: return 10;
        case PartAndroidLegs: return 5;
        case PartTracks: return 20;
        case PartAntigrav:
            // Both upgrades add up: 10 with neither, 25 or 35 with one, 50 with both.
            return 10 + 15 * Owned(w, side, ResearchAntigravSpeed) + 25 * Owned(w, side, ResearchHyperdrive);
        default: return 10;
    }
}

int32_t AntigravRefitSpeed(const Game& w, int side) {
    return 5 + 5 * Owned(w, side, ResearchAntigravSpeed) + 15 * Owned(w, side, ResearchHyperdrive);
}

int32_t* PlaceNewRobot(Game& w, int side, int slot, const RobotDesign& design, int32_t x, int32_t y) {
    SetOccupant(w, x, y, UnitCode(side, slot));
    if (side == 1) w.RobotsBuilt = Saturate(int64_t(w.RobotsBuilt) + 1);  // side 1's tally for the end screen
    int32_t* u = w.ROBOTS[side][slot];
    // The slot may hold a dead robot's values, so every field is cleared before the new ones are
    // set.
    for (int f = 1; f <= UnitFields; ++f) u[f] = 0;
    u[Life] = 100;
    u[X] = x;
    u[Y] = y;
    u[R] = 1;
    u[Foot] = design.chassis;
    u[Gun1] = design.guns[0];
    u[Gun2] = design.guns[1];
    u[Gun3] = design.guns[2];
    u[Equip1] = design.electronics;
    u[Equip2] = design.biochip;
    u[TurretR] = 1;
    u[Order] = OrderHold;
    u[TargetX] = x;
    u[TargetY] = y;
    u[Speed] = ChassisSpeed(w, side, design.chassis);
    u[MaxLife] = 100;
    u[HomeX] = x;
    u[HomeY] = y;
    return u;
}

void UpdateBuildings(Game& w) {
    for (int k = 1; k <= BaseCount; ++k) {
        int32_t* b = w.BaseTable[k];
        const int32_t owner = b[BldOwner];
        if (owner <= 0) continue;
        if (owner == 1) RevealSquare(w, b[BldX], b[BldY]);
        // Counts are only added to here, so they must be zero before the call to come out as
        // totals.
        if (IsSide(owner)) w.SideCounts[owner][CountBases] += 1;
        const int64_t ex = int64_t(b[BldX]) - 1, ey = b[BldY];
        const bool taken = CellAt(w, Occupant, ex, ey, 0) > 0 || CellAt(w, Occupant, ex, ey + 1, 0) > 0;
        b[BaseEntrance] = taken ? 1 : 0;
        // The gate moves one step per call, down to 0 while the entrance is free and up to 9 while
        // either square is taken.
        if (!taken && b[BaseGate] > 0) b[BaseGate] -= 1;
        if (taken && b[BaseGate] < 9) b[BaseGate] += 1;
    }
    for (int k = 1; k <= FactoryCount; ++k) {
        const int32_t* f = w.FactoryTable[k];
        const int32_t owner = f[BldOwner];
        if (!IsSide(owner)) continue;
        if (owner == 1) RevealSquare(w, f[BldX], f[BldY]);
        const int32_t kind = f[FactProduct];
        // A product kind from a file outside 1 .. 12 names no counter.
        if (kind >= 1 && kind <= PartKinds) w.SideCounts[owner][CountFactories(kind)] += 1;
    }
}

void ProduceRobot(Game& w, int base) {
    if (base < 1 || base > BaseCount) return;
    const int32_t* b = w.BaseTable[base];
    const int32_t s = b[BldOwner];
    if (!IsSide(s)) return;
    const int64_t ex = int64_t(b[BldX]) - 1, ey = b[BldY];
    if (CellAt(w, Occupant, ex, ey, OffMapTaken) > 0) return;

    int n = 0;
    // The lowest slot without a living robot is reused; its number also decides the order given
    // below.
    for (int i = 1; i <= RobotSlots && n == 0; ++i)
        if (w.ROBOTS[s][i][Life] <= 0) n = i;
    if (n == 0) return;

    int chassis = 0;
    // Listed by preference: the first chassis in stock and affordable is bought at once.
    for (int kind : {PartAntigrav, PartTracks, PartAndroidLegs, PartMetalLegs}) {
        if (Buy(w, s, kind)) {
            chassis = kind;
            break;
        }
    }
    if (chassis == 0) return;

    RobotDesign d{chassis, {0, 0, 0}, 0, 0};
    int32_t* guns = d.guns;
    for (int kind : {PartRockets, PartNuke, PartLaser, PartCannon, PartMachineGun}) {
        if (Buy(w, s, kind)) {
            guns[0] = kind - 4;
            break;
        }
    }
    // No robot is built without a first gun, and the chassis is the only thing bought so far.
    if (guns[0] == 0) {
        Refund(w, s, chassis);
        return;
    }
    for (int mount = 1; mount <= 2; ++mount) {
        const int r = RandomBelow(w, 5) + 1;
        // Gun numbers are the part kind less 4 here too: r = 2 buys kind 8 and mounts gun 4. A
        // failed purchase also leaves the next mount empty.
        if (!Buy(w, s, 10 - r)) break;
        guns[mount] = 6 - r;
    }

    if (Buy(w, s, PartElectronics)) {
        d.electronics = 1;
        if (Buy(w, s, PartBiochip)) d.biochip = 1;
    }

    int32_t* u = PlaceNewRobot(w, s, n, d, int32_t(ex), int32_t(ey));
    // Later rules override earlier ones: slot 80 gets the factory order unless the draw in twenty
    // turns it to bases, while slot 50 patrols whatever was drawn.
    int32_t order = OrderCaptureBases;
    if (n <= 200) order = RandomBelow(w, 2) + 2;
    if (n <= 100) order = OrderCaptureFactories;
    if (RandomBelow(w, 20) + 1 == 2) order = OrderCaptureBases;
    if (n == 15 || n == 20 || n == 50 || n == 100) order = OrderPatrol;
    u[Order] = order;
}

void WeeklyIncome(Game& w) {
    // The computer sides research by lot.
    for (int side = 2; side <= SideCount; ++side)
        if (IsComputerSide(w, side)) w.UpgradeFlags[side][RandomBelow(w, UpgradeRows) + 1] = 1;

    for (int k = 1; k <= FactoryCount; ++k) {
        const int32_t* f = w.FactoryTable[k];
        const int32_t o = f[BldOwner];
        if (!IsSide(o)) continue;
        Add(w.SideStock[o][Credits], 75);
        const int32_t kind = f[FactProduct];
        if (kind >= 1 && kind <= PartKinds) {
            // With the flag at 1, a factory making kind 2 yields 4 + 2 = 6 parts.
            const int32_t extra = 2 * w.UpgradeFlags[o][ResearchFactoryOutput];
            Add(w.SideStock[o][StockOf(kind)], WeeklyParts[kind] + extra);
        }
    }
    for (int k = 1; k <= BaseCount; ++k) {
        const int32_t o = w.BaseTable[k][BldOwner];
        if (!IsSide(o)) continue;
        Add(w.SideStock[o][Credits], 2500 * (1 + int64_t(w.UpgradeFlags[o][ResearchBaseCredits])));
        Add(w.SideStock[o][StockOf(PartAndroidLegs)], 2);
        Add(w.SideStock[o][StockOf(PartMachineGun)], 2);
    }
}

}  // namespace tv
