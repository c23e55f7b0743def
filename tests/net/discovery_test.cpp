/*
 * Checks the beacon format in memory, then the beacon and its listeners over real sockets. The
 * format tests encode one sample announcement, damage a copy and expect the decoder to refuse it.
 * The wire tests poll until a datagram shows up, as UDP names no moment at which it must have
 * arrived. The time is a number handed to Update and Poll, so resending and expiry are tested
 * without waiting for them. The fixture's SetUp has to pass first: it stops a wire test wherever
 * another interface exists.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "net/discovery.h"

namespace tv::test::net {

using tv::net::Announcement;
using tv::net::Beacon;
using tv::net::DecodeAnnouncement;
using tv::net::EncodeAnnouncement;
using tv::net::Listener;

// The Cyrillic texts put two-byte UTF-8 sequences through the round trip. Players and free places
// together may not pass six, and 2 + 3 keeps within that.
const Announcement Sample{"дуэль.map", "Вася", "1.0.0", 47230, 2, 3};

TEST(BeaconFormat, ReadsBackWhatItWrote) {
    const std::vector<uint8_t> bytes = EncodeAnnouncement(Sample);
    const std::optional<Announcement> back = DecodeAnnouncement(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Sample);
}

TEST(BeaconFormat, RefusesWhatIsNoBeaconOfOurs) {
    const std::vector<uint8_t> good = EncodeAnnouncement(Sample);
    // The head is 9 bytes; the game's text length is at 9, its first byte at 10.
    const size_t gameLength = 9, gameText = 10;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Works on a copy, so the cases do not spoil one another.
    auto with = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<uint8_t> extra = good;
    extra.push_back(0);
    // Built anew so that the length byte and the text agree and only the limit can refuse it. The
    // map name takes 14 bytes in UTF-8, so the rest of the good beacon is taken up again at 10 +
    // 14 = 24.
    std::vector<uint8_t> longText(good.begin(), good.begin() + std::ptrdiff_t(gameLength));
    longText.push_back(uint8_t(tv::net::MaxBeaconText + 1));
    longText.insert(longText.end(), tv::net::MaxBeaconText + 1, 'a');
    longText.insert(longText.end(), good.begin() + std::ptrdiff_t(gameText + good[gameLength]), good.end());
    // Port 47230 is 0xB87E, so both of its bytes, 5 and 6, have to be cleared to give port 0.
    // Setting byte 8 to 5 gives 2 + 5 = 7 places, one too many, though neither number is past six
    // by itself.
    const Case cases[] = {
        {"empty", {}},
        {"the head only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
        {"another mark", with(0, 'X')},
        {"another format version", with(4, 2)},
        {"port 0", [&] { auto b = with(5, 0); b[6] = 0; return b; }()},
        {"more than six players", with(7, 7)},
        {"players and free past six", with(8, 5)},
        {"a text past the end", with(gameLength, 200)},
        {"a text longer than the limit", longText},
        {"bytes left over", extra},
        {"cut in the last text", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a control character", with(gameText, '\n')},
        {"a lone continuation byte", with(gameText, 0x80)},
        {"an overlong form", [&] { auto b = with(gameText, 0xC0); b[gameText + 1] = 0x80; return b; }()},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeAnnouncement(c.bytes)) << c.what;
}

TEST(BeaconFormat, CutsTextsToTheLimitWhenWriting) {
    Announcement a = Sample;
    // One byte per character, so the cut cannot fall inside one and the length left is exactly the
    // limit.
    a.player = std::string(100, 'x');
    const std::optional<Announcement> back = DecodeAnnouncement(EncodeAnnouncement(a));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->player, std::string(tv::net::MaxBeaconText, 'x'));
}

// ---- On the wire: only inside a network namespace of the test's own --------------------------
// ctest runs these through scripts/in_netns.sh, which sets TV_IN_NETNS; anywhere else they skip,
// so no beacon ever goes out on a real interface.

bool OnlyLoopback() {
    ifaddrs* list = nullptr;
    // If the interfaces can't be listed, the answer is no, and nothing is sent.
    if (getifaddrs(&list) != 0) return false;
    bool only = true;
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (std::strcmp(i->ifa_name, "lo") != 0) only = false;
    // The loop's pointers lead into this list, so it is freed only after the last name is
    // compared.
    freeifaddrs(list);
    return only;
}

class LanDiscovery : public ::testing::Test {
protected:
    void SetUp() override {
        // Under the script another interface means the namespace was not set up, which must fail
        // and not pass as a skip.
        const bool asked = std::getenv("TV_IN_NETNS") != nullptr;
        if (!OnlyLoopback()) {
            if (asked) FAIL() << "a network interface besides lo is here: not a namespace of the test's own";
            GTEST_SKIP() << "runs only inside a network namespace with the loopback alone (scripts/in_netns.sh)";
        }
    }
    static constexpr const char* Broadcast = "127.255.255.255";
    // Polls until `done` holds or two seconds of real time have passed.
    template <class Done>
    static bool PollUntil(Listener& l, uint64_t nowMs, Done done) {
        // 200 rounds of 10 ms. The listener is given the same nowMs each round, so a slow machine
        // does not age its games.
        for (int k = 0; k < 200; ++k) {
            l.Poll(nowMs);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(LanDiscovery, AListenerHearsTheBeaconAndDropsTheGameOnceItFallsSilent) {
    std::string error;
    Listener first, second;
    ASSERT_TRUE(first.Open(tv::net::DiscoveryPort, error)) << error;
    ASSERT_TRUE(second.Open(tv::net::DiscoveryPort, error)) << error;  // a second game on the machine
    Beacon beacon;
    ASSERT_TRUE(beacon.Open(Broadcast, tv::net::DiscoveryPort, error)) << error;
    ASSERT_TRUE(beacon.Update(Sample, 1000));
    for (Listener* l : {&first, &second}) {
        ASSERT_TRUE(PollUntil(*l, 1000, [l] { return !l->Games().empty(); }));
        ASSERT_EQ(l->Games().size(), 1u);
        EXPECT_EQ(l->Games()[0].address, "127.0.0.1");
        EXPECT_EQ(l->Games()[0].game, Sample);
    }
    // Within the second nothing more goes out; the next beacon brings the new count.
    Announcement later = Sample;
    later.players = 3, later.free = 2;
    EXPECT_TRUE(beacon.Update(later, 1500));
    ASSERT_TRUE(beacon.Update(later, 2000));
    ASSERT_TRUE(PollUntil(first, 2000, [&] { return first.Games()[0].game.players == 3; }));
    ASSERT_EQ(first.Games().size(), 1u);  // the same game, not a second line
    // The last beacon was heard at 2000. A silence of exactly StaleAfterMs still keeps the game;
    // one millisecond more drops it.
    first.Poll(2000 + tv::net::StaleAfterMs);
    EXPECT_EQ(first.Games().size(), 1u);
    first.Poll(2000 + tv::net::StaleAfterMs + 1);
    EXPECT_TRUE(first.Games().empty());
}

TEST_F(LanDiscovery, GarbageAndAFloodOfGamesNeitherBreakNorGrowTheList) {
    std::string error;
    Listener l;
    ASSERT_TRUE(l.Open(tv::net::DiscoveryPort, error)) << error;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(tv::net::DiscoveryPort);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    auto send = [&](const std::vector<uint8_t>& b) {
        ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    send(std::vector<uint8_t>(2000, 0xFF));  // longer than any beacon
    send({'T', 'V', 'L', 'B'});
    Announcement a = Sample;
    // The games differ in their port alone, 40000 to 40049, and that is enough to make them
    // separate entries.
    for (int k = 0; k < 50; ++k) {
        a.port = uint16_t(40000 + k);
        send(EncodeAnnouncement(a));
    }
    ::close(fd);
    ASSERT_TRUE(PollUntil(l, 5000, [&] { return l.Games().size() == tv::net::MaxFoundGames; }));
    // Reads on through what is still queued after the list is full.
    for (int k = 0; k < 5; ++k) l.Poll(5000);
    EXPECT_EQ(l.Games().size(), tv::net::MaxFoundGames);
    // The first game heard keeps its place: later ones are turned away and do not push it out.
    EXPECT_EQ(l.Games()[0].game.port, 40000);
}

// Sends nothing, so it needs no namespace and stays outside the fixture. Its suite has a name of
// its own because googletest does not allow TEST and TEST_F in one suite.
TEST(LanDiscoveryOpen, RefusesAnAddressThatIsNone) {
    Beacon b;
    std::string error;
    EXPECT_FALSE(b.Open("255.255.255", tv::net::DiscoveryPort, error));
    EXPECT_NE(error.find("255.255.255"), std::string::npos);
    EXPECT_FALSE(b.Update(Sample, 0));  // nothing goes out from a beacon not open
}

}  // namespace tv::test::net
