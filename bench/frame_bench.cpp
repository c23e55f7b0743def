// Whole frames (DXTimer1Timer: every pass of the screen and the tick) of each screen on the
// default world with the real data folder, and the single passes of the heaviest screens.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

#include "app/runner.h"
#include "platform/disk_files.h"
#include "render/render.h"
#include "sim/sim.h"
#include "ui/ui.h"
#include "world/texts.h"

namespace tv {
namespace {

// The default world started from the main menu as a player does, then the screen `state` opened
// the way its click opens it, with the panels slid fully in.
std::unique_ptr<ScenarioRunner> Screen(const std::string& data, int state) {
    auto r = std::make_unique<ScenarioRunner>(data);
    if (!r->Start()) return nullptr;
    std::ostringstream out;
    std::string script = "ms 300\nset GameState 5\nmouse 350 285\nframes 3\nclick\nframes 2\n";
    switch (state) {
        case 2: script += "set SelectedIndex 1\nset PanelTable 5 1 0\nset PanelTable 1 1 1\n"; break;
        case 3: script += "set SelectedIndex 7\nset PanelTable 2 1 1\nset PanelTable 6 1 1\n"; break;
        case 4: script += "set SelectedIndex 1\nset PanelTable 5 1 0\nset PanelTable 3 1 1\n"; break;
        case 13: script += "set SelectedIndex 1\nset PanelTable 5 1 0\nset PanelTable 7 1 1\n"; break;
        case 14: script += "set SelectedIndex 1\nset PanelTable 5 1 0\nset PanelTable 8 1 1\n"; break;
        default: break;
    }
    script += "set GameState " + std::to_string(state) + "\n";
    // The pointer rests in the middle, away from the scrolling edges and the menu items.
    script += "mouse 400 300\n";
    // A frame of the intro ends it after two slow ticks; no slow tick runs inside the loop below.
    script += state == 6 ? "frames 1\n" : "frames 12\n";
    if (r->RunScript(script, out, out) != 0) return nullptr;
    return r;
}

// The screen, or nothing with the benchmark marked skipped.
std::unique_ptr<ScenarioRunner> ScreenOrSkip(benchmark::State& st, int state) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return nullptr;
    auto r = Screen(data, state);
    if (!r) st.SkipWithError("start-up against the data folder failed");
    return r;
}

void BM_Frame(benchmark::State& st) {
    const int state = int(st.range(0));
    auto r = ScreenOrSkip(st, state);
    if (!r) return;
    Viewer& w = r->world();
    int left = 0;
    for (auto _ : st) {
        DXTimer1Timer(w);
        if (w.GameState != state) {  // a selection that died or the intro timing out
            ++left;
            w.GameState = uint8_t(state);
        }
    }
    st.counters["left_screen"] = left;
    st.counters["frames_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->ArgName("GameState")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Arg(9)->Arg(10)
    ->Arg(11)->Arg(12)->Arg(13)->Arg(14)
    ->Unit(benchmark::kMicrosecond);

// The yardstick of the frame's figures: one copy of the whole 800 x 600 picture.
void BM_CopyPicture(benchmark::State& st) {
    std::vector<uint16_t> from(size_t(ScreenW) * ScreenH, 1), to(from.size());
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMicrosecond);

// One pass alone on a prepared screen.
enum Pass { Terrain_, Objects_, Panels_, HudText_, Backdrop_, Tick_ };

void BM_Pass(benchmark::State& st) {
    const int state = int(st.range(0));
    const Pass pass = Pass(st.range(1));
    auto r = ScreenOrSkip(st, state);
    if (!r) return;
    Viewer& w = r->world();
    for (auto _ : st) {
        switch (pass) {
            case Terrain_: DrawTerrain(w); break;
            case Objects_: DrawWorldObjects(w); break;
            case Panels_: DrawPanels(w); break;
            case HudText_: PutHudText(w); break;
            case Backdrop_: DrawTitleBackdrop(w); break;
            case Tick_: SimulationTick(*w.game); break;
        }
        w.GameState = uint8_t(state);
    }
}
BENCHMARK(BM_Pass)->ArgNames({"GameState", "pass"})
    ->ArgsProduct({{1, 13}, {Terrain_, Objects_, Panels_, HudText_, Tick_}})
    ->Args({5, Backdrop_})->Args({5, HudText_})->Args({2, Panels_})->Args({2, HudText_})
    ->Unit(benchmark::kMicrosecond);

// The text pass of a screen in Russian (0, no catalogue) and in English (1): what the translation
// call adds to each text.
void BM_HudTextLanguage(benchmark::State& st) {
    const int state = int(st.range(0));
    auto r = ScreenOrSkip(st, state);
    if (!r) return;
    Viewer& w = r->world();
    std::string err;
    if (!SetLanguage(w, *w.platform->files, st.range(1) ? "en" : "ru", err)) {
        st.SkipWithError(err.c_str());
        return;
    }
    for (auto _ : st) {
        PutHudText(w);
        w.GameState = uint8_t(state);
    }
}
BENCHMARK(BM_HudTextLanguage)->ArgNames({"GameState", "english"})
    ->ArgsProduct({{2, 3, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The translation call alone, on every message of the catalogue and on a text it lacks.
void BM_Tr(benchmark::State& st) {
    const std::string data = DataFolderOrSkip(st);
    if (data.empty()) return;
    WorldPtr w = NewWorld();
    DiskFiles files(data);
    std::string err;
    if (!SetLanguage(*w, files, "en", err)) {
        st.SkipWithError("no English catalogue in the data folder");
        return;
    }
    const char* texts[] = {"Радар", "Всего баз:%1$d", "Держать позицию", "(Добавляет дополнительные кредиты)",
                           "мир 6ти завоевателей.map"};
    size_t k = 0, chars = 0;
    for (auto _ : st) {
        chars += Tr(*w, texts[k]).size();
        k = (k + 1) % std::size(texts);
    }
    benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_Tr);

}  // namespace
}  // namespace tv
