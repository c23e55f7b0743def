#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/testdata.h"

namespace tv::test::platform {
namespace {

// The real SDL build opens its window under a virtual X server and ends cleanly when asked,
// through the window's surface (Xvfb's OpenGL is a software rasteriser) and, asked for, through
// SDL's renderer as on a graphics card.
TEST(SdlWindow, OpensUnderXvfbAndExitsCleanly) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "no xvfb-run (scripts/setup.sh installs xvfb)";
    test::TempFolder data("sdl");
    test::MakeDataFolder(data.path());
    std::string log = (data.path() / "log.txt").string();
    for (const char* present : {"", "TARVOSS_PRESENT=renderer"}) {
        // The X and D-Bus client libraries keep a few allocations to the end: leak checks of our
        // own code run in the headless tests.
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + std::string(present) +
                          " XDG_CONFIG_HOME='" + data.str() + "' xvfb-run -a -s '-screen 0 1024x768x24' " +
                          std::string(TV_GAME_EXE) + " --window --data '" + data.str() + "' --quit-after 1500 >'" +
                          log + "' 2>&1";
        int rc = std::system(cmd.c_str());
        EXPECT_EQ(rc, 0) << present << ": see " << log;
    }
}

std::string ReadLog(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Runs the game with `args` in an environment of its own (settings in the data folder); returns
// its exit code, and what it printed in `log`.
int RunGame(const test::TempFolder& data, const std::string& env, const std::string& args, std::string& log) {
    const std::string logPath = (data.path() / "log.txt").string();
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='" + data.str() + "' " +
                            env + " timeout 60 " + std::string(TV_GAME_EXE) + " --data '" + data.str() + "' " + args +
                            " >'" + logPath + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    log = ReadLog(logPath);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Without a display SDL would fall back on a driver that shows nothing, and run for ever.
TEST(SdlWindow, NoDisplayIsAClearErrorAndExitCodeOne) {
    test::TempFolder data("sdl-nodisplay");
    test::MakeDataFolder(data.path());
    struct Case {
        const char* env;
        const char* says;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97", "DISPLAY=:97"},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(RunGame(data, c.env, "--window", log), 1) << log;
        EXPECT_NE(log.find("no display"), std::string::npos) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
    // Asked for by name, the off-screen driver is taken.
    std::string log;
    EXPECT_EQ(RunGame(data, "env -u DISPLAY SDL_VIDEODRIVER=offscreen", "--window --quit-after 500", log), 0) << log;
}

TEST(SdlWindow, WindowScalesAreRefusedOrFittedAloudNeverBentSilently) {
    test::TempFolder data("sdl-scale");
    test::MakeDataFolder(data.path());
    for (const char* bad : {"0", "-1", "x", "2.5", "17"}) {
        std::string log;
        EXPECT_EQ(RunGame(data, "SDL_VIDEODRIVER=offscreen", std::string("--window=") + bad, log), 2) << bad;
        EXPECT_NE(log.find("--window takes a whole scale from 1 to 16"), std::string::npos) << log;
    }
    std::string log;
    ASSERT_EQ(RunGame(data, "", "--help", log), 0);
    EXPECT_NE(log.find("--window[=SCALE]"), std::string::npos) << log;
    EXPECT_EQ(log.find("TEXT"), std::string::npos) << log;
    for (const char* form : {"--data DIR", "--script FILE", "--quit-after MS"})
        EXPECT_NE(log.find(form), std::string::npos) << form << "\n" << log;
    EXPECT_NE(log.find("--scale-mode smooth|sharp|integer"), std::string::npos) << log;
    // 9 x 800 x 600 on a 1280 x 1024 desktop: lowered, and said so.
    EXPECT_EQ(RunGame(data, "xvfb-run -a -s '-screen 0 1280x1024x24'", "--window=9 --quit-after 1000", log), 0) << log;
    EXPECT_NE(log.find("does not fit the desktop's usable area of 1280 x 1024; it opens at 800 x 600"),
              std::string::npos) << log;
}

// Start-up never reads foot1.dxg; only a game start does, and reports it then.
TEST(SdlWindow, StartsWithoutTheFirstSkin) {
    test::TempFolder data("sdl-nofoot1");
    test::MakeDataFolder(data.path());
    std::filesystem::remove(data.path() / "foot1.dxg");
    std::string log;
    EXPECT_EQ(RunGame(data, "xvfb-run -a -s '-screen 0 1024x768x24'", "--window --mute --quit-after 1000", log), 0) << log;
    EXPECT_EQ(log.find("foot1"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(data.path() / "tarvoss" / "settings.ini")) << "--mute is for this run only";
}

// SDL's disk audio driver records what the mixer plays: --mute plays nothing from the start.
TEST(SdlWindow, MuteStartsWithMusicAndEffectsOff) {
    test::TempFolder data("sdl-mute");
    test::MakeDataFolder(data.path());
    for (bool mute : {false, true}) {
        const std::string raw = (data.path() / (mute ? "muted.raw" : "sound.raw")).string();
        const std::string env = "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=5 SDL_DISKAUDIOFILE='" + raw +
                                "' xvfb-run -a -s '-screen 0 1024x768x24'";
        std::string log;
        ASSERT_EQ(RunGame(data, env, std::string("--window --quit-after 1500") + (mute ? " --mute" : ""), log), 0) << log;
        std::ifstream f(raw, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 44100u) << "the disk audio driver wrote nothing: " << log;
        const bool heard = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != 0; });
        EXPECT_EQ(heard, !mute) << (mute ? "music under --mute" : "no opening track");
    }
}

TEST(SdlWindow, AnIncompleteDataFolderIsReportedByName) {
    test::TempFolder data("sdl-missing");
    test::MakeDataFolder(data.path());
    std::filesystem::remove(data.path() / "GUN.dxg");
    std::string log = (data.path() / "log.txt").string();
    std::string cmd = std::string(TV_GAME_EXE) + " --data '" + data.str() + "' >'" + log + "' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_NE(rc, 0);
    std::ifstream f(log);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("has no GUN.dxg; make it with: cmake --build build --target data_pictures"), std::string::npos) << text;
}

}  // namespace
}  // namespace tv::test::platform
