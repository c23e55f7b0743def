#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/world.h"

namespace tv {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The screen of a view and two cells round it: a unit there is in the picture or walking into it.
bool NearScreen(int vx, int vy, int x, int y) {
    const int dx = x - vx, dy = y - vy, m = 2;
    return dx + dy >= -m && dx + dy <= 20 + m && dx - dy >= -8 - m && dx - dy <= 8 + m;
}

struct ViewTally {
    int shots = 0, explosions = 0, hurt = 0;
    std::size_t mostSides = 0;
};

// The first minute of the built demonstration map, run by the game as start-up loads it (the
// title, then the main menu with the world running behind it), dumped every 4 s.
TEST(BuiltMaps, DemoMapSidesFightInEveryTourViewInTheFirstMinute) {
    const fs::path out = fs::temp_directory_path() / ("tarvoss_demo_battle_" + std::to_string(::getpid()));
    fs::create_directories(out);
    const int dumps = 15;
    {
        std::ofstream script(out / "run.tvs");
        for (int i = 1; i <= dumps; ++i) script << "ms 4000\ndump " << (out / ("d" + std::to_string(i) + ".json")).string() << "\n";
    }
    const std::string cmd = std::string(TV_GAME_EXE) + " --headless --data '" + TV_DATA_DIR + "' --script '" +
                            (out / "run.tvs").string() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const int views[5][2] = {{89, 59}, {120, 22}, {0, 0}, {90, 56}, {-2, -2}};
    ViewTally tally[5];
    std::map<std::pair<int, int>, std::vector<int>> before;  // side, slot: life, x, y
    for (int i = 1; i <= dumps; ++i) {
        std::ifstream in(out / ("d" + std::to_string(i) + ".json"));
        const json d = json::parse(in);
        std::map<std::pair<int, int>, std::vector<int>> now;
        for (const json& u : d["Units"]) {
            const json& f = u["fields"];
            now[{u["side"], u["slot"]}] = {f[Life - 1], f[X - 1], f[Y - 1]};
        }
        for (int v = 0; v < 5; ++v) {
            const int vx = views[v][0], vy = views[v][1];
            for (const json& s : d["Shots"])
                if (NearScreen(vx, vy, s["fields"][ShotX - 1], s["fields"][ShotY - 1])) ++tally[v].shots;
            for (const json& e : d["Explosions"])
                if (NearScreen(vx, vy, e["fields"][ExplX - 1], e["fields"][ExplY - 1])) ++tally[v].explosions;
            std::set<int> sides;
            for (const auto& [key, u] : now)
                if (NearScreen(vx, vy, u[1], u[2])) sides.insert(key.first);
            tally[v].mostSides = std::max(tally[v].mostSides, sides.size());
            // Life falling, or a unit gone, since the dump before.
            for (const auto& [key, u] : before) {
                if (!NearScreen(vx, vy, u[1], u[2])) continue;
                auto it = now.find(key);
                if (it == now.end() || it->second[0] < u[0]) ++tally[v].hurt;
            }
        }
        before = std::move(now);
    }
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE("view " + std::to_string(views[v][0]) + ", " + std::to_string(views[v][1]));
        EXPECT_GE(tally[v].mostSides, 2u);
        EXPECT_GT(tally[v].shots + tally[v].explosions, 0);
        EXPECT_GT(tally[v].hurt, 0);
    }
    fs::remove_all(out);
}

}  // namespace
}  // namespace tv
