/*
 * Loads map sets from disk into a fresh world and builds new ones from a recipe. A build runs in a
 * fixed order: generate the world, write the set, then resolve the mission and append its text to
 * the .inf. The mission comes last because its goals name cells, and only the finished map can
 * tell which base, factory or robot stands there. A mission that does not fit the map ends in a
 * std::runtime_error.
 */
#include "mapset.h"

#include <filesystem>

#include "generate.h"
#include "platform/disk_files.h"
#include <fstream>
#include <stdexcept>

#include "world/mapfiles.h"
#include "world/mission.h"

namespace tvmap {

tv::WorldPtr LoadMapFromDisk(const std::string& path) {
    std::filesystem::path p(path);
    std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    tv::DiskFiles files(folder);
    tv::WorldPtr w = tv::NewWorld();
    // Set before the loaders run, so that a size they read can replace it.
    w->game->MapMaxX = w->game->MapMaxY = tv::MapSize;
    std::string name = p.filename().string();
    tv::LoadMapSet(*w->game, files, name);
    tv::LoadMapInfo(*w->game, files, name);
    return w;
}

tv::MissionInfo ResolveMission(const MissionRecipe& m, const tv::Game& g) {
    tv::MissionInfo out;
    auto fail = [](const std::string& what, Point p) {
        throw std::runtime_error("mission: no " + what + " at [" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]");
    };
    // Table entries count from 1 and owner 0 marks an unused one, whose position must not match.
    // The return after fail is never reached, since fail throws.
    auto building = [&](const int32_t (*table)[tv::BuildingFields + 1], int count, Point p, const char* what) {
        for (int k = 1; k <= count; ++k)
            if (table[k][tv::BldOwner] != 0 && table[k][tv::BldX] == p.x && table[k][tv::BldY] == p.y) return k;
        fail(what, p);
        return 0;
    };
    for (const GoalEntry& e : m.goals) {
        if (out.goalCount >= tv::GoalCount) throw std::runtime_error("mission: too many goals");
        // The count goes up before it serves as the index, so goals[goalCount] is the newest goal
        // and the highest index used is GoalCount.
        int32_t* goal = out.goals[++out.goalCount];
        goal[1] = e.kind;
        goal[3] = e.kind == tv::GoalHoldBase ? e.value : 0;
        switch (e.kind) {
            case tv::GoalTakeBase:
            case tv::GoalHoldBase:
            case tv::GoalKeepBase: goal[2] = building(g.BaseTable, tv::BaseCount, e.at, "base"); break;
            case tv::GoalTakeFactory: goal[2] = building(g.FactoryTable, tv::FactoryCount, e.at, "factory"); break;
            case tv::GoalKeepRobot: {
                const bool inside = e.at.x >= 1 && e.at.x <= tv::MapSize && e.at.y >= 1 && e.at.y <= tv::MapSize;
                const int32_t code = inside ? g.MapLayers[tv::Occupant][e.at.x][e.at.y] : 0;
                // Occupant codes run in one block per side with the robots first, so 1 ..
                // RobotSlots are the robots of side 1.
                if (code < 1 || code > tv::RobotSlots) fail("robot of side 1", e.at);
                goal[2] = code;
                break;
            }
            default: goal[2] = e.value; break;
        }
    }
    if (m.hasParts) {
        out.parts = 0;
        // One bit per number: parts 0 and 3 give 1 | 8 = 9.
        for (int k : m.parts) out.parts |= int32_t(1) << k;
    }
    if (m.hasResearch) {
        out.research = 0;
        for (int k : m.research) out.research |= int32_t(1) << k;
    }
    out.resources = m.resources;
    out.upgrades = m.upgrades;
    out.strength = m.strength;
    out.credits = m.credits;
    std::string error;
    if (!tv::CheckMission(g, out, error)) throw std::runtime_error("mission: " + error);
    return out;
}

tv::WorldPtr BuildMap(const Recipe& r, const std::string& folder) {
    tv::WorldPtr w = tv::NewWorld();
    GenerateMap(r, *w);
    std::filesystem::create_directories(folder);
    const std::string path = (std::filesystem::path(folder) / r.name).string();
    tv::WriteMapSet(*w->game, path, r.info);
    if (r.mission.present) {
        if (!r.info) throw std::runtime_error("a mission needs its .inf");
        const std::string text = tv::MissionText(ResolveMission(r.mission, *w->game));
        // Appends, so the text goes behind what the .inf already holds; binary keeps the line ends
        // as they are.
        std::ofstream out(path + ".inf", std::ios::binary | std::ios::app);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + path + ".inf");
    }
    return w;
}

}  // namespace tvmap
