#include <algorithm>
#include <cstdint>

#include "sim/sim.h"

namespace tv {

namespace {

constexpr int Rad = SearchRadius;
constexpr int Last = 2 * SearchRadius;  // window indices run 0 .. Last
constexpr int MaxSweeps = 20;
constexpr int Side = Last + 3;          // the working grid has a wall frame around the window

// Working encoding of the wave: one value per cell, so that a relaxation is one comparison.
// A cell not yet reached holds Unreached, a walled cell Walled (a walled target keeps its seed
// value 1, which no relaxation can lower either). The window sits inside a walled frame.
constexpr int32_t Unreached = INT32_MAX;
constexpr int32_t Walled = -1;

using Grid = int32_t[PathGrid][PathGrid];

// Values only ever fall. A visit lowers the neighbours to the cell's value + 1, so once a cell
// has been visited, visiting it again does nothing until its own value has fallen: by then its
// neighbours can only have fallen too. Each row therefore keeps a bit per cell whose value has
// fallen since its last visit (the seed starts with one), and a sweep visits just those cells,
// in the order of the full scan. Bits set ahead of the scan are taken in the same sweep, bits
// behind it in the next, exactly as the full scan would meet them.
struct Search {
    int32_t g[Side][Side];  // framed: window cell (a, b) is g[a + 1][b + 1]
    uint64_t fresh[Side];   // bit b + 1 of row a + 1: cell (a, b) fell since its last visit
    bool changed;
    Grid* devWalls;
    Grid* devWave;
    const Grid* walls;

    void Reach(int fa, int fb, int32_t value) {
        int32_t& v = g[fa][fb];
        if (v <= value) return;
        v = value;
        fresh[fa] |= uint64_t{1} << fb;
        changed = true;
    }

    void Visit(int fa, int fb) {
        fresh[fa] &= ~(uint64_t{1} << fb);
        const int32_t w = g[fa][fb];
        Reach(fa + 1, fb, w + 1);
        Reach(fa - 1, fb, w + 1);
        Reach(fa, fb + 1, w + 1);
        Reach(fa, fb - 1, w + 1);
        if (devWave) {
            (*devWalls)[fa - 1][fb - 1] = (*walls)[fa - 1][fb - 1];
            (*devWave)[fa - 1][fb - 1] = w;
        }
    }

    void Row(int fa, bool bUp) {
        uint64_t m = fresh[fa];
        if (bUp) {
            while (m) {
                const int fb = __builtin_ctzll(m);
                Visit(fa, fb);
                m = fresh[fa] & (~uint64_t{0} << fb << 1);
            }
        } else {
            while (m) {
                const int fb = 63 - __builtin_clzll(m);
                Visit(fa, fb);
                m = fresh[fa] & ((uint64_t{1} << fb) - 1);
            }
        }
    }

    // Scan order 0: a and b rising; 1: a falling; 2: both falling; 3: b falling.
    void Sweep(int order) {
        changed = false;
        const bool aUp = order == 0 || order == 3;
        const bool bUp = order == 0 || order == 1;
        if (aUp) {
            for (int fa = 1; fa <= Last + 1; ++fa) Row(fa, bUp);
        } else {
            for (int fa = Last + 1; fa >= 1; --fa) Row(fa, bUp);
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
    if (dev) {
        ClearWindow(w.DevPathWalls);
        ClearWindow(w.DevPathWave);
    }

    // Walls, written at once into the working grid; the two outer rings stay free. Cells off
    // the stored map count as blocked.
    auto& walls = w.PathWalls;
    Search s;
    s.devWalls = dev ? &w.DevPathWalls : nullptr;
    s.devWave = dev ? &w.DevPathWave : nullptr;
    s.walls = &walls;
    std::fill(&s.g[0][0], &s.g[1][0], Walled);
    std::fill(&s.g[Side - 1][0], &s.g[Side - 1][0] + Side, Walled);
    std::fill(s.fresh, s.fresh + Side, 0);

    const int64_t ux = u[X], uy = u[Y];
    // The window indices j whose map row lies inside the map and off its border band.
    const int64_t yLo = std::max<int64_t>(2, 2 - (uy - Rad));
    const int64_t yHi = std::min<int64_t>(Last - 2, std::min<int64_t>(w.MapMaxY - 1, MapSize) - (uy - Rad));
    for (int i = 0; i <= Last; ++i) {
        int32_t* col = walls[i];
        int32_t* g = s.g[i + 1];
        g[0] = g[Side - 1] = Walled;
        std::fill(col, col + Last + 1, 0);
        std::fill(g + 1, g + Last + 2, Unreached);
        if (i < 2 || i > Last - 2) continue;
        const int64_t x = ux - Rad + i;
        if (x <= 1 || x >= w.MapMaxX || x > MapSize) {
            std::fill(col + 2, col + Last - 1, 1);
            std::fill(g + 3, g + Last, Walled);
            continue;
        }
        const int32_t* occ = w.MapLayers[Occupant][x];
        const int32_t* mask = w.MapLayers[Mask][x];
        const int lo = static_cast<int>(std::min<int64_t>(yLo, Last - 1));
        const int hi = static_cast<int>(std::max<int64_t>(yHi, lo - 1));
        for (int j = 2; j < lo; ++j) col[j] = 1, g[j + 1] = Walled;
        const int64_t y0 = uy - Rad;  // lo .. hi keep y0 + j inside 2 .. 500
        for (int j = lo; j <= hi; ++j) {
            const bool blocked = (occ[y0 + j] > 0) | (mask[y0 + j] > 10);
            col[j] = blocked;
            g[j + 1] = blocked ? Walled : Unreached;
        }
        for (int j = hi + 1; j <= Last - 2; ++j) col[j] = 1, g[j + 1] = Walled;
    }
    walls[Rad][Rad] = 0;
    s.g[Rad + 1][Rad + 1] = Unreached;

    const int sa = Rad + ClampToWindow(int64_t{u[TargetX]} - ux);
    const int sb = Rad + ClampToWindow(int64_t{u[TargetY]} - uy);
    s.g[sa + 1][sb + 1] = 1;
    s.fresh[sa + 1] = uint64_t{1} << (sb + 1);

    bool reached = false;
    int order = 0;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        s.Sweep(order);
        if (s.g[Rad + 1][Rad + 1] != Unreached) {
            reached = true;
            break;
        }
        // A sweep that changed nothing leaves a grid that no later sweep changes either.
        if (!s.changed) break;
        order = (order + 1) % 4;
    }

    auto& wave = w.PathWave;
    for (int i = 0; i <= Last; ++i)
        for (int j = 0; j <= Last; ++j) {
            int32_t v = s.g[i + 1][j + 1];
            wave[i][j] = v == Unreached || v == Walled ? 0 : v;
        }
    if (!reached) return {PathOutcome::NoWay};

    const int32_t w0 = wave[Rad][Rad];
    PathResult res{PathOutcome::NoStep};
    for (int h = 1; h <= Headings; ++h) {
        Step st = HeadingStep(h);
        int32_t n = wave[Rad + st.dx][Rad + st.dy];
        if (w0 > n && n > 0 && walls[Rad + st.dx][Rad + st.dy] == 0) res = {PathOutcome::Step, st.dx, st.dy, h};
    }
    return res;
}

}  // namespace tv
