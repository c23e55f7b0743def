// The committed scripts of the game's ends and of the pause, run in this process on the built data
// folder so that side 1's tallies can be read from the world as well as from the dumps.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "app/runner.h"
#include "scenarios/fixture.h"
#include "sim/sim.h"
#include "support/testdata.h"
#include "ui/endings.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class Endings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(data_) / "menu.dxg"))
            << "no data folder at " << data_ << " (a build with TV_BUILD_DATA=ON writes it)";
        ASSERT_TRUE(runner_.Start());
    }
    // Runs tests/scenarios/<name> with @OUT@ standing for this test's folder.
    void RunCommitted(const std::string& name) {
        std::ifstream in(std::string(TV_SOURCE_DIR) + "/tests/scenarios/" + name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << name;
        text = ReplaceAll(std::move(text), "@OUT@", out_.str());
        std::ostringstream out, err;
        ASSERT_EQ(runner_.RunScript(text, out, err), 0) << err.str();
    }
    json Dump(const std::string& name) {
        std::ifstream f(out_.path() / (name + ".json"));
        EXPECT_TRUE(f.good()) << name;
        return f.good() ? json::parse(f) : json::object();
    }
    static int UnitsOf(const json& d, int side) {
        int n = 0;
        for (const json& u : d["Units"]) n += u["side"] == side;
        return n;
    }
    static int BasesOf(const json& d, int side) {
        int n = 0;
        for (const json& b : d["BaseTable"]) n += b[BldOwner - 1] == side;
        return n;
    }
    // Everything the world's run changes, without the frame counter and the clock of the runner.
    // (The seed is not among them: the clock line's flicker draws from it in every drawn frame of
    // the play screens, paused or not.)
    static void ExpectSameWorld(const json& a, const json& b) {
        for (const char* key : {"Ticks", "Minute", "Hour", "DayCount", "SlowTicks", "Units", "Shots", "Explosions",
                                "SideStock", "SideCounts", "BaseTable", "FactoryTable", "Cars"})
            EXPECT_EQ(a[key], b[key]) << key;
    }
    static void ExpectStill(const json& a, const json& b) {
        ExpectSameWorld(a, b);
        EXPECT_GT(b["Frames"].get<int>(), a["Frames"].get<int>()) << "the screen is still drawn";
    }

    std::string data_ = test::BuiltDataFolder();
    test::TempFolder out_{"endings"};
    ScenarioRunner runner_{data_};
};

TEST_F(Endings, TheDuelLeftToItselfIsLostAndTheDefeatScreenHoldsTheWorldStill) {
    RunCommitted("duel_defeat.tvs");
    const json start = Dump("start"), fighting = Dump("fighting"), defeat = Dump("defeat");
    EXPECT_EQ(start["MapMaxX"], 80);
    EXPECT_EQ(start["GameState"], MapView);
    EXPECT_GT(UnitsOf(start, 1), 0);
    EXPECT_EQ(fighting["GameState"], MapView);
    ASSERT_EQ(defeat["GameState"], DefeatScreen);
    EXPECT_EQ(UnitsOf(defeat, 1), 0);
    EXPECT_EQ(BasesOf(defeat, 1), 0);
    EXPECT_GT(UnitsOf(defeat, 2) + BasesOf(defeat, 2), 0);
    ExpectStill(defeat, Dump("defeat_later"));
    EXPECT_EQ(Dump("main_menu")["GameState"], MainMenu);

    const Viewer& w = runner_.world();
    EXPECT_EQ(w.game->EndDay, defeat["DayCount"].get<int>());
    EXPECT_EQ(w.game->RobotsBuilt, 0);
    EXPECT_EQ(RobotsLost(*w.game), w.game->StartRobots);
    EXPECT_EQ(w.game->StartRobots, 3);
    EXPECT_EQ(w.game->BasesTaken, 0);
    EXPECT_EQ(w.game->GameSides, 0) << "the main menu ends the game";
}

TEST_F(Endings, TheDuelWithOrdersToTakeBasesAndHuntIsWon) {
    RunCommitted("duel_victory.tvs");
    const json victory = Dump("victory");
    ASSERT_EQ(victory["GameState"], VictoryScreen);
    EXPECT_EQ(UnitsOf(victory, 2), 0);
    EXPECT_EQ(BasesOf(victory, 2), 0);
    EXPECT_GT(BasesOf(victory, 1), 1) << "side 2's base taken";
    ExpectStill(victory, Dump("victory_later"));
    EXPECT_EQ(Dump("main_menu")["GameState"], MainMenu) << "Esc leaves the end screen";

    const Viewer& w = runner_.world();
    EXPECT_EQ(w.game->RobotsBuilt, 12);
    EXPECT_GE(w.game->BasesTaken, 1);
    EXPECT_EQ(w.game->EndDay, victory["DayCount"].get<int>());
}

TEST_F(Endings, ThePauseStopsTheWorldItsClockAndItsProduction) {
    RunCommitted("pause.tvs");
    const json paused = Dump("paused"), later = Dump("paused_later");
    EXPECT_EQ(paused["GameState"], MapView);
    EXPECT_EQ(later["TimeMs"].get<int>() - paused["TimeMs"].get<int>(), 5020);
    ExpectStill(paused, later);
    // A click beside the notice changes nothing; one on it goes on.
    ExpectStill(later, Dump("click_beside"));
    const json resumed = Dump("resumed");
    EXPECT_GE(resumed["Ticks"].get<int>() - paused["Ticks"].get<int>(), 90);
    EXPECT_NE(resumed["Minute"], paused["Minute"]);
    // The Pause key stops it again at once, another key goes on.
    const json again = Dump("paused_again"), goneOn = Dump("resumed_again");
    EXPECT_EQ(again["Ticks"], resumed["Ticks"]);
    EXPECT_GE(goneOn["Ticks"].get<int>() - again["Ticks"].get<int>(), 45);
    // P in the in-game menu: the world runs on behind it.
    const json menu = Dump("menu");
    EXPECT_EQ(menu["GameState"], GameMenu);
    EXPECT_GE(menu["Ticks"].get<int>() - goneOn["Ticks"].get<int>(), 45);
    EXPECT_EQ(runner_.world().game->Paused, 0);
}

TEST_F(Endings, AnyKeyGoesOnAndEscOnThePauseOpensTheMenuOverThePausedWorld) {
    RunCommitted("any_key.tvs");
    EXPECT_EQ(Dump("title_space")["GameState"], MainMenu) << "Space on the title";
    const json paused = Dump("paused"), space = Dump("space");
    EXPECT_GE(space["Ticks"].get<int>() - paused["Ticks"].get<int>(), 45) << "Space goes on";
    const json again = Dump("paused_again"), menu = Dump("menu"), saved = Dump("saved"), back = Dump("back");
    EXPECT_EQ(menu["GameState"], GameMenu);
    EXPECT_EQ(saved["GameState"], SaveScreen);
    EXPECT_EQ(back["GameState"], MapView);
    EXPECT_GT(back["TimeMs"].get<int>() - again["TimeMs"].get<int>(), 2000);
    for (const json* d : {&menu, &saved, &back}) ExpectSameWorld(again, *d);
    const json goneOn = Dump("gone_on");
    EXPECT_GE(goneOn["Ticks"].get<int>() - back["Ticks"].get<int>(), 45) << "A goes on";
    // The save holds the paused game on the screen it was paused on.
    const json loaded = Dump("loaded");
    EXPECT_EQ(loaded["GameState"], MapView);
    EXPECT_EQ(loaded["Ticks"], again["Ticks"]);
    EXPECT_EQ(runner_.world().game->Paused, 1);
}

TEST_F(Endings, AnInactiveWindowStopsTheWholeWorldWhichGoesOnWhereItStopped) {
    RunCommitted("inactive.tvs");
    const json before = Dump("before"), inactive = Dump("inactive"), back = Dump("back");
    EXPECT_EQ(inactive["TimeMs"].get<int>() - before["TimeMs"].get<int>(), 10000);
    ExpectSameWorld(before, inactive);
    EXPECT_EQ(inactive["RandomSeed"], before["RandomSeed"]);
    for (const char* anim : {"AnimA", "AnimB", "AnimC", "AnimD", "AnimE"}) EXPECT_EQ(inactive[anim], before[anim]) << anim;
    EXPECT_EQ(inactive["Frames"], before["Frames"]);
    EXPECT_EQ(inactive["Music"]["playing"], true) << "the music plays on";
    // Back, the week turns 2.4 s of active window later, not at once: its income comes then.
    EXPECT_EQ(back["DayCount"], 7);
    EXPECT_EQ(back["Weekday"], 1);
    EXPECT_NE(back["SideStock"], before["SideStock"]);
    EXPECT_GE(back["Ticks"].get<int>() - before["Ticks"].get<int>(), 190);
}

// The war must come to the player: on the default world, left idle, side 1 loses a base or a
// factory to a computer side within the first two game weeks (14 days of 7.2 s).
TEST_F(Endings, TheComputerSidesReachSideOneOnTheDefaultWorldWithinTwoWeeks) {
    std::ostringstream script, out, err;
    script << "call StartDefaultWorld\nms 100\ndump " << (out_.path() / "start.json").string() << "\nms 100800\ndump "
           << (out_.path() / "two_weeks.json").string() << "\n";
    ASSERT_EQ(runner_.RunScript(script.str(), out, err), 0) << err.str();
    const json start = Dump("start"), later = Dump("two_weeks");
    EXPECT_EQ(later["GameState"], MapView) << "side 1 still holds out";
    int lost = 0, side1 = 0;
    for (const char* table : {"BaseTable", "FactoryTable"})
        for (size_t k = 0; k < start[table].size(); ++k) {
            if (start[table][k][BldOwner - 1] != 1) continue;
            ++side1;
            const int now = later[table][k][BldOwner - 1];
            lost += now >= 2 && now <= SideCount;
        }
    EXPECT_EQ(side1, 10) << "two bases and eight factories";
    EXPECT_GE(lost, 1);
}

}  // namespace
}  // namespace tv::test::scenarios
