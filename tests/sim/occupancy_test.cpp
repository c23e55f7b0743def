/*
 * Runs a crowded world for 3000 ticks from a fixed random seed and checks the occupancy layer
 * after each tick. Terrain, factories, bases and 100 robots of sides 1 to 4 are laid out first.
 * Then the living robots think in order of side and slot, the buildings update, and every 200
 * ticks the bases may produce. The check goes from the robot table to the map layer and then
 * counts the reservations on the map, so that neither can hold something the other lacks.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "sim/fixture.h"

namespace tv::test::sim {
namespace {

// Many robots of several sides walking, capturing and roaming over rough ground: a robot's code
// stays in its cell, and a cell is reserved exactly while some robot steps into it. (Demolition
// orders are left out: a blast clears the cells of its square, reservations of units stepping
// in from outside included.)
TEST(Occupancy, CodesAndReservationsStayConsistent) {
    auto world = NewWorld();
    Viewer& w = *world;
    w.game->MapMaxX = w.game->MapMaxY = 120;
    w.ViewX = w.ViewY = -1000;
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Mask 11 walls a cell while 5 can still be walked over: the limit lies between 10 and 11.
    for (int i = 0; i < 900; ++i) w.game->MapLayers[Mask][pick(1, 120)][pick(1, 120)] = pick(0, 1) ? 11 : 5;
    for (int k = 1; k <= 6; ++k) {
        int32_t* f = w.game->FactoryTable[k];
        f[BldOwner] = pick(0, 4);
        f[BldX] = pick(10, 110);
        f[BldY] = pick(10, 110);
        f[FactProduct] = pick(1, 12);
        w.game->MapLayers[Occupant][f[BldX]][f[BldY]] = FactoryCode + k;
        w.game->MapLayers[Mask][f[BldX]][f[BldY]] = 11;
    }
    for (int k = 1; k <= 3; ++k) {
        int32_t* b = w.game->BaseTable[k];
        b[BldOwner] = k + 1;
        b[BldX] = pick(10, 110);
        b[BldY] = pick(10, 110);
        w.game->MapLayers[Occupant][b[BldX]][b[BldY]] = BaseCode + k;
        w.game->MapLayers[Mask][b[BldX]][b[BldY]] = 11;
        for (int s = 2; s <= 4; ++s) {
            w.game->SideStock[s][Credits] = 100000;
            for (int kind = 1; kind <= PartKinds; ++kind) w.game->SideStock[s][StockOf(kind)] = 40;
        }
    }
    for (int side = 1; side <= 4; ++side) {
        for (int slot = 1; slot <= 25; ++slot) {
            int x, y;
            // Draws again until the cell is empty and walkable. Two robots on one cell would leave
            // one of them without its code from the start.
            do {
                x = pick(5, 115);
                y = pick(5, 115);
            } while (w.game->MapLayers[Occupant][x][y] != 0 || w.game->MapLayers[Mask][x][y] > 10);
            int32_t* u = PlaceUnit(w, side, slot, x, y, pick(0, 5), pick(1, 8));
            // A step lasts 100 / speed ticks, rounded up: 20, 10, 5 and 3. Speed 35 does not
            // divide 100, so steps that overshoot are covered too.
            u[Speed] = std::array<int, 4>{5, 10, 20, 35}[pick(0, 3)];
            u[TargetX] = pick(2, 117);
            u[TargetY] = pick(2, 117);
        }
    }

    long steps = 0;
    for (int tick = 0; tick < 3000; ++tick) {
        for (int side = 1; side <= SideCount; ++side)
            for (int slot = 1; slot <= RobotSlots; ++slot)
                if (w.game->ROBOTS[side][slot][Life] > 0) RobotThink(*w.game, side, slot);
        UpdateBuildings(*w.game);
        if (tick % 200 == 0)
            for (int k = 1; k <= 3; ++k)
                if (w.game->BaseTable[k][BldOwner] >= 2 && w.game->BaseTable[k][BldOwner] <= 6) ProduceRobot(*w.game, k);

        int stepping = 0;
        for (int side = 1; side <= SideCount; ++side) {
            for (int slot = 1; slot <= RobotSlots; ++slot) {
                const int32_t* u = w.game->ROBOTS[side][slot];
                if (u[Life] <= 0) continue;
                ASSERT_EQ(w.game->MapLayers[Occupant][u[X]][u[Y]], Code(side, slot)) << "tick " << tick;
                if (u[XX] != 0 || u[YY] != 0) {
                    ++stepping;
                    // The reserved cell is worked out from the heading, so this holds only if the
                    // heading stays put while a step runs.
                    const Step s = HeadingStep(u[R]);
                    ASSERT_EQ(w.game->MapLayers[Occupant][u[X] + s.dx][u[Y] + s.dy], Reserved) << "tick " << tick;
                }
            }
        }
        int reserved = 0;
        for (int x = 1; x <= 140; ++x)
            for (int y = 1; y <= 140; ++y) reserved += w.game->MapLayers[Occupant][x][y] == Reserved;
        // A leftover reservation makes `reserved` the larger count; two robots stepping into one
        // cell make it the smaller.
        ASSERT_EQ(reserved, stepping) << "tick " << tick;
        // Adds up ticks spent stepping, not cells crossed: one step at speed 5 counts 19 times.
        steps += stepping;
    }
    EXPECT_GT(steps, 10000);  // the robots did walk
}

}  // namespace
}  // namespace tv::test::sim
