// Whole-game figures on the build's data folder: the headless loop against real time, start-up to
// the first title frame, the tick of the default world after ten minutes of play, and the
// visibility upkeep of one of its ticks (the squares seen in the tick against the whole layer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "bench_support.h"

#include "app/app.h"
#include "app/hash.h"
#include "app/replay.h"
#include "app/runner.h"
#include "formats/dxg.h"
#include "platform/silent_media.h"
#include "sim/sim.h"

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

// The title for nine seconds, the quick start from the main menu, a minute on the default world:
// the same script as bench/headless_loop.txt.
constexpr const char* LoopScript = "ms 9000\nmouse 350 285\nframes 3\nclick\nms 60000\n";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Virtual time over wall time of the loop, run as `tarvoss --headless` runs it (no screenshot in
// the script, so no frame is kept).
void BM_HeadlessLoop(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    double wall = 0, virt = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        ScenarioRunner r(data);
        r.platform().display.keepFrames = false;
        std::ostringstream out;
        if (!r.Start() || r.RunScript(LoopScript, out, out) != 0) {
            st.SkipWithError("the loop script failed");
            return;
        }
        wall += Ms(Clock::now() - t0);
        virt += double(r.platform().clock.NowMs());
    }
    st.counters["virtual_ms"] = virt / double(st.iterations());
    st.counters["wall_ms"] = wall / double(st.iterations());
    st.counters["times_real_time"] = virt / wall;
}
BENCHMARK(BM_HeadlessLoop)->Iterations(3)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame of the title: start-up reads every list, the sounds and
// the face.
void BM_StartUpToTitleFrame(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    for (auto _ : st) {
        ScenarioRunner r(data);
        std::ostringstream out;
        if (!r.Start() || r.RunScript("frames 1\n", out, out) != 0) {
            st.SkipWithError("start-up failed");
            return;
        }
        benchmark::DoNotOptimize(r.platform().display.presented);
    }
}
BENCHMARK(BM_StartUpToTitleFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

// The default world after ten minutes of play with every side left to itself: the timers run
// (production, income, cars) and the tick runs once per 20 ms, without drawing.
// Null, with the benchmark skipped and told why, when there is no data folder or it did not start.
std::unique_ptr<ScenarioRunner> DefaultWorldAfterTenMinutes(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return nullptr;
    auto r = std::make_unique<ScenarioRunner>(data);
    std::ostringstream out;
    bool ok = r->Start() && r->RunScript("call StartDefaultWorld\nactive 0\n", out, out) == 0;
    for (int second = 0; ok && second < 600; second += 4) ok = r->RunScript("ms 4000\ntick 200\n", out, out) == 0;
    if (!ok) {
        st.SkipWithError("the default world did not start");
        return nullptr;
    }
    return r;
}

void BM_DefaultWorldTick(benchmark::State& st) {
    auto r = DefaultWorldAfterTenMinutes(st);
    if (!r) return;
    Viewer& w = r->world();
    const WorldPtr start = NewWorld();
    CopyWorld(*start, w);
    int ticks = 0;
    for (auto _ : st) {
        if (++ticks == 3000) {  // a minute of play; then the same minute again
            st.PauseTiming();
            CopyWorld(w, *start);
            ticks = 0;
            st.ResumeTiming();
        }
        SimulationTick(*w.game);
    }
    int alive = 0;
    for (int s = 1; s <= SideCount; ++s) alive += w.game->SideCounts[s][CountRobots] + w.game->SideCounts[s][CountTowers];
    st.counters["alive"] = alive;
}
BENCHMARK(BM_DefaultWorldTick)->Unit(benchmark::kMicrosecond);

// The game hash of the default world after ten minutes of play.
void BM_GameHash(benchmark::State& st) {
    auto r = DefaultWorldAfterTenMinutes(st);
    if (!r) return;
    const Game& g = *r->world().game;
    for (auto _ : st) benchmark::DoNotOptimize(GameHash(g));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(sizeof(Game)));
}
BENCHMARK(BM_GameHash)->Unit(benchmark::kMicrosecond);

// The upkeep at the start of a tick, after the marks of a tick of the default world: the squares
// marked since the last upkeep (arg 0) or, invalidated first, the whole layer (arg 1). Only the
// upkeep is timed; the marks are made again before each run.
void BM_VisibilityUpkeep(benchmark::State& st) {
    auto r = DefaultWorldAfterTenMinutes(st);
    if (!r) return;
    Viewer& w = r->world();
    const bool whole = st.range(0) == 1;
    int squares = 0;
    for (auto _ : st) {
        RebuildVisibility(*w.game);
        for (int slot = 1; slot <= SlotCount; ++slot)
            if (w.game->ROBOTS[1][slot][Life] > 0) RevealSight(*w.game, slot);
        UpdateBuildings(*w.game);  // reveals around side 1's bases and factories
        squares = w.game->SeenCount;
        if (whole) InvalidateVisibility(*w.game);
        const auto t0 = Clock::now();
        RebuildVisibility(*w.game);
        st.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    st.counters["squares"] = squares;
}
BENCHMARK(BM_VisibilityUpkeep)->ArgName("whole_layer")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A track's length as the silent player reads it on opening: from the frame headers (arg 0) or by
// decoding every frame (arg 1).
void BM_TrackLength(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    std::ifstream f(std::filesystem::path(data) / "mp3" / "a1.mp3", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    const bool decoded = st.range(0) == 1;
    int64_t ms = 0;
    for (auto _ : st) benchmark::DoNotOptimize(ms = decoded ? Mp3LengthMsDecoded(bytes) : Mp3LengthMs(bytes));
    st.counters["length_ms"] = double(ms);
}
BENCHMARK(BM_TrackLength)->ArgName("decoded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The row index of every picture of the largest start-up list (foot2.dxg), eight pixels a step
// (plain:0) or a pixel at a time (plain:1).
void BM_IndexRows(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    std::ifstream f(std::filesystem::path(data) / "foot2.dxg", std::ios::binary);
    std::vector<Image> list = DecodeImageList({std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()});
    const bool plain = st.range(0) == 1;
    for (auto _ : st)
        for (Image& img : list) {
            if (plain) IndexRowsPlain(img);
            else IndexRows(img);
            benchmark::DoNotOptimize(img.rows.data());
        }
}
BENCHMARK(BM_IndexRows)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Verifying a replay of the default world's first ten minutes (the quick start, every side left to
// itself): how many times faster than the game played it.
void BM_ReplayVerify(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarvoss_bench_replay.tvr";
    {
        ScenarioRunner r(data);
        std::ostringstream out;
        const std::string script = "record " + path.string() + "\nms 9000\ncall StartDefaultWorld\nms 600000\n";
        if (!r.Start() || r.RunScript(script, out, out) != 0) {
            st.SkipWithError("the recording did not run");
            return;
        }
    }
    int64_t ticks = 0;
    for (auto _ : st) {
        const ReplayCheck c = CheckReplay(data, path.string());
        if (c.status != 0) {
            st.SkipWithError(c.error.c_str());
            break;
        }
        ticks = c.ticks;
    }
    std::filesystem::remove(path);
    st.counters["ticks"] = double(ticks);
    // Ten minutes of play for each verification.
    st.counters["x_real_time"] = benchmark::Counter(600.0 * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayVerify)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
