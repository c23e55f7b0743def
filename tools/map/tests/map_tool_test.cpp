/*
 * Tests the map tool from recipe text to finished map set. Most tests parse a recipe, let
 * GenerateMap fill a fresh world and then compare its tables with the documented layout or hand
 * them to CheckMap, which returns a list of problems that is empty for a sound map. Others spoil a
 * good map, fill the tables with garbage or extreme numbers, or feed the parser values that must
 * be refused. The tests of shipped recipes build them from the recipe folder, and the one on the
 * data folder compares the sets already written there with a new build, so it needs the build step
 * to have run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "check.h"
#include "generate.h"
#include "mapset.h"
#include "overview.h"
#include "probe.h"
#include "platform/disk_files.h"
#include "recipe.h"
#include "world/mapfiles.h"

using namespace tv;
using namespace tvmap;

namespace {

// A small two-side map with every product kind: quick to build, and it uses every part of the
// generator.
const char* SmallRecipe = R"({
  "name": "small.map", "size": [60, 56], "seed": 77, "border": 2,
  "ground": {"scale": 14},
  "lakes": {"count": 2, "radius": [2, 4]},
  "lava": {"count": 1, "radius": [2, 3]},
  "rivers": [{"from": [30, 3], "to": [30, 53], "width": 1, "ford_every": 9}],
  "forests": {"count": 6, "radius": [2, 4], "density": 0.7},
  "ridges": {"count": 2, "length": [8, 12], "pass_every": 6},
  "towns": [{"at": [36, 20], "size": [11, 11], "storeys": [2, 4]}],
  "props": 30,
  "sides": [
    {"side": 1, "bases": [[10, 10]], "towers_per_base": 2, "robots": 3,
     "factories": [{"kinds": [1, 5], "ring": [6, 9]}]},
    {"side": 3, "bases": [[50, 46]], "towers_per_base": 2, "robots": 3,
     "factories": [{"kinds": [1, 5], "ring": [6, 9]}]}
  ],
  "neutral": {"owner": 7, "bases": [[24, 30]],
    "factories": [{"kinds": [2, 3, 4, 6, 7, 8, 9, 10, 11, 12], "near": [28, 28], "ring": [4, 14]}]}
})";

// Builds in memory and writes no file. A refusal by the parser or the generator leaves as an
// exception and fails the calling test.
WorldPtr Build(const std::string& text) {
    WorldPtr w = NewWorld();
    GenerateMap(ParseRecipe(text), *w);
    return w;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& p : v) s += p + "\n";
    return s;
}

// A folder for one test, removed by the destructor even when an ASSERT leaves the test early. It
// has to be created inside a running test, because current_test_info() is null outside one.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("tvmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name, so old files
        // cannot pass for new ones.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Copies the four map tables and the two map sizes and leaves the rest of the target world as
// NewWorld made it. The sizeof expressions count on the members being real arrays; were one turned
// into a pointer, just the pointer's size would be copied.
void CopyMap(const Viewer& from, Viewer& to) {
    std::memcpy(to.game->MapLayers, from.game->MapLayers, sizeof from.game->MapLayers);
    std::memcpy(to.game->ROBOTS, from.game->ROBOTS, sizeof from.game->ROBOTS);
    std::memcpy(to.game->BaseTable, from.game->BaseTable, sizeof from.game->BaseTable);
    std::memcpy(to.game->FactoryTable, from.game->FactoryTable, sizeof from.game->FactoryTable);
    to.game->MapMaxX = from.game->MapMaxX;
    to.game->MapMaxY = from.game->MapMaxY;
}

// Compares the encoded form of the tables plus the map sizes, so a difference that the encoders do
// not write goes unnoticed.
bool SameTables(const Viewer& a, const Viewer& b) {
    return EncodeLayers(*a.game) == EncodeLayers(*b.game) && EncodeRobots(*a.game) == EncodeRobots(*b.game) && EncodeBases(*a.game) == EncodeBases(*b.game) &&
           EncodeFactories(*a.game) == EncodeFactories(*b.game) && a.game->MapMaxX == b.game->MapMaxX && a.game->MapMaxY == b.game->MapMaxY;
}

}  // namespace

TEST(MapRecipe, RejectsBadRecipes) {
    const char* cases[] = {
        "{",                                                           // not JSON
        R"({"size": [80, 80]})",                                       // no name
        R"({"name": "a/b.map"})",                                      // a path, not a name
        R"({"name": "..\\..\\x.map"})",                              // a path to the game
        R"({"name": ".."})",
        R"({"name": "a\u0000b.map"})",
        R"({"name": "a.map", "size": [10, 80]})",                      // too small
        R"({"name": "a.map", "size": [80, 501]})",                     // beyond the storage
        R"({"name": "a.map", "sides": [{"side": 7, "bases": [[9, 9]]}]})",
        R"({"name": "a.map", "neutral": {"owner": 4}})",               // a side, not a neutral owner
        R"({"name": "a.map", "neutral": {"factories": [{"kind": 13, "near": [9, 9]}]}})",
        R"({"name": "a.map", "robots": [{"side": 2, "at": [9, 9], "guns": [1, 2, 3, 4]}]})",
        R"({"name": "a.map", "ground": {"sand": 0.6, "lowland": 0.6}})",
        R"({"name": "a.map", "forest": {"count": 3}})",                  // misspelt key
        R"({"name": "a.map", "forests": {"count": 100000000}})",          // would take for ever
        R"({"name": "a.map", "ridges": {"width": 0}})",
        R"([1, 2])",
    };
    // The type matters: errors of the JSON library are not runtime_errors, so this also shows that
    // ParseRecipe converts them. The ground case gives 0.6 + 0.6 plus the default stone share 0.2,
    // which is 1.4 and above the limit of 1.
    for (const char* c : cases) EXPECT_THROW(ParseRecipe(c), std::runtime_error) << c;
}

// These recipes keep all the limits of ParseRecipe, so the exception has to come from GenerateMap,
// which sees how things lie on the map. In the third case the base at (20, 20) has its entrance
// one cell lower in x, at (19, 20), just where the robot is put.
TEST(MapGenerate, RefusesBuildingsThatDoNotFit) {
    const char* cases[] = {
        // two bases on one another
        R"({"name": "a.map", "size": [60, 60], "sides": [{"side": 1, "bases": [[20, 20], [22, 21]]}]})",
        // a base on the edge
        R"({"name": "a.map", "size": [60, 60], "sides": [{"side": 1, "bases": [[3, 20]]}]})",
        // a robot on a base's entrance
        R"({"name": "a.map", "size": [60, 60], "sides": [{"side": 1, "bases": [[20, 20]], "robots": 0}],
            "robots": [{"side": 1, "at": [19, 20]}]})",
        // a computer robot with a demolition order and no A-bomb
        R"({"name": "a.map", "size": [60, 60], "sides": [{"side": 2, "bases": [[20, 20]], "robots": 0}],
            "robots": [{"side": 2, "at": [30, 30], "guns": [1], "order": 6}]})",
    };
    for (const char* c : cases) {
        // A new world for each case, so that nothing a refused build has already placed can
        // influence the next.
        WorldPtr w = NewWorld();
        EXPECT_THROW(GenerateMap(ParseRecipe(c), *w), std::runtime_error) << c;
    }
}

TEST(MapGenerate, SmallMapPassesTheCheck) {
    WorldPtr w = Build(SmallRecipe);
    EXPECT_EQ(w->game->MapMaxX, 60);
    EXPECT_EQ(w->game->MapMaxY, 56);
    std::vector<std::string> problems = CheckMap(*w);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The same recipe must give equal tables on a second build, which fails as soon as the generator
// draws on anything but the recipe and its seed.
TEST(MapGenerate, SameRecipeSameMapOtherSeedOtherMap) {
    WorldPtr a = Build(SmallRecipe), b = Build(SmallRecipe);
    EXPECT_TRUE(SameTables(*a, *b));
    std::string other = SmallRecipe;
    // The 10 is the length of the text "seed": 77 with its quotes, colon and space. If the seed in
    // SmallRecipe changes, both the search text and this length must follow.
    other.replace(other.find("\"seed\": 77"), 10, "\"seed\": 78");
    WorldPtr c = Build(other);
    EXPECT_NE(EncodeLayers(*a->game), EncodeLayers(*c->game));
}

TEST(MapGenerate, BuildingsAreMarkedAsDocumented) {
    WorldPtr w = Build(SmallRecipe);
    const Viewer& m = *w;
    int bases = 0;
    for (int k = 1; k <= BaseCount; ++k) {
        // Table rows count from 1, and owner 0 marks a free row.
        if (m.game->BaseTable[k][BldOwner] == 0) continue;
        ++bases;
        int bx = m.game->BaseTable[k][BldX], by = m.game->BaseTable[k][BldY];
        // The code on exactly one cell, since every cell holding it draws the building.
        int holders = 0;
        // Scans the whole storage, not just the 60 x 56 map, so a stray copy of the code beyond
        // the map's edge is counted too.
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y) holders += m.game->MapLayers[Occupant][x][y] == BaseCode + k;
        EXPECT_EQ(holders, 1);
        EXPECT_EQ(m.game->MapLayers[Occupant][bx][by], BaseCode + k);
        for (const auto& d : BaseFootprint) {
            // Reserved and walled: the path search walks round, shots fly on (Mask 11 and a code
            // of 999999 or more), nothing is drawn there.
            EXPECT_EQ(m.game->MapLayers[Occupant][bx + d[0]][by + d[1]], Reserved);
            EXPECT_EQ(m.game->MapLayers[Mask][bx + d[0]][by + d[1]], 11);
            // No picture in front of the building's own cell, which would paint over it.
            if (d[0] + d[1] >= 0) {
                EXPECT_EQ(m.game->MapLayers[Object][bx + d[0]][by + d[1]], 0);
            }
        }
        // The entrance is the cell at x - 1. It must have neither an occupant nor a mask, and the
        // next cell in y must be unoccupied, so that a robot can get in.
        EXPECT_EQ(m.game->MapLayers[Occupant][bx - 1][by], 0);
        EXPECT_EQ(m.game->MapLayers[Mask][bx - 1][by], 0);
        EXPECT_EQ(m.game->MapLayers[Occupant][bx - 1][by + 1], 0);
    }
    // One base for each of the two sides and one neutral base.
    EXPECT_EQ(bases, 3);
    std::set<int> kinds;
    for (int k = 1; k <= FactoryCount; ++k) {
        if (m.game->FactoryTable[k][BldOwner] == 0) continue;
        int fx = m.game->FactoryTable[k][BldX], fy = m.game->FactoryTable[k][BldY], kind = m.game->FactoryTable[k][FactProduct];
        kinds.insert(kind);
        EXPECT_EQ(m.game->MapLayers[Occupant][fx][fy], FactoryCode + k);
        EXPECT_EQ(m.game->MapLayers[Object][fx][fy], ObjHall(kind));
        EXPECT_EQ(m.game->MapLayers[Mask][fx][fy], 11);
        // The cell at y + 1 is where a factory is captured, so it has to stay open.
        EXPECT_EQ(m.game->MapLayers[Occupant][fx][fy + 1], 0);
        EXPECT_EQ(m.game->MapLayers[Mask][fx][fy + 1], 0);
    }
    // The sides make kinds 1 and 5, the neutral group the other ten. The set drops the repeats of
    // 1 and 5, so 12 means that each kind is present.
    EXPECT_EQ(kinds.size(), 12u);
}

TEST(MapGenerate, UnitRecordsAreCompleteAndOnTheirCells) {
    WorldPtr w = Build(SmallRecipe);
    int robots = 0, towers = 0;
    // Sides 1 and 3 are the two sides that SmallRecipe names.
    for (int s : {1, 3})
        for (int n = 1; n <= SlotCount; ++n) {
            const int32_t* u = w->game->ROBOTS[s][n];
            if (u[Life] <= 0) continue;
            // An occupant code joins side and slot in one number, with slots counted from 1: slot
            // 1 of side 3 is 2 * SlotCount + 1. The test holds the record and the map to each
            // other, since a unit is stored in both.
            EXPECT_EQ(w->game->MapLayers[Occupant][u[X]][u[Y]], (s - 1) * SlotCount + n);
            EXPECT_EQ(u[MaxLife], 100);
            EXPECT_EQ(u[HomeX], u[X]);
            EXPECT_EQ(u[HomeY], u[Y]);
            EXPECT_EQ(u[TargetX], u[X]);
            EXPECT_EQ(u[TargetY], u[Y]);
            // A side's slots are split: those up to RobotSlots hold robots and the ones above hold
            // guard towers, so the slot number alone tells the two apart.
            if (n <= RobotSlots) {
                ++robots;
                EXPECT_EQ(u[R], 1);
                EXPECT_EQ(u[TurretR], 1);
                // Indexed by the chassis in Foot. Entry 0 is a filler, since a Foot of 0 belongs
                // to towers.
                const int speed[5] = {0, 10, 5, 20, 10};
                EXPECT_EQ(u[Speed], speed[u[Foot]]);
                EXPECT_GE(u[Gun1], 1);
                if (s == 1) {
                    EXPECT_EQ(u[Order], OrderHold);
                }
                if (s == 1 && u[Foot] == PartAntigrav) {
                    EXPECT_EQ(u[Gun2], 0);  // no load research yet
                }
                // Orders are drawn from 1 to 5 for a computer side, while side 1 holds its
                // position until told otherwise.
                if (s != 1) {
                    EXPECT_TRUE(u[Order] >= 1 && u[Order] <= 5);
                }
            } else {
                ++towers;
                EXPECT_EQ(u[Foot], 0);
                EXPECT_EQ(u[TurretR], u[R]);
                EXPECT_EQ(w->game->MapLayers[Object][u[X]][u[Y]], ObjPedestal);
            }
        }
    // Two sides with 3 robots each, and two sides with one base of 2 towers each.
    EXPECT_EQ(robots, 6);
    EXPECT_EQ(towers, 4);
}

TEST(MapFiles, RoundTripThroughTheGameLoader) {
    TempDir dir;
    Recipe r = ParseRecipe(SmallRecipe);
    WorldPtr made = BuildMap(r, dir.path.string());
    // The terrain file carries the bare map name; the other tables add an extension to it. Fixed
    // sizes matter because these files hold plain tables at computed offsets.
    for (auto [ext, size] : {std::pair<const char*, uintmax_t>{"", TerrainFileBytes}, {".rob", UnitFileBytes},
                             {".baz", BaseFileBytes}, {".zaw", FactoryFileBytes}})
        EXPECT_EQ(std::filesystem::file_size(dir.path / (r.name + ext)), size) << ext;

    DiskFiles files(dir.path);
    WorldPtr loaded = NewWorld();
    // Starts from the full storage size, so that the 60 and 56 expected below can only have come
    // from loading. LoadMapInfo follows LoadMapSet, as in the other test that reads a set back.
    loaded->game->MapMaxX = loaded->game->MapMaxY = MapSize;
    LoadMapSet(*loaded->game, files, r.name);
    LoadMapInfo(*loaded->game, files, r.name);
    EXPECT_TRUE(SameTables(*made, *loaded));
    EXPECT_EQ(loaded->game->MapMaxX, 60);
    EXPECT_EQ(loaded->game->MapMaxY, 56);

    // The layout: layer first, then x, then y; a unit's 31 fields by side and slot.
    std::vector<uint8_t> terrain = files.ReadAll(r.name, tv::MaxListBytes);
    int bx = made->game->BaseTable[1][BldX], by = made->game->BaseTable[1][BldY];
    // A layer holds 500 * 500 = 250000 cells of 4 bytes, and file positions count from 0 while
    // cells count from 1. Cell (10, 10) is therefore 9 * 500 + 9 = 4509 cells, or 18036 bytes,
    // into its layer.
    size_t at = 4 * (size_t(Occupant) * 250000 + size_t(bx - 1) * 500 + size_t(by - 1));
    // Joins four bytes with the lowest first. The top byte is widened to uint32_t before the
    // shift, because shifting a set high bit into the sign of an int is best avoided.
    int32_t v = int32_t(terrain[at] | terrain[at + 1] << 8 | terrain[at + 2] << 16 | uint32_t(terrain[at + 3]) << 24);
    EXPECT_EQ(v, BaseCode + 1);
    std::vector<uint8_t> units = files.ReadAll(r.name + ".rob", tv::MaxListBytes);
    // Side 3, slot 1 comes after 2 * 500 whole records of 31 fields, which is 31000 values or
    // 124000 bytes, and Life is then found by its number less 1. Looking at the lowest byte is
    // enough, as 100 fits in it.
    size_t life = 4 * (((size_t(3 - 1) * 500 + (1 - 1)) * 31) + (Life - 1));
    EXPECT_EQ(units[life], 100);
    EXPECT_EQ(loaded->game->ROBOTS[3][1][Life], 100);
    EXPECT_TRUE(CheckMap(*loaded).empty());
    // Every object cell carries its mask already: the blocking rule of the load changes nothing.
    BlockObjectCells(*loaded->game);
    EXPECT_TRUE(SameTables(*made, *loaded));
}

TEST(MapCheck, FindsBrokenMaps) {
    WorldPtr good = Build(SmallRecipe);
    // An ASSERT, because on a map that already has problems the cases below would pass without
    // proving anything.
    ASSERT_TRUE(CheckMap(*good).empty());
    const Viewer& g = *good;
    int bx = g.game->BaseTable[1][BldX], by = g.game->BaseTable[1][BldY];
    int fx = g.game->FactoryTable[1][BldX], fy = g.game->FactoryTable[1][BldY];
    const int32_t* robot = g.game->ROBOTS[1][1];
    // The lambdas below capture these coordinates by reference, while the world they change is the
    // copy passed in. The good map must therefore stay untouched for the whole test.
    int rx = robot[X], ry = robot[Y];
    struct Case {
        const char* what;
        std::function<void(Viewer&)> spoil;
    };
    const Case cases[] = {
        {"terrain value 4 is the mask marker", [&](Viewer& w) { w.game->MapLayers[Terrain][30][20] = 4; }},
        {"object past the catalogue", [&](Viewer& w) { w.game->MapLayers[Object][30][20] = 51; }},
        {"water without its mask", [&](Viewer& w) { w.game->MapLayers[Terrain][rx][ry] = 22; }},
        {"unit moved off its cell", [&](Viewer& w) { w.game->ROBOTS[1][1][X] = rx + 1; }},
        {"unit code on a second cell", [&](Viewer& w) { w.game->MapLayers[Occupant][bx - 1][by] = 1; }},
        {"entrance under a tree", [&](Viewer& w) { w.game->MapLayers[Mask][bx - 1][by] = 11; w.game->MapLayers[Object][bx - 1][by] = 2; }},
        {"capture cell taken", [&](Viewer& w) { w.game->MapLayers[Occupant][fx][fy + 1] = Reserved; }},
        {"base code on two cells", [&](Viewer& w) { w.game->MapLayers[Occupant][bx + 1][by] = BaseCode + 1; }},
        {"footprint left open", [&](Viewer& w) { w.game->MapLayers[Occupant][bx + 1][by + 1] = 0; }},
        {"speed not of the chassis", [&](Viewer& w) { w.game->ROBOTS[1][1][Speed] = 7; }},
        {"robot without a weapon", [&](Viewer& w) { w.game->ROBOTS[1][1][Gun1] = 0; }},
        {"order that does not exist", [&](Viewer& w) { w.game->ROBOTS[1][1][Order] = 8; }},
        {"stale record in a dead slot", [&](Viewer& w) { w.game->ROBOTS[2][7][Gun1] = 3; }},
        {"factory of kind 13", [&](Viewer& w) { w.game->FactoryTable[1][FactProduct] = 13; }},
        {"a kind nobody makes", [&](Viewer& w) {
             // Changes the hall picture along with the product, so that the two still agree and
             // the missing kind 12 is what remains to be found.
             for (int k = 1; k <= FactoryCount; ++k)
                 if (w.game->FactoryTable[k][FactProduct] == 12) w.game->FactoryTable[k][FactProduct] = 11, w.game->MapLayers[Object][w.game->FactoryTable[k][BldX]][w.game->FactoryTable[k][BldY]] = ObjHall(11);
         }},
        {"factory walled in", [&](Viewer& w) {
             // Blocks the outline of a box 7 cells wide in x and 8 in y, which is 56 - 30 = 26
             // cells. It reaches one cell further towards higher y because the capture cell lies
             // at fy + 1. Occupied cells are skipped so that no unit or building is spoilt as
             // well, and an object is set with each mask to keep the two in agreement.
             for (int x = fx - 3; x <= fx + 3; ++x)
                 for (int y = fy - 3; y <= fy + 4; ++y)
                     if ((std::abs(x - fx) == 3 || y == fy - 3 || y == fy + 4) && w.game->MapLayers[Occupant][x][y] == 0)
                         w.game->MapLayers[Mask][x][y] = 11, w.game->MapLayers[Object][x][y] = 10;
         }},
        {"no road for the cars", [&](Viewer& w) {
             // Terrain 24 .. 27 is road, the same range that RoadsJoinTheBases uses. It is
             // replaced by 14 over the whole storage so that no piece is left.
             for (int x = 1; x <= MapSize; ++x)
                 for (int y = 1; y <= MapSize; ++y)
                     if (w.game->MapLayers[Terrain][x][y] >= 24 && w.game->MapLayers[Terrain][x][y] <= 27) w.game->MapLayers[Terrain][x][y] = 14;
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own copy of the good map, so that the damage does not pile up and a
        // complaint belongs to this case alone.
        WorldPtr w = NewWorld();
        CopyMap(g, *w);
        c.spoil(*w);
        EXPECT_FALSE(CheckMap(*w).empty()) << c.what;
    }
}

TEST(MapOverview, PictureAndSummary) {
    WorldPtr w = Build(SmallRecipe);
    RgbaImage img = RenderOverview(*w, 3, {{10, 10}});
    // Three pixels to a cell: 60 * 3 = 180 across and 56 * 3 = 168 down.
    EXPECT_EQ(img.width, 180);
    EXPECT_EQ(img.height, 168);
    // The sketch of a screen: 800 x 600, the base of side 1 drawn in blue where the projection
    // puts its cell (view (2, 2): cell (10, 10) has its middle at (400, 464)).
    RgbaImage sketch = RenderViewSketch(*w, 2, 2);
    ASSERT_EQ(sketch.width, 800);
    ASSERT_EQ(sketch.height, 600);
    // Looks 60 pixels above the middle of the cell, where the base's picture rises from the
    // ground. Row 404 and column 400 give pixel 404 * 800 + 400 = 323600, at 4 bytes each.
    const uint8_t* px = &sketch.rgba[(size_t(464 - 60) * 800 + 400) * 4];
    EXPECT_EQ(px[2], 255);  // side 1 blue
    // A low red value rules out white and other light colours, which would pass the test on blue
    // alone.
    EXPECT_LT(px[0], 100);
    std::string s = MapSummary(*w);
    EXPECT_NE(s.find("size 60 x 56"), std::string::npos);
    // The text is matched word for word, "1 bases" included, so a change in the summary's wording
    // has to be made here too.
    EXPECT_NE(s.find("side 1: 1 bases, 2 factories, 2 towers, 3 robots"), std::string::npos) << s;
    EXPECT_NE(s.find("neutral 7: 1 bases, 10 factories"), std::string::npos) << s;
}

// ---- The shipped recipes --------------------------------------------------------------------------

namespace {

std::vector<std::filesystem::path> ShippedRecipes() {
    std::vector<std::filesystem::path> v;
    for (const auto& e : std::filesystem::directory_iterator(TV_MAP_RECIPE_DIR))
        if (e.path().extension() == ".json") v.push_back(e.path());
    // A directory iterator gives no fixed order; sorting makes the tests go through the recipes in
    // the same order on each machine.
    std::sort(v.begin(), v.end());
    return v;
}

// Searches by the name inside the recipe, not by file name, so it loads the recipes one after
// another until one matches. A recipe that cannot be loaded before that point ends the search with
// its own error.
Recipe ShippedRecipe(const std::string& name) {
    for (const auto& p : ShippedRecipes()) {
        Recipe r = LoadRecipe(p.string());
        if (r.name == name) return r;
    }
    throw std::runtime_error("no recipe for " + name);
}

WorldPtr BuildShipped(const std::string& name) {
    WorldPtr w = NewWorld();
    GenerateMap(ShippedRecipe(name), *w);
    return w;
}

// The cells whose middle lies on the 800 x 600 screen for the view (vx, vy).
bool OnScreen(int vx, int vy, int x, int y) {
    // On the slanted map x + y runs down the screen and x - y runs across it. From view (2, 2),
    // cell (10, 10) gives sum 16 and difference 0 and is visible; cell (20, 2) gives 18 and 18 and
    // lies too far to the side.
    int dx = x - vx, dy = y - vy;
    return dx + dy >= 0 && dx + dy <= 20 && dx - dy >= -8 && dx - dy <= 8;
}

// Compared byte for byte with the name in the recipe, so this file and the recipe must use the
// same encoding.
const char* DefaultWorld = "мир 6ти завоевателей.map";

// One road network reaches every base: a road cell of it lies within 8 cells of each entrance.
bool RoadsJoinTheBases(const Viewer& w) {
    auto road = [&](int x, int y) {
        // The bounds come first, so a neighbour off the map ends the test before the layer is
        // indexed. Callers rely on this and pass such cells freely.
        return x >= 1 && y >= 1 && x <= w.game->MapMaxX && y <= w.game->MapMaxY && w.game->MapLayers[Terrain][x][y] >= 24 && w.game->MapLayers[Terrain][x][y] <= 27;
    };
    // Holds the number of the road network for each cell, 0 for none yet. There is one extra row
    // and column because cells count from 1.
    std::vector<int> comp(size_t(MapSize + 1) * (MapSize + 1), 0);
    auto id = [](int x, int y) { return size_t(x) * (MapSize + 1) + size_t(y); };
    int next = 0;
    for (int x = 1; x <= w.game->MapMaxX; ++x)
        for (int y = 1; y <= w.game->MapMaxY; ++y) {
            if (!road(x, y) || comp[id(x, y)]) continue;
            ++next;
            std::vector<std::pair<int, int>> q{{x, y}};
            comp[id(x, y)] = next;
            // The list is a queue that grows while it is read, so it is indexed rather than
            // iterated: push_back may move its storage. A cell is numbered when it is added, which
            // keeps it from being added twice. Roads that touch only at a corner count as
            // separate.
            for (size_t h = 0; h < q.size(); ++h)
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    int nx = q[h].first + dx, ny = q[h].second + dy;
                    if (road(nx, ny) && !comp[id(nx, ny)]) comp[id(nx, ny)] = next, q.push_back({nx, ny});
                }
        }
    // Keeps the networks that lie near all the bases seen so far. If the first base is near
    // networks 1 and 2 and the second near 2 and 3, network 2 remains; a third base near 1 alone
    // would empty the set. A map without bases yields false as well.
    std::set<int> common;
    bool first = true;
    for (int k = 1; k <= BaseCount; ++k) {
        if (w.game->BaseTable[k][BldOwner] == 0) continue;
        std::set<int> near;
        int ex = w.game->BaseTable[k][BldX] - 1, ey = w.game->BaseTable[k][BldY];
        for (int x = ex - 8; x <= ex + 8; ++x)
            for (int y = ey - 8; y <= ey + 8; ++y)
                if (road(x, y)) near.insert(comp[id(x, y)]);
        // Without this start the intersection would be taken with an empty set and stay empty.
        if (first) common = near;
        std::set<int> both;
        for (int c : near)
            if (common.count(c)) both.insert(c);
        common = both;
        first = false;
    }
    return !common.empty();
}

}  // namespace

TEST(ShippedMaps, EveryRecipeBuildsASoundMap) {
    std::set<std::pair<int, int>> customSizes;
    std::set<int> customSides;
    int custom = 0;
    for (const auto& p : ShippedRecipes()) {
        Recipe r = LoadRecipe(p.string());
        WorldPtr w = NewWorld();
        GenerateMap(r, *w);
        CheckOptions opt;
        // Takes the demand for all kinds from the recipe, so that a map meant to lack some is not
        // reported for it.
        opt.requireAllKinds = r.requireAllKinds;
        std::vector<std::string> problems = CheckMap(*w, opt);
        EXPECT_TRUE(problems.empty()) << r.name << "\n" << Joined(problems);
        EXPECT_TRUE(RoadsJoinTheBases(*w)) << r.name;
        if (r.name == "demo_map" || r.name == DefaultWorld) {
            // The game reads no .inf for them at start-up and at the quick start.
            EXPECT_EQ(w->game->MapMaxX, 500);
            EXPECT_EQ(w->game->MapMaxY, 500);
            EXPECT_EQ(r.info, r.name == DefaultWorld) << r.name << ": listed, so a custom game may start on it";
            continue;
        }
        ++custom;
        EXPECT_TRUE(r.info) << r.name;
        // The length test asks for something in front of the extension and also keeps the
        // subtraction from going below zero.
        EXPECT_TRUE(r.name.size() > 4 && r.name.substr(r.name.size() - 4) == ".map") << r.name << " would not be listed";
        customSizes.insert({r.width, r.height});
        customSides.insert(int(r.sides.size()));
        // A custom game starts at the view (2, 2) too: side 1's first base is on screen there.
        int bx = w->game->BaseTable[1][BldX], by = w->game->BaseTable[1][BldY];
        EXPECT_EQ(w->game->BaseTable[1][BldOwner], 1) << r.name;
        EXPECT_TRUE(OnScreen(2, 2, bx, by)) << r.name;
    }
    // Keeps the shipped set varied: at least three custom maps, with three different sizes and
    // three different numbers of sides among them. The sets drop repeats, so similar maps do not
    // count twice.
    EXPECT_GE(custom, 3);
    EXPECT_GE(customSizes.size(), 3u);
    EXPECT_GE(customSides.size(), 3u);
}

TEST(ShippedMaps, DemoMapFightsInEveryViewOfTheTitleTour) {
    WorldPtr w = BuildShipped("demo_map");
    // Computer sides only: side 1 owns nothing and has no unit.
    for (int k = 1; k <= BaseCount; ++k) EXPECT_NE(w->game->BaseTable[k][BldOwner], 1);
    for (int k = 1; k <= FactoryCount; ++k) EXPECT_NE(w->game->FactoryTable[k][BldOwner], 1);
    // A slot whose life is 0 or less holds no unit.
    for (int n = 1; n <= SlotCount; ++n) EXPECT_LE(w->game->ROBOTS[1][n][Life], 0);
    // The same five views stand in demo_battle_test.cpp, which watches the fights there; a change
    // to the tour has to reach both lists.
    const int views[5][2] = {{89, 59}, {120, 22}, {0, 0}, {90, 56}, {-2, -2}};
    for (const auto& v : views) {
        std::set<int> baseOwners, unitSides;
        for (int k = 1; k <= BaseCount; ++k)
            if (w->game->BaseTable[k][BldOwner] >= 2 && w->game->BaseTable[k][BldOwner] <= 6 &&
                OnScreen(v[0], v[1], w->game->BaseTable[k][BldX], w->game->BaseTable[k][BldY]))
                baseOwners.insert(w->game->BaseTable[k][BldOwner]);
        // Starts at side 2 because side 1 has just been shown to be absent from this map.
        for (int s = 2; s <= SideCount; ++s)
            for (int n = 1; n <= SlotCount; ++n)
                if (w->game->ROBOTS[s][n][Life] > 0 && OnScreen(v[0], v[1], w->game->ROBOTS[s][n][X], w->game->ROBOTS[s][n][Y])) unitSides.insert(s);
        // Two producing bases of different sides face each other in every view, with their units.
        EXPECT_GE(baseOwners.size(), 2u) << "view " << v[0] << ", " << v[1];
        EXPECT_GE(unitSides.size(), 2u) << "view " << v[0] << ", " << v[1];
    }
    // Every research is owned behind the menus: antigrav robots are built at full speed.
    for (int s = 2; s <= SideCount; ++s)
        for (int n = 1; n <= RobotSlots; ++n)
            if (w->game->ROBOTS[s][n][Life] > 0 && w->game->ROBOTS[s][n][Foot] == PartAntigrav) {
                // Full research gives 50 here, against the 10 that DefaultWorldIsFairForSixSides
                // expects of the same chassis without research.
                EXPECT_EQ(w->game->ROBOTS[s][n][Speed], 50);
            }
}

TEST(ShippedMaps, DefaultWorldIsFairForSixSides) {
    WorldPtr w = BuildShipped(DefaultWorld);
    EXPECT_EQ(w->game->BaseTable[1][BldOwner], 1);
    EXPECT_TRUE(OnScreen(2, 2, w->game->BaseTable[1][BldX], w->game->BaseTable[1][BldY]));
    int bases[8] = {}, towers[8] = {}, robots[8] = {};
    int factories[8][PartKinds + 1] = {};
    // Index 7 gathers all neutral owners, whatever their number, so an owner of 9 is counted there
    // and stays inside the array. Free rows have owner 0 and fall into index 0, which is not
    // looked at.
    for (int k = 1; k <= BaseCount; ++k) ++bases[std::min(7, w->game->BaseTable[k][BldOwner])];
    for (int k = 1; k <= FactoryCount; ++k)
        if (w->game->FactoryTable[k][BldOwner] > 0) ++factories[std::min(7, w->game->FactoryTable[k][BldOwner])][w->game->FactoryTable[k][FactProduct]];
    // Robots and towers share the unit table, so the slot number decides which of the two counters
    // goes up.
    for (int s = 1; s <= SideCount; ++s)
        for (int n = 1; n <= SlotCount; ++n)
            if (w->game->ROBOTS[s][n][Life] > 0) ++(n <= RobotSlots ? robots : towers)[s];
    // Side 1 is the measure and the others must equal it. Factories are compared kind by kind,
    // since equal totals could still leave a side without a part it needs.
    for (int s = 2; s <= SideCount; ++s) {
        EXPECT_EQ(bases[s], bases[1]) << "side " << s;
        EXPECT_EQ(towers[s], towers[1]) << "side " << s;
        EXPECT_EQ(robots[s], robots[1]) << "side " << s;
        for (int k = 1; k <= PartKinds; ++k) EXPECT_EQ(factories[s][k], factories[1][k]) << "side " << s << " kind " << k;
    }
    EXPECT_GE(bases[7], 1);  // neutral bases to fight over
    // No research at the quick start: antigrav robots at the base speed.
    for (int s = 1; s <= SideCount; ++s)
        for (int n = 1; n <= RobotSlots; ++n)
            if (w->game->ROBOTS[s][n][Life] > 0 && w->game->ROBOTS[s][n][Foot] == PartAntigrav) {
                EXPECT_EQ(w->game->ROBOTS[s][n][Speed], 10);
            }
}

// Robots walking as the game moves them (straight steps, the local path search where walled)
// reach the factories and bases they go for from every base entrance.
TEST(ShippedMaps, RobotsReachTheirGoals) {
    // The archipelago is left out: its sounds strand some walks by design (docs/MAPS.md).
    for (const char* name : {"demo_map", DefaultWorld, "дуэль.map", "четыре стороны.map"}) {
        WorldPtr w = BuildShipped(name);
        std::vector<std::string> stuck = WalkSurvey(*w);
        EXPECT_TRUE(stuck.empty()) << name << "\n" << Joined(stuck);
    }
}

TEST(MapProbe, WalksRoundAWallAndFailsInAPocket) {
    WorldPtr w = NewWorld();
    w->game->MapMaxX = w->game->MapMaxY = 60;
    // A wall of 9 cells across the straight way.
    for (int y = 16; y <= 24; ++y) w->game->MapLayers[Mask][30][y] = 11;
    WalkResult r = WalkProbe(*w, 25, 20, 35, 20);
    EXPECT_TRUE(r.arrived) << r.why;
    // The straight way from x 25 to x 35 takes 10 steps, so a count above 10 shows that the robot
    // really went round the wall.
    EXPECT_GT(r.steps, 10);
    // Walled in on the four sides: the wave never reaches the robot.
    for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}, {9, 9}, {11, 11}, {9, 11}, {11, 9}}) w->game->MapLayers[Mask][x][y] = 11;
    // All eight cells round (10, 10) now carry mask 11, so slipping out across a corner is ruled
    // out as well.
    r = WalkProbe(*w, 10, 10, 40, 40);
    EXPECT_FALSE(r.arrived);
    EXPECT_EQ(r.why, "no way");
    // A goal read from a broken table.
    r = WalkProbe(*w, 25, 20, 2000000000, -5);
    // The goal has to be refused before it is used as an index, and with a reason of its own,
    // distinct from "no way".
    EXPECT_FALSE(r.arrived);
    EXPECT_EQ(r.why, "off the map");
}

// The data folder of this build: the sets written by the build step, read back by the game's
// loader.
TEST(BuiltMaps, DataFolderHoldsEveryShippedMapSet) {
    DiskFiles files(TV_DATA_DIR);
    std::vector<std::string> listed = files.List("*.map");
    for (const auto& p : ShippedRecipes()) {
        Recipe r = LoadRecipe(p.string());
        WorldPtr w = NewWorld();
        // A set without an .inf has no size of its own, so the full size set here stays in force
        // and has to match the recipe further down.
        w->game->MapMaxX = w->game->MapMaxY = MapSize;
        // An ASSERT, as comparing the tables of a set that failed to load would add nothing but
        // noise.
        ASSERT_NO_THROW(LoadMapSet(*w->game, files, r.name)) << r.name;
        LoadMapInfo(*w->game, files, r.name);
        EXPECT_EQ(files.Exists(r.name + ".inf"), r.info) << r.name;
        EXPECT_EQ(w->game->MapMaxX, r.width) << r.name;
        EXPECT_EQ(w->game->MapMaxY, r.height) << r.name;
        CheckOptions opt;
        opt.requireAllKinds = r.requireAllKinds;
        std::vector<std::string> problems = CheckMap(*w, opt);
        EXPECT_TRUE(problems.empty()) << r.name << "\n" << Joined(problems);
        bool isListed = std::find(listed.begin(), listed.end(), r.name) != listed.end();
        // The pattern lists names that end in .map, and demo_map has no such ending, which keeps
        // it out of the list of maps to choose from.
        EXPECT_EQ(isListed, r.name != "demo_map") << r.name;
        // The build wrote exactly what the recipe makes.
        WorldPtr fresh = NewWorld();
        GenerateMap(r, *fresh);
        EXPECT_TRUE(SameTables(*fresh, *w)) << r.name;
    }
}

// Recipes drawn at random: the generator either refuses one with a reason or makes a map that
// passes the check.
TEST(MapGenerate, RandomRecipesGiveSoundMapsOrAReason) {
    // A generator written out here with a fixed seed gives the same 60 recipes on each platform,
    // so a failure can be repeated; the standard distributions do not promise that.
    uint64_t s = 12345;
    auto next = [&](int lo, int hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Drops the low 33 bits because the low bits of this kind of generator repeat after short
        // periods. The caller must keep lo at or below hi, or the divisor would be wrong.
        return lo + int((s >> 33) % uint64_t(hi - lo + 1));
    };
    int built = 0;
    for (int round = 0; round < 60; ++round) {
        // The minimum of 40 keeps the ranges below in order: next(5, wdt - 20) is then 5 .. 20,
        // and a town 15 cells wide that starts at wdt - 20 still ends inside the map.
        int wdt = next(40, 140), hgt = next(40, 140);
        std::ostringstream r;
        // Since C++17 the operands of a << chain are evaluated from left to right, so the draws
        // happen in the order written. Adding or moving one changes all the recipes that follow.
        r << R"({"name": "r.map", "size": [)" << wdt << ", " << hgt << R"(], "seed": )" << next(1, 1000000)
          << R"(, "border": )" << next(0, 4) << R"(, "lakes": {"count": )" << next(0, 6) << R"(, "radius": [2, 6]})"
          << R"(, "lava": {"count": )" << next(0, 3) << R"(, "radius": [1, 4]})"
          << R"(, "forests": {"count": )" << next(0, 20) << R"(, "radius": [2, 6], "density": 0.9})"
          << R"(, "ridges": {"count": )" << next(0, 8) << R"(, "length": [5, 30], "pass_every": 5})"
          << R"(, "rivers": [{"from": [3, )" << next(3, hgt - 3) << "], \"to\": [" << wdt - 3 << ", " << next(3, hgt - 3)
          << R"(], "width": 2, "ford_every": 10}])"
          << R"(, "towns": [{"at": [)" << next(5, wdt - 20) << ", " << next(5, hgt - 20) << R"(], "size": [15, 15]}])"
          << R"(, "props": 40, "sides": [)";
        int sides = next(1, 4);
        for (int k = 1; k <= sides; ++k)
            r << (k > 1 ? "," : "") << R"({"side": )" << k << R"(, "bases": [[)" << next(8, wdt - 8) << ", " << next(8, hgt - 8)
              << R"(]], "robots": 2, "factories": [{"kinds": [)" << next(1, 12) << ", " << next(1, 12) << R"(], "ring": [5, 12]}]})";
        // At most 4 sides with 2 factories each make 8 kinds, short of the 12, so the demand for
        // all kinds has to be switched off.
        r << R"(], "require_all_kinds": false})";
        WorldPtr w = NewWorld();
        // Parsed outside the try block: these recipes keep the parser's limits, and a refusal here
        // would be a failure of the test. Refusing is left to the generator.
        Recipe recipe = ParseRecipe(r.str());
        try {
            GenerateMap(recipe, *w);
        } catch (const std::runtime_error& e) {
            // The one reason accepted is an overlap, which random places can bring about; another
            // message points to a recipe that should have built.
            EXPECT_NE(std::string(e.what()).find("overlaps"), std::string::npos) << e.what();
            continue;  // two bases drawn onto each other, a crowded ring: refused with a reason
        }
        ++built;
        CheckOptions opt;
        opt.requireAllKinds = false;
        std::vector<std::string> problems = CheckMap(*w, opt);
        EXPECT_TRUE(problems.empty()) << r.str() << "\n" << Joined(problems);
    }
    // Without this floor, a generator that refused nearly everything would pass.
    EXPECT_GE(built, 40);
}

// A map file can hold anything: the check, the summary and the picture read every value from
// the tables without trusting it.
TEST(MapCheck, SurvivesGarbageTables) {
    uint32_t s = 99;
    // Unsigned arithmetic wraps without undefined behaviour, and the cast then yields negative
    // numbers as well as positive ones.
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return int32_t(s);
    };
    // The rounds differ in kind. Round 0 uses moderate numbers, and as % keeps the sign they run
    // from -3999 to 3999 in the layers and from -599 to 599 in the tables. Round 1 puts full-range
    // values in the tables and a height of 7000 beyond the storage. Round 2 has full-range values
    // in the layers too. From round 1 on, columns are skipped and stay as NewWorld left them.
    for (int round = 0; round < 3; ++round) {
        WorldPtr w = NewWorld();
        for (int l = 0; l < LayerCount; ++l)
            for (int x = 1; x <= MapSize; x += 1 + round)
                for (int y = 1; y <= MapSize; ++y) w->game->MapLayers[l][x][y] = round == 2 ? next() : next() % 4000;
        for (int side = 1; side <= SideCount; ++side)
            for (int n = 1; n <= SlotCount; ++n)
                for (int f = 1; f <= UnitFields; ++f) w->game->ROBOTS[side][n][f] = round == 0 ? next() % 600 : next();
        for (int k = 1; k <= BaseCount; ++k)
            for (int f = 1; f <= BuildingFields; ++f) w->game->BaseTable[k][f] = round == 0 ? next() % 600 : next();
        for (int k = 1; k <= FactoryCount; ++k)
            for (int f = 1; f <= BuildingFields; ++f) w->game->FactoryTable[k][f] = round == 0 ? next() % 600 : next();
        w->game->MapMaxX = round == 1 ? 100 : 500;
        w->game->MapMaxY = round == 1 ? 7000 : 500;
        EXPECT_FALSE(CheckMap(*w).empty());
        EXPECT_FALSE(MapSummary(*w).empty());
        // The second point is far outside any map and tests that the drawing copes with positions
        // given by the caller as well as with those in the tables.
        RgbaImage img = RenderOverview(*w, 1, {{-2, -2}, {2000000000, 5}});
        EXPECT_GT(img.width, 0);
    }
}

// Numbers beyond an int or beyond any map are refused with the key named, not cut to fit or
// carried into the generator's sums.
TEST(MapRecipe, RefusesNumbersThatWouldBeCutOrOverflow) {
    // Several values are picked to look valid after being cut to 32 bits: 4294967376 is 2^32 + 80
    // and would pass as size 80, and 4294967297 would become 1. The second member is text that the
    // error must contain, so that the reader learns which key is wrong.
    struct Case {
        const char* recipe;
        const char* named;
    } cases[] = {
        {R"({"name": "a.map", "size": [4294967376, 80]})", "size"},
        {R"({"name": "a.map", "size": [80, -4294967216]})", "size"},
        {R"({"name": "a.map", "size": [80.5, 80]})", "size"},
        {R"({"name": "a.map", "seed": -1})", "seed"},
        {R"({"name": "a.map", "border": 99999999999})", "border"},
        {R"({"name": "a.map", "islands": [{"at": [2147483647, 5], "radius": 4}]})", "island at"},
        {R"({"name": "a.map", "islands": [{"at": [5, 5], "radius": 2147483647}]})", "island radius"},
        {R"({"name": "a.map", "land": [{"from": [-2147483648, 0], "to": [10, 10]}]})", "land from"},
        {R"({"name": "a.map", "towns": [{"at": [10, 10], "size": [2000000000, 12]}]})", "town size"},
        {R"({"name": "a.map", "towns": [{"at": [-2147483000, 10], "size": [12, 12]}]})", "town at"},
        {R"({"name": "a.map", "sides": [{"side": 1, "bases": [[9, 9]], "factories": [{"kinds": [1], "ring": [1, 2147483647]}]}]})", "ring"},
        {R"({"name": "a.map", "sides": [{"side": 1, "bases": [[9, 9]], "factories": [{"kind": 4294967297}]}]})", "kind"},
        {R"({"name": "a.map", "sides": [{"side": 1, "bases": [[9, 9]], "factories": [{"kind": 0}]}]})", "kind"},
        {R"({"name": "a.map", "sides": [{"side": 4294967297, "bases": [[9, 9]]}]})", "side"},
        {R"({"name": "a.map", "sides": [{"side": 1, "bases": [[9, 9]], "robots": 100000}]})", "robots"},
        {R"({"name": "a.map", "robots": [{"side": 1, "at": [9, 9], "guns": [4294967297]}]})", "gun"},
        {R"({"name": "a.map", "robots": [{"side": 1, "at": [9, 9], "heading": 4294967297}]})", "heading"},
        {R"({"name": "a.map", "robots": [{"side": 1, "at": [9, 9], "equip": [2, 0]}]})", "equip"},
        {R"({"name": "a.map", "rivers": [{"from": [0, 0], "to": [9, 9], "width": 4294967298}]})", "width"},
        {R"({"name": "a.map", "lakes": {"count": 4294967297}})", "count"},
    };
    for (const Case& c : cases) {
        try {
            ParseRecipe(c.recipe);
            // Reached when no exception came. It records the failure and lets the loop go on, so
            // one run shows all the values that were accepted.
            ADD_FAILURE() << "accepted " << c.recipe;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.recipe << ": " << e.what();
        }
    }
    // The largest values that are allowed still build, or fail with a reason, in short time.
    const char* edges[] = {
        R"({"name": "a.map", "size": [500, 500], "seed": 18446744073709551615, "islands": [{"at": [-10000, 10000], "radius": 10000}]})",
        R"({"name": "a.map", "size": [40, 40], "towns": [{"at": [-10000, -10000], "size": [500, 500]}, {"at": [10000, 10000], "size": [500, 500]}]})",
        R"({"name": "a.map", "size": [60, 60], "sides": [{"side": 1, "bases": [[10, 10]], "robots": 1, "factories": [{"kinds": [1], "ring": [0, 10000], "near": [-10000, 10000]}]}]})",
    };
    for (const char* e : edges) {
        WorldPtr w = NewWorld();
        // Both outcomes are fine here, since these values keep the parser's limits and may still
        // describe a map that cannot be built. What the test rules out is a crash, an endless run
        // or a refusal without text.
        try {
            GenerateMap(ParseRecipe(e), *w);
        } catch (const std::runtime_error& err) {
            EXPECT_GT(std::strlen(err.what()), 0u) << e;
        }
    }
}

// Table values at the ends of an int: every look at the map (summary, check, picture, sketch,
// walks) reads them without overflow and without endless work.
TEST(MapCheck, ExtremeTableValuesNeitherOverflowNorRunForEver) {
    // 80000000: storeys whose box still fits an int, so only a bound on the work stops them.
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 12, 80000000, INT32_MAX - 1, INT32_MAX};
    // Built once and copied for each value, which spares nine runs of the generator and gives each
    // value the same undamaged start.
    WorldPtr small = Build(SmallRecipe);
    for (int32_t v : extremes) {
        WorldPtr w = NewWorld();
        CopyMap(*small, *w);
        // Spoils about a third of the cells and splits them between two layers by the parity of x
        // * 7 + y: cell (1, 2) gives 9 and changes Mask, cell (2, 4) gives 18 and changes Object.
        for (int x = 1; x <= 60; ++x)
            for (int y = 1; y <= 56; ++y)
                if ((x + y) % 3 == 0) w->game->MapLayers[(x * 7 + y) % 2 ? Mask : Object][x][y] = v;
        // The loops step over rows, so damaged and intact records stand side by side and code that
        // compares two of them meets the extreme value on one side only.
        for (int k = 1; k <= BaseCount; k += 2)
            for (int f : {BldX, BldY}) w->game->BaseTable[k][f] = v;
        for (int k = 2; k <= FactoryCount; k += 3)
            for (int f : {BldX, BldY, FactProduct}) w->game->FactoryTable[k][f] = v;
        for (int n = 1; n <= SlotCount; n += 5)
            for (int f : {X, Y, Life, Foot, R, Order}) w->game->ROBOTS[2][n][f] = v;
        // Even the harmless-looking values 0, 1 and 12 must draw a complaint, because they stand
        // where they do not belong.
        EXPECT_FALSE(CheckMap(*w).empty()) << v;
        EXPECT_FALSE(MapSummary(*w).empty()) << v;
        EXPECT_GT(RenderOverview(*w, 3, {{5, 5}}).width, 0) << v;
        // The last view lies far off the map. The sketch has the size of a screen, so its width
        // must stay 800 wherever it looks.
        for (auto [vx, vy] : {std::pair{1, 1}, std::pair{20, 20}, std::pair{-400, 900}})
            EXPECT_EQ(RenderViewSketch(*w, vx, vy).width, 800) << v;
        // The result is not looked at, since stuck walks are to be expected on such a map;
        // returning at all is the point.
        WalkSurvey(*w, 4, 2);
    }
}
