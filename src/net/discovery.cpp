/*
 * Lets a host announce its game by UDP broadcast and a listener collect such announcements.
 * Beacon::Update encodes an Announcement and sends it at a limited rate; Listener::Poll drains its
 * socket, decodes each datagram strictly, and adds to or refreshes the list that Games() shows.
 * Both need a successful Open first, and their sockets never block, so they can be called from a
 * game loop. Times come from the caller as nowMs, which must stay on one clock between calls.
 */
#include "net/discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tv::net {

namespace {

constexpr uint8_t Mark[4] = {'T', 'V', 'L', 'B'};
constexpr uint8_t FormatVersion = 1;
// Mark, version, port and two counts: 4 + 1 + 2 + 2 = 9 bytes, so the first text's length is at
// index 9.
constexpr size_t HeadBytes = sizeof Mark + 1 + 2 + 2;
// Larger than any beacon we send, so a longer datagram shows as cut and is refused.
constexpr size_t DatagramLimit = 512;
// Bounds the work of one Poll under a flood; what is left in the socket waits for the next call.
constexpr int DatagramsAPoll = 64;

// The cut at MaxBeaconText also keeps the length within its single byte. The largest beacon is 9 +
// 3 * 33 = 108 bytes.
void PutText(std::vector<uint8_t>& out, const std::string& s) {
    const size_t n = std::min(s.size(), MaxBeaconText);
    out.push_back(uint8_t(n));
    out.insert(out.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
}

// UTF-8 without control characters: what a screen can draw as it is.
bool PlainText(std::span<const uint8_t> s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = s[i];
        size_t more = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow and holds the top bits of the code point. E2
        // 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
        if ((c & 0xE0) == 0xC0) more = 1, cp = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0) more = 2, cp = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0) more = 3, cp = c & 0x07u;
        else return false;
        if (i + more >= s.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and what lies past Unicode.
        static constexpr uint32_t Least[4] = {0, 0x80, 0x800, 0x10000};
        // Each length has a least value it may encode. C0 8A would decode to 0x0A, a line feed
        // that the one-byte check above refuses, but 0x0A is below 0x80 and so fails here.
        if (cp < Least[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += more + 1;
    }
    return true;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::vector<uint8_t> EncodeAnnouncement(const Announcement& a) {
    std::vector<uint8_t> out(Mark, Mark + sizeof Mark);
    out.push_back(FormatVersion);
    // Low byte first, whatever the machine's own order: port 5000 (0x1388) goes out as 88 13.
    out.push_back(uint8_t(a.port & 0xFF));
    out.push_back(uint8_t(a.port >> 8));
    out.push_back(a.players);
    out.push_back(a.free);
    PutText(out, a.game);
    PutText(out, a.player);
    PutText(out, a.version);
    return out;
}

std::optional<Announcement> DecodeAnnouncement(std::span<const uint8_t> b) {
    if (b.size() < HeadBytes || !std::equal(Mark, Mark + sizeof Mark, b.begin()) || b[4] != FormatVersion)
        return std::nullopt;
    Announcement a;
    a.port = uint16_t(b[5] | (b[6] << 8));
    a.players = b[7];
    a.free = b[8];
    if (a.port == 0 || a.players > 6 || a.free > 6 || a.players + a.free > 6) return std::nullopt;
    size_t at = HeadBytes;
    for (std::string* s : {&a.game, &a.player, &a.version}) {
        if (at >= b.size()) return std::nullopt;
        const size_t n = b[at++];
        // The loop's check keeps `at` within b.size(), so the subtraction cannot wrap.
        if (n > MaxBeaconText || n > b.size() - at) return std::nullopt;
        const std::span<const uint8_t> text = b.subspan(at, n);
        if (!PlainText(text)) return std::nullopt;
        s->assign(text.begin(), text.end());
        at += n;
    }
    // The texts must end exactly where the datagram does. The game's name may be empty; the
    // player's and the version may not.
    if (at != b.size() || a.player.empty() || a.version.empty()) return std::nullopt;
    return a;
}

// ---- Beacon -----------------------------------------------------------------------------------

Beacon::~Beacon() { Close(); }

void Beacon::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Forgetting the last send makes a reopened beacon send at its first Update.
    sentMs_.reset();
}

bool Beacon::Open(const std::string& broadcast, uint16_t port, std::string& error) {
    Close();
    in_addr to{};
    if (port == 0 || inet_pton(AF_INET, broadcast.c_str(), &to) != 1) {
        error = "not an IPv4 address and port: " + broadcast + ":" + std::to_string(port);
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = ErrnoText("socket");
        return false;
    }
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address.
    if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        // The text is made before Close(), which may change errno.
        error = ErrnoText("SO_BROADCAST");
        Close();
        return false;
    }
    to_ = to.s_addr;
    port_ = port;
    return true;
}

bool Beacon::Update(const Announcement& a, uint64_t nowMs) {
    if (fd_ < 0) return false;
    if (sentMs_ && nowMs < *sentMs_ + BeaconEveryMs) return true;
    // Noted before the send, so a failed one also waits the full interval. After a send at 5000, a
    // call at 5999 returns true without sending and one at 6000 sends again.
    sentMs_ = nowMs;
    const std::vector<uint8_t> bytes = EncodeAnnouncement(a);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = to_;
    const ssize_t sent = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == ssize_t(bytes.size());
}

// ---- Listener ---------------------------------------------------------------------------------

Listener::~Listener() { Close(); }

void Listener::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    games_.clear();
}

bool Listener::Open(uint16_t port, std::string& error) {
    Close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = ErrnoText("socket");
        return false;
    }
    // A broadcast reaches every socket bound to the port with this set: two games of one
    // machine both hear the host.
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        error = ErrnoText(("UDP port " + std::to_string(port)).c_str());
        Close();
        return false;
    }
    return true;
}

// A game is known by its address and port together, so two hosts on one machine are two entries.
// When the list is full a new game is passed over until Poll has dropped a stale one.
void Listener::Heard(const std::string& address, const Announcement& a, uint64_t nowMs) {
    for (FoundGame& g : games_)
        if (g.address == address && g.game.port == a.port) {
            g.game = a;
            g.heardMs = nowMs;
            return;
        }
    // A flood of made-up games must not grow the list without end.
    if (games_.size() < MaxFoundGames) games_.push_back({address, a, nowMs});
}

void Listener::Poll(uint64_t nowMs) {
    if (fd_ < 0) return;
    uint8_t buf[DatagramLimit];
    for (int k = 0; k < DatagramsAPoll; ++k) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // With MSG_TRUNC the result is the datagram's real length, even past the buffer, which is
        // what lets the next check spot a cut one.
        const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) break;  // nothing more waiting (or an error of the moment: heard again next time)
        if (size_t(n) > sizeof buf || from.sin_family != AF_INET) continue;
        const std::optional<Announcement> a = DecodeAnnouncement(std::span<const uint8_t>(buf, size_t(n)));
        if (!a) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) continue;
        Heard(text, *a, nowMs);
    }
    // Runs even when nothing was received, or silent games would stay. One heard at 10000 is kept
    // at 13500 and dropped at 13501.
    std::erase_if(games_, [nowMs](const FoundGame& g) { return nowMs > g.heardMs + StaleAfterMs; });
}

}  // namespace tv::net
