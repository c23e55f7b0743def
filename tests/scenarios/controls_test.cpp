// The controls beyond the rules' own, driven through the runner as a player's keys and clicks
// reach the game: tests/scenarios/controls.tvs with a settings file of the player's.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/png.h"
#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

TEST(Controls, KeysSettingsScreenshotsAndTheRadarThroughTheRunner) {
    test::TempFolder out("controls");
    std::ofstream(out.path() / "settings.ini")
        << "[game]\nkey_scroll_right = D\nkey_pause = Space\nkey_menu = Hyper\nscroll_speed = 3\n";
    // Run in the output folder, as scripts/outputs.sh runs it: the settings and pictures are its own.
    std::ofstream(out.path() / "controls.tvs") << CommittedScript("controls.tvs", out.path());
    const std::string cmd = "cd '" + out.str() + "' && " + std::string(TV_GAME_EXE) + " --headless --data '" +
                            test::BuiltDataFolder() + "' --script controls.tvs > log.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Bytes(out.path() / "log.txt");
    auto dump = [&](const char* name) {
        std::ifstream f(out.path() / (std::string(name) + ".json"));
        return f.good() ? json::parse(f) : json::object();
    };
    auto view = [&](const char* name) {
        const json d = dump(name);
        return std::pair{d.value("ViewX", -1), d.value("ViewY", -1)};
    };
    // The quick start's view (2, 2); Right as the right edge, down to the bound of 0 on y.
    EXPECT_EQ(view("start"), (std::pair{2, 2}));
    EXPECT_EQ(view("arrow"), (std::pair{12, 0}));
    EXPECT_EQ(view("keypad"), (std::pair{8, 0})) << "the keypad's 8 as the top edge";
    // The player's file: D scrolls right two cells a frame, the arrow no longer does.
    EXPECT_EQ(view("rebound"), (std::pair{18, 0}));
    EXPECT_EQ(view("right_unbound"), (std::pair{18, 0}));
    const std::string log = Bytes(out.path() / "log.txt");
    EXPECT_NE(log.find("key_menu = Hyper"), std::string::npos) << log;
    EXPECT_NE(Bytes(out.path() / "paused.texts").find("ПАУЗА"), std::string::npos) << "Space pauses";
    EXPECT_EQ(Bytes(out.path() / "before_pause.texts").find("ПАУЗА"), std::string::npos);
    EXPECT_EQ(dump("menu")["GameState"], 12) << "the bad binding left Escape on the menu";
    // F12: one picture a press, each under a new name, and the notice names the first.
    const fs::path first = out.path() / "pictures" / "tarvoss-2026-01-01-00-00-01.png";
    const fs::path second = out.path() / "pictures" / "tarvoss-2026-01-01-00-00-01-2.png";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path() / "pictures"), fs::directory_iterator{}), 2);
    EXPECT_NE(Bytes(out.path() / "f12.texts").find("снимок экрана: pictures/tarvoss-2026-01-01-00-00-01.png"),
              std::string::npos)
        << Bytes(out.path() / "f12.texts");
    // The picture is the frame as drawn, without the notice that follows it.
    const RgbaImage shot = ReadPng(first.string()), after = ReadPng((out.path() / "after_f12.png").string());
    ASSERT_EQ(shot.rgba.size(), after.rgba.size());
    size_t differ = 0;
    const size_t row = size_t(shot.width) * 4;
    for (size_t i = 0; i < shot.rgba.size(); ++i) differ += shot.rgba[i] != after.rgba[i] && i / row >= 575;
    EXPECT_GT(differ, 0u) << "the notice's line along the foot";
    // The radar's dot at (400, 300) is cell (250, 260): the view is centred there, the base screen shows.
    EXPECT_EQ(view("radar"), (std::pair{244, 254}));
    EXPECT_EQ(dump("radar")["GameState"], 2);
    // B: side 1's first base, at (8, 8).
    EXPECT_EQ(view("next_base"), (std::pair{2, 2}));
}

}  // namespace
}  // namespace tv::test::scenarios
