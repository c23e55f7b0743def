#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "sim/fixture.h"
#include "sim/reference_targeting.h"
#include "sim/targeting.h"

namespace tv::test::sim {
namespace {

using Targeting = QuietWorld;

// A robot at (100, 100) facing 1 with an enemy straight along +x: the guns turn away from 1
// (towards 7) only when the enemy is in range.
bool SeesEnemyAt(Viewer& w, int side, int slot, int distance) {
    ResetWorld(w);
    w.ViewX = w.ViewY = -1000;
    PlaceUnit(w, side, slot, 100, 100);
    PlaceUnit(w, side == 2 ? 3 : 2, 7, 100 + distance, 100);
    LookAndFire(*w.game, side, slot);
    return w.game->ROBOTS[side][slot][TurretR] != 1;
}

TEST_F(Targeting, FireRangeOfRobotsAndTowersFollowsResearch) {
    struct Case {
        int slot;
        std::initializer_list<int> rows;
        int range;
    };
    const Case cases[] = {
        {1, {}, 4},           {400, {11}, 6},    {1, {12}, 6},       {1, {15}, 5},
        {1, {11, 12, 15}, 9}, {1, {16}, 4},      {401, {}, 6},       {500, {16}, 9},
        {450, {11, 12, 15}, 6},
    };
    for (const Case& c : cases) {
        std::memset(w.game->UpgradeFlags, 0, sizeof w.game->UpgradeFlags);
        for (int row : c.rows) w.game->UpgradeFlags[2][row] = 1;
        EXPECT_EQ(FireRange(*w.game, 2, c.slot), c.range) << "slot " << c.slot;
        EXPECT_EQ(reference::FireRangeOf(*w.game, 2, c.slot), c.range);
    }
}

TEST_F(Targeting, RangeDecidesWhatIsSeen) {
    EXPECT_TRUE(SeesEnemyAt(w, 1, 1, 4));
    EXPECT_FALSE(SeesEnemyAt(w, 1, 1, 5));
    EXPECT_TRUE(SeesEnemyAt(w, 1, 401, 6));
    EXPECT_FALSE(SeesEnemyAt(w, 1, 401, 7));

    auto withRows = [&](std::initializer_list<int> rows, int slot, int d) {
        ResetWorld(w);
        w.ViewX = w.ViewY = -1000;
        for (int row : rows) w.game->UpgradeFlags[1][row] = 1;
        PlaceUnit(w, 1, slot, 100, 100);
        PlaceUnit(w, 2, 7, 100 + d, 100);
        LookAndFire(*w.game, 1, slot);
        return w.game->ROBOTS[1][slot][TurretR] != 1;
    };
    EXPECT_TRUE(withRows({11, 12, 15}, 1, 9));
    EXPECT_FALSE(withRows({11, 12, 15}, 1, 10));
    EXPECT_TRUE(withRows({16}, 401, 9));
}

TEST_F(Targeting, SameSideIsNeverATargetOtherComputerSidesAre) {
    PlaceUnit(w, 2, 1, 100, 100);
    PlaceUnit(w, 2, 2, 102, 100);
    PlaceUnit(w, 3, 1, 100, 103);
    TargetChoice t = SearchTarget(*w.game, 2, 100, 100, 4);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.side, 3);
    EXPECT_EQ(t.slot, 1);
    t = SearchTarget(*w.game, 3, 100, 103, 4);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.side, 2);
    EXPECT_EQ(t.slot, 1);  // (100, 100) is nearer than (102, 100)
}

TEST_F(Targeting, TiesGoToLowerColumnThenLowerRow) {
    PlaceUnit(w, 1, 1, 100, 100);
    PlaceUnit(w, 2, 5, 103, 98);   // distance 3, column 103
    PlaceUnit(w, 3, 6, 97, 102);   // distance 3, column 97: first in the scan
    PlaceUnit(w, 4, 7, 97, 99);    // distance 3, column 97, lower row: first of all
    PlaceUnit(w, 5, 8, 102, 101);  // distance 2: nearest wins over all of them
    TargetChoice t = SearchTarget(*w.game, 1, 100, 100, 4);
    EXPECT_EQ(t.side, 5);
    EXPECT_EQ(t.distance, 2);
    w.game->MapLayers[Occupant][102][101] = 0;
    t = SearchTarget(*w.game, 1, 100, 100, 4);
    EXPECT_EQ(t.side, 4);
    EXPECT_EQ(t.slot, 7);
    EXPECT_EQ(t.distance, 3);

    // Through LookAndFire: guns already on the winner, order 3 takes its cell as target.
    int32_t* u = w.game->ROBOTS[1][1];
    u[Order] = OrderDestroy;
    u[TurretR] = LookDirection(100, 100, 97, 99);
    LookAndFire(*w.game, 1, 1);
    EXPECT_EQ(u[TargetX], 97);
    EXPECT_EQ(u[TargetY], 99);
}

TEST_F(Targeting, GunsTurnOneStepPerCallAndFireOnlyWhenAligned) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderDestroy);
    u[Gun1] = 3;  // laser
    PlaceUnit(w, 2, 9, 100, 97);  // straight along -y: LookDirection 5
    ASSERT_EQ(LookDirection(100, 100, 100, 97), 5);
    const int expected[] = {2, 3, 4, 5};
    for (int call = 0; call < 4; ++call) {
        LookAndFire(*w.game, 1, 1);
        EXPECT_EQ(u[TurretR], expected[call]) << "call " << call + 1;
        EXPECT_EQ(u[TargetX], 100);  // not chasing yet
        EXPECT_EQ(u[TargetY], 100);
        EXPECT_EQ(w.game->ShotTable[1][ShotKind], 0);
    }
    LookAndFire(*w.game, 1, 1);
    EXPECT_EQ(u[TurretR], 5);
    EXPECT_EQ(u[TargetY], 97);  // aligned: order 3 chases the enemy
    EXPECT_EQ(w.game->ShotTable[1][ShotKind], 3);
    EXPECT_EQ(w.game->ShotTable[1][ShotStepX], 0);
    EXPECT_EQ(w.game->ShotTable[1][ShotStepY], -100);
}

TEST_F(Targeting, ChaseTargetIsSetEvenWithoutAReadyMount) {
    int32_t* u = PlaceUnit(w, 1, 1, 47, 57, OrderDestroy);
    u[Gun1] = 2;
    u[Cool1] = 77;  // not ready
    PlaceUnit(w, 3, 2, 50, 60);
    u[TurretR] = LookDirection(47, 57, 50, 60);
    LookAndFire(*w.game, 1, 1);
    EXPECT_EQ(u[TargetX], 50);
    EXPECT_EQ(u[TargetY], 60);
    EXPECT_EQ(w.game->ShotTable[1][ShotKind], 0);

    // Any other order keeps its target.
    u[Order] = OrderScout;
    u[TargetX] = 1;
    u[TargetY] = 2;
    LookAndFire(*w.game, 1, 1);
    EXPECT_EQ(u[TargetX], 1);
    EXPECT_EQ(u[TargetY], 2);
}

TEST_F(Targeting, StepsAreScaledToTheLongerAxis) {
    int32_t* u = PlaceUnit(w, 1, 1, 10, 10);
    u[Gun1] = 1;
    PlaceUnit(w, 2, 1, 13, 11);
    u[TurretR] = LookDirection(10, 10, 13, 11);
    LookAndFire(*w.game, 1, 1);
    EXPECT_EQ(w.game->ShotTable[1][ShotStepX], 100);
    EXPECT_EQ(w.game->ShotTable[1][ShotStepY], 33);
}

TEST_F(Targeting, TowerGunsReturnToTheirRestHeading) {
    int32_t* t = PlaceUnit(w, 2, 401, 200, 200, OrderHold, 3);
    t[TurretR] = 7;
    PlaceUnit(w, 1, 1, 203, 200);  // LookDirection 7: guns stay on it
    LookAndFire(*w.game, 2, 401);
    EXPECT_EQ(t[TurretR], 7);
    w.game->MapLayers[Occupant][203][200] = 0;  // the enemy has gone
    const int expected[] = {6, 5, 4, 3, 3};
    for (int h : expected) {
        LookAndFire(*w.game, 2, 401);
        EXPECT_EQ(t[TurretR], h);
    }
}

TEST_F(Targeting, CellsOutsideTheSearchBandAreNeverRead) {
    // Column and row 500 lie outside 1 .. 499 and are skipped; so are cells off the map.
    PlaceUnit(w, 1, 1, 499, 499);
    PlaceUnit(w, 2, 1, 500, 499);
    PlaceUnit(w, 2, 2, 499, 500);
    EXPECT_FALSE(SearchTarget(*w.game, 1, 499, 499, 9).found);
    PlaceUnit(w, 2, 3, 495, 496);
    EXPECT_TRUE(SearchTarget(*w.game, 1, 499, 499, 9).found);
    // A unit recorded far away or off the map.
    EXPECT_FALSE(SearchTarget(*w.game, 1, std::numeric_limits<int>::max(), 3, 9).found);
    EXPECT_FALSE(SearchTarget(*w.game, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 9).found);
}

TEST_F(Targeting, StaleCodesUseTheRecordedCell) {
    PlaceUnit(w, 1, 1, 100, 100);
    // A code in a nearby cell whose unit is recorded 998 cells away: still a target, though no
    // heading reaches it; one recorded 999 away is not.
    w.game->MapLayers[Occupant][101][100] = Code(2, 3);
    w.game->ROBOTS[2][3][X] = 1098;
    w.game->ROBOTS[2][3][Y] = 100;
    TargetChoice t = SearchTarget(*w.game, 1, 100, 100, 4);
    EXPECT_TRUE(t.found);
    EXPECT_EQ(t.distance, 998);
    LookAndFire(*w.game, 1, 1);  // wanted is 0: the guns turn away from 1
    EXPECT_EQ(w.game->ROBOTS[1][1][TurretR], 8);
    w.game->ROBOTS[2][3][X] = 1099;
    EXPECT_FALSE(SearchTarget(*w.game, 1, 100, 100, 4).found);
}

TEST_F(Targeting, EnemyRecordedOnOwnCellFiresNothing) {
    int32_t* u = PlaceUnit(w, 1, 1, 100, 100, OrderDestroy);
    u[Gun1] = 1;
    u[TurretR] = 9;  // only a file can hold this: equal to the look of offset (0, 0)
    u[TargetX] = 5;
    w.game->MapLayers[Occupant][101][100] = Code(2, 3);
    w.game->ROBOTS[2][3][X] = 100;
    w.game->ROBOTS[2][3][Y] = 100;
    LookAndFire(*w.game, 1, 1);
    EXPECT_EQ(w.game->ShotTable[1][ShotKind], 0);
    EXPECT_EQ(u[TargetX], 100);
    EXPECT_EQ(u[TurretR], 9);
}

// Random window contents: the fast search and LookAndFire must match the plain form exactly,
// in the choice and in every side effect.
TEST(TargetingEquivalence, FastSearchMatchesPlainFormOnRandomWindows) {
    auto world = NewWorld();
    Viewer& w = *world;
    w.ViewX = w.ViewY = -1000;
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto anyInt = [&] { return int32_t(rng()); };
    static int32_t shotsBefore[ShotRows + 1][ShotFields + 1];
    static int32_t shotsRef[ShotRows + 1][ShotFields + 1];
    int found = 0;

    for (int iter = 0; iter < 100000; ++iter) {
        const int side = pick(1, 6);
        const int slot = pick(1, 3) == 1 ? pick(401, 500) : pick(1, 400);
        int ux, uy;
        switch (pick(0, 5)) {
            case 0: ux = pick(-12, 12); uy = pick(-12, 512); break;          // left edge and beyond
            case 1: ux = pick(488, 512); uy = pick(1, 500); break;           // right edge and beyond
            case 2: ux = pick(1, 500); uy = pick(488, 512); break;
            default: ux = pick(10, 490); uy = pick(10, 490); break;
        }
        for (int row = 1; row <= 20; ++row) w.game->UpgradeFlags[side][row] = uint8_t(pick(0, 1));
        const int r = FireRange(*w.game, side, slot);
        int32_t* u = w.game->ROBOTS[side][slot];
        u[X] = ux;
        u[Y] = uy;
        u[R] = pick(0, 9);
        u[TurretR] = pick(0, 9);
        u[Order] = pick(0, 4) == 0 ? OrderDestroy : pick(0, 10);
        u[TargetX] = 7;
        u[TargetY] = 8;
        u[Gun1] = pick(0, 6);
        u[Gun2] = pick(0, 6);
        u[Gun3] = pick(0, 6);
        u[Cool1] = pick(0, 2) ? 0 : pick(1, 50);
        u[Cool2] = pick(0, 2) ? 0 : pick(1, 50);
        u[Cool3] = pick(0, 2) ? 0 : pick(1, 50);

        const int density = pick(0, 3);  // empty, sparse, dense, packed windows
        const int x0 = ux - r - 1, x1 = ux + r + 1, y0 = uy - r - 1, y1 = uy + r + 1;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                if (!OnMap(x, y)) continue;
                int32_t v = 0;
                const int roll = pick(0, 99);
                const int share = density == 0 ? 0 : density == 1 ? 5 : density == 2 ? 30 : 90;
                if (roll < share) {
                    switch (pick(0, 9)) {
                        case 0: v = Reserved; break;
                        case 1: v = BaseCode + pick(0, 30); break;
                        case 2: v = FactoryCode + pick(0, 120); break;
                        case 3: v = anyInt(); break;
                        case 4: v = pick(-5, 0) == 0 ? 3001 : pick(-5, 3005); break;
                        default: v = pick(1, 3000); break;
                    }
                    if (v >= 1 && v <= 3000) {
                        const UnitRef e = reference::DecodeCode(v);
                        int32_t* t = w.game->ROBOTS[e.side][e.slot];
                        if (t != u) {
                            switch (pick(0, 9)) {
                                case 0: t[X] = anyInt(); t[Y] = anyInt(); break;        // anywhere
                                case 1: t[X] = ux + pick(-1200, 1200); t[Y] = uy + pick(-30, 30); break;
                                case 2: t[X] = ux; t[Y] = uy; break;                      // own cell
                                case 3: t[X] = x + pick(-2, 2); t[Y] = y + pick(-2, 2); break;
                                default: t[X] = x; t[Y] = y; break;                       // its cell
                            }
                        }
                    }
                }
                w.game->MapLayers[Occupant][x][y] = v;
            }
        }

        const TargetChoice a = reference::SearchTarget(*w.game, side, ux, uy, r);
        const TargetChoice b = SearchTarget(*w.game, side, ux, uy, r);
        ASSERT_EQ(a.found, b.found) << "iteration " << iter;
        if (a.found) {
            ++found;
            ASSERT_EQ(a.side, b.side) << "iteration " << iter;
            ASSERT_EQ(a.slot, b.slot) << "iteration " << iter;
            ASSERT_EQ(a.distance, b.distance) << "iteration " << iter;
        }

        // Whole routine: same unit record, same shots, same draws.
        int32_t before[UnitFields + 1], ref[UnitFields + 1];
        std::memcpy(before, u, sizeof before);
        std::memcpy(shotsBefore, w.game->ShotTable, sizeof shotsBefore);
        const uint32_t seed = w.game->RandomSeed;
        reference::LookAndFire(*w.game, side, slot);
        std::memcpy(ref, u, sizeof ref);
        std::memcpy(shotsRef, w.game->ShotTable, sizeof shotsRef);
        const uint32_t refSeed = w.game->RandomSeed;
        std::memcpy(u, before, sizeof before);
        std::memcpy(w.game->ShotTable, shotsBefore, sizeof shotsBefore);
        w.game->RandomSeed = seed;
        LookAndFire(*w.game, side, slot);
        ASSERT_EQ(0, std::memcmp(ref, u, sizeof ref)) << "iteration " << iter;
        ASSERT_EQ(0, std::memcmp(shotsRef, w.game->ShotTable, sizeof shotsRef)) << "iteration " << iter;
        std::memset(w.game->ShotTable, 0, sizeof w.game->ShotTable);
        ASSERT_EQ(refSeed, w.game->RandomSeed);

        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (OnMap(x, y)) w.game->MapLayers[Occupant][x][y] = 0;
    }
    EXPECT_GT(found, 20000);  // the windows did hold targets
}

}  // namespace
}  // namespace tv::test::sim

namespace tv::test::sim {
namespace {

// Both builds of the pass's search, the one named first reading the blocks it is first to meet.
std::array<TargetChoice, 2> BothBuilds(Game& g, bool baselineFirst, int side, int x, int y, int r) {
    if (baselineFirst) {
        const TargetChoice b = SearchTargetInPassBaseline(g, side, x, y, r);
        return {b, SearchTargetInPass(g, side, x, y, r)};
    }
    const TargetChoice a = SearchTargetInPass(g, side, x, y, r);
    return {a, SearchTargetInPassBaseline(g, side, x, y, r)};
}

::testing::AssertionResult SameChoice(const TargetChoice& a, const TargetChoice& b) {
    if (a.found == b.found && (!a.found || (a.side == b.side && a.slot == b.slot && a.distance == b.distance)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "plain " << a.found << " " << a.side << ":" << a.slot << " at " << a.distance
                                         << ", in the pass " << b.found << " " << b.side << ":" << b.slot << " at " << b.distance;
}

// The column search of a clean window, both builds, where its bit steps could slip: rows above
// and below at one distance, columns either side at one distance, a far column nearer than a
// near column's far row, own codes before an enemy in a full column, the windows cut by the
// map's edge (the seeker's row one past the window), a window over three block rows.
TEST(TargetingEquivalence, ColumnSearchTiesAndEdges) {
    struct Unit {
        int side, slot, x, y;
    };
    struct Case {
        const char* what;
        int x, y, r;
        std::vector<Unit> units;
        int side, slot, distance;  // side 0: nothing found
    };
    const Case cases[] = {
        {"above and below, one distance", 100, 100, 6, {{2, 1, 100, 105}, {3, 1, 100, 95}}, 3, 1, 5},
        {"below nearer than above", 100, 100, 6, {{2, 1, 100, 104}, {3, 1, 100, 95}}, 2, 1, 4},
        {"left column wins a tie", 100, 100, 4, {{2, 1, 103, 100}, {3, 1, 97, 102}, {4, 1, 98, 97}}, 3, 1, 3},
        {"lower row wins in one column", 100, 100, 4, {{2, 1, 97, 102}, {3, 1, 97, 98}}, 3, 1, 3},
        {"far column, near row", 100, 100, 6, {{2, 1, 99, 105}, {3, 1, 104, 100}}, 3, 1, 4},
        {"own codes first in a full column", 100, 100, 6,
         {{1, 2, 97, 97}, {1, 3, 97, 98}, {1, 4, 97, 99}, {1, 5, 97, 100}, {1, 6, 97, 101}, {5, 7, 97, 104}, {1, 8, 97, 102}},
         5, 7, 4},
        {"on the seeker's cell", 100, 100, 4, {{2, 1, 100, 100}, {3, 1, 101, 100}}, 2, 1, 0},
        {"seeker on row 500", 250, 500, 4, {{2, 1, 250, 500}, {3, 1, 251, 496}}, 3, 1, 4},
        {"seeker on column 500", 500, 250, 4, {{2, 1, 500, 250}, {3, 1, 497, 252}, {4, 1, 499, 247}}, 3, 1, 3},
        {"corner", 1, 1, 4, {{2, 1, 1, 5}, {3, 1, 5, 1}}, 2, 1, 4},
        {"three block rows", 200, 208, 16, {{2, 1, 216, 224}, {3, 1, 184, 192}, {4, 1, 215, 192}}, 3, 1, 16},
        {"only own side", 100, 100, 4, {{1, 2, 101, 100}, {1, 3, 99, 99}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto world = NewWorld();
        Viewer& w = *world;
        PlaceUnit(w, 1, 1, c.x, c.y);
        for (const Unit& u : c.units) PlaceUnit(w, u.side, u.slot, u.x, u.y);
        const TargetChoice plain = reference::SearchTarget(*w.game, 1, c.x, c.y, c.r);
        ASSERT_EQ(plain.found, c.side != 0) << c.what;
        if (plain.found) {
            EXPECT_EQ(plain.side, c.side) << c.what;
            EXPECT_EQ(plain.slot, c.slot) << c.what;
            EXPECT_EQ(plain.distance, c.distance) << c.what;
        }
        for (bool baselineFirst : {false, true}) {
            BeginTargetPass(*w.game);
            for (const TargetChoice& b : BothBuilds(*w.game, baselineFirst, 1, c.x, c.y, c.r))
                EXPECT_TRUE(SameChoice(plain, b)) << c.what;
            EndTargetPass(*w.game);
        }
    }
}

// The ring search of the unit pass against the plain form on whole areas of units, most standing
// on their own cells, some worlds with stray codes (a code on a cell its unit does not record);
// many seekers per pass, so that blocks looked at once are trusted by the later searches.
TEST(TargetingEquivalence, RingSearchInAPassMatchesThePlainForm) {
    auto world = NewWorld();
    Viewer& w = *world;
    std::mt19937 rng(777);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int byRings = 0, found = 0;

    for (int round = 0; round < 400; ++round) {
        std::memset(w.game->MapLayers[Occupant], 0, sizeof w.game->MapLayers[Occupant]);
        std::memset(w.game->ROBOTS, 0, sizeof w.game->ROBOTS);
        // The area: anywhere, edges and corners included.
        const int ax0 = pick(0, 3) == 0 ? 1 : pick(1, 460), ay0 = pick(0, 3) == 0 ? pick(470, 500) : pick(1, 460);
        const int ax1 = std::min(ax0 + pick(5, 45), MapSize), ay1 = std::min(ay0 + pick(5, 45), MapSize);
        const int share = pick(1, 70);
        for (int x = ax0; x <= ax1; ++x)
            for (int y = ay0; y <= ay1; ++y) {
                if (pick(0, 99) >= share) continue;
                switch (pick(0, 11)) {
                    case 0: w.game->MapLayers[Occupant][x][y] = Reserved; break;
                    case 1: w.game->MapLayers[Occupant][x][y] = BaseCode + pick(1, 20); break;
                    case 2: w.game->MapLayers[Occupant][x][y] = FactoryCode + pick(1, 100); break;
                    default: {
                        const int v = pick(1, SideCount * SlotCount);
                        const UnitRef e = DecodeUnitCode(v);
                        int32_t* t = w.game->ROBOTS[e.side][e.slot];
                        if (t[X] != 0) break;  // one cell per unit
                        t[X] = x;
                        t[Y] = y;
                        t[Life] = pick(0, 5) == 0 ? 0 : 100;  // dead codes are targets all the same
                        w.game->MapLayers[Occupant][x][y] = v;
                    }
                }
            }
        const bool strays = pick(0, 2) == 0;
        if (strays) {
            for (int k = pick(1, 4); k > 0; --k) {
                const int x = pick(ax0, ax1), y = pick(ay0, ay1);
                const int v = pick(1, SideCount * SlotCount);
                const UnitRef e = DecodeUnitCode(v);
                int32_t* t = w.game->ROBOTS[e.side][e.slot];
                w.game->MapLayers[Occupant][x][y] = v;
                if (t[X] == x && t[Y] == y) t[X] = x + pick(-3, 3) + 7;  // recorded somewhere near
                if (t[X] == 0) t[X] = x + pick(-3, 3), t[Y] = y + pick(-3, 3);
            }
        }

        BeginTargetPass(*w.game);
        for (int n = 0; n < 200; ++n) {
            const int side = pick(1, SideCount);
            const int x = std::clamp(pick(ax0 - 10, ax1 + 10), -3, 503), y = std::clamp(pick(ay0 - 10, ay1 + 10), -3, 503);
            const int r = pick(0, 9) == 0 ? pick(10, 20) : pick(0, 9);
            const TargetChoice a = reference::SearchTarget(*w.game, side, x, y, r);
            for (const TargetChoice& b : BothBuilds(*w.game, round % 2 == 1, side, x, y, r))
                ASSERT_TRUE(SameChoice(a, b)) << "round " << round << " seeker " << n;
            found += a.found;
            if (!strays && OnMap(x, y) && r <= 9 && x > r && y > r && x + r < 500 && y + r < 500) ++byRings;
        }
        EndTargetPass(*w.game);
    }
    EXPECT_GT(found, 20000);
    EXPECT_GT(byRings, 20000);  // plenty of searches where every window was clean
}

// The records of the blocks a pass has read (their unit counts and unit cells) kept by the
// rules' writes within the pass: units step, die and reserve cells between the searches, few or
// many to a window, and every search still gives the plain form's answer.
TEST(TargetingEquivalence, WritesInAPassKeepTheBlockRecords) {
    auto world = NewWorld();
    Viewer& w = *world;
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int found = 0;
    for (int round = 0; round < 150; ++round) {
        std::memset(w.game->MapLayers[Occupant], 0, sizeof w.game->MapLayers[Occupant]);
        std::memset(w.game->ROBOTS, 0, sizeof w.game->ROBOTS);
        const int ax0 = pick(1, 440), ay0 = pick(0, 4) == 0 ? pick(450, 480) : pick(1, 440);
        const int ax1 = std::min(ax0 + pick(10, 60), MapSize), ay1 = std::min(ay0 + pick(10, 60), MapSize);
        const int units = pick(1, 3) == 1 ? pick(2, 12) : pick(50, 600);
        auto freeCell = [&](int& x, int& y) {
            for (int tries = 0; tries < 20; ++tries) {
                x = pick(ax0, ax1), y = pick(ay0, ay1);
                if (w.game->MapLayers[Occupant][x][y] == 0) return true;
            }
            return false;
        };
        for (int k = 0; k < units; ++k) {
            const int v = pick(1, SideCount * SlotCount);
            const UnitRef e = DecodeUnitCode(v);
            int32_t* t = w.game->ROBOTS[e.side][e.slot];
            int x, y;
            if (t[X] != 0 || !freeCell(x, y)) continue;
            t[X] = x, t[Y] = y;
            w.game->MapLayers[Occupant][x][y] = v;
        }
        BeginTargetPass(*w.game);
        for (int n = 0; n < 300; ++n) {
            // A write as the rules make them: none leaves a code off its unit's cell.
            int x, y;
            const int v = pick(1, SideCount * SlotCount);
            const UnitRef e = DecodeUnitCode(v);
            int32_t* t = w.game->ROBOTS[e.side][e.slot];
            switch (pick(0, 3)) {
                case 0:  // a step (or an arrival) to a free cell
                    if (!freeCell(x, y)) break;
                    if (t[X] != 0) SetOccupant(*w.game, t[X], t[Y], 0);
                    t[X] = x, t[Y] = y;
                    SetOccupant(*w.game, x, y, v);
                    break;
                case 1:  // a death
                    if (t[X] != 0) SetOccupant(*w.game, t[X], t[Y], 0);
                    t[X] = t[Y] = 0;
                    break;
                case 2:  // a reservation, or one taken back
                    if (freeCell(x, y)) SetOccupant(*w.game, x, y, Reserved);
                    break;
                default: break;
            }
            const int side = pick(1, SideCount);
            const int sx = pick(ax0 - 8, ax1 + 8), sy = pick(ay0 - 8, ay1 + 8);
            const int r = pick(0, 16);
            const TargetChoice a = reference::SearchTarget(*w.game, side, sx, sy, r);
            for (const TargetChoice& b : BothBuilds(*w.game, round % 2 == 1, side, sx, sy, r))
                ASSERT_TRUE(SameChoice(a, b)) << "round " << round << " seeker " << n;
            found += a.found;
        }
        EndTargetPass(*w.game);
    }
    EXPECT_GT(found, 10000);
}

// A stray code the record of whose unit lies nearer than every enemy on the rings decides the
// search in a pass exactly as it does in the plain form; one written between two passes is not
// trusted in the second, even where the first found its block clean.
TEST(TargetingEquivalence, StrayCodesAreSearchedByThePlainForm) {
    auto world = NewWorld();
    Viewer& w = *world;
    PlaceUnit(w, 1, 1, 100, 100);
    PlaceUnit(w, 2, 5, 102, 100);  // the nearest ring enemy: distance 2
    BeginTargetPass(*w.game);
    TargetChoice t = SearchTargetInPass(*w.game, 1, 100, 100, 6);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.slot, 5);
    EXPECT_EQ(w.game->TargetBlockMark[100 / Game::TargetBlock][100 / Game::TargetBlock], 2 * w.game->TargetEpoch);
    EndTargetPass(*w.game);

    // Unit 3:9 recorded on the seeker's next cell, its code six cells away.
    w.game->ROBOTS[3][9][X] = 101;
    w.game->ROBOTS[3][9][Y] = 100;
    w.game->MapLayers[Occupant][100][106] = Code(3, 9);
    EXPECT_EQ(SearchTargetInPass(*w.game, 1, 100, 100, 6).slot, 9);  // outside a pass: the plain form
    BeginTargetPass(*w.game);
    t = SearchTargetInPass(*w.game, 1, 100, 100, 6);
    const TargetChoice plain = reference::SearchTarget(*w.game, 1, 100, 100, 6);
    EXPECT_EQ(plain.side, 3);
    EXPECT_EQ(plain.distance, 1);
    EXPECT_EQ(t.side, plain.side);
    EXPECT_EQ(t.slot, plain.slot);
    EXPECT_EQ(t.distance, plain.distance);
    EXPECT_EQ(w.game->TargetBlockMark[100 / Game::TargetBlock][106 / Game::TargetBlock], 2 * w.game->TargetEpoch + 1);
    EndTargetPass(*w.game);
}

}  // namespace
}  // namespace tv::test::sim
