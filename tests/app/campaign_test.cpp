// The campaign's progress file: read, kept atomically, and a damaged one reported with the
// campaign starting again from the first mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/app.h"
#include "platform/user_files.h"
#include "support/null_world.h"
#include "world/mission.h"

namespace tv::test::app {
namespace {

namespace fs = std::filesystem;

// Mission n is held as bit n of the mask, so bit 0 stays clear and "1,2,3" becomes 0b1110. Mission
// numbers run from 1 to 8: both 0 and 9 are refused.
TEST(CampaignProgress, TextsReadAsTheMissionsTheyName) {
    struct Case {
        const char* text;
        bool good;
        uint32_t won;
    };
    // An empty list after "won=" is valid and means nothing won, while a section without the key
    // is an error. Spaces and order don't matter: "8 , 1" gives 256 + 2 = 258. One bad entry,
    // unknown key or wrong section rejects the whole text.
    const Case cases[] = {
        {"[campaign]\nwon=\n", true, 0},
        {"[campaign]\nwon=1,2,3\n", true, 0b1110},
        {"; a comment\n[campaign]\nwon = 8 , 1\n", true, (1u << 8) | 2u},
        {"", false, 0},
        {"[campaign]\n", false, 0},
        {"[campaign]\nwon=9\n", false, 0},
        {"[campaign]\nwon=0\n", false, 0},
        {"[campaign]\nwon=1,,2\n", false, 0},
        {"[campaign]\nwon=-1\n", false, 0},
        {"[campaign]\nwon=100000000000000000000\n", false, 0},
        {"[campaign]\nwon=1\nlost=2\n", false, 0},
        {"[other]\nwon=1\n", false, 0},
        {"won=1\n", false, 0},
        {"[campaign\nwon=1\n", false, 0},
        {"\x89PNG\r\n\x1a\n", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a refused text passes only if the parser itself
        // sets the mask to 0.
        uint32_t won = 77;
        std::string error;
        EXPECT_EQ(ParseCampaign(c.text, won, error), c.good) << c.text;
        EXPECT_EQ(won, c.won) << c.text;
        EXPECT_EQ(error.empty(), c.good) << c.text << " -> " << error;
    }
    // Round trip: missions 1, 3 and 5 are written as text and must parse back to the same bits.
    uint32_t back = 0;
    std::string error;
    ASSERT_TRUE(ParseCampaign(CampaignText(0b101010), back, error)) << error;
    EXPECT_EQ(back, 0b101010u);
}

struct CampaignFile : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("tarvoss_campaign_" + std::to_string(::getpid()));
    WorldPtr w = NullWorld();
    CampaignFile() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        w->CampaignFolder = folder.string();
    }
    ~CampaignFile() override { fs::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // request reads it. Binary mode keeps the bytes unchanged.
    void Write(const std::string& text) { std::ofstream(folder / "campaign.ini", std::ios::binary) << text; }
    // Posts one request and runs it at once. The request must be cleared afterwards, whether it
    // succeeded or failed.
    void Request(CampaignRequest r) {
        w->PendingCampaign = r;
        RunCampaignRequest(*w);
        EXPECT_EQ(w->PendingCampaign, CampaignRequest::None);
    }
};

TEST_F(CampaignFile, AMissionWonIsKeptAndReadAgain) {
    Request(CampaignRequest::Read);
    EXPECT_EQ(w->CampaignWon, 0u);
    EXPECT_TRUE(w->CampaignMessage.empty()) << "no file yet is no damage";
    w->CampaignChosen = 1;
    Request(CampaignRequest::Won);
    w->CampaignChosen = 2;
    Request(CampaignRequest::Won);
    // A second world shares only the folder, so the missions it reports must have come from the
    // file.
    WorldPtr later = NullWorld();
    later->CampaignFolder = folder.string();
    later->PendingCampaign = CampaignRequest::Read;
    RunCampaignRequest(*later);
    EXPECT_EQ(later->CampaignWon, 0b110u);
    EXPECT_TRUE(later->CampaignMessage.empty());
    // Written whole under a name of its own, then renamed: nothing else is left in the folder.
    int files = 0;
    // Any other entry adds 100, so the sum is 1 only when campaign.ini is alone; one leftover
    // would make it 101.
    for (const auto& e : fs::directory_iterator(folder)) files += e.path().filename() == "campaign.ini" ? 1 : 100;
    EXPECT_EQ(files, 1);
}

TEST_F(CampaignFile, ADamagedFileIsReportedAndTheCampaignStartsAgain) {
    // The explicit length 3 keeps the zero bytes, which would otherwise end the string at once.
    for (const std::string& text : {std::string("[campaign]\nwon=1,zwei\n"), std::string("\0\0\0", 3), std::string(100000, 'x')}) {
        Write(text);
        // Earlier progress is put in place so that the 0 below proves the read discarded it.
        w->CampaignWon = 0b110;
        Request(CampaignRequest::Read);
        EXPECT_EQ(w->CampaignWon, 0u);
        EXPECT_FALSE(w->CampaignMessage.empty());
    }
    // Winning the first mission then writes a sound file over the damaged one.
    w->CampaignChosen = 1;
    Request(CampaignRequest::Won);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadUserFile(folder / "campaign.ini", 1024, bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), CampaignText(0b10));
}

TEST_F(CampaignFile, AFolderThatCannotBeWrittenIsReportedNotFatal) {
    // A directory under that name makes the write fail without relying on permissions, which would
    // not stop a root user.
    fs::create_directories(folder / "campaign.ini");  // a folder where the file should be
    w->CampaignChosen = 3;
    Request(CampaignRequest::Won);
    EXPECT_EQ(w->CampaignWon, 0b1000u) << "the mission stays won for this run";
    EXPECT_FALSE(w->CampaignMessage.empty());
    // Something that exists but can't be read counts as damage, unlike a missing file, so the win
    // held in memory is dropped.
    Request(CampaignRequest::Read);
    EXPECT_EQ(w->CampaignWon, 0u);
    EXPECT_FALSE(w->CampaignMessage.empty());
}

}  // namespace
}  // namespace tv::test::app
