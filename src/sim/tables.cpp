#include "sim/sim.h"

namespace tv {

// Placeholder until its rules land.
Step HeadingStep(int) { return {0, 0}; }
int TurnToward(int, int) { return 0; }
int CellDistance(int, int, int, int) { return 0; }
int LookDirection(int, int, int, int) { return 0; }
const uint8_t LookTable[19 * 19] = {};
int SightRadius(const World&) { return 2; }
void RevealSight(World&, int) {}
void RevealSquare(World&, int, int) {}
void RebuildVisibility(World&) {}

}  // namespace tv
