#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "render/fixture.h"
#include "render/radar.h"
#include "render/render.h"

namespace tv::test::render {
namespace {

struct RadarTest : ::testing::Test, RenderFixture {
    RadarTest() {
        StandardLists();
        StartPositions();
        w.PanelTable[HudBarPanel][PanelPos] = 650;
        w.PanelTable[RadarPanel][PanelPos] = 0;
        w.game->MapMaxX = w.game->MapMaxY = MapSize;
    }
    uint16_t Dot(int item) const { return CodeColour(ListIcons, item); }
    // Pixel of cell (x, y) on the side bar's radar and on the whole map
    uint16_t OnRadar(int x, int y) const {
        return At(w.PanelTable[HudBarPanel][PanelPos] + 74 + x - w.ViewX, 524 + y - w.ViewY);
    }
    uint16_t OnMap(int x, int y) const { return At(w.PanelTable[RadarPanel][PanelPos] + 150 + x, 40 + y); }
};

TEST_F(RadarTest, DotsCoverEachOtherInTheTableOrder) {
    w.ViewX = w.ViewY = 100;
    auto set = [&](int x, int y, int mask, int terrain, int occ) {
        w.game->MapLayers[Mask][x][y] = mask;
        w.game->MapLayers[Terrain][x][y] = terrain;
        w.game->MapLayers[Occupant][x][y] = occ;
    };
    set(100, 100, 11, 0, 0);          // blocked
    set(101, 100, 0, 24, 0);          // road
    set(102, 100, 12, 27, 0);         // blocked road: road dot
    set(103, 100, 0, 26, 1200);       // side 3 on a road
    set(104, 100, 11, 25, 2501);      // side 6 on a blocked road
    set(105, 100, 0, 23, 0);          // 23 and 28 are no road
    set(106, 100, 0, 28, 0);
    set(107, 100, 0, 0, 999999);      // reserved, bases, factories: no dot
    set(108, 100, 0, 0, BaseCode + 3);
    set(109, 100, 0, 0, FactoryCode + 3);
    set(110, 100, -5, 0, 3001);       // nothing
    set(111, 100, 0, 0, 500);         // side 1, last slot
    set(112, 100, 0, 0, 501);         // side 2, first slot
    const uint16_t panel = CodeColour(ListMenu, 5), map = CodeColour(ListMenu, 7);
    const uint16_t expected[] = {Dot(42), Dot(43), Dot(43), Dot(46), Dot(49), 0, 0, 0, 0, 0, 0, Dot(44), Dot(45)};
    w.PanelTable[HudBarPanel][PanelOpen] = 1;  // both open: they stay where they are
    w.PanelTable[RadarPanel][PanelOpen] = 1;
    DrawPanels(w);
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(OnRadar(100 + k, 100), expected[k] ? expected[k] : panel) << "radar cell " << k;
        EXPECT_EQ(OnMap(100 + k, 100), expected[k] ? expected[k] : map) << "map cell " << k;
    }
}

TEST_F(RadarTest, RadarStartsAtTheMapEdge) {
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) w.game->MapLayers[Mask][x][y] = 11;
    w.ViewX = w.ViewY = 2;
    const int p = 650;
    DrawRadar(w);
    const uint16_t panel = CodeColour(ListMenu, 5);
    EXPECT_EQ(At(p + 73, 523), Dot(42));  // cell (1, 1)
    EXPECT_EQ(At(p + 72, 523), panel);
    EXPECT_EQ(At(p + 73, 522), panel);
    EXPECT_EQ(At(p + 15 + 118, 465 + 118), Dot(42));  // cell (61, 61)
    EXPECT_EQ(At(p + 15 + 119, 465 + 118), panel);
    EXPECT_EQ(At(p + 15 + 118, 465 + 119), panel);
    // The view origin sits at (P + 74, 524)
    w.ViewX = w.ViewY = 250;
    w.game->MapLayers[Mask][250][250] = 0;
    canvas.Fill(0);
    DrawRadar(w);
    EXPECT_EQ(At(p + 74, 524), panel);
    EXPECT_EQ(At(p + 75, 524), Dot(42));
    // Past 500 the panel shows: bounds of the table, not of the playable map.
    w.game->MapMaxX = w.game->MapMaxY = 300;
    w.ViewX = w.ViewY = 480;
    canvas.Fill(0);
    DrawRadar(w);
    EXPECT_EQ(At(p + 74 + 20, 524 + 20), Dot(42));  // cell (500, 500)
    EXPECT_EQ(At(p + 74 + 21, 524 + 20), panel);
}

TEST_F(RadarTest, EveryUnitOfSideOneShowsItsDotInBothViews) {
    for (int code = 1; code <= 500; ++code) w.game->MapLayers[Occupant][code][7] = code;
    w.ViewX = 59;  // radar shows x 1..118
    w.ViewY = 59;
    w.PanelTable[HudBarPanel][PanelPos] = 650;
    DrawRadar(w);
    DrawWorldMap(w);
    for (int code = 1; code <= 500; ++code) {
        ASSERT_EQ(OnMap(code, 7), Dot(44)) << code;
        if (code <= 118) {
            ASSERT_EQ(OnRadar(code, 7), Dot(44)) << code;
        }
    }
}

TEST_F(RadarTest, WholeMapSquareAndSmallMaps) {
    w.game->MapMaxX = w.game->MapMaxY = 300;
    w.game->MapLayers[Mask][1][1] = 11;
    w.game->MapLayers[Occupant][500][500] = 2000;  // beyond the playable map: still drawn
    w.game->MapLayers[Terrain][450][3] = 24;
    DrawWorldMap(w);
    EXPECT_EQ(At(151, 41), Dot(42));
    EXPECT_EQ(At(650, 540), Dot(47));
    EXPECT_EQ(At(600, 43), Dot(43));
    // Sliding in at 300: the left part of the map leaves the screen
    w.PanelTable[RadarPanel][PanelPos] = 300;
    canvas.Fill(0);
    DrawWorldMap(w);
    EXPECT_EQ(At(451, 41), Dot(42));
    EXPECT_EQ(At(799, 40 + 3), 0);  // cell (349, 3)
    EXPECT_EQ(At(900 - 1, 43), 0);
}

// The fast forms against the literal ones on random maps, views and panel positions, with dot
// pictures of every kind: one-pixel, missing, transparent, and some that force the literal path.
TEST_F(RadarTest, FastFormsDrawWhatTheLiteralOnesDraw) {
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomise = [&] {
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y) {
                int r = pick(0, 99);
                w.game->MapLayers[Mask][x][y] = r < 70 ? 0 : r < 90 ? pick(11, 14) : pick(-3, 10);
                w.game->MapLayers[Terrain][x][y] = pick(0, 99) < 20 ? pick(24, 27) : pick(0, 40);
                r = pick(0, 99);
                w.game->MapLayers[Occupant][x][y] = r < 80 ? 0
                                              : r < 95 ? pick(1, 3000)
                                              : r < 97 ? pick(-5, 0)
                                              : pick(0, 1) ? 999999 : BaseCode + pick(1, 20);
            }
    };
    struct DotSet {
        const char* what;
        std::function<void(RenderFixture&)> apply;
    };
    const std::vector<DotSet> sets = {
        {"one-pixel dots", [](RenderFixture&) {}},
        {"missing and empty dots",
         [](RenderFixture& f) {
             f.SetItem(ListIcons, 43, Image{});
             f.SetItem(ListIcons, 46, SolidImage(1, 1, 0xF81F));  // transparent
             f.assets.lists[ListIcons].resize(49);                 // no item 49
         }},
        {"a dot with a transparent margin",
         [](RenderFixture& f) {
             std::vector<uint16_t> px(9, 0xF81F);
             px[0] = 0x1234;
             f.SetItem(ListIcons, 45, MakeImage("dot", 3, 3, px));
         }},
        {"an opaque pixel off the corner",
         [](RenderFixture& f) {
             std::vector<uint16_t> px(4, 0xF81F);
             px[3] = 0x4321;
             f.SetItem(ListIcons, 42, MakeImage("dot", 2, 2, px));
         }},
        {"a big dot", [](RenderFixture& f) { f.SetItem(ListIcons, 44, 3, 2, 0x7777); }},
    };
    RenderFixture ref;
    ref.StandardLists();
    for (const DotSet& set : sets) {
        StandardLists();
        ref.StandardLists();
        set.apply(*this);
        set.apply(ref);
        for (int round = 0; round < 3; ++round) {
            randomise();
            std::copy(&w.game->MapLayers[0][0][0], &w.game->MapLayers[0][0][0] + sizeof w.game->MapLayers / sizeof(int32_t),
                      &ref.w.game->MapLayers[0][0][0]);
            for (int view = 0; view < 4; ++view) {
                const int vx = pick(-130, 620), vy = pick(-130, 620);
                const int p = view == 0 ? 650 : pick(-200, 820), q = view == 0 ? 0 : pick(-700, 820);
                for (Viewer* x : {&w, &ref.w}) {
                    x->ViewX = vx, x->ViewY = vy;
                    x->PanelTable[HudBarPanel][PanelPos] = p;
                    x->PanelTable[RadarPanel][PanelPos] = q;
                }
                for (int i = 0; i < ScreenW * ScreenH; ++i) canvas.Pixels()[i] = ref.canvas.Pixels()[i] = uint16_t(i * 7);
                DrawRadar(w);
                DrawWorldMap(w);
                DrawRadarLiteral(ref.w);
                DrawWorldMapLiteral(ref.w);
                const bool same = std::equal(canvas.Pixels(), canvas.Pixels() + ScreenW * ScreenH, ref.canvas.Pixels());
                ASSERT_TRUE(same) << set.what << ", round " << round << ", view (" << vx << ", " << vy
                                  << "), side bar " << p << ", radar panel " << q;
            }
        }
    }
}

// The whole map is kept between frames and worked again only where the layers changed: a few
// cells changed between draws (at block and map edges too), two worlds drawn in turn, and a
// change of dot pictures must all show at once, as in the literal form.
TEST_F(RadarTest, MapKeptBetweenFramesFollowsEveryChange) {
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RenderFixture other, ref;
    other.StandardLists();
    ref.StandardLists();
    for (RenderFixture* f : {static_cast<RenderFixture*>(this), &other}) {
        f->w.PanelTable[HudBarPanel][PanelPos] = 650;
        f->w.PanelTable[RadarPanel][PanelPos] = 0;
        f->w.ViewX = f->w.ViewY = 250;
    }
    auto change = [&](Viewer& x, int n) {
        for (int i = 0; i < n; ++i) {
            const int cx = pick(0, 3) == 0 ? (pick(0, 1) ? 1 : MapSize) : pick(1, MapSize);
            const int cy = pick(0, 3) == 0 ? std::clamp(pick(0, 31) * 16 + pick(0, 1), 1, MapSize) : pick(1, MapSize);
            const int layer = std::array{Mask, Terrain, Occupant}[size_t(pick(0, 2))];
            x.game->MapLayers[layer][cx][cy] = layer == Mask ? pick(0, 12) : layer == Terrain ? pick(22, 28) : pick(0, 3100);
        }
    };
    change(other.w, 20000);
    for (int step = 0; step < 24; ++step) {
        const bool second = step % 6 == 5;  // now and then the other world
        RenderFixture& f = second ? other : *this;
        change(f.w, step % 3 == 0 ? 1 : pick(2, 300));
        if (step == 12) {  // other dot pictures for both worlds from here on
            for (RenderFixture* g : {static_cast<RenderFixture*>(this), &other, &ref})
                g->SetItem(ListIcons, 44, SolidImage(1, 1, 0x0F0F));
        }
        f.w.ViewX = ref.w.ViewX = pick(-60, 560);
        f.w.ViewY = ref.w.ViewY = pick(-60, 560);
        ref.w.PanelTable[HudBarPanel][PanelPos] = f.w.PanelTable[HudBarPanel][PanelPos];
        ref.w.PanelTable[RadarPanel][PanelPos] = f.w.PanelTable[RadarPanel][PanelPos];
        std::copy(&f.w.game->MapLayers[0][0][0], &f.w.game->MapLayers[0][0][0] + sizeof f.w.game->MapLayers / sizeof(int32_t),
                  &ref.w.game->MapLayers[0][0][0]);
        for (int i = 0; i < ScreenW * ScreenH; ++i) f.canvas.Pixels()[i] = ref.canvas.Pixels()[i] = uint16_t(i * 3);
        DrawRadar(f.w);
        DrawWorldMap(f.w);
        DrawRadarLiteral(ref.w);
        DrawWorldMapLiteral(ref.w);
        ASSERT_TRUE(std::equal(f.canvas.Pixels(), f.canvas.Pixels() + ScreenW * ScreenH, ref.canvas.Pixels()))
            << "step " << step;
    }
}

}  // namespace
}  // namespace tv::test::render
