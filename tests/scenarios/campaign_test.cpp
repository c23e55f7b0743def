// The campaign played from the title through the program's own command line: "Компания", the
// campaign screen, the first briefing, the map, the mission won; the second mission then open in
// a run of the program started again on the progress the first kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixture.h"
#include "support/testdata.h"
#include "world/world.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;

// Plays the campaign through scripts and checks two kinds of output: the screen number in JSON
// dumps and the lines of text a screen showed. Progress is carried from one run to the next in
// campaign.ini under the output folder, so the order of the runs matters in the first test, while
// the second test writes that file itself before its only run. A dump without GameState, or one
// that is not JSON, throws here, and gtest reports that as a failure.
int ScreenIn(const fs::path& dump) { return nlohmann::json::parse(Bytes(dump)).at("GameState").get<int>(); }

// Matches a whole line, not a part of one: the added line breaks let the first and last lines
// match too. "2. Сборочный цех" is therefore not found in "2. Сборочный цех  (закрыта)", which is
// how the tests tell an open mission from a closed one.
bool Has(const std::string& texts, const std::string& line) { return ("\n" + texts).find("\n" + line + "\n") != std::string::npos; }

TEST(Campaign, FromTheTitleToTheSecondMissionAndAgainAfterARestart) {
    const std::string data = BuiltDataFolder();
    ASSERT_TRUE(fs::exists(fs::path(data) / "mission01.mis")) << "no data folder at " << data;
    TempFolder out("campaign_drive");
    ASSERT_EQ(RunCommittedScript("campaign_first.tvs", data, out.path(), "first.log"), 0) << Bytes(out.path() / "first.log");
    EXPECT_EQ(ScreenIn(out.path() / "01_campaign.json"), CampaignScreen);
    const std::string campaign = Bytes(out.path() / "01_campaign.txt");
    EXPECT_TRUE(Has(campaign, "1. Первый завод")) << campaign;
    EXPECT_TRUE(Has(campaign, "2. Сборочный цех  (закрыта)")) << campaign;
    EXPECT_EQ(ScreenIn(out.path() / "02_briefing.json"), BriefingScreen);
    EXPECT_TRUE(Has(Bytes(out.path() / "02_briefing.txt"), "- захватить завод (24, 24)"));
    EXPECT_EQ(ScreenIn(out.path() / "03_map.json"), MapView);
    EXPECT_EQ(ScreenIn(out.path() / "04_end.json"), MissionEndScreen);
    const std::string end = Bytes(out.path() / "04_end.txt");
    EXPECT_TRUE(Has(end, "ПОБЕДА: Первый завод")) << end;
    EXPECT_TRUE(Has(end, "+ захватить завод (24, 24)")) << end;
    EXPECT_EQ(ScreenIn(out.path() / "05_next.json"), BriefingScreen);
    EXPECT_TRUE(Has(Bytes(out.path() / "05_next.txt"), "Миссия 2. Сборочный цех"));
    // Compared byte for byte, so a change in the layout of the progress file fails here as well as
    // a wrong list of missions won.
    EXPECT_EQ(Bytes(out.path() / "progress" / "campaign.ini"), "[campaign]\nwon=1\n");

    // A second run on the same output folder; it must come after the first, whose win is what
    // opens mission 2.
    ASSERT_EQ(RunCommittedScript("campaign_again.tvs", data, out.path(), "again.log"), 0) << Bytes(out.path() / "again.log");
    const std::string again = Bytes(out.path() / "06_campaign.txt");
    EXPECT_TRUE(Has(again, "2. Сборочный цех")) << again;
    EXPECT_TRUE(Has(again, "3. Чужая база  (закрыта)")) << again;
    EXPECT_EQ(ScreenIn(out.path() / "07_briefing.json"), BriefingScreen);
    EXPECT_TRUE(Has(Bytes(out.path() / "07_briefing.txt"), "Миссия 2. Сборочный цех"));
}

// A damaged progress file is reported on the campaign screen, and only the first mission is open.
TEST(Campaign, ADamagedProgressFileOpensTheFirstMissionOnly) {
    const std::string data = BuiltDataFolder();
    TempFolder out("campaign_damaged");
    // An ofstream does not create folders, so this one has to exist before the file is written.
    fs::create_directories(out.path() / "progress");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // program starts. Three good numbers stand before the bad word: if they were kept, mission 2
    // would be open and the check below would fail.
    std::ofstream(out.path() / "progress" / "campaign.ini") << "[campaign]\nwon=1,2,3,eleven\n";
    const std::string script = "campaign " + (out.path() / "progress").string() +
                               "\nmouse 300 230\nframes 2\nclick\nframes 2\nmouse 300 230\nframes 2\nclick\nframes 2\n"
                               "texts " + (out.path() / "t.txt").string() + "\n";
    ASSERT_EQ(RunScriptText("key Space down\nms 100\nkey Space up\nms 500\n" + script, "d.tvs", data, out.path(), "d.log"), 0)
        << Bytes(out.path() / "d.log");
    const std::string texts = Bytes(out.path() / "t.txt");
    EXPECT_TRUE(Has(texts, "2. Сборочный цех  (закрыта)")) << texts;
    // A plain search, because the phrase may be only part of its line.
    EXPECT_NE(texts.find("Файл прогресса испорчен"), std::string::npos) << texts;
}

}  // namespace
}  // namespace tv::test::scenarios
