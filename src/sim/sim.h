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
int SightRadius(const Game& w);
void RevealSight(Game& w, int slot);
void RevealSquare(Game& w, int x, int y);
void RebuildVisibility(Game& w);

// ---- Simulation tick and the timers' steps ---------------------------------------------------
void SimulationTick(Game& w);
// The frame's tick of a game in progress: SimulationTick, counted.
void TickStep(Game& g);
// Timer 1: the animation counters (AnimB paces the repairs).
void AnimationStep(Game& g);
// Timer 2: two game minutes; the day, the weekday, and the week's income on its turn.
void ClockStep(Game& g);
// Timer 3: the slow counter and the computer sides' production.
void ProductionStep(Game& g);

// ---- The world's pace --------------------------------------------------------------------------
// The speeds a player may choose: 0.5x, 1x (the timers' own), 2x and 3x.
constexpr int SlowestSpeed = -1, FastestSpeed = 2;
// The clocks the speed paces by their steps an instant: timers 1 and 2 and the frame's tick.
// Timer 3 is paced by its period instead (Timer3Period): a base's second production at the
// same instant would find its gate taken by the first.
enum class PacedClock : uint8_t { Timer1 = 0, Timer2 = 1, Tick = 2 };
// The steps of a paced clock over two of its instants at `speed`: 1, 2, 4 or 6.
constexpr int SpeedHalves(int speed) { return speed < 0 ? 1 : 2 * (speed + 1); }
// The speed the world runs at: the game's while a game is in progress, 1x behind the menus.
int WorldSpeed(const Game& g);
// How many steps clock `c` takes at this instant of it, by the world's speed; at 0.5x every
// other instant takes one (the carry moves on).
int StepsDue(Game& g, PacedClock c);
// Timer 3's period at `speed`, in milliseconds: 8000, 4000, 2000 or 1333.
constexpr uint64_t Timer3Period(int speed) { return uint64_t(8000 / SpeedHalves(speed)); }

// ---- Robot orders and AI -----------------------------------------------------------------------
void RobotThink(Game& w, int side, int slot);
void MoveStep(Game& w, int heading, int side, int slot);

// ---- Path finding ------------------------------------------------------------------------------
constexpr int SearchRadius = 20;
enum class PathOutcome { NoWay, Step, NoStep };
struct PathResult {
    PathOutcome outcome = PathOutcome::NoStep;
    int dx = 0, dy = 0, heading = 0;
};
PathResult FindPath(Game& w, int side, int slot);
// The same search as built for the baseline instructions, whatever the processor has (FindPath
// takes wider vectors where there are); the tests hold both against the plain form.
PathResult FindPathBaseline(Game& w, int side, int slot);

// ---- Combat ------------------------------------------------------------------------------------
void FireShot(Game& w, int side, int slot, int stepX, int stepY);
void UpdateShots(Game& w);
void UpdateExplosions(Game& w);
void DemolitionBlast(Game& w, int x, int y);

// ---- Targeting and guard towers ----------------------------------------------------------------
void LookAndFire(Game& w, int side, int slot);
// Fire range of a unit from its side's research: robots 4 .. 9, towers 6 or 9.
int FireRange(const Game& w, int side, int slot);

// ---- Factories, bases and economy --------------------------------------------------------------
void UpdateBuildings(Game& w);
void ProduceRobot(Game& w, int base);

// Hundredths of a cell a new robot on the chassis (1..4) advances per tick; research rows
// ResearchAntigravSpeed and ResearchHyperdrive make the antigrav faster.
int32_t ChassisSpeed(const Game& w, int side, int chassis);
// What buying one of those two rows sets for the side's antigrav robots already built: their own
// rule, weaker than a new robot's.
int32_t AntigravRefitSpeed(const Game& w, int side);

// The parts of a new robot: chassis 1..4, weapon codes of mounts 1..3 (0 empty), electronics
// and biochip 0/1.
struct RobotDesign {
    int32_t chassis;
    int32_t guns[3];
    int32_t electronics, biochip;
};
// Fills the slot's record as a new robot standing at (x, y), full life, heading 1, order hold,
// its target and its home its own cell, and enters it in the Occupant layer. Returns the record.
int32_t* PlaceNewRobot(Game& w, int side, int slot, const RobotDesign& design, int32_t x, int32_t y);
void WeeklyIncome(Game& w);

// ---- The end of a game -------------------------------------------------------------------------
// Whether side s holds a base, a robot or a tower.
bool SideHolds(const Game& g, int side);
// Called at the end of each game start: which sides take part, side 1's tallies from zero.
void BeginGameTally(Game& g);
// Side 1's robots destroyed since the game began.
int32_t RobotsLost(const Game& g);
enum class GameOutcome : uint8_t { Undecided, Won, Lost };
// Side 1 holds no base, no robot and no tower: lost; no other side that began the game holds
// any: won. Only when side 1 began the game with something, and at least one other side did
// for a victory; never while paused. A decided game records its day in EndDay.
GameOutcome DecideOutcome(Game& g);

// ---- Ambient traffic: a viewer's own, drawn from its cosmetic stream ----------------------
// How many draws a car may take to find a road cell before it is left out.
constexpr int CarPlacementDraws = 200000;
void PlaceCars(Viewer& w);
void MoveCars(Viewer& w);

}  // namespace tv
