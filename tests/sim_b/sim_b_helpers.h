// Shared set-up for the robot, targeting and economy tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "sim/sim.h"
#include "support/null_world.h"
#include "world/world.h"

namespace tv::simb_test {

inline int Code(int side, int slot) { return (side - 1) * SlotCount + slot; }

// A unit standing at the centre of (x, y), holding its code in the Occupant layer.
inline int32_t* PlaceUnit(World& w, int side, int slot, int x, int y, int order = OrderHold, int heading = 1) {
    int32_t* u = w.ROBOTS[side][slot];
    for (int f = 1; f <= UnitFields; ++f) u[f] = 0;
    u[Life] = 100;
    u[MaxLife] = 100;
    u[X] = x;
    u[Y] = y;
    u[R] = heading;
    u[TurretR] = heading;
    u[Foot] = PartMetalLegs;
    u[Speed] = 10;
    u[Order] = order;
    u[TargetX] = x;
    u[TargetY] = y;
    u[HomeX] = x;
    u[HomeY] = y;
    w.MapLayers[Occupant][x][y] = Code(side, slot);
    return u;
}

// The values the next draws of the shared generator will give, leaving the generator as it was.
inline std::vector<int> PeekDraws(World& w, std::initializer_list<int> ranges) {
    const uint32_t seed = w.RandomSeed;
    std::vector<int> out;
    for (int n : ranges) out.push_back(RandomBelow(w, n));
    w.RandomSeed = seed;
    return out;
}

// Seed 0 makes the next RandomBelow (10) draw 0, so a robot takes its direct way this tick
// and the path search (another module) never decides the outcome.
inline void ThinkDirect(World& w, int side, int slot) {
    w.RandomSeed = 0;
    RobotThink(w, side, slot);
}

// Whether the combat and sight routines of the other module are linked in their real form:
// some checks here can only be made through their effects.
inline bool FireShotIsLive() {
    auto w = tv::test::NullWorld();
    w->ViewX = w->ViewY = -1000;  // far from the listener: no sound
    int32_t* u = PlaceUnit(*w, 1, 1, 100, 100);
    u[Gun1] = 1;
    FireShot(*w, 1, 1, 100, 0);
    return w->ShotTable[1][ShotKind] != 0;
}

inline bool DemolitionBlastIsLive() {
    auto w = tv::test::NullWorld();
    PlaceUnit(*w, 1, 1, 100, 100);
    DemolitionBlast(*w, 100, 100);
    return w->ROBOTS[1][1][Life] == 0;
}

inline bool RevealSquareIsLive() {
    auto w = tv::test::NullWorld();
    RevealSquare(*w, 100, 100);
    return w->MapLayers[Visibility][100][100] == 1;
}

struct SimWorld : ::testing::Test {
    WorldPtr world = tv::test::NullWorld();
    World& w = *world;
    void SetUp() override {
        w.MapMaxX = w.MapMaxY = MapSize;
        w.ViewX = w.ViewY = -1000;  // keep the listener away so no effect is asked for
        w.GameState = MapView;
    }
};

}  // namespace tv::simb_test
