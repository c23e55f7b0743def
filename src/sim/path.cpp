#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sim/sim.h"

namespace tv {

namespace {

constexpr int Rad = SearchRadius;
constexpr int Last = 2 * SearchRadius;  // window indices run 0 .. Last
constexpr int MaxSweeps = 20;
constexpr int Side = Last + 3;          // the working grid has a wall frame around the window
constexpr int Lanes = 48;               // a working row: the framed window row and padding

// Working encoding of the wave: values in 16 bits, Far for a cell not reached. A relaxation of
// cell c from a neighbour holding v is c = min(c, (v + 1) | Block[c]): Block is 0 on free cells
// and Far on walls, the frame and the padding, so those never fall (a walled target keeps its
// seed value 1). Far + 1 never lowers anything either. Wave values stay below the window's
// cell count, far under Far.
constexpr int16_t Far = 0x3fff;

using Grid = int32_t[PathGrid][PathGrid];
using Row = int16_t[Lanes];

// One sweep visits every cell holding a value in the order of the full scan and lowers its
// four neighbours to its value + 1. Along a row the visits run one way: a cell's value when it
// is visited (V) is its value at the row's start, lowered by the row before (visited earlier in
// the sweep, its V + 1) and by the cell before it in the row (its V + 1). After its visit the
// cell can only fall by the cell after it in the row and by the row after, whose visits come
// later; those lower it for the next sweep. A row whose cells have not fallen since its last
// visit, and that the row before did not lower, changes nothing and is passed over: a visit
// of an unchanged cell lowers nothing that its last visit did not.
//
// A row is worked on whole, frame and padding lanes too: those hold Far behind a Far block, so
// they never change. The vectors hold 16 lanes, which the compiler builds from the widest
// registers of the instructions it may use (see FindPath); a row's values stay in them between
// the steps, since reading them back a lane off from where they were just stored stalls.
#define TV_INLINE inline __attribute__((always_inline))
// Always inlined, so the vectors never cross a call and their calling convention never matters.
#pragma GCC diagnostic ignored "-Wpsabi"
using Lane16 = int16_t __attribute__((vector_size(32)));
using Lane8 = int16_t __attribute__((vector_size(16)));
// Wide: 16 lanes, whole AVX2 registers. Otherwise 8, whole SSE2 registers.
template <bool Wide>
using LaneV = std::conditional_t<Wide, Lane16, Lane8>;

template <class V>
TV_INLINE V LoadV(const int16_t* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
TV_INLINE void StoreV(int16_t* p, const V& v) { __builtin_memcpy(p, &v, sizeof v); }
template <class V>
TV_INLINE V MinV(const V& a, const V& b) { return a < b ? a : b; }
TV_INLINE bool AnyV(const Lane16& m) {
    using Words = uint64_t __attribute__((vector_size(32)));
    const Words u = reinterpret_cast<Words>(m);
    return (u[0] | u[1] | u[2] | u[3]) != 0;
}
TV_INLINE bool AnyV(Lane8 m) {
    using Words = uint64_t __attribute__((vector_size(16)));
    const Words u = reinterpret_cast<Words>(m);
    return (u[0] | u[1]) != 0;
}

// Lane b of the result holds lane b - 1 (Before) or b + 1 (After) of the two vectors side by
// side.
TV_INLINE Lane16 Before(const Lane16& prev, const Lane16& cur) {
#if defined(__clang__)
    return __builtin_shufflevector(prev, cur, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30);
#else
    return __builtin_shuffle(prev, cur, Lane16{15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
#endif
}
TV_INLINE Lane16 After(const Lane16& cur, const Lane16& next) {
#if defined(__clang__)
    return __builtin_shufflevector(cur, next, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
#else
    return __builtin_shuffle(cur, next, Lane16{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
#endif
}
TV_INLINE Lane8 Before(Lane8 prev, Lane8 cur) {
#if defined(__SSE2__)
    return Lane8(_mm_or_si128(_mm_slli_si128(__m128i(cur), 2), _mm_srli_si128(__m128i(prev), 14)));
#else
    Lane8 out;
    out[0] = prev[7];
    for (int b = 1; b < 8; ++b) out[b] = cur[b - 1];
    return out;
#endif
}
TV_INLINE Lane8 After(Lane8 cur, Lane8 next) {
#if defined(__SSE2__)
    return Lane8(_mm_or_si128(_mm_srli_si128(__m128i(cur), 2), _mm_slli_si128(__m128i(next), 14)));
#else
    Lane8 out;
    for (int b = 0; b < 7; ++b) out[b] = cur[b + 1];
    out[7] = next[0];
    return out;
#endif
}

// Lane b of the result holds lane b - R (BeforeBy) or b + R (AfterBy) of the two vectors side by
// side, 0 < R < the lane count.
template <int Off, short... I>
TV_INLINE Lane16 Funnel(const Lane16& a, const Lane16& b, std::integer_sequence<short, I...>) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, (I + Off)...);
#else
    return __builtin_shuffle(a, b, Lane16{short(I + Off)...});
#endif
}
template <int R>
TV_INLINE Lane16 BeforeBy(const Lane16& prev, const Lane16& cur) {
    return Funnel<16 - R>(prev, cur, std::make_integer_sequence<short, 16>{});
}
template <int R>
TV_INLINE Lane16 AfterBy(const Lane16& cur, const Lane16& next) {
    return Funnel<R>(cur, next, std::make_integer_sequence<short, 16>{});
}
template <int R>
TV_INLINE Lane8 BeforeBy(Lane8 prev, Lane8 cur) {
#if defined(__SSE2__)
    return Lane8(_mm_or_si128(_mm_slli_si128(__m128i(cur), 2 * R), _mm_srli_si128(__m128i(prev), 16 - 2 * R)));
#else
    Lane8 out;
    for (int b = 0; b < 8; ++b) out[b] = b >= R ? cur[b - R] : prev[8 + b - R];
    return out;
#endif
}
template <int R>
TV_INLINE Lane8 AfterBy(Lane8 cur, Lane8 next) {
#if defined(__SSE2__)
    return Lane8(_mm_or_si128(_mm_srli_si128(__m128i(cur), 2 * R), _mm_slli_si128(__m128i(next), 16 - 2 * R)));
#else
    Lane8 out;
    for (int b = 0; b < 8; ++b) out[b] = b + R < 8 ? cur[b + R] : next[b + R - 8];
    return out;
#endif
}

// A row held in vectors, and the same row shifted a lane toward its end (each lane holds the
// lane before it) or toward its start; the lane beyond either end is padding, always Far.
template <bool Wide>
struct RowV {
    using V = LaneV<Wide>;
    static constexpr int N = int(sizeof(V) / sizeof(int16_t)), Count = Lanes / N;
    V p[Count];
    TV_INLINE RowV Shifted(bool fromBefore) const {
        const V far = V{} + Far;
        RowV out;
        for (int k = 0; k < Count; ++k)
            out.p[k] = fromBefore ? Before(k == 0 ? far : p[k - 1], p[k]) : After(p[k], k == Count - 1 ? far : p[k + 1]);
        return out;
    }
    // Shifted S lanes: each lane holds the lane S before it (or after it); `fill` beyond the ends.
    template <int S, bool FromBefore>
    TV_INLINE RowV ShiftedBy(const V& fill) const {
        constexpr int Q = S / N, R = S % N;
        RowV out;
        for (int k = 0; k < Count; ++k) {
            if constexpr (FromBefore) {
                const int hi = k - Q, lo = hi - 1;
                const V a = hi >= 0 ? p[hi] : fill;
                if constexpr (R == 0) {
                    out.p[k] = a;
                } else {
                    const V b = lo >= 0 ? p[lo] : fill;
                    out.p[k] = BeforeBy<R>(b, a);
                }
            } else {
                const int lo = k + Q, hi = lo + 1;
                const V a = lo < Count ? p[lo] : fill;
                if constexpr (R == 0) {
                    out.p[k] = a;
                } else {
                    const V b = hi < Count ? p[hi] : fill;
                    out.p[k] = AfterBy<R>(a, b);
                }
            }
        }
        return out;
    }
    TV_INLINE void Load(const int16_t* src) {
        for (int k = 0; k < Count; ++k) p[k] = LoadV<V>(src + N * k);
    }
    TV_INLINE void Store(int16_t* dst) const {
        for (int k = 0; k < Count; ++k) StoreV(dst + N * k, p[k]);
    }
};

// Bit b for each lane b of the row that holds -1 (the others hold 0).
#if defined(__SSE2__)
TV_INLINE uint64_t LaneBits(const int16_t* lanes) {
    uint64_t mask = 0;
    for (int b = 0; b < Lanes; b += 16) {
        const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + b));
        const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + b + 8));
        mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << b;
    }
    return mask;
}
#else
TV_INLINE uint64_t LaneBits(const int16_t* lanes) {
    uint64_t mask = 0;
    for (int b = 0; b < Lanes; ++b) mask |= uint64_t(lanes[b] != 0) << b;
    return mask;
}
#endif

struct Search {
    // Framed: window cell (a, b) is g[a + 1][b + 1], with a spare row beyond either frame row.
    alignas(16) int16_t gStore[Side + 2][Lanes];
    alignas(16) int16_t blockStore[Side + 2][Lanes];
    alignas(16) int16_t vStore[Side + 2][Lanes];  // V of the row's cells in the latest sweep
    Row* g = reinterpret_cast<Row*>(gStore[1]);
    Row* block = reinterpret_cast<Row*>(blockStore[1]);
    Row* v = reinterpret_cast<Row*>(vStore[1]);
    bool fresh[Side];    // some cell of the row fell since the row's last visit
    bool visited[Side];  // the row was visited in the current sweep
    bool changed;
    bool keepV;          // V of passed-over rows kept too (for the developer copy)

    // V along a row at once: after the steps of S = 1, 2, 4 .. each lane holds the least of
    // T + distance over the 2S lanes up to it whose cells between are free (`walls` the OR of the
    // blocks over the S lanes up to each lane), which after 64 lanes is the scan's result.
    template <int S, bool FromBefore, class Row>
    static TV_INLINE void ScanStep(Row& x, Row& walls) {
        using V = typename Row::V;
        const Row xs = x.template ShiftedBy<S, FromBefore>(V{} + Far);
        for (int k = 0; k < Row::Count; ++k) x.p[k] = MinV(x.p[k], (xs.p[k] + S) | walls.p[k]);
        if constexpr (2 * S < 64) {
            const Row ws = walls.template ShiftedBy<S, FromBefore>(V{});
            for (int k = 0; k < Row::Count; ++k) walls.p[k] |= ws.p[k];
        }
    }
    template <bool FromBefore, class Row>
    static TV_INLINE void ScanRow(Row& x, Row walls) {
        ScanStep<1, FromBefore>(x, walls);
        ScanStep<2, FromBefore>(x, walls);
        ScanStep<4, FromBefore>(x, walls);
        ScanStep<8, FromBefore>(x, walls);
        ScanStep<16, FromBefore>(x, walls);
        ScanStep<32, FromBefore>(x, walls);
    }

    // One row of a sweep; prev is the row visited just before it (0 .. Side - 1).
    template <bool BUp, bool Wide>
    TV_INLINE void Visit(int r, int prev, bool prevVisited) {
        int16_t* row = g[r];
        const int16_t* blk = block[r];
        int16_t* vr = v[r];
        // T: the row as the row before leaves it.
        using Row = RowV<Wide>;
        using V = typename Row::V;
        constexpr int N = Row::N, Count = Row::Count;
        Row t;
        bool delivered = false;
        if (prevVisited) {
            V fell = {};
            for (int k = 0; k < Count; ++k) {
                const V d = LoadV<V>(row + N * k);
                const V c = (LoadV<V>(v[prev] + N * k) + 1) | LoadV<V>(blk + N * k);
                fell |= c < d;
                t.p[k] = MinV(d, c);
            }
            delivered = AnyV(fell);
        } else {
            t.Load(row);
        }
        if (!delivered && !fresh[r]) {
            if (keepV) t.Store(vr);
            visited[r] = false;
            return;
        }
        visited[r] = true;
        t.Store(vr);
        // Along the row: V[b] = min(T[b], V[b -+ 1] + 1) where free. Where V of the cell before
        // is still its T, the cell falls only if T of the cell before lowers it: those lanes
        // start the runs along which the values fall, each run ending at the first cell that
        // keeps its T.
        Row b4;
        b4.Load(blk);
        const Row tBefore = t.Shifted(BUp);
        V any = {};
        alignas(32) int16_t startLanes[Lanes];
        for (int k = 0; k < Count; ++k) {
            const V f = ((tBefore.p[k] + 1) | b4.p[k]) < t.p[k];
            any |= f;
            StoreV(startLanes + N * k, f);
        }
        const bool along = AnyV(any);
        if (along) {
            // In the wide vectors the whole row is scanned at once; in the narrow ones (twice the
            // steps) walking each run cell by cell measures faster.
            if constexpr (Wide) {
                ScanRow<BUp>(t, b4);
                t.Store(vr);
            } else {
                uint64_t starts = LaneBits(startLanes);
                while (starts) {
                    if (BUp) {
                        int b = __builtin_ctzll(starts);
                        int16_t run = vr[b - 1];
                        for (; b <= Last + 1; ++b) {
                            const int16_t c = int16_t((run + 1) | blk[b]);
                            if (c >= vr[b]) break;
                            vr[b] = run = c;
                        }
                        starts &= b >= 63 ? 0 : ~uint64_t{0} << (b + 1);
                    } else {
                        int b = 63 - __builtin_clzll(starts);
                        int16_t run = vr[b + 1];
                        for (; b >= 1; --b) {
                            const int16_t c = int16_t((run + 1) | blk[b]);
                            if (c >= vr[b]) break;
                            vr[b] = run = c;
                        }
                        starts &= b <= 0 ? 0 : (uint64_t{1} << b) - 1;
                    }
                }
                t.Load(vr);
            }
        }
        // After the visits: the cell after each one lowers it; then the row before.
        const bool lowered = delivered || along;
        const Row vAfter = t.Shifted(!BUp);
        V f = {}, kb = {};
        int16_t* before = g[prev];
        const int16_t* beforeBlk = block[prev];
        for (int k = 0; k < Count; ++k) {
            const V c = (vAfter.p[k] + 1) | b4.p[k];
            f |= c < t.p[k];
            StoreV(row + N * k, MinV(t.p[k], c));
            const V p = LoadV<V>(before + N * k);
            const V cb = (t.p[k] + 1) | LoadV<V>(beforeBlk + N * k);
            kb |= cb < p;
            StoreV(before + N * k, MinV(p, cb));
        }
        const bool fell = AnyV(f), back = AnyV(kb);
        if (back) fresh[prev] = true;
        fresh[r] = fell;
        changed = changed || lowered || fell || back;
    }

    // Scan order 0: a and b rising; 1: a falling; 2: both falling; 3: b falling.
    template <bool Wide>
    TV_INLINE void Sweep(int order) {
        changed = false;
        const bool aUp = order == 0 || order == 3;
        const bool bUp = order == 0 || order == 1;
        int prev = aUp ? 0 : Side - 1;
        bool prevVisited = false;
        for (int k = 1; k <= Last + 1; ++k) {
            const int r = aUp ? k : Side - 1 - k;
            if (bUp)
                Visit<true, Wide>(r, prev, prevVisited);
            else
                Visit<false, Wide>(r, prev, prevVisited);
            prevVisited = visited[r];
            prev = r;
        }
    }
};

void ClearWindow(Grid& g) {
    for (int i = 0; i <= Last; ++i) std::fill(&g[i][0], &g[i][Last] + 1, 0);
}

int ClampToWindow(int64_t d) { return static_cast<int>(std::clamp<int64_t>(d, -Rad, Rad)); }


template <bool Wide>
TV_INLINE PathResult SearchWindow(Game& w, int side, int slot) {
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return {PathOutcome::NoWay};
    const int32_t* u = w.ROBOTS[side][slot];
    Grid* devWalls = w.onlooker->PathWallsCopy(side, slot);
    Grid* devWave = w.onlooker->PathWaveCopy(side, slot);
    const bool dev = devWalls && devWave;
    if (dev) {
        ClearWindow(*devWalls);
        ClearWindow(*devWave);
    }

    // Walls, written at once into the working grid; the two outer rings stay free. Cells off
    // the stored map count as blocked.
    auto& walls = w.PathWalls;
    Search s;
    s.keepV = dev;
    for (int r : {-1, 0, Side - 1, Side}) {
        std::fill(s.g[r], s.g[r] + Lanes, Far);
        std::fill(s.block[r], s.block[r] + Lanes, Far);
        std::fill(s.v[r], s.v[r] + Lanes, Far);
    }
    std::fill(s.fresh, s.fresh + Side, false);

    const int64_t ux = u[X], uy = u[Y];
    // The window indices j whose map row lies inside the map and off its border band.
    const int64_t yLo = std::max<int64_t>(2, 2 - (uy - Rad));
    const int64_t yHi = std::min<int64_t>(Last - 2, std::min<int64_t>(w.MapMaxY - 1, MapSize) - (uy - Rad));
    const int lo = static_cast<int>(std::min<int64_t>(yLo, Last - 1));
    const int hi = static_cast<int>(std::max<int64_t>(yHi, lo - 1));
    const int64_t y0 = uy - Rad;  // lo .. hi keep y0 + j inside 2 .. 500
    std::fill(&s.gStore[0][0], &s.gStore[0][0] + sizeof s.gStore / sizeof(int16_t), Far);
    for (int i = 0; i <= Last; ++i) {
        int16_t* blk = s.block[i + 1];
        for (int b = 0; b < Lanes; ++b) blk[b] = Far;
        if (i < 2 || i > Last - 2) {
            for (int j = 0; j <= Last; ++j) blk[j + 1] = 0;
            continue;
        }
        blk[1] = blk[2] = blk[Last] = blk[Last + 1] = 0;
        const int64_t x = ux - Rad + i;
        if (x <= 1 || x >= w.MapMaxX || x > MapSize) continue;
        // Inside the band the layers decide; outside it the rings are free and the rest walled.
        // Indexed from the row's start: y0 itself may lie above the map.
        const int32_t* occ = w.MapLayers[Occupant][x];
        const int32_t* mask = w.MapLayers[Mask][x];
        for (int j = lo; j <= hi; ++j) {
            const int64_t y = y0 + j;
            blk[j + 1] = int16_t(-int16_t((occ[y] > 0) | (mask[y] > 10)) & Far);
        }
    }
    s.block[Rad + 1][Rad + 1] = 0;

    const int sa = Rad + ClampToWindow(int64_t{u[TargetX]} - ux);
    const int sb = Rad + ClampToWindow(int64_t{u[TargetY]} - uy);
    s.g[sa + 1][sb + 1] = 1;
    s.fresh[sa + 1] = true;

    bool reached = false;
    int order = 0;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        s.template Sweep<Wide>(order);
        if (s.g[Rad + 1][Rad + 1] != Far) {
            reached = true;
            break;
        }
        // A sweep that changed nothing leaves a grid that no later sweep changes either.
        if (!s.changed) break;
        order = (order + 1) % 4;
    }

    auto& wave = w.PathWave;
    for (int i = 0; i <= Last; ++i) {
        const int16_t* g = s.g[i + 1] + 1;
        const int16_t* blk = s.block[i + 1] + 1;
        for (int j = 0; j <= Last; ++j) {
            wave[i][j] = g[j] == Far ? 0 : g[j];
            walls[i][j] = blk[j] != 0;
        }
    }
    // The developer copy holds what the last sweep's visits saw: every cell that held a value
    // when visited, with its wall.
    if (dev) {
        for (int i = 0; i <= Last; ++i)
            for (int j = 0; j <= Last; ++j) {
                const int16_t v = s.v[i + 1][j + 1];
                if (v == Far) continue;
                (*devWalls)[i][j] = walls[i][j];
                (*devWave)[i][j] = v;
            }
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

// The same search built twice: for the baseline instructions, and with the wider vectors where
// the processor has them (chosen once, at the first search).
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) PathResult SearchWide(Game& w, int side, int slot) { return SearchWindow<true>(w, side, slot); }
#endif

}  // namespace

PathResult FindPathBaseline(Game& w, int side, int slot) { return SearchWindow<false>(w, side, slot); }

PathResult FindPath(Game& w, int side, int slot) {
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? SearchWide(w, side, slot) : FindPathBaseline(w, side, slot);
#else
    return FindPathBaseline(w, side, slot);
#endif
}

}  // namespace tv
