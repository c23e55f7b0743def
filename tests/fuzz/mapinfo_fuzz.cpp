// libFuzzer target: any text as a map's info file.
#include <cstdint>
#include <string>

#include "world/mapfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::WorldPtr w = tv::NewWorld();
    w->MapMaxX = 500;
    w->MapMaxY = 500;
    tv::ApplyMapInfo(*w, std::string(reinterpret_cast<const char*>(data), size));
    if (w->MapMaxX < 1 || w->MapMaxX > 500 || w->MapMaxY < 1 || w->MapMaxY > 500) __builtin_trap();
    return 0;
}
