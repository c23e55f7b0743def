// User interface: the click dispatch, the text pass and the screens behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/text.h"
#include "sim/commands.h"
#include "world/texts.h"
#include "world/world.h"

namespace tv {

// The pointer inside the box, its edges left out: the screens' hover and click test.
inline bool PointerIn(const Viewer& w, int x1, int x2, int y1, int y2) {
    return w.MouseX > x1 && w.MouseX < x2 && w.MouseY > y1 && w.MouseY < y2;
}

// The handler of the screen the click came in on. A menu item that starts a game only leaves
// its request in Viewer::PendingStart: the shell carries it out right after, in the same sequence.
void HandleClick(Viewer& w);
// The text pass of the screen in GameState. Names beginning with Put build their texts in
// w.UiText as they draw them; the menus' texts are their items, so they also set w.HoverItem.
void PutHudText(Viewer& w);

// ---- Text pass helpers ------------------------------------------------------------------------
// One text as the text pass wrote it (kept only while Viewer::HudLog is set).
struct HudTextEntry {
    int x, y;
    std::string text;
    int points;
    TextColour colour;
};
struct HudTextLog {
    std::vector<HudTextEntry> entries;
};

// Writes w.UiText at (x, y): drawn when a canvas and a face are there, logged when a log is set.
void PutText(Viewer& w, int x, int y, int points, TextColour colour);
// Builds w.UiText in place (no allocation once its capacity has grown).
void TextBegin(Viewer& w, std::string_view s = {});
void TextAdd(Viewer& w, std::string_view s);
void TextAdd(Viewer& w, int64_t n);
// w.UiText as a message with placeholders (world/texts.h), e.g. TextFormat(w, Tr(w, "день:%1$d"), {n}).
void TextFormat(Viewer& w, std::string_view message, std::initializer_list<TextArg> args);
// TextBegin(s) and PutText in one.
void PutText(Viewer& w, int x, int y, std::string_view s, int points, TextColour colour);
// w.UiText on a black shadow: the shadow at (x, y), then the text at (x + dx, y + dy).
void PutShadowed(Viewer& w, int x, int y, int dx, int dy, int points, TextColour colour);

// Menu green: the value 32768 + 5 * AnimA read as blue * 65536 + green * 256 + red.
TextColour MenuGreen(const Viewer& w);

// ---- Menus ------------------------------------------------------------------------------------
// The map list's entries: read from the working folder on first use (start-up may read it earlier).
void ReadMapList(Viewer& w);
void PutMainMenu(Viewer& w);
void PutGameMenu(Viewer& w);
void PutOptionsMenu(Viewer& w);
void PutGameTypeMenu(Viewer& w);
void PutMapList(Viewer& w);
void PutNewGameSetup(Viewer& w);
void ClickMainMenu(Viewer& w);
void ClickGameMenu(Viewer& w);
void ClickOptionsMenu(Viewer& w);
void ClickGameTypeMenu(Viewer& w);
void ClickMapList(Viewer& w);
void ClickNewGameSetup(Viewer& w);
// The save and load slot screens (one drawing and one click for both; GameState tells which).
void PutSaveSlots(Viewer& w);
void ClickSaveSlots(Viewer& w);
// The explained screens: the part under the pointer on the base screen; the statistics' and the
// radar's names and legends.
void PutPartUnderPointer(Viewer& w);
void PutStatisticsText(Viewer& w);
void PutRadarText(Viewer& w);
// Back to the menu the slot screens were opened from.
void LeaveSlots(Viewer& w);
// The question before a running game is thrown away (".Закончить", the window closed).
void PutQuitQuestion(Viewer& w);
void ClickQuitQuestion(Viewer& w);
void QuitAnswerNo(Viewer& w);
// The program was asked to close: true when a running game asks first (the close is held).
bool AskBeforeQuitting(Viewer& w);
// The replay screen: the lines the shell read, a line chosen, then watch, keep or delete it.
void PutReplayScreen(Viewer& w);
void ClickReplayScreen(Viewer& w);
// The replay screen's list moved by `lines` (down for more than 0), within the lines there are.
void ScrollReplayList(Viewer& w, int lines);
// The controls over the map view while a replay is watched (nothing without one); a click on the
// map view goes to them alone then, so the watcher stays on the map view.
void PutWatchControls(Viewer& w);
bool ClickWatchControls(Viewer& w);

// The keys screen of the options: a click on a place waits for a key (BindChosenKey, from the
// keys' poll), "как было" binds the keys as they were at first.
void PutKeysScreen(Viewer& w);
void ClickKeysScreen(Viewer& w);
// The key pressed for the place waiting for one; a key bound elsewhere swaps places with the old.
void BindChosenKey(Viewer& w, int scancode);
// The keys in force, a line each from (x, y) `step` apart.
void PutKeyHelp(Viewer& w, int x, int y, int step);
// Over every screen at the frame's end: the keys in force while F1 has them shown, and the
// notice of the last screenshot for a few seconds.
void PutKeysPlate(Viewer& w);
void PutNotice(Viewer& w);
// ---- The world's pace -------------------------------------------------------------------------
// Asks the game for `speed` (SlowestSpeed..FastestSpeed); false where it is refused (a game
// several people play, a replay watched). The keys, the options item and their labels go by it.
bool SetGameSpeed(Viewer& w, int speed);
// The speed as the player reads it: 0.5x, 1x, 2x, 3x.
std::string_view SpeedLabel(int speed);
// The speed in the clock line, where it is not 1x.
void PutSpeedMark(Viewer& w);

// ---- The campaign (ui/screen_campaign.cpp) ----------------------------------------------------
// The campaign screen, its progress read again by the shell.
void OpenCampaign(Viewer& w);
// A mission was decided: its end screen; a mission won is kept by the shell.
void MissionDecided(Viewer& w, bool won);
// The first goal not yet met of the mission in progress, short, at (x, y): black on the menu
// plate, yellow on a shadow over the map; nothing outside a mission.
void PutGoalLine(Viewer& w, int x, int y, bool onPlate);

// ---- In-game panels ---------------------------------------------------------------------------
// A screen change of the panels: one panel slides out, another in, and the state follows.
void SwitchScreen(Viewer& w, int closePanel, int openPanel, int state);
void ClickMapView(Viewer& w);
void ClickUnitScreen(Viewer& w);
// The button row; returns true when a button's rectangle was hit (the click ends there).
bool ClickBaseButtons(Viewer& w);
void ClickBaseScreen(Viewer& w);
void PutUnitScreenText(Viewer& w);
void PutBaseScreenText(Viewer& w);
void PutClockLine(Viewer& w);

// ---- Commands and robot construction ----------------------------------------------------------
// The one door from the interface into the game: the command is handed to the game, which
// applies it at once in the game against the computer.
CommandOutcome IssueCommand(Viewer& w, const Command& c);
// The construction areas; returns true when one was hit.
bool ClickConstruction(Viewer& w);
// "Выпустить": the robot on the stand leaves the selected base, and the view returns to the map.
void ClickRelease(Viewer& w);

// ---- Upgrades ---------------------------------------------------------------------------------
void ClickResearchScreen(Viewer& w);
void PutResearchText(Viewer& w);

// ---- Statistics -------------------------------------------------------------------------------
void PutStatisticsBlock(Viewer& w);
void ClickRadarScreen(Viewer& w);
void ClickStatisticsScreen(Viewer& w);

}  // namespace tv
