// libFuzzer target: any text as a map's info file, read the way a custom start reads it, and
// its mission the way a mission's start reads it: what reads must write and read back the same.
#include <cstdint>
#include <string>

#include "harness.h"
#include "world/mission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::WorldPtr w = tv::NewWorld();
    static tv::DiskFiles none("/nonexistent");
    w->game->MapMaxX = 500;
    w->game->MapMaxY = 500;
    tv::fuzz::MemoryFiles files(none);
    files.files["x.map.inf"] = std::vector<uint8_t>(data, data + size);
    tv::LoadMapInfo(*w->game, files, "x.map");
    if (w->game->MapMaxX < 1 || w->game->MapMaxX > 500 || w->game->MapMaxY < 1 || w->game->MapMaxY > 500) __builtin_trap();
    tv::MissionInfo m, again;
    std::string error;
    if (tv::ReadMission(files, "x.map", m, error)) {
        if (m.goalCount < 1 || m.goalCount > tv::GoalCount) __builtin_trap();
        (void)tv::CheckMission(*w->game, m, error);
        const std::string text = tv::MissionText(m);
        if (!tv::ParseMission(text, again, error) || tv::MissionText(again) != text) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
