// The network screens' link for the shell: the session of net/ and, on the local network, the
// host's beacon and the join screen's listener. The shell services it every instant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/netgame.h"
#include "net/discovery.h"
#include "net/session.h"
#include "platform/platform.h"
#include "ui/lobby.h"

namespace tv {

class SessionLink final : public LobbyLink {
public:
    // `dataFolder`: this build's, for its identity (NetIdentity) at a host or join; `broadcast`:
    // where the host's beacon goes (net::DefaultBroadcast in the game); empty: no beacon and no
    // listening at all (a headless run never reaches the local network unasked).
    SessionLink(Viewer& w, std::string dataFolder, std::string broadcast);
    ~SessionLink() override;

    bool Host(uint16_t port, const std::string& name) override;
    bool Join(const std::string& address, uint16_t port, const std::string& name) override;
    void Leave() override;
    net::Phase GetPhase() const override { return session_.GetPhase(); }
    bool IsHost() const override { return session_.IsHost(); }
    int OwnSide() const override { return session_.OwnSide(); }
    const net::Lobby& GetLobby() const override { return session_.GetLobby(); }
    const net::Notice& Status() const override { return session_.Status(); }
    void SetReady(bool ready) override { session_.SetReady(ready); }
    void Say(const std::string& text) override { session_.Say(text); }
    void SetMap(const std::string& map) override { session_.SetMap(map); }
    void SetChoices(const net::SetupChoices& c) override { session_.SetChoices(c); }
    void SetComputer(int side, bool computer) override { session_.SetComputer(side, computer); }
    std::vector<int> SaveSlots() override;
    bool SetSaveSlot(int slot) override;
    bool CanStart() const override { return session_.CanStart(); }
    bool Start() override { return session_.Start(); }
    void Listen(bool on) override;
    const std::vector<net::FoundGame>& FoundGames() const override { return listener_.Games(); }
    void Service(uint64_t nowMs) override;

    // Where the beacon goes from now on (a test's own network); empty: nowhere.
    void SetBroadcast(std::string address) { broadcast_ = std::move(address); }
    net::Session& session() { return session_; }

private:
    void Announce(uint64_t nowMs);

    Viewer& w_;
    std::string dataFolder_;
    std::string broadcast_;
    net::Session session_;
    net::Beacon beacon_;
    net::Listener listener_;
    std::string name_;
    uint16_t port_ = 0;
    // The game the host's start began, on this viewer (the scheduler pumps it from then on).
    std::unique_ptr<NetGame> game_;
};

}  // namespace tv
