// libFuzzer target: a hostile peer's whole session against a host in this process, over the
// loopback address. The input is the peer's packets, each a length byte and its bytes; the host
// starts the game as soon as it may and plays its own side on, so what comes after a made-up
// hello and ready reaches the lockstep too. The host must take all of it without a fault.
#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "net/protocol.h"
#include "net/session.h"
#include "support/free_port.h"

namespace {

using namespace tv::net;
using tv::test::FreePort;

Identity Id() {
    Identity id;
    id.gameVersion = "1.0";
    id.dataFolder = 1;
    id.mapFiles = [](const std::string&) { return uint64_t{42}; };
    return id;
}

// Takes what reached the peer; true once it is connected.
bool Drain(ENetHost* client) {
    bool connected = false;
    ENetEvent e;
    while (enet_host_service(client, &e, 0) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
    return connected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint16_t port = FreePort();
    Session host;
    if (!host.Host(port, "host", Id())) return 0;  // the port taken by another: nothing to learn
    host.SetFixedDelay(8);
    host.SetMap("m.map");
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!client) return 0;
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    ENetPeer* peer = enet_host_connect(client, &a, 1, 0);
    bool connected = false;
    for (int i = 0; i < 200 && peer && !connected; ++i) {
        host.Service(0, 1);
        connected = Drain(client);
    }
    int64_t tick = 0;
    for (size_t at = 0; connected && at < size;) {
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        ++at;
        ENetPacket* packet = enet_packet_create(data + at, n, ENET_PACKET_FLAG_RELIABLE);
        // A peer the host has dropped takes no more: the packet stays ours.
        if (packet && enet_peer_send(peer, 0, packet) < 0) enet_packet_destroy(packet);
        at += n;
        enet_host_flush(client);
        for (int round = 0; round < 3; ++round) {
            host.Service(0, 0);
            Drain(client);
        }
        // The game runs tick 0 as it begins (NetGame::Begin): the host's first promise, without
        // which no tick could ever run.
        if (host.GetPhase() == Phase::Lobby && host.CanStart() && host.Start()) host.Ran(0, 1000);
        // The host's own side on, as far as the lockstep lets it (a short game).
        while (host.GetPhase() == Phase::Playing && tick < 2000 && host.CanRun(tick + 1)) {
            ++tick;
            (void)host.CommandsFor(tick);
            host.Ran(tick, tick % HashTicks == 0 ? uint64_t(1000 + tick) : 0);
        }
    }
    enet_host_destroy(client);
    return 0;
}
