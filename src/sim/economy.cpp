#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
void UpdateBuildings(World&) {}
void ProduceRobot(World&, int) {}
void WeeklyIncome(World&) {}

}  // namespace tv
