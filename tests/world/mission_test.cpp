// A mission's .inf: read back as written, refused where a value is not one, and checked against
// the map it comes with.
#include <gtest/gtest.h>

#include <string>

#include "world/mission.h"

namespace tv::test::world {
namespace {

TEST(Mission, WhatIsWrittenReadsBack) {
    MissionInfo m;
    m.goalCount = 3;
    // Goals and their fields count from 1: the kind first, then up to two numbers. Goal 2 sets no
    // third field, so the comparison below also covers its default.
    m.goals[1][1] = GoalHoldBase, m.goals[1][2] = 4, m.goals[1][3] = 10;
    m.goals[2][1] = GoalDestroySide, m.goals[2][2] = 3;
    m.goals[3][1] = GoalKeepRobot, m.goals[3][2] = 17;
    // A bit set in which part n occupies bit n.
    m.parts = (1 << PartMetalLegs) | (1 << PartBiochip);
    m.research = 0;
    m.resources = 3, m.upgrades = 2, m.strength = 4, m.credits = 12345;
    MissionInfo back;
    std::string error;
    // The [map] section in front shows that the parser passes over sections of the same file that
    // are not its own.
    ASSERT_TRUE(ParseMission("[map]\nmax_x=60\n" + MissionText(m), back, error)) << error;
    EXPECT_EQ(back.goalCount, 3);
    for (int k = 1; k <= 3; ++k)
        for (int f = 1; f <= 3; ++f) EXPECT_EQ(back.goals[k][f], m.goals[k][f]) << k << " " << f;
    EXPECT_EQ(back.parts, m.parts);
    EXPECT_EQ(back.research, 0);
    EXPECT_EQ(back.resources, 3);
    EXPECT_EQ(back.upgrades, 2);
    EXPECT_EQ(back.strength, 4);
    EXPECT_EQ(back.credits, 12345);
}

TEST(Mission, AValueThatIsNoneIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Apart from the missing section and the missing goals, each text has one defect: too few or
    // too many numbers, an unknown word, a negative or overflowing number, a goal number out of
    // range, repeated or skipped, a value outside its range, an empty list item, or an unknown
    // key.
    const Case cases[] = {
        {"[map]\nmax_x=50\n", "no [mission]"},
        {"[mission]\nresources=2\n", "without goals"},
        {"[mission]\ngoal1=take_base\n", "goal1"},
        {"[mission]\ngoal1=take_base 2 3\n", "goal1"},
        {"[mission]\ngoal1=hold_base 2\n", "goal1"},
        {"[mission]\ngoal1=conquer 2\n", "goal1"},
        {"[mission]\ngoal1=take_base -2\n", "goal1"},
        {"[mission]\ngoal1=take_base 99999999999999999999\n", "goal1"},
        {"[mission]\ngoal9=take_base 1\n", "goal9"},
        {"[mission]\ngoal0=take_base 1\n", "goal0"},
        {"[mission]\ngoal1=take_base 1\ngoal1=take_base 2\n", "goal1"},
        {"[mission]\ngoal1=take_base 1\ngoal3=take_base 2\n", "gap"},
        {"[mission]\ngoal1=take_base 1\nparts=0\n", "parts"},
        {"[mission]\ngoal1=take_base 1\nparts=13\n", "parts"},
        {"[mission]\ngoal1=take_base 1\nresearch=21\n", "research"},
        {"[mission]\ngoal1=take_base 1\nresearch=1,,2\n", "research"},
        {"[mission]\ngoal1=take_base 1\nresources=5\n", "resources"},
        {"[mission]\ngoal1=take_base 1\nupgrades=0\n", "upgrades"},
        {"[mission]\ngoal1=take_base 1\nstrength=x\n", "strength"},
        {"[mission]\ngoal1=take_base 1\ncredits=-1\n", "credits"},
        {"[mission]\ngoal1=take_base 1\nweather=rain\n", "weather"},
    };
    for (const Case& c : cases) {
        MissionInfo m;
        std::string error;
        EXPECT_FALSE(ParseMission(c.text, m, error)) << c.text;
        // The reason only has to occur somewhere in the message, so the wording may change as long
        // as it still names the offending key or problem.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

// Every index a goal holds names a row of its table that the map fills.
TEST(Mission, AGoalMustNameWhatTheMapHolds) {
    GamePtr g = NewGame();
    // A small map in which side 1 has base 1 and robot 1, and side 2 has base 2 and robot 3. Base
    // 3, factory 2 and side 3 are left empty for the cases that must fail.
    g->BaseTable[1][BldOwner] = 1;
    g->BaseTable[2][BldOwner] = 2;
    g->FactoryTable[1][BldOwner] = 7;
    g->ROBOTS[1][1][Life] = 100;
    g->ROBOTS[2][3][Life] = 100;
    struct Case {
        int kind, a, b;
        bool fits;
    };
    // Besides empty rows and numbers past the end of a table, these refuse holding a base for 0,
    // destroying side 1, keeping base 2, which belongs to side 2, and the unknown kind 8. Robot 2
    // cannot be kept because side 1 has no living robot in that slot.
    const Case cases[] = {
        {GoalTakeBase, 2, 0, true},          {GoalTakeBase, 3, 0, false},       {GoalTakeBase, 0, 0, false},
        {GoalTakeBase, BaseCount + 1, 0, false}, {GoalTakeFactory, 1, 0, true},  {GoalTakeFactory, 2, 0, false},
        {GoalTakeFactory, FactoryCount + 1, 0, false}, {GoalHoldBase, 2, 5, true}, {GoalHoldBase, 2, 0, false},
        {GoalDestroySide, 2, 0, true},       {GoalDestroySide, 3, 0, false},    {GoalDestroySide, 1, 0, false},
        {GoalDestroySide, SideCount + 1, 0, false}, {GoalBuildRobots, 4, 0, true}, {GoalBuildRobots, RobotSlots + 1, 0, false},
        {GoalKeepRobot, 1, 0, true},         {GoalKeepRobot, 2, 0, false},      {GoalKeepRobot, RobotSlots + 1, 0, false},
        {GoalKeepBase, 1, 0, true},          {GoalKeepBase, 2, 0, false},       {8, 1, 0, false},
    };
    for (const Case& c : cases) {
        MissionInfo m;
        m.goalCount = 2;
        m.goals[1][1] = c.kind, m.goals[1][2] = c.a, m.goals[1][3] = c.b;
        m.goals[2][1] = GoalBuildRobots, m.goals[2][2] = 1;  // so that a "keep" alone may be won
        std::string error;
        EXPECT_EQ(CheckMission(*g, m, error), c.fits) << c.kind << " " << c.a << " " << c.b << ": " << error;
    }
    // The robot exists, so the goal itself is valid; the refusal comes from there being no other
    // goal that could win the mission.
    MissionInfo keepOnly;
    keepOnly.goalCount = 1;
    keepOnly.goals[1][1] = GoalKeepRobot, keepOnly.goals[1][2] = 1;
    std::string error;
    EXPECT_FALSE(CheckMission(*g, keepOnly, error));
    EXPECT_NE(error.find("wins"), std::string::npos) << error;
}

// Where a goal points: the base, factory or robot its number names, nowhere for a number that
// names nothing (a damaged save's goal row) or a goal of no one place.
TEST(Mission, AGoalsCellIsWhereWhatItNamesStands) {
    GamePtr g = NewGame();
    g->BaseTable[2][BldX] = 11, g->BaseTable[2][BldY] = 12;
    g->FactoryTable[1][BldX] = 21, g->FactoryTable[1][BldY] = 22;
    g->ROBOTS[1][3][X] = 31, g->ROBOTS[1][3][Y] = 32;
    // Same slot number on side 2: a goal to keep robot 3 must lead to side 1's robot at (31, 32),
    // not to this one.
    g->ROBOTS[2][3][X] = 41, g->ROBOTS[2][3][Y] = 42;
    struct Case {
        int kind, a, x, y;
    };
    // The expected 0, 0 means no place. It covers numbers below and above each table, goals that
    // concern a whole side or a robot count, and kind 0.
    const Case cases[] = {
        {GoalTakeBase, 2, 11, 12},     {GoalHoldBase, 2, 11, 12},      {GoalKeepBase, 2, 11, 12},
        {GoalTakeFactory, 1, 21, 22},  {GoalKeepRobot, 3, 31, 32},     {GoalTakeBase, 0, 0, 0},
        {GoalTakeBase, BaseCount + 1, 0, 0}, {GoalTakeFactory, FactoryCount + 1, 0, 0},
        {GoalKeepRobot, RobotSlots + 1, 0, 0}, {GoalKeepRobot, -1, 0, 0}, {GoalDestroySide, 2, 0, 0},
        {GoalBuildRobots, 3, 0, 0},    {0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        // One element more than there are fields, because the fields count from 1; those the case
        // does not set stay 0.
        int32_t goal[GoalFields + 1] = {};
        goal[GoalKind] = c.kind, goal[GoalA] = c.a;
        // Starting from -1 proves that GoalCell writes 0 itself when there is no place, rather
        // than leaving the caller's values untouched.
        int x = -1, y = -1;
        GoalCell(*g, goal, x, y);
        EXPECT_EQ(x, c.x) << c.kind << " " << c.a;
        EXPECT_EQ(y, c.y) << c.kind << " " << c.a;
    }
}

}  // namespace
}  // namespace tv::test::world
