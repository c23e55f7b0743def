// Reading and writing a map set on disk for the tool.
#pragma once

#include <string>

#include "recipe.h"
#include "world/mission.h"
#include "world/world.h"

namespace tvmap {

// Loads path (the terrain file) and its companions with the game's own loader; the playable size
// is 500 x 500 unless the .inf says otherwise.
tv::WorldPtr LoadMapFromDisk(const std::string& path);

// The recipe's mission on the generated map: the cells its goals name turned into the numbers of
// the bases, factories and robots there; throws when a cell holds nothing of the kind.
tv::MissionInfo ResolveMission(const MissionRecipe& m, const tv::Game& g);

// Builds the recipe's map and writes its set into the folder; returns the world.
tv::WorldPtr BuildMap(const Recipe& r, const std::string& folder);

}  // namespace tvmap
