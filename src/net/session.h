// A game of two to six players over the network: the lobby, then the lockstep of the game.
// The host keeps the lobby and every player's game runs the same ticks with the same commands;
// ENet carries the messages (reliable, ordered), protocol.h says what they are.
//
// The screens use the lobby part: Host or Join, then Service once a frame, read GetLobby() and
// Status(), change their own row with the setters. The game shell uses the lockstep part.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/commands.h"

namespace tv::net {

// The UDP port a host listens on unless the player names another.
constexpr uint16_t DefaultPort = 47230;
constexpr int MaxPlayers = 6;
constexpr int MaxNameBytes = 32;
constexpr int MaxChatBytes = 200;
constexpr int MaxChatLines = 50;

// What a game must have in common with the host's to join it; the join is refused, naming both
// sides' values, where one differs.
struct Identity {
    std::string gameVersion;
    uint64_t dataFolder = 0;  // the data folder's identity (its files' names and sizes)
    // The hash of a map set's files in this player's data folder (0: not there); asked for the
    // map the host chose.
    std::function<uint64_t(const std::string& map)> mapFiles;
    // The strict loader's check of a saved game the host sends (hostile bytes): false with the
    // reason, else the map the save names.
    std::function<bool(const std::vector<uint8_t>& file, std::string& map, std::string& error)> checkSave;
};

// The setup screen's choices, as the custom game start applies them.
struct SetupChoices {
    int32_t StartResources = 0, StartUpgrades = 0, Difficulty = 0, SkinChoice = 0;
    friend bool operator==(const SetupChoices&, const SetupChoices&) = default;
};

// One side of the lobby: a person's (connected or gone) or the computer's.
struct LobbyPlayer {
    std::string name;        // empty for a computer side
    int side = 0;            // 1..6
    int colour = 0;          // the side's colour (its number in the side colours)
    bool computer = false;
    bool ready = false;
    bool connected = false;  // a person still in the game
    bool you = false;        // this player
};

struct ChatLine {
    std::string from, text;
};

struct Lobby {
    std::vector<LobbyPlayer> players;  // by side
    std::string map;                   // a name of the map list (empty: not chosen yet)
    SetupChoices setup;
    std::vector<ChatLine> chat;        // the newest last, at most MaxChatLines
    // A saved game instead of a new one on the map: its name, and the sides people played in it
    // (bit s), which the joining players take; its other sides stay the computer's.
    std::string save;
    uint8_t savePeople = 0;
};

enum class Phase : uint8_t {
    Idle,        // neither hosting nor joined
    Connecting,  // a join on its way
    Lobby,
    Playing,     // the game started: the lockstep runs
    Ended,       // left, refused, disconnected, or the game stopped (desync)
};

// A message for the player: `text` is the Russian message id (a N_ text, with %1$s .. for the
// arguments) that the screen translates and fills.
struct Notice {
    const char* text = "";
    std::vector<std::string> args;
    bool error = false;
};

// What the lockstep tells the game shell.
struct LeftPlayer {
    int side = 0;
    std::string name;
    int64_t tick = 0;  // from this tick on the side is the computer's
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- The lobby ----------------------------------------------------------------------------
    // Listens on `port` (0: DefaultPort); the host plays side 1. False with Status() saying why.
    bool Host(uint16_t port, const std::string& name, const Identity& me);
    // Connects to a host; the answer comes through Service (Phase Lobby, or Ended with the reason).
    bool Join(const std::string& address, uint16_t port, const std::string& name, const Identity& me);
    // Leaves the lobby or the game, telling the others.
    void Leave();
    // Sends and receives what is waiting; call once a frame (and more often while waiting).
    // `waitMs` > 0 waits that long for the first packet when none is there.
    void Service(uint64_t nowMs, int waitMs = 0);

    Phase GetPhase() const;
    // The host: itself and the guests still connected; a guest: 1 while connected.
    int PeopleConnected() const;
    bool IsHost() const;
    int OwnSide() const;  // 0 before the host gave one
    const Lobby& GetLobby() const;
    // The last thing that happened worth showing (a join, a refusal, a wait), for the status line.
    const Notice& Status() const;

    void SetReady(bool ready);
    void Say(const std::string& text);
    // The host's choices; ignored for a guest.
    void SetMap(const std::string& map);
    void SetChoices(const SetupChoices& c);
    void SetComputer(int side, bool computer);
    // The host's saved game instead of the map (`map` the one it names, `people` its PeopleSides):
    // the joining players take its people's sides, the host side 1. False (nothing changed) where
    // side 1 was not a person's or no other was; an empty file goes back to a new game.
    bool SetSave(std::vector<uint8_t> file, const std::string& name, const std::string& map, uint8_t people);
    // Every person ready, a map chosen, at least two players (and, for a saved game, each of its
    // people's sides taken or handed to the computer by the host): the host may start.
    bool CanStart() const;
    // The host starts the game for everyone (Phase Playing on every player's next Service).
    bool Start();

    // ---- The lockstep (the game shell's) ------------------------------------------------------
    // The sides people play at the start (bit s), and the seed every player starts from.
    uint8_t StartPeopleSides() const;
    uint32_t StartSeed() const;
    // The saved game every player starts from (empty: a new game on the lobby's map).
    const std::vector<uint8_t>& StartSave() const;
    // The name of the person playing `side` (empty: the computer's).
    std::string NameOf(int side) const;
    // The smallest delay in ticks, whatever the round trip: a headless game sets a fixed one so
    // that its scripts' commands land on the same ticks in every run (0: follow the round trip).
    void SetFixedDelay(int ticks);
    // How long a silent peer is waited for before he leaves, in milliseconds: nothing he was
    // sent acknowledged for that long (peers are pinged ten times a second, and a lost packet is
    // sent again within two round trips however often it was lost).
    void SetTimeoutMs(uint32_t ms);
    // A command of this player's side for the game: it goes to every player stamped for a later
    // tick than `now`, and comes back through CommandsFor.
    void Submit(int64_t now, const Command& c);
    // Whether every player's commands for `tick` are here, so the game may run it.
    bool CanRun(int64_t tick) const;
    // The commands for `tick`, in the order every player applies them; call once per tick, after
    // CanRun, before running it.
    std::vector<Command> CommandsFor(int64_t tick);
    // The tick was run: its game hash (every HashTicks ticks) goes to the others.
    void Ran(int64_t tick, uint64_t hash);
    // The players this player waits for (empty: none), and who paused the game (empty: nobody).
    std::vector<std::string> WaitingFor(int64_t tick) const;
    // The players who left since the last call, and from which tick the computer plays them.
    std::vector<LeftPlayer> TakeLeft();
    // The last hash tick every player's hashes agreed on (-1: none yet).
    int64_t LastAgreedTick() const;
    // A desync: the first tick whose hashes differ (-1: none), and every player's hash of it.
    int64_t DesyncTick() const;
    std::vector<std::pair<std::string, uint64_t>> DesyncHashes() const;
    // The per-field hashes of the first differing tick: this player's go to the others, theirs
    // come back (by player name); the report names the fields that differ.
    void SendFieldHashes(const std::vector<uint64_t>& fields);
    std::vector<std::pair<std::string, std::vector<uint64_t>>> FieldHashes() const;
    // The lockstep's delay in ticks (from the worst measured round trip) and that round trip (ms).
    int Delay() const;
    int RoundTripMs() const;

    struct Impl;

private:
    void Reset();
    bool Open(const std::string& name, const Identity& me);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv::net
