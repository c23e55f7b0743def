// Simulation and AI: headings, distances and sight; the tick; robot orders; path search;
// combat; targeting and towers; bases, factories and the economy; the ambient cars.
#pragma once

#include <cstdint>

#include "world/cells.h"
#include "world/world.h"

namespace tv {

// ---- Direction, distance and sight tables -----------------------------------------------------
struct Step {
    int dx, dy;
};
// The cell step of heading 1..8 (0, 0 for anything else).
Step HeadingStep(int heading);
int TurnToward(int current, int wanted);
int LookDirection(int ownX, int ownY, int targetX, int targetY);
extern const uint8_t LookTable[19 * 19];
int SightRadius(const World& w);
void RevealSight(World& w, int slot);
void RevealSquare(World& w, int x, int y);
void RebuildVisibility(World& w);

// ---- Simulation tick ---------------------------------------------------------------------------
void SimulationTick(World& w);

// ---- Robot orders and AI -----------------------------------------------------------------------
void RobotThink(World& w, int side, int slot);
void MoveStep(World& w, int heading, int side, int slot);

// ---- Path finding ------------------------------------------------------------------------------
constexpr int SearchRadius = 20;
enum class PathOutcome { NoWay, Step, NoStep };
struct PathResult {
    PathOutcome outcome = PathOutcome::NoStep;
    int dx = 0, dy = 0, heading = 0;
};
PathResult FindPath(World& w, int side, int slot);

// ---- Combat ------------------------------------------------------------------------------------
void FireShot(World& w, int side, int slot, int stepX, int stepY);
void UpdateShots(World& w);
void UpdateExplosions(World& w);
void DemolitionBlast(World& w, int x, int y);

// ---- Targeting and guard towers ----------------------------------------------------------------
void LookAndFire(World& w, int side, int slot);
// Fire range of a unit from its side's research: robots 4 .. 9, towers 6 or 9.
int FireRange(const World& w, int side, int slot);

// ---- Factories, bases and economy --------------------------------------------------------------
void UpdateBuildings(World& w);
void ProduceRobot(World& w, int base);
void WeeklyIncome(World& w);

// ---- Ambient traffic ---------------------------------------------------------------------------
// How many draws a car may take to find a road cell before it is left out.
constexpr int CarPlacementDraws = 200000;
void PlaceCars(World& w);
void MoveCars(World& w);

}  // namespace tv
