// Small helpers shared by the simulation tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "audio/audio.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sim/sim.h"
#include "support/null_world.h"
#include "world/world.h"

namespace tv::test::sim {

// An empty 500 x 500 world in the map view, with sounds recorded (a wave list of 18 items), no
// research and the view so that the listener cell is (100, 100).
struct SimWorld : ::testing::Test {
    WorldPtr world = NewWorld();
    Viewer& w = *world;
    RecordingWaves waves;
    Platform platform;

    SimWorld() {
        waves.Load(std::vector<Sound>(18));
        platform.waves = &waves;
        w.platform = &platform;
        w.effectPlayer = PlayEffect;
        w.game->MapMaxX = w.game->MapMaxY = MapSize;
        w.GameState = MapView;
        w.EffectsOn = 1;
        w.ViewX = w.ViewY = 95;
    }

    int32_t* Unit(int side, int slot) { return w.game->ROBOTS[side][slot]; }

    // A living unit standing at (x, y), entered in the Occupant layer.
    int32_t* Place(int side, int slot, int x, int y, int life = 100) {
        int32_t* u = w.game->ROBOTS[side][slot];
        u[Life] = life;
        u[MaxLife] = 100;
        u[X] = x;
        u[Y] = y;
        u[R] = 1;
        u[TurretR] = 1;
        u[TargetX] = x;
        u[TargetY] = y;
        w.game->MapLayers[Occupant][x][y] = (side - 1) * SlotCount + slot;
        return u;
    }

    int32_t& Cell(int layer, int x, int y) { return w.game->MapLayers[layer][x][y]; }
};

// An empty 500 x 500 world in the map view on the null devices and the listener far away, so that
// no effect is asked for.
struct QuietWorld : ::testing::Test {
    WorldPtr world = tv::test::NullWorld();
    Viewer& w = *world;
    void SetUp() override {
        w.game->MapMaxX = w.game->MapMaxY = MapSize;
        w.ViewX = w.ViewY = -1000;
        w.GameState = MapView;
    }
};

inline int Code(int side, int slot) { return (side - 1) * SlotCount + slot; }

// A unit standing at the centre of (x, y), holding its code in the Occupant layer; every other
// field cleared.
inline int32_t* PlaceUnit(Viewer& w, int side, int slot, int x, int y, int order = OrderHold, int heading = 1) {
    int32_t* u = w.game->ROBOTS[side][slot];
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
    w.game->MapLayers[Occupant][x][y] = Code(side, slot);
    return u;
}

// The values the next draws of the shared generator will give, leaving the generator as it was.
inline std::vector<int> PeekDraws(Viewer& w, std::initializer_list<int> ranges) {
    const uint32_t seed = w.game->RandomSeed;
    std::vector<int> out;
    for (int n : ranges) out.push_back(RandomBelow(*w.game, n));
    w.game->RandomSeed = seed;
    return out;
}

// Seed 0 makes the next RandomBelow (10) draw 0, so a robot takes its direct way this tick and
// the path search never decides the outcome.
inline void ThinkDirect(Viewer& w, int side, int slot) {
    w.game->RandomSeed = 0;
    RobotThink(*w.game, side, slot);
}

}  // namespace tv::test::sim
