#include "sim/sim.h"
#include "world/cells.h"

namespace tv {

namespace {

bool IsRoad(const Viewer& w, int64_t x, int64_t y) {
    int32_t t = CellAt(*w.game, Terrain, x, y, -1);
    return t >= 24 && t <= 27;
}

constexpr int Reverse(int h) { return h <= 2 ? h + 2 : h - 2; }

}  // namespace

void PlaceCars(Viewer& w) {
    for (int i = 1; i <= CarCount; ++i) {
        int32_t* car = w.CarTable[i];
        int x = 0, y = 0;
        bool found = false;
        // A map without road cells in the placement area would never end the draws: a car
        // that finds none in this many tries is left out of drawing and movement.
        for (int draw = 0; draw < CarPlacementDraws; ++draw) {
            x = 2 + CosmeticBelow(w, w.game->MapMaxX - 4);
            y = 2 + CosmeticBelow(w, w.game->MapMaxY - 4);
            if (IsRoad(w, x, y)) {
                found = true;
                break;
            }
        }
        w.CarPlaced[i] = found ? 1 : 0;
        if (!found) {
            // Off every cell, so no drawn cell lists it.
            car[CarX] = 0;
            car[CarY] = 0;
            continue;
        }
        car[CarKind] = CosmeticBelow(w, 5) + 1;
        car[CarX] = x;
        car[CarY] = y;
        car[CarHeading] = CosmeticBelow(w, 4) + 1;
        car[CarOffX] = 0;
        car[CarOffY] = 0;
    }
}

void MoveCars(Viewer& w) {
    constexpr int CarSpeed = 5;
    for (int i = 1; i <= CarCount; ++i) {
        if (!w.CarPlaced[i]) continue;
        int32_t* car = w.CarTable[i];
        // Saturating steps: a script may put any value into the table.
        auto step = [](int32_t& v, int64_t d) { v = Saturate(int64_t{v} + d); };
        if (car[CarOffX] > 0) step(car[CarOffX], CarSpeed);
        if (car[CarOffX] < 0) step(car[CarOffX], -CarSpeed);
        if (car[CarOffY] > 0) step(car[CarOffY], CarSpeed);
        if (car[CarOffY] < 0) step(car[CarOffY], -CarSpeed);
        if (car[CarOffX] > 95) { car[CarOffX] = 0; step(car[CarX], 1); }
        if (car[CarOffX] < -95) { car[CarOffX] = 0; step(car[CarX], -1); }
        if (car[CarOffY] > 95) { car[CarOffY] = 0; step(car[CarY], 1); }
        if (car[CarOffY] < -95) { car[CarOffY] = 0; step(car[CarY], -1); }
        if (car[CarOffX] != 0 || car[CarOffY] != 0) continue;

        const int64_t x = car[CarX], y = car[CarY];  // wide: a neighbour of any stored value
        const int heading = car[CarHeading];
        int marks[5] = {0, 0, 0, 0, 0};
        if (IsRoad(w, x + 1, y)) marks[4] = 1;
        if (IsRoad(w, x - 1, y)) marks[2] = 1;
        if (IsRoad(w, x, y + 1)) marks[3] = 1;
        if (IsRoad(w, x, y - 1)) marks[1] = 1;
        // A heading from a map file outside 1..4 has no way back to mark.
        if (heading >= 1 && heading <= 4) marks[Reverse(heading)] = 2;
        int count = 0;
        for (int h = 1; h <= 4; ++h) count += marks[h] != 0;

        int a = 0;
        if (count == 1 && heading >= 1 && heading <= 4) {
            a = Reverse(heading);
        } else if (count == 0) {
            continue;  // nowhere to go at all: stay put
        } else {
            // Each draw either leaves, waits (the current heading is blocked), or draws again;
            // a way out exists, so this ends, but bound it all the same.
            bool wait = true;
            for (int draw = 0; draw < 1000; ++draw) {
                a = CosmeticBelow(w, 4) + 1;
                if (marks[a] == 1) {
                    wait = false;
                    break;
                }
                if (a == heading) break;
            }
            if (wait) continue;
        }
        car[CarHeading] = a;
        switch (a) {
            case 1: car[CarOffY] = -CarSpeed; break;
            case 2: car[CarOffX] = -CarSpeed; break;
            case 3: car[CarOffY] = CarSpeed; break;
            case 4: car[CarOffX] = CarSpeed; break;
        }
    }
}

}  // namespace tv
