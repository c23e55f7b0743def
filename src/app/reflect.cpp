/*
 * Lists the fields of a Game and a Viewer as named, typed pointers, so that other code can read,
 * write, hash or dump them without knowing the structs. GameVariables and GameTables cover the
 * game alone, while the lists built from a Viewer add the viewer's own fields. An entry points
 * straight into the live object, so a list is good only while that object stays in place, and a
 * write through it changes the object at once. Names and order both matter: replays find fields by
 * name, and desync reports match field hashes by position.
 */
#include "app/reflect.h"

#include <algorithm>

namespace tv {

namespace {

// Only the size and the exact type decide: one byte is U8, uint32_t is U32, and whatever is left
// counts as I32. At steps by one or four bytes accordingly, so a table's cells must be one of
// those two sizes.
template <typename T>
constexpr VarType TypeOf() {
    if constexpr (sizeof(T) == 1) return VarType::U8;
    else if constexpr (std::is_same_v<T, uint32_t>) return VarType::U32;
    else return VarType::I32;
}

// The array comes by reference so that its full extent A is deduced. lo and hi bound the indices
// in use, while alloc counts every cell: an array of 7 used from 1 to 6 has alloc 7, and cell 0
// lies outside the range. Unused dimensions get the range 0 to 0 and extent 1.
template <typename T, size_t A>
TableInfo Table1(const char* name, T (&t)[A], int lo, int hi) {
    return {name, TypeOf<T>(), &t[0], 1, {lo, 0, 0}, {hi, 0, 0}, {int(A), 1, 1}, true};
}
template <typename T, size_t A, size_t B>
TableInfo Table2(const char* name, T (&t)[A][B], int lo0, int hi0, int lo1, int hi1) {
    return {name, TypeOf<T>(), &t[0][0], 2, {lo0, lo1, 0}, {hi0, hi1, 0}, {int(A), int(B), 1}, true};
}
template <typename T, size_t A, size_t B, size_t C>
TableInfo Table3(const char* name, T (&t)[A][B][C], int lo0, int hi0, int lo1, int hi1, int lo2, int hi2) {
    return {name, TypeOf<T>(), &t[0][0][0], 3, {lo0, lo1, lo2}, {hi0, hi1, hi2}, {int(A), int(B), int(C)}, true};
}

// The table helpers mark everything as the game's; this clears the mark on a copy for the tables
// that live in the viewer.
TableInfo InViewer(TableInfo t) {
    t.inGame = false;
    return t;
}

}  // namespace

void* TableInfo::At(const int* idx) const {
    // Row-major, by the allocated extents and with lo not subtracted: with alloc {3, 5}, the index
    // {2, 4} gives 2 * 5 + 4 = 14, which is byte 56 in a table of four-byte cells. Nothing is
    // checked here, so the caller keeps each index within lo and hi.
    size_t linear = 0;
    for (int d = 0; d < dims; ++d) linear = linear * size_t(alloc[d]) + size_t(idx[d]);
    size_t elem = type == VarType::U8 ? 1 : 4;
    return static_cast<uint8_t*>(base) + linear * elem;
}

std::vector<VarInfo> ScalarVariables(Viewer& w) {
    Game& g = *w.game;
// The macros build the name from the member itself, so renaming a member also renames it for every
// script or replay that sets it.
#define I32(n) VarInfo{#n, VarType::I32, &w.n, false}
#define U8(n) VarInfo{#n, VarType::U8, &w.n, false}
#define GI32(n) VarInfo{#n, VarType::I32, &g.n, true}
#define GU8(n) VarInfo{#n, VarType::U8, &g.n, true}
    return {
        I32(ViewX), I32(ViewY), I32(FollowDX), I32(FollowDY), I32(HoverCellDX), I32(HoverCellDY),
        I32(CursorDX), I32(CursorDY), I32(MouseX), I32(MouseY), GI32(MapMaxX), GI32(MapMaxY),
        U8(GameState), U8(HoverItem), I32(SelectedIndex), I32(SelectedUpgrade), I32(DebugOverlay),
        I32(DebugUnitDump), I32(DebugMask), I32(DebugPaths), GU8(AnimA), GU8(AnimB), GU8(AnimC),
        GU8(AnimD), GU8(AnimE), I32(ScreenShake), U8(FadeLevel), GU8(Minute), GU8(Hour), GU8(Weekday),
        GI32(DayCount), GU8(SlowTicks), U8(MusicOn), U8(EffectsOn), U8(CarsOn), I32(Difficulty),
        I32(StartUpgrades), I32(StartResources), I32(SkinChoice),
        VarInfo{"MapName", VarType::Str, &w.MapName, false},
        VarInfo{"VersionLabel", VarType::Str, &w.VersionLabel, false},
        VarInfo{"RandomSeed", VarType::U32, &g.RandomSeed, true},
    };
#undef I32
#undef U8
#undef GI32
#undef GU8
}

std::vector<VarInfo> OwnVariables(Viewer& w) {
    Game& g = *w.game;
    return {
        {"Paused", VarType::U8, &g.Paused, true},           {"GameSides", VarType::U8, &g.GameSides, true},
        {"StartRobots", VarType::I32, &g.StartRobots, true}, {"RobotsBuilt", VarType::I32, &g.RobotsBuilt, true},
        {"BasesTaken", VarType::I32, &g.BasesTaken, true},   {"FactoriesTaken", VarType::I32, &g.FactoriesTaken, true},
        {"EndDay", VarType::I32, &g.EndDay, true},
        {"ResumeScreen", VarType::I32, &w.ResumeScreen, false}, {"OptionsReturn", VarType::I32, &w.OptionsReturn, false},
    };
}

// The insertion goes before the last entry and so relies on GameTables ending with UpgradeTable.
// The side is clamped because it indexes the array directly: a Side of 0 shows side 1's stand.
std::vector<TableInfo> Tables(Viewer& w) {
    Game& g = *w.game;
    std::vector<TableInfo> t = GameTables(g);
    // The viewer's side's stand, as the base screen shows it, before the research table as ever.
    t.insert(t.end() - 1, Table1("AssemblySlots", g.AssemblySlots[std::clamp(w.Side, 1, SideCount)], 1, AssemblyFields));
    t.push_back(InViewer(Table2("CarTable", w.CarTable, 1, CarCount, 1, CarFields)));
    t.push_back(InViewer(Table2("PanelTable", w.PanelTable, 1, PanelRecords, 1, PanelFields)));
    t.push_back(InViewer(Table2("DevPathWalls", w.DevPathWalls, 0, PathGrid - 1, 0, PathGrid - 1)));
    t.push_back(InViewer(Table2("DevPathWave", w.DevPathWave, 0, PathGrid - 1, 0, PathGrid - 1)));
    return t;
}

// FieldHashes hashes one byte for a U8 and four for anything else, so a Str entry does not belong
// in this list. Players compare those hashes by position, which makes the order part of what they
// must share.
std::vector<VarInfo> GameVariables(Game& g) {
#define GI32(n) VarInfo{#n, VarType::I32, &g.n, true}
#define GU8(n) VarInfo{#n, VarType::U8, &g.n, true}
    return {
        GI32(MapMaxX), GI32(MapMaxY), GU8(AnimA), GU8(AnimB), GU8(AnimC), GU8(AnimD), GU8(AnimE),
        GU8(Minute), GU8(Hour), GU8(Weekday), GI32(DayCount), GU8(SlowTicks),
        VarInfo{"RandomSeed", VarType::U32, &g.RandomSeed, true},
        GU8(Paused), GU8(GameSides), GI32(StartRobots), GI32(RobotsBuilt), GI32(BasesTaken),
        GI32(FactoriesTaken), GI32(EndDay),
    };
#undef GI32
#undef GU8
}

std::vector<TableInfo> GameTables(Game& g) {
    return {
        Table3("MapLayers", g.MapLayers, 0, LayerCount - 1, 1, MapSize, 1, MapSize),
        Table3("ROBOTS", g.ROBOTS, 1, SideCount, 1, SlotCount, 1, UnitFields),
        Table2("ShotTable", g.ShotTable, 1, ShotRows, 1, ShotFields),
        Table2("ExplosionTable", g.ExplosionTable, 1, ExplosionRows, 1, ExplosionFields),
        Table2("BaseTable", g.BaseTable, 1, BaseCount, 1, BuildingFields),
        Table2("FactoryTable", g.FactoryTable, 1, FactoryCount, 1, BuildingFields),
        Table2("SideStock", g.SideStock, 1, SideCount, 1, StockFields),
        Table2("PartPrice", g.PartPrice, 1, SideCount, 1, PartKinds),
        Table2("UpgradeFlags", g.UpgradeFlags, 1, SideCount, 1, UpgradeRows),
        Table2("SideCounts", g.SideCounts, 1, SideCount, 1, CountFields),
        Table2("UpgradeTable", g.UpgradeTable, 1, UpgradeRows, 1, UpgradeFields),
    };
}

int64_t ReadCell(VarType t, const void* p) {
    switch (t) {
        case VarType::I32: return *static_cast<const int32_t*>(p);
        case VarType::U8: return *static_cast<const uint8_t*>(p);
        case VarType::U32: return *static_cast<const uint32_t*>(p);
        // Text has no numeric value: it reads as 0, and WriteCell leaves it as it was.
        case VarType::Str: return 0;
    }
    return 0;
}

// The value is narrowed without a check, so 256 written to a U8 becomes 0. Callers test the range
// first, as the replay's ApplySet does with Fits.
void WriteCell(VarType t, void* p, int64_t v) {
    switch (t) {
        case VarType::I32: *static_cast<int32_t*>(p) = int32_t(v); break;
        case VarType::U8: *static_cast<uint8_t*>(p) = uint8_t(v); break;
        case VarType::U32: *static_cast<uint32_t*>(p) = uint32_t(v); break;
        case VarType::Str: break;
    }
}

int64_t ReadVar(const VarInfo& v) { return ReadCell(v.type, v.ptr); }
void WriteVar(const VarInfo& v, int64_t value) { WriteCell(v.type, v.ptr, value); }

}  // namespace tv
