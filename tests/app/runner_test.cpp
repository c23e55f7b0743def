/*
 * Feeds text scripts to a ScenarioRunner and checks what comes back: the exit status, the two
 * output streams, the errors the platform collected and the world as a JSON dump. A test builds a
 * runner on a data folder, calls Start, then passes one or more scripts to the fixture's Run,
 * which parses a dump taken after the script ends. Time, focus and the save folder carry over from
 * one script to the next on the same runner, so several tests compare successive dumps. The data
 * folder is shared by the whole suite, and some tests write into it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "platform/files.h"
#include "world/texts.h"
#include "support/testdata.h"

namespace tv::test::app {
namespace {

using nlohmann::json;

// Holds the data folder, built once for all tests, and the output of the latest Run. Whatever a
// test leaves in the folder is seen by the tests after it, so a test that changes what start-up or
// the languages read must clean up after itself.
class RunnerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new test::TempFolder("runner-data");
        test::MakeDataFolder(data_->path());
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }
    // Runs one script on a started runner and returns the dump taken afterwards, even when the
    // script failed. Statuses expected here: 0 for a finished script, 2 for one stopped by a bad
    // line, 3 for one that finished but could not write a file. The status check is an EXPECT
    // because gtest's ASSERT macros need a function returning void.
    json Run(ScenarioRunner& r, const std::string& script, int expectExit = 0) {
        std::ostringstream out, err;
        // Quiet errors still land in errors.reported, which the tests read.
        r.platform().errors.quiet = true;
        EXPECT_EQ(r.RunScript(script, out, err), expectExit) << err.str();
        lastErr_ = err.str();
        lastOut_ = out.str();
        return json::parse(r.DumpJson());
    }
    static test::TempFolder* data_;
    // Overwritten by each Run: read them before the next script.
    std::string lastErr_, lastOut_;
};
test::TempFolder* RunnerTest::data_ = nullptr;

TEST_F(RunnerTest, StartUpReachesTheTitleAndEightSecondsLaterTheSlowCounterIsTwo) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    json start = json::parse(r.DumpJson());
    EXPECT_EQ(start["GameState"], 6);
    EXPECT_EQ(start["ViewX"], 89);
    EXPECT_EQ(start["ViewY"], 59);
    EXPECT_EQ(start["FadeLevel"], 255);
    EXPECT_EQ(start["Music"]["file"], "mp3\\a1.mp3");
    EXPECT_EQ(start["Music"]["playing"], true);
    json d = Run(r, "ms 8000\n");
    EXPECT_EQ(d["TimeMs"], 8000);
    EXPECT_EQ(d["SlowTicks"], 2);
    // 800 clock ticks of 2 minutes: 1 day, 2 hours and 40 minutes.
    EXPECT_EQ(d["DayCount"], 1);
    EXPECT_EQ(d["Weekday"], 2);
    EXPECT_EQ(d["Hour"], 2);
    EXPECT_EQ(d["Minute"], 40);
    // One frame every 20 ms: 8000 / 20 = 400.
    EXPECT_EQ(d["Frames"], 400);
    // The cars have been driving on the fixture's roads.
    int moved = 0;
    // A car counts as moved if anything in its dumped entry differs. At least 401 of the 500 must,
    // which leaves room for some that end as they began.
    for (int c = 0; c < 500; ++c)
        if (d["Cars"][c] != start["Cars"][c]) ++moved;
    EXPECT_GT(moved, 400);
}

TEST_F(RunnerTest, SetWritesVariablesAndTableElementsByTheirIndices) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    json d = Run(r,
                 "set ROBOTS 1 5 1 100\n"
                 "set MapLayers 1 100 100 501\n"
                 "set GameState 1\n"
                 "set SideStock 2 1 77\n"
                 "set MapName мир 6ти завоевателей.map\n"
                 "cells " + (data_->path() / "cells.json").string() + " 99 99 101 101\n");
    EXPECT_EQ(d["GameState"], 1);
    // Script indices count from 1 and the dump's arrays from 0: SideStock 2 1 is [1][0]. The
    // unit's side and slot are dumped as the script's own numbers, while its field 1 is fields[0].
    EXPECT_EQ(d["SideStock"][1][0], 77);
    // The value of a text variable runs to the end of the line, spaces included.
    EXPECT_EQ(d["MapName"], "мир 6ти завоевателей.map");
    ASSERT_EQ(d["Units"].size(), 1u);
    EXPECT_EQ(d["Units"][0]["side"], 1);
    EXPECT_EQ(d["Units"][0]["slot"], 5);
    EXPECT_EQ(d["Units"][0]["fields"][0], 100);
    std::ifstream f(data_->path() / "cells.json");
    json cells = json::parse(f);
    // Cells are placed relative to the rectangle's first corner: with the corner at 99 99, cell
    // 100 100 is at [1][1]. The layer keeps its number, 1.
    EXPECT_EQ(cells["layers"][1][1][1], 501);
}

TEST_F(RunnerTest, BadCommandsStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"ms 10\nfly 3\n", "line 2: unknown command fly"},
        {"set ROBOTS 7 1 1 5\n", "line 1: index out of range: 7"},
        {"# comment\n\nkey Hyper down\n", "line 3: unknown key Hyper"},
        {"set Nothing 1\n", "line 1: unknown variable Nothing"},
        {"active 0\nframes 1\n", "line 2: frames while the application is inactive"},
        {"ms x\n", "line 1: not a number: x"},
        {"frames -1\n", "line 1: frames takes a count of 0 or more"},
        {"set Hour 256\n", "line 1: Hour takes 0 to 255, not 256"},
        // Values no game produces, refused as a save holding them is.
        {"set Hour 24\n", "line 1: Hour takes 0 to 23, not 24"},
        {"set ScreenShake -2147483648\n", "line 1: ScreenShake takes -100 to 100, not -2147483648"},
        {"set ShotTable 3 1 6\n", "line 1: ShotTable takes 0 to 5, not 6"},
        {"set UpgradeFlags 2 7 2\n", "line 1: UpgradeFlags takes 0 to 1, not 2"},
        {"set DayCount 2147483648\n", "line 1: DayCount takes -2147483648 to 2147483647, not 2147483648"},
        {"set RandomSeed -1\n", "line 1: RandomSeed takes 0 to 4294967295, not -1"},
        {"set ROBOTS 1 1 1 -2147483649\n", "line 1: ROBOTS takes -2147483648 to 2147483647"},
        {"cells f -9223372036854775808 0 9223372036854775807 1\n", "line 1: cells: corner out of range"},
        {"cells f 0 0 4294967296 1\n", "line 1: cells: corner out of range"},
    };
    // A new runner for each case, since the lines before the bad one have already taken effect, as
    // "ms 10" does in the first case.
    for (const Case& c : cases) {
        ScenarioRunner r(data_->str());
        ASSERT_TRUE(r.Start());
        Run(r, c.script, 2);
        EXPECT_NE(lastErr_.find(c.message), std::string::npos) << c.script << " gave " << lastErr_;
    }
}

TEST_F(RunnerTest, ShortAndBadArgumentsOfCommandsAndRoutinesAreNamed) {
    // A # ends the line's arguments, so "mouse 5 # 6" has only one. The count given for call
    // includes the routine's name: FindPath needs 3, its name and two numbers.
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"ms\n", "line 1: ms needs 1 argument(s)"},
        {"mouse 5 # 6\n", "line 1: mouse needs 2 argument(s)"},
        {"key Esc\n", "line 1: key needs 2 argument(s)"},
        {"key Esc sideways\n", "line 1: key takes down or up"},
        {"set ROBOTS 1 2\n", "line 1: set needs 4 argument(s)"},
        {"set ROBOTS 1 2 3 4 5\n", "line 1: ROBOTS takes 3 indices and a value"},
        {"cells f 1 2 3\n", "line 1: cells needs 5 argument(s)"},
        {"cells f 5 5 4 5\n", "line 1: cells: bad rectangle"},
        {"dump\n", "line 1: dump needs 1 argument(s)"},
        {"call\n", "line 1: call needs 1 argument(s)"},
        {"call Nothing\n", "line 1: unknown routine Nothing"},
        {"call ProduceRobot\n", "line 1: call needs 2 argument(s)"},
        {"call DemolitionBlast 3\n", "line 1: call needs 3 argument(s)"},
        {"tick 1\ncall FindPath 1\n", "line 2: call needs 3 argument(s)"},
        {"call RobotThink 7 1\n", "line 1: no such unit slot"},
        {"call LookAndFire 1 x\n", "line 1: not a number: x"},
    };
    for (const Case& c : cases) {
        ScenarioRunner r(data_->str());
        ASSERT_TRUE(r.Start());
        Run(r, c.script, 2);
        EXPECT_NE(lastErr_.find(c.message), std::string::npos) << c.script << " gave " << lastErr_;
    }
}

TEST_F(RunnerTest, QuitStopsTheScriptAndFindPathPrintsItsResult) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    // The unknown command after quit would end the run with status 2; the expected 0 shows that it
    // was not reached.
    json d = Run(r, "call FindPath 1 1   # an empty slot\nquit\nfly\n");
    EXPECT_TRUE(r.quit());
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(lastOut_.rfind("FindPath 1 1: ", 0), 0u) << lastOut_;
    EXPECT_EQ(lastOut_.back(), '\n');
}

TEST_F(RunnerTest, FramesAndTheClockStopWhileInactive) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    json d = Run(r, "active 0\nms 1000\n");
    EXPECT_EQ(d["Frames"], 0);
    EXPECT_EQ(d["Hour"], 0);
    EXPECT_EQ(d["Minute"], 0);
    d = Run(r, "active 1\nframes 3\n");
    EXPECT_EQ(d["Frames"], 3);
    // The clock ticks every 10 ms, so the three frames are enough to move it on from 0.
    EXPECT_GT(d["Minute"], 0) << "the clock goes on with the frames";
}

TEST_F(RunnerTest, ErrorsOfACalledRoutineAreReportedAndTheScriptGoesOn) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    // The map name is the rest of the line, spaces included. Unlike a file that cannot be written,
    // the routine's error leaves the status at 0.
    json d = Run(r, "call LoadMapSet no such map\nset Hour 5\n");
    ASSERT_EQ(r.platform().errors.reported.size(), 1u);
    EXPECT_EQ(r.platform().errors.reported[0], "File not found");
    EXPECT_EQ(d["Hour"], 5);
}

TEST_F(RunnerTest, ResetClearsEverything) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    json d = Run(r, "reset\n");
    // The world is left as before start-up, not started again: Start would have put GameState at 6
    // and ViewX at 89.
    EXPECT_EQ(d["GameState"], 0);
    EXPECT_EQ(d["SideStock"][0][0], 0);
    EXPECT_EQ(d["ViewX"], 0);
    EXPECT_EQ(d["RandomSeed"], 0);
}

TEST_F(RunnerTest, ScreenshotWritesThePresentedFrame) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    std::string png = (data_->path() / "shot.png").string();
    // A frame is run first so that there is a presented picture to write.
    Run(r, "frames 1\nscreenshot " + png + "\n");
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file begins with the byte 0x89 and then the letters PNG, hence the offset of 1. With
    // no file the zeroed buffer fails the comparison.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

// A file that cannot be opened gives an empty list, so a missing output shows up in the counts of
// the caller.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

TEST_F(RunnerTest, TextsListsWhatWasDrawnSinceTheLastOneEachOnceInTheChosenLanguage) {
    std::filesystem::create_directories(data_->path() / "locale/en/LC_MESSAGES");
    test::WriteBytes(data_->path() / "locale/en/LC_MESSAGES/tarvoss.mo",
                     test::MoFile({{".Опции", ".Options"}, {"Музыка", "Music"}}));
    test::WriteBytes(data_->path() / "locale/LINGUAS", {'e', 'n', '\n'});
    const std::filesystem::path a = data_->path() / "a.texts", b = data_->path() / "b.texts";

    // The language asked for wins over the locale: "ru" with an "en" locale stays Russian, and the
    // locale decides only when lang is empty.
    struct Case {
        std::string lang, locale;
        const char *options, *music;
    };
    for (const Case& c : {Case{"", "", ".Опции", "Музыка"}, Case{"ru", "en", ".Опции", "Музыка"},
                          Case{"", "en", ".Options", "Music"}, Case{"en", "ru", ".Options", "Music"}}) {
        ScenarioRunner r(data_->str());
        std::string err;
        ASSERT_TRUE(StartLanguage(r.world(), *r.game().platform.files, c.lang, c.locale, err)) << err;
        EXPECT_EQ(err, "");
        ASSERT_TRUE(r.Start());
        // Three frames draw the menu's texts three times, yet each may be listed once. Writing the
        // first list also empties the record, so the second holds only what state 11 drew.
        Run(r, "ms 300\nset GameState 5\nframes 3\ntexts " + a.string() + "\nset GameState 11\nframes 1\ntexts " +
                   b.string() + "\n");
        const std::vector<std::string> menu = ReadLines(a), options = ReadLines(b);
        EXPECT_TRUE(std::is_sorted(menu.begin(), menu.end()));
        EXPECT_EQ(std::count(menu.begin(), menu.end(), c.options), 1) << c.lang << "/" << c.locale;
        EXPECT_EQ(std::count(menu.begin(), menu.end(), "Ver:1.0 demo"), 1);
        EXPECT_EQ(std::count(options.begin(), options.end(), c.music), 1) << c.lang << "/" << c.locale;
        EXPECT_EQ(std::count(options.begin(), options.end(), c.options), 0) << "the main menu's texts were listed";
    }

    ScenarioRunner r(data_->str());
    std::string err;
    // A language that is not offered is refused outright, without falling back to the "en" locale.
    // Russian is offered although LINGUAS names only en.
    EXPECT_FALSE(StartLanguage(r.world(), *r.game().platform.files, "de", "en", err));
    EXPECT_NE(err.find("offers: ru en"), std::string::npos) << err;
    // A damaged catalogue: the run goes on in Russian and says why.
    test::WriteBytes(data_->path() / "locale/en/LC_MESSAGES/tarvoss.mo", {1, 2, 3});
    err.clear();
    EXPECT_TRUE(StartLanguage(r.world(), *r.game().platform.files, "en", "", err));
    EXPECT_NE(err.find("damaged catalogue"), std::string::npos) << err;
    EXPECT_NE(err.find("the texts stay Russian"), std::string::npos) << err;
    EXPECT_EQ(LanguageCode(r.world()), "ru");
    // A list of languages too large to read: a language asked for is refused naming the list,
    // and the start without one goes on in Russian saying so.
    std::vector<uint8_t> list(MaxInfoBytes + 1, ' ');
    // The list is one byte over the limit but still begins with "en", so only its size can be the
    // reason for the refusal.
    list[0] = 'e';
    list[1] = 'n';
    test::WriteBytes(data_->path() / "locale/LINGUAS", list);
    err.clear();
    EXPECT_FALSE(StartLanguage(r.world(), *r.game().platform.files, "en", "", err));
    EXPECT_NE(err.find("locale/LINGUAS: too large"), std::string::npos) << err;
    err.clear();
    EXPECT_TRUE(StartLanguage(r.world(), *r.game().platform.files, "", "", err));
    EXPECT_NE(err.find("locale/LINGUAS: too large"), std::string::npos) << err;
    std::filesystem::remove_all(data_->path() / "locale");
}

// A file the script cannot write is reported, the script goes on, and the run says so at the end.
TEST_F(RunnerTest, FilesThatCannotBeWrittenAreReportedAndTheRunEndsWithStatusThree) {
    const std::string missing = (data_->path() / "no-such-folder").string();
    // A save folder that is a file: the slot cannot be written there.
    test::TempFolder blocked("runner-blocked");
    const std::string notAFolder = (blocked.path() / "file").string();
    test::WriteBytes(notAFolder, {'x'});
    struct Case {
        std::string step, named;
    };
    for (const Case& c : {Case{"dump " + missing + "/d.json", missing}, Case{"screenshot " + missing + "/s.png", missing},
                          Case{"cells " + missing + "/c.json 1 1 2 2", missing}, Case{"texts " + missing + "/t.txt", missing},
                          Case{"saves " + notAFolder + "\nsave 1", notAFolder}}) {
        ScenarioRunner r(data_->str());
        ASSERT_TRUE(r.Start());
        // Status 3 together with the new Hour shows that the failed write neither stopped the
        // script nor went unnoticed.
        json d = Run(r, c.step + "\nset Hour 7\n", 3);
        EXPECT_EQ(d["Hour"], 7) << c.step;
        ASSERT_EQ(r.platform().errors.reported.size(), 1u) << c.step;
        EXPECT_NE(r.platform().errors.reported[0].find(c.named), std::string::npos) << c.step;
    }
}

TEST_F(RunnerTest, ScriptsWithAByteOrderMarkAndStringsThatAreNotUtf8Run) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    // A byte order mark left on the first line would make its command unknown. The bytes FF and FE
    // cannot occur in UTF-8, so the dump replaces them to stay valid JSON, while the world keeps
    // them as given.
    json d = Run(r, "\xEF\xBB\xBFset Hour 4\nset MapName \xFF\xFEx.map\n");
    EXPECT_EQ(d["Hour"], 4);
    EXPECT_EQ(d["MapName"], "\xEF\xBF\xBD\xEF\xBF\xBDx.map");  // each bad byte a replacement mark
    EXPECT_EQ(r.world().MapName, "\xFF\xFEx.map");
}

// Counters put at their ends by a script stop there (the sanitizer build sees any overflow).
TEST_F(RunnerTest, CountersSetToTheirEndsDoNotOverflow) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    // The 10 ms give one clock tick of two minutes: 23:58 passes midnight, and the day count,
    // already at the largest 32-bit value, has to stay there.
    json d = Run(r, "set DayCount 2147483647\nset Hour 23\nset Minute 58\nms 10\n"
                    "set CarTable 1 5 2147483647\nset CarTable 2 2 2147483647\nset CarTable 2 5 96\ncall MoveCars\n"
                    "set ShotTable 1 1 1\nset ShotTable 1 7 -2147483648\ncall SimulationTick\n");
    EXPECT_EQ(d["DayCount"], 2147483647);
}

// Frames missed while the window was away are not run at the instant it comes back.
TEST_F(RunnerTest, TheFocusComingBackRunsTheNextFrameOnSchedule) {
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    Run(r, "ms 100\nactive 0\nms 1000\n");
    const uint64_t before = r.world().FrameCount;
    json d = Run(r, "active 1\nms 0\n");
    // The time is 1100, when a frame is due: that one runs and the 50 missed ones do not. The next
    // 100 ms add five, hence before + 6 below.
    EXPECT_EQ(d["Frames"], before + 1);
    d = Run(r, "ms 100\n");
    EXPECT_EQ(d["Frames"], before + 6);
    d = Run(r, "active 0\nms 1000\nactive 1\nframes 2\n");
    // The time was 1200 and the second absence brings it to 2200. The first frame runs at once,
    // the second at 2220.
    EXPECT_EQ(d["TimeMs"], 2220) << "the second frame comes 20 ms after the first";
}

TEST_F(RunnerTest, MissingDataStopsStartUpWithAnError) {
    test::TempFolder empty("runner-empty");
    ScenarioRunner r(empty.str());
    // Set by hand because this test does not go through Run.
    r.platform().errors.quiet = true;
    EXPECT_FALSE(r.Start());
    EXPECT_EQ(r.world().GameState, 0);
    // Start-up stops at the first missing file, so there is one report, not one for each file.
    ASSERT_EQ(r.platform().errors.reported.size(), 1u);
    EXPECT_NE(r.platform().errors.reported[0].find("mp3\\a1.mp3"), std::string::npos);
}

// save and load from a script: a refused file is reported and the game plays on untouched; a
// good one comes back with the time it was saved at.
TEST_F(RunnerTest, SaveAndLoadReportRefusalsAndGoBackToTheSave) {
    test::TempFolder saves("runner-saves");
    ScenarioRunner r(data_->str());
    ASSERT_TRUE(r.Start());
    const std::string folder = "saves " + saves.str() + "\n";
    json saved = Run(r, folder + "ms 1000\nsave 1\n");
    json on = Run(r, "ms 500\n");
    test::WriteBytes(saves.path() / "slot2.sav", {});
    test::WriteBytes(saves.path() / "slot3.sav", {'T', 'A', 'R', 'V', 'S', 'A', 'V', 'E', 1});
    // An empty file, a nine-byte one and a slot without a file each get their own reason. The save
    // folder is still the one named in the first script, and a refused load leaves the status at
    // 0.
    json refused = Run(r, "load 2\nload 3\nload 4\n");
    for (const char* reason : {"load refused: файл пуст", "load refused: файл обрезан", "load refused: ячейка 4 пуста"})
        EXPECT_NE(std::find(r.platform().errors.reported.begin(), r.platform().errors.reported.end(), reason),
                  r.platform().errors.reported.end())
            << reason;
    refused.erase("Effects");
    on.erase("Effects");
    // Loads take no virtual time, so apart from Effects the whole dump must match the one from
    // before them, TimeMs included.
    EXPECT_EQ(refused, on);

    // Loaded later in virtual time: the world of the save, the program's clock going on.
    json loaded = Run(r, "load 1\n");
    // 1000 ms before the save and 500 after it: loading does not turn this clock back, while
    // Frames and the rest return to their saved values.
    EXPECT_EQ(loaded["TimeMs"], 1500);
    for (const char* key : {"Frames", "Ticks", "Minute", "Hour", "DayCount", "RandomSeed", "AnimA", "SlowTicks", "Cars"})
        EXPECT_EQ(loaded[key], saved[key]) << key;

    // A slot number out of range is a bad script line and stops the run with status 2, unlike a
    // refused load.
    Run(r, "save 9\n", 2);
    EXPECT_NE(lastErr_.find("slot takes 1 to 8"), std::string::npos) << lastErr_;
}

}  // namespace
}  // namespace tv::test::app
