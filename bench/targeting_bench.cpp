// Target search of LookAndFire: the plain form against the one the game runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sim/reference_targeting.h"
#include "sim/sim.h"
#include "sim/targeting.h"
#include "support/null_world.h"
#include "world/world.h"

namespace {

struct Scene {
    tv::WorldPtr world = tv::test::NullWorld();
    struct Seeker {
        int side, x, y;
    };
    std::vector<Seeker> seekers;

    // Units scattered over the map with the given share of occupied cells (in thousandths).
    // hot: the seekers keep to a 40 x 40 corner, so the cells they read stay in the cache.
    Scene(int perMille, bool hot) {
        tv::Viewer& w = *world;
        std::mt19937 rng(7);
        for (int x = 1; x <= tv::MapSize; ++x) {
            for (int y = 1; y <= tv::MapSize; ++y) {
                if (int(rng() % 1000) >= perMille) continue;
                const int side = int(rng() % 6) + 1, slot = int(rng() % 500) + 1;
                w.game->MapLayers[tv::Occupant][x][y] = (side - 1) * 500 + slot;
                w.game->ROBOTS[side][slot][tv::X] = x;
                w.game->ROBOTS[side][slot][tv::Y] = y;
            }
        }
        const unsigned span = hot ? 40 : 500;
        const int first = hot ? 100 : 1;
        for (int i = 0; i < 4096; ++i)
            seekers.push_back({int(rng() % 6) + 1, int(rng() % span) + first, int(rng() % span) + first});
    }
};

template <bool Fast>
void Search(benchmark::State& state) {
    Scene scene(int(state.range(0)), state.range(2) != 0);
    const int r = int(state.range(1));
    size_t i = 0;
    for (auto _ : state) {
        const auto& s = scene.seekers[i++ & 4095];
        tv::TargetChoice t = Fast ? tv::SearchTarget(*scene.world->game, s.side, s.x, s.y, r)
                                  : tv::test::sim::reference::SearchTarget(*scene.world->game, s.side, s.x, s.y, r);
        benchmark::DoNotOptimize(t);
    }
}

void Args(benchmark::internal::Benchmark* b) {
    for (int hot : {0, 1})
        for (int density : {0, 20, 200})
            for (int r : {4, 9}) b->Args({density, r, hot});
    b->ArgNames({"per_mille", "range", "hot"});
}

void BM_TargetSearchPlain(benchmark::State& state) { Search<false>(state); }
void BM_TargetSearchFast(benchmark::State& state) { Search<true>(state); }
BENCHMARK(BM_TargetSearchPlain)->Apply(Args);
BENCHMARK(BM_TargetSearchFast)->Apply(Args);

}  // namespace

namespace {

// The unit pass's search on a battle's layout: every unit on its own cell on a grid of the given
// spacing (2: packed, 9: spread over the map), six sides mixed; each seeker stands on a unit's
// cell. The pass stays open, so the blocks are read once and the figure is the search alone.
struct Battle {
    tv::WorldPtr world = tv::test::NullWorld();
    std::vector<Scene::Seeker> seekers;

    explicit Battle(int spacing) {
        tv::Game& g = *world->game;
        std::mt19937 rng(11);
        const int first = spacing == 2 ? 100 : 4;
        int n = 0;
        for (int slot = 1; slot <= tv::SlotCount; ++slot)
            for (int side = 1; side <= tv::SideCount; ++side, ++n) {
                const int x = first + (n % 55) * spacing, y = first + (n / 55) * spacing;
                g.ROBOTS[side][slot][tv::X] = x;
                g.ROBOTS[side][slot][tv::Y] = y;
                g.MapLayers[tv::Occupant][x][y] = tv::UnitCode(side, slot);
                seekers.push_back({side, x, y});
            }
        std::shuffle(seekers.begin(), seekers.end(), rng);
        tv::BeginTargetPass(g);
    }
};

enum class Form { Plain, InPass, InPassBaseline };

template <Form F>
void BattleSearch(benchmark::State& state) {
    Battle battle(int(state.range(0)));
    tv::Game& g = *battle.world->game;
    const int r = int(state.range(1));
    size_t i = 0;
    for (auto _ : state) {
        const auto& s = battle.seekers[i++ % battle.seekers.size()];
        tv::TargetChoice t = F == Form::Plain    ? tv::SearchTarget(g, s.side, s.x, s.y, r)
                             : F == Form::InPass ? tv::SearchTargetInPass(g, s.side, s.x, s.y, r)
                                                 : tv::SearchTargetInPassBaseline(g, s.side, s.x, s.y, r);
        benchmark::DoNotOptimize(t);
    }
}

void BattleArgs(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{2, 9}, {4, 9}})->ArgNames({"spacing", "range"});
}

void BM_BattleSearchPlain(benchmark::State& state) { BattleSearch<Form::Plain>(state); }
void BM_BattleSearchInPass(benchmark::State& state) { BattleSearch<Form::InPass>(state); }
void BM_BattleSearchInPassBaseline(benchmark::State& state) { BattleSearch<Form::InPassBaseline>(state); }
BENCHMARK(BM_BattleSearchPlain)->Apply(BattleArgs);
BENCHMARK(BM_BattleSearchInPass)->Apply(BattleArgs);
BENCHMARK(BM_BattleSearchInPassBaseline)->Apply(BattleArgs);

}  // namespace
