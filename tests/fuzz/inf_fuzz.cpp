// libFuzzer target: any text as a map's info file, read the way a custom start reads it.
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::WorldPtr w = tv::NewWorld();
    static tv::DiskFiles none("/nonexistent");
    w->game->MapMaxX = 500;
    w->game->MapMaxY = 500;
    tv::fuzz::MemoryFiles files(none);
    files.files["x.map.inf"] = std::vector<uint8_t>(data, data + size);
    tv::LoadMapInfo(*w->game, files, "x.map");
    if (w->game->MapMaxX < 1 || w->game->MapMaxX > 500 || w->game->MapMaxY < 1 || w->game->MapMaxY > 500) __builtin_trap();
    return 0;
}
