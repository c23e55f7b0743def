#include <algorithm>
#include <cstdint>

#include "sim/sim.h"

namespace tv {

namespace {

constexpr int Rad = SearchRadius;
constexpr int Last = 2 * SearchRadius;  // window indices run 0 .. Last
constexpr int MaxSweeps = 20;

using Grid = int32_t[PathGrid][PathGrid];

// The wave's state during the sweeps. Only cells inside the bounding box of the non-zero wave
// values can do anything when visited; everything outside is 0 and is skipped. The box grows as
// cells are reached, and the loops re-read it, so the visiting order stays that of the full scan.
struct Sweeper {
    Grid& walls;
    Grid& wave;
    Grid* devWalls;
    Grid* devWave;
    int minA, maxA, minB, maxB;
    bool changed;

    void Reach(int a, int b, int32_t value) {
        int32_t v = wave[a][b];
        if (v != 0 && v <= value - 1) return;
        if (v == 0) {
            minA = std::min(minA, a);
            maxA = std::max(maxA, a);
            minB = std::min(minB, b);
            maxB = std::max(maxB, b);
        }
        if (v != value) changed = true;
        wave[a][b] = value;
    }

    void Visit(int a, int b) {
        int32_t w = wave[a][b];
        if (w <= 0) return;
        if (a + 1 <= Last && walls[a + 1][b] != 1) Reach(a + 1, b, w + 1);
        if (a - 1 >= 0 && walls[a - 1][b] != 1) Reach(a - 1, b, w + 1);
        if (b + 1 <= Last && walls[a][b + 1] != 1) Reach(a, b + 1, w + 1);
        if (b - 1 >= 0 && walls[a][b - 1] != 1) Reach(a, b - 1, w + 1);
        if (devWave) {
            (*devWalls)[a][b] = walls[a][b];
            (*devWave)[a][b] = w;
        }
    }

    void Row(int a, bool bUp) {
        if (bUp) {
            for (int b = minB; b <= maxB; ++b) Visit(a, b);
        } else {
            for (int b = maxB; b >= minB; --b) Visit(a, b);
        }
    }

    // Scan order 0: a and b rising; 1: a falling; 2: both falling; 3: b falling.
    void Sweep(int order) {
        changed = false;
        const bool aUp = order == 0 || order == 3;
        const bool bUp = order == 0 || order == 1;
        if (aUp) {
            for (int a = minA; a <= maxA; ++a) Row(a, bUp);
        } else {
            for (int a = maxA; a >= minA; --a) Row(a, bUp);
        }
    }
};

void ClearWindow(Grid& g) {
    for (int i = 0; i <= Last; ++i) std::fill(&g[i][0], &g[i][Last] + 1, 0);
}

int ClampToWindow(int64_t d) { return static_cast<int>(std::clamp<int64_t>(d, -Rad, Rad)); }

}  // namespace

PathResult FindPath(World& w, int side, int slot) {
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return {PathOutcome::NoWay};
    const int32_t* u = w.ROBOTS[side][slot];
    const bool dev = side == 1 && slot == w.SelectedIndex;

    ClearWindow(w.PathWalls);
    ClearWindow(w.PathWave);
    if (dev) {
        ClearWindow(w.DevPathWalls);
        ClearWindow(w.DevPathWave);
    }

    // Walls; the two outer rings stay free. Cells off the stored map count as blocked.
    const int64_t ux = u[X], uy = u[Y];
    for (int i = 2; i <= Last - 2; ++i) {
        const int64_t x = ux - Rad + i;
        int32_t* col = w.PathWalls[i];
        if (x <= 1 || x >= w.MapMaxX || x > MapSize) {
            std::fill(&col[2], &col[Last - 2] + 1, 1);
            continue;
        }
        const int32_t* occ = w.MapLayers[Occupant][x];
        const int32_t* mask = w.MapLayers[Mask][x];
        for (int j = 2; j <= Last - 2; ++j) {
            const int64_t y = uy - Rad + j;
            bool blocked = y <= 1 || y >= w.MapMaxY || y > MapSize || occ[y] > 0 || mask[y] > 10;
            col[j] = blocked ? 1 : 0;
        }
    }

    const int sa = Rad + ClampToWindow(int64_t{u[TargetX]} - ux);
    const int sb = Rad + ClampToWindow(int64_t{u[TargetY]} - uy);
    w.PathWave[sa][sb] = 1;
    w.PathWalls[Rad][Rad] = 0;

    Sweeper s{w.PathWalls, w.PathWave, dev ? &w.DevPathWalls : nullptr,
              dev ? &w.DevPathWave : nullptr, sa, sa, sb, sb, false};
    bool reached = false;
    int order = 0;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        s.Sweep(order);
        if (w.PathWave[Rad][Rad] > 0) {
            reached = true;
            break;
        }
        // A sweep that changed nothing leaves a grid that no later sweep changes either.
        if (!s.changed) break;
        order = (order + 1) % 4;
    }
    if (!reached) return {PathOutcome::NoWay};

    const int32_t w0 = w.PathWave[Rad][Rad];
    PathResult res{PathOutcome::NoStep};
    for (int h = 1; h <= Headings; ++h) {
        Step st = HeadingStep(h);
        int32_t n = w.PathWave[Rad + st.dx][Rad + st.dy];
        if (w0 > n && n > 0 && w.PathWalls[Rad + st.dx][Rad + st.dy] == 0)
            res = {PathOutcome::Step, st.dx, st.dy, h};
    }
    return res;
}

}  // namespace tv
