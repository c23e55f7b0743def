// The screens: one record for each GameState code, with everything the frame, the text pass,
// the click and the keys do on it. The table is ui/screens.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/world.h"

namespace tv {

enum class ScreenKind : uint8_t {
    Play,   // a game in progress: the clock line shows, Esc opens the game menu (IsPlayScreen)
    Chart,  // the radar and statistics panels of a game in progress
    Menu,   // drawn over the demonstration world (IsMenuScreen)
    Title,  // the splash before the main menu
    End,    // victory and defeat: the world stands as the game was decided
};

// When Esc reaches a screen: on a new press (the keys the game adds to the rules'), or while
// it is held (the rules' own Esc).
enum class EscKey : uint8_t { None, Pressed, Held };

struct Screen {
    int code;
    ScreenKind kind;
    const char* name;
    // The frame's passes in their order. False when the screen ended the frame before its
    // common end (the pause notice, the game's end, the overlay).
    bool (*passes)(Viewer&);
    // Its part of the text pass; null when it has none (the clock line is the kind's).
    void (*text)(Viewer&);
    // Null when the screen takes no clicks.
    void (*click)(Viewer&);
    EscKey escKey;
    void (*esc)(Viewer&);
    // The text typed on a screen with text fields (Input::Typed); null: the keys stay keys.
    void (*typed)(Viewer&, std::string_view) = nullptr;
};

// Null for a code that names no screen (0, past the last).
const Screen* FindScreen(int code);

// ---- Passes, clicks and keys of the screens, by family ----------------------------------------
bool MapViewPasses(Viewer& w);
bool BaseScreenPasses(Viewer& w);
bool UnitScreenPasses(Viewer& w);
bool ResearchScreenPasses(Viewer& w);
// Esc on a play screen: the game menu, which goes back to it.
void EscToGameMenu(Viewer& w);
bool ChartScreenPasses(Viewer& w);
bool MenuScreenPasses(Viewer& w);
void EscFromSlots(Viewer& w);
bool TitlePasses(Viewer& w);
void ClickTitle(Viewer& w);
bool EndScreenPasses(Viewer& w);
// Esc on the end and about screens: the game is left for the main menu.
void EscToMainMenu(Viewer& w);
// The campaign (ui/screen_campaign.cpp): its screen, a mission's briefing, a mission's end, and
// the map view's text (the goal line of a mission).
void PutCampaignScreen(Viewer& w);
void ClickCampaignScreen(Viewer& w);
void PutBriefing(Viewer& w);
void ClickBriefing(Viewer& w);
void PutMissionEnd(Viewer& w);
void ClickMissionEnd(Viewer& w);
void EscFromMissionEnd(Viewer& w);
void PutMapViewText(Viewer& w);

}  // namespace tv
