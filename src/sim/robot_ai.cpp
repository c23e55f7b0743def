#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
void RobotThink(World&, int, int) {}
void MoveStep(World&, int, int, int) {}

}  // namespace tv
