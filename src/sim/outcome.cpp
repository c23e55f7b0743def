#include <algorithm>

#include "sim/sim.h"

namespace tv {

namespace {

constexpr uint32_t Bit(int k) { return uint32_t{1} << k; }

int32_t LivingRobots(const Game& g, int side) {
    int32_t n = 0;
    for (int slot = 1; slot <= RobotSlots; ++slot)
        if (g.ROBOTS[side][slot][Life] > 0) ++n;
    return n;
}

}  // namespace

bool SideHolds(const Game& g, int side) {
    if (side < 1 || side > SideCount) return false;
    for (int k = 1; k <= BaseCount; ++k)
        if (g.BaseTable[k][BldOwner] == side) return true;
    for (int slot = 1; slot <= SlotCount; ++slot)
        if (g.ROBOTS[side][slot][Life] > 0) return true;
    return false;
}

void BeginGameTally(Game& g) {
    g.GameSides = 0;
    for (int s = 1; s <= SideCount; ++s)
        if (SideHolds(g, s)) g.GameSides = uint8_t(g.GameSides | Bit(s));
    g.StartRobots = LivingRobots(g, 1);
    g.RobotsBuilt = g.BasesTaken = g.FactoriesTaken = 0;
    g.EndDay = 0;
    g.Paused = 0;
}

int32_t RobotsLost(const Game& g) {
    return std::max<int32_t>(0, Saturate(int64_t(g.StartRobots) + g.RobotsBuilt - LivingRobots(g, 1)));
}

GameOutcome DecideOutcome(Game& g) {
    // A map on which side 1 holds nothing at the start is watched, not played: it never ends.
    if (!(g.GameSides & Bit(1)) || g.Paused != 0) return GameOutcome::Undecided;
    GameOutcome end = GameOutcome::Undecided;
    if (!SideHolds(g, 1)) {
        end = GameOutcome::Lost;
    } else if (g.Mission != 0) {
        end = MissionOutcome(g);
    } else {
        // A map without an opponent is played for its own sake and is never won.
        bool opponents = false, left = false;
        for (int s = 2; s <= SideCount; ++s) {
            if (!(g.GameSides & Bit(s))) continue;
            opponents = true;
            left = left || SideHolds(g, s);
        }
        if (opponents && !left) end = GameOutcome::Won;
    }
    if (end != GameOutcome::Undecided) g.EndDay = g.DayCount;
    return end;
}

}  // namespace tv
