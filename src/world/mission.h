// The campaign's missions: what a mission map's .inf asks of the player (its goals, the parts and
// research allowed, the resources and the computer sides' strength), checked like every value of
// a map file, and the campaign's table of missions in their order.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "world/world.h"

namespace tv {

// A mission as its .inf gives it, before it is put into the game.
struct MissionInfo {
    int32_t goals[GoalCount + 1][4] = {};  // [k][1..3]: kind, a, b; rows 1 .. goalCount
    int goalCount = 0;
    int32_t parts = AllowAll;     // bit k: side 1 may mount part kind k
    int32_t research = AllowAll;  // bit r: side 1 may buy research row r
    int resources = 1;            // the setup's start resource tables (1 .. 4) for every side
    int upgrades = 1;             // the setup's start research choice (1 .. 5) for every side
    int strength = 1;             // the setup's difficulty (1 .. 4) for the computer sides
    int32_t credits = -1;         // side 1's credits at the start; -1: those of `resources`
};

// Reads the [mission] section of an .inf. False, with the reason in `error`, for a section that
// is missing, a key it does not know, a value out of its range or a goal it cannot read.
bool ParseMission(const std::string& iniText, MissionInfo& out, std::string& error);
// ParseMission of the map's .inf, read through `f`; a missing or unreadable file is refused too.
bool ReadMission(Files& f, const std::string& map, MissionInfo& out, std::string& error);
// The [mission] section for `m`, as ParseMission reads it back.
std::string MissionText(const MissionInfo& m);
// Every goal names what the loaded map holds (a base, a factory, a side, a robot of side 1) and
// at least one goal can be met: a mission of only "keep alive" goals could never be won.
bool CheckMission(const Game& g, const MissionInfo& m, std::string& error);
// Puts the goals and the rules of `m` into the game as mission `number` (the start's last step,
// after the map, the stocks and the research are set).
void ApplyMission(Game& g, const MissionInfo& m, int number);

// The cell of what goal row `goal` (a base, a factory, side 1's robot) names; (0, 0) for a goal
// of no one place or a number that names nothing.
void GoalCell(const Game& g, const int32_t* goal, int& x, int& y);

// What a goal asks, as its .inf names it ("take_base"), or null for a kind that is none.
const char* GoalKindName(int kind);

// ---- The campaign -------------------------------------------------------------------------------
struct MissionEntry {
    const char* map;       // the map set in the data folder
    const char* title;     // N_: translated where shown
    const char* briefing;  // N_: a few sentences of the war, lines parted by '\n'
};
constexpr int CampaignMissions = 8;
// Mission n (1 .. CampaignMissions), or null.
const MissionEntry* FindMission(int n);

}  // namespace tv
