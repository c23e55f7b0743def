// The network screens: host or join, the host's and the joiner's forms, and the lobby where the
// players gather, choose and chat before the game. They reach the network only through the
// shell's LobbyLink and never the game.
#include "ui/lobby.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "render/text.h"
#include "ui/ui.h"
#include "world/texts.h"

namespace tv {

namespace {

// The sides' colours, as their marks and flags show them.
constexpr TextColour SideColours[SideCount + 1] = {
    Black, {40, 110, 255}, {215, 20, 45}, {40, 190, 60}, {255, 240, 70}, {160, 60, 220}, {255, 128, 0},
};

constexpr size_t MaxAddressBytes = 63;
constexpr const char* DefaultName = N_("Игрок");

// The edges themselves are outside: a box from 481 to 500 answers to y = 482 .. 499.
bool Inside(const Viewer& w, int x1, int x2, int y1, int y2) {
    return w.MouseX > x1 && w.MouseX < x2 && w.MouseY > y1 && w.MouseY < y2;
}

void PutVersion(Viewer& w) {
    TextFormat(w, Tr(w, "Ver:%1$s"), {w.VersionLabel});
    PutText(w, 700, 580, 6, Aqua);
}

void PutTitle(Viewer& w, const char* text) {
    TextBegin(w, Tr(w, text));
    PutShadowed(w, 170, 197, 2, 1, 20, Silver);
}

// A menu item of the family: its shadow, then the item, lime and hovered under the pointer.
struct Item {
    const char* text;
    int x, y, code;
    int x1, x2, y1, y2;
};

// The given colour is the one at rest. Under the pointer the item turns lime and leaves its code
// in w.HoverItem, which is what the click handlers act on; so a screen must clear HoverItem before
// it draws its items, and a code must fit in a uint8_t.
void PutItem(Viewer& w, const Item& it, int points, TextColour colour) {
    const std::string_view text = Tr(w, it.text);
    PutText(w, it.x, it.y, text, points, Black);
    if (Inside(w, it.x1, it.x2, it.y1, it.y2)) {
        w.HoverItem = uint8_t(it.code);
        colour = Lime;
    }
    PutText(w, it.x + 2, it.y + 1, text, points, colour);
}

// The buttons at the plate's foot, as the setup screen's.
constexpr int BackCode = 99, GoCode = 100;
constexpr Item BackButton{N_("<<<  назад  <<<"), 170, 480, BackCode, 160, 395, 481, 500};

// At the setup screen's place (the forms' longer words start a little to the left); the
// lobby's start shares the foot with its ready button, so its place starts further right.
void PutGo(Viewer& w, const char* text, bool can, int x = 450, int x1 = 395) {
    // `can` changes only the colour. A silver button still sets its code under the pointer, so the
    // action behind it has to check for itself whether it may run, as HostNow, JoinNow and
    // ClickLobbyScreen do.
    PutItem(w, {text, x, 480, GoCode, x1, 630, 481, 500}, 14, can ? Green : Silver);
}

// The status line: the link's notice (translated, filled), or the form's own complaint.
void PutStatus(Viewer& w, int y) {
    const NetForms& f = w.NetForm;
    // The order is a ranking: a missing link hides everything else, and the form's complaint hides
    // the link's notice until typing or a new attempt clears it.
    if (!w.lobby) {
        TextBegin(w, Tr(w, "сеть недоступна в этой игре"));
        PutShadowed(w, 170, y, 1, 1, 8, Red);
        return;
    }
    if (f.problem) {
        TextBegin(w, Tr(w, f.problem));
        PutShadowed(w, 170, y, 1, 1, 8, Red);
        return;
    }
    const net::Notice& n = w.lobby->Status();
    if (!n.text || !*n.text) return;
    // A notice may carry fewer than four arguments; the missing ones become empty text instead of
    // a read past the end.
    auto arg = [&n](size_t i) { return i < n.args.size() ? std::string_view(n.args[i]) : std::string_view(); };
    TextFormat(w, Tr(w, n.text), {arg(0), arg(1), arg(2), arg(3)});
    PutShadowed(w, 170, y, 1, 1, 8, n.error ? Red : Blue);
}

// ---- Text fields ------------------------------------------------------------------------------

struct Field {
    NetField id;
    const char* label;
    int y, code;
};
constexpr int FieldX = 300, FieldEnd = 630;

// Gives a reference into the form, so that the caller edits the field in place. An id without a
// case, NetField::None among them, lands on the name, which is why TypeIntoNetForm tests for None
// first.
std::string& TextOf(NetForms& f, NetField id) {
    switch (id) {
        case NetField::HostPort: return f.hostPort;
        case NetField::Address: return f.address;
        case NetField::JoinPort: return f.joinPort;
        case NetField::Chat: return f.chat;
        default: return f.name;
    }
}

void PutField(Viewer& w, const Field& fd) {
    TextBegin(w, Tr(w, fd.label));
    PutShadowed(w, 170, fd.y, 2, 1, 14, Silver);
    // The focused field stays yellow under the pointer and shows a trailing underscore as its
    // cursor, which is added to the drawn text only and not to the field.
    const bool focus = w.NetForm.focus == fd.id;
    TextColour c = focus ? Yellow : MenuGreen(w);
    if (Inside(w, FieldX - 10, FieldEnd, fd.y - 2, fd.y + 20)) {
        w.HoverItem = uint8_t(fd.code);
        if (!focus) c = Lime;
    }
    TextBegin(w, TextOf(w.NetForm, fd.id));
    if (focus) TextAdd(w, "_");
    PutShadowed(w, FieldX, fd.y, 2, 1, 14, c);
}

// Tells whether the click was spent on moving the focus, so that the caller can stop there. The
// focus decides which field TypeIntoNetForm writes to.
bool ClickField(Viewer& w, std::span<const Field> fields) {
    for (const Field& fd : fields)
        if (w.HoverItem == fd.code) {
            w.NetForm.focus = fd.id;
            return true;
        }
    return false;
}

// Writes the code point as UTF-8, one to four bytes. U+0418, for example, is below 0x800 and
// becomes 0xD0 0x98: the upper bits 0x10 go into the lead byte and the lower six, 0x18, into the
// continuation byte.
void AppendCodePoint(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

// Enough for host names and for IPv4 and IPv6 addresses, the colon and the percent sign serving
// the latter with its zone.
bool AddressCharacter(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
           c == ':' || c == '_' || c == '%';
}

// Limits are in bytes, not characters: a Cyrillic letter uses up two. Five is the length of the
// largest port, 65535.
size_t LimitOf(NetField id) {
    switch (id) {
        case NetField::HostPort:
        case NetField::JoinPort: return 5;
        case NetField::Address: return MaxAddressBytes;
        case NetField::Chat: return size_t(net::MaxChatBytes);
        default: return size_t(net::MaxNameBytes);
    }
}

// ---- Acting on the forms ----------------------------------------------------------------------

void Complain(Viewer& w, const char* problem) { w.NetForm.problem = problem; }

// The first failed check is the one shown. The checked values go into f.used before the link is
// asked, so they stay there even if hosting fails. The screen changes only on success; otherwise
// the form stays open, and with `problem` cleared PutStatus can show the link's own notice.
void HostNow(Viewer& w) {
    NetForms& f = w.NetForm;
    const uint16_t port = PortOf(f.hostPort);
    if (f.name.empty()) return Complain(w, N_("назовите себя"));
    if (port == 0) return Complain(w, N_("порт - число от 1 до 65535"));
    if (!w.lobby) return;
    f.problem = nullptr;
    f.used.name = f.name;
    f.used.hostPort = port;
    if (w.lobby->Host(port, f.name)) {
        f.focus = NetField::Chat;
        w.GameState = LobbyScreen;
    }
}

void JoinNow(Viewer& w) {
    NetForms& f = w.NetForm;
    const uint16_t port = PortOf(f.joinPort);
    if (f.name.empty()) return Complain(w, N_("назовите себя"));
    if (f.address.empty()) return Complain(w, N_("укажите адрес хозяина игры"));
    if (port == 0) return Complain(w, N_("порт - число от 1 до 65535"));
    if (!w.lobby) return;
    f.problem = nullptr;
    f.used.name = f.name;
    f.used.address = f.address;
    f.used.joinPort = port;
    if (w.lobby->Join(f.address, port, f.name)) {
        // OpenForm began the listening for the list of games. It ends only after a successful
        // join, so a failed one leaves the list running on the form.
        w.lobby->Listen(false);
        f.focus = NetField::Chat;
        w.GameState = LobbyScreen;
    }
}

void SayNow(Viewer& w) {
    NetForms& f = w.NetForm;
    // Without a link the typed line is kept, since it is cleared only after it has been handed
    // over.
    if (f.chat.empty() || !w.lobby) return;
    w.lobby->Say(f.chat);
    f.chat.clear();
}

void LeaveForNetMenu(Viewer& w) {
    if (w.lobby) w.lobby->Leave();
    w.NetForm.chat.clear();
    w.NetForm.problem = nullptr;
    w.GameState = NetMenu;
}

// Opening the join form starts the listening for games, and the ways out of it below stop it
// again: the back button, Esc and a successful join. A new way out has to do the same. pickedGame
// counts from 1, so 0 means no line is picked.
void OpenForm(Viewer& w, int screen) {
    NetForms& f = w.NetForm;
    f.problem = nullptr;
    f.focus = screen == NetHostScreen ? NetField::Name : NetField::Address;
    f.pickedGame = 0;
    if (screen == NetJoinScreen && w.lobby) w.lobby->Listen(true);
    w.GameState = uint8_t(screen);
}

// ---- The net menu -----------------------------------------------------------------------------

constexpr Item NetMenuItems[3] = {
    {N_("создать игру"), 170, 200, 1, 160, 630, 210, 250},
    {N_("войти в игру"), 170, 250, 2, 160, 630, 260, 300},
    {N_("<<<  назад  <<<"), 170, 450, 5, 160, 630, 460, 500},
};

// ---- The host's and the joiner's forms --------------------------------------------------------

constexpr Field HostFields[] = {
    {NetField::Name, N_("Ваше имя:"), 240, 1},
    {NetField::HostPort, N_("Порт UDP:"), 270, 2},
};
// Codes are shared by everything on one screen: these must keep clear of 11 .. 18, which the eight
// lines of the games list take.
constexpr Field JoinFields[] = {
    {NetField::Name, N_("Ваше имя:"), 230, 1},
    {NetField::Address, N_("Адрес:"), 254, 3},
    {NetField::JoinPort, N_("Порт UDP:"), 278, 4},
};

// The games heard, as the join screen lists them.
constexpr int GamesTop = 320, GameStep = 14, GameRows = 8, FirstGameCode = 11;

// ---- The lobby --------------------------------------------------------------------------------

constexpr int PlayersTop = 257, PlayerStep = 16;
// The codes of the sides run from 21 to 20 + SideCount, so SideCount must stay below 10 or the
// last side would answer as MapCode.
constexpr int SideCode = 20;  // + side: the host makes a free side the computer's, or frees it
// The four choices take 31 .. 34, from ChoiceCode up, and must end before ChatCode.
constexpr int MapCode = 30, ChoiceCode = 31, ChatCode = 40, ReadyCode = 98;
constexpr int ChoicesTop = 372, ChoiceStep = 14, ChoiceX = 330;
constexpr int ChatTop = 432, ChatStep = 11, ChatRows = 3, ChatLineY = 465;

// The setup screen's choices, as the lobby shows and cycles them.
struct Choice {
    const char* label;
    // A pointer to the member, so one table row serves both to show the setting in PutSetup and to
    // change it in ClickLobbyScreen.
    int32_t net::SetupChoices::*cell;
    // Settings count from 1, so setting v is shown by values[v - 1]. A null ends a list shorter
    // than five.
    std::array<const char*, 5> values;
};
constexpr Choice Choices[4] = {
    {N_("начальные ресурсы"), &net::SetupChoices::StartResources,
     {N_("мало"), N_("норма"), N_("много"), N_("до фига"), nullptr}},
    {N_("начальные улучшения"), &net::SetupChoices::StartUpgrades,
     {N_("нету"), N_("только обзор"), N_("обзор,дальность выстрела"),
      N_("обзор,дальность выстрела и улучшеный антигравы"), N_("всё")}},
    {N_("Сложность игры:"), &net::SetupChoices::Difficulty,
     {N_("Норма"), N_("посложней (у противников ресурсов в 2_е  больше)"), N_("сложно (ресурсов и улучшений больше)"),
      N_("ну воощеее... (у противника есть всё)"), nullptr}},
    {N_("рисунки роботов"), &net::SetupChoices::SkinChoice, {N_("Стандартный скин"), N_("Новый скин"), nullptr, nullptr, nullptr}},
};

// Stops at the first null or at the end of the array: 5 for the upgrades, which fill it, and 2 for
// the robots' pictures.
int ValueCount(const Choice& c) {
    int n = 0;
    while (n < int(c.values.size()) && c.values[size_t(n)]) ++n;
    return n;
}

const net::LobbyPlayer* PlayerOfSide(const net::Lobby& l, int side) {
    for (const net::LobbyPlayer& p : l.players)
        if (p.side == side) return &p;
    return nullptr;
}

// An entry without a name counts as nobody. A player who has dropped out but is still listed
// remains a person, so the host cannot hand that side to the computer.
bool IsPerson(const net::LobbyPlayer* p) { return p && !p->computer && !p->name.empty(); }

// Null without a link, and also when the lobby lists nobody on the own side; callers must test for
// it.
const net::LobbyPlayer* Me(const Viewer& w) {
    if (!w.lobby) return nullptr;
    return PlayerOfSide(w.lobby->GetLobby(), w.lobby->OwnSide());
}

// The game after the lobby's: the next map of the list, after its last the host's saved games
// one by one, then the first map again.
void NextGame(Viewer& w, LobbyLink& link) {
    // With maps A and B and saved games 2 and 5, repeated clicks on A give B, 2, 5 and then A
    // again. A map that is not in the list starts over at the first one.
    const net::Lobby& l = link.GetLobby();
    ReadMapList(w);
    const std::vector<std::string>& list = w.MapFiles;
    if (l.save.empty() && !list.empty()) {
        const auto at = std::find(list.begin(), list.end(), l.map);
        if (at == list.end()) return link.SetMap(list.front());
        if (at + 1 != list.end()) return link.SetMap(*(at + 1));
    }
    // The slot now chosen, or 0 while a map is. The loop takes the first larger number, so it
    // relies on SaveSlots being in ascending order; a slot that SetSaveSlot turns down is passed
    // over for the next.
    const int current = l.save.empty() ? 0 : std::atoi(l.save.c_str());
    for (int slot : link.SaveSlots())
        if ((l.save.empty() || slot > current) && link.SetSaveSlot(slot)) return;
    if (!list.empty()) link.SetMap(list.front());
}

// `host` here means a host who may still change things: PutLobbyScreen passes it as true only in
// the lobby phase, so outside it the sides stop answering to the pointer.
void PutPlayers(Viewer& w, const net::Lobby& l, bool host, int own) {
    const TextColour green = MenuGreen(w);
    const struct {
        int x;
        const char* text;
    } heads[] = {{170, N_("сторона")}, {232, N_("игрок")}, {470, N_("готов")}};
    for (const auto& h : heads) {
        TextBegin(w, Tr(w, h.text));
        PutShadowed(w, h.x, PlayersTop - 16, 1, 1, 8, Silver);
    }
    for (int side = 1; side <= SideCount; ++side) {
        const int y = PlayersTop + PlayerStep * (side - 1);
        // Null for a side with no entry in the lobby; it is drawn as free, like an entry that is
        // neither a computer nor named.
        const net::LobbyPlayer* p = PlayerOfSide(l, side);
        TextBegin(w, "■");
        PutShadowed(w, 172, y, 1, 1, 10, SideColours[side]);
        TextBegin(w, std::to_string(side));
        PutShadowed(w, 192, y, 1, 1, 10, Silver);
        TextColour c = side == own ? Yellow : green;
        if (IsPerson(p)) {
            TextBegin(w, p->name);
            if (p->you) TextAdd(w, Tr(w, " (вы)"));
            if (!p->connected) TextAdd(w, Tr(w, " (ушёл)"));
        } else {
            TextBegin(w, Tr(w, p && p->computer ? N_("компьютер") : N_("свободно")));
            c = p && p->computer ? Silver : Green;
            // The host gives a side nobody plays to the computer, or takes it back.
            if (host && Inside(w, 222, 460, y - 1, y + PlayerStep - 1)) {
                w.HoverItem = uint8_t(SideCode + side);
                c = Lime;
            }
        }
        PutShadowed(w, 232, y, 1, 1, 10, c);
        // The host plays side 1, and his start is his ready mark.
        if (IsPerson(p) && side == 1) {
            TextBegin(w, Tr(w, "хозяин"));
            PutShadowed(w, 470, y, 1, 1, 10, Silver);
        } else if (IsPerson(p)) {
            TextBegin(w, Tr(w, p->ready ? N_("готов") : N_("не готов")));
            PutShadowed(w, 470, y, 1, 1, 10, p->ready ? Lime : Silver);
        }
    }
}

void PutSetup(Viewer& w, const net::Lobby& l, bool host) {
    const TextColour green = MenuGreen(w);
    if (!l.save.empty())
        // TRANSLATORS: %1$s is the save slot's number, %2$s the map the saved game is on.
        TextFormat(w, Tr(w, "Сохранённая игра %1$s:%2$s"), {l.save, l.map});
    else
        TextFormat(w, Tr(w, "Карта:%1$s"), {l.map.empty() ? std::string(Tr(w, "не выбрана")) : l.map});
    PutShadowed(w, 170, ChoicesTop - 18, 1, 1, 10, Silver);
    if (host) {
        TextColour c = green;
        if (Inside(w, 540, 640, ChoicesTop - 19, ChoicesTop - 3)) {
            w.HoverItem = MapCode;
            c = Lime;
        }
        TextBegin(w, Tr(w, "другая карта"));
        PutShadowed(w, 550, ChoicesTop - 18, 1, 1, 10, c);
    }
    // A saved game goes on with the choices it was started with.
    if (!l.save.empty()) return;
    for (int k = 0; k < 4; ++k) {
        const Choice& ch = Choices[k];
        const int y = ChoicesTop + ChoiceStep * k;
        TextBegin(w, Tr(w, ch.label));
        PutShadowed(w, 170, y, 1, 1, 9, Silver);
        const int v = l.setup.*ch.cell;
        // A value outside the choice's list shows as a dash instead of reading past the table.
        TextBegin(w, v >= 1 && v <= ValueCount(ch) ? Tr(w, ch.values[size_t(v - 1)]) : std::string_view("-"));
        TextColour c = host ? green : Yellow;
        if (host && Inside(w, ChoiceX - 6, 640, y - 1, y + ChoiceStep - 1)) {
            w.HoverItem = uint8_t(ChoiceCode + k);
            c = Lime;
        }
        PutShadowed(w, ChoiceX, y, 1, 1, 9, c);
    }
}

void PutChat(Viewer& w, const net::Lobby& l) {
    const size_t n = l.chat.size(), first = n > ChatRows ? n - ChatRows : 0;
    for (size_t k = first; k < n; ++k) {
        const net::ChatLine& line = l.chat[k];
        TextBegin(w, line.from);
        TextAdd(w, ": ");
        TextAdd(w, line.text);
        PutShadowed(w, 170, ChatTop + ChatStep * int(k - first), 1, 1, 8, Silver);
    }
    const bool focus = w.NetForm.focus == NetField::Chat;
    TextColour c = focus ? Yellow : MenuGreen(w);
    if (Inside(w, 160, 640, ChatLineY - 2, ChatLineY + 13)) {
        w.HoverItem = ChatCode;
        if (!focus) c = Lime;
    }
    TextBegin(w, Tr(w, "сказать: "));
    TextAdd(w, w.NetForm.chat);
    if (focus) TextAdd(w, "_");
    PutShadowed(w, 170, ChatLineY, 1, 1, 9, c);
}

}  // namespace

// ---- Fields -----------------------------------------------------------------------------------

uint16_t PortOf(std::string_view text) {
    // Zero stands for no valid port. The limit of five characters keeps the sum at 99999 or less,
    // so it cannot overflow before the range is checked; leading zeros are taken, 00080 being port
    // 80.
    if (text.empty() || text.size() > 5) return 0;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + uint32_t(c - '0');
    }
    return v >= 1 && v <= 65535 ? uint16_t(v) : 0;
}

// Applies the typed text to the field one character at a time, in order, so a backspace removes
// what came just before it even within the same batch. What the field does not allow is dropped
// without a complaint, and the rest still goes in.
std::string EditField(NetField field, std::string text, std::string_view typed) {
    const size_t limit = LimitOf(field);
    size_t i = 0;
    while (i < typed.size()) {
        if (typed[i] == '\b') {
            ++i;
            // A whole character: its continuation bytes, then its lead byte.
            while (!text.empty() && (uint8_t(text.back()) & 0xC0) == 0x80) text.pop_back();
            if (!text.empty()) text.pop_back();
            continue;
        }
        const size_t at = i;
        // Moves i past what it read, which is why the skips below can simply continue.
        const uint32_t cp = NextCodePoint(typed, i);
        // U+FFFD comes back for broken bytes, but it can also be typed as itself. Only the real
        // one has the three bytes EF BF BD at this place, so those are kept and the broken ones
        // skipped.
        if (cp == 0xFFFD && typed.compare(at, 3, "\xEF\xBF\xBD") != 0) continue;  // no UTF-8
        // Control characters: those below the space, delete, and the range 0x80 .. 0x9F.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
        const bool port = field == NetField::HostPort || field == NetField::JoinPort;
        if (port && (cp < '0' || cp > '9')) continue;
        if (field == NetField::Address && !AddressCharacter(cp)) continue;
        // The settings file keeps the name, where these begin a comment.
        if (field == NetField::Name && (cp == ';' || cp == '#')) continue;
        std::string one;
        AppendCodePoint(one, cp);
        // A character goes in whole or not at all, so the limit cannot cut one in the middle of
        // its bytes. The loop goes on because a backspace or a shorter character may still follow.
        if (text.size() + one.size() > limit) continue;
        text += one;
    }
    return text;
}

// Splits the input at each Enter and acts on the form as filled up to there. The screen and focus
// are read anew for each piece: if "7\rhi" on the host form opens the lobby, "7" goes to the
// focused field and "hi" to the chat line.
void TypeIntoNetForm(Viewer& w, std::string_view typed) {
    NetForms& f = w.NetForm;
    while (!typed.empty()) {
        const size_t enter = typed.find('\r');
        const std::string_view piece = typed.substr(0, enter);
        if (f.focus != NetField::None && !piece.empty()) {
            std::string& s = TextOf(f, f.focus);
            s = EditField(f.focus, std::move(s), piece);
            // The complaint was about the text as it stood before this edit.
            f.problem = nullptr;
        }
        // No Enter was left, so the piece was all the remaining input.
        if (enter == std::string_view::npos) break;
        typed.remove_prefix(enter + 1);
        if (w.GameState == NetHostScreen) HostNow(w);
        else if (w.GameState == NetJoinScreen) JoinNow(w);
        else if (w.GameState == LobbyScreen && f.focus == NetField::Chat) SayNow(w);
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void PutNetMenu(Viewer& w) {
    PutVersion(w);
    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (const Item& it : NetMenuItems) PutItem(w, it, 40, green);
}

namespace {

// A form's head (its title and fields) and foot (the status line, back and go).
void PutFormHead(Viewer& w, const char* title, std::span<const Field> fields) {
    PutVersion(w);
    PutTitle(w, title);
    // Cleared before the fields; the list and the buttons drawn later may then set it.
    w.HoverItem = 0;
    for (const Field& fd : fields) PutField(w, fd);
}

void PutFormFoot(Viewer& w, const char* go) {
    PutStatus(w, 440);
    PutItem(w, BackButton, 14, Green);
    PutGo(w, go, w.lobby != nullptr);
}

}  // namespace

void PutNetHostScreen(Viewer& w) {
    PutFormHead(w, N_("Создать игру по сети"), HostFields);
    TextFormat(w, Tr(w, "другим игрокам нужен этот порт UDP (по умолчанию %1$d)"), {int(net::DefaultPort)});
    PutShadowed(w, FieldX, 296, 1, 1, 8, Silver);
    PutFormFoot(w, N_(">>>  создать  >>>"));
}

void PutNetJoinScreen(Viewer& w) {
    PutFormHead(w, N_("Войти в игру по сети"), JoinFields);
    TextBegin(w, Tr(w, "Игры в локальной сети:"));
    PutShadowed(w, 170, GamesTop - 18, 1, 1, 10, Silver);
    // Gives the reference something lasting to bind to when there is no link, so the code below
    // sees an empty list and needs no second case.
    static const std::vector<net::FoundGame> none;
    const std::vector<net::FoundGame>& games = w.lobby ? w.lobby->FoundGames() : none;
    if (games.empty()) {
        TextBegin(w, Tr(w, "не слышно ни одной"));
        PutShadowed(w, 170, GamesTop, 1, 1, 9, Silver);
    }
    const TextColour green = MenuGreen(w);
    const int rows = std::min(int(games.size()), GameRows);
    for (int k = 0; k < rows; ++k) {
        const net::FoundGame& g = games[size_t(k)];
        const int y = GamesTop + GameStep * k;
        // A game of another version would refuse the join: it says so before the player tries.
        const bool other = g.game.version != TV_VERSION;
        TextColour c = k + 1 == w.NetForm.pickedGame ? Yellow : other ? Silver : green;
        if (Inside(w, 160, 640, y - 1, y + GameStep - 1)) {
            w.HoverItem = uint8_t(FirstGameCode + k);
            c = Lime;
        }
        // Those present over all places: 2 players with 4 free places read 2/6.
        const std::string players = std::to_string(g.game.players) + "/" + std::to_string(g.game.players + g.game.free);
        std::string where;
        if (other) FormatText(where, Tr(w, "версия %1$s"), {g.game.version});
        else where = g.address + ":" + std::to_string(g.game.port);
        const struct {
            int x;
            std::string_view text;
        } cells[] = {{170, g.game.player}, {300, g.game.game}, {440, players}, {480, where}};
        for (const auto& cell : cells) {
            TextBegin(w, cell.text);
            PutShadowed(w, cell.x, y, 1, 1, 9, c);
        }
    }
    PutFormFoot(w, N_(">>>  войти  >>>"));
}

void PutLobbyScreen(Viewer& w) {
    PutVersion(w);
    PutTitle(w, N_("Сбор игроков"));
    w.HoverItem = 0;
    PutStatus(w, 225);
    if (!w.lobby) {
        PutItem(w, BackButton, 14, Green);
        return;
    }
    const LobbyLink& link = *w.lobby;
    const net::Lobby& l = link.GetLobby();
    // A host whose game has left the lobby phase sees the same lines, but the map, the sides and
    // the choices no longer react.
    const bool host = link.IsHost() && link.GetPhase() == net::Phase::Lobby;
    PutPlayers(w, l, host, link.OwnSide());
    PutSetup(w, l, host);
    PutChat(w, l);
    PutItem(w, {N_("<<<  выйти  <<<"), 170, 480, BackCode, 160, 330, 481, 500}, 14, Green);
    const net::LobbyPlayer* me = Me(w);
    if (me && !link.IsHost() && link.GetPhase() == net::Phase::Lobby) {
        const bool ready = me->ready;
        // The label names what a click will do, not the present state: a player who is ready is
        // offered to take it back.
        PutItem(w, {ready ? N_("не готов") : N_("готов!"), 350, 480, ReadyCode, 340, 465, 481, 500}, 14,
                ready ? Yellow : Green);
    }
    if (link.IsHost()) PutGo(w, N_(">>>  начать  >>>"), link.CanStart(), 480, 470);
}

// ---- Clicks -----------------------------------------------------------------------------------

void OpenNetMenu(Viewer& w) {
    NetForms& f = w.NetForm;
    const NetForms::Used& u = f.used;
    // What is already typed stays. An empty field takes the value last used and, failing that, the
    // default; an address has no default and may remain empty.
    if (f.name.empty()) f.name = u.name.empty() ? std::string(Tr(w, DefaultName)) : u.name;
    if (f.hostPort.empty()) f.hostPort = std::to_string(u.hostPort > 0 ? u.hostPort : int(net::DefaultPort));
    if (f.joinPort.empty()) f.joinPort = std::to_string(u.joinPort > 0 ? u.joinPort : int(net::DefaultPort));
    if (f.address.empty()) f.address = u.address;
    // Typing on the menu itself goes nowhere until a form is opened and sets the focus.
    f.focus = NetField::None;
    f.problem = nullptr;
    w.GameState = NetMenu;
}

void ClickNetMenu(Viewer& w) {
    switch (w.HoverItem) {
        case 1: OpenForm(w, NetHostScreen); break;
        case 2: OpenForm(w, NetJoinScreen); break;
        case 5: w.GameState = MainMenu; break;
        default: break;
    }
}

void ClickNetHostScreen(Viewer& w) {
    // A click on a field only moves the focus and must not go on to the buttons.
    if (ClickField(w, HostFields)) return;
    if (w.HoverItem == BackCode) w.GameState = NetMenu;
    else if (w.HoverItem == GoCode) HostNow(w);
}

void ClickNetJoinScreen(Viewer& w) {
    if (ClickField(w, JoinFields)) return;
    const int code = w.HoverItem;
    if (code == BackCode) {
        if (w.lobby) w.lobby->Listen(false);
        w.GameState = NetMenu;
    } else if (code == GoCode) {
        JoinNow(w);
    } else if (code >= FirstGameCode && code < FirstGameCode + GameRows && w.lobby) {
        // The list may have changed since the frame drew it: the line must still be there.
        const std::vector<net::FoundGame>& games = w.lobby->FoundGames();
        const size_t k = size_t(code - FirstGameCode);
        if (k >= games.size()) return;
        // Code 13 is the third line: k is 2 and pickedGame 3. Picking only fills in the address
        // and port; the join waits for the button or Enter.
        w.NetForm.pickedGame = code - FirstGameCode + 1;
        w.NetForm.address = games[k].address;
        w.NetForm.joinPort = std::to_string(games[k].game.port);
        w.NetForm.problem = nullptr;
    }
}

// The checks go from the freest action to the most restricted. Leaving works even without a link,
// the chat in any phase, the ready mark only in the lobby phase, and everything after that only
// for the host.
void ClickLobbyScreen(Viewer& w) {
    const int code = w.HoverItem;
    if (code == BackCode) return LeaveForNetMenu(w);
    if (!w.lobby) return;
    LobbyLink& link = *w.lobby;
    if (code == ChatCode) {
        w.NetForm.focus = NetField::Chat;
        return;
    }
    if (link.GetPhase() != net::Phase::Lobby) return;
    const net::Lobby& l = link.GetLobby();
    if (code == ReadyCode) {
        if (const net::LobbyPlayer* me = Me(w)) link.SetReady(!me->ready);
        return;
    }
    if (!link.IsHost()) return;
    if (code > SideCode && code <= SideCode + SideCount) {
        const int side = code - SideCode;
        const net::LobbyPlayer* p = PlayerOfSide(l, side);
        // A side with a person on it is left alone. A free side or one without an entry gives true
        // and goes to the computer; a computer's side gives false and is freed.
        if (!IsPerson(p)) link.SetComputer(side, !(p && p->computer));
    } else if (code == MapCode) {
        NextGame(w, link);
    } else if (code >= ChoiceCode && code < ChoiceCode + 4) {
        const Choice& ch = Choices[code - ChoiceCode];
        // A copy: the lobby itself is only read here, and the whole changed set goes to the link.
        net::SetupChoices c = l.setup;
        int32_t& v = c.*ch.cell;
        // With four values 3 becomes 4 and 4 becomes 1; a value outside the list also starts again
        // at 1.
        v = v >= 1 && v < ValueCount(ch) ? v + 1 : 1;
        link.SetChoices(c);
    } else if (code == GoCode && link.CanStart()) {
        link.Start();
    }
}

// Does what each screen's own back button does, including the end of the listening on the join
// form and leaving the lobby. The host form comes under the default.
void EscFromNetScreen(Viewer& w) {
    switch (w.GameState) {
        case NetMenu: w.GameState = MainMenu; break;
        case NetJoinScreen:
            if (w.lobby) w.lobby->Listen(false);
            w.GameState = NetMenu;
            break;
        case LobbyScreen: LeaveForNetMenu(w); break;
        default: w.GameState = NetMenu; break;
    }
}

}  // namespace tv
