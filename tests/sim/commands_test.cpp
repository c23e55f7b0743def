// Commands: the rules behind them go by the side a command names and touch no other side, and
// their bytes come back as they went, or are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sim/commands.h"
#include "sim/sim.h"
#include "support/null_world.h"

namespace tv::test::sim {
namespace {

// Every side with the same stocks, prices and a base of its own at (20 + 40 s, 50).
GamePtr Stocked() {
    GamePtr g = NewGame();
    g->MapMaxX = g->MapMaxY = MapSize;
    for (int s = 1; s <= SideCount; ++s) {
        g->SideStock[s][Credits] = 100000;
        for (int k = 1; k <= PartKinds; ++k) {
            g->SideStock[s][StockOf(k)] = 10;
            g->PartPrice[s][k] = 100 + k;
        }
        g->BaseTable[s][BldOwner] = s;
        g->BaseTable[s][BldX] = 20 + 40 * s;
        g->BaseTable[s][BldY] = 50;
    }
    for (int r = 1; r <= UpgradeRows; ++r) {
        g->UpgradeTable[r][UpgAvail] = 1;
        g->UpgradeTable[r][UpgCredits] = 500;
        g->UpgradeTable[r][UpgText] = r;
    }
    return g;
}

std::vector<int32_t> SideRecord(const Game& g, int s) {
    std::vector<int32_t> r(std::begin(g.SideStock[s]), std::end(g.SideStock[s]));
    r.insert(r.end(), std::begin(g.AssemblySlots[s]), std::end(g.AssemblySlots[s]));
    r.insert(r.end(), std::begin(g.UpgradeFlags[s]), std::end(g.UpgradeFlags[s]));
    for (int slot = 1; slot <= SlotCount; ++slot) r.insert(r.end(), std::begin(g.ROBOTS[s][slot]), std::end(g.ROBOTS[s][slot]));
    return r;
}

TEST(Commands, ARobotAssembledAndReleasedBySideThreeTouchesSideThreeAlone) {
    GamePtr g = Stocked();
    std::vector<std::vector<int32_t>> before;
    for (int s = 0; s <= SideCount; ++s) before.push_back(s ? SideRecord(*g, s) : std::vector<int32_t>{});
    const CommandKind steps[] = {CommandKind::MountChassis, CommandKind::MountWeapon, CommandKind::InstallElectronics,
                                 CommandKind::InstallBiochip};
    const int32_t args[] = {3, 2, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ApplyCommand(*g, {3, steps[i], args[i]}), CommandOutcome::Done) << i;
    EXPECT_EQ(g->SideStock[3][Credits], 100000 - (103 + 106 + 111 + 112));
    EXPECT_EQ(ApplyCommand(*g, {3, CommandKind::ReleaseRobot, 3}), CommandOutcome::Done);
    EXPECT_EQ(g->ROBOTS[3][1][Foot], 3);
    EXPECT_EQ(g->ROBOTS[3][1][X], 20 + 40 * 3 - 1);
    EXPECT_EQ(g->MapLayers[Occupant][20 + 40 * 3 - 1][50], 2 * 500 + 1);
    EXPECT_EQ(g->AssemblySlots[3][AsmChassis], 0);
    EXPECT_EQ(ApplyCommand(*g, {3, CommandKind::BuyResearch, ResearchSniper}), CommandOutcome::Done);
    EXPECT_EQ(g->UpgradeFlags[3][ResearchSniper], 1);
    EXPECT_EQ(ApplyCommand(*g, {3, CommandKind::SetOrder, 1, OrderScout}), CommandOutcome::Done);
    EXPECT_EQ(g->ROBOTS[3][1][Order], OrderScout);
    for (int s = 1; s <= SideCount; ++s) {
        if (s == 3) continue;
        EXPECT_EQ(SideRecord(*g, s), before[size_t(s)]) << "side " << s;
    }
}

TEST(Commands, TheRulesRefuseWhatTheSideMayNotDo) {
    GamePtr g = Stocked();
    ApplyCommand(*g, {2, CommandKind::MountChassis, 1});
    ApplyCommand(*g, {2, CommandKind::MountWeapon, 1});
    // A robot leaves only through a gate of its own side's base.
    EXPECT_EQ(ApplyCommand(*g, {2, CommandKind::ReleaseRobot, 4}), CommandOutcome::Refused);
    EXPECT_EQ(ApplyCommand(*g, {2, CommandKind::ReleaseRobot, 0}), CommandOutcome::Refused);
    EXPECT_EQ(ApplyCommand(*g, {2, CommandKind::ReleaseRobot, BaseCount + 1}), CommandOutcome::Refused);
    EXPECT_EQ(g->ROBOTS[2][1][Life], 0);
    g->SideStock[5][Credits] = 0;
    EXPECT_EQ(ApplyCommand(*g, {5, CommandKind::MountChassis, 2}), CommandOutcome::Unaffordable);
    EXPECT_EQ(ApplyCommand(*g, {5, CommandKind::BuyResearch, 3}), CommandOutcome::Unaffordable);
    struct Case {
        Command c;
    } refused[] = {
        {{1, CommandKind::MountChassis, 0}}, {{1, CommandKind::MountChassis, 5}},
        {{1, CommandKind::MountWeapon, 7}},  {{1, CommandKind::MountWeapon, -1}},
        {{1, CommandKind::BuyResearch, 0}},  {{1, CommandKind::BuyResearch, UpgradeRows + 1}},
        {{1, CommandKind::SetOrder, 0, 2}},  {{1, CommandKind::SetOrder, SlotCount + 1, 2}},
        {{1, CommandKind::SetOrder, 3, 8}},  {{1, CommandKind::Pause, 2}},
        {{0, CommandKind::MountChassis, 1}}, {{7, CommandKind::MountChassis, 1}},
        {{1, CommandKind::InstallBiochip}},  // no electronics on the stand
    };
    const GamePtr copy = Stocked();
    *copy = *g;
    for (const Case& k : refused) {
        EXPECT_EQ(ApplyCommand(*g, k.c), CommandOutcome::Refused) << int(k.c.kind) << " " << k.c.a;
        EXPECT_EQ(std::memcmp(g->SideStock, copy->SideStock, sizeof g->SideStock), 0);
        EXPECT_EQ(std::memcmp(g->AssemblySlots, copy->AssemblySlots, sizeof g->AssemblySlots), 0);
    }
}

// The speed is one person's choice: a game several people play stays at the timers' own pace.
TEST(Commands, TheSpeedTakesItsFourValuesWhereOnePersonPlays) {
    struct Case {
        uint8_t people;
        int speed;
        CommandOutcome outcome;
        int after;  // the game's speed afterwards, from 0
    } cases[] = {
        {0x02, -1, CommandOutcome::Done, -1},   {0x02, 2, CommandOutcome::Done, 2},
        {0x00, 1, CommandOutcome::Done, 1},     // the world behind the menus
        {0x02, -2, CommandOutcome::Refused, 0}, {0x02, 3, CommandOutcome::Refused, 0},
        {0x06, 1, CommandOutcome::Refused, 0},  {0x42, -1, CommandOutcome::Refused, 0},
    };
    for (const Case& c : cases) {
        GamePtr g = NewGame();
        g->PeopleSides = c.people;
        EXPECT_EQ(ApplyCommand(*g, {1, CommandKind::SetSpeed, c.speed}), c.outcome) << int(c.people) << " " << c.speed;
        EXPECT_EQ(g->Speed, c.after) << int(c.people) << " " << c.speed;
    }
}

// Each instant of a paced clock runs its step as often as the speed says; at 0.5x every other
// instant runs one, each clock on its own count. Timer 3 comes sooner or later instead.
TEST(Speed, EachInstantRunsTheStepsOfItsSpeed) {
    struct Case {
        int speed;
        std::vector<int> steps;  // over six instants of one clock
        uint64_t timer3;
    } cases[] = {
        {-1, {0, 1, 0, 1, 0, 1}, 8000},
        {0, {1, 1, 1, 1, 1, 1}, 4000},
        {1, {2, 2, 2, 2, 2, 2}, 2000},
        {2, {3, 3, 3, 3, 3, 3}, 1333},
    };
    for (const Case& c : cases) {
        GamePtr g = NewGame();
        g->GameSides = 0x06;  // a game in progress
        g->Speed = int8_t(c.speed);
        std::vector<int> ticks, timer2;
        for (int k = 0; k < 6; ++k) {
            ticks.push_back(StepsDue(*g, PacedClock::Tick));
            // Timer 2 at every other tick's instant: its carry is its own.
            if (k % 2 == 0) timer2.push_back(StepsDue(*g, PacedClock::Timer2));
        }
        EXPECT_EQ(ticks, c.steps) << c.speed;
        EXPECT_EQ(timer2, std::vector<int>(c.steps.begin(), c.steps.begin() + 3)) << c.speed;
        EXPECT_EQ(Timer3Period(c.speed), c.timer3);
        // Behind the menus, with no game in progress, the world keeps the timers' own pace.
        g->GameSides = 0;
        EXPECT_EQ(WorldSpeed(*g), 0);
        EXPECT_EQ(StepsDue(*g, PacedClock::Tick), 1);
    }
}

TEST(Commands, TheBytesOfEveryCommandComeBackAsTheyWent) {
    std::mt19937 rng(21);
    std::vector<uint8_t> stream;
    std::vector<Command> sent;
    for (int i = 0; i < 2000; ++i) {
        Command c;
        c.side = uint8_t(1 + rng() % SideCount);
        c.kind = CommandKind(1 + rng() % CommandKindCount);
        const int32_t edge[] = {0, 1, -1, INT32_MAX, INT32_MIN, 127, 128, -64, -65};
        c.a = rng() % 3 == 0 ? edge[rng() % 9] : int32_t(rng());
        c.b = rng() % 3 == 0 ? edge[rng() % 9] : int32_t(rng() % 1000);
        const size_t at = stream.size();
        EncodeCommand(c, stream);
        EXPECT_LE(stream.size() - at, MaxCommandBytes);
        sent.push_back(c);
    }
    size_t at = 0;
    for (const Command& c : sent) {
        Command got;
        size_t used = 0;
        std::string error;
        ASSERT_TRUE(DecodeCommand(stream.data() + at, stream.size() - at, got, used, error)) << error;
        EXPECT_EQ(got, c);
        at += used;
    }
    EXPECT_EQ(at, stream.size());
}

TEST(Commands, BytesThatAreNoWholeCommandAreRefused) {
    std::vector<uint8_t> good;
    EncodeCommand({4, CommandKind::SetOrder, 300, -7}, good);
    // Every cut of a whole command.
    for (size_t n = 0; n < good.size(); ++n) {
        Command c;
        size_t used = 0;
        std::string error;
        EXPECT_FALSE(DecodeCommand(good.data(), n, c, used, error)) << n;
        EXPECT_FALSE(error.empty());
    }
    const std::vector<std::vector<uint8_t>> bad = {
        {2, 1, 1, 0, 0},                          // another format
        {1, 0, 1, 0, 0},                          // no kind
        {1, CommandKindCount + 1, 1, 0, 0},       // an unknown kind
        {1, 255, 1, 0, 0},
        {1, 1, 0, 0, 0},                          // no side
        {1, 1, SideCount + 1, 0, 0},
        {1, 1, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0},  // a varint longer than five bytes
        {1, 1, 1, 0xff, 0xff, 0xff, 0xff, 0x7f, 0},        // a fifth byte past 32 bits
    };
    for (const auto& b : bad) {
        Command c;
        size_t used = 0;
        std::string error;
        EXPECT_FALSE(DecodeCommand(b.data(), b.size(), c, used, error)) << int(b[1]);
    }
}

}  // namespace
}  // namespace tv::test::sim
