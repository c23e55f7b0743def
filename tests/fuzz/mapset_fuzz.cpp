// libFuzzer target: a damaged map set (see EditedMapSet) started as a custom game, one frame of
// every screen's passes, then a few hundred ticks of play with the timers.
#include <cstdint>
#include <memory>

#include "app/app.h"
#include "harness.h"
#include "platform/headless/headless.h"
#include "sim/sim.h"

namespace {

using namespace tv;

struct Rig {
    HeadlessPlatform hp{fuzz::DataFolder()};
    fuzz::MemoryFiles files{hp.files};
    Program game;
    WorldPtr started = NewWorld();  // the world after start-up, copied back before every input
    Rig() {
        hp.errors.quiet = true;
        game.platform = hp.platform;
        game.platform.files = &files;
        if (!RunSequence(*game.world, [this] { FormCreate(*game.world); })) throw GameError("start-up failed");
        CopyWorld(*started, *game.world);
    }
};

constexpr int Screens[] = {MapView,      BaseScreen,     UnitScreen, ResearchScreen, MainMenu,
                           IntroScreen,  GameTypeMenu,   MapList,    NewGameSetup,   OptionsMenu,
                           GameMenu,     RadarScreen,    StatisticsScreen};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig* rig = new Rig;
    Viewer& w = *rig->game.world;
    CopyWorld(w, *rig->started);
    fuzz::PutMapSet(rig->files, "fuzz.map", fuzz::EditedMapSet(data, size));
    w.MapName = "fuzz.map";
    if (!RunSequence(w, [&w] { StartCustomGame(w); })) return 0;
    for (int screen : Screens) {
        w.GameState = uint8_t(screen);
        RunSequence(w, [&w] { FrameDispatch(w); });
    }
    w.GameState = MapView;
    for (int tick = 1; tick <= 200; ++tick) {
        RunSequence(w, [&w] { Timer2Timer(w); });
        RunSequence(w, [&w] { Timer2Timer(w); });
        RunSequence(w, [&w] { SimulationTick(*w.game); });
        if (tick % 100 == 0) RunSequence(w, [&w] { Timer3Timer(w); });
    }
    return 0;
}
