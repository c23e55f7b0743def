#include "app/net_link.h"

#include "app/replay.h"

namespace tv {

net::Identity OwnIdentity(Files& files) {
    net::Identity me;
    me.gameVersion = TV_VERSION;
    me.mapFiles = [&files](const std::string& map) { return MapFilesHash(files, map); };
    return me;
}

SessionLink::SessionLink(net::Identity me, std::string broadcast) : me_(std::move(me)), broadcast_(std::move(broadcast)) {}

bool SessionLink::Host(uint16_t port, const std::string& name) {
    if (!session_.Host(port, name, me_)) return false;
    name_ = name;
    port_ = port == 0 ? net::DefaultPort : port;
    std::string error;
    // A game without a beacon is still a game: the others can type the address.
    if (!broadcast_.empty()) beacon_.Open(broadcast_, net::DiscoveryPort, error);
    return true;
}

bool SessionLink::Join(const std::string& address, uint16_t port, const std::string& name) {
    return session_.Join(address, port, name, me_);
}

void SessionLink::Leave() {
    session_.Leave();
    beacon_.Close();
}

void SessionLink::Listen(bool on) {
    std::string error;
    if (on && !broadcast_.empty()) listener_.Open(net::DiscoveryPort, error);
    else listener_.Close();
}

void SessionLink::Service(uint64_t nowMs) {
    session_.Service(nowMs);
    if (beacon_.IsOpen()) {
        if (session_.GetPhase() != net::Phase::Lobby) {
            beacon_.Close();  // a game begun or ended takes no more joins
        } else {
            const net::Lobby& l = session_.GetLobby();
            net::Announcement a{l.map, name_, TV_VERSION, port_, 0, 0};
            int people = 0, computers = 0;
            for (const net::LobbyPlayer& p : l.players) {
                if (p.computer) ++computers;
                else if (!p.name.empty() && p.connected) ++people;
            }
            a.players = uint8_t(std::min(people, net::MaxPlayers));
            a.free = uint8_t(std::max(0, net::MaxPlayers - people - computers));
            beacon_.Update(a, nowMs);
        }
    }
    listener_.Poll(nowMs);
}

}  // namespace tv
