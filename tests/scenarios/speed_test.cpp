// The world's speed: at 2x the quick start runs its clock, its animation and its production as
// at 1x over twice the time, and ticks as often; the steps of one instant run together, so the
// game is not the one of 1x tick for tick.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The quick start, two seconds of it at 1x, then `rest` of the script.
json QuickStart(const fs::path& out, const std::string& name, const std::string& rest) {
    const std::string text = "ms 300\nset GameState 5\nmouse 350 285\nframes 3\nclick\nmouse 400 300\nms 2000\n" + rest +
                             "dump " + (out / (name + ".json")).string() + "\n";
    EXPECT_EQ(RunScriptText(text, name + ".tvs", test::BuiltDataFolder(), out, name + ".log"), 0)
        << Bytes(out / (name + ".log"));
    std::ifstream f(out / (name + ".json"));
    return json::parse(f);
}

TEST(Speed, TwiceAsFastRunsTheWorldsStepsAsOneTimesOverTwiceTheTime) {
    const fs::path out = fs::path(TV_BUILD_DIR) / "speed" / "twice";
    fs::remove_all(out);
    fs::create_directories(out);
    const json fast = QuickStart(out, "fast", "key = down\nframes 1\nkey = up\nms 8000\n");
    const json plain = QuickStart(out, "plain", "frames 1\nms 16000\n");
    EXPECT_EQ(fast["TimeMs"].get<int64_t>() + 8000, plain["TimeMs"].get<int64_t>());
    for (const char* field : {"Minute", "Hour", "DayCount", "Weekday", "AnimA", "AnimB", "AnimC", "AnimD", "AnimE",
                              "SlowTicks"})
        EXPECT_EQ(fast[field], plain[field]) << field;
    // The frame that took the key ticked twice already.
    EXPECT_EQ(fast["Ticks"].get<int64_t>(), plain["Ticks"].get<int64_t>() + 1);
}

// Half as fast: half the ticks and half the clock of 1x over the same time; the slowed world
// still produces (timer 3 every 8 s).
TEST(Speed, HalfAsFastRunsHalfTheStepsOverTheSameTime) {
    const fs::path out = fs::path(TV_BUILD_DIR) / "speed" / "half";
    fs::remove_all(out);
    fs::create_directories(out);
    const json slow = QuickStart(out, "slow", "key - down\nframes 1\nkey - up\nms 16000\n");
    const json plain = QuickStart(out, "plain", "frames 1\nms 8000\n");
    for (const char* field : {"Minute", "Hour", "DayCount", "AnimA", "AnimE", "SlowTicks"})
        EXPECT_EQ(slow[field], plain[field]) << field;
    EXPECT_NEAR(slow["Ticks"].get<double>(), plain["Ticks"].get<double>(), 1);
}

}  // namespace
}  // namespace tv::test::scenarios
