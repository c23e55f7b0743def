#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/testdata.h"

namespace tv::test::app {
namespace {

// The game program picks its data folder: --data, then TARVOSS_DATA, then its installed or
// built one. A folder without GUN.dxg shows which folder was read: start-up fails on it.
TEST(DataLookup, TheProgramReadsTheFolderItWasToldFirst) {
    test::TempFolder root("data-lookup");
    std::filesystem::path full = root.path() / "full", broken = root.path() / "broken";
    test::MakeDataFolder(full);
    test::MakeDataFolder(broken);
    std::filesystem::remove(broken / "GUN.dxg");
    std::string script = (root.path() / "quit.tvs").string();
    std::ofstream(script) << "ms 100\nquit\n";

    struct Case {
        const char* name;
        const char* env;     // "" unset, else "full", "broken" or "empty" (set to nothing)
        const char* option;  // "" none, else "full" or "broken"
        bool headless;
        int rc;
        std::string said;    // a piece of what it writes
    };
    const Case cases[] = {
        // Without --headless the data check runs before any window, so no display is needed.
        {"TARVOSS_DATA is read", "broken", "", false, 1, broken.string() + " has no GUN.dxg"},
        {"--data wins over TARVOSS_DATA", "broken", "full", true, 0, ""},
        {"--data names a broken folder", "full", "broken", false, 1, broken.string() + " has no GUN.dxg"},
        {"an empty TARVOSS_DATA counts as unset", "empty", "", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string env = std::string(c.env) == "" ? "env -u TARVOSS_DATA "
                          : std::string(c.env) == "empty" ? "env TARVOSS_DATA= "
                                                          : "env TARVOSS_DATA='" + (root.path() / c.env).string() + "' ";
        std::string log = (root.path() / "log.txt").string();
        std::string cmd = env + TV_GAME_EXE;
        if (*c.option) cmd += " --data '" + (root.path() / c.option).string() + "'";
        if (c.headless) cmd += " --headless --script '" + script + "'";
        cmd += " >'" + log + "' 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        std::ifstream f(log);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(WEXITSTATUS(status), c.rc) << text;
        if (!c.said.empty()) {
            EXPECT_NE(text.find(c.said), std::string::npos) << text;
        }
        if (c.rc == 0) {
            EXPECT_EQ(text.find("error:"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace tv::test::app
