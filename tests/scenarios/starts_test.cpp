// The game starts on the built data folder: what a start must not take over from what ran before.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "scenarios/fixture.h"
#include "support/testdata.h"
#include "world/world.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;

class Starts : public ::testing::Test {
protected:
    // Runs one script and returns one of its dumps. The check is EXPECT because ASSERT can't be
    // used in a function that returns a value, so a failed script still goes on to Dump.
    json Run(const std::string& script, const std::string& dumpName) {
        EXPECT_EQ(RunCommittedScript(script, data_, out_.path(), "log.txt"), 0) << script;
        return Dump(dumpName);
    }
    json Dump(const std::string& name) {
        std::ifstream f(out_.path() / (name + ".json"));
        EXPECT_TRUE(f.good()) << name;
        // A dump that can't be opened gives an empty object, since parse would throw on the
        // unreadable stream.
        return f.good() ? json::parse(f) : json::object();
    }
    std::string data_ = test::BuiltDataFolder();
    test::TempFolder out_{"starts"};
};

TEST_F(Starts, EachStartTakesItsOwnMapsSizeAndBeginsAtDayZero) {
    // All five dumps come from this single run, so it must precede the Dump calls.
    const json quick = Run("starts_again.tvs", "quick");
    const json title = Dump("title"), duel = Dump("duel"), duelDay = Dump("duel_day"), quickDay = Dump("quick_day");
    // Had the title stayed at day 0, the zero DayCount checks below could not show a reset.
    ASSERT_GE(title["DayCount"].get<int>(), 1) << "the title's clock has run";
    struct Case {
        const char* name;
        const json& start;
        const json& dayLater;
        int size;
    };
    for (const Case& c : {Case{"duel", duel, duelDay, 80}, Case{"quick start after the duel", quick, quickDay, 500}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.start["MapMaxX"], c.size);
        EXPECT_EQ(c.start["MapMaxY"], c.size);
        EXPECT_EQ(c.start["DayCount"], 0);
        EXPECT_EQ(c.start["Hour"], 0);
        EXPECT_EQ(c.start["Minute"], 0);
        EXPECT_EQ(c.start["Weekday"], 1);
        EXPECT_EQ(c.dayLater["DayCount"], 1) << "a day is 7.2 s";
        EXPECT_EQ(c.dayLater["Weekday"], 2);
    }
    // The quick start's cars drive over the whole world, not in the duel's corner.
    int far = 0;
    // The car columns count from 1, the JSON array from 0. A car at (81, 10) adds one, a car at
    // (80, 80) none.
    for (const json& car : quick["Cars"]) far += car[CarX - 1].get<int>() > 80 || car[CarY - 1].get<int>() > 80;
    EXPECT_GT(far, 0);
}

}  // namespace
}  // namespace tv::test::scenarios
