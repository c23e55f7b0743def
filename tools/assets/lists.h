// The image lists the game loads, each built by one function; items in the game's numbering.
#pragma once

#include <string>
#include <vector>

#include "formats/dxg.h"

namespace art {

using Items = std::vector<tv::Image>;

struct ListSpec {
    const char* file;
    Items (*build)(int threads);
};

Items BuildLand(int threads);
Items BuildWater(int threads);
Items BuildFoot1(int threads);
Items BuildFoot2(int threads);
Items BuildGuns(int threads);
Items BuildColours(int threads);
Items BuildObjects(int threads);
Items BuildAnimObjects(int threads);
Items BuildIcons(int threads);
Items BuildShots(int threads);
Items BuildBooms(int threads);
Items BuildFlags(int threads);
Items BuildMenu(int threads);
Items BuildCars(int threads);

// Every list in the order the builder writes them.
const std::vector<ListSpec>& AllLists();

// Side colours 1..6 (index 0 unused): blue, red, green, yellow, violet, orange.
struct Col;
Col SideColour(int side);

}  // namespace art
