// The two map overviews, literal and fast, and the other panel passes, on a busy random map.
#include <benchmark/benchmark.h>

#include <random>

#include "render/fixture.h"
#include "render/radar.h"
#include "render/render.h"

namespace {

using tv::test::render::RenderFixture;

// Cells drawn at random: 30 % blocked, 20 % road, 10 % units, nothing predictable.
struct BusyMap : RenderFixture {
    // Each benchmark here builds its own map before its timed loop, so filling the cells costs
    // nothing in the figures.
    explicit BusyMap(bool clustered = false) {
        StandardLists();
        StartPositions();
        // The fixed seed gives the same cells on every construction, so the literal and the fast
        // drawing are timed on equal maps.
        std::mt19937 rng(7);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int x = 1; x <= tv::MapSize; ++x)
            for (int y = 1; y <= tv::MapSize; ++y) {
                // The mask goes by whole ten by ten blocks: x 23, y 37 gives 2 + 3 = 5 and is
                // blocked, x 23, y 47 gives 2 + 4 = 6 and is open.
                if (clustered) {
                    // Woods in blocks, a road every 25 rows and columns, a few units.
                    w.game->MapLayers[tv::Mask][x][y] = (x / 10 + y / 10) % 5 == 0 ? 11 : 0;
                    w.game->MapLayers[tv::Terrain][x][y] = x % 25 == 0 || y % 25 == 0 ? 24 : 3;
                    // Five of 1000 values pass, so about one cell in 200 is occupied. The codes
                    // run over six sides of 500 slots: 1203 is side 3, slot 203.
                    w.game->MapLayers[tv::Occupant][x][y] = pick(0, 999) < 5 ? pick(1, 3000) : 0;
                    continue;
                }
                // The three layers are drawn independently, so one cell may be blocked, a road and
                // occupied at once.
                w.game->MapLayers[tv::Mask][x][y] = pick(0, 99) < 30 ? 11 : 0;
                w.game->MapLayers[tv::Terrain][x][y] = pick(0, 99) < 20 ? 24 : 3;
                w.game->MapLayers[tv::Occupant][x][y] = pick(0, 99) < 10 ? pick(1, 3000) : 0;
            }
        w.ViewX = w.ViewY = 200;
        // Only the positions are set here; a benchmark that goes through DrawPanels sets PanelOpen
        // itself.
        w.PanelTable[tv::HudBarPanel][tv::PanelPos] = 650;
        w.PanelTable[tv::RadarPanel][tv::PanelPos] = 0;
    }
};

void BM_WorldMapLiteral(benchmark::State& st) {
    BusyMap m;
    for (auto _ : st) {
        tv::DrawWorldMapLiteral(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldMapLiteral)->Unit(benchmark::kMicrosecond);

// The map does not change between iterations, which is the easy case for a picture kept from the
// last frame; BM_WorldMapEveryFrameNew is the opposite one.
void BM_WorldMap(benchmark::State& st) {
    BusyMap m;
    for (auto _ : st) {
        tv::DrawWorldMap(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldMap)->Unit(benchmark::kMicrosecond);

// The worst case for the map kept between frames: two maps drawn in turn, so every block differs.
void BM_WorldMapEveryFrameNew(benchmark::State& st) {
    BusyMap a, b(true);
    bool first = true;
    for (auto _ : st) {
        tv::DrawWorldMap(first ? a.w : b.w);
        // The maps alternate, so the time reported is the mean of a random and a clustered map.
        first = !first;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldMapEveryFrameNew)->Unit(benchmark::kMicrosecond);

void BM_WorldMapLiteralClustered(benchmark::State& st) {
    BusyMap m(true);
    for (auto _ : st) {
        tv::DrawWorldMapLiteral(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldMapLiteralClustered)->Unit(benchmark::kMicrosecond);

void BM_WorldMapClustered(benchmark::State& st) {
    BusyMap m(true);
    for (auto _ : st) {
        tv::DrawWorldMap(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldMapClustered)->Unit(benchmark::kMicrosecond);

void BM_RadarLiteral(benchmark::State& st) {
    BusyMap m;
    for (auto _ : st) {
        tv::DrawRadarLiteral(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RadarLiteral)->Unit(benchmark::kMicrosecond);

void BM_Radar(benchmark::State& st) {
    BusyMap m;
    for (auto _ : st) {
        tv::DrawRadar(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Radar)->Unit(benchmark::kMicrosecond);

// The radar screen's whole panels pass: radar panel and whole map, side bar and its radar.
void BM_PanelsRadarScreen(benchmark::State& st) {
    BusyMap m;
    m.w.GameState = tv::RadarScreen;
    m.w.PanelTable[tv::RadarPanel][tv::PanelOpen] = 1;
    m.w.PanelTable[tv::HudBarPanel][tv::PanelOpen] = 1;
    for (auto _ : st) {
        tv::DrawPanels(m.w);
        benchmark::ClobberMemory();
    }
    // Past the loop, so outside the timing.
    m.w.PanelTable[tv::RadarPanel][tv::PanelOpen] = 0;
}
BENCHMARK(BM_PanelsRadarScreen)->Unit(benchmark::kMicrosecond);

// The base screen: panel, twelve part icons, construction bars and preview.
void BM_PanelsBaseScreen(benchmark::State& st) {
    BusyMap m;
    m.w.GameState = tv::BaseScreen;
    m.w.PanelTable[tv::BasePanel][tv::PanelOpen] = 1;
    m.w.PanelTable[tv::BasePanel][tv::PanelPos] = 0;
    // The constructor left the radar panel at 0, where the base panel now stands; 800 is past the
    // edge of the 800 x 600 picture.
    m.w.PanelTable[tv::RadarPanel][tv::PanelPos] = 800;
    for (auto _ : st) {
        tv::DrawPanels(m.w);
        // Drawn after the panels, so that the build screen's parts land on top of them; the figure
        // covers both calls.
        tv::DrawBuildScreen(m.w);
        benchmark::ClobberMemory();
    }
    m.w.PanelTable[tv::BasePanel][tv::PanelOpen] = 0;
    m.w.PanelTable[tv::BasePanel][tv::PanelPos] = -900;
}
BENCHMARK(BM_PanelsBaseScreen)->Unit(benchmark::kMicrosecond);

void BM_TitleBackdrop(benchmark::State& st) {
    BusyMap m;
    m.w.GameState = tv::MainMenu;
    m.w.MouseX = 400, m.w.MouseY = 300;
    for (auto _ : st) {
        // Set again before each draw, so every iteration starts from the same fade level whatever
        // the last one left.
        m.w.FadeLevel = 100;
        tv::DrawTitleBackdrop(m.w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TitleBackdrop)->Unit(benchmark::kMicrosecond);

}  // namespace
