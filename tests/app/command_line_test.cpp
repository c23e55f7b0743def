// The game program's command line: what a bad one says and the code it exits with, before any
// window opens.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/testdata.h"

namespace tv::test::app {
namespace {

TEST(CommandLine, EveryBadOptionExitsWithTwoAndSaysWhy) {
    test::TempFolder out("cli");
    const struct {
        const char* args;
        int rc;
        const char* said;
    } cases[] = {
        {"--scale-mode foo", 2, "--scale-mode"},
        {"--no-such-option", 2, "--no-such-option"},
        {"--quit-after soon", 2, "--quit-after"},
        {"--window=0", 2, "--window takes a whole scale"},
        {"--window --fullscreen", 2, "exclude each other"},
        {"--script x.tvs", 2, "add --headless"},
        {"--headless", 2, "--headless needs --script FILE"},
        {"--help", 0, "--scale-mode"},
    };
    const std::string log = (out.path() / "log.txt").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // No display: a case that got as far as a window would fail with 1.
        const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + TV_GAME_EXE + " --data '" +
                                test::BuiltDataFolder() + "' " + c.args + " >'" + log + "' 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        std::ifstream f(log);
        const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(WEXITSTATUS(status), c.rc) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tv::test::app
