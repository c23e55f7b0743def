// Games on the local network: a host's beacon says once a second that it is there, and the join
// screen's listener keeps the games it heard lately. Plain UDP broadcasts of our own, apart from
// ENet: a beacon needs no connection, and a lost one is simply sent again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tv::net {

// The UDP port the beacons go to and the listeners hear on (the game's port is in the beacon).
constexpr uint16_t DiscoveryPort = 47231;
// Where a beacon goes unless told otherwise: every machine of the local network.
constexpr const char* DefaultBroadcast = "255.255.255.255";
constexpr uint64_t BeaconEveryMs = 1000;
// A game not heard for this long has gone (three beacons missed, and a little more).
constexpr uint64_t StaleAfterMs = 3500;
constexpr size_t MaxBeaconText = 32;  // bytes of each text of a beacon
constexpr size_t MaxFoundGames = 32;

struct Announcement {
    std::string game;     // what the host calls the game (its map)
    std::string player;   // the host's name
    std::string version;  // the game's version (a join of another is refused anyway)
    uint16_t port = 0;    // where the host takes joins
    uint8_t players = 0, free = 0;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};

// The beacon's bytes: a mark, the format's version, the port, the counts, then the three texts
// each with its length. Decode refuses anything else: another mark or version, a length past the
// end or past MaxBeaconText, bytes left over, text that is not UTF-8 or holds a control character.
std::vector<uint8_t> EncodeAnnouncement(const Announcement& a);
std::optional<Announcement> DecodeAnnouncement(std::span<const uint8_t> bytes);

// A game heard: the host's address as the datagram came from it.
struct FoundGame {
    std::string address;
    Announcement game;
    uint64_t heardMs = 0;
};

// The host's side. Nothing is sent until Open has succeeded.
class Beacon {
public:
    Beacon() = default;
    ~Beacon();
    Beacon(const Beacon&) = delete;
    Beacon& operator=(const Beacon&) = delete;
    // `broadcast` is a dotted IPv4 address (DefaultBroadcast in the game; a test's own network's).
    bool Open(const std::string& broadcast, uint16_t port, std::string& error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Sends `a` when BeaconEveryMs have passed since the last one (at once the first time).
    // False when the send failed (no network); it is tried again a second later.
    bool Update(const Announcement& a, uint64_t nowMs);

private:
    int fd_ = -1;
    uint32_t to_ = 0;  // network order
    uint16_t port_ = 0;
    std::optional<uint64_t> sentMs_;
};

// The join screen's side.
class Listener {
public:
    Listener() = default;
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // Hears on every address at `port`; several listeners of one machine may share it.
    bool Open(uint16_t port, std::string& error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Takes in the beacons waiting (at most a few dozen a call) and drops the games gone stale.
    void Poll(uint64_t nowMs);
    // In the order first heard; a game heard again keeps its place.
    const std::vector<FoundGame>& Games() const { return games_; }

private:
    void Heard(const std::string& address, const Announcement& a, uint64_t nowMs);

    int fd_ = -1;
    std::vector<FoundGame> games_;
};

}  // namespace tv::net
