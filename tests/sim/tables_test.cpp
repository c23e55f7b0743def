/*
 * Checks the simulation's heading, distance and sight rules. The first tests compare pure
 * functions with small hand-worked tables. The Sight tests then place units or set research flags,
 * call a reveal or rebuild function, and read the result back from the visibility layer, mostly
 * through Count. The last two tests run RebuildVisibility beside a reference form on twin worlds
 * fed the same random input and compare the layers byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sim/fixture.h"
#include "sim/reference.h"
#include "world/mapfiles.h"

namespace tv::test::sim {
namespace {

// Headings 1 to 8 form a ring, so 8 to 1 is one step up and 1 to 8 one step down. Opposite
// headings are four steps apart either way, and the tie goes to the side that doesn't cross the
// 8/1 seam: 2 to 6 gives +1, 6 to 2 gives -1. A current heading of 0 still turns, while -1, 9 and
// 255 give 0.
TEST(TurnToward, TakesTheShorterWayAndStopsOnNonHeadings) {
    struct Case { int current, wanted, turn; };
    const Case cases[] = {
        {1, 8, -1}, {8, 1, +1}, {2, 6, +1}, {6, 2, -1}, {1, 5, +1}, {5, 1, -1}, {3, 3, 0},
        {9, 2, 0},  {2, 9, 0},  {1, 2, +1}, {2, 1, -1}, {7, 2, +1}, {2, 7, -1}, {0, 3, +1},
        {-1, 3, 0}, {3, -1, 0}, {255, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnToward(c.current, c.wanted), c.turn) << c.current << " -> " << c.wanted;
}

TEST(HeadingStep, FollowsTheCompass) {
    // Entry 0 is filler so that a heading indexes its own step. Odd headings are straight (1 is
    // +y, 3 is -x, 5 is -y, 7 is +x) and even ones diagonal.
    const int dx[] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
    const int dy[] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    for (int h = 1; h <= 8; ++h) {
        EXPECT_EQ(HeadingStep(h).dx, dx[h]) << h;
        EXPECT_EQ(HeadingStep(h).dy, dy[h]) << h;
    }
    for (int h : {0, 9, -1, 1000}) {
        EXPECT_EQ(HeadingStep(h).dx, 0);
        EXPECT_EQ(HeadingStep(h).dy, 0);
    }
}

TEST(CellDistance, IsTheLargerAxisDifference) {
    // The axis differences are 3 and 4, so the distance is 4, and swapping the ends must not
    // change it.
    EXPECT_EQ(CellDistance(5, 5, 8, 1), 4);
    EXPECT_EQ(CellDistance(8, 1, 5, 5), 4);
    EXPECT_EQ(CellDistance(3, 3, 3, 3), 0);
    EXPECT_EQ(CellDistance(1, 1, 1, 500), 499);
    EXPECT_EQ(CellDistance(INT_MIN, 0, INT_MAX, 0), INT_MAX);  // saturates, no overflow
}

// Offsets up to 9 on both axes have a heading; 10 on either gives 0, and the seeker's own cell
// gives 9. The table isn't symmetric about the diagonal: (3, 6) gives the straight heading 1, but
// its mirror (6, 3) gives the diagonal 8, not 7.
TEST(LookDirection, AimsByTheHandDrawnTable) {
    struct Case { int dx, dy, heading; };
    const Case cases[] = {
        {10, 0, 0}, {0, -10, 0}, {-10, 3, 0}, {0, 0, 9}, {9, 9, 8}, {-9, 9, 2}, {1, 1, 8},
        {-1, 1, 2}, {2, -1, 6}, {3, 6, 1},   {6, 3, 8},  {3, 1, 7}, {4, 8, 1},  {8, 4, 8},
        {-9, -9, 4}, {9, -9, 6}, {0, 9, 1},  {0, -9, 5}, {-9, 0, 3}, {9, 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookDirection(100, 100, 100 + c.dx, 100 + c.dy), c.heading) << c.dx << "," << c.dy;
    // The difference of these two columns doesn't fit an int, yet it must still count as out of
    // reach.
    EXPECT_EQ(LookDirection(INT_MAX, 0, INT_MIN, 0), 0);
}

// The table as it is drawn, row dy = -9 first.
const char* const DrawnTable = R"(
4 4 4 4 4 5 5 5 5 5 5 5 5 5 6 6 6 6 6
4 4 4 4 4 5 5 5 5 5 5 5 5 5 6 6 6 6 6
4 4 4 4 4 4 5 5 5 5 5 5 5 6 6 6 6 6 6
4 4 4 4 4 4 5 5 5 5 5 5 5 6 6 6 6 6 6
4 4 4 4 4 4 4 5 5 5 5 5 6 6 6 6 6 6 6
3 4 4 4 4 4 4 4 5 5 5 6 6 6 6 6 6 6 7
3 3 3 4 4 4 4 4 5 5 5 6 6 6 6 6 7 7 7
3 3 3 3 3 4 4 4 4 5 6 6 6 6 7 7 7 7 7
3 3 3 3 3 3 3 4 4 5 6 6 7 7 7 7 7 7 7
3 3 3 3 3 3 3 3 3 9 7 7 7 7 7 7 7 7 7
3 3 3 3 3 3 3 2 2 1 8 8 7 7 7 7 7 7 7
3 3 3 3 3 2 2 2 2 1 8 8 8 8 7 7 7 7 7
3 3 3 2 2 2 2 2 1 1 1 8 8 8 8 8 7 7 7
3 2 2 2 2 2 2 2 1 1 1 8 8 8 8 8 8 8 7
2 2 2 2 2 2 2 1 1 1 1 1 8 8 8 8 8 8 8
2 2 2 2 2 2 1 1 1 1 1 1 1 8 8 8 8 8 8
2 2 2 2 2 2 1 1 1 1 1 1 1 8 8 8 8 8 8
2 2 2 2 2 1 1 1 1 1 1 1 1 1 8 8 8 8 8
2 2 2 2 2 1 1 1 1 1 1 1 1 1 8 8 8 8 8
)";

TEST(LookDirection, TableMatchesTheDrawingByteForByte) {
    std::istringstream in(DrawnTable);
    for (int row = 0; row < 19; ++row)
        for (int col = 0; col < 19; ++col) {
            int v = 0;
            // A missing number ends the test here, so a short drawing can't be compared as zeros.
            ASSERT_TRUE(in >> v);
            // Rows run over dy and columns over dx, both shifted by 9: offset (0, 0) is row 9,
            // column 9, entry 9 * 19 + 9 = 180.
            EXPECT_EQ(LookTable[row * 19 + col], v) << "dy " << row - 9 << " dx " << col - 9;
            EXPECT_EQ(LookDirection(50, 50, 50 + col - 9, 50 + row - 9), v);
        }
}

// The fields describe the layer as of the last Count, so a test calls it again after each change
// before reading them.
struct Sight : SimWorld {
    // Cells of the visibility layer that hold 1, and their bounding square.
    int seen = 0, x0 = 999, y0 = 999, x1 = 0, y1 = 0;
    void Count() {
        seen = 0;
        // Starting values outside the map let the first seen cell replace them; with nothing seen,
        // x0 and y0 stay 999.
        x0 = y0 = 999;
        x1 = y1 = 0;
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y)
                if (Cell(Visibility, x, y) == 1) {
                    ++seen;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
    }
};

// The upgrades add up independently on a base of 2: +1, +4 and +2, hence 9 with all three.
TEST_F(Sight, RadiusFollowsTheThreeSightUpgrades) {
    struct Case { int f1, f3, f4, radius; };
    for (Case c : {Case{0, 0, 0, 2}, Case{1, 0, 0, 3}, Case{0, 1, 0, 6}, Case{0, 0, 1, 4}, Case{1, 1, 1, 9}}) {
        w.game->UpgradeFlags[1][ResearchSight1] = c.f1;
        w.game->UpgradeFlags[1][ResearchSight4] = c.f3;
        w.game->UpgradeFlags[1][ResearchSight2] = c.f4;
        w.game->UpgradeFlags[2][ResearchSight1] = 1;  // another side's research changes nothing
        EXPECT_EQ(SightRadius(*w.game), c.radius);
    }
}

TEST_F(Sight, RobotRevealsItsSquare) {
    Place(1, 12, 200, 300);
    RevealSight(*w.game, 12);
    Count();
    // Radius 2 gives a side of 2 * 2 + 1 = 5 cells, from 198 to 202 and from 298 to 302.
    EXPECT_EQ(seen, 25);
    EXPECT_EQ(x0, 198);
    EXPECT_EQ(y1, 302);

    for (int row : {ResearchSight1, ResearchSight4, ResearchSight2}) w.game->UpgradeFlags[1][row] = 1;
    RevealSight(*w.game, 12);
    Count();
    // With radius 9 the new square covers the old one wholly, so the count is one square of side
    // 19 and not a sum.
    EXPECT_EQ(seen, 19 * 19);
    EXPECT_EQ(x0, 191);
    EXPECT_EQ(y0, 291);
}

TEST_F(Sight, SquaresAreClippedAtTheMapEdge) {
    for (int row : {ResearchSight1, ResearchSight4, ResearchSight2}) w.game->UpgradeFlags[1][row] = 1;
    Place(1, 1, 3, 250);
    RevealSight(*w.game, 1);
    Count();
    EXPECT_EQ(seen, 12 * 19);  // x 1 .. 12
    EXPECT_EQ(x0, 1);

    // Count never looks at index 0, so this cell is set here and checked directly after the two
    // corner reveals.
    Cell(Visibility, 0, 0) = 0;
    Place(1, 2, 500, 500);
    RevealSight(*w.game, 2);
    RevealSquare(*w.game, 1, 1);
    Count();
    // The three areas don't overlap, so their counts add. Radius 9 at 500 leaves 491 to 500, ten
    // cells a side. The square at (1, 1) reaches five cells and leaves 1 to 6, even with every
    // sight upgrade researched.
    EXPECT_EQ(seen, 12 * 19 + 10 * 10 + 6 * 6);
    EXPECT_EQ(Cell(Visibility, 0, 0), 0);  // the unused index 0 stays untouched
}

TEST_F(Sight, UnitsFarOffTheMapRevealNothing) {
    for (int row : {ResearchSight1, ResearchSight4, ResearchSight2}) w.game->UpgradeFlags[1][row] = 1;
    int32_t* u = Unit(1, 3);
    // At radius 9, column -9 reaches only to 0 and column 510 only down to 501, each one short of
    // the map. With the extreme values, adding or subtracting the radius would overflow an int.
    for (auto [x, y] : {std::pair{INT_MIN, INT_MIN}, {INT_MAX, 5}, {-9, 250}, {510, 250}}) {
        u[X] = x;
        u[Y] = y;
        RevealSight(*w.game, 3);
        RevealSquare(*w.game, x, y);
    }
    // Slots just past either end of the valid range must be ignored too.
    RevealSight(*w.game, 0);
    RevealSight(*w.game, 501);
    Count();
    EXPECT_EQ(seen, 0);
}

TEST_F(Sight, BuildingRevealsElevenByEleven) {
    RevealSquare(*w.game, 100, 100);
    Count();
    EXPECT_EQ(seen, 121);
    EXPECT_EQ(x0, 95);
    EXPECT_EQ(x1, 105);
}

// The satellite map turns every cell to 1. Without it, a seen cell (1) becomes remembered (2) if
// terrain memory is researched and 0 if not. A cell already at 2 stays so even without the
// research, and 0 stays 0.
TEST_F(Sight, RebuildRemembersForgetsOrOpensEverything) {
    struct Case { int f2, f10, was, becomes; };
    const Case cases[] = {
        {0, 0, 1, 0}, {1, 0, 1, 2}, {0, 0, 2, 2}, {0, 0, 0, 0}, {1, 0, 0, 0},
        {0, 1, 0, 1}, {0, 1, 2, 1}, {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        w.game->UpgradeFlags[1][ResearchTerrainMemory] = c.f2;
        w.game->UpgradeFlags[1][ResearchSatelliteMap] = c.f10;
        // only side 1 counts
        w.game->UpgradeFlags[2][ResearchTerrainMemory] = w.game->UpgradeFlags[2][ResearchSatelliteMap] = 1;
        Cell(Visibility, 1, 1) = c.was;
        Cell(Visibility, 500, 500) = c.was;
        Cell(Visibility, 250, 17) = c.was;
        // The cells above were written directly, leaving no marks, so the rebuild has to be told
        // that the whole layer may have changed.
        InvalidateVisibility(*w.game);  // written as a load writes it
        RebuildVisibility(*w.game);
        EXPECT_EQ(Cell(Visibility, 1, 1), c.becomes);
        EXPECT_EQ(Cell(Visibility, 500, 500), c.becomes);
        EXPECT_EQ(Cell(Visibility, 250, 17), c.becomes);
    }
}

TEST(RebuildVisibility, FastPassMatchesTheLiteralOne) {
    auto a = NewWorld(), b = NewWorld();
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        // Index 0 is filled as well, since the comparison below covers the whole array, and the
        // values include 3, which the hand-written cases don't use.
        for (int x = 0; x <= MapSize; ++x)
            for (int y = 0; y <= MapSize; ++y) a->game->MapLayers[Visibility][x][y] = int32_t(rng() % 4);
        // The remainders by 2 and 3 go through all four flag combinations every six rounds.
        a->game->UpgradeFlags[1][ResearchTerrainMemory] = round % 2;
        a->game->UpgradeFlags[1][ResearchSatelliteMap] = round % 3 == 0;
        std::memcpy(b->game->MapLayers[Visibility], a->game->MapLayers[Visibility], sizeof a->game->MapLayers[Visibility]);
        std::memcpy(b->game->UpgradeFlags, a->game->UpgradeFlags, sizeof a->game->UpgradeFlags);
        InvalidateVisibility(*a->game);
        RebuildVisibility(*a->game);
        reference::RebuildVisibility(*b->game);
        ASSERT_EQ(std::memcmp(a->game->MapLayers[Visibility], b->game->MapLayers[Visibility], sizeof a->game->MapLayers[Visibility]), 0)
            << "round " << round;
    }
}

// The upkeep visits only the squares marked since the last one; whatever marks, researches or
// loads in between, the layer must come out as the whole-map pass leaves it.
TEST(RebuildVisibility, UpkeepOfTheMarkedSquaresMatchesTheWholeMapPass) {
    // Neither world is reset between steps, so a square missed in one step can still show up as a
    // difference later.
    auto a = NewWorld(), b = NewWorld();
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Random values are drawn before this is called; drawn inside the callback, they would differ
    // between the two worlds.
    auto both = [&](auto&& f) { f(*a), f(*b); };
    enum Event { Mark, Memory, Satellite, Flood, Load };
    for (int step = 0; step < 300; ++step) {
        // Mostly marking, as the tick does; now and then a research row changes, far more
        // squares are marked than the record holds, or the layer is loaded from a file.
        const int roll = pick(0, 99);
        const Event e = roll < 80 ? Mark : roll < 88 ? Memory : roll < 94 ? Satellite : roll < 97 ? Flood : Load;
        switch (e) {
            case Mark:
                for (int k = pick(0, 40); k > 0; --k) {
                    // Coordinates run a little past the map on each side, so clipped and wholly
                    // missed squares are marked too.
                    const int slot = pick(1, SlotCount), x = pick(-3, 503), y = pick(-3, 503);
                    both([&](Viewer& w) {
                        w.game->ROBOTS[1][slot][X] = x;
                        w.game->ROBOTS[1][slot][Y] = y;
                        if (k % 3) RevealSight(*w.game, slot); else RevealSquare(*w.game, x, y);
                    });
                }
                break;
            case Memory: {
                const uint8_t v = uint8_t(pick(0, 1));
                both([&](Viewer& w) { w.game->UpgradeFlags[1][ResearchTerrainMemory] = v; });
                break;
            }
            case Satellite: {
                const uint8_t v = uint8_t(pick(0, 1));
                both([&](Viewer& w) { w.game->UpgradeFlags[1][ResearchSatelliteMap] = v; });
                break;
            }
            case Flood:
                // Ten squares more than the limit, so the record overflows within a single step.
                for (int k = 0; k < Game::SeenSquareLimit + 10; ++k) {
                    const int x = pick(1, MapSize), y = pick(1, MapSize);
                    both([&](Viewer& w) { RevealSquare(*w.game, x, y); });
                }
                break;
            case Load: {
                std::vector<uint8_t> bytes(size_t(LayerCount) * MapSize * MapSize * 4);
                const size_t first = size_t(Visibility) * MapSize * MapSize * 4;
                // Only the first byte of each four-byte cell is set, to 0, 1 or 2. Layers before
                // this one are loaded as zeros.
                for (size_t i = first; i < bytes.size(); i += 4) bytes[i] = uint8_t(pick(0, 2));
                both([&](Viewer& w) { DecodeLayers(*w.game, bytes); });
                break;
            }
        }
        RebuildVisibility(*a->game);
        reference::RebuildVisibility(*b->game);
        ASSERT_EQ(std::memcmp(a->game->MapLayers[Visibility], b->game->MapLayers[Visibility], sizeof a->game->MapLayers[Visibility]), 0)
            << "step " << step << " event " << int(e);
    }
}

}  // namespace
}  // namespace tv::test::sim
