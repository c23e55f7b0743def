// What the network screens reach the network through: the shell's session and the games heard
// on the local network. The screens read the lobby as plain data and ask for changes; nothing
// here touches the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/discovery.h"
#include "net/session.h"
#include "world/world.h"

namespace tv {

class LobbyLink {
public:
    virtual ~LobbyLink() = default;
    // Host or join as `name`; false with Status() saying why. The identity (version, data
    // folder, maps) is the shell's to give.
    virtual bool Host(uint16_t port, const std::string& name) = 0;
    virtual bool Join(const std::string& address, uint16_t port, const std::string& name) = 0;
    virtual void Leave() = 0;
    virtual net::Phase GetPhase() const = 0;
    virtual bool IsHost() const = 0;
    virtual int OwnSide() const = 0;
    virtual const net::Lobby& GetLobby() const = 0;
    virtual const net::Notice& Status() const = 0;
    virtual void SetReady(bool ready) = 0;
    virtual void Say(const std::string& text) = 0;
    virtual void SetMap(const std::string& map) = 0;
    virtual void SetChoices(const net::SetupChoices& c) = 0;
    virtual void SetComputer(int side, bool computer) = 0;
    // The host's save slots a network game can start from (a person's side besides side 1), and
    // the lobby on one of them instead of a map (false: it cannot be played so, nothing changed).
    virtual std::vector<int> SaveSlots() { return {}; }
    virtual bool SetSaveSlot(int slot) { (void)slot; return false; }
    virtual bool CanStart() const = 0;
    virtual bool Start() = 0;
    // The join screen listens for the games of the local network while it is open.
    virtual void Listen(bool on) = 0;
    virtual const std::vector<net::FoundGame>& FoundGames() const = 0;
    // The shell's: what waits on the network is taken in and sent, every instant.
    virtual void Service(uint64_t nowMs) { (void)nowMs; }
};

// ---- The network screens (ui/lobby.cpp) -------------------------------------------------------
void PutNetMenu(Viewer& w);
void ClickNetMenu(Viewer& w);
void PutNetHostScreen(Viewer& w);
void ClickNetHostScreen(Viewer& w);
void PutNetJoinScreen(Viewer& w);
void ClickNetJoinScreen(Viewer& w);
void PutLobbyScreen(Viewer& w);
void ClickLobbyScreen(Viewer& w);
// Typed text for the field in focus (Platform Input::Typed: '\b' deletes, '\r' is Enter).
void TypeIntoNetForm(Viewer& w, std::string_view typed);
// Esc: back one screen (the lobby is left).
void EscFromNetScreen(Viewer& w);
// The menu's ".Сеть": the forms filled from what was used last, then the net menu.
void OpenNetMenu(Viewer& w);

// The texts a field may hold, as typed: a port is digits, an address what a host name or an
// IPv4 or IPv6 address is made of; a name (but ; and #, which the settings file reads as a
// comment) and a chat line anything but control characters, cut on a whole character at their
// byte limits.
std::string EditField(NetField field, std::string text, std::string_view typed);
// A port field's value, 0 when it is none (empty, 0, past 65535).
uint16_t PortOf(std::string_view text);

}  // namespace tv
