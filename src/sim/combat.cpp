#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
void FireShot(World&, int, int, int, int) {}
void UpdateShots(World&) {}
void UpdateExplosions(World&) {}
void DemolitionBlast(World&, int, int) {}
UnitRef DecodeUnitCode(int) { return {0, 0}; }

}  // namespace tv
