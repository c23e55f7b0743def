/*
 * Applies player commands to the game and turns them to and from bytes. ApplyCommand picks the
 * rule for a kind, and the rules check their own arguments, since DecodeCommand looks only at the
 * version, the kind, the side and the number form. Building a robot takes several commands:
 * chassis, weapons, electronics and biochip are paid for as they enter the side's AssemblySlots,
 * and ReleaseRobot turns that design into a unit and empties the slots. Research works through the
 * UpgradeTable rows and the side's UpgradeFlags.
 */
#include "sim/commands.h"

#include "sim/sim.h"
#include "world/cells.h"

namespace tv {

namespace {

using Outcome = CommandOutcome;

bool IsSide(int s) { return s >= 1 && s <= SideCount; }
bool IsBase(int k) { return k >= 1 && k <= BaseCount; }
bool IsRow(int r) { return r >= 1 && r <= UpgradeRows; }

// Must follow a successful PartAffordable: nothing here stops the credits or the stock from going
// below zero.
void Pay(Game& g, int side, int kind) {
    g.SideStock[side][Credits] -= g.PartPrice[side][kind];
    g.SideStock[side][StockOf(kind)] -= 1;
}

void SetAvail(Game& g, int row, int value) { g.UpgradeTable[row][UpgAvail] = value; }

// The description numbers the purchase rules go by (a row's UpgText). At the start each is
// shown by the row of the same name; the two differ for rows 3 to 7.
enum Description : int {
    TextSight1 = 1, TextTerrainMemory = 2, TextAntigravSpeed = 3, TextAntigravGun2 = 4,
    TextHyperdrive = 7, TextSatellite = 9, TextSatelliteMap = 10, TextBiochipRepair = 13,
    TextFactoryOutput = 19, TextBaseCredits = 20,
};

// Goes by the description number and not by the row, so an unlock follows its text if a row
// carries another one.
void ApplyUnlock(Game& g, int description) {
    switch (description) {
        case TextSight1: SetAvail(g, ResearchSight4, 1); break;
        case TextTerrainMemory: SetAvail(g, ResearchSight2, 1); break;
        case TextAntigravSpeed: SetAvail(g, ResearchHyperdrive, 1); break;
        case TextAntigravGun2: SetAvail(g, ResearchAntigravGun3, 1); break;
        case TextSatellite:
            SetAvail(g, ResearchSatelliteMap, 1);
            SetAvail(g, ResearchSatelliteAim, 1);
            SetAvail(g, ResearchBallistics, 1);
            break;
        case TextSatelliteMap:
            // The whole map is seen: the sight rows are withdrawn, bought or not.
            for (int r = ResearchSight1; r <= ResearchSight2; ++r) SetAvail(g, r, 0);
            break;
        case TextBiochipRepair: SetAvail(g, ResearchTowerRepair, 1); break;
        case TextFactoryOutput:
            SetAvail(g, ResearchGunCooling, 1);
            SetAvail(g, ResearchWarhead, 1);
            break;
        case TextBaseCredits: SetAvail(g, ResearchFactoryOutput, 1); break;
        default: break;
    }
}

bool HasABomb(const int32_t* u) { return u[Gun1] == 6 || u[Gun2] == 6 || u[Gun3] == 6; }

}  // namespace

CommandOutcome MountChassis(Game& g, int side, int chassis) {
    if (!IsSide(side) || chassis < 1 || chassis > 4) return Outcome::Refused;
    // The test is made before the refund: the old chassis does not pay for the new one.
    if (!PartAffordable(g, side, chassis)) return Outcome::Unaffordable;
    uint8_t* a = g.AssemblySlots[side];
    const int old = a[AsmChassis];
    // The old chassis is refunded before the new one is paid. With 100 credits, an old price of 80
    // and a new one of 90, the side ends with 90. Remounting the same chassis costs nothing but
    // must still be affordable.
    if (old >= 1 && old <= 4) {
        g.SideStock[side][Credits] += g.PartPrice[side][old];
        g.SideStock[side][StockOf(old)] += 1;
    }
    Pay(g, side, chassis);
    a[AsmChassis] = uint8_t(chassis);
    return Outcome::Done;
}

CommandOutcome MountWeapon(Game& g, int side, int weapon) {
    if (!IsSide(side) || weapon < 1 || weapon > 6) return Outcome::Refused;
    // Part kinds 1 to 4 are the chassis, so weapons 1 to 6 are priced as kinds 5 to 10, while the
    // slot below stores the plain weapon number.
    const int kind = weapon + 4;
    if (!PartAffordable(g, side, kind)) return Outcome::Unaffordable;
    uint8_t* a = g.AssemblySlots[side];
    int m = 0;
    for (int k = 1; k <= 3 && m == 0; ++k)
        if (a[AsmGun1 + k - 1] == 0) m = k;
    if (m == 0) return Outcome::Refused;
    if (a[AsmChassis] == PartAntigrav) {
        // The third mount needs both upgrades, as this test covers it as well.
        if (m >= 2 && g.UpgradeFlags[side][ResearchAntigravGun2] == 0) return Outcome::Refused;
        if (m == 3 && g.UpgradeFlags[side][ResearchAntigravGun3] == 0) return Outcome::Refused;
    }
    Pay(g, side, kind);
    a[AsmGun1 + m - 1] = uint8_t(weapon);
    return Outcome::Done;
}

CommandOutcome InstallElectronics(Game& g, int side) {
    if (!IsSide(side)) return Outcome::Refused;
    if (!PartAffordable(g, side, PartElectronics)) return Outcome::Unaffordable;
    uint8_t* a = g.AssemblySlots[side];
    // The order is fixed: a first gun before electronics, and electronics before the biochip.
    if (a[AsmGun1] == 0 || a[AsmElectronics] != 0) return Outcome::Refused;
    Pay(g, side, PartElectronics);
    a[AsmElectronics] = 1;
    return Outcome::Done;
}

CommandOutcome InstallBiochip(Game& g, int side) {
    if (!IsSide(side)) return Outcome::Refused;
    if (!PartAffordable(g, side, PartBiochip)) return Outcome::Unaffordable;
    uint8_t* a = g.AssemblySlots[side];
    if (a[AsmBiochip] != 0 || a[AsmElectronics] == 0) return Outcome::Refused;
    Pay(g, side, PartBiochip);
    a[AsmBiochip] = 1;
    return Outcome::Done;
}

bool BaseEntranceOccupied(const Game& g, int base) {
    if (!IsBase(base)) return true;
    const int x = g.BaseTable[base][BldX] - 1, y = g.BaseTable[base][BldY];
    // An entrance off the map can take no robot.
    if (!OnMap(x, y)) return true;
    return g.MapLayers[Occupant][x][y] > 0;
}

CommandOutcome ReleaseRobot(Game& g, int side, int base) {
    if (!IsSide(side)) return Outcome::Refused;
    uint8_t* a = g.AssemblySlots[side];
    if (a[AsmChassis] == 0 || a[AsmGun1] == 0) return Outcome::Refused;
    // Only from one of the side's own bases.
    if (!IsBase(base) || g.BaseTable[base][BldOwner] != side || BaseEntranceOccupied(g, base))
        return Outcome::Refused;
    // Life 0 marks a free slot, and the lowest one is taken.
    int n = 0;
    for (int k = 1; k <= RobotSlots && n == 0; ++k)
        if (g.ROBOTS[side][k][Life] == 0) n = k;
    if (n == 0) return Outcome::Refused;

    int32_t* b = g.BaseTable[base];
    const int bx = b[BldX], by = b[BldY];
    b[BaseEntrance] = -1;
    b[BaseGate] = 0;

    // A released robot keeps the home its slot had; its first target lies five cells past the gate.
    const int32_t homeX = g.ROBOTS[side][n][HomeX], homeY = g.ROBOTS[side][n][HomeY];
    const RobotDesign d{a[AsmChassis], {a[AsmGun1], a[AsmGun2], a[AsmGun3]}, a[AsmElectronics],
                        a[AsmBiochip]};
    int32_t* u = PlaceNewRobot(g, side, n, d, bx - 1, by);
    u[TargetY] = by + 5;
    u[HomeX] = homeX;
    u[HomeY] = homeY;
    // Emptied last, once d has taken the design. Nothing is charged here because the parts were
    // paid for when mounted.
    for (int k = 1; k <= AssemblyFields; ++k) a[k] = 0;
    return Outcome::Done;
}

CommandOutcome BuyResearch(Game& g, int side, int row) {
    if (!IsSide(side) || !IsRow(row) || g.UpgradeTable[row][UpgAvail] != 1) return Outcome::Refused;
    const int32_t* t = g.UpgradeTable[row];
    int32_t* st = g.SideStock[side];
    if (st[Credits] < t[UpgCredits] || st[StockOf(PartElectronics)] < t[UpgElectronics] ||
        st[StockOf(PartBiochip)] < t[UpgBiochips])
        return Outcome::Unaffordable;
    st[Credits] -= t[UpgCredits];
    st[StockOf(PartElectronics)] -= t[UpgElectronics];
    st[StockOf(PartBiochip)] -= t[UpgBiochips];
    // UpgradeTable has no side index, so a purchase withdraws the row for every side, while the
    // flag is set for the buyer alone. The row is closed before ApplyUnlock runs, so an unlock
    // that opens this same row would stand.
    g.UpgradeTable[row][UpgAvail] = 0;
    g.UpgradeFlags[side][row] = 1;
    const int d = t[UpgText];
    ApplyUnlock(g, d);
    // Robots already built get the new speed too. Slots are matched by chassis alone, without a
    // look at Life.
    if (d == TextAntigravSpeed || d == TextHyperdrive) {
        const int32_t speed = AntigravRefitSpeed(g, side);
        for (int n = 1; n <= RobotSlots; ++n)
            if (g.ROBOTS[side][n][Foot] == PartAntigrav) g.ROBOTS[side][n][Speed] = speed;
    }
    return Outcome::Done;
}

CommandOutcome SetOrder(Game& g, int side, int slot, int row) {
    if (!IsSide(side) || slot < 1 || slot > SlotCount || row < 0 || row > 7) return Outcome::Refused;
    int32_t* u = g.ROBOTS[side][slot];
    // Orders 6 and 7 need weapon 6 on some mount; without it the current order stays.
    if (row <= 5) {
        u[Order] = row;
    } else if (HasABomb(u)) {
        u[Order] = row;
    }
    // Orders 0 and 1 take the present cell as both home and target, dropping the target set
    // before.
    if (row == 0 || row == 1) {
        u[HomeX] = u[X];
        u[HomeY] = u[Y];
        u[TargetX] = u[X];
        u[TargetY] = u[Y];
    }
    return Outcome::Done;
}

CommandOutcome SetPaused(Game& g, int on) {
    if (on != 0 && on != 1) return Outcome::Refused;
    g.Paused = uint8_t(on);
    return Outcome::Done;
}

CommandOutcome SetSpeed(Game& g, int speed) {
    // The test below drops the lowest set bit: 4 gives 0 and passes, 5 gives 4 and is refused. No
    // bit at all passes too.
    const unsigned people = g.PeopleSides;
    // More than one bit: a game several people play.
    if (speed < SlowestSpeed || speed > FastestSpeed || (people & (people - 1)) != 0) return Outcome::Refused;
    g.Speed = int8_t(speed);
    return Outcome::Done;
}

CommandOutcome ApplyCommand(Game& g, const Command& c) {
    switch (c.kind) {
        case CommandKind::MountChassis: return MountChassis(g, c.side, c.a);
        case CommandKind::MountWeapon: return MountWeapon(g, c.side, c.a);
        case CommandKind::InstallElectronics: return InstallElectronics(g, c.side);
        case CommandKind::InstallBiochip: return InstallBiochip(g, c.side);
        case CommandKind::ReleaseRobot: return ReleaseRobot(g, c.side, c.a);
        case CommandKind::BuyResearch: return BuyResearch(g, c.side, c.a);
        case CommandKind::SetOrder: return SetOrder(g, c.side, c.a, c.b);
        case CommandKind::Pause: return SetPaused(g, c.a);
        // The side plays no part here. With GameSides at 0, WorldSpeed returns 0 whatever Speed
        // holds.
        case CommandKind::LeaveGame: g.GameSides = 0; return Outcome::Done;
        case CommandKind::SetSpeed: return SetSpeed(g, c.a);
    }
    return Outcome::Refused;
}

// ---- Encoding ------------------------------------------------------------------------------------

namespace {

void PutVarint(std::vector<uint8_t>& out, int32_t v) {
    // Zigzag keeps small negative numbers short: 3 becomes 6 and -3 becomes 5. Seven bits then go
    // out at a time, lowest first, with the top bit set while more follow: 100 becomes 200 and is
    // written as 0xC8 0x01.
    uint32_t z = (uint32_t(v) << 1) ^ uint32_t(v >> 31);
    while (z >= 0x80) {
        out.push_back(uint8_t(z | 0x80));
        z >>= 7;
    }
    out.push_back(uint8_t(z));
}

// Moves the position past the bytes it has read even on failure, but sets v only on success.
bool GetVarint(const uint8_t* p, size_t n, size_t& at, int32_t& v) {
    uint32_t z = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= n) return false;
        const uint8_t b = p[at++];
        // The fifth byte holds the top four bits only.
        if (shift == 28 && b > 0x0f) return false;
        z |= uint32_t(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            // Undoes the zigzag: the lowest bit gives a mask of all zeros or all ones, so 5
            // becomes 2 with every bit flipped, which is -3.
            v = int32_t((z >> 1) ^ (~(z & 1) + 1));
            return true;
        }
    }
    return false;
}

}  // namespace

void EncodeCommand(const Command& c, std::vector<uint8_t>& out) {
    out.push_back(CommandFormatVersion);
    out.push_back(uint8_t(c.kind));
    out.push_back(c.side);
    PutVarint(out, c.a);
    PutVarint(out, c.b);
}

bool DecodeCommand(const uint8_t* p, size_t n, Command& c, size_t& used, std::string& error) {
    if (n < 3) {
        error = "command cut short";
        return false;
    }
    if (p[0] != CommandFormatVersion) {
        error = "command of format " + std::to_string(p[0]) + ", not " + std::to_string(CommandFormatVersion);
        return false;
    }
    // Kinds are taken as an unbroken run from 1, so a new kind is refused here until
    // CommandKindCount is raised with it.
    if (p[1] < 1 || p[1] > CommandKindCount) {
        error = "unknown command kind " + std::to_string(p[1]);
        return false;
    }
    if (!IsSide(p[2])) {
        error = "command for side " + std::to_string(p[2]);
        return false;
    }
    // Filled apart from c, so a failure leaves the caller's c and used untouched.
    Command out;
    out.kind = CommandKind(p[1]);
    out.side = p[2];
    size_t at = 3;
    if (!GetVarint(p, n, at, out.a) || !GetVarint(p, n, at, out.b)) {
        error = "command arguments cut short or too long";
        return false;
    }
    c = out;
    used = at;
    return true;
}

}  // namespace tv
