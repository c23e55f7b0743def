#include "app/net_link.h"

#include <algorithm>

#include "app/app.h"
#include "app/saves.h"
#include "ui/ui.h"

namespace tv {

SessionLink::SessionLink(Viewer& w, std::string dataFolder, std::string broadcast)
    : w_(w), dataFolder_(std::move(dataFolder)), broadcast_(std::move(broadcast)) {}

SessionLink::~SessionLink() {
    game_.reset();
    if (w_.lobby == this) w_.lobby = nullptr;
}

bool SessionLink::Host(uint16_t port, const std::string& name) {
    game_.reset();
    if (!session_.Host(port, name, NetIdentity(w_, dataFolder_))) return false;
    name_ = name;
    port_ = port == 0 ? net::DefaultPort : port;
    // The lobby opens with the setup screen's choices and its map, or the list's first.
    session_.SetChoices({w_.StartResources, w_.StartUpgrades, w_.Difficulty, w_.SkinChoice});
    ReadMapList(w_);
    const std::vector<std::string>& maps = w_.MapFiles;
    if (std::find(maps.begin(), maps.end(), w_.MapName) != maps.end()) session_.SetMap(w_.MapName);
    else if (!maps.empty()) session_.SetMap(maps.front());
    std::string error;
    // A game without a beacon is still a game: the others can type the address.
    if (!broadcast_.empty()) beacon_.Open(broadcast_, net::DiscoveryPort, error);
    return true;
}

bool SessionLink::Join(const std::string& address, uint16_t port, const std::string& name) {
    game_.reset();
    return session_.Join(address, port, name, NetIdentity(w_, dataFolder_));
}

void SessionLink::Leave() {
    game_.reset();
    session_.Leave();
    beacon_.Close();
}

namespace {
// A slot's save that a network game can start from: side 1 and another were people's.
bool ReadNetSave(const Viewer& w, int slot, std::vector<uint8_t>& file, SaveSummary& summary) {
    std::string error;
    if (!ReadSaveSlot(w, slot, file, error) || !CheckSave(file, summary, error)) return false;
    return (summary.peopleSides & 2) && (summary.peopleSides & 0x7c);
}
}  // namespace

std::vector<int> SessionLink::SaveSlots() {
    std::vector<int> out;
    std::vector<uint8_t> file;
    SaveSummary summary;
    for (int slot = 1; slot <= SaveSlotCount; ++slot)
        if (ReadNetSave(w_, slot, file, summary)) out.push_back(slot);
    return out;
}

bool SessionLink::SetSaveSlot(int slot) {
    std::vector<uint8_t> file;
    SaveSummary summary;
    return ReadNetSave(w_, slot, file, summary) &&
           session_.SetSave(std::move(file), std::to_string(slot), summary.mapName, summary.peopleSides);
}

void SessionLink::Listen(bool on) {
    std::string error;
    if (on && !broadcast_.empty()) listener_.Open(net::DiscoveryPort, error);
    else listener_.Close();
}

void SessionLink::Announce(uint64_t nowMs) {
    if (!beacon_.IsOpen()) return;
    // A game begun or ended takes no more joins.
    if (session_.GetPhase() != net::Phase::Lobby) return beacon_.Close();
    const net::Lobby& l = session_.GetLobby();
    int people = 0, computers = 0;
    for (const net::LobbyPlayer& p : l.players) {
        if (p.computer) ++computers;
        else if (!p.name.empty() && p.connected) ++people;
    }
    people = std::min(people, net::MaxPlayers);
    const int free = std::clamp(net::MaxPlayers - people - computers, 0, net::MaxPlayers);
    beacon_.Update({l.map, name_, TV_VERSION, port_, uint8_t(people), uint8_t(free)}, nowMs);
}

void SessionLink::Service(uint64_t nowMs) {
    listener_.Poll(nowMs);
    // The game menu's end and the end screens' way out lead to the main menu: the player has
    // left the network game, and the others play on without him. His game stays behind the
    // menus as it stood, as a game against the computer always has.
    if (game_ && w_.GameState == MainMenu) Leave();
    // Once the game runs, its lockstep services the session.
    if (game_) return;
    session_.Service(nowMs);
    Announce(nowMs);
    if (session_.GetPhase() != net::Phase::Playing) return;
    // Every player's game must begin as the same game, but each one's demonstration world has
    // run behind his menus for as long as he looked at them (its animation counters, shots,
    // explosions, counts and clock): the game goes back to what start-up gives it first.
    ResetGame(*w_.game);
    w_.game->MapMaxX = w_.game->MapMaxY = MapSize;
    w_.game->Weekday = 1;
    ResetPartPrices(w_);
    ResetSideStock(w_);
    game_ = std::make_unique<NetGame>(w_, session_);
    NetGame& g = *game_;
    RunSequence(w_, [&g, nowMs] { g.Begin(nowMs); });
}

}  // namespace tv
