// Replays: scripted games recorded with `record` play again to the same game, tick for tick; a
// replay changed, of another version or cut short is refused or stopped with its reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/replay.h"
#include "fixture.h"
#include "sim/commands.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Unpack(const std::string& gz) {
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    std::vector<uint8_t> out(size_t(64) << 20);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = uInt(gz.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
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
        // Ten seconds of the replay, a click on the map and the pause key in between, then the rest.
        const std::string text = "ms 9000\nreplay " + replay.string() + "\nms 10000\nmouse 400 300\nframes 2\nclick\n" +
                                 "key P down\nframes 2\nkey P up\nms " + std::to_string(whole.ticks * 20 + 30000) +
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

}  // namespace
}  // namespace tv::test::scenarios
