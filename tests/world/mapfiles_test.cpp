/*
 * Checks how map sets are written, loaded and listed, using real files in temporary folders. A set
 * is a layer file plus companions for robots, bases and factories, loaded in that order, so a
 * failure leaves earlier tables new and later ones old. Most map tests write a source world with
 * known marker values, damage or extend a file where needed, load it into a second world and
 * compare cells. The remaining tests cover the optional size file, the blocking of object cells,
 * and file name masks and paths.
 */
#include <gtest/gtest.h>

#include "platform/disk_files.h"
#include "support/testdata.h"
#include "world/mapfiles.h"

namespace tv::test::world {
namespace {

class MapFilesTest : public ::testing::Test {
protected:
    MapFilesTest() : folder_("maps"), files_(folder_.path()) {}
    // A map whose every table holds recognisable values.
    void WriteMarked(const std::string& name, int mark) {
        auto src = NewWorld();
        // Each table gets its own offset from mark, so a value that lands in the wrong table or
        // comes from the wrong set shows up. First and last cells are among those chosen, to catch
        // indexing that is off by one.
        src->game->MapLayers[Terrain][1][1] = mark;
        src->game->MapLayers[Visibility][500][500] = mark + 6;
        src->game->MapLayers[Occupant][3][7] = -mark;
        src->game->ROBOTS[6][500][HomeY] = mark + 1;
        src->game->ROBOTS[1][1][Life] = mark + 2;
        src->game->BaseTable[20][10] = mark + 3;
        src->game->FactoryTable[100][10] = mark + 4;
        src->game->FactoryTable[1][1] = mark + 5;
        src->game->MapMaxX = 120;
        src->game->MapMaxY = 80;
        WriteMapSet(*src->game, (folder_.path() / name).string(), false);
    }
    void Truncate(const std::string& file, size_t size) { std::filesystem::resize_file(folder_.path() / file, size); }

    // Must stay declared before files_: members are built in declaration order, and files_ takes
    // its path from this folder.
    test::TempFolder folder_;
    DiskFiles files_;
    WorldPtr w_ = NewWorld();
};

TEST_F(MapFilesTest, TheLayoutPutsEveryElementAtItsByteOffset) {
    auto src = NewWorld();
    // Four different bytes reveal the byte order: the lowest, 0x04, has to come first in the file.
    src->game->MapLayers[Mask][2][3] = 0x01020304;
    src->game->ROBOTS[2][3][4] = -2;
    src->game->BaseTable[2][3] = 7;
    src->game->FactoryTable[3][4] = 9;
    auto layers = EncodeLayers(*src->game);
    auto robots = EncodeRobots(*src->game);
    // Every element takes 4 bytes: 7 layers of 500 x 500 make 7000000, 6 sides of 500 robots with
    // 31 fields 372000, 20 bases with 10 fields 800, and 100 factories with 10 fields 4000.
    ASSERT_EQ(layers.size(), 7000000u);
    ASSERT_EQ(robots.size(), 372000u);
    ASSERT_EQ(EncodeBases(*src->game).size(), 800u);
    ASSERT_EQ(EncodeFactories(*src->game).size(), 4000u);
    // Tables count from 1 and the file from 0. Mask is preceded by two whole layers, and the
    // second index varies fastest: 4 * (500000 + 500 + 2) = 2002008.
    size_t at = 4 * (2 * 250000 + (2 - 1) * 500 + (3 - 1));
    EXPECT_EQ(layers[at], 0x04);
    EXPECT_EQ(layers[at + 3], 0x01);
    // Side 2, robot 3, field 4 gives 4 * (502 * 31 + 3) = 62260. The value -2 is stored in two's
    // complement as FE FF FF FF.
    size_t r = 4 * ((((2 - 1) * 500 + (3 - 1)) * 31) + (4 - 1));
    EXPECT_EQ(robots[r], 0xFE);
    EXPECT_EQ(robots[r + 3], 0xFF);
    EXPECT_EQ(EncodeBases(*src->game)[4 * ((2 - 1) * 10 + 2)], 7);
    EXPECT_EQ(EncodeFactories(*src->game)[4 * ((3 - 1) * 10 + 3)], 9);
}

TEST_F(MapFilesTest, AWholeSetLoadsEveryValueUnchanged) {
    WriteMarked("a.map", 40);
    // Bytes past the image are ignored.
    test::WriteBytes(folder_.path() / "a.map.baz", [&] {
        // Read in full before the file is rewritten, since the lambda runs to produce the argument
        // of WriteBytes.
        auto b = files_.ReadAll("a.map.baz", MaxListBytes);
        b.push_back(1);
        return b;
    }());
    LoadMapSet(*w_->game, files_, "a.map");
    EXPECT_EQ(w_->game->MapLayers[Terrain][1][1], 40);
    EXPECT_EQ(w_->game->MapLayers[Visibility][500][500], 46);
    EXPECT_EQ(w_->game->MapLayers[Occupant][3][7], -40);
    EXPECT_EQ(w_->game->ROBOTS[6][500][HomeY], 41);
    EXPECT_EQ(w_->game->ROBOTS[1][1][Life], 42);
    EXPECT_EQ(w_->game->BaseTable[20][10], 43);
    EXPECT_EQ(w_->game->FactoryTable[100][10], 44);
    EXPECT_EQ(w_->game->FactoryTable[1][1], 45);
}

TEST_F(MapFilesTest, AShortFileStopsTheSetAndKeepsTheLaterTables) {
    WriteMarked("old.map", 10);
    LoadMapSet(*w_->game, files_, "old.map");
    // Sizes are one byte below the full length, or zero for the last file. The flags say which
    // tables should already come from the new set when loading stops.
    struct Case {
        const char* file;
        size_t size;
        bool terrainNew, robotsNew, basesNew;
    } cases[] = {
        {"new.map", 6999999, false, false, false},
        {"new.map.rob", 371999, true, false, false},
        {"new.map.baz", 799, true, true, false},
        {"new.map.zaw", 0, true, true, true},
    };
    for (const Case& c : cases) {
        // Puts the old values back, as the previous case may have left some tables new.
        LoadMapSet(*w_->game, files_, "old.map");
        // Writes the whole set again, which also restores the file that the previous case cut
        // short.
        WriteMarked("new.map", 20);
        Truncate(c.file, c.size);
        try {
            LoadMapSet(*w_->game, files_, "new.map");
            ADD_FAILURE() << c.file << " did not fail";
        } catch (const GameError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file") << c.file;
        }
        // A short layer file must leave the terrain at 10, although only its final byte is
        // missing: a table is not filled in part.
        EXPECT_EQ(w_->game->MapLayers[Terrain][1][1], c.terrainNew ? 20 : 10) << c.file;
        EXPECT_EQ(w_->game->ROBOTS[1][1][Life], c.robotsNew ? 22 : 12) << c.file;
        EXPECT_EQ(w_->game->BaseTable[20][10], c.basesNew ? 23 : 13) << c.file;
        EXPECT_EQ(w_->game->FactoryTable[1][1], 15) << c.file;  // the factory table is last: always old
    }
}

TEST_F(MapFilesTest, AMissingFileFailsWithFileNotFound) {
    WriteMarked("m.map", 5);
    std::filesystem::remove(folder_.path() / "m.map.rob");
    try {
        LoadMapSet(*w_->game, files_, "m.map");
        FAIL();
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // The layers were loaded before the robots file was found missing, so they stay, while the
    // robots keep the 0 of a new world.
    EXPECT_EQ(w_->game->MapLayers[Terrain][1][1], 5);
    EXPECT_EQ(w_->game->ROBOTS[1][1][Life], 0);
}

TEST_F(MapFilesTest, TheInfoFileSetsOnlyTheKeysItHas) {
    struct Case {
        const char* text;  // nullptr: no file
        int x, y;
    } cases[] = {
        {nullptr, 200, 300},
        {"[map]\nmax_x=120\nmax_y=80\n", 120, 80},
        {"[map]\nmax_x=120\n", 120, 300},
        {"; a comment\n[other]\nmax_x=5\n[map]\nmax_y = 90\n", 200, 90},
        {"[map]\nmax_x=abc\n", 200, 300},
        {"", 200, 300},
        // Sizes beyond the 500 x 500 storage would send the rules past the layers.
        {"[map]\nmax_x=100000\nmax_y=-4\n", 500, 1},
        // Values are decimal: a leading zero is no octal mark, and hexadecimal is no number.
        {"[map]\nmax_x=0100\nmax_y=0x40\n", 100, 300},
    };
    for (const Case& c : cases) {
        // Removing a file that does not exist is no error, so the first case needs no special
        // treatment.
        std::filesystem::remove(folder_.path() / "i.map.inf");
        if (c.text) test::WriteBytes(folder_.path() / "i.map.inf", std::vector<uint8_t>(c.text, c.text + strlen(c.text)));
        // 200 and 300 stand for "left alone": they must survive a missing file, a missing key and
        // a value that is not a number.
        w_->game->MapMaxX = 200;
        w_->game->MapMaxY = 300;
        LoadMapInfo(*w_->game, files_, "i.map");
        EXPECT_EQ(w_->game->MapMaxX, c.x) << (c.text ? c.text : "no file");
        EXPECT_EQ(w_->game->MapMaxY, c.y) << (c.text ? c.text : "no file");
    }
}

// A cell with an object and mask 0 becomes 11. A mask already set (12) stays, and cells without an
// object keep theirs, be it 3 or 0; (500, 500) proves that the last cell is visited.
TEST(BlockObjectCells, BlocksOnlyObjectCellsWithAnOpenMask) {
    auto w = NewWorld();
    w->game->MapLayers[Object][4][4] = 5;
    w->game->MapLayers[Object][5][5] = 5;
    w->game->MapLayers[Mask][5][5] = 12;
    w->game->MapLayers[Mask][6][6] = 3;
    w->game->MapLayers[Object][500][500] = 1;
    BlockObjectCells(*w->game);
    EXPECT_EQ(w->game->MapLayers[Mask][4][4], 11);
    EXPECT_EQ(w->game->MapLayers[Mask][5][5], 12);
    EXPECT_EQ(w->game->MapLayers[Mask][6][6], 3);
    EXPECT_EQ(w->game->MapLayers[Mask][500][500], 11);
    EXPECT_EQ(w->game->MapLayers[Mask][7][7], 0);
}

TEST(DiskFiles, ListsByMaskCaseInsensitivelyAndSorted) {
    test::TempFolder f("list");
    for (const char* n : {"b.map", "A.MAP", "c.map.rob", "мир.map", "x.txt"}) test::WriteBytes(f.path() / n, {1});
    DiskFiles files(f.path());
    // c.map.rob is left out because the mask has to match up to the end of the name. The Cyrillic
    // name sorts after the Latin ones.
    std::vector<std::string> want = {"A.MAP", "b.map", "мир.map"};
    EXPECT_EQ(files.List("*.map"), want);
    EXPECT_TRUE(MaskMatch("*.map", "x.MaP"));
    EXPECT_FALSE(MaskMatch("*.map", "x.map.inf"));
    EXPECT_TRUE(MaskMatch("a?c", "abc"));
}

TEST(DiskFiles, ABackslashSeparatesFolders) {
    test::TempFolder f("slash");
    test::WriteBytes(f.path() / "mp3" / "a1.mp3", {1, 2, 3});
    DiskFiles files(f.path());
    EXPECT_EQ(files.ReadAll("mp3\\a1.mp3", MaxTrackBytes).size(), 3u);
    // The file holds 3 bytes, so asking for a block of 4 must throw instead of returning fewer.
    EXPECT_THROW(files.ReadBlock("mp3\\a1.mp3", 4), GameError);
}

}  // namespace
}  // namespace tv::test::world
