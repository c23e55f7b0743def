#include "net/session.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "net/protocol.h"
#include "world/texts.h"

namespace tv::net {

namespace {

// ENet is initialised once for the process and stays so: the sessions come and go.
bool StartEnet() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// One channel, everything in the order it was sent: a side's leaving comes after its last turn.
// (A channel for each side's lockstep stalled under loss: a link stopped delivering while ENet
// kept it alive.)
constexpr size_t Channels = 1;

// A peer may run this far ahead of the game with its promises; beyond, it is lying or broken.
constexpr int64_t MaxLead = 5000;
// The game does not run further past the last tick whose hashes all agreed than the lockstep's
// own lead and this: a desync is found while the copies of the game it needs are kept.
constexpr int64_t UnagreedMargin = 4 * HashTicks;

// Every peer is pinged this often, so that acknowledgements keep coming while the one ordered
// channel waits for a packet sent again: silence is then a peer's and not the channel's.
constexpr enet_uint32 PingMs = 100;
constexpr enet_uint32 MinResendMs = 50, HandshakeResendMs = 250;

// ENet doubles a reliable packet's time before it is sent again at every loss, without end (a
// known limit of its 1.3 series). Under steady loss a packet lost five or six times running
// then waits tens of seconds, the ordered channel stands behind it, and the peer timeout drops
// a link that still works. The time is held at twice the round trip with its variance instead, and
// at HandshakeResendMs while the link is made (ENet knows no round trip yet then).
void HoldResendTimes(ENetPeer* p, enet_uint32 cap) {
    for (ENetList* list : {&p->sentReliableCommands, &p->outgoingCommands})
        for (ENetListIterator i = enet_list_begin(list); i != enet_list_end(list); i = enet_list_next(i)) {
            auto* c = reinterpret_cast<ENetOutgoingCommand*>(i);
            c->roundTripTimeout = std::min(c->roundTripTimeout, cap);
        }
    // ENet looks at its timeouts only from nextTimeout on, which it set from the doubled time.
    if (!enet_list_empty(&p->sentReliableCommands)) {
        const auto* c = static_cast<const ENetOutgoingCommand*>(enet_list_front(&p->sentReliableCommands));
        const enet_uint32 due = c->sentTime + c->roundTripTimeout;
        if (ENET_TIME_LESS(due, p->nextTimeout)) p->nextTimeout = due;
    }
}

}  // namespace

struct Session::Impl {
    struct Peer {
        ENetPeer* peer = nullptr;
        int side = 0;  // 0 until its Hello is taken
        std::string name;
    };

    ENetHost* host = nullptr;
    ENetPeer* server = nullptr;  // a guest's link to the host
    bool isHost = false;
    Phase phase = Phase::Idle;
    Identity me;
    std::string myName;
    int mySide = 0;
    Lobby lobby;
    Notice status;
    std::vector<Peer> peers;  // the host's guests
    uint64_t hostMapHash = 0;
    uint32_t timeoutMs = 8000;
    enet_uint32 lastPing = 0;
    // The saved game the lobby starts from (empty: a new game), and the map it names.
    std::vector<uint8_t> save;
    std::string saveMap;

    // The lockstep
    uint8_t people = 0;  // sides persons play at the start
    uint32_t seed = 0;
    std::array<int64_t, SideCount + 1> promised{};  // each side's commands are known up to here
    std::array<int64_t, SideCount + 1> leftAt{};    // 0: still in; else the computer's from there
    std::array<std::string, SideCount + 1> names;
    std::array<std::deque<TimedCommand>, SideCount + 1> queue;
    std::vector<TimedCommand> outgoing;
    int64_t myUpTo = 0;
    int fixedDelay = 0;
    std::map<int64_t, std::array<std::optional<uint64_t>, SideCount + 1>> hashes;
    int64_t lastAgreed = 0, desyncTick = -1;
    std::vector<std::pair<std::string, uint64_t>> desyncHashes;
    std::vector<std::pair<std::string, std::vector<uint64_t>>> fieldHashes;
    std::vector<LeftPlayer> left;

    ~Impl() { Close(); }

    void Close() {
        if (host) {
            // What is queued goes out before the goodbye, which drops the queue.
            enet_host_flush(host);
            for (Peer& p : peers) enet_peer_disconnect_now(p.peer, 0);
            if (server) enet_peer_disconnect_now(server, 0);
            enet_host_flush(host);
            enet_host_destroy(host);
        }
        host = nullptr;
        server = nullptr;
        peers.clear();
    }

    void Say(const char* text, std::vector<std::string> args = {}, bool error = false) {
        status = Notice{text, std::move(args), error};
    }
    void End(const char* text, std::vector<std::string> args = {}) {
        Say(text, std::move(args), true);
        phase = Phase::Ended;
        save.clear();
        Close();
    }

    void Send(ENetPeer* to, const Message& m) {
        const std::vector<uint8_t> bytes = Encode(m);
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (p && enet_peer_send(to, 0, p) != 0) enet_packet_destroy(p);
    }
    // The host's message to every guest (but `except`); a guest's to the host.
    void SendAll(const Message& m, ENetPeer* except = nullptr) {
        if (!isHost) {
            if (server) Send(server, m);
            return;
        }
        for (Peer& p : peers)
            if (p.side != 0 && p.peer != except) Send(p.peer, m);
    }

    LobbyPlayer* Row(int side) {
        for (LobbyPlayer& r : lobby.players)
            if (r.side == side) return &r;
        return nullptr;
    }

    void ResetRows() {
        lobby.players.clear();
        for (int s = 1; s <= SideCount; ++s) {
            LobbyPlayer r;
            r.side = s;
            r.colour = s;
            lobby.players.push_back(r);
        }
    }

    void BroadcastLobby() {
        Message m;
        m.kind = Kind::Lobby;
        for (const LobbyPlayer& r : lobby.players) m.rows.push_back({r.name, uint8_t(r.side), r.computer, r.ready, r.connected});
        m.map = lobby.map;
        m.setup[0] = lobby.setup.StartResources;
        m.setup[1] = lobby.setup.StartUpgrades;
        m.setup[2] = lobby.setup.Difficulty;
        m.setup[3] = lobby.setup.SkinChoice;
        m.text = lobby.save;
        m.people = lobby.savePeople;
        SendAll(m);
    }

    void SendSave(ENetPeer* to) {
        Message m;
        m.kind = Kind::Save;
        m.save = save;
        Send(to, m);
    }

    // ---- The host's side of the lobby -------------------------------------------------------------
    void Refuse(Peer& p, RefuseReason why, const std::string& hosts, const std::string& guests) {
        Message m;
        m.kind = Kind::Refuse;
        m.reason = uint8_t(why);
        m.version = hosts;
        m.other = guests;
        Send(p.peer, m);
        enet_peer_disconnect_later(p.peer, 0);
        p.side = -1;  // refused: nothing more is read from it
    }

    void TakeHello(Peer& p, const Message& m) {
        if (m.version != me.gameVersion || m.protocol != ProtocolVersion) {
            const auto named = [](const std::string& v, int protocol) {
                return protocol == ProtocolVersion ? v : v + " (protocol " + std::to_string(protocol) + ")";
            };
            return Refuse(p, RefuseReason::Version, named(me.gameVersion, ProtocolVersion), named(m.version, m.protocol));
        }
        if (m.value != me.dataFolder) return Refuse(p, RefuseReason::DataFolder, Hex(me.dataFolder), Hex(m.value));
        if (phase != Phase::Lobby) return Refuse(p, RefuseReason::Started, "", "");
        LobbyPlayer* free = nullptr;
        for (LobbyPlayer& r : lobby.players)
            if (!r.computer && !r.connected && r.name.empty()) {
                free = &r;
                break;
            }
        if (!free) return Refuse(p, RefuseReason::Full, "", "");
        p.name = m.name.empty() ? "?" : m.name;
        Seat(p, *free);
        if (!save.empty()) SendSave(p.peer);
        Say(N_("%1$s вошёл в игру"), {p.name});
        BroadcastLobby();
    }

    // The guest plays the row's side from now on, and is told so.
    void Seat(Peer& p, LobbyPlayer& row) {
        p.side = row.side;
        row.name = p.name;
        row.connected = true;
        row.ready = false;
        Message w;
        w.kind = Kind::Welcome;
        w.side = uint8_t(p.side);
        Send(p.peer, w);
    }

    void Drop(Peer& p, const std::string& why) {
        std::fprintf(stderr, "net: %s (side %d) disconnected: %s\n", p.name.c_str(), p.side, why.c_str());
        enet_peer_disconnect_now(p.peer, 0);
        Gone(p);
    }

    // A guest is gone (quit, silence, or thrown out): his side goes to the computer.
    void Gone(Peer& p) {
        const int side = p.side;
        const std::string name = p.name;
        peers.erase(std::find_if(peers.begin(), peers.end(), [&](const Peer& q) { return q.peer == p.peer; }));
        if (side <= 0) return;
        if (phase == Phase::Lobby) {
            if (LobbyPlayer* r = Row(side)) *r = LobbyPlayer{"", side, side, false, false, false, false};
            Say(N_("%1$s вышел"), {name});
            BroadcastLobby();
        } else if (phase == Phase::Playing && leftAt[side] == 0) {
            Message m;
            m.kind = Kind::Left;
            m.side = uint8_t(side);
            m.tick = promised[side] + 1;
            TakeLeft(m);
            SendAll(m);
        }
    }

    // ---- Both sides: the lockstep's messages ------------------------------------------------------
    void TakeLeft(const Message& m) {
        const int s = m.side;
        if (leftAt[s] != 0 || !(people & (1u << s))) return;
        leftAt[s] = std::max<int64_t>(m.tick, 1);
        // What he promised past the tick he leaves at never comes to pass.
        auto& q = queue[s];
        q.erase(std::remove_if(q.begin(), q.end(), [&](const TimedCommand& c) { return c.tick >= leftAt[s]; }), q.end());
        left.push_back({s, names[s], leftAt[s]});
        std::fprintf(stderr, "net: %s (side %d) left; the computer plays the side from tick %lld\n", names[s].c_str(), s,
                     static_cast<long long>(leftAt[s]));
        if (LobbyPlayer* r = Row(s)) r->connected = false;
        Say(N_("%1$s вышел: его сторону ведёт компьютер"), {names[s]});
        Compare();
    }

    // False: the message breaks the lockstep's rules (the host then drops its sender).
    bool TakeTurn(const Message& m) {
        const int s = m.side;
        if (!(people & (1u << s)) || leftAt[s] != 0 || s == mySide) return false;
        if (m.tick < promised[s] || m.tick > promised[s] + MaxLead) return false;
        for (const TimedCommand& c : m.commands)
            if (c.tick <= promised[s]) return false;  // a tick already promised empty: the past
        for (const TimedCommand& c : m.commands) queue[s].push_back(c);
        promised[s] = m.tick;
        return true;
    }

    bool TakeHash(const Message& m) {
        const int s = m.side;
        if (!(people & (1u << s)) || s == mySide || m.tick % HashTicks != 0 || m.tick <= lastAgreed) return false;
        auto& h = hashes[m.tick][size_t(s)];
        if (h) return false;
        h = m.value;
        Compare();
        return true;
    }

    bool TakeFields(const Message& m) {
        const int s = m.side;
        if (!(people & (1u << s)) || s == mySide) return false;
        for (const auto& f : fieldHashes)
            if (f.first == names[s]) return false;
        fieldHashes.emplace_back(names[s], m.fields);
        return true;
    }

    bool InAt(int s, int64_t tick) const {
        return (people & (1u << s)) && (leftAt[s] == 0 || tick < leftAt[s]);
    }

    void Compare() {
        while (!hashes.empty()) {
            auto it = hashes.begin();
            const int64_t t = it->first;
            std::optional<uint64_t> first;
            bool whole = true, same = true;
            for (int s = 1; s <= SideCount; ++s) {
                if (!InAt(s, t)) continue;
                if (!it->second[size_t(s)]) {
                    // One who left owes no hash: he may have gone before running the tick.
                    if (leftAt[s] == 0) whole = false;
                    continue;
                }
                if (!first) first = it->second[size_t(s)];
                else if (*first != *it->second[size_t(s)]) same = false;
            }
            if (!same && desyncTick < 0) {
                desyncTick = t;
                for (int s = 1; s <= SideCount; ++s)
                    if (InAt(s, t) && it->second[size_t(s)]) desyncHashes.emplace_back(names[s], *it->second[size_t(s)]);
                Say(N_("Игры разошлись на такте %1$s: игра остановлена"), {std::to_string(t)}, true);
            }
            if (!whole || desyncTick >= 0) return;
            lastAgreed = t;
            hashes.erase(it);
        }
    }

    void StartGame(const Message& m) {
        phase = Phase::Playing;
        people = m.people;
        seed = m.seed;
        lobby.map = m.map;
        lobby.setup = {m.setup[0], m.setup[1], m.setup[2], m.setup[3]};
        for (const LobbyPlayer& r : lobby.players)
            if (r.connected && (people & (1u << r.side))) names[size_t(r.side)] = r.name;
        promised.fill(0);
        leftAt.fill(0);
        myUpTo = 0;
        lastAgreed = -1;
        Say(N_("Игра началась"));
    }

    // ---- Receiving ----------------------------------------------------------------------------------
    void HostReceive(Peer& p, const Message& m, ENetPeer* from) {
        if (p.side == 0) {
            if (m.kind != Kind::Hello) return Drop(p, "no hello");
            return TakeHello(p, m);
        }
        bool ok = true;
        switch (m.kind) {
        case Kind::Ready:
            if (phase != Phase::Lobby) break;
            if (LobbyPlayer* r = Row(p.side)) r->ready = m.flag;
            BroadcastLobby();
            break;
        case Kind::Chat: {
            if (phase == Phase::Ended) break;
            Message c = m;
            c.name = p.name;
            AddChat(p.name, m.text);
            SendAll(c);
            break;
        }
        case Kind::MapCheck:
            if (phase == Phase::Lobby && m.map == lobby.map && m.value != hostMapHash) {
                if (LobbyPlayer* r = Row(p.side)) *r = LobbyPlayer{"", r->side, r->side, false, false, false, false};
                Refuse(p, RefuseReason::Map, Hex(hostMapHash), Hex(m.value));
                BroadcastLobby();
            }
            break;
        case Kind::Turn:
            ok = phase == Phase::Playing && m.side == p.side && TakeTurn(m);
            if (ok) SendAll(m, from);
            break;
        case Kind::Hash:
            ok = phase == Phase::Playing && m.side == p.side && TakeHash(m);
            if (ok) SendAll(m, from);
            break;
        case Kind::Fields:
            ok = phase == Phase::Playing && m.side == p.side && TakeFields(m);
            if (ok) SendAll(m, from);
            break;
        default:
            ok = false;  // what only the host sends
        }
        if (!ok) Drop(p, "a message against the rules");
    }

    void GuestReceive(const Message& m) {
        switch (m.kind) {
        case Kind::Welcome:
            mySide = m.side;
            phase = Phase::Lobby;
            Say(N_("Вы в игре"));
            return;
        case Kind::Refuse: {
            const RefuseReason r = RefuseReason(m.reason);
            if (r == RefuseReason::Version)
                return End(N_("Отказано: у хозяина версия игры %1$s, у вас %2$s"), {m.version, m.other});
            if (r == RefuseReason::DataFolder)
                return End(N_("Отказано: у хозяина папка данных %1$s, у вас %2$s"), {m.version, m.other});
            if (r == RefuseReason::Map)
                return End(N_("Отказано: у хозяина файлы карты %1$s, у вас %2$s"), {m.version, m.other});
            if (r == RefuseReason::Full) return End(N_("Отказано: свободных сторон нет"));
            if (r == RefuseReason::Started) return End(N_("Отказано: игра уже идёт"));
            return End(N_("Отказано хозяином игры"));
        }
        case Kind::Lobby: {
            if (phase != Phase::Lobby) return;
            const std::string oldMap = lobby.map;
            ResetRows();
            for (const LobbyRow& row : m.rows)
                if (LobbyPlayer* r = Row(row.side)) {
                    r->name = row.name;
                    r->computer = row.computer;
                    r->ready = row.ready;
                    r->connected = row.connected;
                    r->you = row.side == mySide;
                }
            lobby.map = m.map;
            lobby.setup = {m.setup[0], m.setup[1], m.setup[2], m.setup[3]};
            lobby.save = m.text;
            lobby.savePeople = m.people;
            if (!m.map.empty() && m.map != oldMap) {
                Message c;
                c.kind = Kind::MapCheck;
                c.map = m.map;
                c.value = me.mapFiles ? me.mapFiles(m.map) : 0;
                Send(server, c);
            }
            return;
        }
        case Kind::Chat:
            AddChat(m.name, m.text);
            return;
        case Kind::Save: {
            if (phase != Phase::Lobby) return End(N_("Хозяин игры нарушил порядок сообщений"));
            save.clear();
            saveMap.clear();
            if (m.save.empty()) return;
            std::string map, why;
            if (!me.checkSave || !me.checkSave(m.save, map, why))
                return End(N_("Сохранённая игра хозяина не читается: %1$s"), {why});
            save = m.save;
            saveMap = map;
            return;
        }
        case Kind::Start: {
            if (phase != Phase::Lobby) return;
            // The save came before the start, on the same ordered channel, and names the map.
            if (m.flag != !save.empty() || (m.flag && m.map != saveMap))
                return End(N_("Хозяин игры нарушил порядок сообщений"));
            const uint64_t mine = me.mapFiles ? me.mapFiles(m.map) : 0;
            if (mine != m.value) return End(N_("Отказано: у хозяина файлы карты %1$s, у вас %2$s"), {Hex(m.value), Hex(mine)});
            return StartGame(m);
        }
        case Kind::Turn:
            if (phase == Phase::Playing && !TakeTurn(m)) End(N_("Хозяин игры нарушил порядок сообщений"));
            return;
        case Kind::Hash:
            if (phase == Phase::Playing && !TakeHash(m)) End(N_("Хозяин игры нарушил порядок сообщений"));
            return;
        case Kind::Fields:
            if (phase == Phase::Playing) TakeFields(m);
            return;
        case Kind::Left:
            if (phase == Phase::Playing) TakeLeft(m);
            return;
        default:
            return End(N_("Хозяин игры нарушил порядок сообщений"));
        }
    }

    void AddChat(const std::string& from, const std::string& text) {
        lobby.chat.push_back({from, text.substr(0, MaxChatBytes)});
        if (lobby.chat.size() > size_t(MaxChatLines)) lobby.chat.erase(lobby.chat.begin());
    }

    // A peer leaves when nothing of his is acknowledged for timeoutMs (the resend times held
    // short, a packet lost many times running never reaches ENet's other limit).
    void Watch(ENetPeer* p) const { enet_peer_timeout(p, 0, timeoutMs, timeoutMs); }

    void KeepLinks() {
        if (!host) return;
        const bool ping = enet_uint32(host->serviceTime - lastPing) >= PingMs;
        if (ping) lastPing = host->serviceTime;
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* p = &host->peers[i];
            switch (p->state) {
            case ENET_PEER_STATE_CONNECTED:
                if (ping) enet_peer_ping(p);
                HoldResendTimes(p, std::max<enet_uint32>(2 * (p->roundTripTime + 4 * p->roundTripTimeVariance), MinResendMs));
                break;
            // The handshake's packets are lost like any others.
            case ENET_PEER_STATE_CONNECTING:
            case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
            case ENET_PEER_STATE_CONNECTION_PENDING:
            case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
                Watch(p);
                HoldResendTimes(p, HandshakeResendMs);
                break;
            default:
                break;
            }
        }
    }

    void Service(int waitMs) {
        if (!host) return;
        ENetEvent e;
        int wait = waitMs;
        while (host && enet_host_service(host, &e, enet_uint32(std::max(wait, 0))) > 0) {
            wait = 0;
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                if (isHost) {
                    Watch(e.peer);
                    peers.push_back({e.peer, 0, ""});
                } else {
                    Watch(e.peer);
                    Message h;
                    h.kind = Kind::Hello;
                    h.name = myName;
                    h.version = me.gameVersion;
                    h.value = me.dataFolder;
                    Send(server, h);
                }
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                if (isHost) {
                    auto it = std::find_if(peers.begin(), peers.end(), [&](const Peer& q) { return q.peer == e.peer; });
                    if (it != peers.end()) Gone(*it);
                } else if (phase == Phase::Connecting) {
                    End(N_("Нет связи с хозяином игры"));
                } else if (phase != Phase::Ended) {
                    End(phase == Phase::Playing ? N_("Хозяин игры вышел: игру можно сохранить") : N_("Хозяин игры вышел"));
                }
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                Message m;
                std::string why;
                const bool ok = Decode(e.packet->data, e.packet->dataLength, m, why);
                ENetPeer* from = e.peer;
                enet_packet_destroy(e.packet);
                if (isHost) {
                    auto it = std::find_if(peers.begin(), peers.end(), [&](const Peer& q) { return q.peer == from; });
                    if (it == peers.end() || it->side < 0) continue;
                    if (!ok) Drop(*it, why);
                    else HostReceive(*it, m, from);
                } else if (!ok) {
                    std::fprintf(stderr, "net: the host's message refused: %s\n", why.c_str());
                    End(N_("Хозяин игры нарушил порядок сообщений"));
                } else {
                    GuestReceive(m);
                }
            }
        }
        KeepLinks();
    }

    int RoundTrip() const {
        uint32_t worst = 0;
        if (isHost)
            for (const Peer& p : peers) worst = std::max(worst, p.peer->roundTripTime);
        else if (server)
            worst = server->roundTripTime;
        return int(worst);
    }
    // The round trip with four times its variance: ENet's own time before it sends a packet
    // again, so that one lost packet sent again still comes before its tick.
    int RetransmitTime() const {
        uint32_t worst = 0;
        auto of = [](const ENetPeer* p) { return p->roundTripTime + 4 * p->roundTripTimeVariance; };
        if (isHost)
            for (const Peer& p : peers) worst = std::max(worst, of(p.peer));
        else if (server)
            worst = of(server);
        return int(std::min<uint32_t>(worst, 100000));
    }
    int Delay() const { return fixedDelay > 0 ? fixedDelay : DelayForRoundTrip(RetransmitTime()); }

    // This player's promise: every command up to `upTo` is out.
    void Promise(int64_t upTo) {
        if (upTo <= myUpTo) return;
        Message m;
        m.kind = Kind::Turn;
        m.side = uint8_t(mySide);
        m.tick = upTo;
        size_t n = 0;
        while (n < outgoing.size() && outgoing[n].tick <= upTo && n < size_t(MaxTurnCommands)) ++n;
        if (n == size_t(MaxTurnCommands) && n < outgoing.size() && outgoing[n].tick <= upTo) {
            // A full turn: it promises the ticks before its last one, the rest go in the next.
            m.tick = outgoing[n - 1].tick - 1;
            while (n > 0 && outgoing[n - 1].tick > m.tick) --n;
        }
        m.commands.assign(outgoing.begin(), outgoing.begin() + std::ptrdiff_t(n));
        for (const TimedCommand& c : m.commands) queue[size_t(mySide)].push_back(c);
        outgoing.erase(outgoing.begin(), outgoing.begin() + std::ptrdiff_t(n));
        myUpTo = m.tick;
        promised[size_t(mySide)] = m.tick;
        SendAll(m);
    }
};

Session::Session() : impl_(std::make_unique<Impl>()) { impl_->ResetRows(); }

// A new session keeps the settings given before it.
void Session::Reset() {
    const int delay = impl_->fixedDelay;
    const uint32_t timeout = impl_->timeoutMs;
    impl_ = std::make_unique<Impl>();
    impl_->fixedDelay = delay;
    impl_->timeoutMs = timeout;
    impl_->ResetRows();
}
Session::~Session() = default;

// A new session for `name` and `me`; false, said in the status, where there is no network.
bool Session::Open(const std::string& name, const Identity& me) {
    Reset();
    Impl& s = *impl_;
    s.me = me;
    s.myName = name.substr(0, MaxNameBytes);
    if (StartEnet()) return true;
    s.Say(N_("Сеть недоступна"), {}, true);
    s.phase = Phase::Ended;
    return false;
}

bool Session::Host(uint16_t port, const std::string& name, const Identity& me) {
    if (!Open(name, me)) return false;
    Impl& s = *impl_;
    ENetAddress a;
    a.host = ENET_HOST_ANY;
    a.port = port ? port : DefaultPort;
    s.host = enet_host_create(&a, MaxPlayers - 1, Channels, 0, 0);
    // ENet's limit is on what is sent too: the host's save must pass. The decoder holds every
    // other kind to MaxMessageBytes; ENet alone would gather 32 MB of a peer's fragments.
    if (s.host) s.host->maximumPacketSize = MaxSaveMessageBytes;
    if (!s.host) {
        s.Say(N_("Порт %1$s занят или недоступен"), {std::to_string(a.port)}, true);
        s.phase = Phase::Ended;
        return false;
    }
    s.isHost = true;
    s.mySide = 1;
    s.phase = Phase::Lobby;
    LobbyPlayer& r = s.lobby.players[0];
    r.name = s.myName;
    r.connected = true;
    r.ready = true;
    r.you = true;
    s.Say(N_("Игра открыта на порту %1$s"), {std::to_string(a.port)});
    return true;
}

bool Session::Join(const std::string& address, uint16_t port, const std::string& name, const Identity& me) {
    if (!Open(name, me)) return false;
    Impl& s = *impl_;
    ENetAddress a;
    if (enet_address_set_host(&a, address.c_str()) != 0) {
        s.Say(N_("Адрес %1$s не найден"), {address}, true);
        s.phase = Phase::Ended;
        return false;
    }
    a.port = port ? port : DefaultPort;
    s.host = enet_host_create(nullptr, 1, Channels, 0, 0);
    // The host's saved game is the one message that may pass MaxMessageBytes.
    if (s.host) s.host->maximumPacketSize = MaxSaveMessageBytes;
    if (s.host) s.server = enet_host_connect(s.host, &a, Channels, 0);
    if (s.server) s.Watch(s.server);
    if (!s.server) {
        s.Close();
        s.Say(N_("Сеть недоступна"), {}, true);
        s.phase = Phase::Ended;
        return false;
    }
    s.phase = Phase::Connecting;
    s.Say(N_("Соединение с %1$s..."), {address});
    return true;
}

void Session::Leave() {
    Impl& s = *impl_;
    if (s.phase == Phase::Idle || s.phase == Phase::Ended) return;
    // What is queued goes out first; the others hear of the leaving, not of a silence.
    if (s.isHost)
        for (Impl::Peer& p : s.peers) enet_peer_disconnect_later(p.peer, 0);
    else if (s.server)
        enet_peer_disconnect_later(s.server, 0);
    const enet_uint32 until = enet_time_get() + 5000;
    ENetEvent e;
    while (s.host && enet_time_get() < until && (s.isHost ? !s.peers.empty() : s.server != nullptr)) {
        if (enet_host_service(s.host, &e, 10) <= 0) continue;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(e.packet);
        } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
            if (!s.isHost) s.server = nullptr;
            std::erase_if(s.peers, [&](const Impl::Peer& p) { return p.peer == e.peer; });
        }
    }
    s.End(N_("Вы вышли из игры"));
}

int Session::PeopleConnected() const {
    const Impl& s = *impl_;
    if (!s.isHost) return s.server && s.phase != Phase::Ended ? 1 : 0;
    int n = 1;
    for (const Impl::Peer& p : s.peers) n += p.side > 0;
    return n;
}

void Session::Service(uint64_t, int waitMs) { impl_->Service(waitMs); }

Phase Session::GetPhase() const { return impl_->phase; }
bool Session::IsHost() const { return impl_->isHost; }
int Session::OwnSide() const { return impl_->mySide; }
const Lobby& Session::GetLobby() const { return impl_->lobby; }
const Notice& Session::Status() const { return impl_->status; }

void Session::SetReady(bool ready) {
    Impl& s = *impl_;
    if (s.phase != Phase::Lobby) return;
    if (LobbyPlayer* r = s.Row(s.mySide)) r->ready = ready;
    if (s.isHost) {
        s.BroadcastLobby();
    } else {
        Message m;
        m.kind = Kind::Ready;
        m.flag = ready;
        s.SendAll(m);
    }
}

void Session::Say(const std::string& text) {
    Impl& s = *impl_;
    if (s.phase != Phase::Lobby && s.phase != Phase::Playing) return;
    Message m;
    m.kind = Kind::Chat;
    m.name = s.myName;
    m.text = text.substr(0, MaxChatBytes);
    for (char& c : m.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    if (s.isHost) s.AddChat(s.myName, m.text);
    s.SendAll(m);
}

void Session::SetMap(const std::string& map) {
    Impl& s = *impl_;
    if (!s.isHost || s.phase != Phase::Lobby) return;
    if (!s.save.empty()) SetSave({}, "", "", 0);
    s.lobby.map = map.substr(0, MaxTextBytes);
    s.hostMapHash = s.me.mapFiles ? s.me.mapFiles(s.lobby.map) : 0;
    s.BroadcastLobby();
}

void Session::SetChoices(const SetupChoices& c) {
    Impl& s = *impl_;
    if (!s.isHost || s.phase != Phase::Lobby) return;
    s.lobby.setup = {std::clamp(c.StartResources, 0, 4), std::clamp(c.StartUpgrades, 0, 4),
                     std::clamp(c.Difficulty, 0, 4), std::clamp(c.SkinChoice, 0, 2)};
    s.BroadcastLobby();
}

bool Session::SetSave(std::vector<uint8_t> file, const std::string& name, const std::string& map, uint8_t people) {
    Impl& s = *impl_;
    if (!s.isHost || s.phase != Phase::Lobby || file.size() > MaxSaveBytes) return false;
    people &= 0x7e;
    if (!file.empty() && (!(people & 2) || people == 2)) return false;
    const bool had = !s.save.empty();
    s.save = std::move(file);
    s.lobby.save = s.save.empty() ? "" : name.substr(0, MaxTextBytes);
    s.lobby.savePeople = s.save.empty() ? 0 : people;
    for (LobbyPlayer& r : s.lobby.players)
        if (!r.connected) r.computer = !s.save.empty() && !(people & (1u << r.side));
    if (!s.save.empty()) {
        // Guests seated on a side the save's computer plays move to one of its people's sides.
        for (Impl::Peer& p : s.peers) {
            if (p.side <= 0 || (people & (1u << p.side))) continue;
            LobbyPlayer* to = nullptr;
            for (LobbyPlayer& r : s.lobby.players)
                if (!r.connected && (people & (1u << r.side)) && !to) to = &r;
            LobbyPlayer* from = s.Row(p.side);
            *from = LobbyPlayer{"", from->side, from->side, true, false, false, false};
            if (to) s.Seat(p, *to);
            else s.Refuse(p, RefuseReason::Full, "", "");
        }
        s.lobby.map = map.substr(0, MaxTextBytes);
        s.hostMapHash = s.me.mapFiles ? s.me.mapFiles(s.lobby.map) : 0;
    }
    if (had || !s.save.empty())
        for (Impl::Peer& p : s.peers)
            if (p.side > 0) s.SendSave(p.peer);
    s.BroadcastLobby();
    return true;
}

void Session::SetComputer(int side, bool computer) {
    Impl& s = *impl_;
    if (!s.isHost || s.phase != Phase::Lobby) return;
    LobbyPlayer* r = s.Row(side);
    if (!r || r->connected) return;
    // The save's computer sides stay the computer's; its people's the host may hand over.
    if (!computer && !s.save.empty() && !(s.lobby.savePeople & (1u << side))) return;
    r->computer = computer;
    s.BroadcastLobby();
}

bool Session::CanStart() const {
    const Impl& s = *impl_;
    if (!s.isHost || s.phase != Phase::Lobby || s.lobby.map.empty()) return false;
    int n = 0;
    for (const LobbyPlayer& r : s.lobby.players) {
        if (!s.save.empty() && (s.lobby.savePeople & (1u << r.side)) && !r.connected && !r.computer) return false;
        if (!r.connected) continue;
        ++n;
        if (!r.ready && r.side != s.mySide) return false;
    }
    return n >= 2;
}

bool Session::Start() {
    Impl& s = *impl_;
    if (!CanStart()) return false;
    Message m;
    m.kind = Kind::Start;
    m.map = s.lobby.map;
    m.value = s.hostMapHash;
    m.setup[0] = s.lobby.setup.StartResources;
    m.setup[1] = s.lobby.setup.StartUpgrades;
    m.setup[2] = s.lobby.setup.Difficulty;
    m.setup[3] = s.lobby.setup.SkinChoice;
    for (const LobbyPlayer& r : s.lobby.players)
        if (r.connected) m.people |= uint8_t(1u << r.side);
    // Any number every player starts from: the host's clock gives a new game each time.
    m.seed = uint32_t(enet_time_get() * 2654435761u);
    m.flag = !s.save.empty();
    s.SendAll(m);
    enet_host_flush(s.host);
    s.StartGame(m);
    return true;
}

uint8_t Session::StartPeopleSides() const { return impl_->people; }
uint32_t Session::StartSeed() const { return impl_->seed; }
const std::vector<uint8_t>& Session::StartSave() const { return impl_->save; }
std::string Session::NameOf(int side) const {
    return side >= 1 && side <= SideCount ? impl_->names[size_t(side)] : std::string();
}
void Session::SetFixedDelay(int ticks) { impl_->fixedDelay = std::max(ticks, 0); }
void Session::SetTimeoutMs(uint32_t ms) { impl_->timeoutMs = std::max<uint32_t>(ms, 500); }

void Session::Submit(int64_t now, const Command& c) {
    Impl& s = *impl_;
    if (s.phase != Phase::Playing || c.side != s.mySide) return;
    int64_t tick = std::max(now + s.Delay(), s.myUpTo + 1);
    if (!s.outgoing.empty()) tick = std::max(tick, s.outgoing.back().tick);
    // At most half a turn's commands a tick (the next tick takes the rest), so that a full turn
    // always ends on a whole tick.
    int same = 0;
    for (const TimedCommand& o : s.outgoing) same += o.tick == tick;
    if (same >= MaxTurnCommands / 2) ++tick;
    s.outgoing.push_back({tick, c});
}

bool Session::CanRun(int64_t tick) const {
    const Impl& s = *impl_;
    // After a desync a player behind runs up to its tick, for his copy of the game there.
    if (s.phase != Phase::Playing || (s.desyncTick >= 0 && tick > s.desyncTick) ||
        tick > s.lastAgreed + 2 * s.Delay() + UnagreedMargin)
        return false;
    for (int side = 1; side <= SideCount; ++side)
        if (s.InAt(side, tick) && s.promised[size_t(side)] < tick) return false;
    return true;
}

std::vector<Command> Session::CommandsFor(int64_t tick) {
    Impl& s = *impl_;
    std::vector<Command> out;
    // Side by side, each side's in the order it gave them: the same order for every player.
    for (int side = 1; side <= SideCount; ++side) {
        auto& q = s.queue[size_t(side)];
        while (!q.empty() && q.front().tick <= tick) {
            if (q.front().tick == tick) out.push_back(q.front().command);
            q.pop_front();
        }
    }
    return out;
}

void Session::Ran(int64_t tick, uint64_t hash) {
    Impl& s = *impl_;
    if (s.phase != Phase::Playing) return;
    if (tick % HashTicks == 0 && tick > s.lastAgreed) {
        s.hashes[tick][size_t(s.mySide)] = hash;
        Message m;
        m.kind = Kind::Hash;
        m.side = uint8_t(s.mySide);
        m.tick = tick;
        m.value = hash;
        s.SendAll(m);
        s.Compare();
    }
    // Turns cover several ticks: a promise goes out when it would move by half the delay.
    const int d = s.Delay();
    if (tick + d - s.myUpTo >= std::max(1, d / 2) || !s.outgoing.empty()) s.Promise(tick + d);
}

std::vector<std::string> Session::WaitingFor(int64_t tick) const {
    const Impl& s = *impl_;
    std::vector<std::string> out;
    if (s.phase != Phase::Playing) return out;
    for (int side = 1; side <= SideCount; ++side)
        if (side != s.mySide && s.InAt(side, tick) && s.promised[size_t(side)] < tick) out.push_back(s.names[size_t(side)]);
    return out;
}

std::vector<LeftPlayer> Session::TakeLeft() { return std::exchange(impl_->left, {}); }
int64_t Session::LastAgreedTick() const { return impl_->lastAgreed; }
int64_t Session::DesyncTick() const { return impl_->desyncTick; }
std::vector<std::pair<std::string, uint64_t>> Session::DesyncHashes() const { return impl_->desyncHashes; }

void Session::SendFieldHashes(const std::vector<uint64_t>& fields) {
    Impl& s = *impl_;
    Message m;
    m.kind = Kind::Fields;
    m.side = uint8_t(s.mySide);
    m.tick = std::max<int64_t>(s.desyncTick, 0);
    m.fields.assign(fields.begin(), fields.begin() + std::ptrdiff_t(std::min(fields.size(), size_t(MaxFieldHashes))));
    s.fieldHashes.emplace_back(s.names[size_t(s.mySide)], m.fields);
    s.SendAll(m);
}

std::vector<std::pair<std::string, std::vector<uint64_t>>> Session::FieldHashes() const { return impl_->fieldHashes; }
int Session::Delay() const { return impl_->Delay(); }
int Session::RoundTripMs() const { return impl_->RoundTrip(); }

}  // namespace tv::net
