/*
 * Advances the game's counters: animation frames, the calendar, computer robot production and the
 * tick count. StepsDue turns the speed from WorldSpeed into whole steps for a paced clock, keeping
 * what is left over in the game, separately for each clock.
 */
#include "sim/sim.h"

namespace tv {

void AnimationStep(Game& g) {
    ++g.AnimA;
    ++g.AnimB;
    ++g.AnimC;
    ++g.AnimD;
    // AnimB runs 0 to 9, so AnimE moves twice in ten steps and its four values take twenty.
    if (g.AnimB == 1 || g.AnimB == 5) ++g.AnimE;
    if (g.AnimA > 20) g.AnimA = 0;
    if (g.AnimB > 9) g.AnimB = 0;
    if (g.AnimC >= 20) g.AnimC = 0;
    if (g.AnimD >= 19) g.AnimD = 0;
    if (g.AnimE >= 4) g.AnimE = 0;
}

void ClockStep(Game& g) {
    g.Minute = uint8_t(g.Minute + 2);
    if (g.Minute < 60) return;
    g.Minute = 0;
    ++g.Hour;
    if (g.Hour < 24) return;
    g.Hour = 0;
    g.DayCount = Saturate(int64_t{g.DayCount} + 1);  // a script may set any count
    ++g.Weekday;
    if (g.Weekday > 7) {
        g.Weekday = 1;
        WeeklyIncome(g);
    }
}

void ProductionStep(Game& g) {
    ++g.SlowTicks;
    for (int k = 1; k <= BaseCount; ++k)
        if (IsComputerSide(g, g.BaseTable[k][BldOwner])) ProduceRobot(g, k);
}

int WorldSpeed(const Game& g) {
    // The demonstration behind the menus, and a game left, keep the timers' own pace.
    if (g.GameSides == 0) return 0;
    return g.Speed >= SlowestSpeed && g.Speed <= FastestSpeed ? g.Speed : 0;
}

int StepsDue(Game& g, PacedClock c) {
    const int speed = WorldSpeed(g);
    uint8_t& carry = g.SpeedCarry[int(c)];
    // With three halves a call the results run 1, 2, 1, 2: the odd half waits in carry.
    const int halves = (carry & 1) + SpeedHalves(speed);
    carry = uint8_t(halves & 1);
    return halves / 2;
}

void TickStep(Game& g) {
    SimulationTick(g);
    ++g.TickCount;
}

}  // namespace tv
