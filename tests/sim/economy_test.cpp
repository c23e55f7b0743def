/*
 * Drives the building, production and weekly income rules by filling the world's tables by hand,
 * running one simulation step and reading the tables back. A typical production test puts a base
 * on the map, gives its owner credits and parts, calls ProduceRobot and then checks the robot
 * record, the remaining stock and the cell at the entrance. Random choices are made predictable by
 * setting RandomSeed and peeking at the coming draws before the step consumes them in the same
 * order. The world persists within a test, so a loop must undo what the last pass built or reset
 * the world, or a robot on the entrance would block the next build.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "sim/fixture.h"

namespace tv::test::sim {
namespace {

// Adds part prices to the quiet world, plus helpers that write table rows directly. Tests that
// call ResetWorld in a loop and then build call SetUp again, to put the map size, the view and the
// prices back in place.
struct Economy : QuietWorld {
    void SetUp() override {
        QuietWorld::SetUp();
        ResetPartPrices(w);
    }
    // Enters base k at its own cell in the Occupant layer. Its entrance is the cell to the left,
    // (x - 1, y), which is why tests with a base at (100, 100) look at (99, 100). Gate and
    // entrance fields are left as they were.
    int32_t* Base(int k, int owner, int x, int y) {
        int32_t* b = w.game->BaseTable[k];
        b[BldOwner] = owner;
        b[BldX] = x;
        b[BldY] = y;
        w.game->MapLayers[Occupant][x][y] = BaseCode + k;
        return b;
    }
    // Unlike Base, this writes nothing to the Occupant layer; only the table row is filled. The
    // product kind is stored unchecked, so tests can pass kinds that do not exist.
    int32_t* Factory(int k, int owner, int x, int y, int kind) {
        int32_t* f = w.game->FactoryTable[k];
        f[BldOwner] = owner;
        f[BldX] = x;
        f[BldY] = y;
        f[FactProduct] = kind;
        return f;
    }
    // Replaces the side's whole stock: a part that is not listed ends at 0, so a test's list is
    // exactly what production can draw on.
    void Stock(int side, int32_t credits, std::initializer_list<std::pair<int, int>> parts) {
        std::memset(w.game->SideStock[side], 0, sizeof w.game->SideStock[side]);
        w.game->SideStock[side][Credits] = credits;
        for (auto [kind, n] : parts) w.game->SideStock[side][StockOf(kind)] = n;
    }
    // Marks slots 1 to upTo as living so that the next free one is upTo + 1. Only Life is set;
    // with upTo 0 nothing changes.
    void FillSlots(int side, int upTo) {
        for (int n = 1; n <= upTo; ++n) w.game->ROBOTS[side][n][Life] = 1;
    }
};

// The gate moves one step per update between 0 (shut) and 9 (open), and which way it moves depends
// on whether the entrance is taken at that update.
TEST_F(Economy, GateOpensWhileTheEntranceIsTakenAndCloses) {
    int32_t* b = Base(1, 2, 100, 100);
    PlaceUnit(w, 3, 1, 99, 100);
    for (int tick = 1; tick <= 12; ++tick) {
        UpdateBuildings(*w.game);
        EXPECT_EQ(b[BaseEntrance], 1);
        // Ticks 1 to 8 give gates 1 to 8; from tick 9 on the gate stays at 9 instead of counting
        // further.
        EXPECT_EQ(b[BaseGate], tick < 9 ? tick : 9);
    }
    w.game->MapLayers[Occupant][99][100] = 0;
    w.game->MapLayers[Occupant][99][101] = Reserved;  // the cell below the entrance counts too
    UpdateBuildings(*w.game);
    // Had the reserved cell not counted, the gate would already have dropped to 8 here.
    EXPECT_EQ(b[BaseGate], 9);
    w.game->MapLayers[Occupant][99][101] = 0;
    for (int tick = 1; tick <= 10; ++tick) {
        UpdateBuildings(*w.game);
        EXPECT_EQ(b[BaseEntrance], 0);
        // Closing mirrors opening: tick 1 gives 8, tick 9 gives 0, and tick 10 shows that it stops
        // there rather than going negative.
        EXPECT_EQ(b[BaseGate], tick < 9 ? 9 - tick : 0);
    }
}

TEST_F(Economy, BuildingsAreCountedForTheirOwners) {
    Base(1, 1, 50, 50);
    Base(2, 2, 60, 50);
    Base(3, 2, 70, 50);
    int32_t* neutral = Base(4, 7, 80, 50);
    int32_t* nobody = Base(5, 0, 90, 50);
    // Both units stand on an entrance, of the neutral base at (80, 50) and of the unowned base at
    // (90, 50). The two bases therefore differ only in owner when their gates are compared below.
    PlaceUnit(w, 1, 1, 79, 50);
    PlaceUnit(w, 1, 2, 89, 50);
    Factory(1, 3, 10, 10, PartLaser);
    Factory(2, 3, 12, 10, PartLaser);
    Factory(3, 3, 14, 10, PartBiochip);
    Factory(4, 1, 16, 10, PartMetalLegs);
    Factory(5, 7, 18, 10, PartLaser);   // neutral: counted nowhere
    Factory(6, 0, 20, 10, PartLaser);
    Factory(7, 3, 22, 10, 13);          // no such product: no counter
    Factory(8, 4, 24, 10, -2);
    UpdateBuildings(*w.game);
    EXPECT_EQ(w.game->SideCounts[1][CountBases], 1);
    EXPECT_EQ(w.game->SideCounts[2][CountBases], 2);
    EXPECT_EQ(w.game->SideCounts[3][CountFactories(PartLaser)], 2);
    EXPECT_EQ(w.game->SideCounts[3][CountFactories(PartBiochip)], 1);
    EXPECT_EQ(w.game->SideCounts[1][CountFactories(PartMetalLegs)], 1);
    EXPECT_EQ(w.game->SideCounts[3][CountTowers], 0);
    // Summing every counter of every side catches a building counted in the wrong place, which the
    // single checks above would miss. The seven are three bases, two laser factories, one biochip
    // factory and one metal legs factory.
    int total = 0;
    for (int s = 1; s <= SideCount; ++s)
        for (int e = 1; e <= CountFields; ++e) total += w.game->SideCounts[s][e];
    EXPECT_EQ(total, 7);
    EXPECT_EQ(neutral[BaseGate], 1);  // a neutral base is animated
    EXPECT_EQ(nobody[BaseGate], 0);   // a base of nobody is not
    EXPECT_EQ(nobody[BaseEntrance], 0);
    // The two visible cells hold side 1's base and side 1's factory; no building stands at (60,
    // 60).
    EXPECT_EQ(w.game->MapLayers[Visibility][50][50], 1);
    EXPECT_EQ(w.game->MapLayers[Visibility][16][10], 1);
    EXPECT_EQ(w.game->MapLayers[Visibility][60][60], 0);
}

// Owned bases with coordinates at or past the map edge must neither be reported as having a taken
// entrance nor lead to a robot.
TEST_F(Economy, BuildingsOffTheMapReadAsEmpty) {
    int32_t* b = w.game->BaseTable[1];
    b[BldOwner] = 3;
    b[BldX] = 1;  // entrance column 0
    b[BldY] = 500;
    w.game->BaseTable[2][BldOwner] = 2;
    // The entrance lies at X - 1 and the cell below it at Y + 1, so with these two extremes plain
    // int32_t arithmetic would overflow before any range check on the result.
    w.game->BaseTable[2][BldX] = std::numeric_limits<int32_t>::min();
    w.game->BaseTable[2][BldY] = std::numeric_limits<int32_t>::max();
    UpdateBuildings(*w.game);
    EXPECT_EQ(b[BaseEntrance], 0);
    EXPECT_EQ(w.game->BaseTable[2][BaseEntrance], 0);
    ProduceRobot(*w.game, 1);
    ProduceRobot(*w.game, 2);
    EXPECT_EQ(w.game->ROBOTS[3][1][Life], 0);
    EXPECT_EQ(w.game->ROBOTS[2][1][Life], 0);
}

// The side could pay for a robot here, so the unit on the entrance is the only obstacle.
TEST_F(Economy, BlockedEntranceBuildsNothing) {
    Base(1, 2, 100, 100);
    Stock(2, 300000, {{PartTracks, 10}, {PartLaser, 10}});
    PlaceUnit(w, 4, 1, 99, 100);
    // An unchanged seed at the end shows that the entrance is tested before any random draw; a
    // blocked base must not shift the random sequence for the rest of the simulation.
    const uint32_t seed = w.game->RandomSeed;
    ProduceRobot(*w.game, 1);
    EXPECT_EQ(w.game->ROBOTS[2][1][Life], 0);
    EXPECT_EQ(w.game->SideStock[2][Credits], 300000);
    EXPECT_EQ(w.game->SideStock[2][StockOf(PartTracks)], 10);
    EXPECT_EQ(w.game->RandomSeed, seed);
}

// Production is all or nothing: a robot needs both a chassis and a first weapon, and if either
// cannot be had the stock must end exactly as it began, including a chassis that was affordable on
// its own. Bombs and electronics in stock do not stand in for a weapon.
TEST_F(Economy, WhatCannotBePaidForIsNotBuiltAndCostsNothing) {
    struct Case {
        const char* what;
        int32_t credits;
        std::initializer_list<std::pair<int, int>> parts;
    };
    const Case cases[] = {
        {"no credits", 0, {{PartMetalLegs, 5}, {PartTracks, 5}, {PartMachineGun, 5}, {PartRockets, 5}}},
        {"no weapon", 100000, {{PartMetalLegs, 5}, {PartAntigrav, 5}, {PartABomb, 5}, {PartElectronics, 5}}},
        {"weapon too dear after the chassis", 2100, {{PartAntigrav, 1}, {PartCannon, 1}}},
        {"no chassis", 100000, {{PartMachineGun, 5}}},
    };
    for (const Case& c : cases) {
        // No world reset is needed between these cases, because each one must leave slot 1 and the
        // entrance empty.
        Base(1, 2, 100, 100);
        Stock(2, c.credits, c.parts);
        // Stock fields count from 1, hence the extra entry. Comparing the whole row also notices a
        // change to a part that the case does not mention.
        int32_t before[StockFields + 1];
        std::memcpy(before, w.game->SideStock[2], sizeof before);
        ProduceRobot(*w.game, 1);
        EXPECT_EQ(w.game->ROBOTS[2][1][Life], 0) << c.what;
        EXPECT_EQ(0, std::memcmp(before, w.game->SideStock[2], sizeof before)) << c.what;
        EXPECT_EQ(w.game->MapLayers[Occupant][99][100], 0) << c.what;
    }
}

// The price equals the balance, so exactly enough credits must be accepted. Nothing remains for a
// second weapon or equipment, although four more rockets are in stock.
TEST_F(Economy, AntigravAndRocketsForFourThousandCredits) {
    Base(1, 2, 100, 100);
    Stock(2, 4000, {{PartAntigrav, 5}, {PartRockets, 5}});
    ProduceRobot(*w.game, 1);
    const int32_t* u = w.game->ROBOTS[2][1];
    EXPECT_EQ(u[Life], 100);
    EXPECT_EQ(u[Foot], PartAntigrav);
    // Gun fields hold the part kind minus 4, so rockets, kind 9, are stored as 5.
    EXPECT_EQ(u[Gun1], 5);
    EXPECT_EQ(u[Gun2], 0);
    EXPECT_EQ(u[Gun3], 0);
    EXPECT_EQ(u[Equip1], 0);
    EXPECT_EQ(u[Equip2], 0);
    EXPECT_EQ(w.game->SideStock[2][Credits], 0);
    EXPECT_EQ(w.game->SideStock[2][StockOf(PartAntigrav)], 4);
    EXPECT_EQ(w.game->SideStock[2][StockOf(PartRockets)], 4);
    EXPECT_EQ(w.game->MapLayers[Occupant][99][100], Code(2, 1));
}

// The chassis is tried from kind 4 down to 1 and the first weapon from kind 9 down to 5, passing
// over what is out of stock or too dear.
TEST_F(Economy, ChassisAndFirstWeaponFallBackInOrder) {
    struct Case {
        int32_t credits;
        std::initializer_list<std::pair<int, int>> parts;
        int chassis, gun1, speed;
    };
    // In the second row kinds 4 and 9 are missing, so the robot gets chassis 3 and part 8, which
    // is gun 4. With ample credits further guns may be drawn at random, so only the first gun is
    // checked.
    const Case cases[] = {
        {100000, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}, 4, 5, 10},
        {100000, {{1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}, 3, 4, 20},
        {100000, {{1, 1}, {2, 1}, {5, 1}, {6, 1}, {7, 1}}, 2, 3, 5},
        {100000, {{1, 1}, {5, 1}, {6, 1}}, 1, 2, 10},
        {100000, {{1, 1}, {5, 1}}, 1, 1, 10},
        {1500, {{3, 1}, {4, 1}, {5, 1}, {9, 1}}, 3, 1, 20},   // antigrav and rockets too dear
        {1000, {{1, 1}, {2, 1}, {6, 1}, {7, 1}}, 2, 3, 5},    // tracks too dear; cannon too, after the legs
    };
    for (const Case& c : cases) {
        // Every case builds into slot 1 and leaves the robot on the entrance, so the next one
        // needs a fresh world.
        ResetWorld(w);
        SetUp();
        Base(1, 3, 100, 100);
        Stock(3, c.credits, c.parts);
        ProduceRobot(*w.game, 1);
        const int32_t* u = w.game->ROBOTS[3][1];
        EXPECT_EQ(u[Foot], c.chassis) << c.credits;
        EXPECT_EQ(u[Gun1], c.gun1) << c.credits;
        EXPECT_EQ(u[Speed], c.speed) << c.credits;
        // One of each part was stocked, so 0 means that the chosen one was really used up.
        EXPECT_EQ(w.game->SideStock[3][StockOf(c.chassis)], 0);
        EXPECT_EQ(w.game->SideStock[3][StockOf(c.gun1 + 4)], 0);
    }
}

// After the first weapon, each further mount makes one draw of 1 to 5 and takes gun 6 minus that
// draw or nothing. If the second mount comes out empty, the third stays empty too.
TEST_F(Economy, ExtraWeaponsAreRandomWithoutFallback) {
    Base(1, 2, 100, 100);
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // Frees slot 1 and the entrance, so that every seed builds the same robot from the same
        // starting point.
        std::memset(w.game->ROBOTS[2][1], 0, sizeof w.game->ROBOTS[2][1]);
        w.game->MapLayers[Occupant][99][100] = 0;
        // Rockets only once: the first mount takes it, a second draw of rockets finds none.
        Stock(2, 1000000, {{PartMetalLegs, 9}, {PartRockets, 1}, {PartLaser, 9}, {PartCannon, 9}, {PartNuke, 9},
                           {PartMachineGun, 9}});
        w.game->RandomSeed = seed;
        // Peeking puts the seed back, so ProduceRobot receives these same two values as its first
        // draws.
        const std::vector<int> d = PeekDraws(w, {5, 5});
        ProduceRobot(*w.game, 1);
        const int32_t* u = w.game->ROBOTS[2][1];
        // Stops at the first wrong seed, since everything below assumes that the only rockets went
        // to the first mount.
        ASSERT_EQ(u[Gun1], 5);
        const int r2 = d[0] + 1, r3 = d[1] + 1;
        if (r2 == 1) {  // rockets again: none left, and no third try
            EXPECT_EQ(u[Gun2], 0);
            EXPECT_EQ(u[Gun3], 0);
        } else {
            // For draws 2 and 0, r2 is 3 and r3 is 1: the second mount gets gun 3, and the third
            // would be rockets, which are gone, so it stays 0.
            EXPECT_EQ(u[Gun2], 6 - r2);
            EXPECT_EQ(u[Gun3], r3 == 1 ? 0 : 6 - r3);
        }
    }
}

// Electronics cost 400 and a biochip 9000. The biochip is mounted only on a robot that already got
// electronics: the fourth case has the biochip and the money but no electronics, and gets neither.
TEST_F(Economy, ElectronicsBeforeBiochip) {
    struct Case {
        int32_t credits;
        int electronics, biochips;
        int equip1, equip2;
    };
    // Credits after legs (850) and machine gun (200); no second weapon can be had.
    const Case cases[] = {
        {1050 + 400 + 9000, 1, 1, 1, 1},
        {1050 + 400 + 8999, 1, 1, 1, 0},
        {1050 + 399, 1, 1, 0, 0},
        {1050 + 400 + 9000, 0, 1, 0, 0},
        {1050 + 400 + 9000, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        ResetWorld(w);
        SetUp();
        Base(1, 2, 100, 100);
        Stock(2, c.credits, {{PartMetalLegs, 1}, {PartMachineGun, 1}, {PartElectronics, c.electronics},
                             {PartBiochip, c.biochips}});
        ProduceRobot(*w.game, 1);
        const int32_t* u = w.game->ROBOTS[2][1];
        EXPECT_EQ(u[Equip1], c.equip1) << c.credits;
        EXPECT_EQ(u[Equip2], c.equip2) << c.credits;
        // Only mounted parts are charged. In the second case 10449 - 1050 - 400 leaves 8999, one
        // credit short of the biochip, and that remains in stock.
        EXPECT_EQ(w.game->SideStock[2][Credits], c.credits - 1050 - 400 * c.equip1 - 9000 * c.equip2);
    }
}

// A slot is reused without being cleared first, so production has to write every field. Any field
// it forgot would still show -7.
TEST_F(Economy, NewRobotRecordIsSetInFull) {
    Base(1, 4, 100, 100);
    Stock(4, 1000000, {{PartAntigrav, 1}, {PartRockets, 1}});
    w.game->UpgradeFlags[4][ResearchAntigravSpeed] = 1;
    w.game->UpgradeFlags[4][ResearchHyperdrive] = 1;
    for (int f = 1; f <= UnitFields; ++f) w.game->ROBOTS[4][1][f] = -7;  // a wreck left in the slot
    w.game->ROBOTS[4][1][Life] = 0;
    ProduceRobot(*w.game, 1);
    const int32_t* u = w.game->ROBOTS[4][1];
    // Fields count from 1, so entry 0 is padding. Order depends on a random draw and is compared
    // with itself here; OrderDependsOnTheSlot covers it.
    const int32_t expected[UnitFields + 1] = {
        0,
        100, 99, 100, 1, 0, 0, 0, PartAntigrav,  // Life X Y R XX YY Skin Foot
        5, 0, 0, 0, 0, 0,                        // guns, equipment
        1, 0, 0, 0, 0, u[Order], 0,              // TurretR, Fire1..3, 19, Order, 21
        99, 100, 50, 0,                          // target, Speed 10 + 15 + 25, Wait
        0, 0, 0, 100, 99, 100,                   // Cool1..3, MaxLife, home
    };
    for (int f = 1; f <= UnitFields; ++f) EXPECT_EQ(u[f], expected[f]) << "field " << f;
}

// A new robot's speed and the refit the research screen gives robots already built. A flag byte
// other than 0 and 1 (only a script writes one) counts as owned, not as a multiplier.
TEST_F(Economy, ChassisSpeedRules) {
    // r5 adds 15 and r6 adds 25 to a new antigrav's 10. The refit speed ignores the chassis column
    // and is 5 with neither flag, 10 with r5 alone, 20 with r6 alone and 25 with both.
    struct Case {
        int chassis;
        uint8_t r5, r6;
        int32_t speed, refit;
    } cases[] = {{PartMetalLegs, 1, 1, 10, 25}, {PartAndroidLegs, 0, 0, 5, 5}, {PartTracks, 0, 1, 20, 20},
                 {PartAntigrav, 0, 0, 10, 5},   {PartAntigrav, 1, 0, 25, 10},  {PartAntigrav, 0, 1, 35, 20},
                 {PartAntigrav, 1, 1, 50, 25},  {PartAntigrav, 2, 7, 50, 25},  {0, 1, 1, 10, 25},
                 {PartMachineGun, 0, 0, 10, 5}};
    for (const Case& c : cases) {
        w.game->UpgradeFlags[3][ResearchAntigravSpeed] = c.r5;
        w.game->UpgradeFlags[3][ResearchHyperdrive] = c.r6;
        EXPECT_EQ(ChassisSpeed(*w.game, 3, c.chassis), c.speed) << c.chassis << int(c.r5) << int(c.r6);
        EXPECT_EQ(AntigravRefitSpeed(*w.game, 3), c.refit) << int(c.r5) << int(c.r6);
        // The flags were set for side 3 only, so side 2 must still get the plain 10.
        EXPECT_EQ(ChassisSpeed(*w.game, 2, PartAntigrav), 10) << "another side's research";
    }
}

TEST_F(Economy, OrderDependsOnTheSlot) {
    Base(1, 5, 100, 100);
    // Fills every slot below the wanted one so that the robot lands exactly there. The seed is set
    // last, just before production, so that nothing in the setup can use up a draw.
    auto build = [&](int slot, uint32_t seed) {
        ResetWorld(w);
        SetUp();
        Base(1, 5, 100, 100);
        Stock(5, 100000, {{PartMetalLegs, 1}, {PartMachineGun, 1}});
        FillSlots(5, slot - 1);
        w.game->RandomSeed = seed;
        ProduceRobot(*w.game, 1);
        EXPECT_EQ(w.game->ROBOTS[5][slot][Life], 100);
        return w.game->ROBOTS[5][slot][Order];
    };
    for (uint32_t seed = 0; seed < 60; ++seed) {
        // After the second-weapon draw: the scout-or-hunt draw for slots up to 200, then one in 20.
        ResetWorld(w);
        w.game->RandomSeed = seed;
        const std::vector<int> low = PeekDraws(w, {5, 2, 20});
        const std::vector<int> high = PeekDraws(w, {5, 20});
        // True for one value in twenty, a draw of 1.
        const bool bases = low[2] + 1 == 2;
        for (int slot : {15, 20, 50, 100}) EXPECT_EQ(build(slot, seed), OrderPatrol) << slot;
        for (int slot : {1, 14, 99}) EXPECT_EQ(build(slot, seed), bases ? OrderCaptureBases : OrderCaptureFactories);
        // These slots use the two-way draw, giving order 2 or 3, unless the one-in-twenty draw
        // turns the robot to capturing bases.
        for (int slot : {101, 150, 200})
            EXPECT_EQ(build(slot, seed), bases ? OrderCaptureBases : low[1] + 2) << slot;
        for (int slot : {201, 400}) EXPECT_EQ(build(slot, seed), OrderCaptureBases) << high[1];
    }
}

// Robots may use slots 1 to 400 only. With all of them living, the base must not charge its owner
// or touch the map.
TEST_F(Economy, FullTableOrBadBaseBuildsNothing) {
    Base(1, 6, 100, 100);
    Stock(6, 100000, {{PartMetalLegs, 1}, {PartMachineGun, 1}});
    FillSlots(6, 400);
    ProduceRobot(*w.game, 1);
    EXPECT_EQ(w.game->SideStock[6][Credits], 100000);
    EXPECT_EQ(w.game->MapLayers[Occupant][99][100], 0);
    EXPECT_EQ(w.game->ROBOTS[6][401][Life], 0);  // towers' slots are never used

    // None of these owners is a side that can build, so their number must not be used to look up a
    // stock or a robot slot.
    for (int owner : {0, 7, -1}) {
        w.game->BaseTable[1][BldOwner] = owner;
        ProduceRobot(*w.game, 1);
        EXPECT_EQ(w.game->MapLayers[Occupant][99][100], 0);
    }
    // Base numbers outside the valid range; nothing is expected afterwards except that the calls
    // return.
    ProduceRobot(*w.game, 0);
    ProduceRobot(*w.game, 21);
}

// Checks one side's whole week at once: two factories give 75 credits and three metal legs each,
// and the base gives 2500 credits, two android legs and two machine guns.
TEST_F(Economy, WeekOfSideThreeWithTwoLegFactoriesAndABase) {
    uint32_t seed = 0;
    // Side 3 draws its free research second; keep rows 19 and 20 out of this week.
    for (;; ++seed) {
        w.game->RandomSeed = seed;
        const std::vector<int> d = PeekDraws(w, {20, 20});
        if (d[1] + 1 < 19) break;
    }
    w.game->RandomSeed = seed;
    Base(1, 3, 100, 100);
    Factory(1, 3, 10, 10, PartMetalLegs);
    Factory(2, 3, 20, 10, PartMetalLegs);
    Factory(3, 0, 30, 10, PartMetalLegs);  // nobody's
    Factory(4, 7, 40, 10, PartMetalLegs);  // neutral
    // Owner 8 is no side, so this base must add nothing to side 3's income.
    Base(2, 8, 200, 200);
    Stock(3, 0, {});
    WeeklyIncome(*w.game);
    EXPECT_EQ(w.game->SideStock[3][Credits], 2 * 75 + 2500);
    EXPECT_EQ(w.game->SideStock[3][StockOf(PartMetalLegs)], 6);
    EXPECT_EQ(w.game->SideStock[3][StockOf(PartAndroidLegs)], 2);
    EXPECT_EQ(w.game->SideStock[3][StockOf(PartMachineGun)], 2);
    int others = 0;
    for (int k = 1; k <= PartKinds; ++k)
        if (k != PartMetalLegs && k != PartAndroidLegs && k != PartMachineGun) others += w.game->SideStock[3][StockOf(k)];
    EXPECT_EQ(others, 0);
}

// Uses side 1 because the weekly free research goes to sides 2 to 6 and could otherwise switch on
// the output bonus by chance.
TEST_F(Economy, WeeklyAmountsPerKindAndResearch) {
    // Indexed by part kind, with entry 0 unused. The research adds a flat 2 rather than
    // multiplying: kind 4 goes from 1 to 3 a week. Credits stay at 75 either way.
    const int perWeek[PartKinds + 1] = {0, 3, 4, 2, 1, 4, 3, 3, 2, 1, 1, 2, 1};
    for (int kind = 1; kind <= PartKinds; ++kind) {
        for (int row19 : {0, 1}) {
            ResetWorld(w);
            Factory(1, 1, 10, 10, kind);
            w.game->UpgradeFlags[1][ResearchFactoryOutput] = uint8_t(row19);
            WeeklyIncome(*w.game);
            EXPECT_EQ(w.game->SideStock[1][StockOf(kind)], perWeek[kind] + 2 * row19) << kind;
            EXPECT_EQ(w.game->SideStock[1][Credits], 75);
        }
    }
    ResetWorld(w);
    // A factory with a product that does not exist still earns its 75 credits but delivers no
    // part; the base research doubles the base's 2500.
    Factory(1, 1, 10, 10, 13);
    Base(1, 1, 50, 50);
    w.game->UpgradeFlags[1][ResearchBaseCredits] = 1;
    WeeklyIncome(*w.game);
    EXPECT_EQ(w.game->SideStock[1][Credits], 75 + 5000);
    int parts = 0;
    for (int k = 1; k <= PartKinds; ++k) parts += w.game->SideStock[1][StockOf(k)];
    EXPECT_EQ(parts, 4);  // the base's two android legs and two machine guns
}

TEST_F(Economy, ComputerSidesGetOneRandomResearchRowAWeek) {
    w.game->RandomSeed = 777;
    // One draw per computer side, taken in side order: side 2 uses the first value and side 6 the
    // fifth.
    const std::vector<int> d = PeekDraws(w, {20, 20, 20, 20, 20});
    WeeklyIncome(*w.game);
    for (int s = 2; s <= 6; ++s) {
        int owned = 0;
        for (int row = 1; row <= UpgradeRows; ++row) owned += w.game->UpgradeFlags[s][row];
        // The sum catches a second row given by mistake, which the check of the drawn row alone
        // would not.
        EXPECT_EQ(owned, 1);
        EXPECT_EQ(w.game->UpgradeFlags[s][d[s - 2] + 1], 1);
    }
    for (int row = 1; row <= UpgradeRows; ++row) EXPECT_EQ(w.game->UpgradeFlags[1][row], 0);
}

}  // namespace
}  // namespace tv::test::sim
