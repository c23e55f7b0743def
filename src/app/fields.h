// The fields of a saved game, in file order, for any reader or writer `Io` (the save's body
// writer and reader, the layout check, the game hash): what the game reads again, and what a
// save leaves out by name.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "app/reflect.h"
#include "world/world.h"

namespace tv {

// One field of the world by its type: integers, enums and bools, alone or in arrays.
template <typename Io, typename T>
void Field(Io& io, const char* name, T& f) {
    using E = std::remove_all_extents_t<T>;
    static_assert(std::is_integral_v<E> || std::is_enum_v<E>, "save this field with Text or Blob");
    if constexpr (std::is_same_v<E, bool>) io.Flags(name, reinterpret_cast<bool*>(&f), sizeof(T));
    else io.Fixed(name, &f, sizeof(T) / sizeof(E), sizeof(E));
}

// A section of the file for one named variable or table of the runner.
template <typename Io>
void Named(Io& io, const VarInfo& v) {
    if (v.type == VarType::Str) io.Text(v.name, *static_cast<std::string*>(v.ptr));
    else io.Fixed(v.name, v.ptr, 1, v.type == VarType::U8 ? 1 : 4);
}
template <typename Io>
void Named(Io& io, const TableInfo& t) {
    io.Fixed(t.name, t.base, size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]), t.type == VarType::U8 ? 1 : 4);
}

// The values of a saved field that the game itself produces, one line a field (a newer field is
// a line here): a save holding any other is refused naming the field, and the runner's `set`
// refuses it too. `index` bounds a table's last index alone (its column), 0 every element. A
// field not named here takes any value of its type: a map file's values reach it, and the rules
// read those through the checked arithmetic of world/cells.h. The screens, the flags and the
// sides' bits are checked by their meaning (UnplayableField in saves.cpp).
struct SavedRange {
    const char* field;
    int index;
    int64_t lo, hi;
};
inline constexpr int64_t I32Max = 2147483647;
inline constexpr SavedRange SavedRanges[] = {
    {"ViewX", 0, -MapSize, 2 * MapSize},  // the view follows a unit one cell a step
    {"ViewY", 0, -MapSize, 2 * MapSize},
    {"HoverCellDX", 0, -100, 100},
    {"HoverCellDY", 0, -100, 100},
    {"CursorDX", 0, -100, 100},
    {"CursorDY", 0, -100, 100},
    {"MouseX", 0, -10000, 10000},  // the window's pointer, off its edges too
    {"MouseY", 0, -10000, 10000},
    {"MapMaxX", 0, 0, MapSize},
    {"MapMaxY", 0, 0, MapSize},
    {"SelectedIndex", 0, 0, SlotCount},
    {"SelectedUpgrade", 0, 0, UpgradeRows},
    {"DebugOverlay", 0, 0, 1},
    {"DebugUnitDump", 0, 0, 1},
    {"DebugMask", 0, 0, 1},
    {"DebugPaths", 0, 0, 1},
    {"ScreenShake", 0, -100, 100},  // a hit's shake, its sign turning each frame
    {"Minute", 0, 0, 59},
    {"Hour", 0, 0, 23},
    {"Weekday", 0, 0, 7},
    {"DayCount", 0, 0, I32Max},
    {"Difficulty", 0, 0, 4},  // 0: the menus not yet shown
    {"StartUpgrades", 0, 0, 5},
    {"StartResources", 0, 0, 4},
    {"SkinChoice", 0, 0, 2},
    {"Paused", 0, 0, 1},
    {"StartRobots", 0, 0, RobotSlots},
    {"RobotsBuilt", 0, 0, I32Max},  // the end screen's tallies saturate
    {"BasesTaken", 0, 0, I32Max},
    {"FactoriesTaken", 0, 0, I32Max},
    {"EndDay", 0, 0, I32Max},
    {"ShotTable", ShotKind, 0, 5},  // an empty row or a weapon that fires
    {"ExplosionTable", ExplKind, 0, 6},
    {"ExplosionTable", ExplFrame, 0, 19},
    {"PanelTable", PanelOpen, 0, 1},
    {"UpgradeFlags", 0, 0, 1},  // the rules multiply by them
    {"UpgradeTable", UpgAvail, 0, 2},  // bought, on offer, not yet opened
    {"ShotRowsUsedBelow", 0, 0, ShotRows},
    // The stand of the runner's side (every side's is checked by its meaning).
    {"AssemblySlots", AsmChassis, 0, 4},
    {"AssemblySlots", AsmGun1, 0, 6},
    {"AssemblySlots", AsmGun2, 0, 6},
    {"AssemblySlots", AsmGun3, 0, 6},
    {"AssemblySlots", AsmElectronics, 0, 1},
    {"AssemblySlots", AsmBiochip, 0, 1},
};

// The line of SavedRanges for a field and a table's last index (0 for a variable), or null.
inline const SavedRange* RangeOf(std::string_view field, int lastIndex) {
    for (const SavedRange& r : SavedRanges)
        if (field == r.field && (r.index == 0 || r.index == lastIndex)) return &r;
    return nullptr;
}

// The player's own choices, which a save never carries from one player to another: music,
// effects, the cars.
inline bool IsPreference(const VarInfo& v) {
    const std::string_view n = v.name;
    return n == "MusicOn" || n == "EffectsOn" || n == "CarsOn";
}

// A campaign mission's number, goals and rules. Written into every save; a body written before
// missions were (the start of a replay of that time) has none, which reads as no mission; and a
// game without a mission leaves them out of its hash, so its hash is what it always was.
template <typename Io>
void MissionFields(Io& io, Game& g) {
    if (!io.HasMission(g)) return;
    Field(io, "Mission", g.Mission);
    Field(io, "Goals", g.Goals);
    Field(io, "MissionParts", g.MissionParts);
    Field(io, "MissionResearch", g.MissionResearch);
}

// Everything of the game that it reads again, in file order: the variables and tables the
// scenario runner names, then the rest. A new field of Game is one line here or in
// LeftOutGameFields below (SaveFile.EveryFieldOfTheWorldIsSavedOrNamedAsLeftOut finds one that is in neither).
template <typename Io>
void GameFields(Io& io, Game& g) {
    for (const VarInfo& v : GameVariables(g)) Named(io, v);
    for (const TableInfo& t : GameTables(g)) Named(io, t);
    Field(io, "AssemblySlots", g.AssemblySlots);
    Field(io, "PathWalls", g.PathWalls);
    Field(io, "PathWave", g.PathWave);
    Field(io, "ShotRowsUsedBelow", g.ShotRowsUsedBelow);
    Field(io, "TickCount", g.TickCount);
    Field(io, "SharedCosmetics", g.SharedCosmetics);
    Field(io, "PeopleSides", g.PeopleSides);
    io.Text("LoadedMap", g.LoadedMap);
    MissionFields(io, g);
}

// The pace of the game's steps (its speed): saved with the game, outside its hash. No rule reads
// it, a replay holds the steps it paced, and a game several people play keeps it at 1x.
template <typename Io>
void PaceFields(Io& io, Game& g) {
    Field(io, "Speed", g.Speed);
    Field(io, "SpeedCarry", g.SpeedCarry);
}

// What the one who saved was looking at: the screen, the view, the panels, the cars.
template <typename Io>
void ViewerFields(Io& io, Viewer& w) {
    for (const VarInfo& v : ScalarVariables(w))
        if (!v.inGame && v.ptr != &w.VersionLabel && !IsPreference(v)) Named(io, v);
    for (const VarInfo& v : OwnVariables(w))
        if (!v.inGame) Named(io, v);
    for (const TableInfo& t : Tables(w))
        if (!t.inGame) Named(io, t);
    Field(io, "CarPlaced", w.CarPlaced);
    Field(io, "FrameCount", w.FrameCount);
    Field(io, "CosmeticSeed", w.CosmeticSeed);
}

// What a save leaves out of the game: the visibility upkeep's record of the squares seen (a load
// rebuilds the layer), the target search's record of one pass (every pass starts its own), the
// onlooker. The start snapshot is saved by EncodeBody.
template <typename Io>
void LeftOutGameFields(Io& io, Game& g) {
    io.Skip(g.SeenValid);
    io.Skip(g.SeenSatellite);
    io.Skip(g.SeenCount);
    io.Skip(g.SeenSquares);
    io.Skip(g.TargetEpoch);
    io.Skip(g.TargetPassLive);
    io.Skip(g.TargetBlockMark);
    io.Skip(g.TargetBlockUnits);
    io.Skip(g.TargetUnitRows);
    io.Skip(g.TargetUnitColumns);
    io.Skip(g.PlainTargetSearch);
    io.Skip(g.onlooker);
}

// What a save leaves out of the viewer: the side (the loading player's own), the player's
// preferences, the program's own version, the text pass's scratch, the map list, the menus'
// requests and messages, the save folder, the language (a save reads the same in every language),
// the keys held at the last poll, the screenshot's notice, the form's closing and the links to the outside.
template <typename Io>
void LeftOutViewerFields(Io& io, Viewer& w) {
    io.Skip(w.Side);
    io.Skip(w.MusicOn);
    io.Skip(w.EffectsOn);
    io.Skip(w.CarsOn);
    io.Skip(w.VersionLabel);
    io.Skip(w.UiText);
    io.Skip(w.MapFiles);
    io.Skip(w.MapFilesRead);
    io.Skip(w.HudLog);
    io.Skip(w.PendingStart);
    io.Skip(w.PendingSlot);
    io.Skip(w.PendingSlotNumber);
    io.Skip(w.SlotLines);
    io.Skip(w.SlotMessage);
    io.Skip(w.SlotsReturn);
    io.Skip(w.GameRunning);
    io.Skip(w.AutosaveMode);
    io.Skip(w.AutosaveDay);
    io.Skip(w.AutosaveNext);
    io.Skip(w.QuitReturn);
    io.Skip(w.QuitCloses);
    io.Skip(w.SideColours);
    io.Skip(w.SaveFolder);
    io.Skip(w.Language);
    io.Skip(w.KeysHeldBefore);
    io.Skip(w.Keys);
    io.Skip(w.ScrollSpeed);
    io.Skip(w.ScrollPhase);
    io.Skip(w.JumpBase);
    io.Skip(w.JumpRobot);
    io.Skip(w.KeysShown);
    io.Skip(w.ScreenshotWanted);
    io.Skip(w.Notice);
    io.Skip(w.NoticeUntil);
    io.Skip(w.PictureFolder);
    io.Skip(w.KeysChosen);
    io.Skip(w.KeysMessage);
    io.Skip(w.CloseRequested);
    io.Skip(w.platform);
    io.Skip(w.assets);
    io.Skip(w.canvas);
    io.Skip(w.scheduler);
    io.Skip(w.effectPlayer);
    io.Skip(w.gameLog);
    io.Skip(w.recorder);
    io.Skip(w.watch);
    io.Skip(w.net);
    io.Skip(w.watcher);
    io.Skip(w.PendingReplay);
    io.Skip(w.ReplayLines);
    io.Skip(w.ReplayChosen);
    io.Skip(w.ReplayScroll);
    io.Skip(w.ReplayFolder);
    io.Skip(w.CampaignWon);
    io.Skip(w.CampaignChosen);
    io.Skip(w.PendingCampaign);
    io.Skip(w.CampaignMessage);
    io.Skip(w.CampaignFolder);
    io.Skip(w.BriefingGoals);
    io.Skip(w.BriefingAt);
    io.Skip(w.BriefingParts);
    io.Skip(w.BriefingPicture);
    io.Skip(w.BriefingPictureW);
    io.Skip(w.BriefingPictureH);
    io.Skip(w.BriefingError);
    io.Skip(w.NetForm);
    io.Skip(w.lobby);
}

}  // namespace tv
