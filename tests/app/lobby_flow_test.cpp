// Two players gather in a lobby over the loopback, each through his own screens: the host's form,
// the joiner's, then the lobby's ready marks, map, choices and chat reach the other, and the
// host's start begins the game for both. Bounded: every wait gives up after a few seconds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/netgame.h"
#include "app/net_link.h"
#include "support/null_world.h"
#include "ui/lobby.h"
#include "ui/ui.h"

namespace tv::test::app {
namespace {

// A UDP port of the loopback that nobody holds right now.
uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Player {
    Player() {
        w->lobby = &link;
        w->HudLog = &log;
        w->MapFiles = {"дуэль.map", "мир 6ти завоевателей.map"};
        w->MapFilesRead = true;
        InitSettings(*w);
        w->Difficulty = 1, w->StartUpgrades = 1, w->StartResources = 2, w->SkinChoice = 1;
        w->GameState = MainMenu;
    }
    // As the player's hand: the frame drew the screen under the pointer, then the click.
    void ClickAt(int x, int y) {
        w->MouseX = x, w->MouseY = y;
        Draw();
        ClickAndStart(*w);
    }
    void Draw() {
        log.entries.clear();
        PutHudText(*w);
    }
    bool Shows(const std::string& text) {
        Draw();
        for (const HudTextEntry& e : log.entries)
            if (e.text == text) return true;
        return false;
    }
    WorldPtr w = NullWorld();
    SessionLink link{*w, "", ""};
    HudTextLog log;
};

class LobbyFlow : public ::testing::Test {
protected:
    // Services both players until `done` holds, for five seconds at most.
    bool Until(const std::function<bool()>& done) {
        for (int k = 0; k < 500; ++k) {
            // As the scheduler: the link, then a game's lockstep once one runs.
            for (Player* p : {&host, &guest}) {
                p->link.Service(NowMs());
                if (p->w->net) p->w->net->Pump(NowMs());
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    Player host, guest;
};

TEST_F(LobbyFlow, TwoPlayersGatherChooseChatAndStartThroughTheirScreens) {
    const uint16_t port = FreeLoopbackPort();
    ASSERT_NE(port, 0);
    // The host: .Сеть, host a game, his name and the port typed, Enter.
    host.ClickAt(300, 330);
    host.ClickAt(300, 230);
    ASSERT_EQ(host.w->GameState, NetHostScreen);
    TypeIntoNetForm(*host.w, std::string(10, '\b') + "Хозяин");
    host.ClickAt(400, 278);
    TypeIntoNetForm(*host.w, std::string(6, '\b') + std::to_string(port) + "\r");
    ASSERT_EQ(host.w->GameState, LobbyScreen) << host.link.Status().text;
    // The guest: .Сеть, join a game, the address and the port.
    guest.ClickAt(300, 330);
    guest.ClickAt(300, 280);
    ASSERT_EQ(guest.w->GameState, NetJoinScreen);
    TypeIntoNetForm(*guest.w, "127.0.0.1");
    guest.ClickAt(400, 230 + 8);
    TypeIntoNetForm(*guest.w, std::string(10, '\b') + "Гость");
    guest.ClickAt(400, 278 + 8);
    TypeIntoNetForm(*guest.w, std::string(6, '\b') + std::to_string(port) + "\r");
    ASSERT_EQ(guest.w->GameState, LobbyScreen) << guest.link.Status().text;
    ASSERT_TRUE(Until([&] { return guest.link.GetPhase() == net::Phase::Lobby && host.Shows("Гость"); }))
        << guest.link.Status().text;
    EXPECT_TRUE(guest.Shows("Хозяин"));
    EXPECT_FALSE(host.link.CanStart());  // the guest is not ready yet
    EXPECT_TRUE(guest.Shows("Гость (вы)"));
    // The lobby opened with the host's setup and the list's first map.
    EXPECT_TRUE(guest.Shows("Карта:дуэль.map"));
    EXPECT_TRUE(guest.Shows("норма"));
    // The host's choices reach the guest; the guest's ready mark and chat reach the host.
    host.ClickAt(590, 360);
    host.ClickAt(400, 372 + 5);
    guest.ClickAt(400, 490);
    TypeIntoNetForm(*guest.w, "привет\r");
    ASSERT_TRUE(Until([&] {
        const net::Lobby& g = guest.link.GetLobby();
        const net::Lobby& h = host.link.GetLobby();
        bool guestReady = false;
        for (const net::LobbyPlayer& p : h.players) guestReady = guestReady || (p.name == "Гость" && p.ready);
        return g.map == "мир 6ти завоевателей.map" && g.setup.StartResources == 3 && g.setup == h.setup && !h.chat.empty() && h.chat.back().text == "привет" &&
               guestReady;
    }));
    EXPECT_TRUE(guest.Shows("Карта:мир 6ти завоевателей.map"));
    EXPECT_TRUE(guest.Shows("много"));
    EXPECT_TRUE(host.Shows("Гость: привет"));
    ASSERT_TRUE(host.link.CanStart());
    host.ClickAt(500, 490);
    ASSERT_TRUE(Until([&] {
        return host.link.GetPhase() == net::Phase::Playing && guest.link.GetPhase() == net::Phase::Playing;
    }));
    EXPECT_NE(host.w->net, nullptr);
    EXPECT_NE(guest.w->net, nullptr);
    // The guest ends the game for himself (the game menu's end leads to the main menu): he has
    // left the session, his lockstep is gone, the host plays on.
    guest.w->GameState = MainMenu;
    guest.link.Service(NowMs());  // the next instant's first step
    EXPECT_EQ(guest.link.GetPhase(), net::Phase::Ended);
    EXPECT_EQ(guest.w->net, nullptr);
    EXPECT_EQ(host.link.GetPhase(), net::Phase::Playing);
}

TEST_F(LobbyFlow, AGuestWhoLeavesIsGoneFromTheHostsLobby) {
    const uint16_t port = FreeLoopbackPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(host.link.Host(port, "Хозяин"));
    ASSERT_TRUE(guest.link.Join("127.0.0.1", port, "Гость"));
    host.w->GameState = guest.w->GameState = LobbyScreen;
    ASSERT_TRUE(Until([&] { return host.Shows("Гость"); }));
    guest.ClickAt(250, 490);  // leave
    EXPECT_EQ(guest.w->GameState, NetMenu);
    EXPECT_TRUE(Until([&] { return !host.Shows("Гость"); }));
}

}  // namespace
}  // namespace tv::test::app
