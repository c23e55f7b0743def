// Saved games and the restart through the headless program on the real data folder: a game saved
// by one program and loaded by another goes on dump for dump as if it had never been saved.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class SavedGames : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = test::BuiltDataFolder();
        ASSERT_TRUE(fs::exists(fs::path(data_) / "menu.dxg"))
            << "no data folder at " << data_ << " (a build with TV_BUILD_DATA=ON writes it)";
    }
    // Runs the scripts one after the other in one folder (so they share the save folder).
    void Run(std::initializer_list<const char*> scripts) {
        for (const char* s : scripts) ASSERT_EQ(RunCommittedScript(s, data_, out_.path(), "log.txt"), 0) << Log();
    }
    std::string Log() const {
        std::ifstream f(out_.path() / "log.txt");
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    json Dump(const std::string& name) const {
        std::ifstream f(out_.path() / (name + ".json"));
        EXPECT_TRUE(f.good()) << name;
        if (!f.good()) return json::object();
        return json::parse(f);
    }
    // A dump without what belongs to the run rather than to the game: the program's time, and
    // the effects, which a dump lists from the previous one on.
    static json GameOnly(json d) {
        d.erase("TimeMs");
        d.erase("Effects");
        return d;
    }
    // The first top-level entry where two dumps differ, for the failure message.
    static std::string FirstDifference(const json& a, const json& b) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || b[it.key()] != it.value()) return it.key();
        return a.size() == b.size() ? "" : "(entries missing)";
    }

    std::string data_;
    test::TempFolder out_{"saves"};
};

TEST_F(SavedGames, DefaultWorldLoadedByANewProgramPlaysOnTheSame) {
    Run({"saves_default_play.tvs", "saves_default_load.tvs"});
    const json saved = Dump("saved"), later = Dump("later"), end = Dump("end");
    // Saved in the middle of a fight, in the map view of the quick start.
    EXPECT_EQ(saved["GameState"], 1);
    EXPECT_GT(saved["Shots"].size() + saved["Explosions"].size(), 0u);
    EXPECT_EQ(saved["Music"]["file"], "mp3\\a1.mp3");

    const json loaded = Dump("loaded");
    EXPECT_EQ(GameOnly(loaded), GameOnly(saved)) << FirstDifference(GameOnly(loaded), GameOnly(saved));
    EXPECT_EQ(Dump("later_loaded"), later) << FirstDifference(Dump("later_loaded"), later);
    EXPECT_EQ(Dump("end_loaded"), end) << FirstDifference(Dump("end_loaded"), end);
    // The opening track ran out after the load and the next one was drawn in both runs alike.
    EXPECT_NE(end["Music"]["file"], "mp3\\a1.mp3");
    EXPECT_GT(end["Frames"].get<int>(), saved["Frames"].get<int>());

    // The same save loaded again later in the first program's time.
    const json reloaded = Dump("reloaded");
    EXPECT_EQ(GameOnly(reloaded), GameOnly(later)) << FirstDifference(GameOnly(reloaded), GameOnly(later));
    EXPECT_EQ(reloaded["Effects"], later["Effects"]);
    EXPECT_GT(reloaded["TimeMs"].get<int64_t>(), end["TimeMs"].get<int64_t>());
}

TEST_F(SavedGames, CustomGameKeepsItsSetupAcrossAProgramRestart) {
    Run({"saves_custom_play.tvs", "saves_custom_load.tvs"});
    const json saved = Dump("saved"), loaded = Dump("loaded");
    EXPECT_EQ(saved["MapName"], "дуэль.map");
    EXPECT_EQ(saved["StartResources"], 3);
    EXPECT_EQ(saved["Difficulty"], 2);
    EXPECT_EQ(GameOnly(loaded), GameOnly(saved)) << FirstDifference(GameOnly(loaded), GameOnly(saved));
    EXPECT_EQ(Dump("later_loaded"), Dump("later")) << FirstDifference(Dump("later_loaded"), Dump("later"));
}

TEST_F(SavedGames, RestartGivesTheStartAndTheSamePlayAgain) {
    for (const char* script : {"restart_custom.tvs", "restart_default.tvs"}) {
        SCOPED_TRACE(script);
        Run({script});
        const json start = Dump("start"), played = Dump("played");
        const json restarted = Dump("restarted"), replayed = Dump("replayed");
        ASSERT_NE(GameOnly(played), GameOnly(start));
        EXPECT_EQ(restarted["GameState"], 1);
        EXPECT_EQ(GameOnly(restarted), GameOnly(start)) << FirstDifference(GameOnly(restarted), GameOnly(start));
        EXPECT_EQ(GameOnly(replayed), GameOnly(played)) << FirstDifference(GameOnly(replayed), GameOnly(played));
        EXPECT_EQ(replayed["Effects"], played["Effects"]);
    }
}

}  // namespace
}  // namespace tv::test::scenarios
