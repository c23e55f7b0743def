/*
 * Builds small worlds by hand, runs SimulationTick on them and checks what one tick writes, what
 * it leaves alone and in which order its passes run. The fixture tests share the world w: a test
 * sets table rows and map cells directly, ticks, then reads the same rows back through pointers
 * that stay valid across the tick. Expected random draws come from a separate copy of the
 * generator. The last part fills two worlds with the same crowded battle and ticks them side by
 * side, one with each target search, demanding identical tables after each tick.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "sim/fixture.h"
#include "support/null_world.h"

namespace tv::test::sim {
namespace {

struct Tick : SimWorld {};

// The generator of RandomBelow, run on a copy of the seed to predict draws.
struct Shadow {
    uint32_t seed;
    // Steps the seed modulo 2^32, then scales it to 0..n-1 by keeping the high half of a 64-bit
    // product. A stepped seed of 0x80000000 with n = 8 gives 4. n must be positive, since it is
    // converted to unsigned.
    int Below(int n) {
        seed = seed * 134775813u + 1u;
        return int((uint64_t(seed) * uint32_t(n)) >> 32);
    }
};

// Stale values are planted first, so the test tells a tick that clears from one that merely never
// writes. Without research a cell at 1 drops to 0, while a remembered 2 stays.
TEST_F(Tick, EmptyWorldChangesOnlyVisibilityAndCounts) {
    auto before = NewWorld();
    Cell(Visibility, 10, 10) = 1;
    Cell(Visibility, 20, 20) = 2;
    Cell(Terrain, 30, 30) = 24;
    Cell(Mask, 31, 30) = 11;
    w.game->SideCounts[3][7] = 9;
    w.game->SideCounts[1][20] = 4;
    w.game->BaseTable[3][BldX] = 5;
    w.game->SideStock[2][Credits] = 70;
    // The snapshot has to come after the planted values and before the tick, or the comparisons
    // below would report the setup itself as a change.
    CopyWorld(*before, w);
    SimulationTick(*w.game);

    EXPECT_EQ(Cell(Visibility, 10, 10), 0);
    EXPECT_EQ(Cell(Visibility, 20, 20), 2);
    for (int s = 1; s <= SideCount; ++s)
        for (int e = 1; e <= CountFields; ++e) EXPECT_EQ(w.game->SideCounts[s][e], 0);
#define SAME(field) EXPECT_EQ(std::memcmp(&before->field, &w.field, sizeof w.field), 0) << #field
    // Stops short of Visibility, the one layer this tick is expected to alter.
    for (int layer = 0; layer < Visibility; ++layer) SAME(game->MapLayers[layer]);
    SAME(game->ROBOTS);
    SAME(game->ShotTable);
    SAME(game->ExplosionTable);
    SAME(game->BaseTable);
    SAME(game->FactoryTable);
    SAME(game->SideStock);
    SAME(game->UpgradeFlags);
    SAME(DevPathWave);
    SAME(game->RandomSeed);
    SAME(ScreenShake);
    SAME(ViewX);
#undef SAME
}

// Slots 400 and 401 sit on either side of the border: 400 counts as a robot, 401 as a tower. Life
// of 0 or less keeps a unit out of both counts.
TEST_F(Tick, CountsRobotsAndTowersBySlot) {
    Place(2, 400, 10, 10)[Order] = OrderNoAI;
    Place(2, 1, 12, 10)[Order] = OrderNoAI;
    Place(2, 401, 200, 10);
    Place(5, 500, 300, 300);
    Place(4, 3, 50, 50, 0);                  // destroyed: absent
    Place(4, 4, 52, 50, -7)[Order] = OrderNoAI;  // below 0: absent too
    SimulationTick(*w.game);
    EXPECT_EQ(w.game->SideCounts[2][CountRobots], 2);
    EXPECT_EQ(w.game->SideCounts[2][CountTowers], 1);
    EXPECT_EQ(w.game->SideCounts[5][CountTowers], 1);
    EXPECT_EQ(w.game->SideCounts[5][CountRobots], 0);
    EXPECT_EQ(w.game->SideCounts[4][CountRobots], 0);
}

// Each tick flips the sign and takes one off the size: 20, -19, 18 and so on to 0 at tick 20. The
// extra 0 in the table checks that a shake at rest stays at rest.
TEST_F(Tick, ScreenShakeSwingsAndDiesAway) {
    w.ScreenShake = 20;
    const int expected[] = {-19, 18, -17, 16, -15, 14, -13, 12, -11, 10,
                            -9,  8,  -7,  6,  -5,  4,  -3,  2,  -1,  0, 0};
    for (int t = 0; t < 21; ++t) {
        SimulationTick(*w.game);
        EXPECT_EQ(w.ScreenShake, expected[t]) << "tick " << t + 1;
    }
    w.ScreenShake = -3;
    SimulationTick(*w.game);
    EXPECT_EQ(w.ScreenShake, 2);
}

// A firing frame of 0 means idle and stays 0; a running one goes up by one and wraps from 19 to 0.
// Reload counts down and stops at 0, which also lifts the negative -3 to 0.
TEST_F(Tick, FiringFramesRunToNineteenAndReloadCountsDown) {
    int32_t* u = Place(3, 9, 100, 100);
    u[Order] = OrderNoAI;
    u[Fire1] = 19, u[Fire2] = 5, u[Fire3] = 0;
    u[Cool1] = 7, u[Cool2] = 1, u[Cool3] = -3;
    SimulationTick(*w.game);
    EXPECT_EQ(u[Fire1], 0);
    EXPECT_EQ(u[Fire2], 6);
    EXPECT_EQ(u[Fire3], 0);
    EXPECT_EQ(u[Cool1], 6);
    EXPECT_EQ(u[Cool2], 0);
    EXPECT_EQ(u[Cool3], 0);
}

// A robot gains 1 only with the biochip and its research together. A tower gets that point too,
// plus another from tower research alone, so both give 2. From 99 the double repair gains just 1,
// as life stops at 100. Nothing heals when AnimB is 0 or 2.
TEST_F(Tick, RepairNeedsBiochipResearchOrTowerResearchAndTheRightFrame) {
    struct Case { int slot, biochip, row13, row14, anim, life, gain; };
    const Case cases[] = {
        {5, 1, 1, 0, 1, 60, 1},     {5, 1, 1, 0, 0, 60, 0},   {5, 1, 1, 0, 2, 60, 0},
        {5, 1, 1, 0, 1, 100, 0},    {5, 0, 1, 0, 1, 60, 0},   {5, 1, 0, 1, 1, 60, 0},
        {450, 0, 0, 1, 1, 60, 1},   {450, 1, 1, 1, 1, 60, 2}, {450, 1, 1, 1, 1, 99, 1},
        {450, 1, 1, 0, 1, 60, 1},   {450, 0, 1, 1, 0, 60, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a cleared world, so the life, research and equipment of the case
        // before cannot leak into it.
        ResetWorld(w);
        int32_t* u = Place(4, c.slot, 100, 100, c.life);
        u[Order] = OrderNoAI;
        u[Equip2] = c.biochip;
        w.game->UpgradeFlags[4][ResearchBiochipRepair] = c.row13;
        w.game->UpgradeFlags[4][ResearchTowerRepair] = c.row14;
        // another side's research
        w.game->UpgradeFlags[1][ResearchBiochipRepair] = w.game->UpgradeFlags[1][ResearchTowerRepair] = 1;
        w.game->AnimB = c.anim;
        SimulationTick(*w.game);
        EXPECT_EQ(u[Life], c.life + c.gain) << "slot " << c.slot << " life " << c.life;
    }
}

// The robot at 200,200 reveals two cells each way, 198 to 202. The side 2 robot at 202,200 would
// reach 203,202 in the same way, so the 0 there shows that it reveals nothing here.
TEST_F(Tick, RobotWithoutAiIsCountedAndRevealsButStaysPut) {
    int32_t* u = Place(1, 30, 200, 200);
    u[Order] = OrderNoAI;
    u[TargetX] = 250;
    u[Wait] = 3;
    Place(2, 1, 202, 200)[Order] = OrderNoAI;  // an enemy in range, idle as well
    const uint32_t seed = w.game->RandomSeed;
    SimulationTick(*w.game);
    EXPECT_EQ(w.game->SideCounts[1][CountRobots], 1);
    EXPECT_EQ(Cell(Visibility, 198, 198), 1);
    EXPECT_EQ(Cell(Visibility, 202, 202), 1);
    EXPECT_EQ(Cell(Visibility, 203, 202), 0);
    EXPECT_EQ(u[X], 200);
    EXPECT_EQ(u[Wait], 3);
    EXPECT_EQ(u[TurretR], 1);
    // An unchanged seed proves that idle robots draw no random numbers, which matters because all
    // units share one sequence.
    EXPECT_EQ(w.game->RandomSeed, seed);
}

TEST_F(Tick, SightIsRebuiltBeforeUnitsRevealAndRememberedWithResearch) {
    int32_t* u = Place(1, 401, 100, 100);  // a tower reveals like a robot
    w.game->UpgradeFlags[1][ResearchTerrainMemory] = 1;
    SimulationTick(*w.game);
    EXPECT_EQ(Cell(Visibility, 98, 98), 1);
    // Moving the unit by hand leaves its old surroundings at 1. The next tick must lower them to 2
    // first and only then reveal around 300,100, or the old cells would still read as in sight.
    u[X] = 300;
    SimulationTick(*w.game);
    EXPECT_EQ(Cell(Visibility, 98, 98), 2);
    EXPECT_EQ(Cell(Visibility, 300, 100), 1);
    w.game->UpgradeFlags[1][ResearchTerrainMemory] = 0;
    // With the satellite map even a far corner reads 1, and a merely remembered 2 is raised to 1
    // as well.
    w.game->UpgradeFlags[1][ResearchSatelliteMap] = 1;
    SimulationTick(*w.game);
    EXPECT_EQ(Cell(Visibility, 1, 500), 1);
    EXPECT_EQ(Cell(Visibility, 98, 98), 1);
}

// The towers are listed by side, then slot, the order in which the tick draws for them. One extra
// or missing draw anywhere would shift all later results, so the seed is compared after each tick
// too.
TEST_F(Tick, TowersTurnIdleInTickOrderFromTheOneRandomSource) {
    // Towers far apart from each other, so none has anything to shoot at.
    struct Tower { int side, slot; };
    const Tower towers[] = {{1, 401}, {1, 450}, {2, 401}, {6, 500}};
    int n = 0;
    for (Tower t : towers) Place(t.side, t.slot, 50 + 40 * n, 50 + 40 * n), ++n;
    Shadow shadow{w.game->RandomSeed};
    int turns = 0;
    for (int tick = 0; tick < 400; ++tick) {
        int expectR[4];
        for (int i = 0; i < 4; ++i) {
            expectR[i] = Unit(towers[i].side, towers[i].slot)[R];
            // The second draw happens only when the first one hits, so the number of draws per
            // tick varies. It may pick the direction the tower already has; that still counts as a
            // turn.
            if (shadow.Below(50) == 5) expectR[i] = shadow.Below(8) + 1, ++turns;
        }
        SimulationTick(*w.game);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(Unit(towers[i].side, towers[i].slot)[R], expectR[i]) << "tick " << tick << " tower " << i;
        ASSERT_EQ(w.game->RandomSeed, shadow.seed);
    }
    // Four towers over 400 ticks at one chance in 50 give about 32 turns. The bound makes sure the
    // loop did not pass merely because nothing turned.
    EXPECT_GT(turns, 10);
}

TEST_F(Tick, ShotsFlyBeforeUnitsAct) {
    // A unit killed by a shot at the start of the tick is not counted and gets no sub-steps.
    int32_t* victim = Place(3, 8, 51, 50, 3);
    victim[Order] = OrderNoAI;
    victim[Fire1] = 4;
    int32_t* s = w.game->ShotTable[1];
    s[ShotKind] = 1, s[ShotX] = 50, s[ShotY] = 50, s[ShotStepX] = 100, s[ShotOffX] = 100;
    s[ShotTicks] = 13, s[ShotSide] = 2, s[ShotDamage] = 3;
    SimulationTick(*w.game);
    // Damage 3 takes life 3 to exactly 0. Had the unit still been processed, Fire1 would have
    // moved on from 4 to 5.
    EXPECT_EQ(victim[Life], 0);
    EXPECT_EQ(victim[Fire1], 4);
    EXPECT_EQ(w.game->SideCounts[3][CountRobots], 0);
    // The explosion made by the shot had its first update in the same tick.
    EXPECT_EQ(w.game->ExplosionTable[1][ExplFrame], 1);
}

// Only rows 3 and 250 can be free when units act. Side 2 acts before side 3, so it takes the lower
// row. Row 3 being available at all shows that shots are updated before units fire.
TEST_F(Tick, UnitsFireIntoTheFirstFreeShotRowsOfTheTick) {
    // Two towers of sides 2 and 3 facing each other with guns ready.
    int32_t* a = Place(2, 401, 100, 100);
    int32_t* b = Place(3, 401, 103, 100);
    a[R] = a[TurretR] = 7;
    b[R] = b[TurretR] = 3;
    a[Gun1] = b[Gun1] = 1;
    for (int p = 1; p <= ShotRows; ++p) {
        int32_t* s = w.game->ShotTable[p];
        s[ShotKind] = 1, s[ShotX] = 300, s[ShotY] = 300, s[ShotTicks] = 99, s[ShotSide] = 4;
    }
    w.game->ShotTable[3][ShotTicks] = 1;  // runs out at the start of the tick
    w.game->ShotTable[250][ShotKind] = 0;
    SimulationTick(*w.game);
    EXPECT_EQ(w.game->ShotTable[3][ShotSide], 2);
    EXPECT_EQ(w.game->ShotTable[250][ShotSide], 3);
    EXPECT_EQ(a[Cool1], 39);
    EXPECT_EQ(b[Cool1], 39);

    // Now the table is full: nobody fires and no reload is spent, also outside the tick.
    a[Cool1] = b[Cool1] = 0;
    a[Fire1] = b[Fire1] = 0;
    // Topping up the ticks of all rows, including the two just filled, keeps any from running out
    // and freeing a place during the next tick.
    for (int p = 1; p <= ShotRows; ++p) w.game->ShotTable[p][ShotTicks] = 99;
    SimulationTick(*w.game);
    EXPECT_EQ(a[Cool1], 0);
    EXPECT_EQ(b[Fire1], 0);
    w.game->ShotTable[7][ShotKind] = 0;
    // Called directly, it follows the same rule: the row just freed, 7, is the one taken.
    FireShot(*w.game, 3, 401, -100, 0);
    EXPECT_EQ(w.game->ShotTable[7][ShotSide], 3);
}

// ---- Cases that need the robot AI ------------------------------------------------------------

TEST_F(Tick, SelfDestroyingBomberFinishesItsTurnAndLaterVictimsAreSkipped) {
    w.game->FactoryTable[1][BldOwner] = 2, w.game->FactoryTable[1][BldX] = 100, w.game->FactoryTable[1][BldY] = 100;
    w.game->FactoryTable[1][FactProduct] = 1;
    Cell(Occupant, 100, 100) = FactoryCode + 1;
    int32_t* bomber = Place(1, 1, 100, 101);
    bomber[Gun1] = 6;
    bomber[Order] = OrderBombFactory;
    bomber[Fire1] = 5, bomber[Cool1] = 3;
    // Biochip, research and the right animation frame are all in place, so a repair would bring
    // life back to 1 if the tick did not hold it back from the dead.
    bomber[Equip2] = 1;
    w.game->UpgradeFlags[1][ResearchBiochipRepair] = 1;
    w.game->AnimB = 1;
    int32_t* later = Place(2, 1, 103, 103);
    later[Order] = OrderNoAI;
    later[Fire1] = 5;
    Place(2, 401, 98, 99);
    SimulationTick(*w.game);

    EXPECT_EQ(w.game->FactoryTable[1][BldOwner], 0);
    EXPECT_EQ(bomber[Life], 0);  // and not repaired back to life
    EXPECT_EQ(bomber[Fire1], 6);
    EXPECT_EQ(bomber[Cool1], 2);
    EXPECT_EQ(w.game->SideCounts[1][CountRobots], 1);
    EXPECT_EQ(later[Life], 0);
    // Still 5, while the bomber's frame went from 5 to 6: this unit's turn was skipped.
    EXPECT_EQ(later[Fire1], 5);
    EXPECT_EQ(w.game->SideCounts[2][CountRobots], 0);
    EXPECT_EQ(w.game->SideCounts[2][CountTowers], 0);
}

}  // namespace
}  // namespace tv::test::sim

namespace tv::test::sim {
namespace {

// A crowded random battle: units of every side a cell or two apart, guns, orders and walls.
void RandomBattle(Viewer& w, uint32_t seed) {
    ResetWorld(w);
    w.game->MapMaxX = w.game->MapMaxY = MapSize;
    w.GameState = MapView;
    w.ViewX = w.ViewY = -1000;
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int s = 1; s <= SideCount; ++s)
        for (int r = 1; r <= UpgradeRows; ++r) w.game->UpgradeFlags[s][r] = uint8_t(pick(0, 2) == 0);
    const int left = pick(2, 430), top = pick(2, 430), span = pick(20, 60);
    for (int side = 1; side <= SideCount; ++side)
        for (int slot = 1; slot <= SlotCount; ++slot) {
            // About one slot in four is tried. A slot skipped here, or dropped because its cell is
            // taken, keeps the state left by ResetWorld.
            if (pick(0, 3) != 0) continue;
            const int x = left + pick(0, span), y = top + pick(0, span);
            if (w.game->MapLayers[Occupant][x][y] != 0) continue;
            int32_t* u = w.game->ROBOTS[side][slot];
            u[Life] = u[MaxLife] = pick(1, 100);
            u[X] = u[HomeX] = x;
            u[Y] = u[HomeY] = y;
            u[R] = u[TurretR] = pick(1, 8);
            u[Gun1] = pick(0, 6);
            u[Gun2] = pick(0, 6);
            u[Gun3] = pick(0, 6);
            u[Equip2] = pick(0, 1);
            if (slot <= RobotSlots) {
                u[Foot] = pick(1, 4);
                u[Speed] = pick(0, 30);
                u[Order] = pick(0, 7);
                // Targets may lie up to 20 cells outside the battle area and, with left near 2,
                // even off the map: 2 - 20 is -18.
                u[TargetX] = left + pick(-20, span + 20);
                u[TargetY] = top + pick(-20, span + 20);
            }
            // The code packs side and slot into one number counted from 1, so side 2 slot 1 is
            // SlotCount + 1. It has to agree with the X and Y stored above, which NoStrayCodes
            // checks.
            w.game->MapLayers[Occupant][x][y] = (side - 1) * SlotCount + slot;
        }
    for (int k = 1; k <= BaseCount; ++k) {
        const int x = left + pick(0, span), y = top + pick(0, span);
        if (w.game->MapLayers[Occupant][x][y] != 0) continue;
        // Owner 0 is drawn as well, so some bases belong to nobody but still occupy their cell.
        w.game->BaseTable[k][BldOwner] = pick(0, SideCount);
        w.game->BaseTable[k][BldX] = x;
        w.game->BaseTable[k][BldY] = y;
        w.game->MapLayers[Occupant][x][y] = BaseCode + k;
    }
    for (int k = 1; k <= FactoryCount; ++k) {
        const int x = left + pick(0, span), y = top + pick(0, span);
        if (w.game->MapLayers[Occupant][x][y] != 0) continue;
        w.game->FactoryTable[k][BldOwner] = pick(0, SideCount);
        w.game->FactoryTable[k][BldX] = x;
        w.game->FactoryTable[k][BldY] = y;
        w.game->MapLayers[Occupant][x][y] = FactoryCode + k;
    }
    for (int i = pick(0, 300); i > 0; --i) {
        const int x = left + pick(-10, span + 10), y = top + pick(-10, span + 10);
        // OnMap must be tested first, as the coordinates can fall below 1 and would then index
        // outside the layer. Occupied cells are passed over, so fewer walls than drawn may appear.
        if (OnMap(x, y) && w.game->MapLayers[Occupant][x][y] == 0) w.game->MapLayers[Mask][x][y] = 11;
    }
}

// Every unit code of the layer stands on the cell its unit records.
bool NoStrayCodes(const Viewer& w) {
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) {
            const UnitRef e = DecodeUnitCode(w.game->MapLayers[Occupant][x][y]);
            if (e.side != 0 && (w.game->ROBOTS[e.side][e.slot][X] != x || w.game->ROBOTS[e.side][e.slot][Y] != y)) return false;
        }
    return true;
}

// Whole ticks with the ring search of the unit pass against ticks with the plain search only:
// the same worlds tick after tick. The battles start without stray codes and the ticks keep it
// so; some get strays written between ticks, as a file or a `set` could.
TEST(TickEquivalence, RingSearchTicksMatchPlainSearchTicks) {
    auto fast = tv::test::NullWorld();
    auto plain = tv::test::NullWorld();
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        RandomBattle(*fast, seed);
        ASSERT_TRUE(NoStrayCodes(*fast));
        CopyWorld(*plain, *fast);
        // Set after the copy, so that copying the world cannot undo it. It is the one intended
        // difference between the two.
        plain->game->PlainTargetSearch = true;
        std::mt19937 rng(seed);
        for (int tick = 0; tick < 80; ++tick) {
            // Seeds 3, 6, 9 and 12 get a stray on ticks 3, 10, 17 and so on. The code lands one to
            // five cells to the right of the unit's recorded X, so it never matches its unit.
            if (seed % 3 == 0 && tick % 7 == 3) {  // strays between ticks
                const int v = int(rng() % 3000) + 1;
                const UnitRef e = DecodeUnitCode(v);
                const int64_t x = int64_t(rng() % 5) + fast->game->ROBOTS[e.side][e.slot][X] + 1;
                // Both worlds get the same write; putting it in one alone would make them differ
                // for reasons unrelated to the search.
                for (Viewer* w : {fast.get(), plain.get()}) SetCell(*w->game, Occupant, x, w->game->ROBOTS[e.side][e.slot][Y], v);
            }
            SimulationTick(*fast->game);
            SimulationTick(*plain->game);
// The assertion ends the test at the first difference, so the message names the seed and tick
// where the worlds parted rather than later consequences.
#define SAME_TABLE(field) ASSERT_EQ(std::memcmp(&fast->field, &plain->field, sizeof fast->field), 0) \
        << #field << " seed " << seed << " tick " << tick
            SAME_TABLE(game->MapLayers);
            SAME_TABLE(game->ROBOTS);
            SAME_TABLE(game->ShotTable);
            SAME_TABLE(game->ExplosionTable);
            SAME_TABLE(game->BaseTable);
            SAME_TABLE(game->FactoryTable);
            SAME_TABLE(game->SideCounts);
            SAME_TABLE(game->SideStock);
            ASSERT_EQ(fast->game->RandomSeed, plain->game->RandomSeed);
#undef SAME_TABLE
            // Battles without planted strays must stay free of them after each tick; a failure
            // here means the tick itself left a code behind.
            if (seed % 3 != 0) {
                ASSERT_TRUE(NoStrayCodes(*fast)) << "seed " << seed << " tick " << tick;
            }
        }
    }
}

}  // namespace
}  // namespace tv::test::sim
