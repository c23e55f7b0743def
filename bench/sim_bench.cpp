// The simulation's hot paths: one whole tick of a crowded battle, the path search in its worst
// layouts (the literal form against the game's), and the visibility rebuild.
#include <benchmark/benchmark.h>

#include <random>

#include "sim/reference.h"
#include "sim/sim.h"
#include "support/null_world.h"
#include "world/world.h"

namespace tv {
namespace {

// All 3000 slots alive: six sides interleaved on a grid two cells apart, so every unit has
// enemies of several sides within range. Robots carry one to three guns and the orders the
// computer gives (scout, hunt, capture); bases and factories stand around the field.
// spread: the grid nine cells apart, over the whole map, so most windows hold one or two units.
void BuildBattle(Viewer& w, bool spread = false) {
    ResetWorld(w);
    w.game->MapMaxX = w.game->MapMaxY = MapSize;
    w.GameState = MapView;
    w.ViewX = w.ViewY = 150;
    for (int s = 1; s <= SideCount; ++s)
        for (int r = 1; r <= UpgradeRows; ++r) w.game->UpgradeFlags[s][r] = (s + r) % 3 == 0;
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    constexpr int Across = 55;
    const int Spacing = spread ? 9 : 2, Left = spread ? 4 : 100, Top = spread ? 4 : 100;
    int n = 0;
    for (int slot = 1; slot <= SlotCount; ++slot)
        for (int side = 1; side <= SideCount; ++side, ++n) {
            int x = Left + (n % Across) * Spacing, y = Top + (n / Across) * Spacing;
            int32_t* u = w.game->ROBOTS[side][slot];
            u[Life] = u[MaxLife] = 100;
            u[X] = u[HomeX] = x;
            u[Y] = u[HomeY] = y;
            u[R] = u[TurretR] = pick(1, 8);
            u[Gun1] = pick(1, 5);
            u[Gun2] = pick(0, 5);
            u[Gun3] = pick(0, 5);
            u[Equip1] = u[Equip2] = pick(0, 1);
            if (slot <= RobotSlots) {
                u[Foot] = pick(1, 4);
                u[Speed] = u[Foot] == 2 ? 5 : u[Foot] == 3 ? 20 : 10;
                u[Order] = pick(1, 5);
                u[TargetX] = pick(2, MapSize - 3);
                u[TargetY] = pick(2, MapSize - 3);
            }
            w.game->MapLayers[Occupant][x][y] = (side - 1) * SlotCount + slot;
        }
    for (int k = 1; k <= BaseCount; ++k) {
        int x = 60 + 20 * k, y = 80;
        w.game->BaseTable[k][BldOwner] = (k - 1) % SideCount + 1;
        w.game->BaseTable[k][BldX] = x;
        w.game->BaseTable[k][BldY] = y;
        w.game->MapLayers[Occupant][x][y] = BaseCode + k;
    }
    for (int k = 1; k <= FactoryCount; ++k) {
        int x = 60 + 3 * k, y = 240 + (k % 4) * 5;
        w.game->FactoryTable[k][BldOwner] = (k - 1) % SideCount + 1;
        w.game->FactoryTable[k][BldX] = x;
        w.game->FactoryTable[k][BldY] = y;
        w.game->FactoryTable[k][FactProduct] = (k - 1) % PartKinds + 1;
        w.game->MapLayers[Occupant][x][y] = FactoryCode + k;
    }
    // Scattered rocks to walk around.
    for (int i = 0; i < 4000; ++i) {
        int x = pick(2, MapSize - 1), y = pick(2, MapSize - 1);
        if (w.game->MapLayers[Occupant][x][y] == 0) w.game->MapLayers[Mask][x][y] = 11;
    }
}

void BM_SimulationTick_Battle(benchmark::State& state) {
    auto pristine = tv::test::NullWorld();
    BuildBattle(*pristine, state.range(1) != 0);
    pristine->game->PlainTargetSearch = state.range(0) != 0;
    auto w = tv::test::NullWorld();
    CopyWorld(*w, *pristine);
    int ticks = 0;
    int alive = 0;
    for (auto _ : state) {
        if (ticks == 100) {  // the battle thins out; start it again
            state.PauseTiming();
            CopyWorld(*w, *pristine);
            ticks = 0;
            state.ResumeTiming();
        }
        SimulationTick(*w->game);
        ++ticks;
    }
    for (int s = 1; s <= SideCount; ++s) alive += w->game->SideCounts[s][CountRobots] + w->game->SideCounts[s][CountTowers];
    state.counters["alive"] = alive;
}
// plain_targets:1 searches every target by the plain form, for the ratio of the two.
BENCHMARK(BM_SimulationTick_Battle)
    ->ArgNames({"plain_targets", "spread"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// ---- Path search layouts ----------------------------------------------------------------------

enum Layout { OpenGround, BoxedIn, WalledOff, Serpentine, Scattered, OnTarget };

void BuildLayout(Viewer& w, Layout layout) {
    ResetWorld(w);
    w.game->MapMaxX = w.game->MapMaxY = MapSize;
    int32_t* u = w.game->ROBOTS[2][1];
    u[Life] = 100;
    u[X] = u[Y] = 250;
    u[TargetX] = u[TargetY] = 268;
    w.game->MapLayers[Occupant][250][250] = 501;
    auto wall = [&](int x, int y) { w.game->MapLayers[Mask][x][y] = 11; };
    switch (layout) {
        case OpenGround: break;
        case OnTarget: u[TargetX] = u[TargetY] = 250; break;
        case BoxedIn:
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx || dy) wall(250 + dx, 250 + dy);
            break;
        case WalledOff:  // the target lies in a sealed room: the wave fills the rest and stops
            for (int i = 256; i <= 266; ++i) wall(i, 256), wall(i, 266), wall(256, i), wall(266, i);
            u[TargetX] = u[TargetY] = 261;
            break;
        case Serpentine:  // the wave must turn at every wall end; reached late
            for (int x = 234; x <= 266; x += 4) {
                bool gapTop = ((x - 234) / 4) % 2 == 0;
                for (int y = 232; y <= 268; ++y)
                    if (gapTop ? y > 233 : y < 267) wall(x, y);
            }
            u[TargetX] = 232;
            u[TargetY] = 268;
            break;
        case Scattered: {
            std::mt19937 rng(5);
            for (int x = 228; x <= 272; ++x)
                for (int y = 228; y <= 272; ++y)
                    if (rng() % 100 < 35 && (x != 250 || y != 250)) wall(x, y);
            u[TargetX] = 231;
            u[TargetY] = 269;
            break;
        }
    }
}

template <bool Literal>
void BM_FindPath(benchmark::State& state) {
    auto w = tv::test::NullWorld();
    BuildLayout(*w, static_cast<Layout>(state.range(0)));
    w->SelectedIndex = 1;
    PathResult r{};
    for (auto _ : state) {
        r = Literal ? test::sim::reference::FindPath(*w->game, 2, 1) : FindPath(*w->game, 2, 1);
        benchmark::DoNotOptimize(r);
    }
    state.counters["outcome"] = static_cast<int>(r.outcome);
    state.counters["heading"] = r.heading;
}
#define LAYOUTS ->Arg(OpenGround)->Arg(BoxedIn)->Arg(WalledOff)->Arg(Serpentine)->Arg(Scattered)->Arg(OnTarget)
// The fast search as built for the baseline instructions (the game takes AVX2 where there is).
void BM_FindPath_Baseline(benchmark::State& state) {
    auto w = tv::test::NullWorld();
    BuildLayout(*w, static_cast<Layout>(state.range(0)));
    w->SelectedIndex = 1;
    PathResult r{};
    for (auto _ : state) {
        r = FindPathBaseline(*w->game, 2, 1);
        benchmark::DoNotOptimize(r);
    }
    state.counters["outcome"] = static_cast<int>(r.outcome);
    state.counters["heading"] = r.heading;
}
BENCHMARK(BM_FindPath<true>)->Name("BM_FindPath_Literal") LAYOUTS;
BENCHMARK(BM_FindPath<false>)->Name("BM_FindPath_Fast") LAYOUTS;
BENCHMARK(BM_FindPath_Baseline) LAYOUTS;

template <bool Literal>
void BM_RebuildVisibility(benchmark::State& state) {
    auto w = tv::test::NullWorld();
    w->game->UpgradeFlags[1][2] = 1;
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) w->game->MapLayers[Visibility][x][y] = (x * 7 + y) % 3;
    for (auto _ : state) {
        if (Literal)
            test::sim::reference::RebuildVisibility(*w->game);
        else
            RebuildVisibility(*w->game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RebuildVisibility<true>)->Name("BM_RebuildVisibility_Literal")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildVisibility<false>)->Name("BM_RebuildVisibility_Fast")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tv
