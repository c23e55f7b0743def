/*
 * Ties each screen code to one constant record of the functions that draw the screen, write its
 * text and take its clicks, Esc and typed text. Small constexpr makers fill in what a family of
 * screens shares, and screens that fit no family are written out in full. A second table, indexed
 * by code, is built from these records at compile time, and FindScreen answers from it. The
 * records have static storage, so the pointers it gives stay valid while the program runs.
 */
#include "ui/screens.h"

#include <array>

#include "ui/endings.h"
#include "ui/lobby.h"
#include "ui/ui.h"

namespace tv {

namespace {

using K = ScreenKind;
using E = EscKey;

// A screen made here has no Esc handler; a menu that needs one is written out in the table or made
// by Net.
constexpr Screen Menu(int code, const char* name, void (*text)(Viewer&), void (*click)(Viewer&)) {
    return {code, K::Menu, name, MenuScreenPasses, text, click, E::None, nullptr};
}

constexpr Screen Play(int code, const char* name, bool (*passes)(Viewer&), void (*text)(Viewer&),
                      void (*click)(Viewer&)) {
    return {code, K::Play, name, passes, text, click, E::Held, EscToGameMenu};
}

// With no Esc handler, a chart is left by its click, which goes back to the base screen.
constexpr Screen Chart(int code, const char* name, void (*text)(Viewer&), void (*click)(Viewer&)) {
    return {code, K::Chart, name, ChartScreenPasses, text, click, E::None, nullptr};
}

// The network screens: Esc goes back a screen; the forms and the lobby take typed text.
constexpr Screen Net(int code, const char* name, void (*text)(Viewer&), void (*click)(Viewer&),
                     void (*typed)(Viewer&, std::string_view)) {
    return {code, K::Menu, name, MenuScreenPasses, text, click, E::Pressed, EscFromNetScreen, typed};
}

// Both endings share their functions, which get only the viewer; the records differ in code and
// name.
constexpr Screen End(int code, const char* name) {
    return {code, K::End, name, EndScreenPasses, PutEndScreen, ClickEndScreen, E::Pressed, EscToMainMenu};
}

// The order of the rows does not matter, since lookup goes by code. Codes must differ: of two rows
// with the same code, the later one would silently win.
constexpr Screen Screens[] = {
    Play(MapView, "map view", MapViewPasses, PutMapViewText, ClickMapView),
    Play(BaseScreen, "base", BaseScreenPasses, PutBaseScreenText, ClickBaseScreen),
    Play(UnitScreen, "unit", UnitScreenPasses, PutUnitScreenText, ClickUnitScreen),
    Play(ResearchScreen, "research", ResearchScreenPasses, PutResearchText, ClickResearchScreen),
    Menu(MainMenu, "main menu", PutMainMenu, ClickMainMenu),
    {IntroScreen, K::Title, "title", TitlePasses, nullptr, ClickTitle, E::None, nullptr},
    Menu(GameTypeMenu, "game type", PutGameTypeMenu, ClickGameTypeMenu),
    // The game never enters 8; a script or a save that sets it has always had the menus' frame
    // with no text of its own and no clicks.
    Menu(8, "unused", nullptr, nullptr),
    Menu(MapList, "map list", PutMapList, ClickMapList),
    Menu(NewGameSetup, "new game", PutNewGameSetup, ClickNewGameSetup),
    Menu(OptionsMenu, "options", PutOptionsMenu, ClickOptionsMenu),
    Menu(GameMenu, "game menu", PutGameMenu, ClickGameMenu),
    Chart(RadarScreen, "radar", PutRadarText, ClickRadarScreen),
    Chart(StatisticsScreen, "statistics", PutStatisticsText, ClickStatisticsScreen),
    {SaveScreen, K::Menu, "save", MenuScreenPasses, PutSaveSlots, ClickSaveSlots, E::Held, EscFromSlots},
    {LoadScreen, K::Menu, "load", MenuScreenPasses, PutSaveSlots, ClickSaveSlots, E::Held, EscFromSlots},
    End(VictoryScreen, "victory"),
    End(DefeatScreen, "defeat"),
    {AboutScreen, K::Menu, "about", MenuScreenPasses, PutAboutScreen, ClickAboutScreen, E::Pressed, EscToMainMenu},
    Menu(ReplayScreen, "replays", PutReplayScreen, ClickReplayScreen),
    Net(NetMenu, "net menu", PutNetMenu, ClickNetMenu, nullptr),
    Net(NetHostScreen, "host a game", PutNetHostScreen, ClickNetHostScreen, TypeIntoNetForm),
    Net(NetJoinScreen, "join a game", PutNetJoinScreen, ClickNetJoinScreen, TypeIntoNetForm),
    Net(LobbyScreen, "lobby", PutLobbyScreen, ClickLobbyScreen, TypeIntoNetForm),
    Menu(CampaignScreen, "campaign", PutCampaignScreen, ClickCampaignScreen),
    Menu(BriefingScreen, "briefing", PutBriefing, ClickBriefing),
    {MissionEndScreen, K::End, "mission end", EndScreenPasses, PutMissionEnd, ClickMissionEnd, E::Pressed, EscFromMissionEnd},
    Menu(KeysScreen, "keys", PutKeysScreen, ClickKeysScreen),
    {QuitQuestion, K::Menu, "quit question", MenuScreenPasses, PutQuitQuestion, ClickQuitQuestion, E::Pressed,
     QuitAnswerNo},
};

// Must be the highest code in the table. A row with a higher one would index past the array below,
// which stops the compile.
constexpr int LastCode = QuitQuestion;

// The records by code, built once at compile time, so the frame's lookup is one index.
constexpr std::array<const Screen*, LastCode + 1> ByCode = [] {
    // Starts as all nulls, so a code without a row keeps null and FindScreen returns that.
    std::array<const Screen*, LastCode + 1> t{};
    for (const Screen& s : Screens) t[size_t(s.code)] = &s;
    return t;
}();

}  // namespace

// The range is tested before the cast, since a negative code would turn into a huge index.
const Screen* FindScreen(int code) { return code >= 0 && code <= LastCode ? ByCode[size_t(code)] : nullptr; }

}  // namespace tv
