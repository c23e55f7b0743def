/*
 * Drives single robots tick by tick through turning, stepping, aiming, roaming and capturing, and
 * checks their records and the map after exact numbers of ticks. Most tests place a few units on a
 * quiet map, run their thinking and compare positions, headings, waits and occupancy codes. Tests
 * of random targets look ahead at the coming draws and expect the robot to use them in that order.
 * The last group calls the step routine directly, without the decisions around it. Tests with
 * several cases reset the world and call SetUp again for each one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "sim/fixture.h"

namespace tv::test::sim {
namespace {

using RobotAI = QuietWorld;
using MoveStepTest = QuietWorld;

// Ticks of turning and waiting before the first step, by start heading and direction of the target.
TEST_F(RobotAI, TurningCostsThreeTicksPerStep) {
    struct Case {
        int heading, dx, dy, firstWalkTick;
    };
    const Case cases[] = {
        {1, 0, -5, 13},  // 1 -> 5: four turns
        {3, 5, 0, 13},   // 3 -> 7: exactly opposite, turned through 4, 5, 6
        {1, 0, 5, 1},    // already facing
        {1, -5, 5, 4},   // one turn to 2
        {1, 5, 5, 4},    // one turn back across the wrap to 8
        {8, 0, 5, 4},
    };
    // Each case starts on a fresh world, so the unit is placed again and its pointer fetched anew
    // inside the loop.
    for (const Case& c : cases) {
        ResetWorld(w);
        SetUp();
        int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderHold, c.heading);
        u[TargetX] = 100 + c.dx;
        u[TargetY] = 100 + c.dy;
        int walkTick = 0;
        for (int tick = 1; tick <= 20 && walkTick == 0; ++tick) {
            ThinkDirect(w, 1, 1);
            if (u[XX] != 0 || u[YY] != 0) walkTick = tick;
        }
        // Each turn takes its own tick and two of waiting, and the walk begins on the tick after:
        // four turns give 4 * 3 + 1 = 13, one turn gives 4, none gives 1.
        EXPECT_EQ(walkTick, c.firstWalkTick) << "heading " << c.heading << " towards " << c.dx << "," << c.dy;
    }
}

TEST_F(RobotAI, TurnSequenceWaitsTwoTicksAfterEachTurn) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderHold, 1);
    u[TargetY] = 90;
    // Entry 0 belongs to tick 1. The last turn comes in tick 10, its wait has run out after tick
    // 12, and only tick 13 starts the step. Exactly opposite headings are turned upwards, 1 to 5
    // through 2, 3 and 4.
    const int headings[] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5};
    const int waits[] = {2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 0};
    for (int tick = 0; tick < 13; ++tick) {
        ThinkDirect(w, 1, 1);
        EXPECT_EQ(u[R], headings[tick]) << "tick " << tick + 1;
        EXPECT_EQ(u[Wait], waits[tick]) << "tick " << tick + 1;
        EXPECT_EQ(u[YY], tick == 12 ? -10 : 0) << "tick " << tick + 1;
    }
    // Heading 5 leads to y - 1, so the cell is reserved in the same tick in which the offset first
    // changes.
    EXPECT_EQ(w.game->MapLayers[Occupant][100][99], Reserved);
}

TEST_F(RobotAI, TerrainBlocksTheDirectStepAboveMaskTen) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderHold, 7);
    u[TargetX] = 105;
    // The highest value that can still be walked over; the second half repeats the scene with 11,
    // where the robot must neither move nor reserve the cell.
    w.game->MapLayers[Mask][101][100] = 10;
    ThinkDirect(w, 1, 1);
    EXPECT_EQ(u[XX], 10);
    EXPECT_EQ(w.game->MapLayers[Occupant][101][100], Reserved);

    ResetWorld(w);
    SetUp();
    u = PlaceUnit(w, 1, 1, 100, 100, OrderHold, 7);
    u[TargetX] = 105;
    w.game->MapLayers[Mask][101][100] = 11;
    ThinkDirect(w, 1, 1);
    EXPECT_EQ(u[XX], 0);
    EXPECT_EQ(w.game->MapLayers[Occupant][101][100], 0);
}

// Both robots face the same free cell from two sides. Whoever thinks first reserves it, and the
// reservation alone has to hold the other back until the winner's code takes its place.
TEST_F(RobotAI, FirstInTickOrderReservesTheCellTheOtherWaits) {
    int32_t* a = PlaceUnit(w, 1, 1, 100, 100, OrderHold, 7);
    int32_t* b = PlaceUnit(w, 2, 1, 102, 100, OrderHold, 3);
    a[TargetX] = b[TargetX] = 101;
    // A step at the default speed lasts 10 ticks, so 30 ticks also show the loser waiting long
    // after the winner has arrived.
    for (int tick = 1; tick <= 30; ++tick) {
        ThinkDirect(w, 1, 1);
        ThinkDirect(w, 2, 1);
        if (tick == 1) {
            EXPECT_EQ(w.game->MapLayers[Occupant][101][100], Reserved);
            EXPECT_EQ(a[XX], 10);
        }
        EXPECT_EQ(b[XX], 0) << "tick " << tick;
        EXPECT_EQ(b[X], 102);
    }
    EXPECT_EQ(a[X], 101);
    EXPECT_EQ(a[XX], 0);
    EXPECT_EQ(a[Skin], 0);
    EXPECT_EQ(w.game->MapLayers[Occupant][101][100], Code(1, 1));
    EXPECT_EQ(w.game->MapLayers[Occupant][100][100], 0);
    EXPECT_EQ(w.game->MapLayers[Occupant][102][100], Code(2, 1));

    // Once the cell is free again the waiting robot takes it.
    w.game->MapLayers[Occupant][101][100] = 0;
    // The cell was emptied by hand, so the robot that stood there is taken out as well; it would
    // otherwise be alive without its code on the map.
    a[Life] = 0;
    ThinkDirect(w, 2, 1);
    EXPECT_EQ(b[XX], -10);
}

// A holding robot must not be moved by its random draws or by another one passing by. The frame
// starts at 7 to show that standing resets it.
TEST_F(RobotAI, HoldingRobotOnItsTargetStands) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderHold, 3);
    u[Skin] = 7;
    int32_t* other = PlaceUnit(w, 1, 2, 98, 101, OrderHold, 7);
    other[TargetX] = 103;
    // The passing robot needs 5 cells of 10 ticks each, so 60 ticks cover the whole passage and
    // its arrival.
    for (int tick = 0; tick < 60; ++tick) {
        // The multiplier scatters neighbouring ticks over the whole 32-bit range, so the seeds
        // differ widely.
        w.game->RandomSeed = uint32_t(tick * 2654435761u);  // whatever the draw, a robot on its target stands
        RobotThink(*w.game, 1, 1);
        ThinkDirect(w, 1, 2);
        EXPECT_EQ(u[X], 100);
        EXPECT_EQ(u[Y], 100);
        EXPECT_EQ(u[XX], 0);
        EXPECT_EQ(u[YY], 0);
        EXPECT_EQ(u[Skin], 0);
        EXPECT_EQ(u[TargetX], 100);
    }
    EXPECT_EQ(other[X], 103);
}

TEST_F(RobotAI, WalkingRobotAimsTwicePerTick) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderDestroy, 7);
    u[TurretR] = 1;
    u[XX] = 5;
    u[Speed] = 5;
    u[TargetX] = 110;
    // The robot starts in the middle of a step, so the cell it is entering has to be reserved by
    // hand as a real step would have done.
    w.game->MapLayers[Occupant][101][100] = Reserved;
    PlaceUnit(w, 2, 1, 100, 96);  // LookDirection 5, distance 4
    RobotThink(*w.game, 1, 1);
    // Two aimings of one turret step each: 1 to 2 to 3 in this tick, then 4 and 5 in the next.
    EXPECT_EQ(u[TurretR], 3);
    RobotThink(*w.game, 1, 1);
    EXPECT_EQ(u[TurretR], 5);
    // The second aiming only just brought the guns into line. Taking over the enemy's cell needs
    // guns that are aligned when an aiming begins, so the old target still stands.
    EXPECT_EQ(u[TargetX], 110);
    RobotThink(*w.game, 1, 1);  // third tick: the first aiming finds the guns aligned
    EXPECT_EQ(u[TargetX], 100);
    EXPECT_EQ(u[TargetY], 96);

    // A waiting robot aims only once.
    int32_t* v = PlaceUnit(w, 3, 1, 200, 200, OrderHold, 1);
    // Waiting leaves out the aiming that goes with a step: the turret moves one place, from 1 to
    // 2, while the wait counts down.
    v[Wait] = 2;
    PlaceUnit(w, 4, 1, 200, 197);
    RobotThink(*w.game, 3, 1);
    EXPECT_EQ(v[TurretR], 2);
    EXPECT_EQ(v[Wait], 1);
}

TEST_F(RobotAI, PatrolTargetsStayInsideTheirBounds) {
    struct Home {
        int x, y;
    };
    // From (3, 3) a raw draw can fall as low as -12 and from (496, 496) as high as 510, so two of
    // these homes need the map bounds; the third needs them in y.
    for (Home home : {Home{3, 3}, Home{496, 496}, Home{250, 4}}) {
        ResetWorld(w);
        SetUp();
        // Half the cells around the centre are rough ground, which a patrol never picks.
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y) w.game->MapLayers[Mask][x][y] = (x + y) % 2;
        int32_t* u = PlaceUnit(w, 1, 1, home.x, home.y, OrderPatrol);
        PlaceUnit(w, 2, 1, home.x + 1, home.y + 1);  // an occupied cell, never picked either
        for (int i = 0; i < 300; ++i) {
            // Putting the target on the robot's own cell makes it count as arrived, so each round
            // draws a new patrol target.
            u[TargetX] = u[X];
            u[TargetY] = u[Y];
            w.game->RandomSeed = uint32_t(i) * 2654435761u + 17u;
            RobotThink(*w.game, 1, 1);
            const int tx = u[TargetX], ty = u[TargetY];
            ASSERT_GT(tx, 1);
            ASSERT_LT(tx, 498);
            ASSERT_GT(ty, 1);
            ASSERT_LT(ty, 498);
            // A draw below 30 minus 15 lies between -15 and 14, which is why the two bounds are
            // not symmetric.
            ASSERT_GE(tx, home.x - 15);
            ASSERT_LE(tx, home.x + 14);
            ASSERT_GE(ty, home.y - 15);
            ASSERT_LE(ty, home.y + 14);
            // Patrols ask for a mask of exactly 0, which is stricter than walking, where values up
            // to 10 pass.
            ASSERT_EQ(w.game->MapLayers[Mask][tx][ty], 0);
            ASSERT_EQ(w.game->MapLayers[Occupant][tx][ty], 0);
            ASSERT_EQ(u[Skin], 0);
        }
    }
}

TEST_F(RobotAI, ArrivalDrawsFollowTheOrder) {
    // Patrol: HomeX + RandomBelow (30) - 15, then Y, after the draw of the direct way.
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderPatrol);
    u[HomeX] = 200;
    u[HomeY] = 300;
    w.game->RandomSeed = 99;
    // The bounds have to be listed in the order in which the tick draws them; the first is spent
    // on the choice of the direct way, so the target starts at d[1].
    std::vector<int> d = PeekDraws(w, {10, 30, 30});
    RobotThink(*w.game, 1, 1);
    EXPECT_EQ(u[TargetX], 200 + d[1] - 15);
    EXPECT_EQ(u[TargetY], 300 + d[2] - 15);

    // Scout and hunt: anywhere in 2 .. MapMax - 3.
    for (int order : {OrderScout, OrderDestroy}) {
        w.game->MapMaxX = 40;
        w.game->MapMaxY = 60;
        u[Order] = order;
        u[TargetX] = u[X];
        u[TargetY] = u[Y];
        w.game->RandomSeed = 1234;
        // Map limits of 40 and 60 give draws below 36 and 56. With 2 added the highest cells are
        // 37 and 57, three short of the limits.
        d = PeekDraws(w, {10, 36, 56});
        RobotThink(*w.game, 1, 1);
        EXPECT_EQ(u[TargetX], d[1] + 2);
        EXPECT_EQ(u[TargetY], d[2] + 2);
        EXPECT_LE(u[TargetX], 37);
        EXPECT_LE(u[TargetY], 57);
    }

    // Any other order: the robot stands and keeps its target.
    u[Order] = 8;
    u[TargetX] = u[X];
    u[TargetY] = u[Y];
    w.game->RandomSeed = 5;
    RobotThink(*w.game, 1, 1);
    EXPECT_EQ(u[TargetX], 100);
    EXPECT_EQ(u[TargetY], 100);
}

TEST_F(RobotAI, RoamingWithNoFreeCellGivesUpForTheTick) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderPatrol);
    u[HomeX] = 100000;  // from a file: no cell around it is on the map
    // The search for a free cell has to end after a limited number of draws, or this call would
    // not return. When it gives up the old target stays.
    ThinkDirect(w, 1, 1);
    EXPECT_EQ(u[TargetX], 100);
    EXPECT_EQ(u[TargetY], 100);

    u[Order] = OrderScout;
    w.game->MapMaxX = w.game->MapMaxY = 3;  // every draw gives cell (2, 2), which is taken
    w.game->MapLayers[Occupant][2][2] = Reserved;
    ThinkDirect(w, 1, 1);
    EXPECT_EQ(u[TargetX], 100);
}

// Factories are entered from the cell below, so the target is (x, y + 1). Records without an owner
// and those of the robot's own side are passed over.
TEST_F(RobotAI, NearestEnemyFactoryIsTheCaptureTarget) {
    auto factory = [&](int k, int owner, int x, int y) {
        w.game->FactoryTable[k][BldOwner] = owner;
        w.game->FactoryTable[k][BldX] = x;
        w.game->FactoryTable[k][BldY] = y;
        w.game->FactoryTable[k][FactProduct] = 1;
    };
    factory(1, 0, 101, 100);   // nobody's: never a target
    factory(2, 1, 101, 101);   // own
    factory(3, 3, 112, 112);   // distance 12
    factory(4, 7, 90, 100);    // neutral, distance 10
    factory(5, 2, 100, 90);    // distance 10, later in the table
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderCaptureFactories);
    ThinkDirect(w, 1, 1);
    // Factories 4 and 5 are equally far away, and the earlier one in the table wins: (90, 100)
    // gives the target (90, 101).
    EXPECT_EQ(u[TargetX], 90);
    EXPECT_EQ(u[TargetY], 101);

    // Once factory 4 belongs to the robot's side, factory 5 at distance 10 comes before factory 3
    // at 12.
    w.game->FactoryTable[4][BldOwner] = 1;
    u[TargetX] = 100;
    u[TargetY] = 100;
    ThinkDirect(w, 1, 1);
    EXPECT_EQ(u[TargetX], 100);
    EXPECT_EQ(u[TargetY], 91);

    // None left: a random target, the robot's frame reset.
    w.game->FactoryTable[3][BldOwner] = 1;
    w.game->FactoryTable[5][BldOwner] = 1;
    u[TargetX] = 100;
    u[TargetY] = 100;
    u[Skin] = 4;
    w.game->RandomSeed = 0;
    // Without a factory to go for, the robot draws like a scout: below MapSize - 4, plus 2, for x
    // and then y.
    std::vector<int> d = PeekDraws(w, {10, MapSize - 4, MapSize - 4});
    RobotThink(*w.game, 1, 1);
    EXPECT_EQ(u[TargetX], d[1] + 2);
    EXPECT_EQ(u[TargetY], d[2] + 2);
    EXPECT_EQ(u[Skin], 0);
}

// Bases are entered from the cell on their left, (x - 1, y). Base 3 is nearer but belongs to side
// 2 itself, and base 1 has no owner, so base 2 is left.
TEST_F(RobotAI, NearestEnemyBaseIsTheCaptureTarget) {
    w.game->BaseTable[1][BldOwner] = 0;
    w.game->BaseTable[1][BldX] = 101;
    w.game->BaseTable[1][BldY] = 100;
    w.game->BaseTable[2][BldOwner] = 4;
    w.game->BaseTable[2][BldX] = 120;
    w.game->BaseTable[2][BldY] = 130;
    w.game->BaseTable[3][BldOwner] = 2;
    w.game->BaseTable[3][BldX] = 80;
    w.game->BaseTable[3][BldY] = 90;
    int32_t* u = PlaceUnit(w, 2, 1, 100, 100, OrderBombBase);
    ThinkDirect(w, 2, 1);
    EXPECT_EQ(u[TargetX], 119);
    EXPECT_EQ(u[TargetY], 130);
}

TEST_F(RobotAI, CaptureWithoutFactoriesDrawsANewTargetEveryWalkingTick) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderCaptureFactories, 7);
    u[XX] = 10;
    u[TargetX] = 150;
    w.game->MapLayers[Occupant][101][100] = Reserved;
    for (int tick = 0; tick < 3; ++tick) {
        // There is no draw for the direct way in this list: a robot in the middle of a step does
        // not choose its way, so the target takes the first two draws.
        std::vector<int> d = PeekDraws(w, {MapSize - 4, MapSize - 4});
        RobotThink(*w.game, 1, 1);
        EXPECT_EQ(u[TargetX], d[0] + 2);
        EXPECT_EQ(u[TargetY], d[1] + 2);
    }
}

struct CaptureCase {
    bool base;
    // `progress` is the count already in the building, and `ticks` the number of the tick in which
    // the owner changes.
    int owner, progress, ticks;
};
// The words, not the bytes: the padding after `base` differs from build to build.
std::string CaptureName(const CaptureCase& c) {
    return std::string(c.base ? "base" : "factory") + "_owner" + std::to_string(c.owner) + "_from" +
           std::to_string(c.progress) + "_ticks" + std::to_string(c.ticks);
}
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << CaptureName(c); }

class CaptureTest : public QuietWorld, public ::testing::WithParamInterface<CaptureCase> {};

// Each tick on the entry cell adds one to the building's count, and the owner changes when the
// count goes past 200 for a factory or 250 for a base. Up to the tick before, neither the owner
// nor the robot's position or heading may change.
TEST_P(CaptureTest, BuildingChangesHandsAfterItsCount) {
    const CaptureCase c = GetParam();
    int32_t* b;
    int32_t* u;
    if (c.base) {
        b = w.game->BaseTable[3];
        b[BldX] = 100;
        b[BldY] = 100;
        b[BaseCapture] = c.progress;
        w.game->MapLayers[Occupant][100][100] = BaseCode + 3;
        u = PlaceUnit(w, 2, 9, 99, 100, OrderCaptureBases);
    } else {
        b = w.game->FactoryTable[3];
        b[BldX] = 100;
        b[BldY] = 100;
        b[FactCapture] = c.progress;
        w.game->MapLayers[Occupant][100][100] = FactoryCode + 3;
        u = PlaceUnit(w, 2, 9, 100, 101, OrderCaptureFactories);
    }
    b[BldOwner] = c.owner;
    const int field = c.base ? BaseCapture : FactCapture;
    for (int tick = 1; tick < c.ticks; ++tick) {
        ThinkDirect(w, 2, 9);
        ASSERT_EQ(b[BldOwner], c.owner) << "tick " << tick;
        ASSERT_EQ(b[field], c.progress + tick);
        ASSERT_EQ(u[XX], 0);
        ASSERT_EQ(u[YY], 0);
        ASSERT_EQ(u[R], 1);
    }
    ThinkDirect(w, 2, 9);
    EXPECT_EQ(b[BldOwner], 2);
    // The count goes back to 0 with the change of owner, so the next capture starts afresh.
    EXPECT_EQ(b[field], 0);
}

// Ticks are the limit minus the progress plus one: 200 - 150 + 1 = 51 for the second factory, 250
// - 100 + 1 = 151 for the second base.
INSTANTIATE_TEST_SUITE_P(Counts, CaptureTest,
                         ::testing::Values(CaptureCase{false, 3, 0, 201}, CaptureCase{false, 3, 150, 51},
                                           CaptureCase{false, 7, 200, 1}, CaptureCase{true, 4, 0, 251},
                                           CaptureCase{true, 1, 100, 151}, CaptureCase{true, 9, 250, 1}),
                         [](const ::testing::TestParamInfo<CaptureCase>& i) { return CaptureName(i.param); });

// Captures by side 1 add one to the tally of the building's kind, and captures by side 2 leave
// both alone. At the top value the sum has to stay there instead of wrapping to a negative number.
TEST_F(RobotAI, SideOnesCapturesAreTalliedForTheEndScreenAndNoOneElses) {
    // The tallies saturate at the top as every other counter does (a save or a script may put
    // any count there).
    constexpr int32_t Top = INT32_MAX;
    const struct {
        int side;
        bool base;
        int32_t from, bases, factories;
    } cases[] = {{1, true, 0, 1, 0},       {1, false, 0, 0, 1},   {2, true, 0, 0, 0},
                 {2, false, 0, 0, 0},      {1, true, Top, Top, Top}, {1, false, Top, Top, Top}};
    for (const auto& c : cases) {
        // The same world serves all cases, so owners left over from the last capture are cleared
        // before the next one.
        for (int k = 1; k <= BaseCount; ++k) w.game->BaseTable[k][BldOwner] = 0;
        w.game->BasesTaken = w.game->FactoriesTaken = c.from;
        int32_t* b = c.base ? w.game->BaseTable[3] : w.game->FactoryTable[3];
        b[BldX] = 100;
        b[BldY] = 100;
        b[BldOwner] = 5;
        // The count stands right at its limit, so a single tick completes the capture.
        b[c.base ? BaseCapture : FactCapture] = c.base ? 250 : 200;
        w.game->MapLayers[Occupant][100][100] = (c.base ? BaseCode : FactoryCode) + 3;
        if (c.base) PlaceUnit(w, c.side, 9, 99, 100, OrderCaptureBases);
        else PlaceUnit(w, c.side, 9, 100, 101, OrderCaptureFactories);
        ThinkDirect(w, c.side, 9);
        EXPECT_EQ(b[BldOwner], c.side);
        EXPECT_EQ(w.game->BasesTaken, c.bases) << "side " << c.side << (c.base ? " base" : " factory");
        EXPECT_EQ(w.game->FactoriesTaken, c.factories) << "side " << c.side << (c.base ? " base" : " factory");
        // Removes the robot and frees both possible entry cells; the next case places its own
        // robot on one of them.
        w.game->ROBOTS[c.side][9][Life] = 0;
        w.game->MapLayers[Occupant][99][100] = w.game->MapLayers[Occupant][100][101] = 0;
        w.game->FactoryTable[3][BldOwner] = 0;
    }
}

TEST_F(RobotAI, CaptureProgressCountsOnlyTicksWithoutWaiting) {
    w.game->FactoryTable[1][BldOwner] = 3;
    w.game->FactoryTable[1][BldX] = 100;
    w.game->FactoryTable[1][BldY] = 100;
    w.game->MapLayers[Occupant][100][100] = FactoryCode + 1;
    int32_t* u = PlaceUnit(w, 2, 1, 100, 101, OrderCaptureFactories, 5);
    // Turns 5 -> 4 -> 3 -> 2 -> 1 in ticks 1, 4, 7, 10, capturing in each of them, then waits
    // two more ticks and captures in every tick from 13 on.
    for (int tick = 1; tick <= 12; ++tick) ThinkDirect(w, 2, 1);
    EXPECT_EQ(u[R], 1);
    EXPECT_EQ(w.game->FactoryTable[1][FactCapture], 4);
    // Four counts so far, and ticks 13 to 208 add 196 more. That makes exactly 200, which is not
    // yet enough; the next tick goes past it.
    for (int tick = 13; tick < 209; ++tick) ThinkDirect(w, 2, 1);
    EXPECT_EQ(w.game->FactoryTable[1][BldOwner], 3);
    ThinkDirect(w, 2, 1);
    EXPECT_EQ(w.game->FactoryTable[1][BldOwner], 2);
}

// The count belongs to the building and not to the robot or its side: 120 ticks of side 1 and 130
// of side 3 make 250, and one more tick hands the base to side 3, which made the last step.
TEST_F(RobotAI, CaptureProgressIsInheritedFromEarlierCapturers) {
    w.game->BaseTable[2][BldOwner] = 5;
    w.game->BaseTable[2][BldX] = 100;
    w.game->BaseTable[2][BldY] = 100;
    w.game->MapLayers[Occupant][100][100] = BaseCode + 2;
    int32_t* a = PlaceUnit(w, 1, 1, 99, 100, OrderCaptureBases);
    for (int tick = 0; tick < 120; ++tick) ThinkDirect(w, 1, 1);
    EXPECT_EQ(w.game->BaseTable[2][BaseCapture], 120);
    a[Life] = 0;  // destroyed: its progress stays
    w.game->MapLayers[Occupant][99][100] = 0;
    PlaceUnit(w, 3, 4, 99, 100, OrderCaptureBases);
    for (int tick = 0; tick < 130; ++tick) ThinkDirect(w, 3, 4);
    EXPECT_EQ(w.game->BaseTable[2][BldOwner], 5);
    ThinkDirect(w, 3, 4);
    EXPECT_EQ(w.game->BaseTable[2][BldOwner], 3);
    EXPECT_EQ(w.game->BaseTable[2][BaseCapture], 0);
}

// A code next to the robot leads to a table entry only if its number is inside the table and the
// entry has an owner. In the last two cases the neighbouring cell itself is off the map and must
// not be read.
TEST_F(RobotAI, BuildingsOfNobodyAndCodesOutsideTheTablesAreIgnored) {
    struct Case {
        int order, x, y, code;  // robot order and cell, and the code next to it
    };
    const Case cases[] = {
        {OrderCaptureFactories, 100, 101, FactoryCode + 1},    // owner 0
        {OrderCaptureFactories, 100, 101, FactoryCode + 101},  // past the table
        {OrderCaptureFactories, 100, 101, 2999999},
        {OrderCaptureBases, 99, 100, BaseCode},                // base 0
        {OrderCaptureBases, 99, 100, BaseCode + 21},
        {OrderCaptureBases, 99, 100, 1999999},
        {OrderCaptureFactories, 1, 1, 0},                      // the cell above is off the map
        {OrderCaptureBases, 500, 7, 0},                        // the cell beside is off the map
    };
    for (const Case& c : cases) {
        ResetWorld(w);
        SetUp();
        // Building 1 of both kinds lies at the spot but has no owner, so even its valid code must
        // not start a count.
        w.game->FactoryTable[1][BldX] = w.game->BaseTable[1][BldX] = 100;
        w.game->FactoryTable[1][BldY] = w.game->BaseTable[1][BldY] = 100;
        w.game->MapLayers[Occupant][100][100] = c.code;
        int32_t* u = PlaceUnit(w, 2, 1, c.x, c.y, c.order);
        ThinkDirect(w, 2, 1);
        EXPECT_EQ(w.game->FactoryTable[1][FactCapture], 0);
        EXPECT_EQ(w.game->BaseTable[1][BaseCapture], 0);
        // Nothing to capture: the arrival drew a random target instead.
        EXPECT_FALSE(u[TargetX] == c.x && u[TargetY] == c.y) << c.code;
    }
}

TEST_F(RobotAI, DemolitionOrderBlastsOnTheFirstTickAtTheCaptureCell) {
    w.game->FactoryTable[1][BldOwner] = 3;
    w.game->FactoryTable[1][BldX] = 100;
    w.game->FactoryTable[1][BldY] = 100;
    w.game->FactoryTable[2][BldOwner] = 4;  // a second target further off
    w.game->FactoryTable[2][BldX] = 130;
    w.game->FactoryTable[2][BldY] = 100;
    w.game->MapLayers[Occupant][100][100] = FactoryCode + 1;
    // Heading 3 makes a wrong turn visible: a robot that went on towards the second factory, to
    // its right, would have to turn.
    int32_t* u = PlaceUnit(w, 2, 1, 100, 101, OrderBombFactory, 3);
    ThinkDirect(w, 2, 1);
    EXPECT_EQ(w.game->FactoryTable[1][FactCapture], 1);  // the progress step follows the blast
    EXPECT_EQ(u[Life], 0);
    EXPECT_EQ(w.game->FactoryTable[1][BldOwner], 0);
    // The destroyed robot neither turned nor reserved a cell on its way to the next target.
    EXPECT_EQ(u[R], 3);
    // The searched square reaches past the robot and the factory on all sides, so a code or
    // reservation that outlives the blast is found.
    for (int x = 95; x <= 106; ++x)
        for (int y = 96; y <= 107; ++y) EXPECT_EQ(w.game->MapLayers[Occupant][x][y], 0) << x << "," << y;
}

// Steps are counted in hundredths of a cell. The first call just starts the step, so even speeds
// of 100 and 250 need a second call to arrive. Speed 35 goes 35, 70, 105 and arrives in the third.
TEST_F(MoveStepTest, StepTakesCeilingOfHundredOverSpeedTicks) {
    struct Case {
        int speed, heading, ticks;
    };
    const Case cases[] = {{10, 7, 10}, {5, 1, 20}, {20, 3, 5}, {35, 5, 3}, {50, 8, 2}, {100, 2, 2}, {250, 4, 2}};
    for (const Case& c : cases) {
        ResetWorld(w);
        SetUp();
        int32_t* u = PlaceUnit(w, 1, 1, 100, 100);
        u[Speed] = c.speed;
        u[TargetX] = 120;
        // The heading handed to MoveStep decides where the unit goes; the target at x = 120 does
        // not steer it.
        const Step s = HeadingStep(c.heading);
        int arrived = 0;
        for (int tick = 1; tick <= 30 && arrived == 0; ++tick) {
            MoveStep(*w.game, c.heading, 1, 1);
            if (u[X] != 100 || u[Y] != 100) {
                arrived = tick;
            } else {
                EXPECT_EQ(w.game->MapLayers[Occupant][100][100], Code(1, 1));
                // Until it arrives a unit holds two cells, its code in the old one and the
                // reservation in the new one.
                EXPECT_EQ(w.game->MapLayers[Occupant][100 + s.dx][100 + s.dy], Reserved);
            }
        }
        EXPECT_EQ(arrived, c.ticks) << "speed " << c.speed;
        EXPECT_EQ(u[X], 100 + s.dx);
        EXPECT_EQ(u[Y], 100 + s.dy);
        // What goes beyond the cell is dropped: after 105 the offset is 0, not 5.
        EXPECT_EQ(u[XX], 0);
        EXPECT_EQ(u[YY], 0);
        EXPECT_EQ(w.game->MapLayers[Occupant][100][100], 0);
        EXPECT_EQ(w.game->MapLayers[Occupant][100 + s.dx][100 + s.dy], Code(1, 1));
    }
}

TEST_F(MoveStepTest, WalkingFrameCyclesAndStopsWhenBlocked) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100);
    u[Speed] = 20;
    u[TargetX] = 200;
    for (int tick = 1; tick <= 100; ++tick) {
        MoveStep(*w.game, 7, 1, 1);
        // Frames run from 1 to 19 and start again at 1 in tick 20, without a pause where one cell
        // ends and the next begins.
        ASSERT_EQ(u[Skin], (tick - 1) % 19 + 1) << "tick " << tick;
    }
    // 100 ticks at speed 20 are 20 whole cells, so the robot stands at x = 120 with no step
    // running. The next call has to start a new step, and the unit placed here blocks it.
    PlaceUnit(w, 2, 1, u[X] + 1, u[Y]);
    MoveStep(*w.game, 7, 1, 1);
    EXPECT_EQ(u[Skin], 0);
    EXPECT_EQ(u[XX], 0);
    // At its target the frame is 0 even while a step runs.
    u[TargetX] = u[X];
    u[Skin] = 9;
    MoveStep(*w.game, 1, 1, 1);
    EXPECT_EQ(u[Skin], 0);
    EXPECT_EQ(u[YY], 20);
}

// The view moves one cell towards the selected unit for each call that carries on a step,
// whichever unit is stepping. Calls that start a step do not move it, nor do calls outside the
// unit screen.
TEST_F(MoveStepTest, ViewFollowsTheSelectedUnitOncePerSteppingUnit) {
    PlaceUnit(w, 1, 3, 100, 100);
    w.SelectedIndex = 3;
    w.ViewX = 50;
    w.ViewY = 200;
    int32_t* a = PlaceUnit(w, 2, 1, 300, 300);
    int32_t* b = PlaceUnit(w, 4, 2, 310, 300);
    a[TargetX] = b[TargetX] = 400;
    w.GameState = MapView;
    MoveStep(*w.game, 7, 2, 1);  // starts a step: no follow yet
    MoveStep(*w.game, 7, 2, 1);
    EXPECT_EQ(w.ViewX, 50);
    w.GameState = UnitScreen;
    MoveStep(*w.game, 7, 2, 1);
    EXPECT_EQ(w.ViewX, 51);
    EXPECT_EQ(w.ViewY, 199);
    MoveStep(*w.game, 7, 4, 2);  // b starts its step
    EXPECT_EQ(w.ViewX, 51);
    MoveStep(*w.game, 7, 4, 2);
    MoveStep(*w.game, 7, 2, 1);
    // Both stepping units moved the view once, so it went from 51 to 53.
    EXPECT_EQ(w.ViewX, 53);
    EXPECT_EQ(w.ViewY, 197);
    w.ViewX = 94;  // 100 = ViewX + 6: stays
    MoveStep(*w.game, 7, 2, 1);
    EXPECT_EQ(w.ViewX, 94);
}

TEST_F(MoveStepTest, NeverStepsOffTheMapOrWritesOutsideIt) {
    int32_t* u = PlaceUnit(w, 1, 1, 500, 250);
    u[TargetX] = 600;
    MoveStep(*w.game, 7, 1, 1);
    // The cell beyond x = 500 does not exist, so the step is refused before an offset or a
    // reservation is set.
    EXPECT_EQ(u[XX], 0);
    EXPECT_EQ(u[Skin], 0);

    // A file can put a unit half-way out of the map: it leaves the map without a write there.
    int32_t* v = PlaceUnit(w, 1, 2, 1, 250);
    // One more tick takes the offset past -100 and finishes the step at x = 0. The old cell has to
    // be cleared, but there is no cell to write the code to.
    v[XX] = -95;
    v[TargetX] = -10;
    MoveStep(*w.game, 3, 1, 2);
    EXPECT_EQ(v[X], 0);
    EXPECT_EQ(w.game->MapLayers[Occupant][1][250], 0);
    MoveStep(*w.game, 3, 1, 2);  // off the map every cell is taken
    EXPECT_EQ(v[XX], 0);

    // Extreme values from a file do not overflow.
    int32_t* e = PlaceUnit(w, 1, 3, 300, 300);
    // The sum of this offset and the speed does not fit into 32 bits. The step must still end one
    // cell further, with the offset back at 0.
    e[YY] = std::numeric_limits<int32_t>::max() - 3;
    e[Speed] = std::numeric_limits<int32_t>::max();
    e[TargetY] = std::numeric_limits<int32_t>::max();
    MoveStep(*w.game, 1, 1, 3);
    EXPECT_EQ(e[Y], 301);
    EXPECT_EQ(e[YY], 0);
    RobotThink(*w.game, 1, 3);  // a target far off the map: the robot heads for it and stops at the edge
}

// A step that began without a positive speed would never finish and would keep its reserved cell
// blocked, so neither the offset nor the reservation may be set.
TEST_F(MoveStepTest, NoSpeedStartsNoStep) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100);
    u[TargetX] = 110;
    for (int speed : {0, -10}) {
        u[Speed] = speed;
        MoveStep(*w.game, 7, 1, 1);
        EXPECT_EQ(u[XX], 0);
        EXPECT_EQ(w.game->MapLayers[Occupant][101][100], 0);
    }
}

}  // namespace
}  // namespace tv::test::sim
