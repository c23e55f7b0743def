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

// Lane b of the result holds lane b + Off of the two vectors side by side.
template <int Off, short... I>
TV_INLINE Lane16 Funnel(const Lane16& a, const Lane16& b, std::integer_sequence<short, I...>) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, (I + Off)...);
#else
    return __builtin_shuffle(a, b, Lane16{short(I + Off)...});
#endif
}
// Lane b of the result holds lane b - M (Up) or b + M (Down) of v, 0 in the lanes beyond.
template <int M, bool ToEnd>
TV_INLINE Lane8 Slide(Lane8 v) {
    if constexpr (M == 0) {
        return v;
    } else if constexpr (M >= 8) {
        return Lane8{};
    } else {
#if defined(__SSE2__)
        return Lane8(ToEnd ? _mm_slli_si128(__m128i(v), 2 * M) : _mm_srli_si128(__m128i(v), 2 * M));
#else
        Lane8 out{};
        for (int b = 0; b < 8; ++b)
            if (const int from = ToEnd ? b - M : b + M; from >= 0 && from < 8) out[b] = v[from];
        return out;
#endif
    }
}
template <int M>
TV_INLINE Lane8 Up(Lane8 v) { return Slide<M, true>(v); }
template <int M>
TV_INLINE Lane8 Down(Lane8 v) { return Slide<M, false>(v); }

// A row held in vectors. In the narrow vectors its cells are dealt out across them: cell c is
// lane c / Count of vector c % Count, so that a shift of the row by S cells moves whole vectors
// and shifts each by S / Count or one lane more, one instruction, where cells in order take
// three to join two vectors' lanes. In the wide ones the cells lie in order (a lane shift across
// two vectors is two instructions there, and one of 16 lanes none). The cells beyond either
// end read as 0: every shift's use is masked by a wall there (frame and padding are walls).
template <bool Wide>
struct RowV {
    using V = LaneV<Wide>;
    static constexpr int N = int(sizeof(V) / sizeof(int16_t)), Count = Lanes / N;
    static constexpr bool Dealt = !Wide;
    // Where cell c of the row lies in memory.
    static constexpr struct Places {
        uint8_t at[Lanes];
        constexpr Places() : at{} {
            for (int c = 0; c < Lanes; ++c) at[c] = uint8_t(Dealt ? (c % Count) * N + c / Count : c);
        }
    } places{};
    static TV_INLINE int At(int c) { return places.at[c]; }
    V p[Count];
    // Each cell holds the cell S before it (FromBefore) or after it.
    template <int S, bool FromBefore>
    TV_INLINE RowV ShiftedBy() const {
        RowV out;
        if constexpr (Dealt) {
            constexpr int Q = S / Count, R = S % Count;
            for (int k = 0; k < Count; ++k) {
                if constexpr (FromBefore)
                    out.p[k] = k >= R ? Up<Q>(p[k - R]) : Up<Q + 1>(p[k - R + Count]);
                else
                    out.p[k] = k + R < Count ? Down<Q>(p[k + R]) : Down<Q + 1>(p[k + R - Count]);
            }
        } else {
            constexpr int Q = S / N, R = S % N;
            for (int k = 0; k < Count; ++k) {
                const int near = FromBefore ? k - Q : k + Q, far = FromBefore ? near - 1 : near + 1;
                const V a = near >= 0 && near < Count ? p[near] : V{};
                const V b = far >= 0 && far < Count ? p[far] : V{};
                if constexpr (R == 0)
                    out.p[k] = a;
                else if constexpr (FromBefore)
                    out.p[k] = Funnel<N - R>(b, a, std::make_integer_sequence<short, N>{});
                else
                    out.p[k] = Funnel<R>(a, b, std::make_integer_sequence<short, N>{});
            }
        }
        return out;
    }
    TV_INLINE RowV Shifted(bool fromBefore) const {
        return fromBefore ? ShiftedBy<1, true>() : ShiftedBy<1, false>();
    }
    TV_INLINE void Load(const int16_t* src) {
        for (int k = 0; k < Count; ++k) p[k] = LoadV<V>(src + N * k);
    }
    TV_INLINE void Store(int16_t* dst) const {
        for (int k = 0; k < Count; ++k) StoreV(dst + N * k, p[k]);
    }
};

// A row in cell order to the dealt order of the narrow vectors and back. `lin` holds the cells
// in order with two lanes to spare beyond the row (Lanes + 2).
constexpr int Spare = 2;
static_assert(RowV<false>::Count == 6 && RowV<false>::N == 8 && Last == 40, "the deal is an 8 x 8 transpose");
#if defined(__SSE2__)
// Lane k of out[b] is lane b of in[k].
TV_INLINE void Transpose8(const __m128i in[8], __m128i out[8]) {
    __m128i a[8], b[8];
    for (int i = 0; i < 4; ++i) {
        a[2 * i] = _mm_unpacklo_epi16(in[2 * i], in[2 * i + 1]);
        a[2 * i + 1] = _mm_unpackhi_epi16(in[2 * i], in[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            b[4 * i + j] = _mm_unpacklo_epi32(a[4 * i + j], a[4 * i + j + 2]);
            b[4 * i + j + 2] = _mm_unpackhi_epi32(a[4 * i + j], a[4 * i + j + 2]);
        }
    // b[q] and b[4 + q] hold lanes 2 Order[q] and 2 Order[q] + 1 of in[0 .. 3] and in[4 .. 7].
    constexpr int Order[4] = {0, 2, 1, 3};
    for (int q = 0; q < 4; ++q) {
        out[2 * Order[q]] = _mm_unpacklo_epi64(b[q], b[4 + q]);
        out[2 * Order[q] + 1] = _mm_unpackhi_epi64(b[q], b[4 + q]);
    }
}
#endif
TV_INLINE void Deal(const int16_t* lin, int16_t* dealt) {
#if defined(__SSE2__)
    // Rows of 6 cells, one to a vector, read as the columns of the dealt vectors.
    __m128i in[8], out[8];
    for (int b = 0; b < 8; ++b) in[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lin + 6 * b));
    Transpose8(in, out);
    for (int k = 0; k < 6; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(dealt + 8 * k), out[k]);
#else
    for (int c = 0; c < Lanes; ++c) dealt[RowV<false>::At(c)] = lin[c];
#endif
}
#if defined(__SSE2__)
// out[b] holds cells 6b .. 6b + 5 of the dealt row in its first six lanes.
TV_INLINE void Undealt(const int16_t* dealt, __m128i out[8]) {
    __m128i in[8];
    for (int k = 0; k < 6; ++k) in[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dealt + 8 * k));
    in[6] = in[7] = _mm_setzero_si128();
    Transpose8(in, out);
}
#endif
TV_INLINE void Undeal(const int16_t* dealt, int16_t* lin) {
#if defined(__SSE2__)
    __m128i out[8];
    Undealt(dealt, out);
    // In rising order, each store's two spare lanes are overwritten by the next.
    for (int b = 0; b < 8; ++b) _mm_storeu_si128(reinterpret_cast<__m128i*>(lin + 6 * b), out[b]);
#else
    for (int c = 0; c < Lanes; ++c) lin[c] = dealt[RowV<false>::At(c)];
#endif
}
// A dealt row's window cells (1 .. Last + 1) as the wave's row: 0 where not reached.
TV_INLINE void UndealWave(const int16_t* dealt, int32_t* wave) {
#if defined(__SSE2__)
    __m128i out[8];
    Undealt(dealt, out);
    const __m128i far = _mm_set1_epi16(Far), zero = _mm_setzero_si128();
    auto widen = [&](__m128i v, bool high) {
        v = _mm_andnot_si128(_mm_cmpeq_epi16(v, far), v);
        return high ? _mm_unpackhi_epi16(v, zero) : _mm_unpacklo_epi16(v, zero);
    };
    // Cells 6b .. 6b + 5 are window cells 6b - 1 .. 6b + 4; cell 0 is frame.
    const __m128i first = _mm_srli_si128(out[0], 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(wave), widen(first, false));
    _mm_storeu_si32(wave + 4, widen(first, true));
    for (int b = 1; b < 7; ++b) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wave + 6 * b - 1), widen(out[b], false));
        _mm_storeu_si64(wave + 6 * b + 3, widen(out[b], true));
    }
#else
    int16_t lin[Lanes + Spare];
    Undeal(dealt, lin);
    for (int j = 0; j <= Last; ++j) wave[j] = lin[j + 1] == Far ? 0 : lin[j + 1];
#endif
}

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
    // blocks over the S lanes up to each lane), which after 64 lanes is the scan's result. A step
    // that lowers no lane ends the scan: were a lane c still to fall, by a source s at the least
    // distance D >= 2S, the cell q = s + S did not fall in the step, so some source within S of q
    // gives q as much, and gives c as much from nearer than D.
    template <int S, bool FromBefore, class Row>
    static TV_INLINE bool ScanStep(Row& x, Row& walls) {
        using V = typename Row::V;
        const Row xs = x.template ShiftedBy<S, FromBefore>();
        V fell = {};
        for (int k = 0; k < Row::Count; ++k) {
            const V c = (xs.p[k] + S) | walls.p[k];
            fell |= c < x.p[k];
            x.p[k] = MinV(x.p[k], c);
        }
        if constexpr (2 * S < 64) {
            const Row ws = walls.template ShiftedBy<S, FromBefore>();
            for (int k = 0; k < Row::Count; ++k) walls.p[k] |= ws.p[k];
        }
        return AnyV(fell);
    }
    // x has had the step of S = 1 already (the lanes that start a run are found by it).
    template <bool FromBefore, class Row>
    static TV_INLINE void ScanRow(Row& x, const Row& wallsIn) {
        // A copy made here: a 32-byte row passed by value draws GCC's ABI note.
        Row walls = wallsIn;
        const Row ws = walls.template ShiftedBy<1, FromBefore>();
        for (int k = 0; k < Row::Count; ++k) walls.p[k] |= ws.p[k];
        // Only one step is asked: each ask costs a test and a branch the rows cannot predict.
        ScanStep<2, FromBefore>(x, walls);
        if (!ScanStep<4, FromBefore>(x, walls)) return;
        ScanStep<8, FromBefore>(x, walls);
        ScanStep<16, FromBefore>(x, walls);
        ScanStep<32, FromBefore>(x, walls);
    }

    // One row of a sweep; prev is the row visited just before it (0 .. Side - 1).
    // vPrev: V of the row before, as the visit before left it (kept in registers).
    template <bool BUp, bool Wide>
    TV_INLINE void Visit(int r, int prev, bool prevVisited, RowV<Wide>& vPrev) {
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
                const V c = (vPrev.p[k] + 1) | LoadV<V>(blk + N * k);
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
        Row t1;
        for (int k = 0; k < Count; ++k) {
            const V c = (tBefore.p[k] + 1) | b4.p[k];
            any |= c < t.p[k];
            t1.p[k] = MinV(t.p[k], c);
        }
        const bool along = AnyV(any);
        if (along) {
            t = t1;
            ScanRow<BUp>(t, b4);
            t.Store(vr);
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
        vPrev = t;
    }

    // Scan order 0: a and b rising; 1: a falling; 2: both falling; 3: b falling.
    template <bool Wide>
    TV_INLINE void Sweep(int order) {
        changed = false;
        const bool aUp = order == 0 || order == 3;
        const bool bUp = order == 0 || order == 1;
        int prev = aUp ? 0 : Side - 1;
        bool prevVisited = false;
        RowV<Wide> vPrev;
        for (int k = 1; k <= Last + 1; ++k) {
            const int r = aUp ? k : Side - 1 - k;
            if (bUp)
                Visit<true, Wide>(r, prev, prevVisited, vPrev);
            else
                Visit<false, Wide>(r, prev, prevVisited, vPrev);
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
    using R = RowV<Wide>;
    constexpr auto At = R::At;
    // The rows in cell order, for the dealt layout; dealt (and back) in a pass of their own, as
    // reading a row just stored by a lane off stalls.
    alignas(16) int16_t lin[R::Dealt ? Side : 1][Lanes + Spare];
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
        int16_t* blk = R::Dealt ? lin[i] : s.block[i + 1];
        for (int b = 0; b < Lanes; ++b) blk[b] = Far;
        const int64_t x = ux - Rad + i;
        if (i < 2 || i > Last - 2) {
            for (int j = 0; j <= Last; ++j) blk[j + 1] = 0;
        } else {
            blk[1] = blk[2] = blk[Last] = blk[Last + 1] = 0;
        }
        const int n = hi - lo + 1;
        if (i >= 2 && i <= Last - 2 && x > 1 && x < w.MapMaxX && x <= MapSize && n > 0) {
            // Inside the band the layers decide; outside it the rings are free and the rest
            // walled. From the band's first cell: y0 itself may lie far off the map.
            const int32_t* occ = w.MapLayers[Occupant][x] + (y0 + lo);
            const int32_t* mask = w.MapLayers[Mask][x] + (y0 + lo);
            int16_t* out = blk + 1 + lo;
            if (n < 8) {
                for (int j = 0; j < n; ++j) out[j] = int16_t(-int16_t((occ[j] > 0) | (mask[j] > 10)) & Far);
            } else {
                // Eight cells at a time, the last eight ending at hi: left to the compiler, this
                // loop went cell by cell through a flag spilled to memory.
                using Cells = int32_t __attribute__((vector_size(16)));
                auto four = [&](int j) {
                    Cells o, m;
                    __builtin_memcpy(&o, occ + j, sizeof o);
                    __builtin_memcpy(&m, mask + j, sizeof m);
                    return (o > 0) | (m > 10);
                };
                auto eight = [&](int j) {
#if defined(__GNUC__) && defined(__x86_64__)
                    if constexpr (Wide) {  // whole AVX2 registers
                        using Cells8 = int32_t __attribute__((vector_size(32)));
                        Cells8 o, m;
                        __builtin_memcpy(&o, occ + j, sizeof o);
                        __builtin_memcpy(&m, mask + j, sizeof m);
                        StoreV(out + j, __builtin_convertvector((o > 0) | (m > 10), Lane8) & Far);
                        return;
                    }
#endif
#if defined(__SSE2__)
                    const Lane8 walled = Lane8(_mm_packs_epi32(__m128i(four(j)), __m128i(four(j + 4))));
#else
                    const Cells a = four(j), b = four(j + 4);
                    const Lane8 walled = {int16_t(a[0]), int16_t(a[1]), int16_t(a[2]), int16_t(a[3]),
                                          int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3])};
#endif
                    StoreV(out + j, walled & Far);
                };
                for (int j = 0; j + 8 <= n; j += 8) eight(j);
                eight(n - 8);
            }
        }
    }
    for (int i = 0; i <= Last; ++i) {
        const int16_t* blk = R::Dealt ? lin[i] : s.block[i + 1];
        if constexpr (R::Dealt) Deal(blk, s.block[i + 1]);
        for (int j = 0; j <= Last; ++j) walls[i][j] = blk[j + 1] != 0;
    }
    s.block[Rad + 1][At(Rad + 1)] = 0;
    walls[Rad][Rad] = 0;

    const int sa = Rad + ClampToWindow(int64_t{u[TargetX]} - ux);
    const int sb = Rad + ClampToWindow(int64_t{u[TargetY]} - uy);
    s.g[sa + 1][At(sb + 1)] = 1;
    s.fresh[sa + 1] = true;

    bool reached = false;
    int order = 0;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        s.template Sweep<Wide>(order);
        if (s.g[Rad + 1][At(Rad + 1)] != Far) {
            reached = true;
            break;
        }
        // A sweep that changed nothing leaves a grid that no later sweep changes either.
        if (!s.changed) break;
        order = (order + 1) % 4;
    }

    auto& wave = w.PathWave;
    // Window row i in cell order, from the first cell inside the frame.
    auto inOrder = [&](Row* rows) {
        if constexpr (R::Dealt)
            for (int i = 0; i <= Last; ++i) Undeal(rows[i + 1], lin[i]);
        return [rows, &lin](int i) -> const int16_t* { return (R::Dealt ? lin[i] : rows[i + 1]) + 1; };
    };
    for (int i = 0; i <= Last; ++i) {
        if constexpr (R::Dealt) {
            UndealWave(s.g[i + 1], wave[i]);
        } else {
            const int16_t* g = s.g[i + 1] + 1;
            for (int j = 0; j <= Last; ++j) wave[i][j] = g[j] == Far ? 0 : g[j];
        }
    }
    // The developer copy holds what the last sweep's visits saw: every cell that held a value
    // when visited, with its wall.
    if (dev) {
        const auto vRow = inOrder(s.v);
        for (int i = 0; i <= Last; ++i) {
            const int16_t* vs = vRow(i);
            for (int j = 0; j <= Last; ++j) {
                const int16_t v = vs[j];
                if (v == Far) continue;
                (*devWalls)[i][j] = walls[i][j];
                (*devWave)[i][j] = v;
            }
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
