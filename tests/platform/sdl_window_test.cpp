#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/testdata.h"

namespace tv::test::platform {
namespace {

// The real SDL build opens its window under a virtual X server and ends cleanly when asked.
TEST(SdlWindow, OpensUnderXvfbAndExitsCleanly) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "no xvfb-run (scripts/setup.sh installs xvfb)";
    test::TempFolder data("sdl");
    test::MakeDataFolder(data.path());
    std::string log = (data.path() / "log.txt").string();
    // The X and D-Bus client libraries keep a few allocations to the end: leak checks of our own
    // code run in the headless tests.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24' " + std::string(TV_GAME_EXE) +
                      " --window --data '" + data.str() + "' --quit-after 1500 >'" + log + "' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << "see " << log;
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
