/*
 * Checks the plain compass arithmetic against fixed tables, with no world set up: the step of a
 * heading, the turn between two headings, the heading read from an offset, and cell distance,
 * out-of-range inputs included.
 */
#include <gtest/gtest.h>

#include <limits>

#include "sim/sim.h"

namespace tv::test::sim {
namespace {

TEST(Headings, StepsFollowTheCompass) {
    const int expected[9][2] = {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
    for (int h = 0; h <= 8; ++h) {
        EXPECT_EQ(HeadingStep(h).dx, expected[h][0]) << h;
        EXPECT_EQ(HeadingStep(h).dy, expected[h][1]) << h;
    }
    // Numbers outside 0 to 8 give a zero step, just as heading 0 does.
    EXPECT_EQ(HeadingStep(9).dx, 0);
    EXPECT_EQ(HeadingStep(-1).dy, 0);
}

TEST(Headings, TurnTowardTakesTheShorterWay) {
    struct Case {
        int current, wanted, turn;
    };
    // The circle wraps, so 1 to 8 is one step down. Opposite headings tie at four steps and follow
    // the sign of the difference: 2 to 6 gives 1, 6 to 2 gives -1.
    const Case cases[] = {
        {1, 8, -1}, {8, 1, 1}, {2, 6, 1}, {6, 2, -1}, {1, 5, 1}, {3, 3, 0}, {9, 2, 0}, {2, 9, 0},
        {4, 3, -1}, {3, 4, 1}, {7, 2, 1}, {5, 1, -1}, {-1, 3, 0}, {1, 0, -1}, {6, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(TurnToward(c.current, c.wanted), c.turn) << c.current << "->" << c.wanted;
}

TEST(Headings, LookDirectionReadsTheHandDrawnTable) {
    struct Case {
        int dx, dy, heading;
    };
    // The table is not symmetric: (3, 6) gives 1, yet its mirror (6, 3) gives 8, not 7.
    const Case cases[] = {
        {10, 0, 0}, {0, -10, 0}, {0, 0, 9}, {9, 9, 8}, {-9, 9, 2}, {1, 1, 8}, {-1, 1, 2}, {2, -1, 6},
        {3, 6, 1}, {6, 3, 8}, {3, 1, 7}, {4, 8, 1}, {8, 4, 8}, {-9, -9, 4}, {9, -9, 6}, {0, -4, 5},
        {-9, -4, 3}, {9, -4, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(LookDirection(50, 50, 50 + c.dx, 50 + c.dy), c.heading) << c.dx << "," << c.dy;
    // This difference does not fit an int.
    EXPECT_EQ(LookDirection(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 0), 0);
}

TEST(Headings, CellDistanceIsChebyshev) {
    EXPECT_EQ(CellDistance(5, 5, 8, 1), 4);
    EXPECT_EQ(CellDistance(1, 1, 1, 1), 0);
    EXPECT_EQ(CellDistance(10, 3, -2, 7), 12);
    const int big = std::numeric_limits<int>::max();
    EXPECT_EQ(CellDistance(std::numeric_limits<int>::min(), 0, big, 0), big);  // saturates
}

}  // namespace
}  // namespace tv::test::sim
