/*
 * Plays two committed scenario scripts through the game's command line and judges them by the JSON
 * state dumps they leave in a temporary folder. Each test fills that folder first, then
 * RunScenario plays the whole script and returns one named dump. The other dumps are opened only
 * afterwards, because the same run writes them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;

// Runs a committed scenario through the game's own command line.
json RunScenario(const std::string& name, const test::TempFolder& data, const std::string& dumpName) {
    EXPECT_EQ(RunCommittedScript(name, data.str(), data.path()), 0) << name;
    std::ifstream dump(data.path() / dumpName);
    return json::parse(dump);
}

TEST(Scenario, TheTitleClockRunsAndTheSlowCounterReachesTwoAtEightSeconds) {
    test::TempFolder data("scenario");
    test::MakeDataFolder(data.path());
    json at8 = RunScenario("title_clock.tvs", data, "at8s.json");
    std::ifstream f4(data.path() / "at4s.json");
    json at4 = json::parse(f4);
    EXPECT_EQ(at4["SlowTicks"], 1);
    EXPECT_EQ(at8["SlowTicks"], 2);
    EXPECT_EQ(at8["TimeMs"], 8000);
    // At 10 ms a tick, 4 s make 400 ticks of 2 minutes: 800 minutes, or 13:20. At 8 s it is 1600
    // minutes, 26 h 40, so one day has passed.
    EXPECT_EQ(at4["Hour"], 13);
    EXPECT_EQ(at4["Minute"], 20);
    EXPECT_EQ(at8["DayCount"], 1);
    EXPECT_NE(at4["Cars"], at8["Cars"]);
    // The one-second opening track has long ended: the rotation plays.
    const std::string track = at8["Music"]["file"].get<std::string>();
    // The size is tested first so that track[5] and the compare from 6 stay inside the string: 5 +
    // 1 + 4 = 10.
    EXPECT_TRUE(track.size() == 10 && track.compare(0, 5, "mp3/b") == 0 && track[5] >= '1' && track[5] <= '8' &&
                track.compare(6, 4, ".mp3") == 0)
        << track;
    EXPECT_EQ(at8["Music"]["playing"], true);
}

TEST(Scenario, TheTitleStandsWhileTheWindowIsInactiveAndEndsAfterEightSecondsOfActiveWindow) {
    test::TempFolder data("scenario");
    test::MakeDataFolder(data.path());
    json menu = RunScenario("title_focus.tvs", data, "menu.json");
    std::ifstream fi(data.path() / "inactive.json"), fb(data.path() / "back.json");
    json inactive = json::parse(fi), back = json::parse(fb);
    EXPECT_EQ(inactive["SlowTicks"], 0);
    // Half a second of clock: fifty ticks of 2 minutes.
    EXPECT_EQ(inactive["Hour"], 1);
    EXPECT_EQ(inactive["Minute"], 40);
    EXPECT_EQ(back["GameState"], IntroScreen);
    EXPECT_EQ(back["Frames"].get<int>(), inactive["Frames"].get<int>() + 1);
    EXPECT_EQ(menu["SlowTicks"], 2);
    EXPECT_EQ(menu["GameState"], MainMenu);
}

}  // namespace
}  // namespace tv::test::scenarios
