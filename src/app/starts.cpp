#include <algorithm>
#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/replay.h"
#include "app/saves.h"
#include "audio/audio.h"
#include "platform/platform.h"
#include "render/assets.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "ui/ui.h"
#include "world/cells.h"
#include "world/mapfiles.h"
#include "world/mission.h"

namespace tv {

namespace {

// ---- Starting tables --------------------------------------------------------------------------

constexpr int32_t StartStock[5][StockFields + 1] = {
    {},
    {0, 2000, 1, 3, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0},
    {0, 3000, 2, 3, 1, 0, 4, 3, 2, 1, 0, 0, 5, 5},
    {0, 20000, 15, 20, 10, 5, 20, 15, 15, 10, 5, 5, 15, 15},
    {0, 1000000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000},
};

// The start research choices: sight, sight and fire range, those and the antigrav, everything.
bool RowGiven(int startUpgrades, int row) {
    const bool sight = row >= ResearchSight1 && row <= ResearchSight2;
    switch (startUpgrades) {
        case 2: return sight;
        case 3: return sight || (row >= ResearchSatellite && row <= ResearchTowerRange);
        case 4: return row <= ResearchTowerRange;
        case 5: return true;
        // Choice 1 lands here and gives nothing, as does a value outside the list.
        default: return false;
    }
}

// No overflow, whatever the stocks hold.
int32_t Raise(int32_t v, int32_t extra) { return Saturate(int64_t(v) * 2 + extra); }
int32_t Plus(int32_t v, int32_t extra) { return Saturate(int64_t(v) + extra); }

void ApplyDifficulty(Viewer& w, int d) {
    for (int s = 2; s <= SideCount; ++s) {
        int32_t* st = w.game->SideStock[s];
        if (d >= 2)
            for (int f = 1; f <= StockFields; ++f) st[f] = Raise(st[f], 5);
        if (d == 3) {
            for (int f = 1; f <= StockFields; ++f) st[f] = Plus(st[f], 5);
            for (int r = ResearchSatellite; r <= ResearchBallistics; ++r) w.game->UpgradeFlags[s][r] = 1;
            for (int r = ResearchSniper; r <= ResearchWarhead; ++r) w.game->UpgradeFlags[s][r] = 1;
        }
        if (d == 4) {
            for (int f = 1; f <= StockFields; ++f) st[f] = 1000000;
            for (int r = 1; r <= UpgradeRows; ++r) w.game->UpgradeFlags[s][r] = 1;
        }
    }
}

const char* const DefaultWorldMap = "мир 6ти завоевателей.map";

// The size comes from the map being started, never from the one played before it: a map without
// an .inf is the whole storage.
void LoadMapSize(Viewer& w, const std::string& name) {
    w.game->MapMaxX = MapSize;
    w.game->MapMaxY = MapSize;
    LoadMapInfo(*w.game, *w.platform->files, name);
}

// A game begins at 00:00 of day 0 on a Monday, whatever the world behind the menus ran up.
void StartClock(Game& g) {
    g.Minute = 0;
    g.Hour = 0;
    g.DayCount = 0;
    g.Weekday = 1;
}

}  // namespace

void StartDefaultWorld(Viewer& w) {
    GameEnds(w);
    ClearStartSnapshot(w);
    if (w.assets) LoadImageList(w, ListFoot, "foot1.dxg");
    w.ViewX = 2;
    w.ViewY = 2;
    w.SelectedIndex = 0;
    StartClock(*w.game);
    w.GameState = MapView;
    w.PanelTable[HudBarPanel][PanelOpen] = 1;
    LoadMapSet(*w.game, *w.platform->files, DefaultWorldMap);
    LoadMapSize(w, DefaultWorldMap);
    for (int s = 1; s <= SideCount; ++s)
        for (int r = 1; r <= UpgradeRows; ++r) w.game->UpgradeFlags[s][r] = 0;
    ApplyMission(*w.game, MissionInfo{}, 0);
    BlockObjectCells(*w.game);
    PlaceCars(w);
    BeginGameTally(*w.game);
    TakeStartSnapshot(w);
    GameBegan(w, ReplayStart::NewGame);
}

namespace {

// The setup's choices a start applies: the custom game's from its screen, a mission's from its map.
struct StartChoices {
    std::string map;
    int upgrades, resources, difficulty;
};

void StartOnMap(Viewer& w, const StartChoices& c, const MissionInfo* mission, int number) {
    GameEnds(w);
    ClearStartSnapshot(w);
    LoadMapSet(*w.game, *w.platform->files, c.map);
    LoadMapSize(w, c.map);
    std::string error;
    if (mission && !CheckMission(*w.game, *mission, error)) throw GameError(c.map + ": " + error);
    ResetUpgradeTable(w);
    for (int s = 1; s <= SideCount; ++s) {
        for (int r = 1; r <= UpgradeRows; ++r) {
            w.game->UpgradeFlags[s][r] = 0;
            if (RowGiven(c.upgrades, r)) {
                w.game->UpgradeFlags[s][r] = 1;
                w.game->UpgradeTable[r][UpgAvail] = 0;
            }
        }
    }
    if (c.resources >= 1 && c.resources <= 4)
        for (int s = 1; s <= SideCount; ++s)
            for (int f = 1; f <= StockFields; ++f) w.game->SideStock[s][f] = StartStock[c.resources][f];
    ApplyDifficulty(w, c.difficulty);
    if (mission) {
        if (mission->credits >= 0) w.game->SideStock[1][Credits] = mission->credits;
        ApplyMission(*w.game, *mission, number);
    } else {
        ApplyMission(*w.game, MissionInfo{}, 0);
    }
    BlockObjectCells(*w.game);
    PlaceCars(w);
    // A world without pictures (the logic alone) has no chassis list to refill.
    if (w.assets) {
        if (w.SkinChoice == 1) LoadImageList(w, ListFoot, "foot1.dxg");
        else if (w.SkinChoice == 2) LoadImageList(w, ListFoot, "foot2.dxg");
    }
    w.ViewX = 2;
    w.ViewY = 2;
    w.SelectedIndex = 0;
    StartClock(*w.game);
    w.PanelTable[HudBarPanel][PanelOpen] = 1;
    w.GameState = MapView;
    BeginGameTally(*w.game);
    NextTrack(w);
    TakeStartSnapshot(w);
    GameBegan(w, ReplayStart::NewGame);
}

}  // namespace

void StartCustomGame(Viewer& w) {
    StartOnMap(w, {w.MapName, w.StartUpgrades, w.StartResources, w.Difficulty}, nullptr, 0);
}

void StartMission(Viewer& w, int number) {
    const MissionEntry* e = FindMission(number);
    if (!e) throw GameError("no mission " + std::to_string(number));
    MissionInfo m;
    std::string error;
    // Read whole before the running game is touched: a mission that cannot be played leaves it.
    if (!ReadMission(*w.platform->files, e->map, m, error)) throw GameError(std::string(e->map) + ": " + error);
    StartOnMap(w, {e->map, m.upgrades, m.resources, m.strength}, &m, number);
    // The view starts on side 1's first base, wherever the map put it.
    for (int k = 1; k <= BaseCount; ++k)
        if (w.game->BaseTable[k][BldOwner] == 1) {
            w.ViewX = std::max(-2, w.game->BaseTable[k][BldX] - 6);
            w.ViewY = std::max(-2, w.game->BaseTable[k][BldY] - 6);
            break;
        }
}

void RunPendingStart(Viewer& w) {
    // Taken before it runs, so that a start which fails is not tried again by the next click.
    const GameStart start = w.PendingStart;
    w.PendingStart = GameStart::None;
    if (start == GameStart::DefaultWorld) StartDefaultWorld(w);
    else if (start == GameStart::CustomGame) StartCustomGame(w);
    else if (start == GameStart::Restart) RestartGame(w);
    else if (start == GameStart::Mission) StartMission(w, w.CampaignChosen);
}

void ClickAndStart(Viewer& w) {
    HandleClick(w);
    RunPendingStart(w);
    RunSlotRequest(w);
    RunReplayRequest(w);
    RunCampaignRequest(w);
}

}  // namespace tv
