// Small helpers shared by the simulation tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "sim/sim.h"
#include "world/world.h"

namespace tv::simtest {

// Records the effects asked for; holds the 18 items of the wave list.
struct RecordingWaves : WaveDevice {
    std::vector<int> played;
    void Load(std::vector<Sound>) override {}
    int Count() const override { return 18; }
    void Play(int n) override { played.push_back(n); }
};

// An empty 500 x 500 world in the map view, with sounds recorded, no research and the view so
// that the listener cell is (100, 100).
struct SimWorld : ::testing::Test {
    WorldPtr world = NewWorld();
    World& w = *world;
    RecordingWaves waves;
    Platform platform;

    SimWorld() {
        platform.waves = &waves;
        w.platform = &platform;
        w.MapMaxX = w.MapMaxY = MapSize;
        w.GameState = MapView;
        w.EffectsOn = 1;
        w.ViewX = w.ViewY = 95;
    }

    int32_t* Unit(int side, int slot) { return w.ROBOTS[side][slot]; }

    // A living unit standing at (x, y), entered in the Occupant layer.
    int32_t* Place(int side, int slot, int x, int y, int life = 100) {
        int32_t* u = w.ROBOTS[side][slot];
        u[Life] = life;
        u[MaxLife] = 100;
        u[X] = x;
        u[Y] = y;
        u[R] = 1;
        u[TurretR] = 1;
        u[TargetX] = x;
        u[TargetY] = y;
        w.MapLayers[Occupant][x][y] = (side - 1) * SlotCount + slot;
        return u;
    }

    int32_t& Cell(int layer, int x, int y) { return w.MapLayers[layer][x][y]; }
};

}  // namespace tv::simtest
