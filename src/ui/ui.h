// User interface: the click dispatch, the text pass and the screens behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/text.h"
#include "world/texts.h"
#include "world/world.h"

namespace tv {

// The handler of the screen the click came in on. A menu item that starts a game only leaves
// its request in World::PendingStart: the shell carries it out right after, in the same sequence.
void HandleClick(World& w);
void DrawHudText(World& w);

// ---- Text pass helpers ------------------------------------------------------------------------
// One text as the text pass wrote it (kept only while World::HudLog is set).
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
void PutText(World& w, int x, int y, int points, TextColour colour);
// Builds w.UiText in place (no allocation once its capacity has grown).
void TextBegin(World& w, std::string_view s = {});
void TextAdd(World& w, std::string_view s);
void TextAdd(World& w, int64_t n);
// w.UiText as a message with placeholders (world/texts.h), e.g. TextFormat(w, Tr(w, "день:%1$d"), {n}).
void TextFormat(World& w, std::string_view message, std::initializer_list<TextArg> args);
// TextBegin(s) and PutText in one.
void PutText(World& w, int x, int y, std::string_view s, int points, TextColour colour);
// w.UiText on a black shadow: the shadow at (x, y), then the text at (x + dx, y + dy).
void PutShadowed(World& w, int x, int y, int dx, int dy, int points, TextColour colour);

// Menu green: the value 32768 + 5 * AnimA read as blue * 65536 + green * 256 + red.
TextColour MenuGreen(const World& w);

// ---- Menus ------------------------------------------------------------------------------------
// The map list's entries: read from the working folder on first use (start-up may read it earlier).
void ReadMapList(World& w);
void DrawMainMenu(World& w);
void DrawGameMenu(World& w);
void DrawOptionsMenu(World& w);
void DrawGameTypeMenu(World& w);
void DrawMapList(World& w);
void DrawNewGameSetup(World& w);
void ClickMainMenu(World& w);
void ClickGameMenu(World& w);
void ClickOptionsMenu(World& w);
void ClickGameTypeMenu(World& w);
void ClickMapList(World& w);
void ClickNewGameSetup(World& w);
// The save and load slot screens (one drawing and one click for both; GameState tells which).
void DrawSaveSlots(World& w);
void ClickSaveSlots(World& w);

// ---- In-game panels ---------------------------------------------------------------------------
// A screen change of the panels: one panel slides out, another in, and the state follows.
void SwitchScreen(World& w, int closePanel, int openPanel, int state);
void ClickMapView(World& w);
void ClickUnitScreen(World& w);
// The button row; returns true when a button's rectangle was hit (the click ends there).
bool ClickBaseButtons(World& w);
void ClickBaseScreen(World& w);
void DrawUnitScreenText(World& w);
void DrawBaseScreenText(World& w);
void DrawClockLine(World& w);
// The selected base's entrance cell holds anything (or lies off the map).
bool BaseEntranceOccupied(const World& w, int base);

// ---- Robot construction -----------------------------------------------------------------------
void MountChassis(World& w, int chassis);
void MountWeapon(World& w, int weapon);
void InstallElectronics(World& w);
void InstallBiochip(World& w);
void ReleaseRobot(World& w, int base);
// The construction areas; returns true when one was hit.
bool ClickConstruction(World& w);

// ---- Upgrades ---------------------------------------------------------------------------------
void ClickResearchScreen(World& w);
void DrawResearchText(World& w);

// ---- Statistics -------------------------------------------------------------------------------
void DrawStatisticsBlock(World& w);
void ClickRadarScreen(World& w);
void ClickStatisticsScreen(World& w);

}  // namespace tv
