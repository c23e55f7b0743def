// The game hash: every byte of the game that a save holds changes it, no field of a viewer does.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/fields.h"
#include "app/hash.h"
#include "app/reflect.h"
#include "support/null_world.h"

namespace tv::test::app {
namespace {

// The bytes of the game that its save holds, as (start, size) pieces.
class SavedBytes {
public:
    struct Piece {
        uint8_t* at;
        size_t size;
    };
    std::vector<Piece> pieces;
    void Fixed(const char*, void* p, size_t count, size_t elem) { Add(p, count * elem); }
    void Flags(const char*, bool*, size_t) {}
    void Text(const char*, std::string& s) { Add(s.data(), s.size()); }
    template <typename T>
    void Skip(T&) {}
    bool HasMission(const Game& g) const { return g.Mission != 0; }

private:
    void Add(void* p, size_t n) {
        if (n > 0) pieces.push_back({static_cast<uint8_t*>(p), n});
    }
};

void Fill(Game& g, uint32_t seed) {
    std::mt19937 rng(seed);
    for (const TableInfo& t : GameTables(g)) {
        const size_t n = size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]) * (t.type == VarType::U8 ? 1 : 4);
        auto* b = static_cast<uint8_t*>(t.base);
        for (size_t i = 0; i < n; i += 97) b[i] = uint8_t(rng());
    }
    for (const VarInfo& v : GameVariables(g)) WriteVar(v, int64_t(rng()));
    g.LoadedMap = "дуэль.map";
}

TEST(GameHash, EveryByteOfTheSavedGameChangesItAndNothingElseDoes) {
    WorldPtr w = NullWorld();
    Game& g = *w->game;
    Fill(g, 7);
    SavedBytes saved;
    GameFields(saved, g);
    size_t total = 0;
    for (const auto& p : saved.pieces) total += p.size;
    ASSERT_GT(total, sizeof g.MapLayers);

    const uint64_t before = GameHash(g);
    EXPECT_EQ(GameHash(g), before);
    std::mt19937_64 rng(11);
    for (int trial = 0; trial < 400; ++trial) {
        // Small pieces as often as the large ones: every field is reached.
        const auto& p = saved.pieces[size_t(rng() % saved.pieces.size())];
        uint8_t& b = p.at[size_t(rng() % p.size)];
        const uint8_t old = b;
        b = uint8_t(old ^ (1u << (rng() % 8)));
        EXPECT_NE(GameHash(g), before) << "a byte at offset " << (p.at - reinterpret_cast<uint8_t*>(&g));
        b = old;
    }
    EXPECT_EQ(GameHash(g), before);
    // What the save leaves out (the upkeep's and the search's records of one pass) is no part of it.
    g.SeenValid = 1;
    g.TargetEpoch = 99;
    g.TargetBlockMark[3][4] = 5;
    g.PlainTargetSearch = true;
    EXPECT_EQ(GameHash(g), before);
}

// In a mission its goals and rules are part of the game: each changes the hash. A game without a
// mission hashes as ever: the committed replays of custom games hold it.
TEST(GameHash, AMissionsGoalsAndRulesChangeIt) {
    WorldPtr w = NullWorld();
    Game& g = *w->game;
    Fill(g, 9);
    const uint64_t custom = GameHash(g);
    g.Mission = 2;
    const uint64_t mission = GameHash(g);
    EXPECT_NE(mission, custom);
    for (int32_t* f : {&g.Goals[1][GoalState], &g.Goals[8][GoalSince], &g.MissionParts, &g.MissionResearch}) {
        const int32_t old = *f;
        *f = old + 1;
        EXPECT_NE(GameHash(g), mission);
        *f = old;
    }
    EXPECT_EQ(GameHash(g), mission);
}

TEST(GameHash, NoViewerFieldChangesIt) {
    WorldPtr w = NullWorld();
    Fill(*w->game, 3);
    const uint64_t before = GameHash(*w->game);
    std::mt19937 rng(5);
    for (const TableInfo& t : Tables(*w))
        if (!t.inGame) {
            const size_t n = size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]);
            const size_t elem = t.type == VarType::U8 ? 1 : 4;
            for (size_t i = 0; i < n; ++i) WriteCell(t.type, static_cast<uint8_t*>(t.base) + i * elem, int64_t(rng()));
        }
    for (const auto& vars : {ScalarVariables(*w), OwnVariables(*w)})
        for (const VarInfo& v : vars)
            if (!v.inGame && v.type != VarType::Str) WriteVar(v, int64_t(rng()));
    w->MapName = "другая.map";
    w->CosmeticSeed = 12345;
    for (uint8_t& c : w->CarPlaced) c = uint8_t(rng());
    EXPECT_EQ(GameHash(*w->game), before);
}

// The save and the hash read the game through one list, which must be the game's part of the
// runner's named variables in their order (a field moved between the two would be missed).
TEST(GameHash, TheGameListsAreTheGamePartOfTheRunnersLists) {
    WorldPtr w = NullWorld();
    std::vector<std::string> fromRunner, fromGame;
    for (const auto& vars : {ScalarVariables(*w), OwnVariables(*w)})
        for (const VarInfo& v : vars)
            if (v.inGame) fromRunner.push_back(v.name);
    for (const VarInfo& v : GameVariables(*w->game)) fromGame.push_back(v.name);
    EXPECT_EQ(fromGame, fromRunner);
    std::vector<std::string> tablesRunner, tablesGame;
    for (const TableInfo& t : Tables(*w))
        if (t.inGame && std::string(t.name) != "AssemblySlots") tablesRunner.push_back(t.name);
    for (const TableInfo& t : GameTables(*w->game)) tablesGame.push_back(t.name);
    EXPECT_EQ(tablesGame, tablesRunner);
}

}  // namespace
}  // namespace tv::test::app
