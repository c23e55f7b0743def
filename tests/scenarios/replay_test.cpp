// Replays: scripted games recorded with `record` play again to the same game, tick for tick; a
// replay changed, of another version or cut short is refused or stopped with its reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/replay.h"
#include "scenarios/fixture.h"
#include "sim/commands.h"
#include "support/testdata.h"
#include "world/mission.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Unpack(const std::string& gz) {
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    std::vector<uint8_t> out(size_t(64) << 20);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = uInt(gz.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(std::min<size_t>(z.total_out, out.size()));
    inflateEnd(&z);
    return out;
}

std::string Pack(const std::vector<uint8_t>& raw) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(raw.size())) + 64, '\0');
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Where the events begin behind the header: magic, format, version, map, two hashes' worth, the
// start's kind and the start.
size_t EventsAt(const std::vector<uint8_t>& raw) {
    size_t at = 12;
    at += 4 + Le32(raw, at);
    at += 4 + Le32(raw, at);
    at += 17;
    at += 4 + Le32(raw, at);
    return at;
}

// The offset of the n-th command event (its kind byte), walking the events as the player does.
size_t CommandAt(const std::vector<uint8_t>& raw, int n) {
    size_t at = EventsAt(raw);
    while (at < raw.size()) {
        const auto e = ReplayEvent(raw[at]);
        switch (e) {
            case ReplayEvent::Timer1: case ReplayEvent::Timer2: case ReplayEvent::Timer3: case ReplayEvent::Tick:
                ++at;
                break;
            case ReplayEvent::Command: {
                if (n-- == 0) return at;
                Command c;
                size_t used = 0;
                std::string error;
                EXPECT_TRUE(DecodeCommand(raw.data() + at + 1, raw.size() - at - 1, c, used, error)) << error;
                at += 1 + used;
                break;
            }
            case ReplayEvent::Seed: at += 5; break;
            case ReplayEvent::Decided: at += 2; break;
            case ReplayEvent::Hash: at += 9; break;
            case ReplayEvent::Set: {
                const size_t name = Le32(raw, at + 1);
                at += 1 + 4 + name + 1 + 8 * raw[at + 5 + name] + 8;
                break;
            }
            case ReplayEvent::Call: {
                const size_t name = Le32(raw, at + 1);
                at += 1 + 4 + name + 1 + 8 * raw[at + 5 + name];
                break;
            }
            case ReplayEvent::End: return std::string::npos;
            default: ADD_FAILURE() << "event " << int(raw[at]); return std::string::npos;
        }
    }
    return std::string::npos;
}

class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = test::BuiltDataFolder();
        ASSERT_TRUE(fs::exists(fs::path(data_) / "menu.dxg")) << "no data folder at " << data_;
    }
    // Runs the committed script with its game recorded into OUT/game.tvr and the final hash in
    // OUT/end.hash.
    fs::path Record(const std::string& script) {
        // A folder of the test's own: the tests run side by side.
        const fs::path out = fs::path(TV_BUILD_DIR) / "replays" /
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() / script;
        fs::remove_all(out);
        fs::create_directories(out);
        const std::string text = "record " + (out / "game.tvr").string() + "\n" + CommittedScript(script, out) +
                                 "\nhash " + (out / "end.hash").string() + "\n";
        EXPECT_EQ(RunScriptText(text, "run.tvs", data_, out, "log.txt"), 0) << Bytes(out / "log.txt");
        return out;
    }
    std::string data_;
};

TEST_F(Replays, ScriptedGamesPlayAgainToTheSameGame) {
    // A replay holds one game: it closes where that game ends (its decision, a restart), while
    // the script may play on; only a game that lasts to the script's end has the script's hash.
    struct Case {
        const char* script;
        GameOutcome outcome;
        bool toTheEnd;
    } cases[] = {
        {"playthrough.tvs", GameOutcome::Undecided, true},      // the quick start: robots built, research, orders
        {"saves_custom_play.tvs", GameOutcome::Undecided, true},  // a custom game on the duel map from the menus
        {"determinism.tvs", GameOutcome::Undecided, true},      // every side played by the computer, set by the script
        {"speed.tvs", GameOutcome::Undecided, true},            // the quick start at every speed, by the keys and the options
        {"restart_custom.tvs", GameOutcome::Undecided, false},  // closed at the restart
        {"duel_victory.tvs", GameOutcome::Won, false},
        {"duel_defeat.tvs", GameOutcome::Lost, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path out = Record(c.script);
        const ReplayCheck r = CheckReplay(data_, (out / "game.tvr").string());
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_GT(r.ticks, 0);
        if (c.toTheEnd) {
            EXPECT_EQ(r.hash + "\n", Bytes(out / "end.hash"));
        }
    }
}

TEST_F(Replays, TheCommandLineVerifiesAndPrintsTicksHashAndResult) {
    const fs::path out = Record("playthrough.tvs");
    const std::string cmd = std::string(TV_GAME_EXE) + " --headless --data '" + data_ + "' --replay '" +
                            (out / "game.tvr").string() + "' --verify > '" + (out / "verify.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << Bytes(out / "verify.txt");
    const std::string end = Bytes(out / "end.hash");
    EXPECT_EQ(Bytes(out / "verify.txt"),
              "ticks: " + std::to_string(CheckReplay(data_, (out / "game.tvr").string()).ticks) + "\nhash: " + end +
                  "result: none\n");
}

TEST_F(Replays, AChangedCommandIsFoundWithinASecondOfPlay) {
    const fs::path out = Record("playthrough.tvs");
    std::vector<uint8_t> raw = Unpack(Bytes(out / "game.tvr"));
    const ReplayCheck whole = CheckReplay(data_, (out / "game.tvr").string());
    // The first command, given by side 2 instead of side 1.
    const size_t at = CommandAt(raw, 0);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(raw[at + 3], 1);
    raw[at + 3] = 2;
    std::ofstream(out / "changed.tvr", std::ios::binary) << Pack(raw);
    const ReplayCheck r = CheckReplay(data_, (out / "changed.tvr").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_GE(r.divergedAt, 0) << r.error;
    EXPECT_LT(r.divergedAt, whole.ticks);
    EXPECT_NE(r.error.find("tick " + std::to_string(r.divergedAt)), std::string::npos) << r.error;
}

TEST_F(Replays, AReplayOfAnotherVersionOrCutShortIsRefusedWithItsReason) {
    const fs::path out = Record("pause.tvs");
    const std::vector<uint8_t> raw = Unpack(Bytes(out / "game.tvr"));
    // Another game version in the header.
    std::vector<uint8_t> other(raw.begin(), raw.begin() + 12);
    const std::string version = "0.9.7";
    for (int i = 0; i < 4; ++i) other.push_back(uint8_t(version.size() >> (8 * i)));
    other.insert(other.end(), version.begin(), version.end());
    other.insert(other.end(), raw.begin() + 16 + std::ptrdiff_t(Le32(raw, 12)), raw.end());
    std::ofstream(out / "other.tvr", std::ios::binary) << Pack(other);
    ReplayCheck r = CheckReplay(data_, (out / "other.tvr").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error.find("0.9.7"), std::string::npos) << r.error;
    // Another format.
    std::vector<uint8_t> format = raw;
    format[8] = 99;
    std::ofstream(out / "format.tvr", std::ios::binary) << Pack(format);
    r = CheckReplay(data_, (out / "format.tvr").string());
    EXPECT_NE(r.error.find("format 99"), std::string::npos) << r.error;
    // Cut at many places: never a crash, always a reason; past the start it plays up to the cut.
    const std::string whole = Bytes(out / "game.tvr");
    for (size_t n : {size_t(0), size_t(5), whole.size() / 3, whole.size() * 2 / 3, whole.size() - 9}) {
        std::ofstream(out / "cut.tvr", std::ios::binary) << whole.substr(0, n);
        r = CheckReplay(data_, (out / "cut.tvr").string());
        EXPECT_NE(r.status, 0) << n;
        EXPECT_FALSE(r.error.empty()) << n;
    }
}

// The running game becomes a replay (`replay FILE`) played on by the clock: it reaches the game the
// verification reaches, whatever the watcher clicks or presses meanwhile.
TEST_F(Replays, AWatchedReplayReachesTheGameItRecorded) {
    for (const char* name : {"quick_start", "duel_victory"}) {
        SCOPED_TRACE(name);
        const fs::path replay = fs::path(TV_SOURCE_DIR) / "tests" / "replays" / (std::string(name) + ".tvr");
        const ReplayCheck whole = CheckReplay(data_, replay.string());
        ASSERT_EQ(whole.status, 0) << whole.error;
        const fs::path out = fs::path(TV_BUILD_DIR) / "replays" / "watched" / name;
        fs::remove_all(out);
        fs::create_directories(out);
        // Ten seconds of the replay, a click on the map and the pause key in between (the watching
        // paused for a second and resumed), then the rest.
        const std::string text = "ms 9000\nreplay " + replay.string() + "\nms 10000\nmouse 400 300\nframes 2\nclick\n" +
                                 "key P down\nframes 2\nkey P up\nms 1000\nkey Pause down\nframes 2\nkey Pause up\n" +
                                 "ms " + std::to_string(whole.ticks * 20 + 30000) +
                                 "\nhash " + (out / "end.hash").string() + "\n";
        ASSERT_EQ(RunScriptText(text, "run.tvs", data_, out, "log.txt"), 0) << Bytes(out / "log.txt");
        EXPECT_EQ(Bytes(out / "end.hash"), whole.hash + "\n");
    }
}

// The recorded games of tests/replays play as they were recorded: a change that plays the game
// otherwise shows here first (tests/replays/make.sh records them again after one made on purpose).
TEST_F(Replays, TheCommittedReplaysPlayAsTheyWereRecorded) {
    int played = 0;
    for (const auto& e : fs::directory_iterator(fs::path(TV_SOURCE_DIR) / "tests" / "replays")) {
        if (e.path().extension() != ".tvr") continue;
        const std::string name = e.path().stem().string();
        const ReplayCheck r = CheckReplay(data_, e.path().string());
        EXPECT_EQ(r.status, 0) << name << ": " << r.error;
        const GameOutcome expected = name == "duel_victory" ? GameOutcome::Won
                                     : name == "duel_defeat" ? GameOutcome::Lost
                                                              : GameOutcome::Undecided;
        EXPECT_EQ(r.outcome, expected) << name;
        ++played;
    }
    EXPECT_GE(played, 7);
}

// A recording already in memory plays as its file does; with a bound on the events it stops there,
// as a recording cut short, with its reason (the fuzz target's bound).
TEST_F(Replays, ARecordingInMemoryPlaysAsItsFileAndStopsAtItsBound) {
    const fs::path path = fs::path(TV_SOURCE_DIR) / "tests" / "replays" / "duel_victory.tvr";
    const std::string packed = Bytes(path);
    ReplayFile f;
    std::string error;
    ASSERT_TRUE(ReadReplay(std::vector<uint8_t>(packed.begin(), packed.end()), f, error)) << error;
    const ReplayCheck file = CheckReplay(data_, path.string());
    const ReplayCheck whole = CheckReplayFile(data_, f);
    ASSERT_EQ(whole.status, 0) << whole.error;
    EXPECT_EQ(whole.hash, file.hash);
    EXPECT_EQ(whole.ticks, file.ticks);
    EXPECT_EQ(whole.outcome, GameOutcome::Won);
    const ReplayCheck bounded = CheckReplayFile(data_, f, -1, 500);
    EXPECT_EQ(bounded.status, 3);
    EXPECT_LT(bounded.ticks, whole.ticks);
    EXPECT_NE(bounded.error.find("stopped after 500 events"), std::string::npos) << bounded.error;
    EXPECT_EQ(bounded.outcome, GameOutcome::Undecided);
}

// Every mission of the campaign can be won and can be lost: its two recordings play to the end
// they were recorded with (tests/replays/campaign/make.sh), on the mission's own map.
TEST_F(Replays, EveryMissionHasAWonAndALostRecording) {
    for (int n = 1; n <= CampaignMissions; ++n) {
        for (const bool won : {true, false}) {
            char name[32];
            std::snprintf(name, sizeof name, "%02d-%s.rep", n, won ? "win" : "lose");
            const fs::path path = fs::path(TV_SOURCE_DIR) / "tests" / "replays" / "campaign" / name;
            ASSERT_TRUE(fs::exists(path)) << name;
            const ReplayCheck r = CheckReplay(data_, path.string());
            EXPECT_EQ(r.status, 0) << name << ": " << r.error;
            EXPECT_EQ(r.outcome, won ? GameOutcome::Won : GameOutcome::Lost) << name;
            ReplayFile file;
            std::string error;
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            ASSERT_TRUE(ReadReplay(bytes, file, error, nullptr)) << name << ": " << error;
            EXPECT_EQ(file.header.map, FindMission(n)->map) << name;
        }
    }
}

// ---- Watching by the controls ----------------------------------------------------------------

// Where the controls over the map view are clicked (ui/replays.cpp).
constexpr const char* PauseAt = "30 535";
constexpr const char* Speed16At = "192 535";
constexpr const char* MaxAt = "230 535";
constexpr const char* SkipAt = "280 535";
constexpr const char* StartAt = "345 535";
constexpr const char* Side2At = "184 567";

std::string ClickAt(const std::string& where) { return "mouse " + where + "\nframes 2\nclick\n"; }

fs::path Committed(const std::string& name) { return fs::path(TV_SOURCE_DIR) / "tests" / "replays" / (name + ".tvr"); }

fs::path Fresh(const std::string& name) {
    const fs::path out = fs::path(TV_BUILD_DIR) / "replays" / "controls" / name;
    fs::remove_all(out);
    fs::create_directories(out);
    return out;
}

// Watched at 16x and as fast as the machine can, through side 2's eyes and with clicks on the map
// between, the replay comes to the game its verification comes to.
TEST_F(Replays, TheSpeedsOfTheControlsReachTheRecordedEnd) {
    const fs::path replay = Committed("quick_start");
    const ReplayCheck whole = CheckReplay(data_, replay.string());
    ASSERT_EQ(whole.status, 0) << whole.error;
    const struct {
        const char* name;
        const char* speed;
    } cases[] = {{"x16", Speed16At}, {"max", MaxAt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = Fresh(c.name);
        const std::string text = "replay " + replay.string() + "\n" + ClickAt(c.speed) + ClickAt(Side2At) +
                                 ClickAt("400 300") + "ms 30000\nhash " + (out / "end.hash").string() + "\n";
        ASSERT_EQ(RunScriptText(text, "run.tvs", data_, out, "log.txt"), 0) << Bytes(out / "log.txt");
        EXPECT_EQ(Bytes(out / "end.hash"), whole.hash + "\n");
    }
}

// A minute on and back to the start, paused, land where playing the replay through stands after
// as many timer 1 steps: 12000 on, or the end of a shorter replay; 0 back at the start.
TEST_F(Replays, AMinuteOnAndBackToTheStartStandWherePlayingThroughDoes) {
    const struct {
        const char* name;
        const char* replay;
        std::string steps;                 // what is clicked after the pause, then the hash
        std::vector<int64_t> hashesAfter;  // timer 1 steps of playing through for each hash
    } cases[] = {
        {"duel_minute", "duel_defeat", ClickAt(SkipAt) + "ms 20000\nhash @1\n", {12000}},
        {"duel_two_minutes", "duel_defeat", ClickAt(SkipAt) + "ms 20000\n" + ClickAt(SkipAt) + "ms 20000\nhash @1\n",
         {24000}},
        {"custom_duel", "custom_duel",
         ClickAt(SkipAt) + "ms 20000\nhash @1\n" + ClickAt(StartAt) + "ms 2000\nhash @2\n" + ClickAt(SkipAt) +
             "ms 20000\nhash @3\n",
         {12000, 0, 12000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = Fresh(c.name);
        const fs::path replay = Committed(c.replay);
        // The pointer is on the pause before the replay begins, so the pause comes at its first step.
        std::string text = "mouse " + std::string(PauseAt) + "\nframes 2\nreplay " + replay.string() + "\nclick\n" +
                           c.steps;
        for (size_t k = 0; k < c.hashesAfter.size(); ++k)
            text = ReplaceAll(std::move(text), "@" + std::to_string(k + 1), (out / (std::to_string(k + 1) + ".hash")).string());
        ASSERT_EQ(RunScriptText(text, "run.tvs", data_, out, "log.txt"), 0) << Bytes(out / "log.txt");
        for (size_t k = 0; k < c.hashesAfter.size(); ++k) {
            const ReplayCheck through = CheckReplay(data_, replay.string(), c.hashesAfter[k]);
            EXPECT_FALSE(through.hash.empty()) << through.error;
            EXPECT_EQ(Bytes(out / (std::to_string(k + 1) + ".hash")), through.hash + "\n") << "hash " << k + 1;
        }
    }
    // A minute past the end of the short replay is its end.
    EXPECT_EQ(CheckReplay(data_, Committed("custom_duel").string(), 12000).hash,
              CheckReplay(data_, Committed("custom_duel").string()).hash);
}

// The replay screen lists the folder a script names: a whole replay with its map, length and
// result, one cut short and one of another version, each on its line; a kept one says so.
TEST_F(Replays, TheReplayScreenListsEachFileWithItsLine) {
    const fs::path out = Fresh("screen");
    const fs::path folder = out / "replays";
    fs::create_directories(folder);
    fs::copy_file(Committed("duel_victory"), folder / "2024-05-01_10-00-00_duel.tvr");
    std::ofstream(folder / "2024-05-01_10-00-00_duel.tvr.keep");
    const std::string whole = Bytes(Committed("duel_defeat"));
    std::ofstream(folder / "2024-05-02_10-00-00_cut.tvr", std::ios::binary) << whole.substr(0, whole.size() - 5000);
    std::vector<uint8_t> raw = Unpack(whole);
    std::vector<uint8_t> other(raw.begin(), raw.begin() + 12);
    const std::string version = "0.9.7";
    for (int i = 0; i < 4; ++i) other.push_back(uint8_t(version.size() >> (8 * i)));
    other.insert(other.end(), version.begin(), version.end());
    other.insert(other.end(), raw.begin() + 16 + std::ptrdiff_t(Le32(raw, 12)), raw.end());
    std::ofstream(folder / "2024-05-03_10-00-00_old.tvr", std::ios::binary) << Pack(other);
    std::ofstream(folder / "2024-05-04_10-00-00_junk.tvr", std::ios::binary) << "not a replay at all";

    const std::string text = "replays " + folder.string() + "\nms 300\nset GameState 7\n" + ClickAt("300 330") +
                             "frames 2\ntexts " + (out / "texts.txt").string() + "\nscreenshot " +
                             (out / "screen.png").string() + "\n";
    ASSERT_EQ(RunScriptText(text, "run.tvs", data_, out, "log.txt"), 0) << Bytes(out / "log.txt");
    const std::string texts = Bytes(out / "texts.txt");
    for (const char* want : {"Записанные игры", "дуэль", "победа", "хранится", "прервана", "другая версия",
                             "повреждён", "2024-05-04_10-00-00_junk.tvr"})
        EXPECT_NE(texts.find(want), std::string::npos) << want << " in\n" << texts;
}

}  // namespace
}  // namespace tv::test::scenarios
