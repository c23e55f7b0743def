// A walk over the map by the robots' own way of moving: the straight step towards the target,
// and the local path search of the game (a 41 x 41 window round the robot, at most 20 sweeps)
// where the straight step is walled. Units that move are left out; buildings and towers stay.
#pragma once

#include <string>
#include <vector>

#include "world/world.h"

namespace tvmap {

struct WalkResult {
    bool arrived = false;
    int steps = 0;
    int x = 0, y = 0;  // where the walk ended
    std::string why;  // when not arrived: "no way", "no step", "too long"
};

WalkResult WalkProbe(const tv::Viewer& w, int fromX, int fromY, int toX, int toY);

// Walks from every base entrance to the nearest capture cells and base entrances, as the
// capturing robots go; one line per walk that does not arrive.
std::vector<std::string> WalkSurvey(const tv::Viewer& w, int factoriesPerBase = 4, int basesPerBase = 2);

}  // namespace tvmap
