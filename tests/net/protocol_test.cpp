/*
 * Holds the network decoder to its rules: what Encode writes must read back to the same bytes, and
 * anything cut, lengthened or out of range must be refused with a stated reason. Encode does not
 * check ranges, so many bad messages are made by setting a field; the rest are made by editing
 * bytes after encoding. The tests lean on the layout: byte 0 is the protocol version, byte 1 the
 * kind, and the fields follow. The last tests check the fuzz seeds on disk and the lockstep delay
 * worked out from a round trip.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tv::test::net {
namespace {

using tv::net::Decode;
using tv::net::Encode;
using tv::net::Kind;
using tv::net::Message;

// The other fields stay at their defaults, which for some kinds are out of range: a Welcome left
// on side 0 is refused.
Message Of(Kind k) {
    Message m;
    m.kind = k;
    return m;
}

// One message of every kind, each field set away from its default.
std::vector<Message> EveryKind() {
    // The order matters to EveryKindReadsBackAsWritten, which finds the Turn message at index 7;
    // add new kinds at the end.
    std::vector<Message> out;
    Message m = Of(Kind::Hello);
    m.name = "Аня";
    m.version = "1.2.3";
    m.value = 0x0123456789abcdefull;
    out.push_back(m);
    m = Of(Kind::Welcome);
    m.side = 4;
    out.push_back(m);
    m = Of(Kind::Refuse);
    m.reason = uint8_t(tv::net::RefuseReason::Version);
    m.version = "1.0.0";
    m.other = "0.9";
    out.push_back(m);
    m = Of(Kind::Lobby);
    // The second row has an empty name and each flag the other way round, so mixed-up flags or
    // rows would show.
    m.rows = {{"host", 1, false, true, true}, {"", 2, true, false, false}};
    m.map = "дуэль.map";
    m.setup[0] = 3;
    m.setup[1] = 2;
    m.setup[2] = 4;
    m.setup[3] = 1;
    m.text = "ячейка 2";
    // One bit for each side, counted from bit 0, which stands for no side: 0x0e is sides 1, 2 and
    // 3.
    m.people = 0x0e;
    out.push_back(m);
    m = Of(Kind::Ready);
    m.flag = true;
    out.push_back(m);
    m = Of(Kind::Chat);
    m.name = "b";
    m.text = "привет";
    out.push_back(m);
    m = Of(Kind::Start);
    m.map = "x.map";
    m.value = 77;
    m.people = 0x16;
    m.seed = 0xfffffffe;
    m.flag = true;
    out.push_back(m);
    m = Of(Kind::Turn);
    m.side = 3;
    m.tick = 120;
    // Two commands share tick 100 and the last falls on 120, the turn's own tick: ticks may repeat
    // and may reach the end, but not go back or past it. Each command carries the message's side,
    // as the decoder demands.
    m.commands = {{100, {3, CommandKind::SetOrder, 7, -2}}, {100, {3, CommandKind::Pause, 1, 0}}, {120, {3, CommandKind::BuyResearch, 5, 0}}};
    out.push_back(m);
    m = Of(Kind::Hash);
    m.side = 6;
    m.tick = 1 << 30;
    m.value = ~0ull;
    out.push_back(m);
    m = Of(Kind::Left);
    m.side = 2;
    m.tick = 9;
    out.push_back(m);
    m = Of(Kind::Fields);
    m.side = 1;
    m.tick = 25;
    m.fields = {1, 2, 3};
    out.push_back(m);
    m = Of(Kind::MapCheck);
    m.map = "a.map";
    m.value = 5;
    out.push_back(m);
    m = Of(Kind::Save);
    // A zero byte and bytes above 0x7f, since a save is raw data and not held to the rules for
    // texts.
    m.save = {'T', 'V', 0, 0x80, 0xff};
    out.push_back(m);
    return out;
}

TEST(Protocol, EveryKindReadsBackAsWritten) {
    const std::vector<Message> all = EveryKind();
    // Fails when a kind is added without a message for it in EveryKind, which the tests below rely
    // on as well.
    ASSERT_EQ(all.size(), size_t(tv::net::KindCount));
    for (const Message& m : all) {
        const std::vector<uint8_t> bytes = Encode(m);
        Message back;
        std::string why;
        ASSERT_TRUE(Decode(bytes.data(), bytes.size(), back, why)) << int(m.kind) << ": " << why;
        // Comparing the encodings covers the written fields of any kind without a comparison for
        // each. The Turn is then looked at field by field, to see that the values land where they
        // belong.
        EXPECT_EQ(Encode(back), bytes) << int(m.kind);
        EXPECT_EQ(back.kind, m.kind);
    }
    Message turn;
    std::string why;
    const std::vector<uint8_t> bytes = Encode(all[7]);
    ASSERT_TRUE(Decode(bytes.data(), bytes.size(), turn, why));
    ASSERT_EQ(turn.commands.size(), 3u);
    EXPECT_EQ(turn.commands[0].command, (Command{3, CommandKind::SetOrder, 7, -2}));
    EXPECT_EQ(turn.commands[2].tick, 120);
}

TEST(Protocol, EveryCutOfEveryMessageIsRefused) {
    for (const Message& m : EveryKind()) {
        const std::vector<uint8_t> bytes = Encode(m);
        // Starts at 0, so an empty message is tried too, and stops one byte short of the whole.
        // The reason is a new string each time, so one left from an earlier cut can't pass for an
        // answer.
        for (size_t n = 0; n < bytes.size(); ++n) {
            Message back;
            std::string why;
            EXPECT_FALSE(Decode(bytes.data(), n, back, why)) << int(m.kind) << " cut at " << n;
            EXPECT_FALSE(why.empty());
        }
        // The other direction: a message must end where its last field does.
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        Message back;
        std::string why;
        EXPECT_FALSE(Decode(longer.data(), longer.size(), back, why)) << int(m.kind);
        EXPECT_EQ(why, "bytes after the message");
    }
}

// A message changed by `edit` after it was encoded, and the reason its decoder must give.
struct Broken {
    const char* what;
    Message m;
    // A plain function pointer, so the lambdas in the tables can capture nothing.
    void (*edit)(std::vector<uint8_t>&);
    // The start of the reason is enough; the decoder may add details after it.
    const char* reason;
};

// `upTo` is the last tick the turn covers. Nothing is checked here, so the cases can pass commands
// of another side or past that tick.
Message TurnOf(uint8_t side, int64_t upTo, std::vector<tv::net::TimedCommand> cs) {
    Message m = Of(Kind::Turn);
    m.side = side;
    m.tick = upTo;
    m.commands = std::move(cs);
    return m;
}

TEST(Protocol, MessagesOutOfRangeAreRefusedWithTheirReason) {
    // For messages whose fields are already wrong before encoding.
    auto none = [](std::vector<uint8_t>&) {};
    Message chat = Of(Kind::Chat);
    chat.text = "a\x01b";
    Message side7 = Of(Kind::Welcome);
    side7.side = 7;
    Message setup = Of(Kind::Lobby);
    setup.setup[2] = 9;
    Message nobody = Of(Kind::Start);
    // Bit 0 would be a person on side 0. The 0x80 below is bit 7, a side past the last, which is
    // 6.
    nobody.people = 0x01;
    Message reason = Of(Kind::Refuse);
    reason.reason = 99;
    Message flag = Of(Kind::Ready);
    Message left = Of(Kind::Left);
    left.side = 2;
    Message lobbyPeople = Of(Kind::Lobby);
    lobbyPeople.people = 0x80;
    // There are thirteen kinds, so one past the last is 14; that row's text has to change when a
    // kind is added. In the row with the unknown command, the kind and its two arguments take one
    // byte each at the very end, so the kind is the third byte from the back.
    const Broken cases[] = {
        {"a saved game's person on side 7", lobbyPeople, none, "people on no side"},
        {"another version", Of(Kind::Ready), [](std::vector<uint8_t>& b) { b[0] = 1; }, "protocol version 1"},
        {"kind 0", Of(Kind::Ready), [](std::vector<uint8_t>& b) { b[1] = 0; }, "unknown kind 0"},
        {"kind past the last", Of(Kind::Ready), [](std::vector<uint8_t>& b) { b[1] = tv::net::KindCount + 1; }, "unknown kind 14"},
        {"a flag of 2", flag, [](std::vector<uint8_t>& b) { b[2] = 2; }, "flag not 0 or 1"},
        {"a control byte in a text", chat, none, "control byte in a text"},
        {"side 7", side7, none, "side out of range"},
        {"side 0", Of(Kind::Welcome), none, "side out of range"},
        {"a setup choice out of range", setup, none, "number out of range"},
        {"a start with a person on side 0", nobody, none, "people on no side"},
        {"an unknown refusal", reason, none, "unknown reason"},
        {"a command for another side", TurnOf(2, 10, {{5, {3, CommandKind::Pause, 1, 0}}}), none, "command for another side"},
        {"a command past the turn", TurnOf(2, 10, {{11, {2, CommandKind::Pause, 1, 0}}}), none, "command ticks out of order"},
        {"commands out of order", TurnOf(2, 10, {{6, {2, CommandKind::Pause, 1, 0}}, {5, {2, CommandKind::Pause, 0, 0}}}), none,
         "command ticks out of order"},
        {"a negative tick", TurnOf(2, -1, {}), none, "number out of range"},
        {"a command of an unknown kind", TurnOf(2, 10, {{5, {2, CommandKind::Pause, 1, 0}}}),
         [](std::vector<uint8_t>& b) { b[b.size() - 3] = 40; }, "command: "},
        {"a number of eleven bytes", left,
         [](std::vector<uint8_t>& b) {
             // Keeps version, kind and side, so the tick starts at byte 3. Numbers carry seven
             // bits a byte with the top bit meaning more to come: ten bytes already hold 70 bits,
             // more than a 64-bit value needs, and this one runs to eleven.
             b.resize(3);
             b.insert(b.end(), 10, 0xff);
             b.push_back(1);
         },
         "number not in its shortest form"},
        {"a number not in its shortest form", left,
         [](std::vector<uint8_t>& b) {
             // 0x81 0x00 spells 1 in two bytes where 0x01 would do. Refusing it leaves one
             // spelling for each number.
             b.resize(3);
             b.push_back(0x81);
             b.push_back(0x00);
         },
         "number not in its shortest form"},
    };
    for (const Broken& c : cases) {
        std::vector<uint8_t> bytes = Encode(c.m);
        c.edit(bytes);
        Message back;
        std::string why;
        EXPECT_FALSE(Decode(bytes.data(), bytes.size(), back, why)) << c.what;
        // rfind from position 0 returns 0 only if the text starts with the reason.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << c.what << ": " << why;
    }
}

// A game of another version must be told so by name: its hello and the refusal read whatever the
// version, every other kind of another version is refused.
TEST(Protocol, OnlyAHelloOrARefusalOfAnotherVersionIsRead) {
    for (int k = 1; k <= tv::net::KindCount; ++k) {
        Message m = Of(Kind(k));
        // Only the two kinds that must decode are given contents; the others are to be refused
        // whatever they hold.
        if (m.kind == Kind::Hello) m.version = "0.9";
        if (m.kind == Kind::Refuse) m.reason = 1;
        std::vector<uint8_t> b = Encode(m);
        b[0] = tv::net::ProtocolVersion + 1;
        Message got;
        std::string why;
        const bool readable = m.kind == Kind::Hello || m.kind == Kind::Refuse;
        EXPECT_EQ(Decode(b.data(), b.size(), got, why), readable) << k << ": " << why;
        if (readable) {
            // The sender's version is handed on, so the caller can tell the two apart after a
            // successful read.
            EXPECT_EQ(got.protocol, tv::net::ProtocolVersion + 1);
            EXPECT_EQ(got.version, m.version);
        }
    }
}

TEST(Protocol, TooManyCommandsOrFieldsAndOversizedMessagesAreRefused) {
    Message turn = TurnOf(1, 10, {});
    // The commands are valid one by one, and a repeated tick is allowed, so the count alone is at
    // fault.
    turn.commands.assign(tv::net::MaxTurnCommands + 1, {5, {1, CommandKind::Pause, 0, 0}});
    std::vector<uint8_t> bytes = Encode(turn);
    Message back;
    std::string why;
    EXPECT_FALSE(Decode(bytes.data(), bytes.size(), back, why));
    EXPECT_EQ(why, "number out of range");
    // The version and kind are right, so the size is what gets it refused, before the zeros after
    // them are read as fields.
    std::vector<uint8_t> huge(tv::net::MaxMessageBytes + 1, 0);
    huge[0] = tv::net::ProtocolVersion;
    huge[1] = uint8_t(Kind::Chat);
    EXPECT_FALSE(Decode(huge.data(), huge.size(), back, why));
    EXPECT_EQ(why, "message too long");
}

// A save alone may pass MaxMessageBytes, up to its own limit, and its length must be what came.
TEST(Protocol, ASaveMayBeBigButNotPastItsLimitNorOtherThanItsLength) {
    struct Case {
        const char* what;
        size_t saveBytes;
        void (*edit)(std::vector<uint8_t>&);
        const char* reason;  // null: taken
    };
    auto none = [](std::vector<uint8_t>&) {};
    // The limit follows the kind byte: the last row encodes a save of 102400 bytes, then relabels
    // it as chat, and it becomes too long. A save one byte past its limit is refused for its
    // length field, not for the size of the message.
    const Case cases[] = {
        {"a save of 230 KB", 230 * 1024, none, nullptr},
        {"a save at its limit", tv::net::MaxSaveBytes, none, nullptr},
        {"a save past its limit", tv::net::MaxSaveBytes + 1, none, "number out of range"},
        {"a message past the save's limit", tv::net::MaxSaveBytes, [](std::vector<uint8_t>& b) { b.resize(tv::net::MaxSaveMessageBytes + 1); },
         "message too long"},
        {"a save a byte short of its length", 1000, [](std::vector<uint8_t>& b) { b.pop_back(); }, "cut short"},
        {"a save's size for another kind", 100 * 1024, [](std::vector<uint8_t>& b) { b[1] = uint8_t(Kind::Chat); },
         "message too long"},
    };
    for (const Case& c : cases) {
        Message m = Of(Kind::Save);
        m.save.assign(c.saveBytes, 0xa5);
        std::vector<uint8_t> bytes = Encode(m);
        c.edit(bytes);
        Message back;
        std::string why;
        const bool ok = Decode(bytes.data(), bytes.size(), back, why);
        if (!c.reason) {
            EXPECT_TRUE(ok) << c.what << ": " << why;
            EXPECT_EQ(back.save, m.save) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            // The whole reason must match here, unlike the prefix accepted in the table of broken
            // messages.
            EXPECT_EQ(why, c.reason) << c.what;
        }
    }
}

// The decoder's fuzz seeds are messages of this protocol: a seed of an old version would only
// ever reach the version check.
TEST(Protocol, EveryFuzzSeedIsAMessageOfThisVersion) {
    const std::filesystem::path folder = std::filesystem::path(TV_SOURCE_DIR) / "tests/fuzz/corpus/net";
    // One slot more than there are kinds, since they count from 1 and index this directly.
    std::vector<bool> kinds(size_t(tv::net::KindCount) + 1, false);
    // A missing folder makes the iterator throw, which googletest reports as a failure, so the
    // seeds can't go unchecked unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        Message m;
        std::string why;
        EXPECT_TRUE(Decode(bytes.data(), bytes.size(), m, why)) << entry.path().filename() << ": " << why;
        kinds[size_t(m.kind)] = true;
    }
    for (int k = 1; k <= tv::net::KindCount; ++k) EXPECT_TRUE(kinds[size_t(k)]) << "no seed of kind " << k;
}

TEST(Protocol, TheDelayCoversTheRoundTripAndATickWithinItsBounds) {
    // A tick is 20 ms: the round trip is rounded up to whole ticks, one is added, and the result
    // is held between `min` and 25. So 20 gives 1 + 1 = 2, 21 gives 2 + 1 = 3 and 250 gives 13 + 1
    // = 14. A round trip of 0 or below falls back to the minimum.
    struct Case {
        int rtt, min, ticks;
    } cases[] = {{0, 2, 2}, {1, 2, 2}, {19, 2, 2}, {20, 2, 2}, {21, 2, 3}, {100, 2, 6}, {250, 2, 14}, {-5, 2, 2},
                 {100000, 2, 25}, {0, 8, 8}};
    for (const Case& c : cases) EXPECT_EQ(tv::net::DelayForRoundTrip(c.rtt, c.min), c.ticks) << c.rtt;
}

}  // namespace
}  // namespace tv::test::net
