// Sessions in one process on the loopback address: the lobby, the lockstep's order of commands,
// the refusals at joining, and peers that break the protocol.
#include "net/session.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "support/free_port.h"

namespace tv::test::net {
namespace {

using namespace tv::net;

// Runs real sessions against each other over loopback ENet in one thread, so nothing moves unless
// a test services it. Until is the pump: it services the listed sessions round after round and
// runs a callback in which Runner advances ticks or a raw peer is serviced. A usual test seats
// players with Game3::Lobby, waits for CanStart, calls Start, waits for the Playing phase, reports
// tick 0 through Ran, and then steps and compares what each session handed out per tick. RawPeer
// and RawHost take one end of the connection with hand-built messages where a Session would not
// send what the test needs.
Identity Id(const std::string& version = "1.0", uint64_t data = 1, uint64_t map = 42) {
    Identity id;
    id.gameVersion = version;
    id.dataFolder = data;
    id.mapFiles = [map](const std::string&) { return map; };
    // The save loader's stand-in: "SAVE" and the map's name.
    id.checkSave = [](const std::vector<uint8_t>& file, std::string& mapName, std::string& error) {
        const std::string text(file.begin(), file.end());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. It also guarantees the four characters that substr skips below.
        if (text.rfind("SAVE", 0) != 0) {
            error = "not a save";
            return false;
        }
        mapName = text.substr(4);
        return true;
    };
    return id;
}

std::vector<uint8_t> SaveOf(const std::string& map) {
    const std::string text = "SAVE" + map;
    return {text.begin(), text.end()};
}

// Services every session (and `also`) until `done`, for at most five seconds.
bool Until(std::vector<Session*> all, const std::function<bool()>& done, const std::function<void()>& also = {}) {
    // The steady clock keeps the limit free of changes to the system time. It is checked once per
    // round, so a slow round can overrun it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first round, so one that already holds returns true
    // without servicing anything.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        for (Session* s : all) s->Service(0, 1);
        // Runs after every listed session has been serviced, so ticks stepped here already see
        // what this round brought in. An empty function tests false and is skipped.
        if (also) also();
    }
    return true;
}

struct Game3 {
    uint16_t port = FreePort();
    Session host, a, b;
    // Points into this very object, so a copied Game3 would still service the sessions of the one
    // it was copied from.
    std::vector<Session*> all{&host, &a, &b};

    // Everyone in the lobby and ready; `b` may be left out (a hostile peer takes his place).
    void Lobby(bool withB = true) {
        // A failed ASSERT in this helper returns from the helper only; the calling test is marked
        // as failed but carries on with its next line.
        ASSERT_TRUE(host.Host(port, "host", Id()));
        // A fixed delay makes the tick of a command predictable: with 8, a command given at tick 0
        // is expected at tick 9.
        for (Session* s : all) s->SetFixedDelay(8);
        ASSERT_TRUE(a.Join("127.0.0.1", port, "a", Id()));
        // Waiting for a to be seated before b joins settles the sides: the host has 1, a has 2 and
        // b, or the raw peer in his place, has 3. The tests rely on these numbers.
        ASSERT_TRUE(Until(all, [&] { return a.GetPhase() == Phase::Lobby; }));
        a.SetReady(true);
        if (withB) {
            ASSERT_TRUE(b.Join("127.0.0.1", port, "b", Id()));
            ASSERT_TRUE(Until(all, [&] { return b.GetPhase() == Phase::Lobby; }));
            b.SetReady(true);
        }
        // The ready messages may still be on their way when this returns, so callers wait for
        // CanStart before they call Start.
        host.SetMap("m.map");
    }
};

// Runs each session's ticks as far as the lockstep lets it, keeping what each got per tick.
struct Runner {
    Session& s;
    int64_t tick = 0;
    // Ticks without commands are stored too, as empty lists, so comparing two of these maps also
    // compares how many ticks were run.
    std::map<int64_t, std::vector<Command>> got = {};
    void Step(int64_t upTo) {
        // Stops at the first tick the lockstep withholds instead of waiting for it. The caller has
        // to service the sessions and call Step again.
        while (tick < upTo && s.CanRun(tick + 1)) {
            ++tick;
            got[tick] = s.CommandsFor(tick);
            // A hash is reported only on multiples of HashTicks, with 0 for the ticks between. It
            // depends on the tick alone, so all runners agree: tick 100 gives 1100 everywhere.
            s.Ran(tick, tick % HashTicks == 0 ? uint64_t(1000 + tick) : 0);
        }
    }
};

TEST(Session, ThreePlayersMeetInTheLobbyAndApplyTheSameCommandsAtTheSameTicks) {
    Game3 g;
    g.Lobby();
    ASSERT_TRUE(Until(g.all, [&] { return g.host.CanStart(); }));
    EXPECT_EQ(g.a.GetLobby().map, "m.map");
    g.a.Say("привет");
    // The chat line has to come by way of the host, since both guests joined the host's port.
    ASSERT_TRUE(Until(g.all, [&] { return g.b.GetLobby().chat.size() == 1; }));
    EXPECT_EQ(g.b.GetLobby().chat[0].from, "a");
    ASSERT_TRUE(g.host.Start());
    ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Playing && g.b.GetPhase() == Phase::Playing; }));
    EXPECT_EQ(g.host.OwnSide(), 1);
    EXPECT_EQ(g.a.OwnSide(), 2);
    EXPECT_EQ(g.b.OwnSide(), 3);
    // Bit n stands for side n: sides 1, 2 and 3 give 2 + 4 + 8 = 0x0e.
    EXPECT_EQ(g.a.StartPeopleSides(), 0x0e);
    EXPECT_EQ(g.a.StartSeed(), g.host.StartSeed());

    Runner r[3] = {{g.host}, {g.a}, {g.b}};
    // Tick 0 is reported by hand because Step begins at tick 1. It must come before the commands,
    // since it sends the promise of ticks 1 to 8 that pushes them to tick 9.
    for (Runner& x : r) x.s.Ran(0, 1000);
    // Submitted in the order of sides 1, 3, 2, so that the sorted list expected at tick 9 cannot
    // come from the order of the calls.
    g.host.Submit(0, {1, CommandKind::BuyResearch, 3, 0});
    g.b.Submit(0, {3, CommandKind::SetOrder, 5, 2});
    g.a.Submit(0, {2, CommandKind::Pause, 1, 0});
    g.a.Submit(0, {1, CommandKind::Pause, 1, 0});  // not his side: never sent
    ASSERT_TRUE(Until(g.all, [&] { return r[0].tick >= 100 && r[1].tick >= 100 && r[2].tick >= 100; },
                      [&] {
                          for (Runner& x : r) x.Step(100);
                      }));
    for (Runner& x : r) EXPECT_EQ(x.got, r[0].got);
    // Given at tick 0, after the promise of ticks 1 to 8 went out with it: stamped for tick 9, in
    // the order of the sides.
    const std::vector<Command> at9 = {{1, CommandKind::BuyResearch, 3, 0}, {2, CommandKind::Pause, 1, 0}, {3, CommandKind::SetOrder, 5, 2}};
    EXPECT_EQ(r[0].got[9], at9);
    // Every other tick has to be empty, which also shows that the command for a side not a's own
    // turned up nowhere.
    for (int64_t t = 1; t <= 100; ++t)
        if (t != 9) {
            EXPECT_TRUE(r[0].got[t].empty()) << t;
        }
    EXPECT_EQ(g.host.DesyncTick(), -1);
    // The loop ends as soon as all three have run tick 100, when hashes for that tick may still be
    // under way, so an earlier agreed tick is enough.
    EXPECT_GE(g.host.LastAgreedTick(), 75);
}

TEST(Session, AFloodOfCommandsGoesOutOverLaterTicksInTurnsThatTheOthersTake) {
    Game3 g;
    g.Lobby();
    ASSERT_TRUE(Until(g.all, [&] { return g.host.CanStart(); }));
    ASSERT_TRUE(g.host.Start());
    ASSERT_TRUE(Until(g.all, [&] { return g.b.GetPhase() == Phase::Playing; }));
    Runner r[3] = {{g.host}, {g.a}, {g.b}};
    for (Runner& x : r) x.s.Ran(0, 1);
    // At no more than half of MaxTurnCommands per tick, as checked below, this many commands need
    // at least seven ticks. Running to tick 40 leaves ample room after the first possible tick, 9.
    constexpr int Flood = 3 * MaxTurnCommands + 7;
    // The first argument counts from 1, which lets the end of the test prove that the order was
    // kept.
    for (int i = 0; i < Flood; ++i) g.a.Submit(0, {2, CommandKind::SetOrder, i + 1, 0});
    ASSERT_TRUE(Until(g.all, [&] { return r[0].tick >= 40 && r[1].tick >= 40 && r[2].tick >= 40; },
                      [&] {
                          for (Runner& x : r) x.Step(40);
                      }));
    for (Runner& x : r) EXPECT_EQ(x.got, r[0].got);
    std::vector<Command> all;
    // The map iterates by ascending tick, so appending the lists gives the commands in the order
    // they would be applied.
    for (const auto& [tick, cs] : r[2].got) {
        EXPECT_LE(cs.size(), size_t(MaxTurnCommands / 2)) << tick;
        all.insert(all.end(), cs.begin(), cs.end());
    }
    // The exact count shows that spreading the flood neither lost a command nor sent one twice.
    ASSERT_EQ(all.size(), size_t(Flood));
    for (int i = 0; i < Flood; ++i) EXPECT_EQ(all[size_t(i)].a, i + 1);
    EXPECT_EQ(g.a.GetPhase(), Phase::Playing);
}

TEST(Session, ADesyncIsTheFirstTickWhoseHashesDiffer) {
    Game3 g;
    g.Lobby();
    ASSERT_TRUE(Until(g.all, [&] { return g.host.CanStart(); }));
    ASSERT_TRUE(g.host.Start());
    ASSERT_TRUE(Until(g.all, [&] { return g.b.GetPhase() == Phase::Playing; }));
    // Runner gives every player the same hash, so this test keeps its own tick counters and steps
    // the sessions itself.
    int64_t ticks[3] = {0, 0, 0};
    Session* s[3] = {&g.host, &g.a, &g.b};
    for (Session* x : s) x->Ran(0, 7);
    ASSERT_TRUE(Until(g.all, [&] { return g.host.DesyncTick() >= 0 && g.a.DesyncTick() >= 0 && g.b.DesyncTick() >= 0; },
                      [&] {
                          for (int i = 0; i < 3; ++i)
                              while (ticks[i] < 200 && s[i]->CanRun(ticks[i] + 1)) {
                                  const int64_t t = ++ticks[i];
                                  // The commands do not matter here, but they are still fetched
                                  // between CanRun and Ran, as in Runner::Step.
                                  s[i]->CommandsFor(t);
                                  // Player b goes his own way from tick 50 on.
                                  s[i]->Ran(t, t % HashTicks ? 0 : uint64_t(i == 2 && t >= 50 ? 2 : 1));
                              }
                      }));
    // Tick 50 has to be a multiple of HashTicks for this to hold, since b's differing value is
    // reported only on such ticks.
    for (Session* x : s) EXPECT_EQ(x->DesyncTick(), 50);
    // Once the desync is known, a must not be let into the tick after the last one it ran.
    EXPECT_FALSE(g.a.CanRun(ticks[1] + 1));
    g.b.SendFieldHashes({1, 2, 3});
    g.host.SendFieldHashes({1, 2, 4});
    // a sends no field hashes itself, so the two entries are those of the host and of b.
    ASSERT_TRUE(Until(g.all, [&] { return g.a.FieldHashes().size() == 2; }));
    EXPECT_EQ(g.a.FieldHashes()[0].second.size(), 3u);
}

TEST(Session, AJoinThatDiffersIsRefusedNamingBothSides) {
    // Each case changes one field of the default identity (1.0, 1, 42), so only that check can
    // refuse the guest. The arguments name the host's value first; numbers are 16 hex digits, so
    // map value 42 reads 000000000000002a and 43 ends in 2b.
    struct Case {
        Identity guest;
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {Id("0.9"), "Отказано: у хозяина версия игры %1$s, у вас %2$s", {"1.0", "0.9"}},
        {Id("1.0", 2), "Отказано: у хозяина папка данных %1$s, у вас %2$s", {"0000000000000001", "0000000000000002"}},
        {Id("1.0", 1, 43), "Отказано: у хозяина файлы карты %1$s, у вас %2$s", {"000000000000002a", "000000000000002b"}},
    };
    for (const Case& c : cases) {
        const uint16_t port = FreePort();
        Session host, guest;
        ASSERT_TRUE(host.Host(port, "host", Id()));
        // The map is chosen before the guest joins, because the third case differs only in the
        // value for the map's files.
        host.SetMap("m.map");
        ASSERT_TRUE(guest.Join("127.0.0.1", port, "g", c.guest));
        ASSERT_TRUE(Until({&host, &guest}, [&] { return guest.GetPhase() == Phase::Ended; })) << c.text;
        EXPECT_STREQ(guest.Status().text, c.text);
        EXPECT_EQ(guest.Status().args, c.args);
        EXPECT_TRUE(guest.Status().error);
        // The host counts himself, so 1 means that the refused guest holds no seat.
        ASSERT_TRUE(Until({&host}, [&] { return host.PeopleConnected() == 1; }));
        EXPECT_FALSE(host.CanStart());
    }
}

// A peer of our own making that speaks the protocol by hand.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) {
        // Without an address ENet makes a client host, here with one peer, one channel and no
        // bandwidth limits.
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress a;
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        // This only begins the connection. It completes while both ends are being serviced, and
        // Service then sets connected.
        peer_ = enet_host_connect(host_, &a, 1, 0);
    }
    // Destroying the host resets the peer without telling the other end, which finds out only by
    // its timeout.
    ~RawPeer() { enet_host_destroy(host_); }
    void Send(const std::vector<uint8_t>& bytes) {
        // ENet copies the bytes into the packet, so the caller's buffer may go at once. The packet
        // is queued and leaves on a later call of Service.
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    void Send(const Message& m) { Send(Encode(m)); }
    // Says hello as a guest of this version and data folder named `name`, and is ready.
    void Enter(const std::string& name) {
        Message hello;
        hello.kind = Kind::Hello;
        hello.name = name;
        hello.version = "1.0";
        // Has to equal the data folder number of the default Id, just as the version has to equal
        // its "1.0"; otherwise the host would refuse the hello.
        hello.value = 1;
        Send(hello);
        // Sent without waiting for the welcome. Reliable packets on one channel arrive in order,
        // so the host still sees the hello first.
        Message ready;
        ready.kind = Kind::Ready;
        ready.flag = true;
        Send(ready);
    }
    // What came, decoded; `connected` as ENet says.
    void Service() {
        ENetEvent e;
        // A timeout of 0 takes what is there and returns, so the sessions in the same thread are
        // not held up.
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            // connected follows the current state, while dropped stays true, so a test can ask
            // later whether it ever happened.
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) connected = false, dropped = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                Message m;
                std::string why;
                // Messages that do not decode are left out, so got holds only well-formed ones.
                if (Decode(e.packet->data, e.packet->dataLength, m, why)) got.push_back(m);
                // A received packet belongs to the receiver and has to be destroyed here, whether
                // or not it decoded.
                enet_packet_destroy(e.packet);
            }
        }
    }
    // Nothing empties got, so this answers for the whole life of the peer, not just the last call
    // of Service.
    bool Got(Kind k) const {
        for (const Message& m : got)
            if (m.kind == k) return true;
        return false;
    }
    bool connected = false, dropped = false;
    std::vector<Message> got;

private:
    ENetHost* host_;
    ENetPeer* peer_;
};

// A turn promises that the side's commands are complete up to and including this tick; each
// command carries its own tick within that span.
Message TurnOf(uint8_t side, int64_t upTo, std::vector<TimedCommand> cs = {}) {
    Message m;
    m.kind = Kind::Turn;
    m.side = side;
    m.tick = upTo;
    m.commands = std::move(cs);
    return m;
}

TEST(Session, AGameOfAnotherProtocolIsRefusedNamingBothVersions) {
    const uint16_t port = FreePort();
    Session host;
    ASSERT_TRUE(host.Host(port, "host", Id()));
    RawPeer old(port);
    ASSERT_TRUE(Until({&host}, [&] { old.Service(); return old.connected; }));
    Message hello;
    hello.kind = Kind::Hello;
    hello.name = "old";
    hello.version = "1.0";
    hello.value = 1;
    std::vector<uint8_t> bytes = Encode(hello);
    // The first byte of a message is the protocol version. Overwriting it after encoding leaves an
    // otherwise valid hello, so only the version can cause the refusal.
    bytes[0] = tv::net::ProtocolVersion - 1;
    old.Send(bytes);
    ASSERT_TRUE(Until({&host}, [&] { old.Service(); return old.Got(Kind::Refuse); }));
    const auto refusal = std::find_if(old.got.begin(), old.got.end(), [](const Message& m) { return m.kind == Kind::Refuse; });
    EXPECT_EQ(refusal->reason, uint8_t(tv::net::RefuseReason::Version));
    EXPECT_EQ(refusal->version, "1.0");
    // Both games call themselves 1.0, so the guest's text has to carry the protocol number to show
    // the difference.
    EXPECT_EQ(refusal->other, "1.0 (protocol " + std::to_string(tv::net::ProtocolVersion - 1) + ")");
    EXPECT_EQ(host.PeopleConnected(), 1);
}

TEST(Session, APeerThatBreaksTheProtocolIsDroppedAndTheOthersPlayOn) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> sends;  // after the start, in order
    };
    // One byte over the limit, with a valid version and kind in front, so that its size is what
    // breaks the rule.
    std::vector<uint8_t> huge(MaxMessageBytes + 1, 0);
    huge[0] = ProtocolVersion;
    huge[1] = uint8_t(Kind::Chat);
    Message oddHash;
    oddHash.kind = Kind::Hash;
    oddHash.side = 3;
    oddHash.tick = 7;
    Message start;
    start.kind = Kind::Start;
    start.map = "m.map";
    start.people = 0x0e;
    Message save;
    save.kind = Kind::Save;
    save.save = SaveOf("m.map");
    // The bad peer sits on side 3, so a turn for side 2 is not his to send. In the past-command
    // case the first turn completes ticks up to 20, and the second then adds a command for tick
    // 15. Where a case sends two messages, the first is in order and the second breaks the rule.
    const Case cases[] = {
        {"garbage", {{0xde, 0xad, 0xbe, 0xef}}},
        {"an oversized message", {huge}},
        {"a turn for another side", {Encode(TurnOf(2, 20))}},
        {"commands for another side", {Encode(TurnOf(3, 20, {{15, {3, CommandKind::Pause, 1, 0}}})), Encode(TurnOf(2, 30))}},
        {"turns out of order", {Encode(TurnOf(3, 20)), Encode(TurnOf(3, 10))}},
        {"a command in the past", {Encode(TurnOf(3, 20)), Encode(TurnOf(3, 30, {{15, {3, CommandKind::Pause, 1, 0}}}))}},
        {"a hash off its ticks", {Encode(oddHash)}},
        {"a start, the host's alone", {Encode(start)}},
        {"a tick beyond any game", {Encode(TurnOf(3, int64_t(1) << 39))}},
        {"a save, the host's alone", {Encode(save)}},
    };
    for (const Case& c : cases) {
        Game3 g;
        // b never joins here but stays in the serviced list; the raw peer gets side 3 in his
        // place.
        g.Lobby(false);
        RawPeer bad(g.port);
        ASSERT_TRUE(Until(g.all, [&] { return bad.connected; }, [&] { bad.Service(); })) << c.what;
        bad.Enter("bad");
        // Both conditions are needed: the welcome shows that the peer was seated, CanStart that
        // his ready arrived.
        ASSERT_TRUE(Until(g.all, [&] { return bad.Got(Kind::Welcome) && g.host.CanStart(); }, [&] { bad.Service(); }))
            << c.what;
        ASSERT_TRUE(g.host.Start());
        ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Playing; }, [&] { bad.Service(); }));
        EXPECT_EQ(g.host.StartPeopleSides(), 0x0e) << c.what;
        // Only queued here; the messages leave once the loop below services the peer.
        for (const auto& bytes : c.sends) bad.Send(bytes);

        // The host and the good guest play on past any tick the bad peer could have held up.
        Runner r[2] = {{g.host}, {g.a}};
        for (Runner& x : r) x.s.Ran(0, 1);
        std::vector<LeftPlayer> left;
        // The acceptable turns above reach tick 30 at most, so tick 60 can be reached only after
        // side 3 no longer holds the others up.
        ASSERT_TRUE(Until({&g.host, &g.a}, [&] { return r[0].tick >= 60 && r[1].tick >= 60 && bad.dropped; },
                          [&] {
                              bad.Service();
                              for (Runner& x : r) x.Step(60);
                              // Asked every round and gathered, because TakeLeft hands out a
                              // departure once; the size check below relies on that.
                              for (const LeftPlayer& l : g.a.TakeLeft()) left.push_back(l);
                          }))
            << c.what;
        ASSERT_EQ(left.size(), 1u) << c.what;
        EXPECT_EQ(left[0].side, 3) << c.what;
        EXPECT_EQ(left[0].name, "bad") << c.what;
        // Equal maps show that both took side 3 out of the game without their commands drifting
        // apart.
        EXPECT_EQ(r[0].got, r[1].got) << c.what;
        EXPECT_EQ(g.a.GetPhase(), Phase::Playing) << c.what;
    }
}

TEST(Session, ASavedGamesPeopleSidesAreTheJoinersAndItsComputerSidesStayTheComputers) {
    Game3 g;
    ASSERT_TRUE(g.host.Host(g.port, "host", Id()));
    // A guest seated before the save is chosen moves to one of its people's sides.
    ASSERT_TRUE(g.a.Join("127.0.0.1", g.port, "a", Id()));
    ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Lobby; }));
    // The last argument is a mask with bit n for side n: 0x02 is side 1 alone, and 0x0c is sides 2
    // and 3, without the host's side 1.
    EXPECT_FALSE(g.host.SetSave(SaveOf("s.map"), "slot 1", "s.map", 0x02)) << "nobody else played it";
    EXPECT_FALSE(g.host.SetSave(SaveOf("s.map"), "slot 1", "s.map", 0x0c)) << "side 1 was the computer's";
    ASSERT_TRUE(g.host.SetSave(SaveOf("s.map"), "slot 1", "s.map", 0x12));  // sides 1 and 4
    // a was seated on side 2, which the save does not give to a person, so he has to be moved to
    // side 4.
    ASSERT_TRUE(Until(g.all, [&] { return g.a.OwnSide() == 4 && g.a.GetLobby().save == "slot 1"; }));
    g.a.SetReady(true);
    ASSERT_TRUE(g.b.Join("127.0.0.1", g.port, "b", Id()));
    // The save has two people's sides, and the host and a hold both, so b finds no seat although
    // other sides exist.
    ASSERT_TRUE(Until(g.all, [&] { return g.b.GetPhase() == Phase::Ended; }));
    EXPECT_STREQ(g.b.Status().text, "Отказано: свободных сторон нет");
    ASSERT_TRUE(Until(g.all, [&] { return g.host.CanStart(); }));
    EXPECT_EQ(g.a.GetLobby().map, "s.map");
    EXPECT_EQ(g.a.GetLobby().savePeople, 0x12);
    // Side 2 belonged to the computer in the save, so this request must change nothing, as the
    // loop below checks.
    g.host.SetComputer(2, false);
    for (const LobbyPlayer& p : g.host.GetLobby().players)
        EXPECT_EQ(p.computer, p.side != 1 && p.side != 4) << p.side;
    ASSERT_TRUE(g.host.Start());
    ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Playing; }));
    // The guest gets the same bytes the host loaded, not just the save's name.
    EXPECT_EQ(g.a.StartSave(), SaveOf("s.map"));
    EXPECT_EQ(g.a.StartPeopleSides(), 0x12);
}

TEST(Session, ASavedGamesMissingPlayerHoldsTheStartUntilTheHostHandsHisSideToTheComputer) {
    Game3 g;
    ASSERT_TRUE(g.host.Host(g.port, "host", Id()));
    ASSERT_TRUE(g.host.SetSave(SaveOf("s.map"), "slot 2", "s.map", 0x0e));
    ASSERT_TRUE(g.a.Join("127.0.0.1", g.port, "a", Id()));
    ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Lobby && !g.a.GetLobby().save.empty(); }));
    g.a.SetReady(true);
    // players[1] is side 2, a's seat. Waiting for his ready here means that CanStart can be false
    // below only because side 3 is empty.
    ASSERT_TRUE(Until(g.all, [&] { return g.host.GetLobby().players[1].ready; }));
    EXPECT_FALSE(g.host.CanStart());
    g.host.SetComputer(3, true);
    // No servicing is needed in between: the host decides this from his own lobby at once.
    EXPECT_TRUE(g.host.CanStart());
    ASSERT_TRUE(g.host.Start());
    ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Playing; }));
    // The save's mask 0x0e loses bit 3 for the side given to the computer: 14 - 8 = 6, sides 1 and
    // 2.
    EXPECT_EQ(g.a.StartPeopleSides(), 0x06);
    // A new game on a map after all: the guests drop the save.
    Session h2, a2;
    const uint16_t port = FreePort();
    ASSERT_TRUE(h2.Host(port, "host", Id()));
    ASSERT_TRUE(h2.SetSave(SaveOf("s.map"), "slot 2", "s.map", 0x0e));
    ASSERT_TRUE(a2.Join("127.0.0.1", port, "a", Id()));
    // The guest must already hold the save before the map replaces it, or there would be nothing
    // for him to drop.
    ASSERT_TRUE(Until({&h2, &a2}, [&] { return a2.GetLobby().save == "slot 2"; }));
    h2.SetMap("m.map");
    a2.SetReady(true);
    ASSERT_TRUE(Until({&h2, &a2}, [&] { return h2.CanStart(); }));
    ASSERT_TRUE(h2.Start());
    ASSERT_TRUE(Until({&h2, &a2}, [&] { return a2.GetPhase() == Phase::Playing; }));
    EXPECT_TRUE(a2.StartSave().empty());
    EXPECT_TRUE(h2.StartSave().empty());
}

// A host of our own making: it welcomes a guest to side 2 and sends what a case says.
class RawHost {
public:
    explicit RawHost(uint16_t port) {
        ENetAddress a;
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        // Given an address, ENet listens on that port; a single peer slot is enough for one guest.
        host_ = enet_host_create(&a, 1, 1, 0, 0);
    }
    ~RawHost() { enet_host_destroy(host_); }
    // Sends `then` once the guest's hello came; true while the guest is still connected.
    void Service(const std::vector<std::vector<uint8_t>>& then) {
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) peer_ = e.peer;
            if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
            Message m;
            std::string why;
            // The kind is looked at only if decoding succeeded. The packet is destroyed before any
            // continue, so none is leaked.
            const bool hello = Decode(e.packet->data, e.packet->dataLength, m, why) && m.kind == Kind::Hello;
            enet_packet_destroy(e.packet);
            // Only the first hello is answered, so the list passed in that very call is the one
            // sent; lists passed later are ignored.
            if (!hello || welcomed_) continue;
            welcomed_ = true;
            Message w;
            w.kind = Kind::Welcome;
            w.side = 2;
            Send(Encode(w));
            // Queued right behind the welcome on the same reliable channel, so the guest is seated
            // before he reads any of it.
            for (const auto& bytes : then) Send(bytes);
        }
    }

private:
    void Send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    ENetHost* host_;
    // Set by the connect event, which comes before anything can be received, so Send never meets
    // the null.
    ENetPeer* peer_ = nullptr;
    bool welcomed_ = false;
};

TEST(Session, AHostsSaveThatIsNoSaveOrNoneAtTheStartEndsTheJoinWithTheReason) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> sends;
        const char* text;
        std::vector<std::string> args;
    };
    auto saveOf = [](std::vector<uint8_t> bytes) {
        Message m;
        m.kind = Kind::Save;
        m.save = std::move(bytes);
        return Encode(m);
    };
    // The flag says whether the game begins from a save, and 0x06 names sides 1 and 2, the host
    // and this guest.
    auto start = [](bool fromSave, const std::string& map) {
        Message m;
        m.kind = Kind::Start;
        m.map = map;
        m.value = 42;
        m.people = 0x06;
        m.flag = fromSave;
        return Encode(m);
    };
    // One byte over the limit for saves, with a valid header, so only its size sets it apart.
    const std::vector<uint8_t> oversized = [] {
        std::vector<uint8_t> b(MaxSaveMessageBytes + 1, 0);
        b[0] = ProtocolVersion;
        b[1] = uint8_t(Kind::Save);
        return b;
    }();
    const char* const order = "Хозяин игры нарушил порядок сообщений";
    // "XY" fails the prefix test in Id's checkSave, whose error text becomes the argument of the
    // message. The third case sends a good save of s.map but starts on t.map. The last lacks its
    // final byte, so it cannot be decoded whole.
    const Case cases[] = {
        {"a save the loader refuses", {saveOf({'X', 'Y'})}, "Сохранённая игра хозяина не читается: %1$s", {"not a save"}},
        {"a start from a save that never came", {start(true, "s.map")}, order, {}},
        {"a start on another map than the save's", {saveOf(SaveOf("s.map")), start(true, "t.map")}, order, {}},
        {"a save cut short", {[&] {
             std::vector<uint8_t> b = saveOf(SaveOf("s.map"));
             b.pop_back();
             return b;
         }()},
         order, {}},
    };
    for (const Case& c : cases) {
        const uint16_t port = FreePort();
        // The host has to be listening before the guest joins, and Until services him through the
        // callback because he is no Session.
        RawHost bad(port);
        Session guest;
        ASSERT_TRUE(guest.Join("127.0.0.1", port, "g", Id()));
        ASSERT_TRUE(Until({&guest}, [&] { return guest.GetPhase() == Phase::Ended; }, [&] { bad.Service(c.sends); }))
            << c.what;
        EXPECT_STREQ(guest.Status().text, c.text) << c.what;
        EXPECT_EQ(guest.Status().args, c.args) << c.what;
        EXPECT_TRUE(guest.StartSave().empty()) << c.what;
    }
    // Bigger than any save: ENet itself gives it up, and the guest is left without a host.
    const uint16_t port = FreePort();
    RawHost bad(port);
    Session guest;
    ASSERT_TRUE(guest.Join("127.0.0.1", port, "g", Id()));
    ASSERT_TRUE(Until({&guest}, [&] { return guest.GetPhase() == Phase::Lobby; }, [&] { bad.Service({oversized}); }));
    // At most 200 rounds, fewer if the guest leaves the lobby. The check afterwards is only that
    // he kept no save, not when he left.
    for (int i = 0; i < 200 && guest.GetPhase() == Phase::Lobby; ++i) {
        guest.Service(0, 1);
        // The oversized message was queued with the welcome, so an empty list is enough to keep it
        // moving.
        bad.Service({});
    }
    EXPECT_TRUE(guest.StartSave().empty());
}

TEST(Session, AGuestWhoFallsSilentLeavesAfterTheTimeoutAndHisSideIsTheComputers) {
    Game3 g;
    // Half a second is well below the five seconds Until allows, so the timeout falls within the
    // wait.
    g.host.SetTimeoutMs(500);
    g.Lobby(false);
    RawPeer silent(g.port);
    ASSERT_TRUE(Until(g.all, [&] { return silent.connected; }, [&] { silent.Service(); }));
    silent.Enter("silent");
    // Three people are the host, a and the raw peer.
    ASSERT_TRUE(Until(g.all, [&] { return g.host.PeopleConnected() == 3 && g.host.CanStart(); }, [&] { silent.Service(); }));
    ASSERT_TRUE(g.host.Start());
    ASSERT_TRUE(Until(g.all, [&] { return g.a.GetPhase() == Phase::Playing; }, [&] { silent.Service(); }));
    EXPECT_EQ(g.host.StartPeopleSides(), 0x0e);
    // From here on the raw peer is never serviced: no answer, no acknowledgement.
    Runner r[2] = {{g.host}, {g.a}};
    for (Runner& x : r) x.s.Ran(0, 1);
    std::set<std::string> waited;
    std::vector<LeftPlayer> left;
    // The raw peer never sends a turn, so both players stand before tick 1 until the host gives
    // him up.
    ASSERT_TRUE(Until({&g.host, &g.a}, [&] { return r[0].tick >= 40 && r[1].tick >= 40; },
                      [&] {
                          for (Runner& x : r) x.Step(40);
                          // Names are gathered over all rounds, because the wait is over by the
                          // time the loop ends.
                          for (const std::string& n : g.a.WaitingFor(r[1].tick + 1)) waited.insert(n);
                          for (const LeftPlayer& l : g.host.TakeLeft()) left.push_back(l);
                      }));
    EXPECT_TRUE(waited.count("silent"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].side, 3);
    // Not one turn came from him, so his side is given up from the first tick on.
    EXPECT_EQ(left[0].tick, 1);
    EXPECT_EQ(r[0].got, r[1].got);
}

}  // namespace
}  // namespace tv::test::net
