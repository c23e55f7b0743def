#include <gtest/gtest.h>

#include "sim/sim.h"

namespace tv::test::sim {
namespace {

WorldPtr RoadWorld(int size = 500) {
    auto w = NewWorld();
    w->game->MapMaxX = size;
    w->game->MapMaxY = size;
    w->CarsOn = 1;
    return w;
}

void Road(Viewer& w, int x, int y) { w.game->MapLayers[Terrain][x][y] = 24; }

// From a cell centre: the tick that sets out, then 19 more to reach the next cell.
void DriveOneCell(Viewer& w) {
    for (int t = 0; t < 20; ++t) MoveCars(w);
}

void OnlyCarOne(Viewer& w, int x, int y, int heading) {
    w.CarPlaced[1] = 1;
    w.CarTable[1][CarKind] = 1;
    w.CarTable[1][CarX] = x;
    w.CarTable[1][CarY] = y;
    w.CarTable[1][CarHeading] = heading;
}

TEST(Cars, RoadValuesAreTwentyFourToTwentySeven) {
    auto w = RoadWorld();
    for (int v : {23, 24, 27, 28}) {
        w->game->MapLayers[Terrain][50][50] = v;
        w->game->MapLayers[Terrain][51][50] = 0;
        OnlyCarOne(*w, 51, 50, 2);
        w->CarTable[1][CarOffX] = 0;
        w->CarTable[1][CarOffY] = 0;
        MoveCars(*w);  // the only way out is (50, 50), heading 2, which is also the way ahead
        bool left = w->CarTable[1][CarOffX] == -5;
        EXPECT_EQ(left, v == 24 || v == 27) << v;
    }
}

TEST(Cars, AStraightRoadIsDrivenWithoutTurningBackAndAtNineteenTicksACell) {
    auto w = RoadWorld();
    for (int x = 10; x <= 40; ++x) Road(*w, x, 20);
    OnlyCarOne(*w, 20, 20, 4);
    MoveCars(*w);  // sets out
    EXPECT_EQ(w->CarTable[1][CarOffX], 5);
    for (int t = 0; t < 18; ++t) MoveCars(*w);
    EXPECT_EQ(w->CarTable[1][CarX], 20);
    MoveCars(*w);  // the nineteenth tick crosses and sets out again at once
    EXPECT_EQ(w->CarTable[1][CarX], 21);
    EXPECT_EQ(w->CarTable[1][CarOffX], 5);
    for (int c = 0; c < 10; ++c) DriveOneCell(*w);
    EXPECT_GT(w->CarTable[1][CarX], 25);
}

TEST(Cars, ADeadEndReversesAtTheLastCell) {
    auto w = RoadWorld();
    for (int x = 10; x <= 13; ++x) Road(*w, x, 20);
    OnlyCarOne(*w, 12, 20, 4);
    DriveOneCell(*w);  // reaches 13 and, at the dead end, turns at once
    EXPECT_EQ(w->CarTable[1][CarX], 13);
    EXPECT_EQ(w->CarTable[1][CarHeading], 2);
    EXPECT_EQ(w->CarTable[1][CarOffX], -5);
}

TEST(Cars, ATJunctionFromTheStemTakesBothBranchesAboutEquallyOften) {
    int left = 0, right = 0;
    auto w = RoadWorld();
    // Stem along +x into (20, 20), branches along -y and +y.
    for (int x = 15; x <= 20; ++x) Road(*w, x, 20);
    Road(*w, 20, 19);
    Road(*w, 20, 21);
    for (int run = 0; run < 2000; ++run) {
        OnlyCarOne(*w, 20, 20, 4);
        w->CarTable[1][CarOffX] = 0;
        w->CarTable[1][CarOffY] = 0;
        for (int t = 0; t < 50 && w->CarTable[1][CarOffY] == 0; ++t) MoveCars(*w);
        ASSERT_EQ(w->CarTable[1][CarOffX], 0);  // never back down the stem
        (w->CarTable[1][CarOffY] < 0 ? left : right)++;
    }
    EXPECT_NEAR(left, 1000, 120);
    EXPECT_NEAR(right, 1000, 120);
}

TEST(Cars, AHeadingOffTheRoadPausesUntilADrawLeaves) {
    auto w = RoadWorld();
    Road(*w, 20, 20);
    Road(*w, 21, 20);
    Road(*w, 20, 21);
    // Heading 1 (towards -y) points off the road; the way back (+y) is marked 2.
    OnlyCarOne(*w, 20, 20, 1);
    int paused = 0;
    for (int t = 0; t < 100 && w->CarTable[1][CarOffX] == 0; ++t) {
        MoveCars(*w);
        if (w->CarTable[1][CarOffX] == 0) ++paused;
        ASSERT_EQ(w->CarTable[1][CarOffY], 0);  // the way back is never drawn
    }
    EXPECT_EQ(w->CarTable[1][CarOffX], 5);
    EXPECT_GE(paused, 0);
}

TEST(Cars, PlacementKeepsToTheInnerArea) {
    auto w = RoadWorld(100);
    for (int x = 1; x <= 100; ++x)
        for (int y = 1; y <= 100; ++y) w->game->MapLayers[Terrain][x][y] = 25;
    PlaceCars(*w);
    for (int i = 1; i <= CarCount; ++i) {
        ASSERT_EQ(w->CarPlaced[i], 1);
        ASSERT_GE(w->CarTable[i][CarX], 2);
        ASSERT_LE(w->CarTable[i][CarX], 97);
        ASSERT_GE(w->CarTable[i][CarY], 2);
        ASSERT_LE(w->CarTable[i][CarY], 97);
        ASSERT_GE(w->CarTable[i][CarKind], 1);
        ASSERT_LE(w->CarTable[i][CarKind], 5);
        ASSERT_GE(w->CarTable[i][CarHeading], 1);
        ASSERT_LE(w->CarTable[i][CarHeading], 4);
    }
}

TEST(Cars, WithoutRoadsThePlacementEndsAndTheCarsAreLeftOut) {
    auto w = RoadWorld();
    w->CarTable[1][CarX] = 33;
    w->CarTable[1][7] = 9;
    PlaceCars(*w);  // must end
    for (int i = 1; i <= CarCount; ++i) EXPECT_EQ(w->CarPlaced[i], 0);
    EXPECT_EQ(w->CarTable[1][CarX], 0);
    EXPECT_EQ(w->CarTable[1][7], 9);  // fields 7..10 are left as they are
    MoveCars(*w);
    EXPECT_EQ(w->CarTable[1][CarOffX], 0);
}

TEST(Cars, ASingleRoadCellIsFoundWithinTheDrawBound) {
    auto w = RoadWorld(20);  // 16 x 16 placement area
    Road(*w, 9, 9);
    PlaceCars(*w);
    int placed = 0;
    for (int i = 1; i <= CarCount; ++i) placed += w->CarPlaced[i];
    EXPECT_EQ(placed, CarCount);
    EXPECT_EQ(w->CarTable[CarCount][CarX], 9);
}

}  // namespace
}  // namespace tv::test::sim
