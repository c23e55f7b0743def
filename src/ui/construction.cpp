/*
 * Lets side 1 assemble a robot from parts and send it out of a base. ClickConstruction turns a
 * click into a mount or install call, which pays for the part at once and records it in
 * AssemblySlots. ReleaseRobot reads that design, places the unit and empties the slots. The first
 * gun must come before electronics, and electronics before the biochip.
 */
#include "sim/sim.h"
#include "ui/ui.h"

namespace tv {

namespace {

// Checks nothing itself: callers test PartAffordable first, and pay only once no other rule can
// refuse the part.
void Pay(World& w, int kind) {
    w.SideStock[1][Credits] -= w.PartPrice[1][kind];
    w.SideStock[1][StockOf(kind)] -= 1;
}

// Both bounds are excluded, so a click at x = 192 falls between the first two chassis boxes and
// hits neither.
bool In(int v, int lo, int hi) { return v > lo && v < hi; }

}  // namespace

void MountChassis(World& w, int chassis) {
    // The test is made before the refund: the old chassis does not pay for the new one.
    if (!PartAffordable(w, chassis)) return;
    const int old = w.AssemblySlots[AsmChassis];
    if (old >= 1 && old <= 4) {
        // Mounting the same chassis again costs nothing in the end: the refund and the payment
        // cancel out.
        w.SideStock[1][Credits] += w.PartPrice[1][old];
        w.SideStock[1][StockOf(old)] += 1;
    }
    Pay(w, chassis);
    w.AssemblySlots[AsmChassis] = uint8_t(chassis);
}

void MountWeapon(World& w, int weapon) {
    // Part kinds 1 to 4 are the chassis, so weapons 1 to 6 are priced as kinds 5 to 10. The slot
    // keeps the weapon number, not the kind.
    const int kind = weapon + 4;
    if (!PartAffordable(w, kind)) return;
    int m = 0;
    for (int k = 1; k <= 3 && m == 0; ++k)
        if (w.AssemblySlots[AsmGun1 + k - 1] == 0) m = k;
    if (m == 0) return;
    if (w.AssemblySlots[AsmChassis] == PartAntigrav) {
        // On this chassis the third gun needs both researches, the second only
        // ResearchAntigravGun2.
        if (m >= 2 && w.UpgradeFlags[1][ResearchAntigravGun2] == 0) return;
        if (m == 3 && w.UpgradeFlags[1][ResearchAntigravGun3] == 0) return;
    }
    Pay(w, kind);
    w.AssemblySlots[AsmGun1 + m - 1] = uint8_t(weapon);
}

void InstallElectronics(World& w) {
    if (!PartAffordable(w, PartElectronics) || w.AssemblySlots[AsmGun1] == 0) return;
    if (w.AssemblySlots[AsmElectronics] != 0) return;
    Pay(w, PartElectronics);
    w.AssemblySlots[AsmElectronics] = 1;
}

void InstallBiochip(World& w) {
    if (!PartAffordable(w, PartBiochip)) return;
    if (w.AssemblySlots[AsmBiochip] != 0 || w.AssemblySlots[AsmElectronics] == 0) return;
    Pay(w, PartBiochip);
    w.AssemblySlots[AsmBiochip] = 1;
}

void ReleaseRobot(World& w, int base) {
    uint8_t* a = w.AssemblySlots;
    if (a[AsmChassis] == 0 || a[AsmGun1] == 0) return;
    if (base < 1 || base > BaseCount || BaseEntranceOccupied(w, base)) return;
    // The first slot with zero Life is reused. With none free the release stops here, before the
    // base or the design is touched.
    int n = 0;
    for (int k = 1; k <= RobotSlots && n == 0; ++k)
        if (w.ROBOTS[1][k][Life] == 0) n = k;
    if (n == 0) return;

    int32_t* b = w.BaseTable[base];
    const int bx = b[BldX], by = b[BldY];
    b[BaseEntrance] = -1;
    b[BaseGate] = 0;

    // A released robot keeps the home its slot had; its first target lies five cells past the gate.
    const int32_t homeX = w.ROBOTS[1][n][HomeX], homeY = w.ROBOTS[1][n][HomeY];
    const RobotDesign d{a[AsmChassis], {a[AsmGun1], a[AsmGun2], a[AsmGun3]}, a[AsmElectronics],
                        a[AsmBiochip]};
    int32_t* u = PlaceNewRobot(w, 1, n, d, bx - 1, by);
    u[TargetY] = by + 5;
    u[HomeX] = homeX;
    u[HomeY] = homeY;

    SwitchScreen(w, BasePanel, HudBarPanel, MapView);
    // Emptied without a refund, since the parts left with the robot; only now, because the design
    // was read from these slots.
    for (int k = 1; k <= AssemblyFields; ++k) a[k] = 0;
}

// True means the click landed on a part's box, even if the part was then refused.
bool ClickConstruction(World& w) {
    const int mx = w.MouseX, my = w.MouseY;
    if (In(my, 140, 260)) {
        if (In(mx, 110, 192)) { MountChassis(w, 1); return true; }
        if (In(mx, 192, 295)) { MountChassis(w, 2); return true; }
        if (In(mx, 295, 380)) { MountChassis(w, 3); return true; }
        if (In(mx, 380, 470)) { MountChassis(w, 4); return true; }
    }
    if (In(my, 307, 360)) {
        if (In(mx, 110, 192)) { MountWeapon(w, 1); return true; }
        if (In(mx, 210, 292)) { MountWeapon(w, 2); return true; }
        if (In(mx, 310, 392)) { MountWeapon(w, 3); return true; }
        if (In(mx, 410, 492)) { MountWeapon(w, 4); return true; }
    }
    if (In(my, 420, 460)) {
        if (In(mx, 110, 192)) { MountWeapon(w, 5); return true; }
        if (In(mx, 210, 292)) { MountWeapon(w, 6); return true; }
        if (In(mx, 310, 392)) { InstallElectronics(w); return true; }
        if (In(mx, 410, 492)) { InstallBiochip(w); return true; }
    }
    return false;
}

}  // namespace tv
