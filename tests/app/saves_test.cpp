// The save file: everything the game reads again comes back, anything that is not a whole save
// of this version is refused with the running game untouched, and a slot survives a save that
// never reached its rename.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/fields.h"
#include "app/hash.h"
#include "app/reflect.h"
#include "app/saves.h"
#include "platform/user_files.h"
#include "sim/sim.h"
#include "support/null_world.h"
#include "support/testdata.h"

namespace tv::test::app {
namespace {

// The fields whose values a save must hold within what the game produces, brought there.
void MakePlayable(Viewer& w, std::mt19937& rng) {
    Game& g = *w.game;
    w.GameState = uint8_t(1 + rng() % 7);
    w.ResumeScreen = int32_t(rng() % 5);
    w.OptionsReturn = rng() % 2 ? MainMenu : GameMenu;
    w.DebugOverlay = w.DebugUnitDump = w.DebugMask = w.DebugPaths = int32_t(rng() % 2);
    for (int r = 1; r <= PanelRecords; ++r) w.PanelTable[r][PanelOpen] = int32_t(rng() % 2);
    for (uint8_t& c : w.CarPlaced) c = uint8_t(rng() % 2);
    g.MapMaxX = int32_t(rng() % (MapSize + 1));
    g.MapMaxY = int32_t(rng() % (MapSize + 1));
    g.Minute = uint8_t(rng() % 60);
    g.Hour = uint8_t(rng() % 24);
    g.Weekday = uint8_t(rng() % 8);
    g.Paused = uint8_t(rng() % 2);
    g.SharedCosmetics = uint8_t(rng() % 2);
    g.PeopleSides = uint8_t(rng() & 0x7e);
    g.GameSides = uint8_t(rng() & 0x7e);
    for (auto& side : g.UpgradeFlags)
        for (uint8_t& f : side) f = uint8_t(rng() % 2);
    for (int r = 1; r <= UpgradeRows; ++r) g.UpgradeTable[r][UpgAvail] = int32_t(rng() % 3);
    for (auto& a : g.AssemblySlots) {
        a[AsmChassis] = uint8_t(rng() % 5);
        for (int k = AsmGun1; k <= AsmGun3; ++k) a[k] = uint8_t(rng() % 7);
        a[AsmElectronics] = uint8_t(rng() % 2);
        a[AsmBiochip] = uint8_t(rng() % 2);
    }
    for (int32_t* c : {&g.DayCount, &g.StartRobots, &g.RobotsBuilt, &g.BasesTaken, &g.FactoriesTaken, &g.EndDay})
        *c = int32_t(rng() % 100000);
    g.ShotRowsUsedBelow = int32_t(rng() % (ShotRows + 1));
    // Every field of the range table within its range.
    auto within = [&rng](const SavedRange& r) { return r.lo + int64_t(rng() % uint64_t(r.hi - r.lo + 1)); };
    for (const SavedRange& r : SavedRanges) {
        for (const auto& vars : {ScalarVariables(w), OwnVariables(w)})
            for (const VarInfo& v : vars)
                if (r.field == std::string_view(v.name)) WriteVar(v, within(r));
        for (const TableInfo& t : Tables(w)) {
            if (r.field != std::string_view(t.name)) continue;
            const size_t n = size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]);
            const size_t last = size_t(t.alloc[t.dims - 1]), elem = t.type == VarType::U8 ? 1 : 4;
            for (size_t i = 0; i < n; ++i)
                if (r.index == 0 || i % last == size_t(r.index))
                    WriteCell(t.type, static_cast<uint8_t*>(t.base) + i * elem, within(r));
        }
    }
}

// Every table and variable of the world filled with values from `seed`, within what a save may hold.
void Scramble(Viewer& w, uint32_t seed) {
    std::mt19937 rng(seed);
    for (const TableInfo& t : Tables(w)) {
        const size_t n = size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]);
        const size_t elem = t.type == VarType::U8 ? 1 : 4;
        for (size_t i = 0; i < n; ++i) WriteCell(t.type, static_cast<uint8_t*>(t.base) + i * elem, int64_t(rng()));
    }
    for (const VarInfo& v : ScalarVariables(w))
        if (v.type != VarType::Str) WriteVar(v, int64_t(rng()));
    w.MapName = "карта " + std::to_string(seed) + ".map";
    w.game->LoadedMap = w.MapName;
    for (uint8_t& c : w.CarPlaced) c = uint8_t(rng());
    w.game->AssemblySlots[4][2] = uint8_t(rng());
    w.game->PathWalls[7][9] = int32_t(rng());
    w.game->PathWave[100][3] = int32_t(rng());
    w.game->ShotRowsUsedBelow = int32_t(rng() % 500);
    w.FrameCount = rng();
    w.game->TickCount = uint64_t(rng()) << 20;
    MakePlayable(w, rng);
    // A start of its own, apart from the game as it is now.
    TakeStartSnapshot(w);
    w.game->DayCount = int32_t(rng() % 100000);
}

// All that a save holds, as one string of bytes, to compare two worlds by.
std::string Contents(Viewer& w) {
    std::string s;
    auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    for (const TableInfo& t : Tables(w))
        add(t.base, size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]) * (t.type == VarType::U8 ? 1 : 4));
    for (const VarInfo& v : ScalarVariables(w)) {
        // The player's preferences stay the loading player's.
        const std::string_view n = v.name;
        if (n == "MusicOn" || n == "EffectsOn" || n == "CarsOn") continue;
        const int64_t x = v.type == VarType::Str ? 0 : ReadVar(v);
        add(&x, sizeof x);
    }
    s += w.MapName + "|" + w.game->LoadedMap + "|";
    add(w.CarPlaced, sizeof w.CarPlaced);
    add(w.game->AssemblySlots, sizeof w.game->AssemblySlots);
    add(w.game->PathWalls, sizeof w.game->PathWalls);
    add(w.game->PathWave, sizeof w.game->PathWave);
    add(&w.game->ShotRowsUsedBelow, sizeof w.game->ShotRowsUsedBelow);
    add(&w.FrameCount, sizeof w.FrameCount);
    add(&w.game->TickCount, sizeof w.game->TickCount);
    add(w.game->StartSnapshot.data(), w.game->StartSnapshot.size());
    return s;
}

uint32_t Le32(const std::vector<uint8_t>& f, size_t at) {
    // Each byte is widened to uint32_t before its shift; a plain int would overflow for a top byte
    // of 0x80 or more. The bytes 01 02 00 00 read as 0x0201, that is 513. The caller must make
    // sure that four bytes exist at `at`.
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}
void SetLe32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// The checksum sits at offset 12 and covers everything from offset 16 to the end. It has to be set
// after all other changes, and the file must hold at least 16 bytes or the subtraction wraps
// round. The version at offset 8 is outside the sum.
void FixChecksum(std::vector<uint8_t>& f) { SetLe32(f, 12, uint32_t(crc32(0L, f.data() + 16, uInt(f.size() - 16)))); }

// The file with its body unpacked, changed by `change` and packed again under a right checksum:
// what a writer of another layout would make.
std::vector<uint8_t> Repacked(const std::vector<uint8_t>& f, const std::function<void(std::vector<uint8_t>&)>& change) {
    // The header holds the summary length at 16, the unpacked body size at 20 and the packed size
    // at 24. The summary starts at 28 and the packed body follows it, so with a summary of 50
    // bytes the body starts at 78.
    const size_t summary = Le32(f, 16), bodySize = Le32(f, 20), packedSize = Le32(f, 24);
    std::vector<uint8_t> body(bodySize);
    // zlib takes the room available in this variable and puts the number of bytes written back
    // into it.
    uLongf got = bodySize;
    EXPECT_EQ(uncompress(body.data(), &got, f.data() + 28 + summary, packedSize), Z_OK);
    change(body);
    // compressBound gives the worst case, so the buffer is large enough even when a changed body
    // packs badly. compress then lowers `size` to the real length, and only that many bytes are
    // copied out.
    uLongf size = compressBound(uLong(body.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, body.data(), uLong(body.size())), Z_OK);
    std::vector<uint8_t> out(f.begin(), f.begin() + std::ptrdiff_t(28 + summary));
    out.insert(out.end(), packed.begin(), packed.begin() + std::ptrdiff_t(size));
    SetLe32(out, 20, uint32_t(body.size()));
    SetLe32(out, 24, uint32_t(size));
    // This comes last, because the two sizes just written lie inside the range that the checksum
    // covers.
    FixChecksum(out);
    return out;
}

// Where a named section of the body starts.
size_t SectionAt(const std::vector<uint8_t>& body, const std::string& name) {
    // A section starts with one byte for the length of its name and then the name itself, so
    // "CarTable" is looked for as the byte 8 followed by the eight letters. Including the length
    // keeps the search from stopping at a longer name that merely ends in the same letters.
    const std::string head = std::string(1, char(name.size())) + name;
    auto it = std::search(body.begin(), body.end(), head.begin(), head.end());
    // A missing name fails the test but does not stop it: the caller then gets the size of the
    // body as the position.
    EXPECT_NE(it, body.end()) << name;
    return size_t(it - body.begin());
}

TEST(SaveFile, EverythingSavedComesBackAndTheSummaryNamesTheGame) {
    WorldPtr a = NullWorld(), b = NullWorld();
    Scramble(*a, 1);
    a->game->DayCount = 23;
    a->game->Hour = 7;
    a->game->Minute = 4;
    a->VersionLabel = "saved by this program";
    Scramble(*b, 2);
    b->VersionLabel = "the loading program";
    ASSERT_NE(Contents(*a), Contents(*b));

    const std::vector<uint8_t> file = EncodeSave(*a);
    std::string error;
    SaveSummary s;
    ASSERT_TRUE(ReadSaveSummary(file, s, error)) << error;
    EXPECT_EQ(s.mapName, a->game->LoadedMap);
    EXPECT_EQ(s.day, 23);
    EXPECT_EQ(s.hour, 7);
    EXPECT_EQ(s.minute, 4);

    ASSERT_TRUE(LoadSave(*b, file, error)) << error;
    EXPECT_EQ(Contents(*b), Contents(*a));
    EXPECT_EQ(b->VersionLabel, "the loading program");  // the program's own, not the game's
}

// A mission in progress comes back with its number, its goals (their state and the day a hold
// began) and what it allows; a custom game saved over it leaves no goal behind.
TEST(SaveFile, AMissionKeepsItsGoalsThroughASave) {
    WorldPtr a = NullWorld(), b = NullWorld();
    Scramble(*a, 5);
    Game& g = *a->game;
    g.Mission = 5;
    for (int k = 1; k <= GoalCount; ++k)
        for (int f = 1; f <= GoalFields; ++f) g.Goals[k][f] = k * 10 + f;
    g.MissionParts = 0b100110;
    g.MissionResearch = 0b1010;
    std::string error;
    ASSERT_TRUE(LoadSave(*b, EncodeSave(*a), error)) << error;
    EXPECT_EQ(b->game->Mission, 5);
    EXPECT_EQ(std::memcmp(b->game->Goals, g.Goals, sizeof g.Goals), 0);
    EXPECT_EQ(b->game->MissionParts, 0b100110);
    EXPECT_EQ(b->game->MissionResearch, 0b1010);

    WorldPtr custom = NullWorld();
    Scramble(*custom, 6);
    ASSERT_TRUE(LoadSave(*b, EncodeSave(*custom), error)) << error;
    EXPECT_EQ(b->game->Mission, 0);
    EXPECT_EQ(b->game->Goals[1][GoalKind], 0);
}

// A field of the game or the viewer that the save neither holds nor leaves out by name would be
// lost by a load.
TEST(SaveFile, EveryFieldOfTheWorldIsSavedOrNamedAsLeftOut) {
    EXPECT_EQ(FirstUnsavedGameByte(), -1)
        << "a field of Game at this offset is in neither GameFields nor LeftOutGameFields (src/app/saves.cpp)";
    EXPECT_EQ(FirstUnsavedViewerByte(), -1)
        << "a field of Viewer at this offset is in neither ViewerFields nor LeftOutViewerFields (src/app/saves.cpp)";
}

// A save is outside input: a value no game produces is refused by the field's name, whatever the
// checksum says.
TEST(SaveFile, AValueTheGameNeverProducesIsRefusedNamingItsField) {
    struct Case {
        const char* field;
        std::function<void(Viewer&)> spoil;
    } cases[] = {
        {"GameState", [](Viewer& w) { w.GameState = 0; }},
        {"GameState", [](Viewer& w) { w.GameState = 200; }},
        {"GameState", [](Viewer& w) { w.GameState = 8; }},  // a screen with no way out
        {"ResumeScreen", [](Viewer& w) { w.ResumeScreen = 8; }},
        {"ResumeScreen", [](Viewer& w) { w.ResumeScreen = 77; }},
        {"UpgradeFlags", [](Viewer& w) { w.game->UpgradeFlags[3][7] = 200; }},
        {"UpgradeTable", [](Viewer& w) { w.game->UpgradeTable[2][UpgAvail] = 3; }},
        {"PanelTable", [](Viewer& w) { w.PanelTable[4][PanelOpen] = 2; }},
        {"Paused", [](Viewer& w) { w.game->Paused = 5; }},
        {"Speed", [](Viewer& w) { w.game->Speed = FastestSpeed + 1; }},
        {"Speed", [](Viewer& w) { w.game->Speed = SlowestSpeed - 1; }},
        {"SpeedCarry", [](Viewer& w) { w.game->SpeedCarry[1] = 2; }},
        {"MapMaxX", [](Viewer& w) { w.game->MapMaxX = MapSize + 1; }},
        {"Hour", [](Viewer& w) { w.game->Hour = 24; }},
        {"GameSides", [](Viewer& w) { w.game->GameSides = 1; }},
        {"AssemblySlots", [](Viewer& w) { w.game->AssemblySlots[2][AsmChassis] = 9; }},
        {"RobotsBuilt", [](Viewer& w) { w.game->RobotsBuilt = -3; }},
        {"CarPlaced", [](Viewer& w) { w.CarPlaced[12] = 3; }},
    };
    for (const Case& c : cases) {
        WorldPtr a = NullWorld(), b = NullWorld();
        a->GameState = MapView;
        c.spoil(*a);
        std::string error;
        SaveSummary summary;
        const std::vector<uint8_t> file = EncodeSave(*a);
        EXPECT_FALSE(CheckSave(file, summary, error)) << c.field;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        b->game->DayCount = 11;
        EXPECT_FALSE(LoadSave(*b, file, error));
        EXPECT_EQ(b->game->DayCount, 11);  // the running game untouched
    }
}

// Every line of the range table, one value below its range and one above (where the field's
// type holds them), in the first cell it covers: the save is refused naming the field.
TEST(SaveFile, EveryFieldOfTheRangeTableOutsideItsRangeIsRefusedByName) {
    for (const SavedRange& r : SavedRanges) {
        for (const int64_t value : {r.lo - 1, r.hi + 1}) {
            WorldPtr w = NullWorld();
            w->GameState = MapView;
            void* cell = nullptr;
            VarType type = VarType::I32;
            for (const auto& vars : {ScalarVariables(*w), OwnVariables(*w)})
                for (const VarInfo& v : vars)
                    if (r.field == std::string_view(v.name)) cell = v.ptr, type = v.type;
            for (const TableInfo& t : Tables(*w))
                if (r.field == std::string_view(t.name)) {
                    int idx[3] = {t.lo[0], t.lo[1], t.lo[2]};
                    if (r.index != 0) idx[t.dims - 1] = r.index;
                    cell = t.At(idx), type = t.type;
                }
            if (std::string_view(r.field) == "ShotRowsUsedBelow") cell = &w->game->ShotRowsUsedBelow;
            ASSERT_NE(cell, nullptr) << r.field << ": the range table names no field of the save";
            const int64_t lowest = type == VarType::I32 ? INT32_MIN : 0;
            const int64_t highest = type == VarType::U8 ? 255 : type == VarType::U32 ? int64_t(UINT32_MAX) : INT32_MAX;
            if (value < lowest || value > highest) continue;
            WriteCell(type, cell, value);
            std::string error;
            SaveSummary summary;
            EXPECT_FALSE(CheckSave(EncodeSave(*w), summary, error)) << r.field << " = " << value;
            EXPECT_NE(error.find(std::string("поля ") + r.field + ")"), std::string::npos) << r.field << " = " << value << ": " << error;
        }
    }
}

// The speed goes with the game into a save, outside the game hash: no rule reads it, and a
// replay holds the steps it paced.
TEST(SaveFile, TheSpeedIsSavedWithTheGameOutsideItsHash) {
    WorldPtr a = NullWorld(), b = NullWorld();
    a->GameState = MapView;
    const uint64_t hash = GameHash(*a->game);
    a->game->Speed = SlowestSpeed;
    a->game->SpeedCarry[int(PacedClock::Tick)] = 1;
    EXPECT_EQ(GameHash(*a->game), hash);
    std::string error;
    ASSERT_TRUE(LoadSave(*b, EncodeSave(*a), error)) << error;
    EXPECT_EQ(b->game->Speed, SlowestSpeed);
    EXPECT_EQ(b->game->SpeedCarry[int(PacedClock::Tick)], 1);
}

// The player's music, effects and cars are his own: a save made by another never changes them.
TEST(SaveFile, ALoadLeavesThePlayersPreferencesAsTheyWere) {
    WorldPtr a = NullWorld(), b = NullWorld();
    a->GameState = MapView;
    a->MusicOn = a->EffectsOn = a->CarsOn = 1;
    b->MusicOn = b->EffectsOn = b->CarsOn = 0;
    std::string error;
    ASSERT_TRUE(LoadSave(*b, EncodeSave(*a), error)) << error;
    EXPECT_EQ(b->MusicOn, 0);
    EXPECT_EQ(b->EffectsOn, 0);
    EXPECT_EQ(b->CarsOn, 0);
}

TEST(SaveFile, ASaveFromTheSlotScreenResumesTheGameScreen) {
    WorldPtr a = NullWorld(), b = NullWorld();
    a->GameState = SaveScreen;
    std::string error;
    // The second argument is the screen written to the save in place of the one the world is on.
    // The source world must stay on its own screen, which the last check confirms.
    ASSERT_TRUE(LoadSave(*b, EncodeSave(*a, ResearchScreen), error)) << error;
    EXPECT_EQ(b->GameState, ResearchScreen);
    EXPECT_EQ(a->GameState, SaveScreen);
}

TEST(SaveFile, AnythingButAWholeSaveOfThisVersionIsRefusedAndTheGameUntouched) {
    WorldPtr source = NullWorld();
    Scramble(*source, 3);
    const std::vector<uint8_t> good = EncodeSave(*source);
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    auto cut = [&good](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    auto flipped = [&good](size_t at) {
        std::vector<uint8_t> f = good;
        f[at] ^= 0x40;
        return f;
    };
    std::vector<uint8_t> otherVersion = good;
    SetLe32(otherVersion, 8, SaveFormatVersion + 1);
    FixChecksum(otherVersion);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // A header whose sizes say another file, under a right checksum; bytes after the packed body
    // that the header counts.
    auto resized = [&good](size_t at, int by, size_t extra) {
        std::vector<uint8_t> f = good;
        f.insert(f.end(), extra, 0x5a);
        SetLe32(f, at, uint32_t(int64_t(Le32(f, at)) + by));
        FixChecksum(f);
        return f;
    };

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;  // a part of the message
        bool header = true;  // found out from the header alone (the slot list says so too)
    };
    std::vector<Case> cases = {
        {"empty", {}, "пуст"},
        {"a few bytes", cut(5), "не сохранение"},
        {"cut inside the header", cut(20), "обрезан"},
        {"cut inside the body", cut(good.size() / 2), "обрезан"},
        {"one byte short", cut(good.size() - 1), "обрезан"},
        {"a byte more", longer, "лишние"},
        {"a summary size too large", resized(16, 3, 0), "размеры в заголовке"},
        {"a summary size too small", resized(16, -2, 0), "размеры в заголовке"},
        {"a packed size too large", resized(24, 9, 0), "размеры в заголовке"},
        {"a packed size too small", resized(24, -9, 0), "размеры в заголовке"},
        {"a packed size too small by the bytes after it", resized(24, -1, 4), "размеры в заголовке"},
        {"bytes after the packed body, counted", resized(24, 6, 6), "лишние", false},
        {"a picture", bytes("\x89PNG\r\n\x1a\n and the rest of a picture"), "не сохранение"},
        {"a text", bytes("[game]\nmusic=1\n"), "не сохранение"},
        {"another version", otherVersion, "другой версии"},
        {"a changed summary byte", flipped(30), "контрольная сумма"},
        {"a changed body byte", flipped(good.size() - 10), "контрольная сумма"},
        {"a changed checksum", flipped(13), "контрольная сумма"},
        {"a section missing", Repacked(good, [](std::vector<uint8_t>& b) {
             const size_t at = SectionAt(b, "ShotTable"), end = SectionAt(b, "ExplosionTable");
             b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(end));
         }), "нет поля ShotTable", false},
        {"a table of another size", Repacked(good, [](std::vector<uint8_t>& b) {
             const size_t at = SectionAt(b, "CarTable") + 1 + 8;
             b[at] ^= 4;
         }), "размер поля CarTable", false},
        {"the body cut short", Repacked(good, [](std::vector<uint8_t>& b) { b.resize(b.size() / 3); }), "повреждён", false},
        {"a timer due far ahead", Repacked(good, [](std::vector<uint8_t>& b) {
             const size_t at = SectionAt(b, "Timers") + 1 + 6 + 4;
             b[at + 7] = 0x7f;
         }), "таймеров", false},
        {"a music file outside the game's", Repacked(good, [](std::vector<uint8_t>& b) {
             const size_t at = SectionAt(b, "MusicFile") + 1 + 9;
             const std::string name = "../../etc/passwd";
             b[at] = uint8_t(name.size());
             b.insert(b.begin() + std::ptrdiff_t(at + 4), name.begin(), name.end());
         }), "музыки", false},
    };
    // A whole file around a start that is not a whole game.
    WorldPtr badStart = NullWorld();
    Scramble(*badStart, 9);
    badStart->game->StartSnapshot.assign(40, 7);
    cases.push_back({"a damaged start of the game", EncodeSave(*badStart), "начало игры", false});

    WorldPtr running = NullWorld();
    Scramble(*running, 4);
    const std::string before = Contents(*running);
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadSave(*running, c.file, error)) << c.what;
        SaveSummary checked;
        std::string checkError;
        EXPECT_FALSE(CheckSave(c.file, checked, checkError)) << c.what;
        EXPECT_EQ(checkError, error) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(Contents(*running), before) << c.what;
        SaveSummary s;
        std::string summaryError;
        EXPECT_EQ(ReadSaveSummary(c.file, s, summaryError), !c.header) << c.what;
    }

    // The slot screen shows the reason in the game's language: in English no Russian is left,
    // and the field a reason names keeps its name.
    std::ifstream mo(BuiltDataFolder() + "/locale/en/LC_MESSAGES/tarvoss.mo", std::ios::binary);
    const std::vector<uint8_t> catalogue((std::istreambuf_iterator<char>(mo)), std::istreambuf_iterator<char>());
    WorldPtr english = NullWorld();
    std::string err;
    ASSERT_TRUE(english->Language.Load(catalogue, err)) << err;
    auto cyrillic = [](const std::string& t) {
        return std::any_of(t.begin(), t.end(), [](char ch) { return uint8_t(ch) >= 0xd0 && uint8_t(ch) <= 0xd4; });
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadSave(*english, c.file, error)) << c.what;
        EXPECT_FALSE(error.empty() || cyrillic(error)) << c.what << ": " << error;
        for (const char* field : {"ShotTable", "CarTable"}) {
            if (std::string_view(c.reason).find(field) == std::string_view::npos) continue;
            EXPECT_NE(error.find(field), std::string::npos) << c.what << ": " << error;
        }
    }
}

class SaveSlots : public ::testing::Test {
protected:
    // Each test gets a fixture of its own, and so an empty slot folder of its own. A second world
    // made inside a test must be given the same folder before it can see these slots.
    void SetUp() override { w->SaveFolder = folder.str(); }
    test::TempFolder folder{"slots"};
    WorldPtr w = NullWorld();
};

TEST_F(SaveSlots, ASaveCutOffBeforeItsRenameLeavesTheOldOne) {
    Scramble(*w, 5);
    w->game->DayCount = 11;
    const std::string old = Contents(*w);
    std::string error;
    ASSERT_TRUE(SaveToSlot(*w, 3, error)) << error;

    // The next save of the slot is written out but the program dies before the rename.
    WorldPtr next = NullWorld();
    Scramble(*next, 6);
    next->game->DayCount = 12;
    const std::vector<uint8_t> file = EncodeSave(*next);
    ASSERT_FALSE(WriteTempFile(SaveSlotPath(*w, 3), file.data(), file.size(), error).empty()) << error;

    ReadSaveSlots(*w);
    EXPECT_NE(w->SlotLines[3][1].find("день 11"), std::string::npos) << w->SlotLines[3][1];
    WorldPtr loaded = NullWorld();
    loaded->SaveFolder = folder.str();
    ASSERT_TRUE(LoadFromSlot(*loaded, 3, error)) << error;
    EXPECT_EQ(Contents(*loaded), old);

    // A later save goes through over the left-over temporary file.
    next->SaveFolder = folder.str();
    ASSERT_TRUE(SaveToSlot(*next, 3, error)) << error;
    ASSERT_TRUE(LoadFromSlot(*loaded, 3, error)) << error;
    EXPECT_EQ(loaded->game->DayCount, 12);
}

// Two games (two processes) saving one slot over and over, a link planted at a temporary name
// beside it: every save that says it succeeded left a whole save, the slot loads after each one
// and at the end, and the link's target is untouched.
TEST_F(SaveSlots, TwoGamesSavingOneSlotAreToldTheTruthAndLeaveALoadableSave) {
    const std::filesystem::path slot = SaveSlotPath(*w, 4);
    test::WriteBytes(folder.path() / "victim", {'k', 'e', 'e', 'p'});
    for (const char* planted : {"slot4.sav.tmp", "slot4.sav.XXXXXX"})
        std::filesystem::create_symlink(folder.path() / "victim", folder.path() / planted);
    constexpr int Rounds = 6;
    auto saveInALoop = [this](uint32_t seed, int32_t day) {
        WorldPtr game = NullWorld();
        Scramble(*game, seed);
        game->game->DayCount = day;
        game->SaveFolder = folder.str();
        int untrue = 0;
        for (int i = 0; i < Rounds; ++i) {
            std::string error;
            WorldPtr check = NullWorld();
            check->SaveFolder = folder.str();
            // A save said done is one the slot holds whole, this game's or the other's.
            if (SaveToSlot(*game, 4, error) && !LoadFromSlot(*check, 4, error)) ++untrue;
        }
        return untrue;
    };
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) ::_exit(std::min(saveInALoop(11, 111), 100));
    const int here = saveInALoop(12, 222);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves said done in the other game whose slot did not load";
    EXPECT_EQ(here, 0) << "saves said done in this game whose slot did not load";

    WorldPtr loaded = NullWorld();
    loaded->SaveFolder = folder.str();
    std::string error;
    ASSERT_TRUE(LoadFromSlot(*loaded, 4, error)) << error;
    EXPECT_TRUE(loaded->game->DayCount == 111 || loaded->game->DayCount == 222) << loaded->game->DayCount;
    EXPECT_FALSE(std::filesystem::is_symlink(slot));
    std::ifstream victim(folder.path() / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
    // Nothing left over but the links planted.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        files += e.path().filename().string().rfind("slot4.sav", 0) == 0;
    EXPECT_EQ(files, 3);
}

TEST_F(SaveSlots, SlotsListWhatTheyHoldAndRefuseWhatTheyCannot) {
    w->game->LoadedMap = "дуэль.map";
    w->game->DayCount = 5;
    w->game->Hour = 9;
    w->game->Minute = 2;
    std::string error;
    ASSERT_TRUE(SaveToSlot(*w, 1, error)) << error;
    test::WriteBytes(SaveSlotPath(*w, 2), {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    ReadSaveSlots(*w);
    EXPECT_EQ(w->SlotLines[1][0], "1. дуэль");
    EXPECT_EQ(w->SlotLines[1][1].rfind("день 5, 09:02   сохранено ", 0), 0u) << w->SlotLines[1][1];
    EXPECT_EQ(w->SlotLines[2][0], "2. не читается");
    EXPECT_EQ(w->SlotLines[2][1], "это не сохранение игры");
    for (int k = 3; k <= SaveSlotCount; ++k) {
        EXPECT_EQ(w->SlotLines[k][0], std::to_string(k) + ". пусто");
        EXPECT_EQ(w->SlotLines[k][1], "");
    }

    const struct {
        int slot;
        const char* reason;
    } refused[] = {{4, "ячейка 4 пуста"}, {0, "нет ячейки 0"}, {SaveSlotCount + 1, "нет ячейки 9"}, {2, "не сохранение"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(LoadFromSlot(*w, r.slot, error)) << r.slot;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(SaveToSlot(*w, 0, error));
}

// The day's autosave holds the game as it was when the day came, though the game went on while
// the file was packed and written; a write that fails is reported when it is waited for, and the
// next autosave tries the same file again.
TEST_F(SaveSlots, TheDaysAutosaveHoldsTheGameOfItsDayAndAFailureTriesTheFileAgain) {
    Scramble(*w, 8);
    w->GameState = MapView;
    w->GameRunning = 1;
    w->AutosaveMode = AutosaveEvery::Day;
    w->AutosaveNext = 2;
    w->AutosaveDay = w->game->DayCount - 1;
    const std::string due = Contents(*w);
    const int32_t day = w->game->DayCount;
    AutosaveWhenDue(*w);
    // The game goes on at once, long before the packing is done.
    w->game->DayCount = day + 1;
    w->game->ROBOTS[2][7][Life] ^= 1;
    FinishAutosave(*w);
    WorldPtr loaded = NullWorld();
    loaded->SaveFolder = folder.str();
    std::string error;
    ASSERT_TRUE(LoadFromAutosave(*loaded, 2, error)) << error;
    EXPECT_EQ(loaded->game->DayCount, day) << "the day the autosave came, not the one after";
    EXPECT_EQ(Contents(*loaded), due);
    EXPECT_EQ(w->AutosaveNext, 3);

    // A save folder under a plain file: nothing can be written there.
    test::WriteBytes(folder.path() / "plain", {'x'});
    w->SaveFolder = (folder.path() / "plain" / "saves").string();
    w->GameState = MapView;
    w->GameRunning = 1;
    w->AutosaveMode = AutosaveEvery::Day;
    w->AutosaveDay = w->game->DayCount - 1;
    testing::internal::CaptureStderr();
    AutosaveWhenDue(*w);
    FinishAutosave(*w);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("tarvoss: autosave failed: ", 0), 0u) << said;
    EXPECT_EQ(w->AutosaveNext, 3) << "the failed file is the next one again";
    w->SaveFolder = folder.str();
    w->AutosaveDay = w->game->DayCount - 1;
    AutosaveWhenDue(*w);
    FinishAutosave(*w);
    EXPECT_TRUE(std::filesystem::exists(AutosavePath(*w, 3)));
    EXPECT_FALSE(std::filesystem::exists(AutosavePath(*w, 1)));
}

TEST(Restart, GoesBackToTheSnapshotAndKeepsIt) {
    WorldPtr w = NullWorld();
    EXPECT_FALSE(RestartGame(*w));  // no game started: nothing happens
    Scramble(*w, 7);
    w->game->StartSnapshot.clear();
    TakeStartSnapshot(*w);
    const std::string start = Contents(*w);
    const std::vector<uint8_t> snapshot = w->game->StartSnapshot;
    Scramble(*w, 8);
    w->game->StartSnapshot = snapshot;
    ASSERT_TRUE(RestartGame(*w));
    EXPECT_EQ(Contents(*w), start);
    EXPECT_EQ(w->game->StartSnapshot, snapshot);  // a second restart goes back to the same start
}

}  // namespace
}  // namespace tv::test::app
