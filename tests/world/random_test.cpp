/*
 * Pins the exact numbers and seed steps of RandomBelow, so a change to its arithmetic or to its
 * count of draws fails here.
 */
#include <gtest/gtest.h>

#include "world/world.h"

namespace tv::test::world {

TEST(RandomBelow, KnownSequenceFromSeedZero) {
    auto w = NewWorld();
    // seed 1, 134775814, ... ; result is the upper half of seed * n
    EXPECT_EQ(RandomBelow(*w->game, 100), 0);           // seed 1
    EXPECT_EQ(w->game->RandomSeed, 1u);
    EXPECT_EQ(RandomBelow(*w->game, 100), 3);           // seed 134775814 * 100 >> 32
    EXPECT_EQ(w->game->RandomSeed, 134775814u);
    // Unsigned arithmetic wraps modulo 2^32, which repeats the generator's own seed step.
    uint32_t s = 134775814u * 134775813u + 1u;
    EXPECT_EQ(RandomBelow(*w->game, 1000), int32_t((uint64_t(s) * 1000u) >> 32));
}

TEST(RandomBelow, NonPositiveRangeGivesZeroButStillDraws) {
    auto w = NewWorld();
    EXPECT_EQ(RandomBelow(*w->game, 0), 0);
    EXPECT_EQ(RandomBelow(*w->game, -5), 0);
    // Two draws took the seed from 0 to 1 to 134775814.
    EXPECT_EQ(w->game->RandomSeed, 134775814u);
}

TEST(RandomBelow, StaysInRange) {
    auto w = NewWorld();
    for (int i = 0; i < 10000; ++i) {
        int v = RandomBelow(*w->game, 7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
    }
}

}  // namespace tv::test::world
