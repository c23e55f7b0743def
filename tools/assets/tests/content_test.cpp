// Content checks over the image lists the build wrote into the data folder.
#include <gtest/gtest.h>

#include <set>

#include "fixture.h"
#include "lists.h"
#include "formats/dxg.h"

namespace {

using art::test::At;
using art::test::List;
using art::test::Opaque;
using art::test::ReadFile;

struct SizeRule {
    int first, last, w, h;
};
struct ListRule {
    const char* file;
    int count;
    std::vector<SizeRule> sizes;
};

// Counts from the item numbering the game draws with; sizes from the draw positions.
const std::vector<ListRule>& Rules() {
    static const std::vector<ListRule> rules = {
        {"land.dxg", 68, {{0, 67, 100, 78}}},
        {"woter.dxg", 21, {{0, 20, 100, 78}}},
        {"foot1.dxg", 672, {{0, 671, 200, 200}}},
        {"foot2.dxg", 672, {{0, 671, 200, 200}}},
        {"GUN.dxg", 824, {{0, 823, 100, 100}}},
        {"colors.dxg", 240, {{0, 239, 100, 100}}},
        {"objesk.dxg", 50, {{0, 49, 100, 100}}},
        {"ico.dxg", 54, {{0, 0, 100, 58}, {7, 11, 90, 90}, {12, 15, 11, 11}, {17, 17, 6, 104}, {19, 37, 90, 90},
                         {38, 38, 100, 58}, {40, 40, 800, 600}, {42, 49, 1, 1}, {50, 53, 100, 150}, {5, 5, 100, 150}}},
        {"fires1.dxg", 40, {{0, 39, 100, 100}}},
        {"boom1.dxg", 120, {{0, 19, 200, 200}, {20, 119, 100, 100}}},
        {"anim_objesk.dxg", 20, {{0, 9, 240, 144}, {10, 19, 100, 100}}},
        {"flag.dxg", 120, {{0, 119, 50, 20}}},
        {"menu.dxg", 8, {{0, 0, 800, 600}, {1, 1, 160, 270}, {2, 2, 800, 600}, {3, 3, 250, 42}, {4, 4, 800, 600},
                         {5, 5, 150, 150}, {6, 6, 200, 140}, {7, 7, 800, 600}}},
        {"car.dxg", 20, {{0, 19, 100, 78}}},
    };
    return rules;
}

TEST(PictureLists, EveryListHasTheItemsAndSizesTheGameDrawsWith) {
    ASSERT_EQ(Rules().size(), art::AllLists().size());
    for (const ListRule& r : Rules()) {
        SCOPED_TRACE(r.file);
        const auto& items = List(r.file);
        ASSERT_EQ(int(items.size()), r.count);
        for (const SizeRule& s : r.sizes)
            for (int i = s.first; i <= s.last; ++i) {
                EXPECT_EQ(items[size_t(i)].width, s.w) << "item " << i;
                EXPECT_EQ(items[size_t(i)].height, s.h) << "item " << i;
            }
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].transparent) {
                EXPECT_EQ(items[i].key, 0xF81F) << "item " << i;
            }
        }
    }
}

TEST(PictureLists, PicturesThatMustShowAreNotEmpty) {
    // Every chassis, weapon, shot, car, flag and panel item draws something.
    for (const char* f : {"foot1.dxg", "foot2.dxg", "GUN.dxg", "colors.dxg", "fires1.dxg", "car.dxg", "flag.dxg", "menu.dxg",
                          "anim_objesk.dxg", "woter.dxg", "land.dxg"}) {
        const auto& items = List(f);
        for (size_t i = 0; i < items.size(); ++i) EXPECT_GT(items[i].cropW * items[i].cropH, 0) << f << " item " << i;
    }
    const auto& obj = List("objesk.dxg");
    for (size_t i = 0; i < obj.size(); ++i) EXPECT_GT(obj[i].cropW, 0) << "objesk item " << i;
}

TEST(PictureLists, PickMaskHasTheExactColours) {
    const tv::Image& m = List("ico.dxg").at(38);
    ASSERT_EQ(m.cropW, 100);
    ASSERT_EQ(m.cropH, 58);
    const std::set<uint16_t> allowed = {0x0000, 0xF800, 0x07E0, 0x001F, 0x07FF};
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_TRUE(Opaque(m, x, y)) << x << "," << y;
            ASSERT_TRUE(allowed.count(At(m, x, y))) << x << "," << y;
        }
    EXPECT_EQ(At(m, 0, 0), 0xF800);
    EXPECT_EQ(At(m, 99, 0), 0x07E0);
    EXPECT_EQ(At(m, 0, 57), 0x001F);
    EXPECT_EQ(At(m, 99, 57), 0x07FF);
    EXPECT_EQ(At(m, 50, 29), 0x0000);
    EXPECT_EQ(At(m, 49, 1), 0x0000);
    EXPECT_EQ(At(m, 1, 28), 0x0000);
}

// The cell under a screen pixel by the game's pick (ViewX = ViewY = 0, no follow or shake).
std::pair<int, int> PickCell(const tv::Image& mask, int mx, int my) {
    int u = mx / 100, v = my / 58;
    int hx = v + u - 3, hy = v - u + 4;
    switch (At(mask, mx - 100 * u, my - 58 * v)) {
        case 0xF800: hx -= 1; break;
        case 0x07E0: hy -= 1; break;
        case 0x001F: hy += 1; break;
        case 0x07FF: hx += 1; break;
        default: break;
    }
    return {hx, hy};
}

TEST(PictureLists, TerrainAndWaterTilesTessellateAndAgreeWithThePick) {
    const auto& land = List("land.dxg");
    const auto& water = List("woter.dxg");
    ASSERT_EQ(land.size(), 68u);
    // Every map terrain tile and every water frame has exactly the shape of tile 1.
    const tv::Image& ref = land[1];
    std::vector<const tv::Image*> tiles;
    for (size_t i = 1; i < land.size(); ++i)
        if (i != 4) tiles.push_back(&land[i]);
    for (const auto& w : water) tiles.push_back(&w);
    for (const tv::Image* t : tiles)
        for (int y = 0; y < 78; ++y)
            for (int x = 0; x < 100; ++x) ASSERT_EQ(Opaque(*t, x, y), Opaque(ref, x, y)) << t->name << " at " << x << "," << y;
    int count = 0;
    for (int y = 0; y < 78; ++y)
        for (int x = 0; x < 100; ++x) count += Opaque(ref, x, y);
    EXPECT_EQ(count, 100 * 58 / 2);  // one cell per 100 x 58 / 2 pixels of the lattice

    // Laid out as the terrain pass lays them, the tiles cover every screen pixel exactly once,
    // and the covering cell is the one the pick finds.
    const tv::Image& mask = List("ico.dxg").at(38);
    std::vector<int> cover(800 * 600, 0);
    std::vector<std::pair<int, int>> cell(800 * 600, {-999, -999});
    for (int dx = -16; dx <= 30; ++dx)
        for (int dy = -16; dy <= 30; ++dy) {
            int sx = 350 + 50 * dx - 50 * dy, sy = 29 * dx + 29 * dy - 49;
            for (int y = 0; y < 78; ++y)
                for (int x = 0; x < 100; ++x) {
                    int px = sx + x, py = sy + y;
                    if (px < 0 || py < 0 || px >= 800 || py >= 600 || !Opaque(ref, x, y)) continue;
                    ++cover[size_t(py) * 800 + px];
                    cell[size_t(py) * 800 + px] = {dx, dy};
                }
        }
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            ASSERT_EQ(cover[size_t(y) * 800 + x], 1) << x << "," << y;
            ASSERT_EQ(cell[size_t(y) * 800 + x], PickCell(mask, x, y)) << x << "," << y;
        }
}

TEST(PictureLists, SpecialTerrainItemsStandApart) {
    const auto& land = List("land.dxg");
    // The veil leaves half of the diamond transparent so the remembered ground shows.
    int veil = 0;
    for (int y = 0; y < 78; ++y)
        for (int x = 0; x < 100; ++x) veil += Opaque(land[0], x, y);
    EXPECT_EQ(veil, 1450);
    // The occupied-cell marker uses colours no ground tile uses.
    std::set<uint16_t> ground;
    for (size_t i = 1; i < land.size(); ++i)
        if (i != 4) ground.insert(land[i].pixels.begin(), land[i].pixels.end());
    int marker = 0, shared = 0;
    for (uint16_t p : land[4].pixels)
        if (p != 0xF81F) ++marker, shared += ground.count(p) ? 1 : 0;
    EXPECT_GT(marker, 500);
    EXPECT_LT(shared * 10, marker);
}

TEST(PictureLists, StoreysAndBaseStackWithoutGaps) {
    // Stacking adds no gap: a column of the stacked picture has no more runs of opaque pixels
    // than the same column of one storey (one, apart from anti-aliased corner pixels).
    auto runsOf = [](const std::vector<bool>& col) {
        int runs = 0;
        for (size_t y = 0; y < col.size(); ++y)
            if (col[y] && (y == 0 || !col[y - 1])) ++runs;
        return runs;
    };
    auto check = [&](const tv::Image& m, const std::vector<int>& offsets) {
        int H = m.height + offsets.back() + 1;
        for (int x = 0; x < m.width; ++x) {
            std::vector<bool> col(size_t(H), false), one(size_t(m.height), false);
            for (int y = 0; y < m.height; ++y) one[size_t(y)] = Opaque(m, x, y);
            for (int off : offsets)
                for (int y = 0; y < m.height; ++y)
                    if (one[size_t(y)]) col[size_t(y + offsets.back() - off)] = true;
            EXPECT_LE(runsOf(col), std::max(1, runsOf(one))) << m.name << " column " << x;
        }
    };
    const auto& obj = List("objesk.dxg");
    for (int i = 38; i <= 43; ++i) check(obj[size_t(i)], {0, 32, 73, 114});  // drawn at SY - 25, - 57, - 98, - 139
    const auto& base = List("anim_objesk.dxg");
    for (int i = 0; i <= 9; ++i) check(base[size_t(i)], {0, 41, 82});
}

TEST(PictureLists, SideColoursAreDistinctInEveryHeading) {
    const auto& col = List("colors.dxg");
    for (int g = 0; g < 5; ++g)
        for (int h = 0; h < 8; ++h) {
            double mean[6][3] = {};
            for (int s = 0; s < 6; ++s) {
                const tv::Image& m = col[size_t(g * 48 + s * 8 + h)];
                ASSERT_GT(m.pixels.size(), 4u) << "weapon " << g + 1 << " heading " << h + 1;
                int n = 0;
                for (uint16_t p : m.pixels)
                    if (p != 0xF81F) {
                        mean[s][0] += (p >> 11) * 8, mean[s][1] += ((p >> 5) & 63) * 4, mean[s][2] += (p & 31) * 8;
                        ++n;
                    }
                for (double& c : mean[s]) c /= n;
            }
            for (int a = 0; a < 6; ++a)
                for (int b = a + 1; b < 6; ++b) {
                    double d = 0;
                    for (int k = 0; k < 3; ++k) d += (mean[a][k] - mean[b][k]) * (mean[a][k] - mean[b][k]);
                    EXPECT_GT(d, 40.0 * 40.0) << "sides " << a + 1 << " and " << b + 1 << ", weapon " << g + 1;
                }
        }
}

TEST(PictureLists, EverySideMarkIsBigEnoughToSee) {
    // A mark hidden behind the weapon's own body leaves a unit whose side nobody can tell.
    const auto& col = List("colors.dxg");
    for (int g = 0; g < 5; ++g)
        for (int h = 0; h < 8; ++h) {
            const tv::Image& m = col[size_t(g * 48 + h)];
            int n = 0;
            for (uint16_t p : m.pixels) n += p != 0xF81F;
            EXPECT_GE(n, 30) << "weapon " << g + 1 << " heading " << h + 1;
        }
}

TEST(PictureLists, TwoRunsGiveTheSameBytes) {
    // The build wrote the files with its own thread count; this run uses another.
    for (const art::ListSpec& l : art::AllLists()) {
        std::vector<uint8_t> again = tv::EncodeImageList(l.build(3));
        EXPECT_TRUE(again == ReadFile(std::string(TV_DATA_DIR) + "/" + l.file)) << l.file;
    }
}

}  // namespace
