// libFuzzer target: a damaged map set (see EditedMapSet) as `tarvoss-map` reads it: the summary,
// the check, the overview, a sketch of one view and the walks.
#include <cstdint>

#include "check.h"
#include "harness.h"
#include "overview.h"
#include "probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::WorldPtr w = tv::NewWorld();
    static tv::DiskFiles none("/nonexistent");
    tv::fuzz::MemoryFiles files(none);
    tv::fuzz::PutMapSet(files, "f.map", tv::fuzz::EditedMapSet(data, size));
    w->game->MapMaxX = w->game->MapMaxY = tv::MapSize;
    try {
        tv::LoadMapSet(*w->game, files, "f.map");
    } catch (const tv::GameError&) {
        return 0;
    }
    tv::LoadMapInfo(*w->game, files, "f.map");
    tvmap::MapSummary(*w);
    tvmap::CheckMap(*w, {});
    tvmap::RenderOverview(*w, 1, {{w->ViewX, w->ViewY}});
    int vx = size > 2 ? int(int8_t(data[1])) * 4 : 1, vy = size > 3 ? int(int8_t(data[2])) * 4 : 1;
    tvmap::RenderViewSketch(*w, vx, vy);
    tvmap::WalkSurvey(*w, 1, 1);
    return 0;
}
