// The messages of network play as bytes, and the one decoder every received packet goes through
// before anything reads it. A message is [ProtocolVersion][kind][body]; numbers are zigzag
// varints, strings a length and UTF-8 bytes, and every field is checked against its range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/commands.h"

namespace tv::net {

constexpr uint8_t ProtocolVersion = 2;
// Bigger than any honest message (a turn of MaxTurnCommands commands, the field hashes).
constexpr size_t MaxMessageBytes = 64 * 1024;
// A saved game's file, the one message allowed past MaxMessageBytes (a game of four sides after
// a minute saves to about 230 KB with the start it keeps for the restart).
constexpr size_t MaxSaveBytes = 4 * 1024 * 1024;
// A Save message: the file and its header (version, kind, length).
constexpr size_t MaxSaveMessageBytes = MaxSaveBytes + 16;
constexpr int MaxTurnCommands = 256;
constexpr int MaxFieldHashes = 1024;
constexpr int MaxTextBytes = 256;
// The lockstep sends the game hash after every this many ticks.
constexpr int64_t HashTicks = 25;

enum class Kind : uint8_t {
    Hello = 1,    // guest -> host: name, game version, data folder identity
    Welcome = 2,  // host -> guest: the side it plays
    Refuse = 3,   // host -> guest: why not (a RefuseReason), the host's value and the guest's
    Lobby = 4,    // host -> all: the lobby as it is now
    Ready = 5,    // guest -> host
    Chat = 6,     // guest -> host: a line; host -> all: a line with its sender's name
    Start = 7,    // host -> all: the game starts (map, choices, people, seed)
    Turn = 8,     // a side's commands up to a tick: nothing more comes for those ticks
    Hash = 9,     // a side's game hash after a tick
    Left = 10,    // host -> all: a side left; the computer plays it from a tick on
    Fields = 11,  // a side's hashes of every game field at the first differing tick
    MapCheck = 12,  // guest -> host: the hash of the lobby's map in the guest's data folder
    Save = 13,      // host -> guest: the saved game the lobby starts from (empty: none)
};
constexpr int KindCount = 13;

enum class RefuseReason : uint8_t { Version = 1, DataFolder = 2, Map = 3, Full = 4, Started = 5, Protocol = 6 };

struct LobbyRow {
    std::string name;
    uint8_t side = 0;
    bool computer = false, ready = false, connected = false;
};

struct TimedCommand {
    int64_t tick = 0;
    Command command;
};

// One decoded message: the fields its kind uses are set, the others keep their defaults.
struct Message {
    Kind kind = Kind::Hello;
    // The sender's protocol version: another than ours only for a Hello or a Refuse, whose
    // layouts every version keeps, so that a game of another version is refused naming both.
    uint8_t protocol = ProtocolVersion;
    std::string name, text, version, other;  // names, chat, versions
    uint64_t value = 0, value2 = 0;          // hashes, identities
    uint8_t side = 0, reason = 0;
    bool flag = false;
    int64_t tick = 0;
    std::string map;
    int32_t setup[4] = {0, 0, 0, 0};          // the setup choices
    uint8_t people = 0;                       // bit s: a person plays side s
    uint32_t seed = 0;
    std::vector<LobbyRow> rows;
    std::vector<TimedCommand> commands;
    std::vector<uint64_t> fields;
    std::vector<uint8_t> save;                // a save file's bytes
};

std::vector<uint8_t> Encode(const Message& m);
// False, with a reason, for anything but one whole message of this protocol version whose every
// field is in range; `m` is then not to be used.
bool Decode(const uint8_t* p, size_t n, Message& m, std::string& error);

// The lockstep's delay in ticks for a measured round trip: a command must reach every player
// (through the host: up to two hops, about one round trip) before its tick comes.
int DelayForRoundTrip(int roundTripMs, int minDelay = 2);

}  // namespace tv::net
