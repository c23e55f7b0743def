#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
void SimulationTick(World&) {}

}  // namespace tv
