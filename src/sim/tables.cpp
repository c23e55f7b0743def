#include <algorithm>
#include <cstdint>

#include "sim/sim.h"

namespace tv {

namespace {

constexpr Step HeadingSteps[Headings + 1] = {
    {0, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1},
};

// Marks the square [x0 .. x1] x [y0 .. y1] as seen now, clipped to the stored map, and records
// it for the next upkeep. The bounds are 64-bit so that coordinates read from a file cannot
// overflow.
void MarkSeen(Game& w, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    x0 = std::max<int64_t>(x0, 1);
    y0 = std::max<int64_t>(y0, 1);
    x1 = std::min<int64_t>(x1, MapSize);
    y1 = std::min<int64_t>(y1, MapSize);
    if (x0 > x1 || y0 > y1) return;
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y) w.MapLayers[Visibility][x][y] = 1;
    if (w.SeenCount < Game::SeenSquareLimit)
        w.SeenSquares[w.SeenCount++] = {int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)};
    else
        InvalidateVisibility(w);
}

// A cell seen in the last tick is remembered (or forgotten); the rest stay. Running it twice
// over a cell changes nothing more, so overlapping squares are harmless.
void ForgetSeen(Game& w, int x0, int y0, int x1, int y1, int32_t remembered) {
    auto& layer = w.MapLayers[Visibility];
    for (int x = x0; x <= x1; ++x) {
        int32_t* col = &layer[x][0];
        for (int y = y0; y <= y1; ++y) col[y] = col[y] == 1 ? remembered : col[y];
    }
}

}  // namespace

// Row dy + 9, column dx + 9; the sectors are hand drawn, not equal wedges.
const uint8_t LookTable[19 * 19] = {
    4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6,  // dy -9
    4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6,  // dy -8
    4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6,  // dy -7
    4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6,  // dy -6
    4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6,  // dy -5
    3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 7,  // dy -4
    3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7,  // dy -3
    3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7,  // dy -2
    3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 6, 6, 7, 7, 7, 7, 7, 7, 7,  // dy -1
    3, 3, 3, 3, 3, 3, 3, 3, 3, 9, 7, 7, 7, 7, 7, 7, 7, 7, 7,  // dy 0
    3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 8, 8, 7, 7, 7, 7, 7, 7, 7,  // dy +1
    3, 3, 3, 3, 3, 2, 2, 2, 2, 1, 8, 8, 8, 8, 7, 7, 7, 7, 7,  // dy +2
    3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 8, 8, 8, 8, 8, 7, 7, 7,  // dy +3
    3, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 8, 8, 8, 8, 8, 8, 8, 7,  // dy +4
    2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 8, 8, 8, 8, 8, 8, 8,  // dy +5
    2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 8, 8,  // dy +6
    2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 8, 8,  // dy +7
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 8,  // dy +8
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 8,  // dy +9
};

Step HeadingStep(int heading) {
    if (heading < 1 || heading > Headings) return {0, 0};
    return HeadingSteps[heading];
}

int TurnToward(int current, int wanted) {
    // Headings are bytes: a negative value reads as a large byte, which is not a heading either.
    if (current > Headings || wanted > Headings || current < 0 || wanted < 0) return 0;
    if (current == wanted) return 0;
    if (current < wanted) {
        int d = wanted - current;
        return Headings - d >= d ? 1 : -1;
    }
    int d = current - wanted;
    return Headings - d >= d ? -1 : 1;
}

int LookDirection(int ownX, int ownY, int targetX, int targetY) {
    int64_t dx = static_cast<int64_t>(targetX) - ownX;
    int64_t dy = static_cast<int64_t>(targetY) - ownY;
    if (dx > 9 || dx < -9 || dy > 9 || dy < -9) return 0;
    return LookTable[(dy + 9) * 19 + (dx + 9)];
}

int SightRadius(const Game& w) {
    const uint8_t* f = w.UpgradeFlags[1];
    return 2 + f[ResearchSight1] + 4 * f[ResearchSight4] + 2 * f[ResearchSight2];
}

void RevealSight(Game& w, int slot) {
    if (slot < 1 || slot > SlotCount) return;
    const int32_t* u = w.ROBOTS[1][slot];
    int r = SightRadius(w);
    MarkSeen(w, int64_t{u[X]} - r, int64_t{u[Y]} - r, int64_t{u[X]} + r, int64_t{u[Y]} + r);
}

void RevealSquare(Game& w, int x, int y) {
    MarkSeen(w, int64_t{x} - 5, int64_t{y} - 5, int64_t{x} + 5, int64_t{y} + 5);
}

void RebuildVisibility(Game& w) {
    auto& layer = w.MapLayers[Visibility];
    const bool satellite = w.UpgradeFlags[1][ResearchSatelliteMap] != 0;
    const bool known = w.SeenValid == 1;
    const bool wasSatellite = w.SeenSatellite == 1;
    w.SeenValid = 1;
    w.SeenSatellite = satellite;
    const int squares = w.SeenCount;
    w.SeenCount = 0;
    if (satellite) {
        // Marking seen only ever writes 1, so a layer filled under the satellite stays full.
        if (known && wasSatellite) return;
        for (int x = 1; x <= MapSize; ++x) std::fill(&layer[x][1], &layer[x][MapSize] + 1, 1);
        return;
    }
    const int32_t remembered = 2 * w.UpgradeFlags[1][ResearchTerrainMemory];
    if (known && !wasSatellite) {
        for (int k = 0; k < squares; ++k) {
            const Game::SeenSquare& q = w.SeenSquares[k];
            ForgetSeen(w, q.x0, q.y0, q.x1, q.y1, remembered);
        }
        return;
    }
    ForgetSeen(w, 1, 1, MapSize, MapSize, remembered);
}

}  // namespace tv
