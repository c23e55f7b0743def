// The rules a shipped map keeps (docs/MAPS.md), checked on loaded world tables.
#pragma once

#include <string>
#include <vector>

#include "world/world.h"

namespace tvmap {

struct CheckOptions {
    bool requireAllKinds = true;  // a factory of every product kind
};

// Every problem found, in words; empty when the map is sound. Uses w.MapMaxX / w.MapMaxY as the
// playable size.
std::vector<std::string> CheckMap(const tv::Viewer& w, const CheckOptions& opt = {});

// Cells reachable from (x, y) by orthogonal steps over cells a robot can walk on (Mask 10 or
// less, no building or tower), inside the cells the path search keeps open. Indexed x * 501 + y.
std::vector<uint8_t> Reachable(const tv::Viewer& w, int x, int y);

}  // namespace tvmap
