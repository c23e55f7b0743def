// Literal forms of the hot routines, written straight from the rules, loop for loop. The game
// uses faster forms; tests and benchmarks hold those against these.
#pragma once

#include <cstdint>

#include "sim/sim.h"
#include "world/world.h"

namespace tv::test::sim::reference {

// Numbers the cells outwards from the target, going round walls, until the robot's cell has a
// number, then picks a neighbour with a lower one. Leaves its walls and wave in the game's grids.
// A side or slot out of range returns before anything is read or cleared.
inline PathResult FindPath(Game& w, int side, int slot) {
    constexpr int R = SearchRadius;
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return {PathOutcome::NoWay};
    const int32_t* u = w.ROBOTS[side][slot];
    PathCopy* devWalls = w.onlooker->PathWallsCopy(side, slot);
    PathCopy* devWave = w.onlooker->PathWaveCopy(side, slot);
    const bool dev = devWalls && devWave;
    auto& walls = w.PathWalls;
    auto& wave = w.PathWave;

    for (int i = 0; i <= 2 * R; ++i)
        for (int j = 0; j <= 2 * R; ++j) {
            walls[i][j] = 0;
            wave[i][j] = 0;
            if (dev) {
                (*devWalls)[i][j] = 0;
                (*devWave)[i][j] = 0;
            }
        }

    // Walls are set for indices 2 to 2 * R - 2 only, so the two outer rings stay open and a wave
    // can run round the window.
    for (int i = 2; i <= 2 * R - 2; ++i)
        for (int j = 2; j <= 2 * R - 2; ++j) {
            // The 64-bit sums keep positions near the int32_t limits from overflowing.
            int64_t x = int64_t{u[X]} - R + i, y = int64_t{u[Y]} - R + j;
            bool off = x < 1 || x > MapSize || y < 1 || y > MapSize;
            // `off` has to come before the layer lookups: the || chain stops there, so a cell
            // outside the table is never read.
            if (x <= 1 || x >= w.MapMaxX || y <= 1 || y >= w.MapMaxY || off ||
                w.MapLayers[Occupant][x][y] > 0 || w.MapLayers[Mask][x][y] > 10)
                walls[i][j] = 1;
            else
                walls[i][j] = 0;
        }

    int64_t tdx = int64_t{u[TargetX]} - u[X], tdy = int64_t{u[TargetY]} - u[Y];
    if (tdx < -R) tdx = -R;
    if (tdx > R) tdx = R;
    if (tdy < -R) tdy = -R;
    if (tdy > R) tdy = R;
    // The target gets its number even if it is walled; the robot's own cell is opened next because
    // the robot's code walls it.
    wave[R + tdx][R + tdy] = 1;
    walls[R][R] = 0;

    int order = 0;
    bool reached = false;
    // Numbers are updated in place, so a sweep carries the wave far in the direction it runs. The
    // four orders take turns so that it can turn corners.
    for (int sweep = 1; sweep <= 20 && !reached; ++sweep) {
        for (int i = 0; i <= 2 * R; ++i)
            for (int j = 0; j <= 2 * R; ++j) {
                int a = i, b = j;
                if (order == 1) a = 2 * R - i;
                if (order == 2) { a = 2 * R - i; b = 2 * R - j; }
                if (order == 3) b = 2 * R - j;
                int32_t wv = wave[a][b];
                if (wv > 0) {
                    const int nbr[4][2] = {{a + 1, b}, {a - 1, b}, {a, b + 1}, {a, b - 1}};
                    for (auto& n : nbr) {
                        if (n[0] < 0 || n[0] > 2 * R || n[1] < 0 || n[1] > 2 * R) continue;
                        if (walls[n[0]][n[1]] == 1) continue;
                        if (wave[n[0]][n[1]] == 0 || wave[n[0]][n[1]] > wv) wave[n[0]][n[1]] = wv + 1;
                    }
                    // The copy holds the values as of this visit; a number lowered later shows
                    // there only if the cell is visited again.
                    if (dev) {
                        (*devWalls)[a][b] = walls[a][b];
                        (*devWave)[a][b] = wave[a][b];
                    }
                }
            }
        // Checked once per sweep, so the sweep that reaches the robot still runs to its end, while
        // far cells may stay at 0.
        if (wave[R][R] > 0)
            reached = true;
        else
            order = (order + 1) % 4;
    }
    if (!reached) return {PathOutcome::NoWay};

    PathResult res{PathOutcome::NoStep};
    int32_t w0 = wave[R][R];
    for (int h = 1; h <= 8; ++h) {
        Step s = HeadingStep(h);
        int32_t n = wave[R + s.dx][R + s.dy];
        // A later heading replaces an earlier one even if its number is higher, and n > 0 leaves
        // out cells the wave has not reached.
        if (w0 > n && n > 0 && walls[R + s.dx][R + s.dy] == 0) res = {PathOutcome::Step, s.dx, s.dy, h};
    }
    return res;
}

// With the satellite flag set every cell becomes 1. Otherwise a 1 turns into twice the memory
// flag, so 0 or 2 for a flag of 0 or 1, and other values stay.
inline void RebuildVisibility(Game& w) {
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) {
            int32_t& c = w.MapLayers[Visibility][x][y];
            if (w.UpgradeFlags[1][ResearchSatelliteMap] != 0)
                c = 1;
            else if (c == 1)
                c = 2 * w.UpgradeFlags[1][ResearchTerrainMemory];
        }
}

}  // namespace tv::test::sim::reference
