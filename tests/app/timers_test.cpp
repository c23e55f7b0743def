/*
 * Drives the three timer handlers by hand, one call per tick, on worlds from NullWorld, so no real
 * time passes. Timer1 steps the animation counters, Timer2 the clock and the cars, and Timer3 the
 * slow counter and robot production. The tests check where the counters wrap, how minutes carry
 * into hours, days and weeks, and which of these stop while the game is paused or on an end
 * screen.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/app.h"
#include "support/null_world.h"

namespace tv::test::app {
namespace {

TEST(Timer1, CountersCycleThroughTheirRanges) {
    auto w = tv::test::NullWorld();
    int seenE[4] = {};
    // One full common period of 21, 10, 20 and 19 ticks is long; check each cycle length.
    for (int t = 1; t <= 420; ++t) {
        Timer1Timer(*w);
        if (t % 21 == 0) {
            EXPECT_EQ(w->game->AnimA, 0) << t;
        }
        if (t % 10 == 0) {
            EXPECT_EQ(w->game->AnimB, 0) << t;
        }
        if (t % 20 == 0) {
            EXPECT_EQ(w->game->AnimC, 0) << t;
        }
        if (t % 19 == 0) {
            EXPECT_EQ(w->game->AnimD, 0) << t;
        }
        ASSERT_LE(w->game->AnimA, 20);
        ASSERT_LE(w->game->AnimB, 9);
        ASSERT_LE(w->game->AnimC, 19);
        ASSERT_LE(w->game->AnimD, 18);
        // Must stop the test on a larger value, because AnimE indexes the four-element seenE next.
        ASSERT_LE(w->game->AnimE, 3);
        ++seenE[w->game->AnimE];
    }
    // AnimE steps when AnimB becomes 1 and 5: after 1 tick, then 4, then 6 more.
    auto w2 = tv::test::NullWorld();
    std::vector<int> steps;
    int last = 0;
    for (int t = 1; t <= 21; ++t) {
        Timer1Timer(*w2);
        if (w2->game->AnimE != last) steps.push_back(t);
        last = w2->game->AnimE;
    }
    // AnimB repeats every 10 ticks, so it is 1 at ticks 1, 11 and 21, and 5 at ticks 5 and 15.
    EXPECT_EQ(steps, (std::vector<int>{1, 5, 11, 15, 21}));
    for (int n : seenE) EXPECT_GT(n, 0);
}

TEST(Timer2, TheClockCountsEvenMinutesAndTurnsTheWeek) {
    auto w = tv::test::NullWorld();
    w->game->Weekday = 1;
    std::set<int> minutes;
    // Thirty ticks of two minutes make one hour: the minutes run 2, 4 and so on to 58, then 0,
    // giving 30 different values.
    for (int i = 0; i < 30; ++i) {
        Timer2Timer(*w);
        minutes.insert(w->game->Minute);
    }
    EXPECT_EQ(w->game->Hour, 1);
    EXPECT_EQ(w->game->Minute, 0);
    EXPECT_EQ(minutes.size(), 30u);
    for (int m : minutes) EXPECT_EQ(m % 2, 0);

    // Sunday 23:58 -> Monday 00:00 with the day counted.
    w->game->Weekday = 7;
    w->game->Hour = 23;
    w->game->Minute = 58;
    w->game->DayCount = 41;
    Timer2Timer(*w);
    EXPECT_EQ(w->game->Weekday, 1);
    EXPECT_EQ(w->game->Hour, 0);
    EXPECT_EQ(w->game->Minute, 0);
    EXPECT_EQ(w->game->DayCount, 42);
}

TEST(Timer2, TheFirstWeekTurnsOnTheSeventhMidnight) {
    auto w = tv::test::NullWorld();
    w->game->Weekday = 1;
    int rollovers = 0, turned = 0;
    // A day is 720 ticks of two minutes. The ten extra ticks carry the loop past the seventh
    // midnight, so a second turn right after it would be noticed.
    for (int tick = 0; tick < 7 * 720 + 10; ++tick) {
        int before = w->game->Weekday;
        Timer2Timer(*w);
        // Counted before the week check, so the midnight that turns day 7 into day 1 is itself
        // included in the seven.
        if (w->game->Hour == 0 && w->game->Minute == 0) ++rollovers;
        if (before == 7 && w->game->Weekday == 1) {
            ++turned;
            EXPECT_EQ(rollovers, 7);
        }
    }
    EXPECT_EQ(turned, 1);
}

TEST(Timer2, CarsOffStopsOnlyTheCars) {
    auto w = tv::test::NullWorld();
    w->CarsOn = 0;
    w->CarPlaced[1] = 1;
    w->CarTable[1][CarX] = 5;
    w->CarTable[1][CarOffX] = 10;
    Timer2Timer(*w);
    EXPECT_EQ(w->CarTable[1][CarOffX], 10);
    // The minute moved, which shows that the tick ran and only the car was held back.
    EXPECT_EQ(w->game->Minute, 2);
    w->CarsOn = 1;
    Timer2Timer(*w);
    EXPECT_EQ(w->CarTable[1][CarOffX], 15);
}

TEST(Timers, APauseAndTheEndScreensStopTheClockTheCarsAndProductionButNotTheAnimation) {
    for (const auto& [state, paused] : {std::pair{MapView, 1}, std::pair{VictoryScreen, 0}, std::pair{DefeatScreen, 0}}) {
        auto w = tv::test::NullWorld();
        w->GameState = uint8_t(state);
        w->game->Paused = uint8_t(paused);
        w->CarsOn = 1;
        w->CarPlaced[1] = 1;
        w->CarTable[1][CarX] = 5;
        w->CarTable[1][CarOffX] = 10;
        w->game->BaseTable[1][BldOwner] = 2;
        // Sunday 23:58 is chosen because a single tick that got through would change the minute,
        // hour and weekday together.
        w->game->Minute = 58, w->game->Hour = 23, w->game->Weekday = 7;
        w->game->SideStock[2][Credits] = 1000000;
        // Side 2 owns a base and has ample credits and parts, so a missing robot can only be due
        // to the stopped game, not to a shortage.
        for (int k = 1; k <= PartKinds; ++k) w->game->SideStock[2][StockOf(k)] = 5;
        w->game->BaseTable[1][BldX] = w->game->BaseTable[1][BldY] = 50;
        // Taken after the setup; an unchanged seed shows that the stopped timers drew no random
        // numbers from the game.
        const uint32_t seed = w->game->RandomSeed;
        Timer1Timer(*w);
        Timer2Timer(*w);
        Timer3Timer(*w);
        EXPECT_EQ(w->game->AnimA, 1) << "the pictures and the notice keep their animation";
        EXPECT_EQ(w->game->Minute, 58);
        EXPECT_EQ(w->game->Weekday, 7);
        EXPECT_EQ(w->CarTable[1][CarOffX], 10);
        EXPECT_EQ(w->game->SlowTicks, 0);
        EXPECT_EQ(w->game->ROBOTS[2][1][Life], 0) << "no robot built";
        EXPECT_EQ(w->game->SideStock[2][Credits], 1000000);
        EXPECT_EQ(w->game->RandomSeed, seed);
        // Both are reset because the rows stop the game in different ways. The same world must
        // then move on at once: 23:58 becomes 00:00 and the robot is built at the first slow tick.
        w->game->Paused = 0;
        w->GameState = MapView;
        Timer2Timer(*w);
        Timer3Timer(*w);
        EXPECT_EQ(w->game->Minute, 0);
        EXPECT_EQ(w->game->SlowTicks, 1);
        EXPECT_EQ(w->game->ROBOTS[2][1][Life], 100);
    }
}

TEST(Timer3, TheSlowCounterIsAByte) {
    auto w = tv::test::NullWorld();
    // The largest value a byte holds, so one more tick must wrap to 0 rather than reach 256.
    w->game->SlowTicks = 255;
    Timer3Timer(*w);
    EXPECT_EQ(w->game->SlowTicks, 0);
}

}  // namespace
}  // namespace tv::test::app
