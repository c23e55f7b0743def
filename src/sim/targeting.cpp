#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
void LookAndFire(World&, int, int) {}

}  // namespace tv
