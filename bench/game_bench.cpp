// Whole-game figures on the build's data folder: the headless loop against real time, start-up to
// the first title frame, the tick of the default world after ten minutes of play, and the
// visibility upkeep of one of its ticks (the squares seen in the tick against the whole layer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <time.h>

#include "bench_support.h"

#include "app/app.h"
#include "app/hash.h"
#include "app/netgame.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/saves.h"
#include "formats/dxg.h"
#include "platform/silent_media.h"
#include "platform/user_files.h"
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

// What a network game's every hash tick (one in 25) adds to the lockstep's own turns: the copy of
// the game kept for a desync report, and the hash, on the default world after ten minutes.
void BM_NetHashTick(benchmark::State& st) {
    auto r = DefaultWorldAfterTenMinutes(st);
    if (!r) return;
    Game& g = *r->world().game;
    std::unique_ptr<Game> kept;
    CopyGame(g, kept);
    for (auto _ : st) {
        CopyGame(g, kept);
        benchmark::DoNotOptimize(GameHash(g));
    }
}
BENCHMARK(BM_NetHashTick)->Unit(benchmark::kMicrosecond);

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

// An autosave of the default world after ten minutes of play, in its three parts: the game
// taken into memory (arg 0: what the frame must do itself), the body packed into the file (arg
// 1) and the file written atomically, synced to the disk (arg 2).
void BM_AutosaveParts(benchmark::State& st) {
    auto r = DefaultWorldAfterTenMinutes(st);
    if (!r) return;
    Viewer& w = r->world();
    const int part = int(st.range(0));
    const SaveImage image = TakeSaveImage(w);
    const std::vector<uint8_t> file = PackSave(image);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarvoss_bench_auto.sav";
    for (auto _ : st) {
        if (part == 0) {
            benchmark::DoNotOptimize(TakeSaveImage(w));
        } else if (part == 1) {
            benchmark::DoNotOptimize(PackSave(image));
        } else {
            std::string error;
            if (!WriteFileAtomically(path, file.data(), file.size(), error)) {
                st.SkipWithError(error.c_str());
                break;
            }
        }
    }
    std::filesystem::remove(path);
    st.counters["body_bytes"] = double(image.body.size());
    st.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_AutosaveParts)->ArgName("part")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A replay of the default world's first ten minutes (the quick start, every side left to itself),
// recorded into the temporary folder once for every benchmark that plays it, and removed at the
// end of the program; empty, with the benchmark skipped, when it could not be recorded.
std::string RecordTenMinutes(benchmark::State& st, const std::string& data) {
    struct Recording {
        std::filesystem::path path;
        bool ok = false;
        ~Recording() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove(path, ec);
        }
    };
    static Recording rec;
    if (rec.path.empty()) {
        rec.path = std::filesystem::temp_directory_path() / "tarvoss_bench_replay.tvr";
        ScenarioRunner r(data);
        std::ostringstream out;
        const std::string script = "record " + rec.path.string() + "\nms 9000\ncall StartDefaultWorld\nms 600000\n";
        rec.ok = r.Start() && r.RunScript(script, out, out) == 0;
    }
    if (!rec.ok) {
        st.SkipWithError("the recording did not run");
        return {};
    }
    return rec.path.string();
}

// Verifying that replay: how many times faster than the game played it.
void BM_ReplayVerify(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    const std::string path = RecordTenMinutes(st, data);
    if (path.empty()) return;
    int64_t ticks = 0;
    for (auto _ : st) {
        const ReplayCheck c = CheckReplay(data, path);
        if (c.status != 0) {
            st.SkipWithError(c.error.c_str());
            break;
        }
        ticks = c.ticks;
    }
    st.counters["ticks"] = double(ticks);
    // Ten minutes of play for each verification.
    st.counters["x_real_time"] = benchmark::Counter(600.0 * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayVerify)->Iterations(3)->Unit(benchmark::kMillisecond);

// One minute of that verification (arg: the minute, from 1), as the difference of the replay
// played up to its end and up to its start: the cost moves with the fights, and the world after
// ten minutes (BM_DefaultWorldTick) is not its average.
void BM_ReplayVerifyMinute(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    const std::string path = RecordTenMinutes(st, data);
    if (path.empty()) return;
    constexpr int64_t StepsAMinute = 60 * 1000 / 5;  // timer 1 steps of five milliseconds
    const int64_t minute = st.range(0);
    int64_t ticks = 0;
    // The thread's own processor time: on a shared machine the wall clock of two long runs
    // differs by more than a minute's cost.
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    for (auto _ : st) {
        const double t0 = cpu();
        const ReplayCheck before = CheckReplay(data, path, (minute - 1) * StepsAMinute);
        const double t1 = cpu();
        const ReplayCheck upTo = CheckReplay(data, path, minute * StepsAMinute);
        const double t2 = cpu();
        ticks = upTo.ticks - before.ticks;
        st.SetIterationTime(std::max(0.0, (t2 - t1) - (t1 - t0)));
    }
    st.counters["ticks"] = double(ticks);
    st.counters["us_a_tick"] = benchmark::Counter(double(ticks) * double(st.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayVerifyMinute)->ArgName("minute")->DenseRange(1, 10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
