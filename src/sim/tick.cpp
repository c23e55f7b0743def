/*
 * Moves the world on by one tick. Shots and explosions go first, then visibility is rebuilt, the
 * living units take their turns one by one in side and slot order, and buildings and goals close
 * the tick. Units share one world, so a later unit sees what an earlier one did in the same tick.
 */
#include <cstring>

#include "sim/sim.h"
#include "sim/targeting.h"

namespace tv {

namespace {

// Sub-steps 5 to 7 of a unit's turn: firing frames, repair, reload.
void AfterUnitStep(Game& w, int side, int slot) {
    int32_t* u = w.ROBOTS[side][slot];
    for (int f : {Fire1, Fire2, Fire3}) {
        if (u[f] > 0) u[f] = u[f] >= 19 ? 0 : u[f] + 1;  // runs 1 .. 19, then stops
    }
    // A unit that blew itself up this turn stays destroyed: repair needs a living unit.
    const uint8_t* flags = w.UpgradeFlags[side];
    // Tested again before the second repair, so a unit one point short of MaxLife gains one point
    // and not two.
    auto mendable = [&] { return u[Life] > 0 && u[Life] < u[MaxLife] && w.AnimB == 1; };
    if (mendable() && u[Equip2] == 1 && flags[ResearchBiochipRepair] != 0) ++u[Life];
    if (mendable() && slot > RobotSlots && flags[ResearchTowerRepair] != 0) ++u[Life];
    for (int c : {Cool1, Cool2, Cool3}) {
        if (u[c] > 0) --u[c];
        if (u[c] <= 0) u[c] = 0;
    }
}

}  // namespace

void SimulationTick(Game& w) {
    UpdateShots(w);
    UpdateExplosions(w);
    w.onlooker->ShakeDecays();
    RebuildVisibility(w);
    // Counted afresh by the pass below: a unit destroyed before its turn is left out, one
    // destroyed after it still counts for this tick.
    std::memset(w.SideCounts, 0, sizeof w.SideCounts);

    w.ShotRowsUsedBelow = 1;
    BeginTargetPass(w);
    for (int side = 1; side <= SideCount; ++side) {
        for (int slot = 1; slot <= SlotCount; ++slot) {
            int32_t* u = w.ROBOTS[side][slot];
            if (u[Life] <= 0) continue;
            if (slot <= RobotSlots)
                ++w.SideCounts[side][CountRobots];
            else
                ++w.SideCounts[side][CountTowers];
            if (side == 1) RevealSight(w, slot);
            if (slot <= RobotSlots) {
                if (u[Order] != OrderNoAI) RobotThink(w, side, slot);
            } else {
                // About one turn in fifty gives the tower a new R of 1 to 8; the second number is
                // drawn only then.
                if (RandomBelow(w, 50) == 5) u[R] = RandomBelow(w, 8) + 1;
                LookAndFire(w, side, slot);
            }
            AfterUnitStep(w, side, slot);
        }
    }

    EndTargetPass(w);
    w.ShotRowsUsedBelow = 0;
    UpdateBuildings(w);
    UpdateGoals(w);
}

}  // namespace tv
