// A crash of the game leaves a report (the version, a backtrace naming the game's functions, the
// last lines of the log) and the replay of the crashed game, which plays again headless to the
// crash; the next start says where the report is, once.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Files(const fs::path& folder, const std::string& ending) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ending) found.push_back(e.path());
    return found;
}

TEST(CrashReport, ACrashLeavesAReportAndAReplayThatPlaysToTheCrash) {
    const std::string data = test::BuiltDataFolder();
    ASSERT_TRUE(fs::exists(fs::path(data) / "menu.dxg")) << data;
    struct Case {
        const char* how;
        int signal;            // how the program ends
        const char* says;      // in the report's head
        const char* function;  // a function the backtrace names
    };
    for (const Case& c : {Case{"segv", SIGSEGV, "signal: 11 (SIGSEGV)", "CrashForTest"},
                          Case{"abort", SIGABRT, "signal: 6 (SIGABRT)", "CrashForTest"},
                          Case{"throw", SIGABRT, "uncaught exception: a deliberate crash of the tests", "ThrowForTest"}}) {
        test::TempFolder out("crash");
        const fs::path state = out.path() / "state", crashes = state / "tarvoss" / "crashes";
        const std::string script = (out.path() / "crash.tvs").string();
        std::ofstream(script) << "record " << (out.path() / "game.tvr").string()
                              << "\nms 300\nset GameState 5\nmouse 350 285\nframes 3\nclick\nms 3000\ndump "
                              << (out.path() / "before.json").string() << "\ncrash " << c.how << "\nquit\n";
        const std::string env = "XDG_STATE_HOME='" + state.string() + "' ";
        const std::string game = std::string(TV_GAME_EXE) + " --headless --data '" + data + "' ";
        const std::string log = (out.path() / "log.txt").string();
        const int status = std::system((env + "TARVOSS_CRASH_TEST=1 " + game + "--script '" + script + "' > '" + log +
                                        "' 2>&1").c_str());
        // The shell reports a program ended by a signal as 128 + the signal.
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.how << ": " << Bytes(log);

        const std::vector<fs::path> reports = Files(crashes, ".txt"), replays = Files(crashes, ".tvr");
        ASSERT_EQ(reports.size(), 1u) << c.how << ": " << Bytes(log);
        ASSERT_EQ(replays.size(), 1u) << c.how;
        const std::string report = Bytes(reports[0]);
        EXPECT_NE(report.find("version: 1."), std::string::npos) << report;
        EXPECT_NE(report.find(c.says), std::string::npos) << report;
        EXPECT_NE(report.find(c.function), std::string::npos) << report;
        EXPECT_NE(report.find("script: crash " + std::string(c.how)), std::string::npos) << "the last lines of the log: " << report;
        EXPECT_NE(report.find(replays[0].string()), std::string::npos) << report;
        EXPECT_NE(Bytes(log).find(reports[0].string()), std::string::npos) << Bytes(log);

        // The replay plays to the crash: cut short there (status 3), every hash agreeing, at the
        // tick the game had reached.
        const std::string verified = (out.path() / "verify.txt").string();
        const int played = std::system((game + "--replay '" + replays[0].string() + "' --verify > '" + verified + "' 2>/dev/null").c_str());
        EXPECT_EQ(WEXITSTATUS(played), 3) << c.how << ": " << Bytes(verified);
        const nlohmann::json before = nlohmann::json::parse(Bytes(out.path() / "before.json"));
        EXPECT_NE(Bytes(verified).find("ticks: " + std::to_string(before["Ticks"].get<int64_t>()) + "\n"), std::string::npos)
            << c.how << ": " << Bytes(verified);

        // The next start says where the report is; the one after says nothing more.
        const std::string empty = (out.path() / "empty.tvs").string();
        std::ofstream(empty) << "quit\n";
        for (const bool told : {true, false}) {
            const std::string next = (out.path() / "next.txt").string();
            EXPECT_EQ(std::system((env + game + "--script '" + empty + "' > '" + next + "' 2>&1").c_str()), 0);
            EXPECT_EQ(Bytes(next).find(reports[0].string()) != std::string::npos, told) << c.how << ": " << Bytes(next);
        }
    }
}

// Without the tests' switch the command is no command at all.
TEST(CrashReport, TheCrashCommandIsRefusedOutsideTheTests) {
    const std::string data = test::BuiltDataFolder();
    test::TempFolder out("no-crash");
    const std::string script = (out.path() / "s.tvs").string();
    std::ofstream(script) << "crash segv\n";
    const std::string cmd = "env -u TARVOSS_CRASH_TEST XDG_STATE_HOME='" + (out.path() / "state").string() + "' " +
                            TV_GAME_EXE + " --headless --data '" + data + "' --script '" + script + "' > /dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    EXPECT_TRUE(Files(out.path() / "state" / "tarvoss" / "crashes", ".txt").empty());
}

}  // namespace
}  // namespace tv::test::scenarios
