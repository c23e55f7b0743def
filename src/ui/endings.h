// The pause, the end of a game (victory or defeat) with its tallies, the title's early end and
// the about screen: what the game adds around the rules' screens.
#pragma once

#include <cstdint>

#include "world/world.h"

namespace tv {

// The screens of a game in progress that the pause key stops.
constexpr bool CanPause(int state) {
    return IsPlayScreen(state) || state == RadarScreen || state == StatisticsScreen;
}

// The screens a paused game may stand on: its own, and the in-game menu with the screens it
// opens (the slots, the options and their keys screen), so that a paused game can be saved.
constexpr bool HoldsPause(int state) {
    return CanPause(state) || state == GameMenu || state == SaveScreen || state == LoadScreen || state == OptionsMenu ||
           state == KeysScreen;
}

// The world stands still: paused, or on the end screens (which show it as the game was decided).
constexpr bool WorldStands(const Viewer& w) {
    return w.game->Paused != 0 || w.GameState == VictoryScreen || w.GameState == DefeatScreen;
}

// ---- Pause ------------------------------------------------------------------------------------
// Pauses (on a screen that can pause) or goes on; false when the screen cannot pause.
bool SetPause(Viewer& w, bool on);
// The keys' part of the frame's poll for what the game adds: `held` has bit k for key k held
// now, `anyKeyPressed` says some key (any at all, bound or not) went down since the last poll. A
// new press of P or Pause stops the world; while paused a new press of Esc opens the in-game menu
// with the world still paused, any other new press goes on; any new press on the title opens the
// main menu; Esc leaves the end and about screens for the main menu; on the screens that pause,
// the speed keys (- and =, the keypad's - and +) slow the world down or speed it up; Up and Down
// move the replay screen's list. While a replay
// is watched, P and Pause pause and resume the watching instead. Returns true when the pause
// took this poll (the other keys do nothing in it).
bool PollOwnKeys(Viewer& w, uint32_t held, bool anyKeyPressed = false);
// The notice over a paused screen, and a click on it.
void PutPauseNotice(Viewer& w);
// A network game's line over the screen: who is waited for, who paused, a desync (empty: none).
void PutNetNotice(Viewer& w, std::string_view text);
// A click while paused: on the notice it goes on; anywhere else it is ignored. False when not
// paused or on the in-game menu of a paused game (the click is the screen's).
bool ClickWhilePaused(Viewer& w);

// ---- The end of a game ------------------------------------------------------------------------
// The game's end (DecideOutcome) shown: the victory or the defeat screen. Runs after the
// screen's tick on the screens of a game in progress.
void DecideGameEnd(Viewer& w);
void PutEndScreen(Viewer& w);
void ClickEndScreen(Viewer& w);

// ---- About ------------------------------------------------------------------------------------
void PutAboutScreen(Viewer& w);
void ClickAboutScreen(Viewer& w);

}  // namespace tv
