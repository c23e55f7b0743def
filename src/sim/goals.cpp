// A mission's goals, brought up to date by every tick, so that a replay and a saved game see the
// same goals met on the same tick as the game that was played.
#include "sim/sim.h"

namespace tv {

namespace {

bool Holds(int32_t owner) { return owner == 1; }

}  // namespace

bool IsKeepGoal(int kind) { return kind == GoalKeepRobot || kind == GoalKeepBase; }

void UpdateGoals(Game& g) {
    if (g.Mission == 0) return;
    for (int k = 1; k <= GoalCount; ++k) {
        int32_t* goal = g.Goals[k];
        const int a = goal[GoalA];
        // A failed "keep alive" stays failed; the map's check kept every index inside its table.
        if (goal[GoalState] == GoalFailed) continue;
        switch (goal[GoalKind]) {
            case GoalTakeBase:
                if (a >= 1 && a <= BaseCount) goal[GoalState] = Holds(g.BaseTable[a][BldOwner]) ? GoalMet : GoalOpen;
                break;
            case GoalTakeFactory:
                if (a >= 1 && a <= FactoryCount)
                    goal[GoalState] = Holds(g.FactoryTable[a][BldOwner]) ? GoalMet : GoalOpen;
                break;
            case GoalHoldBase:
                if (a < 1 || a > BaseCount) break;
                if (!Holds(g.BaseTable[a][BldOwner])) {
                    // Lost before the days were up: the count starts again when it is taken back.
                    if (goal[GoalState] != GoalMet) goal[GoalSince] = -1;
                } else if (goal[GoalSince] < 0) {
                    goal[GoalSince] = g.DayCount;
                }
                if (goal[GoalB] >= 1 && goal[GoalSince] >= 0 && g.DayCount - goal[GoalSince] >= goal[GoalB]) goal[GoalState] = GoalMet;
                break;
            // A side or a count out of range (a damaged save) is never met.
            case GoalDestroySide:
                if (a >= 2 && a <= SideCount) goal[GoalState] = SideHolds(g, a) ? GoalOpen : GoalMet;
                break;
            case GoalBuildRobots:
                if (a >= 1 && a <= RobotSlots) goal[GoalState] = g.RobotsBuilt >= a ? GoalMet : GoalOpen;
                break;
            case GoalKeepRobot:
                if (a >= 1 && a <= RobotSlots) goal[GoalState] = g.ROBOTS[1][a][Life] > 0 ? GoalOpen : GoalFailed;
                break;
            case GoalKeepBase:
                if (a >= 1 && a <= BaseCount) goal[GoalState] = Holds(g.BaseTable[a][BldOwner]) ? GoalOpen : GoalFailed;
                break;
            default: break;
        }
    }
}

GameOutcome MissionOutcome(const Game& g) {
    bool all = true, any = false;
    for (int k = 1; k <= GoalCount; ++k) {
        const int32_t* goal = g.Goals[k];
        if (goal[GoalKind] == 0) continue;
        if (goal[GoalState] == GoalFailed) return GameOutcome::Lost;
        if (IsKeepGoal(goal[GoalKind])) continue;
        any = true;
        all = all && goal[GoalState] == GoalMet;
    }
    return any && all ? GameOutcome::Won : GameOutcome::Undecided;
}

}  // namespace tv
