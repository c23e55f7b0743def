// A mission's goals as the tick brings them up to date, and the end they decide.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "sim/commands.h"
#include "sim/sim.h"
#include "support/null_world.h"
#include "world/mission.h"

namespace tv::test::sim {
namespace {

using Goal = std::array<int32_t, 3>;  // kind, a, b

// Side 1 holds base 1 at (10, 10) and robot 1; side 2 base 2 at (40, 40) and robot 1; neutral
// factory 1 at (25, 25); the goals as a mission's .inf would give them.
WorldPtr Board(const std::vector<Goal>& goals) {
    WorldPtr w = NullWorld();
    Game& g = *w->game;
    // The map is made smaller than MapSize; all three buildings lie within it.
    g.MapMaxX = g.MapMaxY = 60;
    auto base = [&](int k, int owner, int at) {
        g.BaseTable[k][BldOwner] = owner;
        g.BaseTable[k][BldX] = g.BaseTable[k][BldY] = at;
    };
    base(1, 1, 10);
    base(2, 2, 40);
    g.FactoryTable[1][BldOwner] = 7;
    g.FactoryTable[1][BldX] = g.FactoryTable[1][BldY] = 25;
    g.ROBOTS[1][1][Life] = g.ROBOTS[2][1][Life] = 100;
    BeginGameTally(g);
    MissionInfo m;
    // Goals and their fields both count from 1, so goalCount is raised before it is used as the
    // row, and kind, a and b go to fields 1 to 3.
    for (const Goal& goal : goals) {
        ++m.goalCount;
        for (int f = 0; f < 3; ++f) m.goals[m.goalCount][f + 1] = goal[size_t(f)];
    }
    std::string error;
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a world.
    EXPECT_TRUE(CheckMission(g, m, error)) << error;
    ApplyMission(g, m, 3);
    return w;
}

// The goals must be brought up to date first, so that the decision rests on this tick's owners and
// lives and not on those of the last one.
GameOutcome Tick(Game& g) {
    UpdateGoals(g);
    return DecideOutcome(g);
}

TEST(Goals, EachGoalIsMetOrFailedByWhatItNames) {
    struct Case {
        // A case is a fresh board, one change to it and the outcome expected on the next tick. The
        // lambdas capture nothing, which lets them convert to a plain function pointer.
        const char* what;
        std::vector<Goal> goals;
        void (*change)(Game&);
        GameOutcome after;
    };
    const Case cases[] = {
        {"take a base", {{GoalTakeBase, 2, 0}}, [](Game& g) { g.BaseTable[2][BldOwner] = 1; }, GameOutcome::Won},
        {"take a factory", {{GoalTakeFactory, 1, 0}}, [](Game& g) { g.FactoryTable[1][BldOwner] = 1; }, GameOutcome::Won},
        {"destroy a side", {{GoalDestroySide, 2, 0}},
         [](Game& g) { g.BaseTable[2][BldOwner] = 7, g.ROBOTS[2][1][Life] = 0; }, GameOutcome::Won},
        {"destroy a side: its robot is left", {{GoalDestroySide, 2, 0}}, [](Game& g) { g.BaseTable[2][BldOwner] = 7; },
         GameOutcome::Undecided},
        {"build robots", {{GoalBuildRobots, 3, 0}}, [](Game& g) { g.RobotsBuilt = 3; }, GameOutcome::Won},
        {"build robots: one short", {{GoalBuildRobots, 3, 0}}, [](Game& g) { g.RobotsBuilt = 2; }, GameOutcome::Undecided},
        {"all of two goals", {{GoalTakeBase, 2, 0}, {GoalTakeFactory, 1, 0}}, [](Game& g) { g.BaseTable[2][BldOwner] = 1; },
         GameOutcome::Undecided},
        {"the robot kept is gone", {{GoalTakeBase, 2, 0}, {GoalKeepRobot, 1, 0}}, [](Game& g) { g.ROBOTS[1][1][Life] = 0; },
         GameOutcome::Lost},
        {"the base kept is taken", {{GoalTakeBase, 2, 0}, {GoalKeepBase, 1, 0}}, [](Game& g) { g.BaseTable[1][BldOwner] = 2; },
         GameOutcome::Lost},
        // Met and failed on one tick: the fallen "keep alive" decides.
        {"won and lost at once", {{GoalTakeBase, 2, 0}, {GoalKeepRobot, 1, 0}},
         [](Game& g) { g.BaseTable[2][BldOwner] = 1, g.ROBOTS[1][1][Life] = 0; }, GameOutcome::Lost},
        {"side 1 holds nothing", {{GoalBuildRobots, 5, 0}},
         [](Game& g) { g.BaseTable[1][BldOwner] = 2, g.ROBOTS[1][1][Life] = 0; }, GameOutcome::Lost},
        // The enemy gone is no victory in a mission whose goal is another.
        {"every enemy gone, the goal open", {{GoalBuildRobots, 5, 0}},
         [](Game& g) { g.BaseTable[2][BldOwner] = 1, g.ROBOTS[2][1][Life] = 0; }, GameOutcome::Undecided},
    };
    for (const Case& c : cases) {
        WorldPtr w = Board(c.goals);
        Game& g = *w->game;
        // The untouched board must be undecided, so that the second outcome can only come from the
        // change.
        EXPECT_EQ(Tick(g), GameOutcome::Undecided) << c.what;
        c.change(g);
        EXPECT_EQ(Tick(g), c.after) << c.what;
    }
}

// The goal asks for base 2 to be held for 3 days. The count starts on the tick that first sees
// side 1 as owner, and a loss discards it.
TEST(Goals, AHoldCountsDaysOnEndAndStartsAgainWhenTheBaseIsLost) {
    WorldPtr w = Board({{GoalHoldBase, 2, 3}});
    Game& g = *w->game;
    g.DayCount = 5;
    g.BaseTable[2][BldOwner] = 1;
    EXPECT_EQ(Tick(g), GameOutcome::Undecided);
    g.DayCount = 7;
    EXPECT_EQ(Tick(g), GameOutcome::Undecided);
    g.BaseTable[2][BldOwner] = 2;  // lost on day 7, taken back on day 10
    // This tick is what notices the loss. If the base changed hands and back between two updates,
    // the old count from day 5 would go on.
    EXPECT_EQ(Tick(g), GameOutcome::Undecided);
    g.BaseTable[2][BldOwner] = 1;
    g.DayCount = 10;
    EXPECT_EQ(Tick(g), GameOutcome::Undecided);
    g.DayCount = 11;
    EXPECT_EQ(Tick(g), GameOutcome::Undecided) << "held since day 10 only";
    // Day 11 is six days after the first capture but only one after the second; day 13 completes
    // the three days.
    g.DayCount = 13;
    EXPECT_EQ(Tick(g), GameOutcome::Won);
}

TEST(Goals, AFallenKeepAliveStaysFallenThoughItsSlotIsFilledAgain) {
    WorldPtr w = Board({{GoalTakeBase, 2, 0}, {GoalKeepRobot, 1, 0}});
    Game& g = *w->game;
    g.ROBOTS[1][1][Life] = 0;
    // The failure has to be recorded while the slot is still empty, because the goal names a slot
    // and the next robot in it looks just like the old one.
    UpdateGoals(g);
    g.ROBOTS[1][1][Life] = 100;  // a new robot released into the slot
    UpdateGoals(g);
    // Row 2 is the second goal given to Board.
    EXPECT_EQ(g.Goals[2][GoalState], GoalFailed);
    EXPECT_EQ(MissionOutcome(g), GameOutcome::Lost);
}

// A damaged save may hold any number in a goal: it is never an index past a table.
TEST(Goals, GoalsOutOfEveryRangeChangeNothingAndReadNothingOutside) {
    WorldPtr w = Board({{GoalTakeBase, 2, 0}});
    Game& g = *w->game;
    // Besides negative, zero and huge values, this holds the first number past the end of each
    // table a goal may point into.
    const int32_t odd[] = {-1, 0, BaseCount + 1, FactoryCount + 1, RobotSlots + 1, SideCount + 1, 1 << 30};
    // The range runs from 0 to one past GoalKeepBase, so the kind itself is also tried beyond its
    // last named value.
    for (int kind = 0; kind <= GoalKeepBase + 1; ++kind)
        for (int32_t a : odd) {
            g.Goals[1][GoalKind] = kind;
            g.Goals[1][GoalA] = a;
            // A failed goal stays failed, so the state must be opened again or later passes would
            // test nothing.
            g.Goals[1][GoalState] = GoalOpen;
            UpdateGoals(g);
            // Staying open and failing are both accepted; only counting such a goal as met is
            // ruled out.
            EXPECT_NE(g.Goals[1][GoalState], GoalMet) << kind << " " << a;
        }
}

TEST(Goals, AGameWithoutAMissionIsDecidedAsEver) {
    WorldPtr w = Board({{GoalBuildRobots, 5, 0}});
    Game& g = *w->game;
    // An empty MissionInfo with number 0 turns the board back into a game without a mission.
    // Removing the last enemy then wins, while the same change leaves a mission with an open goal
    // undecided.
    ApplyMission(g, MissionInfo{}, 0);
    g.BaseTable[2][BldOwner] = 1;
    g.ROBOTS[2][1][Life] = 0;
    EXPECT_EQ(Tick(g), GameOutcome::Won);
}

// What a mission keeps from side 1 the commands refuse; other sides and custom games are free.
TEST(Goals, AMissionRefusesThePartsAndResearchItDoesNotAllow) {
    WorldPtr w = Board({{GoalBuildRobots, 5, 0}});
    Game& g = *w->game;
    // Both sides get ample parts and credits, so a refusal below cannot come from an empty stock.
    for (int s = 1; s <= 2; ++s) {
        for (int k = 1; k <= PartKinds; ++k) g.SideStock[s][StockOf(k)] = 5;
        g.SideStock[s][Credits] = 100000;
    }
    // Bit k of MissionParts allows part kind k, and bit r of MissionResearch allows research row
    // r.
    g.MissionParts = (1 << PartMetalLegs) | (1 << PartMachineGun);
    g.MissionResearch = 1 << ResearchSight1;
    // Both rows are made available, so only the mission's mask can tell them apart when they are
    // bought.
    g.UpgradeTable[ResearchSight1][UpgAvail] = g.UpgradeTable[ResearchSight2][UpgAvail] = 1;
    EXPECT_EQ(MountChassis(g, 1, PartTracks), CommandOutcome::Refused);
    EXPECT_EQ(MountChassis(g, 1, PartMetalLegs), CommandOutcome::Done);
    // Weapons are numbered by part kind minus 4, while the mask is by part kind, so the command
    // has to convert before it looks up the bit.
    EXPECT_EQ(MountWeapon(g, 1, PartCannon - 4), CommandOutcome::Refused);
    EXPECT_EQ(MountWeapon(g, 1, PartMachineGun - 4), CommandOutcome::Done);
    EXPECT_EQ(InstallElectronics(g, 1), CommandOutcome::Refused);
    EXPECT_EQ(BuyResearch(g, 1, ResearchSight2), CommandOutcome::Refused);
    EXPECT_EQ(BuyResearch(g, 1, ResearchSight1), CommandOutcome::Done);
    EXPECT_EQ(MountChassis(g, 2, PartTracks), CommandOutcome::Done);
    ApplyMission(g, MissionInfo{}, 0);
    // An empty mask would forbid every part in a mission. It is set after ApplyMission so that the
    // call cannot overwrite it, and mounting tracks must now work all the same.
    g.MissionParts = 0;
    EXPECT_EQ(MountChassis(g, 1, PartTracks), CommandOutcome::Done);
}

}  // namespace
}  // namespace tv::test::sim
