/*
 * Walks a robot cell by cell over a loaded map to find out whether it would arrive. WalkSurvey
 * pairs each side's bases with the nearest factories and bases of other owners and hands the pairs
 * to WalkProbe, which steps straight towards the target and turns to Search when the way is
 * blocked. The random numbers are seeded from the two end points, so the same walk on the same map
 * always ends the same way.
 */
#include "probe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "world/cells.h"

namespace tvmap {

using namespace tv;

namespace {

constexpr int Rad = 20;
constexpr int Win = 2 * Rad + 1;
constexpr int StepX[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};  // HeadingStep of headings 1 .. 8
constexpr int StepY[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};

int Sign(int v) { return (v > 0) - (v < 0); }

// Standing things only: a moving robot's cell counts as open.
bool Standing(const Viewer& w, int x, int y) {
    if (x < 1 || y < 1 || x > MapSize || y > MapSize) return true;
    int32_t o = w.game->MapLayers[Occupant][x][y];
    if (o == 0) return false;
    bool robot = o >= 1 && o <= SideCount * SlotCount && (o - 1) % SlotCount + 1 <= RobotSlots;
    return !robot;
}

// Masks above 10 block. Only the cell itself is looked at, so a diagonal step may pass between two
// blocked cells.
bool Blocked(const Viewer& w, int x, int y) {
    if (x < 1 || y < 1 || x > MapSize || y > MapSize) return true;
    return w.game->MapLayers[Mask][x][y] > 10 || Standing(w, x, y);
}

// The game's path search for a robot at (x, y) going to (tx, ty): 0 = no way, -1 = no step,
// else the heading of the step.
int Search(const Viewer& w, int x, int y, int tx, int ty) {
    static_assert(Win == 41);
    int walls[Win][Win] = {}, wave[Win][Win] = {};
    // The two outer rings of the window stay open, so the wave can run round its edge, and a
    // target pulled onto the rim starts in an open cell.
    for (int i = 2; i <= 2 * Rad - 2; ++i)
        for (int j = 2; j <= 2 * Rad - 2; ++j) {
            int cx = x - Rad + i, cy = y - Rad + j;
            walls[i][j] = (cx <= 1 || cx >= w.game->MapMaxX || cy <= 1 || cy >= w.game->MapMaxY || Blocked(w, cx, cy)) ? 1 : 0;
        }
    // A far target is pulled onto the rim: one 50 cells away in x gives tdx = 20, index 40. The
    // wave starts there with 1 even if the cell is walled.
    int tdx = std::clamp(tx - x, -Rad, Rad), tdy = std::clamp(ty - y, -Rad, Rad);
    wave[Rad + tdx][Rad + tdy] = 1;
    // The robot's own cell must be open or the wave could not enter it, for example when the robot
    // stands on the map's border.
    walls[Rad][Rad] = 0;
    bool reached = false;
    // Each sweep scans from another corner. Values written in a sweep are read later in the same
    // one, so the wave runs far along the scan's direction, and the four orders together serve all
    // directions.
    for (int sweep = 0, order = 0; sweep < 20 && !reached; ++sweep, order = (order + 1) % 4) {
        for (int i = 0; i <= 2 * Rad; ++i)
            for (int j = 0; j <= 2 * Rad; ++j) {
                int a = (order == 1 || order == 2) ? 2 * Rad - i : i;
                int b = (order == 2 || order == 3) ? 2 * Rad - j : j;
                int v = wave[a][b];
                if (v <= 0) continue;
                const int n[4][2] = {{a + 1, b}, {a - 1, b}, {a, b + 1}, {a, b - 1}};
                for (const auto& c : n) {
                    if (c[0] < 0 || c[1] < 0 || c[0] > 2 * Rad || c[1] > 2 * Rad || walls[c[0]][c[1]] == 1) continue;
                    // A lower value replaces a higher one, but the sweeps stop once the robot is
                    // reached, so the values need not be shortest distances.
                    int& t = wave[c[0]][c[1]];
                    if (t == 0 || t > v) t = v + 1;
                }
            }
        reached = wave[Rad][Rad] > 0;
    }
    if (!reached) return 0;
    int w0 = wave[Rad][Rad], goal = -1;
    for (int h = 1; h <= 8; ++h) {
        int a = Rad + StepX[h], b = Rad + StepY[h];
        // The last heading that fits wins, not the one with the lowest value. None fits when the
        // target is a walled cell sharing an edge with the robot's: it holds 1 and the robot 2, so
        // the result is -1.
        if (w0 > wave[a][b] && wave[a][b] > 0 && walls[a][b] == 0) goal = h;
    }
    return goal;
}

}  // namespace

WalkResult WalkProbe(const Viewer& w, int x, int y, int tx, int ty) {
    WalkResult r;
    r.x = x;
    r.y = y;
    if (!OnMap(x, y) || !OnMap(tx, ty)) {  // values from a map file may be anything
        r.why = "off the map";
        return r;
    }
    // Ends walks that go in circles: 30 cells apart allow 4 * 30 + 200 = 320 steps.
    int limit = 4 * std::max(std::abs(tx - x), std::abs(ty - y)) + 200;
    uint32_t seed = uint32_t(x * 7919 + y * 104729 + tx * 31 + ty);
    for (; r.steps < limit; ++r.steps) {
        if (x == tx && y == ty) {
            r.arrived = true;
            return r;
        }
        int dx = Sign(tx - x), dy = Sign(ty - y);
        // A straight step into a wall starts the search; one into a building or tower makes the
        // robot wait, and the search that it runs one tick in ten then leads it round.
        // As in the game, one decision in ten searches even when the straight way is open.
        seed = seed * 134775813u + 1u;
        // The 64-bit product scales the seed to 0 .. 9, and one of these ten values starts a
        // search.
        bool searchAnyway = (uint64_t(seed) * 10 >> 32) == 2;
        if (searchAnyway || Blocked(w, x + dx, y + dy)) {
            int h = Search(w, x, y, tx, ty);
            r.x = x;
            r.y = y;
            if (h <= 0 && searchAnyway && !Blocked(w, x + dx, y + dy)) h = 9;  // waits a tick, then goes straight
            if (h == 0) {
                r.why = "no way";
                return r;
            }
            if (h < 0) {
                r.why = "no step";
                return r;
            }
            // 9 is no heading and leaves the straight dx, dy in place.
            if (h <= 8) dx = StepX[h], dy = StepY[h];
            if (Standing(w, x + dx, y + dy)) {
                r.why = "no step";
                return r;
            }
        }
        x += dx;
        y += dy;
    }
    r.why = "too long";
    r.x = x;
    r.y = y;
    return r;
}

std::vector<std::string> WalkSurvey(const Viewer& w, int factoriesPerBase, int basesPerBase) {
    std::vector<std::string> out;
    struct Goal {
        int dist, x, y;
        std::string what;
    };
    // A building off the map (its table says anything) has no way in to walk to or from.
    auto onMap = [](int32_t x, int32_t y, int dx, int dy) {
        return OnMap(int64_t(x) + dx, int64_t(y) + dy);
    };
    for (int k = 1; k <= BaseCount; ++k) {
        int owner = w.game->BaseTable[k][BldOwner];
        if (owner < 1 || owner > SideCount || !onMap(w.game->BaseTable[k][BldX], w.game->BaseTable[k][BldY], -1, 0)) continue;
        // The entrance is the cell one lower in x than the base's position; a factory's is one
        // higher in y.
        int ex = w.game->BaseTable[k][BldX] - 1, ey = w.game->BaseTable[k][BldY];
        std::vector<Goal> factories, bases;
        for (int f = 1; f <= FactoryCount; ++f)
            if (w.game->FactoryTable[f][BldOwner] != 0 && w.game->FactoryTable[f][BldOwner] != owner) {
                if (!onMap(w.game->FactoryTable[f][BldX], w.game->FactoryTable[f][BldY], 0, 1)) continue;
                int gx = w.game->FactoryTable[f][BldX], gy = w.game->FactoryTable[f][BldY] + 1;
                factories.push_back({std::max(std::abs(gx - ex), std::abs(gy - ey)), gx, gy, "factory " + std::to_string(f)});
            }
        for (int b = 1; b <= BaseCount; ++b)
            if (b != k && w.game->BaseTable[b][BldOwner] != 0 && w.game->BaseTable[b][BldOwner] != owner) {
                if (!onMap(w.game->BaseTable[b][BldX], w.game->BaseTable[b][BldY], -1, 0)) continue;
                int gx = w.game->BaseTable[b][BldX] - 1, gy = w.game->BaseTable[b][BldY];
                bases.push_back({std::max(std::abs(gx - ex), std::abs(gy - ey)), gx, gy, "base " + std::to_string(b)});
            }
        auto byDist = [](const Goal& a, const Goal& b) { return a.dist < b.dist; };
        // Stable, so goals at equal distance stay in table order.
        std::stable_sort(factories.begin(), factories.end(), byDist);
        std::stable_sort(bases.begin(), bases.end(), byDist);
        // The cast turns a negative limit into a huge one, so the whole list is then kept.
        factories.resize(std::min(factories.size(), size_t(factoriesPerBase)));
        bases.resize(std::min(bases.size(), size_t(basesPerBase)));
        for (const auto* list : {&factories, &bases})
            for (const Goal& g : *list) {
                WalkResult r = WalkProbe(w, ex, ey, g.x, g.y);
                if (!r.arrived)
                    out.push_back("from base " + std::to_string(k) + " to " + g.what + " (" + std::to_string(g.x) + ", " +
                                  std::to_string(g.y) + "): " + r.why + " after " + std::to_string(r.steps) + " steps at (" +
                                  std::to_string(r.x) + ", " + std::to_string(r.y) + ")");
            }
    }
    return out;
}

}  // namespace tvmap
