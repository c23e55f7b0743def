#include <cstdint>
#include <cstdlib>
#include <limits>

#include "sim/sim.h"

namespace tv {

namespace {
constexpr Step HeadingSteps[Headings + 1] = {
    {0, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1},
};
}  // namespace

Step HeadingStep(int heading) {
    if (heading < 1 || heading > Headings) return {0, 0};
    return HeadingSteps[heading];
}

int TurnToward(int current, int wanted) {
    // Headings are bytes: anything outside 0 .. 255 reads as past the last heading.
    if (current < 0 || wanted < 0 || current > Headings || wanted > Headings) return 0;
    if (current == wanted) return 0;
    if (current < wanted) {
        int d = wanted - current;
        return (Headings - d >= d) ? 1 : -1;
    }
    int d = current - wanted;
    return (Headings - d >= d) ? -1 : 1;
}

int CellDistance(int x1, int y1, int x2, int y2) {
    // Coordinates from a file can be anything; widen so the difference cannot overflow.
    int64_t dx = std::llabs(int64_t(x2) - x1);
    int64_t dy = std::llabs(int64_t(y2) - y1);
    int64_t d = dx > dy ? dx : dy;
    return d > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(d);
}

// clang-format off
const uint8_t LookTable[19 * 19] = {
    4,4,4,4,4,5,5,5,5,5,5,5,5,5,6,6,6,6,6,
    4,4,4,4,4,5,5,5,5,5,5,5,5,5,6,6,6,6,6,
    4,4,4,4,4,4,5,5,5,5,5,5,5,6,6,6,6,6,6,
    4,4,4,4,4,4,5,5,5,5,5,5,5,6,6,6,6,6,6,
    4,4,4,4,4,4,4,5,5,5,5,5,6,6,6,6,6,6,6,
    3,4,4,4,4,4,4,4,5,5,5,6,6,6,6,6,6,6,7,
    3,3,3,4,4,4,4,4,5,5,5,6,6,6,6,6,7,7,7,
    3,3,3,3,3,4,4,4,4,5,6,6,6,6,7,7,7,7,7,
    3,3,3,3,3,3,3,4,4,5,6,6,7,7,7,7,7,7,7,
    3,3,3,3,3,3,3,3,3,9,7,7,7,7,7,7,7,7,7,
    3,3,3,3,3,3,3,2,2,1,8,8,7,7,7,7,7,7,7,
    3,3,3,3,3,2,2,2,2,1,8,8,8,8,7,7,7,7,7,
    3,3,3,2,2,2,2,2,1,1,1,8,8,8,8,8,7,7,7,
    3,2,2,2,2,2,2,2,1,1,1,8,8,8,8,8,8,8,7,
    2,2,2,2,2,2,2,1,1,1,1,1,8,8,8,8,8,8,8,
    2,2,2,2,2,2,1,1,1,1,1,1,1,8,8,8,8,8,8,
    2,2,2,2,2,2,1,1,1,1,1,1,1,8,8,8,8,8,8,
    2,2,2,2,2,1,1,1,1,1,1,1,1,1,8,8,8,8,8,
    2,2,2,2,2,1,1,1,1,1,1,1,1,1,8,8,8,8,8,
};
// clang-format on

int LookDirection(int ownX, int ownY, int targetX, int targetY) {
    int64_t dx = int64_t(targetX) - ownX;
    int64_t dy = int64_t(targetY) - ownY;
    if (dx > 9 || dx < -9 || dy > 9 || dy < -9) return 0;
    return LookTable[(dy + 9) * 19 + (dx + 9)];
}

// Placeholder until its rules land.
int SightRadius(const World&) { return 2; }
void RevealSight(World&, int) {}
void RevealSquare(World&, int, int) {}
void RebuildVisibility(World&) {}

}  // namespace tv
