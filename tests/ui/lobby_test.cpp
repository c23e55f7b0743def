// The network screens over a lobby held in the test: the menu's ".Сеть", the host's and the
// joiner's forms with their typed fields, the games of the local network, and the lobby's
// choices, ready marks, chat and start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "ui/fixture.h"
#include "ui/lobby.h"
#include "ui/screens.h"

namespace tv::test::ui {
namespace {

// A lobby as the host keeps it, changed at once by every request (the network's echo comes
// later in a real one), with the requests noted.
class HeldLobby : public LobbyLink {
public:
    // The request is noted before `accept` is looked at, so a refused one still shows in `calls`.
    // On success the caller becomes side 1 and the list of players is replaced, leaving him as its
    // one entry.
    bool Host(uint16_t port, const std::string& name) override {
        calls.push_back("host " + std::to_string(port) + " " + name);
        if (!accept) return false;
        host = true, own = 1, phase = net::Phase::Lobby;
        lobby.players = {{name, 1, 1, false, false, true, true}};
        return true;
    }
    // The joiner is put on side 2 beside a host who is already ready. As in Host, a refusal notes
    // the call but changes neither the phase nor the lobby.
    bool Join(const std::string& address, uint16_t port, const std::string& name) override {
        calls.push_back("join " + address + " " + std::to_string(port) + " " + name);
        if (!accept) return false;
        host = false, own = 2, phase = net::Phase::Lobby;
        lobby.players = {{"Хозяин", 1, 1, false, true, true, false}, {name, 2, 2, false, false, true, true}};
        return true;
    }
    void Leave() override {
        calls.push_back("leave");
        phase = net::Phase::Idle;
    }
    net::Phase GetPhase() const override { return phase; }
    bool IsHost() const override { return host; }
    int OwnSide() const override { return own; }
    const net::Lobby& GetLobby() const override { return lobby; }
    const net::Notice& Status() const override { return status; }
    // Goes by the `you` mark, not by `own`; a test that turns the link into a guest's must move
    // that mark too, or the wrong player becomes ready.
    void SetReady(bool ready) override {
        for (net::LobbyPlayer& p : lobby.players)
            if (p.you) p.ready = ready;
    }
    void Say(const std::string& text) override { lobby.chat.push_back({"я", text}); }
    // A plain map and a saved game exclude each other: choosing a map empties `save`, while
    // SetSaveSlot fills both `save` and `map`.
    void SetMap(const std::string& map) override {
        lobby.map = map;
        lobby.save.clear();
    }
    std::vector<int> SaveSlots() override { return slots; }
    // The attempt is noted even when the slot is refused, and a refusal leaves the former map and
    // save as they were. Slot 2 gives the save "2" and the map "s2.map".
    bool SetSaveSlot(int slot) override {
        calls.push_back("save " + std::to_string(slot));
        if (slot == unplayable) return false;
        lobby.save = std::to_string(slot);
        lobby.map = "s" + lobby.save + ".map";
        return true;
    }
    void SetChoices(const net::SetupChoices& c) override { lobby.setup = c; }
    // Whoever holds the side is removed first, so switching a computer on twice gives no duplicate
    // and switching it off leaves the side free. A person would be removed as well, so the screen
    // has to keep clicks on people's sides from coming here.
    void SetComputer(int side, bool computer) override {
        calls.push_back("computer " + std::to_string(side) + (computer ? " on" : " off"));
        std::erase_if(lobby.players, [side](const net::LobbyPlayer& p) { return p.side == side; });
        if (computer) lobby.players.push_back({"", side, side, true, false, false, false});
    }
    // Computers are skipped, both for readiness and for the count. A host with five computers
    // therefore has one person and cannot start, while a host with one ready guest can, once a map
    // is chosen.
    bool CanStart() const override {
        int people = 0;
        // The host (side 1) starts when every guest is ready.
        for (const net::LobbyPlayer& p : lobby.players)
            if (!p.computer) {
                if (!p.ready && p.side != 1) return false;
                ++people;
            }
        return people >= 2 && !lobby.map.empty();
    }
    bool Start() override {
        calls.push_back("start");
        return true;
    }
    void Listen(bool on) override { listening = on; }
    const std::vector<net::FoundGame>& FoundGames() const override { return games; }

    // With `accept` cleared, Host and Join refuse, which lets a test see what a form does after a
    // failure.
    bool accept = true, host = false, listening = false;
    int own = 0;
    std::vector<int> slots;
    int unplayable = 0;  // a slot whose save SetSaveSlot refuses
    net::Phase phase = net::Phase::Idle;
    net::Lobby lobby;
    net::Notice status;
    std::vector<net::FoundGame> games;
    std::vector<std::string> calls;
};

// Puts a HeldLobby behind the viewer's lobby pointer and begins at the main menu. Tests read what
// a screen asked for from `link`, and may change `link.lobby` directly to play the part of the
// other people.
class NetScreens : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        W().lobby = &link;
        W().GameState = MainMenu;
    }
    // As a player's click: the frame drew the screen under the pointer, then the click.
    void ClickAt(int x, int y) {
        // The draw finds the item under the pointer and the click acts on that item. Without the
        // draw the click would use whatever the last frame had found.
        W().MouseX = x, W().MouseY = y;
        Draw();
        Click(x, y);
    }
    // Editing keys travel inside the text: "\b" takes back a letter and "\r" is Enter. The text
    // goes to the field that has the focus.
    void Type(std::string_view text) { TypeIntoNetForm(W(), text); }
    HeldLobby link;
};

// Places of the screens.
constexpr int MenuNet[2] = {300, 330}, HostItem[2] = {300, 230}, JoinItem[2] = {300, 280};
constexpr int Go[2] = {500, 490}, Back[2] = {250, 490};
// The sides' lines start at 257 and are 16 apart; the 6 puts the pointer inside the line. Side 4
// gives 257 + 48 + 6 = 311.
constexpr int LobbySideY(int side) { return 257 + 16 * (side - 1) + 6; }

// Four different values are remembered, the two ports among them, so a form that mixed up its
// fields would show it.
TEST_F(NetScreens, TheMenusNetItemOpensTheNetMenuWithTheFormsFilledFromLastTime) {
    W().NetForm.used = {"Вася", "192.168.1.20", 5000, 5001};
    ClickAt(MenuNet[0], MenuNet[1]);
    EXPECT_EQ(W().GameState, NetMenu);
    EXPECT_EQ(W().NetForm.name, "Вася");
    EXPECT_EQ(W().NetForm.address, "192.168.1.20");
    EXPECT_EQ(W().NetForm.hostPort, "5000");
    EXPECT_EQ(W().NetForm.joinPort, "5001");
    ClickAt(Back[0], 480);
    EXPECT_EQ(W().GameState, MainMenu);
}

TEST_F(NetScreens, AFirstVisitOffersTheDefaultNameAndPort) {
    ClickAt(MenuNet[0], MenuNet[1]);
    EXPECT_EQ(W().NetForm.name, "Игрок");
    EXPECT_EQ(W().NetForm.hostPort, std::to_string(net::DefaultPort));
    EXPECT_EQ(W().NetForm.address, "");
}

TEST(NetFields, TakeOnlyWhatTheyMayHold) {
    // One byte short of the limit: the two-byte "я" no longer fits but the "b" typed after it
    // does, so a letter that is turned down must not end the typing.
    const std::string longName(net::MaxNameBytes - 1, 'a');
    struct Case {
        NetField field;
        std::string before;
        std::string typed, after;
    } cases[] = {
        {NetField::HostPort, "47", "2x3-0\t", "47230"},
        {NetField::HostPort, "4723", "012", "47230"},  // five digits at most
        {NetField::HostPort, "", "\r", ""},
        {NetField::JoinPort, "47230", "\b\b\b", "47"},
        {NetField::Name, "Вася", "\b", "Вас"},  // a whole Cyrillic letter
        {NetField::Name, "", "Ж\bЁж", "Ёж"},
        {NetField::Name, longName, "яb", longName + "b"},  // a two-byte letter would pass the limit
        {NetField::Name, "", "a\nb\x7f" "c\xff" "d", "abcd"},  // no control characters, no broken UTF-8
        {NetField::Name, "", "\b\b", ""},
        {NetField::Address, "", "fe80::1%lo", "fe80::1%lo"},
        {NetField::Address, "", "host name/я.lan", "hostname.lan"},
        {NetField::Chat, "", "привет, все!", "привет, все!"},
    };
    for (const Case& c : cases) EXPECT_EQ(EditField(c.field, c.before, c.typed), c.after) << c.typed;
    // Chat is cut at the limit in bytes, not refused as a whole: of 400 typed letters the first
    // MaxChatBytes stay.
    EXPECT_EQ(EditField(NetField::Chat, "", std::string(400, 'x')).size(), size_t(net::MaxChatBytes));
}

// PortOf answers 0 for anything that is no port, which is possible because 0 itself is not
// allowed. Leading zeros do no harm: "00080" is 80.
TEST(NetFields, APortIsOneTo65535) {
    for (const char* bad : {"", "0", "65536", "99999", "1a", "123456"}) EXPECT_EQ(PortOf(bad), 0) << bad;
    EXPECT_EQ(PortOf("1"), 1);
    EXPECT_EQ(PortOf("65535"), 65535);
    EXPECT_EQ(PortOf("00080"), 80);
}

TEST_F(NetScreens, TheHostFormSaysWhatIsMissingThenHostsAndOpensTheLobby) {
    ClickAt(MenuNet[0], MenuNet[1]);
    ClickAt(HostItem[0], HostItem[1]);
    ASSERT_EQ(W().GameState, NetHostScreen);
    EXPECT_EQ(W().NetForm.focus, NetField::Name);
    // More backspaces than the default name has letters; the ones that find the field empty are
    // ignored.
    Type(std::string(20, '\b'));
    ClickAt(Go[0], Go[1]);
    EXPECT_EQ(W().GameState, NetHostScreen);
    // The form checks its fields before it asks the link, so an empty name leads to no request at
    // all.
    EXPECT_TRUE(link.calls.empty());
    Draw();
    EXPECT_TRUE(Find("назовите себя"));
    Type("Петя");
    ClickAt(400, 278);  // the port field
    EXPECT_EQ(W().NetForm.focus, NetField::HostPort);
    // A port field holds five digits at most, so five backspaces empty it whatever the default is.
    // The 0 then typed is a number but lies outside 1 to 65535.
    Type("\b\b\b\b\b0");
    ClickAt(Go[0], Go[1]);
    Draw();
    EXPECT_TRUE(Find("порт - число от 1 до 65535"));
    Type("\b5000\r");  // Enter hosts as the button does
    EXPECT_EQ(link.calls, std::vector<std::string>{"host 5000 Петя"});
    EXPECT_EQ(W().GameState, LobbyScreen);
    EXPECT_EQ(W().NetForm.used.name, "Петя");
    EXPECT_EQ(W().NetForm.used.hostPort, 5000);
}

TEST_F(NetScreens, AHostRefusedStaysOnTheFormWithTheLinksReason) {
    // The fields are valid here, so the form does ask and the refusal comes from the link. The
    // reason is a pattern with its arguments apart: "%1$s" is replaced by "5000" when it is drawn.
    link.accept = false;
    link.status = {"порт %1$s занят", {"5000"}, true};
    W().NetForm.name = "Петя", W().NetForm.hostPort = "5000";
    W().GameState = NetHostScreen;
    ClickAt(Go[0], Go[1]);
    EXPECT_EQ(W().GameState, NetHostScreen);
    Draw();
    EXPECT_EQ(At(171, 441)->text, "порт 5000 занят");
    EXPECT_TRUE(Same(At(171, 441)->colour, Red));
}

TEST_F(NetScreens, TheJoinScreenListsTheGamesHeardAndAClickFillsTheAddress) {
    ClickAt(MenuNet[0], MenuNet[1]);
    ClickAt(JoinItem[0], JoinItem[1]);
    ASSERT_EQ(W().GameState, NetJoinScreen);
    // Opening the screen turns listening on; both a join and Esc have to turn it off again.
    EXPECT_TRUE(link.listening);
    link.games = {{"10.0.0.5", {"дуэль.map", "Хозяин", TV_VERSION, 47230, 1, 1}, 0},
                  {"10.0.0.7", {"", "Катя", TV_VERSION, 5002, 2, 4}, 0}};
    Draw();
    EXPECT_TRUE(Find("Катя"));
    EXPECT_TRUE(Find("10.0.0.7:5002"));
    EXPECT_TRUE(Find("2/6"));
    link.games.push_back({"10.0.0.9", {"", "Олег", "0.9", 5003, 1, 5}, 0});
    Draw();
    EXPECT_TRUE(Find("версия 0.9"));  // a join there would be refused
    EXPECT_FALSE(Find("10.0.0.9:5003"));
    link.games.pop_back();
    // The list's lines start at 320 and are 14 high, so 320 + 14 + 5 = 339 falls in the second
    // one. `pickedGame` counts from 1, which makes Катя's game 2.
    ClickAt(300, 320 + 14 + 5);  // the second line
    EXPECT_EQ(W().NetForm.pickedGame, 2);
    EXPECT_EQ(W().NetForm.address, "10.0.0.7");
    EXPECT_EQ(W().NetForm.joinPort, "5002");
    // A line the list no longer has is no game.
    W().MouseX = 300, W().MouseY = 325;
    // The frame is drawn while the list is still full, so the first line is the hovered item. Then
    // the list is emptied and the click comes without a new frame, as when a game disappears
    // between the two. The click must check the list again before reading from it.
    Draw();
    link.games.clear();
    Click(300, 325);
    EXPECT_EQ(W().NetForm.pickedGame, 2);
    // The join goes by the address and port in the fields, not by the list, so it still works now
    // that the list is empty.
    ClickAt(Go[0], Go[1]);
    EXPECT_EQ(link.calls, std::vector<std::string>{"join 10.0.0.7 5002 Игрок"});
    EXPECT_EQ(W().GameState, LobbyScreen);
    EXPECT_FALSE(link.listening);
    EXPECT_EQ(W().NetForm.used.address, "10.0.0.7");
}

TEST_F(NetScreens, EscGoesBackAScreenAndLeavesTheLobby) {
    ClickAt(MenuNet[0], MenuNet[1]);
    ClickAt(JoinItem[0], JoinItem[1]);
    EscFromNetScreen(W());
    EXPECT_EQ(W().GameState, NetMenu);
    EXPECT_FALSE(link.listening);
    // Asked of the link directly, to be in a lobby without going through the host's form.
    link.Host(1, "x");
    W().GameState = LobbyScreen;
    EscFromNetScreen(W());
    EXPECT_EQ(W().GameState, NetMenu);
    // Leaving the lobby has to tell the link; going back from the forms or the menu only changes
    // the screen.
    EXPECT_EQ(link.calls.back(), "leave");
    EscFromNetScreen(W());
    EXPECT_EQ(W().GameState, MainMenu);
}

// A lobby seen by its host: Петя on side 1, a guest on side 2 who is not ready, and no map chosen,
// so two things still hold back the start. The map names are given directly and marked as read, as
// no map files are written here. The focus is on the chat, where Type will go.
class Lobby : public NetScreens {
protected:
    void SetUp() override {
        NetScreens::SetUp();
        W().MapFiles = {"a.map", "b.map"};
        W().MapFilesRead = true;
        link.Host(47230, "Петя");
        link.lobby.players.push_back({"Вася", 2, 2, false, false, true, false});
        W().GameState = LobbyScreen;
        W().NetForm.focus = NetField::Chat;
    }
};

TEST_F(Lobby, ShowsEverySideWithItsPlayerAndReadyMark) {
    // With the computer on side 3 all six sides are covered: the host, a guest, a computer and
    // three free ones.
    link.SetComputer(3, true);
    Draw();
    EXPECT_TRUE(Find("Петя (вы)"));
    EXPECT_TRUE(Find("Вася"));
    EXPECT_TRUE(Find("компьютер"));
    int free = 0, notReady = 0;
    for (const HudTextEntry& e : log.entries) {
        free += e.text == "свободно";
        notReady += e.text == "не готов";
    }
    EXPECT_EQ(free, 2 * 3);  // sides 4 to 6, shadow and text
    EXPECT_EQ(notReady, 2);  // the guest, shadow and text
    EXPECT_TRUE(Find("хозяин"));  // the host's start is his ready mark
    EXPECT_FALSE(Find("готов!"));
}

TEST_F(Lobby, TheHostGivesFreeSidesToTheComputerAndChoosesMapAndSetup) {
    ClickAt(300, LobbySideY(4));
    ClickAt(300, LobbySideY(2));  // a person's side is his
    // The click on side 2 made no request, so the last one noted is still that for side 4.
    EXPECT_EQ(link.calls.back(), "computer 4 on");
    ClickAt(300, LobbySideY(4));
    EXPECT_EQ(link.calls.back(), "computer 4 off");
    ClickAt(590, 360);
    EXPECT_EQ(link.lobby.map, "a.map");
    ClickAt(590, 360);
    EXPECT_EQ(link.lobby.map, "b.map");
    ClickAt(590, 360);
    EXPECT_EQ(link.lobby.map, "a.map");  // round again
    // The setup lines start at 372 and are 14 high: 372 + 28 + 5 = 405 is the third line. Four
    // clicks leave the difficulty at 4, and the fifth goes round to 1.
    for (int k = 0; k < 4; ++k) ClickAt(400, 372 + 14 * 2 + 5);  // difficulty, four times
    EXPECT_EQ(link.lobby.setup.Difficulty, 4);
    ClickAt(400, 372 + 14 * 2 + 5);
    EXPECT_EQ(link.lobby.setup.Difficulty, 1);
    ClickAt(400, 372 + 14 * 3 + 5);
    ClickAt(400, 372 + 14 * 3 + 5);
    EXPECT_EQ(link.lobby.setup.SkinChoice, 2);
    Draw();
    EXPECT_TRUE(Find("Новый скин"));
    EXPECT_TRUE(Find("Карта:a.map"));
}

TEST_F(Lobby, TheMapChoiceGoesOnPastTheMapsToTheHostsSavedGames) {
    link.slots = {2, 5, 7};
    // Slot 5 is refused, so the fourth click tries it and goes on to 7 by itself. The round is a,
    // b, save 2, save 7 and a again, with no click that seems to do nothing.
    link.unplayable = 5;
    const char* const round[] = {"a.map", "b.map", "s2.map", "s7.map", "a.map"};
    for (const char* map : round) {
        ClickAt(590, 360);
        EXPECT_EQ(link.lobby.map, map);
    }
    ClickAt(590, 360);
    ClickAt(590, 360);
    Draw();
    EXPECT_TRUE(Find("Сохранённая игра 2:s2.map"));
    EXPECT_FALSE(Find("Карта:s2.map"));
    // Its setup is the save's: not shown, not to be changed.
    EXPECT_FALSE(Find("начальные ресурсы"));
    const net::SetupChoices before = link.lobby.setup;
    ClickAt(400, 372 + 14 * 2 + 5);
    EXPECT_EQ(link.lobby.setup, before);
    // The chosen save disappears from the list while it is still the lobby's choice. The three
    // clicks then give a.map, b.map and a.map.
    link.slots.clear();
    ClickAt(590, 360);  // no saves left: past the last map, the first
    ClickAt(590, 360);
    ClickAt(590, 360);
    EXPECT_EQ(link.lobby.map, "a.map");
}

TEST_F(Lobby, AGuestsClicksOnTheSetupDoNothing) {
    // Three things make the link a guest's: `host`, `own` and the `you` mark, which moves from
    // side 1 to side 2.
    link.host = false, link.own = 2;
    for (auto& p : link.lobby.players) p.you = p.side == 2;
    const net::Lobby before = link.lobby;
    // Both clicks belong to the loop: x = 300 for the sides and setup lines, x = 590 for the map's
    // item. A copy of the lobby taken before them is what the result is compared with.
    for (int y : {LobbySideY(4), 360, 372 + 5, 372 + 14 + 5}) ClickAt(300, y), ClickAt(590, y);
    EXPECT_EQ(link.lobby.setup, before.setup);
    EXPECT_EQ(link.lobby.map, before.map);
    EXPECT_EQ(link.lobby.players.size(), before.players.size());
    Draw();
    EXPECT_TRUE(Find("готов!"));  // the button says what it does
    ClickAt(400, 490);
    EXPECT_TRUE(link.lobby.players[1].ready);
}

TEST_F(Lobby, ChatsOnEnterAndStartsOnlyWhenAllAreReady) {
    Type("всем привет\r");
    ASSERT_EQ(link.lobby.chat.size(), 1u);
    EXPECT_EQ(link.lobby.chat[0].text, "всем привет");
    EXPECT_EQ(W().NetForm.chat, "");
    Type("\r");  // nothing to say
    EXPECT_EQ(link.lobby.chat.size(), 1u);
    Draw();
    EXPECT_TRUE(Find("я: всем привет"));
    link.SetMap("a.map");
    ClickAt(Go[0], Go[1]);
    // A map is chosen and there are two people, so the guest's missing ready mark is all that
    // holds the start back.
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "start"), 0);
    // The host's own mark stays false, since CanStart does not ask it of side 1.
    link.lobby.players[1].ready = true;  // the guest
    W().MouseX = Go[0], W().MouseY = Go[1];
    Draw();
    EXPECT_TRUE(Same(At(482, 481)->colour, Lime));
    ClickAt(Go[0], Go[1]);
    EXPECT_EQ(link.calls.back(), "start");
    ClickAt(Back[0], Back[1]);
    EXPECT_EQ(link.calls.back(), "leave");
    EXPECT_EQ(W().GameState, NetMenu);
}

TEST_F(NetScreens, WithoutANetworkTheScreensSaySoAndNothingHosts) {
    W().lobby = nullptr;
    // The name and the port are valid, so it is the absent lobby link that keeps the form open.
    W().NetForm.name = "Петя", W().NetForm.hostPort = "5000";
    W().GameState = NetHostScreen;
    ClickAt(Go[0], Go[1]);
    EXPECT_EQ(W().GameState, NetHostScreen);
    Draw();
    EXPECT_TRUE(Find("сеть недоступна в этой игре"));
    W().GameState = LobbyScreen;
    // The lobby screen, too, must draw and go back with a null link.
    Draw();
    ClickAt(Back[0], Back[1]);
    EXPECT_EQ(W().GameState, NetMenu);
}

// The frame's poll hands the typing to the screen, and the keys that type are no keys there.
TEST_F(NetScreens, TheFramesPollTypesIntoTheFieldAndKeepsTheDeveloperKeysOut) {
    ScriptedInput input;
    // A copy of the platform gets the scripted input, so the world's own platform stays as it was.
    Platform platform = *W().platform;
    platform.input = &input;
    W().platform = &platform;
    W().NetForm.name = "Петя";
    W().NetForm.focus = NetField::Name;
    W().GameState = NetHostScreen;
    PollKeys(W());
    EXPECT_TRUE(input.wantText);
    input.Type("1");
    // The typed "1" and the keys "1" and Backspace arrive in one poll. The text goes in before the
    // Backspace acts, and the "1" key must not also set off its developer function.
    input.SetKey(*FindKeyboardKey("1"), true);
    input.SetKey(*FindKeyboardKey("Backspace"), true);
    PollKeys(W());
    EXPECT_EQ(W().NetForm.name, "Петя");  // "1", then the Backspace that took it back
    EXPECT_EQ(W().DebugUnitDump, 0);
    W().GameState = MainMenu;
    PollKeys(W());
    EXPECT_FALSE(input.wantText);
    // The poll on the main menu took back the wish for text, so what is typed now is dropped and
    // cannot turn up later in a field.
    input.Type("x");
    EXPECT_TRUE(input.pendingText.empty());
}

}  // namespace
}  // namespace tv::test::ui
