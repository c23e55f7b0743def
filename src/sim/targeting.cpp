#include "sim/targeting.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TV_SCAN_DISPATCH 1
#endif

#include "sim/sim.h"

namespace tv {

int FireRange(const Game& w, int side, int slot) {
    const uint8_t* f = w.UpgradeFlags[side];
    if (slot <= RobotSlots)
        return 4 + 2 * f[ResearchSatelliteAim] + 2 * f[ResearchBallistics] + f[ResearchSniper];
    return 6 + 3 * f[ResearchTowerRange];
}

namespace {

// One cell of the scan: a unit code of another side, measured to the unit's recorded cell.
// Returns true once nothing can come nearer.
inline bool Consider(const Game& w, int x, int y, uint32_t v, uint32_t ownFirst, TargetChoice& best) {
    if (v - 1u >= uint32_t(SideCount * SlotCount)) return false;  // not a unit code
    if (v - ownFirst < uint32_t(SlotCount)) return false;          // own side
    const int s = int((v - 1u) / SlotCount) + 1;
    const int n = int(v) - SlotCount * (s - 1);
    const int32_t* t = w.ROBOTS[s][n];
    const int d = CellDistance(x, y, t[X], t[Y]);
    if (d < best.distance) {
        best = {true, s, n, d};
        return d == 0;
    }
    return false;
}

// The plain scan of column cells ya .. yb (ya <= yb). Returns true once nothing can come nearer.
[[gnu::always_inline]] inline bool ScanColumn(const Game& w, const int32_t* column, int ya, int yb, int x, int y, uint32_t ownFirst,
                TargetChoice& best) {
#if defined(__SSE2__)
    if (yb - ya >= 3) {
        // Four cells per test: most of a window is empty ground, buildings or the own side's
        // units. Unsigned ranges become signed ones by flipping the top bit. The last group may
        // overlap the one before it, which only looks at a cell twice (a second look never
        // replaces the first: ties keep the first).
        const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
        const __m128i one = _mm_set1_epi32(1);
        const __m128i codeLimit = _mm_set1_epi32(int32_t(uint32_t(SideCount * SlotCount) ^ 0x80000000u));
        const __m128i own = _mm_set1_epi32(int32_t(ownFirst));
        const __m128i ownLimit = _mm_set1_epi32(int32_t(uint32_t(SlotCount) ^ 0x80000000u));
        auto enemies = [&](int cy) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + cy));
            const __m128i isCode = _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(v, one), flip), codeLimit);
            const __m128i isOwn = _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(v, own), flip), ownLimit);
            return _mm_andnot_si128(isOwn, isCode);
        };
        // Most columns hold no enemy at all: one test for the whole column first.
        __m128i hit = _mm_setzero_si128();
        for (int cy = ya;; cy += 4) {
            if (cy > yb - 3) cy = yb - 3;
            hit = _mm_or_si128(hit, enemies(cy));
            if (cy == yb - 3) break;
        }
        if (_mm_movemask_epi8(hit) == 0) return false;
        for (int cy = ya;; cy += 4) {
            if (cy > yb - 3) cy = yb - 3;
            const int m = _mm_movemask_epi8(enemies(cy));
            for (int k = 0; k < 4; ++k)
                if (((m >> (4 * k)) & 1) && Consider(w, x, y, uint32_t(column[cy + k]), ownFirst, best)) return true;
            if (cy == yb - 3) break;
        }
        return false;
    }
#endif
    for (int cy = ya; cy <= yb; ++cy)
        if (Consider(w, x, y, uint32_t(column[cy]), ownFirst, best)) return true;
    return false;
}

}  // namespace

TargetChoice SearchTarget(const Game& w, int side, int x, int y, int r) {
    TargetChoice best;
    // The window clipped to 1 .. 499 once, instead of testing every cell.
    const int x0 = int(std::max<int64_t>(int64_t(x) - r, 1)), x1 = int(std::min<int64_t>(int64_t(x) + r, 499));
    const int y0 = int(std::max<int64_t>(int64_t(y) - r, 1)), y1 = int(std::min<int64_t>(int64_t(y) + r, 499));
    const uint32_t ownFirst = uint32_t(UnitCode(side, 1));
    for (int cx = x0; cx <= x1 && y0 <= y1; ++cx)
        if (ScanColumn(w, w.MapLayers[Occupant][cx], y0, y1, x, y, ownFirst, best)) return best;
    return best;
}

namespace {

constexpr int Block = Game::TargetBlock;
// Windows wider than this are searched by the plain form (only research flags from a file give
// such ranges); a window then spans at most 33 rows, one bit each in a 64-bit mask.
constexpr int ColumnSearchLimit = 16;
// The rings searched first around the seeker, from this many enemy codes in the window's blocks.
constexpr int NearRange = 3;
constexpr int NearFromEnemies = 16;
// Columns with at most this many unit codes in the window have them read one by one.
constexpr int FewCodes = 3;

// Whether the unit code v, if it is one, stands on (x, y) by its unit's record.
inline bool CodeAtHome(const Game& w, uint32_t v, int x, int y) {
    if (v - 1u >= uint32_t(SideCount * SlotCount)) return true;
    const int s = int((v - 1u) / SlotCount) + 1;
    const int32_t* t = w.ROBOTS[s][int(v) - SlotCount * (s - 1)];
    return t[X] == x && t[Y] == y;
}

struct WindowBlocks {
    bool clean = true;  // every unit code in them stands on its unit's cell
    int enemies = 0;    // unit codes of other sides in them
    int base = 0;       // the first column of the window's first block column
    uint64_t columns = 0;  // bit cx - base: column cx holds a unit code in one of them
};

using BlockRead = void (*)(Game&, int, int);

// The window's blocks, each read once per epoch.
WindowBlocks ReadWindow(Game& w, int side, int x0, int x1, int y0, int y1, BlockRead readBlock) {
    WindowBlocks b;
    b.base = x0 / Block * Block;
    for (int bx = x0 / Block; bx <= x1 / Block; ++bx) {
        uint32_t columns = 0;
        for (int by = y0 / Block; by <= y1 / Block; ++by) {
            if (w.TargetBlockMark[bx][by] >> 1 != w.TargetEpoch) readBlock(w, bx, by);
            b.clean = b.clean && w.TargetBlockMark[bx][by] == 2 * w.TargetEpoch;
            const uint16_t* n = w.TargetBlockUnits[bx][by];
            b.enemies += n[0] - n[side];
            columns |= w.TargetUnitColumns[bx][by];
        }
        b.columns |= uint64_t(columns) << (bx * Block - b.base);
    }
    return b;
}

// The plain search's answer, its cells visited in the plain order but only those that hold a
// unit code (the window's blocks read in this epoch); no other cell can be chosen.
TargetChoice CellSearch(const Game& w, int side, int x, int y, int x0, int x1, int y0, int y1, const WindowBlocks& b) {
    TargetChoice best;
    const uint32_t ownFirst = uint32_t(UnitCode(side, 1));
    const int b0 = y0 / Block, b1 = y1 / Block;
    // The window's columns that hold a unit code in any of its blocks.
    uint64_t columns = b.columns & (~uint64_t(0) << (x0 - b.base)) & ((uint64_t(2) << (x1 - b.base)) - 1);
    for (; columns != 0; columns &= columns - 1) {
        const int cx = b.base + std::countr_zero(columns);
        const uint16_t* rows = w.TargetUnitRows[cx];
        const int32_t* column = w.MapLayers[Occupant][cx];
        for (int by = b0; by <= b1; ++by) {
            uint32_t m = rows[by];
            if (m == 0) continue;
            const int base = by * Block;
            if (by == b0) m &= ~0u << (y0 - base);
            if (by == b1) m &= (2u << (y1 - base)) - 1u;
            for (; m != 0; m &= m - 1) {
                const int cy = base + std::countr_zero(m);
                if (Consider(w, x, y, uint32_t(column[cy]), ownFirst, best)) return best;
            }
        }
    }
    return best;
}

// The plain search's answer when every unit code in the window stands on its unit's own cell:
// an enemy's distance is then its cell's ring around (x, y), so the nearest ring holding an
// enemy decides, and within it the first cell of the plain scan (lower column, then lower row).
// Only the NearRange nearest rings are read: nothing found there says nothing of the rest.
TargetChoice RingSearch(const Game& w, int side, int x, int y, int r, int x0, int x1, int y0, int y1) {
    const uint32_t ownFirst = uint32_t(UnitCode(side, 1));
    const auto& occ = w.MapLayers[Occupant];
    auto enemy = [&](int cx, int cy) {
        const uint32_t v = uint32_t(occ[cx][cy]);
        return v - 1u < uint32_t(SideCount * SlotCount) && v - ownFirst >= uint32_t(SlotCount);
    };
    auto choice = [&](int cx, int cy, int d) {
        const UnitRef e = DecodeUnitCode(occ[cx][cy]);
        return TargetChoice{true, e.side, e.slot, d};
    };
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && enemy(x, y)) return choice(x, y, 0);
    for (int d = 1; d <= std::min(r, NearRange); ++d) {
        const int ya = std::max(y - d, y0), yb = std::min(y + d, y1);
        auto wholeColumn = [&](int cx, TargetChoice& t) {
            for (int cy = ya; cy <= yb; ++cy)
                if (enemy(cx, cy)) return t = choice(cx, cy, d), true;
            return false;
        };
        TargetChoice t;
        if (x - d >= x0 && wholeColumn(x - d, t)) return t;
        const int ca = std::max(x - d + 1, x0), cb = std::min(x + d - 1, x1);
        const bool top = y - d >= y0, bottom = y + d <= y1;
        for (int cx = ca; cx <= cb; ++cx) {
            if (top && enemy(cx, y - d)) return choice(cx, y - d, d);
            if (bottom && enemy(cx, y + d)) return choice(cx, y + d, d);
        }
        if (x + d <= x1 && wholeColumn(x + d, t)) return t;
    }
    return {};
}

}  // namespace

void BeginTargetPass(Game& w) {
    if (++w.TargetEpoch >= 0x7fffffffu) {
        std::fill(&w.TargetBlockMark[0][0], &w.TargetBlockMark[0][0] + sizeof w.TargetBlockMark / sizeof(uint32_t), 0u);
        w.TargetEpoch = 1;
    }
    w.TargetPassLive = w.PlainTargetSearch ? 0 : 1;
}

void EndTargetPass(Game& w) { w.TargetPassLive = 0; }

}  // namespace tv

#define TV_SCAN_NS scan_baseline
#define TV_SCAN_WIDE 0
#include "sim/targeting_scan.inc"

#if TV_SCAN_DISPATCH
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define TV_SCAN_NS scan_avx2
#define TV_SCAN_WIDE 1
#include "sim/targeting_scan.inc"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace tv {
namespace {

using ColumnScan = TargetChoice (*)(const Game&, int, int, int, int, int, int, int, int, uint64_t, int);

// The forms built for one instruction set.
struct PassForms {
    BlockRead readBlock;
    ColumnScan nearest;
};

TargetChoice SearchInPass(Game& w, int side, int x, int y, int r, const PassForms& forms) {
    if (w.TargetPassLive != 1 || x < 1 || x > MapSize || y < 1 || y > MapSize || r < 0 || r > ColumnSearchLimit)
        return SearchTarget(w, side, x, y, r);
    const int x0 = std::max(x - r, 1), x1 = std::min(x + r, 499);
    const int y0 = std::max(y - r, 1), y1 = std::min(y + r, 499);
    if (x0 > x1 || y0 > y1) return {};
    const WindowBlocks b = ReadWindow(w, side, x0, x1, y0, y1, forms.readBlock);
    if (b.enemies == 0) return {};
    if (!b.clean) return CellSearch(w, side, x, y, x0, x1, y0, y1, b);
    if (b.enemies >= NearFromEnemies) {
        // Among many enemies one most often stands within a few cells, and none outside them
        // can come as near: the nearest rings first, one by one, the whole window only if they
        // hold none.
        const TargetChoice t = RingSearch(w, side, x, y, r, x0, x1, y0, y1);
        if (t.found || r <= NearRange) return t;
    }
    return forms.nearest(w, side, x, y, r, x0, x1, y0, y1, b.columns, b.base);
}

}  // namespace

constexpr PassForms BaselineForms = {scan_baseline::ReadBlock, scan_baseline::NearestByColumns};

TargetChoice SearchTargetInPass(Game& w, int side, int x, int y, int r) {
#if TV_SCAN_DISPATCH
    static const PassForms forms =
        __builtin_cpu_supports("avx2") ? PassForms{scan_avx2::ReadBlock, scan_avx2::NearestByColumns} : BaselineForms;
    return SearchInPass(w, side, x, y, r, forms);
#else
    return SearchInPass(w, side, x, y, r, BaselineForms);
#endif
}

TargetChoice SearchTargetInPassBaseline(Game& w, int side, int x, int y, int r) {
    return SearchInPass(w, side, x, y, r, BaselineForms);
}

void LookAndFire(Game& w, int side, int slot) {
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) return;
    int32_t* u = w.ROBOTS[side][slot];
    const int turret = u[TurretR];
    int wanted = u[R];
    const int r = FireRange(w, side, slot);
    const TargetChoice t = SearchTargetInPass(w, side, u[X], u[Y], r);
    int tx = 0, ty = 0;
    if (t.found) {
        tx = w.ROBOTS[t.side][t.slot][X];
        ty = w.ROBOTS[t.side][t.slot][Y];
        wanted = LookDirection(u[X], u[Y], tx, ty);
    }
    if (t.found && turret == wanted) {
        // An enemy recorded on the unit's own cell gives no direction to shoot in.
        if (t.distance > 0) {
            const int stepX = int((int64_t(tx) - u[X]) * 100 / t.distance);
            const int stepY = int((int64_t(ty) - u[Y]) * 100 / t.distance);
            FireShot(w, side, slot, stepX, stepY);
        }
        if (u[Order] == OrderDestroy) {
            u[TargetX] = tx;
            u[TargetY] = ty;
        }
    }
    if (turret != wanted) u[TurretR] = WrapHeading(int64_t(turret) + TurnToward(turret, wanted));
}

}  // namespace tv
