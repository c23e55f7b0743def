/*
 * Checks the path search that picks a robot's next heading from a grid centred on its cell. The
 * first tests lay out a small scene, run the search and compare the outcome, the heading and
 * single cells of the wall and wave grids it leaves in the game. The later ones run a literal
 * version, the normal search and a baseline build on the same world and compare results and whole
 * grids. The searches overwrite the same grids, so the grids are copied out after each run, before
 * the next one starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <algorithm>

#include "sim/fixture.h"
#include "sim/reference.h"

namespace tv::test::sim {
namespace {

// Index of the robot's own cell in the grids: map cell (x, y) lies at [Rw + x - robot x][Rw + y -
// robot y]. The plain indices in the tests below count on a radius of 20, which makes the window
// run from 0 to 40.
constexpr int Rw = SearchRadius;

struct PathSearch : SimWorld {
    int32_t* robot = Place(2, 7, 100, 100);
    // Writes the target straight into the robot's record and leaves the rest of the world as it
    // stands, so walls set before the call count and one test can search several times.
    PathResult Search(int tx, int ty) {
        robot[TargetX] = tx;
        robot[TargetY] = ty;
        return FindPath(*w.game, 2, 7);
    }
    void Wall(int x, int y) { Cell(Mask, x, y) = 11; }
};

// Several neighbours are nearer to the target than the robot, and the last one that qualifies
// wins. Towards (95, 105) headings 1, 2 and 3 all do, so 3 is taken and not the diagonal 2.
TEST_F(PathSearch, OpenGroundPicksTheHighestQualifyingHeading) {
    struct Case { int tx, ty, heading; };
    for (Case c : {Case{105, 105, 8}, Case{95, 105, 3}, Case{95, 95, 5}, Case{105, 95, 7}}) {
        PathResult r = Search(c.tx, c.ty);
        EXPECT_EQ(r.outcome, PathOutcome::Step) << c.tx << "," << c.ty;
        EXPECT_EQ(r.heading, c.heading) << c.tx << "," << c.ty;
        EXPECT_EQ(Step(HeadingStep(r.heading)).dx, r.dx);
        EXPECT_EQ(Step(HeadingStep(r.heading)).dy, r.dy);
    }
}

// Headings 8, 1 and 2 are walled. The way round is equally long on both sides: the robot's cell
// gets wave 10 and its neighbours at headings 3 and 7 both get 9, so the higher heading, 7, wins.
TEST_F(PathSearch, WallAcrossTheStraightWayTurnsAside) {
    Wall(99, 101);
    Wall(100, 101);
    Wall(101, 101);
    PathResult r = Search(100, 105);
    ASSERT_EQ(r.outcome, PathOutcome::Step);
    EXPECT_EQ(r.heading, 7);
    EXPECT_EQ(r.dx, 1);
    EXPECT_EQ(r.dy, 0);
}

// With heading 3 walled, 1 and 2 are left and 2 wins. The wave spreads in four directions only,
// but the step may be diagonal, and the wall at its corner does not forbid it.
TEST_F(PathSearch, DiagonalStepPastOneWalledCell) {
    Wall(99, 100);
    PathResult r = Search(95, 105);
    ASSERT_EQ(r.outcome, PathOutcome::Step);
    EXPECT_EQ(r.heading, 2);
    EXPECT_EQ(r.dx, -1);
    EXPECT_EQ(r.dy, 1);
}

// The target's number 1 lands on the robot's own cell. No neighbour can have a wave above 0 and
// below 1, so the search succeeds without a step.
TEST_F(PathSearch, StandingOnTheTargetGivesNoStep) {
    PathResult r = Search(100, 100);
    EXPECT_EQ(r.outcome, PathOutcome::NoStep);
    EXPECT_EQ(w.game->PathWave[Rw][Rw], 1);
}

// The target cell is a wall because a unit stands there, yet it still starts the wave and the
// robot's cell gets 2. The neighbour has the lower number but is refused as a wall, which gives
// NoStep and not NoWay.
TEST_F(PathSearch, TargetHeldByAnotherUnitNextToTheRobot) {
    Place(3, 1, 100, 101);
    PathResult r = Search(100, 101);
    EXPECT_EQ(r.outcome, PathOutcome::NoStep);
    EXPECT_EQ(w.game->PathWave[Rw][Rw + 1], 1);
    EXPECT_EQ(w.game->PathWalls[Rw][Rw + 1], 1);
    EXPECT_EQ(w.game->PathWave[Rw][Rw], 2);
}

// A distance of 300 is cut to the radius, so the wave starts in the border cell [2 * Rw][Rw]. Both
// axes are cut separately, which puts the second target in a corner.
TEST_F(PathSearch, FarTargetIsClampedToTheWindowBorder) {
    PathResult r = Search(400, 100);
    EXPECT_EQ(w.game->PathWave[2 * Rw][Rw], 1);
    ASSERT_EQ(r.outcome, PathOutcome::Step);
    EXPECT_EQ(r.heading, 7);
    // Far beyond anything a map holds: still the border cell, no overflow.
    r = Search(-2000000000, 2000000000);
    EXPECT_EQ(w.game->PathWave[0][2 * Rw], 1);
    EXPECT_EQ(r.heading, 3);
}

TEST_F(PathSearch, BoxedInRobotFindsNoWay) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) Wall(100 + dx, 100 + dy);
    // The wave starts at the target and has to reach the robot's cell; with the ring closed that
    // cell keeps 0.
    EXPECT_EQ(Search(110, 110).outcome, PathOutcome::NoWay);
    EXPECT_EQ(w.game->PathWave[Rw][Rw], 0);
    // Units and reservations wall a cell just as terrain does.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) Cell(Mask, 100 + dx, 100 + dy) = 0;
    // The terrain is clear again, so the ring now consists of occupancy codes alone: reservations,
    // a base and two unit codes. A code above 0 is enough to wall a cell.
    for (int dx = -1; dx <= 1; ++dx) Cell(Occupant, 100 + dx, 99) = Reserved;
    for (int dx = -1; dx <= 1; ++dx) Cell(Occupant, 100 + dx, 101) = BaseCode + 1;
    Cell(Occupant, 99, 100) = 5;
    Cell(Occupant, 101, 100) = 2000 + 3;
    EXPECT_EQ(Search(110, 110).outcome, PathOutcome::NoWay);
}

TEST_F(PathSearch, WayThroughTheOuterRingsIsFoundOverBlockedCells) {
    // Everything in the window is blocked but a corridor from the robot to the ring along +x.
    for (int x = 80; x <= 120; ++x)
        for (int y = 80; y <= 120; ++y) Wall(x, y);
    // These cells have window indices 21 to 38, and 38 is the last one the search tests for walls.
    // The two outermost rings are left open whatever the map holds, so the wave runs round them
    // from the corner target and comes in through this corridor.
    for (int x = 101; x <= 118; ++x) Cell(Mask, x, 100) = 0;
    PathResult r = Search(80, 80);
    ASSERT_EQ(r.outcome, PathOutcome::Step);
    EXPECT_EQ(r.heading, 7);
    EXPECT_EQ(w.game->PathWalls[0][0], 0);
    EXPECT_EQ(w.game->PathWalls[39][20], 0);
    EXPECT_EQ(w.game->PathWalls[38][21], 1);
}

TEST_F(PathSearch, MapBorderAndCellsOffTheMapAreWalls) {
    // A robot at the corner of a small map: cells x <= 1, x >= MapMaxX are walls, and window
    // cells off the stored map are walls too (read as blocked, never past the table).
    w.game->MapMaxX = 60;
    w.game->MapMaxY = 60;
    Cell(Occupant, 100, 100) = 0;
    robot[X] = 3;
    robot[Y] = 58;
    Cell(Occupant, 3, 58) = 1007;
    robot[TargetX] = 1;
    robot[TargetY] = 70;
    // The target lies two cells left and twelve down, among cells walled for y >= 60. Its own cell
    // gets the first number, but its four neighbours are walls, so the wave goes nowhere.
    PathResult r = FindPath(*w.game, 2, 7);
    EXPECT_EQ(w.game->PathWalls[Rw - 2][Rw], 1);  // x = 1
    EXPECT_EQ(w.game->PathWalls[Rw][Rw + 2], 1);  // y = 60
    EXPECT_EQ(w.game->PathWalls[Rw - 1][Rw], 0);  // x = 2
    EXPECT_EQ(r.outcome, PathOutcome::NoWay);

    robot[X] = 490;
    robot[Y] = 495;  // window reaches past 500
    // A map limit beyond the stored 500 cells takes the border rule out of play, so that y = 500
    // is open and y = 501 is walled by the table's size alone.
    w.game->MapMaxX = w.game->MapMaxY = 600;
    robot[TargetX] = 490;
    robot[TargetY] = 499;
    r = FindPath(*w.game, 2, 7);
    EXPECT_EQ(w.game->PathWalls[Rw][Rw + 6], 1);  // y = 501: off the stored map
    EXPECT_EQ(w.game->PathWalls[Rw][Rw + 5], 0);  // y = 500
}

TEST_F(PathSearch, DeveloperCopyOnlyForSideOnesSelectedRobot) {
    // A marker value: it survives only if the search leaves the copy alone.
    w.DevPathWave[5][5] = 77;
    w.SelectedIndex = 7;  // slot 7, but of side 2
    Search(105, 100);
    EXPECT_EQ(w.DevPathWave[5][5], 77);

    int32_t* mine = Place(1, 7, 200, 200);
    mine[TargetX] = 205;
    mine[TargetY] = 200;
    w.DevPathWave[25][20] = 77;
    w.DevPathWave[90][90] = 77;  // outside the window: untouched
    FindPath(*w.game, 1, 7);
    EXPECT_EQ(w.DevPathWave[25][20], 1);
    // The copy is cleared before the search, and the sweeps stop once the robot's cell is reached,
    // here before the wave gets to this far corner.
    EXPECT_EQ(w.DevPathWave[5][5], 0);
    EXPECT_EQ(w.DevPathWave[90][90], 77);
    EXPECT_GT(w.DevPathWave[Rw + 1][Rw], 0);
}

// Sides run from 1 to 6 and slots from 1 to 500; numbers just outside must be turned away before a
// robot record is read.
TEST_F(PathSearch, SlotNamingNoUnitFindsNoWay) {
    EXPECT_EQ(FindPath(*w.game, 0, 1).outcome, PathOutcome::NoWay);
    EXPECT_EQ(FindPath(*w.game, 7, 1).outcome, PathOutcome::NoWay);
    EXPECT_EQ(FindPath(*w.game, 1, 501).outcome, PathOutcome::NoWay);
}

// ---- The fast search against the literal one ----------------------------------------------------

struct Snapshot {
    // The grids are larger than the 41 by 41 window. Whole grids are kept, so a search that writes
    // outside its window shows up as well.
    int32_t walls[PathGrid][PathGrid], wave[PathGrid][PathGrid];
    int32_t devWalls[PathGrid][PathGrid], devWave[PathGrid][PathGrid];
    void Take(const Viewer& w) {
        std::memcpy(walls, w.game->PathWalls, sizeof walls);
        std::memcpy(wave, w.game->PathWave, sizeof wave);
        std::memcpy(devWalls, w.DevPathWalls, sizeof devWalls);
        std::memcpy(devWave, w.DevPathWave, sizeof devWave);
    }
    // Comparing raw bytes works because the struct holds nothing but int32_t arrays and so has no
    // padding. A member of another type could break that.
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Fills the grids with a known value before a search, so that a cell the search forgets to reset
// differs from the expected result instead of passing by luck.
void Scribble(Viewer& w, int32_t v) {
    for (auto* g : {&w.game->PathWalls, &w.game->PathWave, &w.DevPathWalls, &w.DevPathWave})
        for (auto& row : *g)
            for (auto& c : row) c = v;
}

// The three searches (literal, fast as the processor takes it, baseline build) on the world as
// it stands, each over grids scribbled with `junk`: same result, same grids, same developer copy.
struct ThreeSearches {
    std::unique_ptr<Snapshot> ref = std::make_unique<Snapshot>(), fast = std::make_unique<Snapshot>(),
                              baseline = std::make_unique<Snapshot>();
    // Refills the grids before each of the three runs, so none sees what the one before left. The
    // checks are EXPECTs, so a mismatch does not stop the call; callers with many layouts look at
    // HasFailure themselves. Returns the literal search's result.
    PathResult Run(Viewer& w, int side, int slot, int32_t junk, const std::string& what) {
        Scribble(w, junk);
        const PathResult r = reference::FindPath(*w.game, side, slot);
        ref->Take(w);
        Scribble(w, junk);
        const PathResult f = FindPath(*w.game, side, slot);
        fast->Take(w);
        Scribble(w, junk);
        const PathResult b = FindPathBaseline(*w.game, side, slot);
        baseline->Take(w);
        EXPECT_EQ(f.outcome, b.outcome) << what;
        EXPECT_EQ(f.heading, b.heading) << what;
        EXPECT_TRUE(*fast == *baseline) << "baseline build's grids differ, " << what;
        EXPECT_EQ(r.outcome, f.outcome) << what;
        EXPECT_EQ(r.heading, f.heading) << what;
        EXPECT_EQ(r.dx, f.dx) << what;
        EXPECT_EQ(r.dy, f.dy) << what;
        EXPECT_TRUE(*ref == *fast) << "grids differ, " << what;
        return r;
    }
};

// The map's rows enter the search in pieces of eight cells, the last piece ending at the row's
// last cell on the map; a robot near the map's low or high edge leaves 0 to 36 cells of the row.
TEST_F(SimWorld, FastPathSearchMatchesTheLiteralOneAtEveryCutOfTheMapEdge) {
    ThreeSearches three;
    std::mt19937 rng(7);
    for (int cx = 60; cx <= 140; ++cx)
        for (int cy = 1; cy <= 500; ++cy)
            if (rng() % 100 < 30) w.game->MapLayers[Mask][cx][cy] = 11;
    int32_t* u = w.game->ROBOTS[2][3];
    // With 500 the map ends where the stored table ends; with 300 it ends inside the table, where
    // the cells beyond still hold terrain.
    for (int maxY : {500, 300}) {
        w.game->MapMaxY = maxY;
        for (int y : {1, 2, 3, 5, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 30, 40, maxY - 30,
                      maxY - 20, maxY - 19, maxY - 18, maxY - 17, maxY - 12, maxY - 11, maxY - 10, maxY - 3,
                      maxY, maxY + 5}) {
            u[X] = 100;
            u[Y] = y;
            u[TargetX] = 85;
            u[TargetY] = y + 15;
            // Opens the robot's own cell. The clamp is needed because y reaches 505 here, past the
            // end of the table.
            w.game->MapLayers[Mask][100][std::clamp(y, 1, MapSize)] = 0;
            // Junk of 1 reads as a wall in one grid and as the target's number in the other, so a
            // cell that was not reset would change the search.
            three.Run(w, 2, 3, 1, "y " + std::to_string(y) + ", map to " + std::to_string(maxY));
        }
    }
}

// 100,000 layouts in four shards, so that they can run side by side.
struct RandomLayouts : SimWorld, ::testing::WithParamInterface<int> {};

TEST_P(RandomLayouts, FastPathSearchMatchesTheLiteralOne) {
    // Each shard has its own fixed seed, so a failing layout can be run again by its number.
    std::mt19937 rng(12345 + GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    ThreeSearches three;
    int outcomes[3] = {};
    constexpr int Layouts = 25000;

    for (int n = 0; n < Layouts; ++n) {
        // Where the robot stands: mostly inside, often near an edge, now and then off the map.
        int x, y;
        // Cases 3 to 5 share the default, so half the robots stand inside the stored map. Case 2
        // mostly puts the whole window off the map.
        switch (pick(0, 5)) {
            case 0: x = pick(-30, 30); y = pick(1, 500); break;
            case 1: x = pick(470, 530); y = pick(470, 530); break;
            case 2: x = pick(-100000, 100000); y = pick(-100000, 100000); break;
            default: x = pick(1, 500); y = pick(1, 500); break;
        }
        // The limit may also be 0, which walls the whole tested area, or lie beyond the stored 500
        // cells.
        w.game->MapMaxX = chance(0.7) ? 500 : pick(0, 520);
        w.game->MapMaxY = chance(0.7) ? 500 : pick(0, 520);

        // Terrain and units over the window, outer rings included.
        const double density = std::uniform_real_distribution<double>(0, 0.45)(rng);
        // The maze is made of regular lines with gaps, which gives long detours that scattered
        // walls seldom produce.
        const bool maze = chance(0.3);
        for (int cx = x - Rw; cx <= x + Rw; ++cx)
            for (int cy = y - Rw; cy <= y + Rw; ++cy) {
                // The window may hang over the edge of the table, so each cell is checked before
                // it is written.
                if (!OnMap(cx, cy)) continue;
                bool wall = maze ? ((cx % 4 == 0 && cy % 9 != 0) || (cy % 5 == 0 && cx % 7 == 1))
                                 : chance(density);
                if (wall) {
                    switch (pick(0, 5)) {
                        case 0: w.game->MapLayers[Occupant][cx][cy] = pick(1, 3000); break;
                        case 1: w.game->MapLayers[Occupant][cx][cy] = Reserved; break;
                        case 2: w.game->MapLayers[Occupant][cx][cy] = BaseCode + pick(1, 20); break;
                        default: w.game->MapLayers[Mask][cx][cy] = pick(11, 14); break;
                    }
                } else if (chance(0.05)) {
                    w.game->MapLayers[Mask][cx][cy] = pick(1, 10);  // passable
                }
            }
        if (chance(0.05)) {  // boxed in
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if ((dx || dy) && OnMap(x + dx, y + dy)) w.game->MapLayers[Mask][x + dx][y + dy] = 11;
        }

        // Side 1 and the selected slot each come up in about half the layouts, so roughly a
        // quarter of them also fill the developer copy.
        const int side = chance(0.5) ? 1 : pick(2, 6);
        const int slot = pick(1, 400);
        w.SelectedIndex = chance(0.5) ? slot : pick(0, 400);
        int32_t* u = w.game->ROBOTS[side][slot];
        u[X] = x;
        u[Y] = y;
        if (OnMap(x, y)) w.game->MapLayers[Occupant][x][y] = (side - 1) * SlotCount + slot;
        switch (pick(0, 4)) {
            case 0: u[TargetX] = x + pick(-60, 60); u[TargetY] = y + pick(-60, 60); break;
            case 1: u[TargetX] = x + pick(-1, 1); u[TargetY] = y + pick(-1, 1); break;
            case 2: u[TargetX] = pick(-2000000000, 2000000000); u[TargetY] = pick(-2000000000, 2000000000); break;
            default: u[TargetX] = x + pick(-Rw, Rw); u[TargetY] = y + pick(-Rw, Rw); break;
        }

        const PathResult ref = three.Run(w, side, slot, pick(-3, 3), "layout " + std::to_string(n));
        // Stops at the first layout that differs; the rest would mostly repeat the same report.
        if (HasFailure()) return;
        ++outcomes[static_cast<int>(ref.outcome)];

        // Clears the window by hand instead of resetting the world, which would be slow 25,000
        // times over. What a layout puts on the map lies inside this square, so the next one
        // starts on empty ground.
        for (int cx = x - Rw; cx <= x + Rw; ++cx)
            for (int cy = y - Rw; cy <= y + Rw; ++cy)
                if (OnMap(cx, cy)) w.game->MapLayers[Occupant][cx][cy] = w.game->MapLayers[Mask][cx][cy] = 0;
        u[X] = u[Y] = 0;
    }
    // The layouts cover all three results.
    EXPECT_GT(outcomes[0], Layouts / 50);
    // Guards against layouts that drift towards one result: of 25,000, more than 500, 500 and 250
    // must fall to the three outcomes.
    EXPECT_GT(outcomes[1], Layouts / 50);
    EXPECT_GT(outcomes[2], Layouts / 100);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomLayouts, ::testing::Range(0, 4));

}  // namespace
}  // namespace tv::test::sim
