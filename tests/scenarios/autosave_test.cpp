// The autosaves and the quit question through the headless program on the real data folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs scripts in the headless program and checks the three autosaves it fills in turn, the
// question asked before a running game is left, and the exit from the main menu. Every test works
// the same way: the script plays to its end, its exit code is checked, and then the files left on
// disk are read, the game state from JSON dumps and the day from the bytes of a save. A file that
// is absent can itself be the expected result. gtest builds a new fixture for each test, so no
// test sees another's output folder.
class Autosaves : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = test::BuiltDataFolder();
        ASSERT_TRUE(fs::exists(fs::path(data_) / "menu.dxg")) << "no data folder at " << data_;
    }
    fs::path Out() const { return out_.path(); }
    int Run(const std::string& text, const std::string& name) {
        return RunScriptText(text, name, data_, Out(), name + ".log");
    }
    // A missing dump fails the test here but still returns an empty object, so the caller's
    // comparison fails too and the remaining checks run.
    json Dump(const std::string& name) const {
        std::ifstream f(Out() / (name + ".json"));
        EXPECT_TRUE(f.good()) << name;
        return f.good() ? json::parse(f) : json::object();
    }
    // The game day an autosave holds (its summary), none when the file is missing.
    std::optional<int> DayOf(const fs::path& folder, int n) const {
        const std::string b = Bytes(folder / ("auto" + std::to_string(n) + ".sav"));
        // The day occupies bytes 36 to 39, so anything shorter than 40 bytes has none to read.
        if (b.size() < 40) return std::nullopt;
        // Lowest byte first: 4, 0, 0, 0 gives 4. Without the uint8_t casts a byte of 128 or more
        // could turn negative where char is signed and spoil the higher bits.
        return int(uint8_t(b[36])) | int(uint8_t(b[37])) << 8 | int(uint8_t(b[38])) << 16 | int(uint8_t(b[39])) << 24;
    }
    std::string data_;
    test::TempFolder out_{"autosave"};
};

// The quick start played `ms` with the autosave as `mode` says, then dumped.
std::string QuickStart(const std::string& mode, const fs::path& out, int ms) {
    return "saves " + (out / "saves").string() + "\nautosave " + mode +
           "\nms 300\nset GameState 5\nmouse 350 285\nframes 3\nclick\nms " + std::to_string(ms) + "\ndump " +
           (out / "played.json").string() + "\n";
}

TEST_F(Autosaves, EveryDayInTurnLoadedFromTheMainMenuAndTheQuitAsksFirst) {
    ASSERT_EQ(RunCommittedScript("autosave.tvs", data_, Out(), "log.txt"), 0) << Bytes(Out() / "log.txt");
    EXPECT_EQ(Dump("played")["DayCount"], 4);
    EXPECT_EQ(Dump("question")["GameState"], 29) << "\".Закончить\" of a running game asks";
    EXPECT_EQ(Dump("left")["GameState"], 5);
    const json loaded = Dump("loaded");
    EXPECT_EQ(loaded["DayCount"], 3) << "the third autosave holds day 3";
    EXPECT_EQ(loaded["GameState"], 1) << "a loaded autosave plays on the map view";
    EXPECT_EQ(Dump("closing")["GameState"], 29) << "closing the window over a running game asks";
    EXPECT_EQ(Dump("stayed")["GameState"], 1) << "\"no\" goes back to the game";
    EXPECT_FALSE(fs::exists(Out() / "never.json")) << "\"yes\" to the closing ends the program";
    const fs::path saves = Out() / "saves";
    // Three files in rotation: days 1, 2 and 3 fill them, day 4 returns to the first, leaving
    // takes the second and closing the third.
    EXPECT_EQ(DayOf(saves, 1), 4) << "day 4 replaced day 1";
    EXPECT_EQ(DayOf(saves, 2), 4) << "kept on leaving on day 4";
    EXPECT_EQ(DayOf(saves, 3), 3) << "kept on closing the loaded day 3";
    for (const char* slot : {"slot1.sav", "auto4.sav"}) EXPECT_FALSE(fs::exists(saves / slot)) << slot;
}

// The autosave only reads the game: the same play with and without it dumps the same bytes.
TEST_F(Autosaves, LeaveTheGameAsItWas) {
    std::string dumps[2];
    const char* modes[2] = {"day", "off"};
    for (int k = 0; k < 2; ++k) {
        const fs::path out = Out() / modes[k];
        fs::create_directories(out);
        ASSERT_EQ(RunScriptText(QuickStart(modes[k], out, 29500), "run.tvs", data_, out), 0);
        dumps[k] = Bytes(out / "played.json");
    }
    // Two empty dumps would compare equal and prove nothing.
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the autosaves changed the game";
    // Shows that the "day" run really did save; otherwise equal dumps would say nothing about
    // saving.
    EXPECT_TRUE(fs::exists(Out() / "day" / "saves" / "auto1.sav"));
    EXPECT_FALSE(fs::exists(Out() / "off" / "saves"));
}

TEST_F(Autosaves, TheOptionSaysHowOften) {
    const struct {
        const char* mode;
        int ms;
        // An empty entry means that no such autosave may exist; {} leaves all three empty.
        std::optional<int> days[3];
    } cases[] = {
        {"day", 29500, {4, 2, 3}},
        {"week", 29500, {}},
        {"week", 51000, {7, {}, {}}},
        {"off", 51000, {}},
    };
    int run = 0;
    for (const auto& c : cases) {
        // A numbered folder for each case, since "week" and "off" recur or may leave nothing: an
        // autosave from an earlier case would be read as this one's.
        const fs::path out = Out() / std::to_string(++run);
        fs::create_directories(out);
        ASSERT_EQ(RunScriptText(QuickStart(c.mode, out, c.ms), "run.tvs", data_, out), 0) << c.mode;
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(DayOf(out / "saves", n), c.days[n - 1]) << c.mode << " " << c.ms << " auto" << n;
    }
}

// With no game running the main menu's ".Закончить" ends the program at once.
TEST_F(Autosaves, QuittingTheMainMenuWithoutAGameDoesNotAsk) {
    const std::string text = "ms 300\nset GameState 5\nmouse 300 480\nframes 2\nclick\nframes 2\ndump " +
                             (Out() / "after.json").string() + "\n";
    // Exit code 0 together with the missing dump tells a normal end at the click from a failed
    // run.
    ASSERT_EQ(Run(text, "menu.tvs"), 0);
    EXPECT_FALSE(fs::exists(Out() / "after.json"));
}

}  // namespace
}  // namespace tv::test::scenarios
