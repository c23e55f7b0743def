#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
PathResult FindPath(World&, int, int) { return {}; }

}  // namespace tv
