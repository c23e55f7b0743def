#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>

#include "render/draw_support.h"
#include "render/fixture.h"
#include "ui/steps.h"

namespace tv::test::render {
namespace {

// ---- Projection ---------------------------------------------------------------------------------

TEST(CellToScreen, ProjectionWithFollowAndShake) {
    struct Case {
        int x, y, followX, followY, shake;
        ScreenPoint want;
    };
    const Case cases[] = {
        {10, 10, 0, 0, 0, {350, -49}},    // the view origin
        {16, 16, 0, 0, 0, {350, 299}},    // the middle of the screen
        {11, 10, 0, 0, 0, {400, -20}},    // one step along x: right and down
        {10, 11, 0, 0, 0, {300, -20}},    // one step along y: left and down
        {4, 4, 0, 0, 0, {350, -397}},     // cells before the origin
        {16, 16, 50, 0, 0, {325, 283}},   // follow 50 along x: 25 left, 16 up
        {16, 16, 0, 50, 0, {375, 283}},   // along y: 25 right, 16 up
        {16, 16, -7, -7, 0, {350, 303}},  // div truncates toward zero: -7 div 2 = -3, -7 div 3 = -2
        {16, 16, 9, -9, 0, {342, 299}},   // 9 div 2 = 4, -9 div 2 = -4; the thirds cancel
        {16, 16, 0, 0, 20, {350, 319}},   // the shake term is added as given
        {16, 16, 0, 0, -19, {350, 280}},
    };
    for (const Case& c : cases) {
        Scene s;
        s.W().ViewX = s.W().ViewY = 10;
        s.W().FollowDX = c.followX;
        s.W().FollowDY = c.followY;
        const ScreenPoint p = CellToScreen(s.W(), c.x, c.y, c.shake);
        EXPECT_EQ(p.x, c.want.x) << c.x << "," << c.y << " follow " << c.followX << "," << c.followY;
        EXPECT_EQ(p.y, c.want.y) << c.x << "," << c.y << " follow " << c.followX << "," << c.followY;
    }
}

TEST(CellToScreen, ExtremeViewAndFollowValuesStayFarOffScreen) {
    Scene s;
    s.W().ViewX = INT_MIN;
    s.W().ViewY = INT_MAX;
    s.W().FollowDX = INT_MIN;
    s.W().FollowDY = INT_MAX;
    const ScreenPoint p = CellToScreen(s.W(), INT_MAX, INT_MIN, INT_MAX);
    EXPECT_TRUE(p.x < -1000 || p.x > 1000 || p.y < -1000 || p.y > 1000);
}

TEST(SubCellShift, EachProductDividedOnItsOwn) {
    struct Case {
        int px, py;
        ScreenPoint want;
    };
    const Case cases[] = {
        {0, 0, {0, 0}},       {50, 0, {25, 14}},     {0, 50, {-25, 14}},   {-50, 0, {-25, -14}},
        {100, 100, {0, 58}},  {-3, 0, {-1, 0}},      {-1, -1, {0, 0}},     {3, -3, {2, 0}},
        {-99, 0, {-49, -28}}, {95, -95, {94, 0}},    {7, 7, {0, 4}},       {1, 3, {-1, 0}},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = SubCellShift(c.px, c.py);
        EXPECT_EQ(p.x, c.want.x) << c.px << "," << c.py;
        EXPECT_EQ(p.y, c.want.y) << c.px << "," << c.py;
    }
    const ScreenPoint far = SubCellShift(INT_MAX, INT_MIN);
    EXPECT_GT(far.x, 10000);
}

// ---- Terrain ------------------------------------------------------------------------------------

// Terrain tiles 4 x 1; the veil (item 0) covers only the first pixel, the occupied mark (item 4)
// the first and the third, so one row of pixels shows which of them lie over the tile.
void UseTerrainStrips(Scene& s) {
    ImageList& land = s.L(ListLand);
    for (int i = 0; i < int(land.size()); ++i) land[size_t(i)] = Solid(Colour(ListLand, i), 4, 1);
    land[0] = Painted(4, 1, [](int x, int) { return x == 0 ? Colour(ListLand, 0) : Key; });
    land[4] = Painted(4, 1, [](int x, int) { return x % 2 == 0 ? Colour(ListLand, 4) : Key; });
}

void SeeAll(Scene& s, int value = 1) {
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) s.Layer(Visibility, x, y) = value;
}

bool OnScreen(ScreenPoint p, int w = 1) { return p.x >= 0 && p.x + w <= ScreenW && p.y >= 0 && p.y < ScreenH; }

TEST(DrawTerrain, WindowPaintsEachCellsTileAtItsPosition) {
    Scene s;
    UseTerrainStrips(s);
    Viewer& w = s.W();
    w.ViewX = w.ViewY = 100;
    SeeAll(s);
    auto value = [](int i, int j) { return 5 + (i + 4) * 20 + (j + 4); };
    for (int i = -4; i <= 15; ++i)
        for (int j = -4; j <= 15; ++j) s.Layer(Terrain, 100 + i, 100 + j) = value(i, j);
    DrawTerrain(w);
    int checked = 0;
    for (int i = -4; i <= 15; ++i) {
        for (int j = -4; j <= 15; ++j) {
            const ScreenPoint p = s.At(100 + i, 100 + j);
            if (!OnScreen(p, 4)) continue;
            ++checked;
            for (int k = 0; k < 4; ++k) ASSERT_EQ(s.Px(p.x + k, p.y), Colour(ListLand, value(i, j))) << i << "," << j;
        }
    }
    EXPECT_GT(checked, 150);
}

TEST(DrawTerrain, WindowEndsAtFifteenEvenWhenTheFollowShiftBringsMoreOnScreen) {
    Scene s;
    UseTerrainStrips(s);
    Viewer& w = s.W();
    w.ViewX = w.ViewY = 100;
    w.FollowDX = 1000;  // 500 px left, 333 px up
    SeeAll(s);
    for (int x = 90; x <= 130; ++x)
        for (int y = 90; y <= 130; ++y) s.Layer(Terrain, x, y) = 7;
    DrawTerrain(w);
    const ScreenPoint in = s.At(115, 104), out = s.At(116, 104);
    ASSERT_TRUE(OnScreen(in, 4) && OnScreen(out, 4));
    EXPECT_EQ(s.Px(in.x, in.y), Colour(ListLand, 7));
    EXPECT_EQ(s.Px(out.x, out.y), 0);
}

TEST(DrawTerrain, TopRowSkippedAboveMinusSeventy) {
    // A tile whose content is only its bottom rows 70..77 shows whether the cell was drawn.
    for (int shake : {-8, -7}) {
        Scene s;
        s.L(ListLand)[9] = Painted(1, 78, [](int, int y) { return y >= 70 ? Colour(ListLand, 9) : Key; });
        Viewer& w = s.W();
        w.ViewX = w.ViewY = 100;
        w.ScreenShake = shake;  // the terrain takes -ScreenShake
        s.Layer(Visibility, 100, 99) = 1;
        s.Layer(Terrain, 100, 99) = 9;
        const ScreenPoint p = s.At(100, 99, -shake);
        ASSERT_EQ(p.y, shake == -8 ? -70 : -71);
        DrawTerrain(w);
        if (shake == -8)
            EXPECT_EQ(s.Px(p.x, 0), Colour(ListLand, 9));
        else
            EXPECT_EQ(s.Lit(), 0);
    }
}

TEST(DrawTerrain, WaterOffTheMapAndBlackWhereNeverSeen) {
    Scene s;
    UseTerrainStrips(s);
    Viewer& w = s.W();
    w.ViewX = w.ViewY = -2;  // as the title backdrop sets it
    w.game->AnimA = 7;
    for (int x = 1; x <= 20; ++x)
        for (int y = 1; y <= 20; ++y) s.Layer(Terrain, x, y) = 11;
    s.Layer(Visibility, 2, 1) = 1;  // (1, 1) stays never seen
    s.Layer(Visibility, 2, 2) = 1;
    DrawTerrain(w);
    for (int x = -6; x <= 3; ++x) {
        for (int y = -6; y <= 3; ++y) {
            const ScreenPoint p = s.At(x, y);
            if (!OnScreen(p, 4)) continue;
            const uint16_t want = (x < 1 || y < 1) ? Colour(ListWater, 7) : (x == 2 && y <= 2) ? Colour(ListLand, 11) : 0;
            EXPECT_EQ(s.Px(p.x, p.y), want) << x << "," << y;
        }
    }
}

TEST(DrawTerrain, WaterBeyondTheEdgeOfASmallMap) {
    Scene s;
    UseTerrainStrips(s);
    Viewer& w = s.W();
    w.game->MapMaxX = 10;
    w.game->MapMaxY = 8;
    w.ViewX = w.ViewY = 3;
    w.game->AnimA = 20;
    SeeAll(s);
    for (int x = 1; x <= 30; ++x)
        for (int y = 1; y <= 30; ++y) s.Layer(Terrain, x, y) = 12;
    DrawTerrain(w);
    const struct { int x, y; bool water; } cells[] = {{10, 8, false}, {11, 8, true}, {10, 9, true}, {9, 5, false}, {12, 5, true}};
    for (const auto& c : cells) {
        const ScreenPoint p = s.At(c.x, c.y);
        ASSERT_TRUE(OnScreen(p, 4)) << c.x << "," << c.y;
        EXPECT_EQ(s.Px(p.x, p.y), c.water ? Colour(ListWater, 20) : Colour(ListLand, 12)) << c.x << "," << c.y;
    }
}

TEST(DrawTerrain, MapSizeBeyondTheStorageShowsWaterPastIt) {
    Scene s;
    UseTerrainStrips(s);
    Viewer& w = s.W();
    w.game->MapMaxX = w.game->MapMaxY = 900;  // a bad map info file
    w.ViewX = w.ViewY = 495;
    SeeAll(s);
    for (int x = 480; x <= 500; ++x)
        for (int y = 480; y <= 500; ++y) s.Layer(Terrain, x, y) = 13;
    DrawTerrain(w);
    const ScreenPoint in = s.At(500, 498), out = s.At(501, 498);
    EXPECT_EQ(s.Px(in.x, in.y), Colour(ListLand, 13));
    EXPECT_EQ(s.Px(out.x, out.y), Colour(ListWater, 0));
}

TEST(DrawTerrain, VeilAndMaskViewMarks) {
    const uint16_t T = Colour(ListLand, 20), V = Colour(ListLand, 0), M = Colour(ListLand, 4);
    struct Case {
        int vis, occupant, mask, debug;
        uint16_t want[4];
    };
    const Case cases[] = {
        {1, 0, 0, 0, {T, T, T, T}},
        {2, 0, 0, 0, {V, T, T, T}},          // remembered: terrain under the veil
        {1, 505, 11, 0, {T, T, T, T}},       // marks only in the mask view
        {1, 505, 0, 1, {M, T, M, T}},        // occupied
        {1, BaseCode + 1, 0, 1, {M, T, M, T}},
        {1, 0, 11, 1, {V, T, T, T}},         // blocked
        {1, 505, 20, 1, {V, T, M, T}},       // blocked mark over the occupied one
        {2, 505, 0, 1, {M, T, M, T}},        // occupied mark over the veil
        {1, -1, -3, 1, {T, T, T, T}},        // only values above 0 mark
        {0, 505, 20, 1, {0, 0, 0, 0}},       // never seen: nothing at all
    };
    for (const Case& c : cases) {
        Scene s;
        UseTerrainStrips(s);
        Viewer& w = s.W();
        w.ViewX = w.ViewY = 50;
        w.DebugMask = c.debug;
        s.Layer(Terrain, 56, 56) = 20;
        s.Layer(Visibility, 56, 56) = c.vis;
        s.Layer(Occupant, 56, 56) = c.occupant;
        s.Layer(Mask, 56, 56) = c.mask;
        DrawTerrain(w);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(s.Px(350 + k, 299), c.want[k]) << "vis " << c.vis << " occ " << c.occupant << " mask " << c.mask
                                                     << " debug " << c.debug << " pixel " << k;
    }
}

TEST(DrawTerrain, ShakeMovesTheTerrainAgainstTheObjects) {
    Scene s;
    UseTerrainStrips(s);
    Viewer& w = s.W();
    w.ViewX = w.ViewY = 50;
    w.ScreenShake = 20;
    s.Layer(Terrain, 56, 56) = 30;
    s.Layer(Visibility, 56, 56) = 1;
    DrawTerrain(w);
    EXPECT_EQ(s.Px(350, 279), Colour(ListLand, 30));  // 20 px higher
    EXPECT_EQ(s.Lit(), 4);
}

// ---- Pick ---------------------------------------------------------------------------------------

TEST(PickHoverCell, FiveMaskColoursAndTheirCorrections) {
    struct Case {
        int mx, my;  // inside block u = 3, v = 4 (300.., 232..)
        int cursorX, cursorY, hoverX, hoverY;
    };
    // Centre case: HoverCellDX = v + u - 3 = 4, HoverCellDY = v - u + 4 = 5.
    const Case cases[] = {
        {350, 261, 0, 0, 4, 5},     // black centre
        {302, 234, -50, -29, 3, 5}, // red, top left
        {397, 234, 50, -29, 4, 4},  // green, top right
        {302, 287, -50, 29, 4, 6},  // blue, bottom left
        {397, 287, 50, 29, 5, 5},   // cyan, bottom right
        {300, 232, -50, -29, 3, 5}, // the block's corner pixel
    };
    for (const Case& c : cases) {
        Scene s;
        Viewer& w = s.W();
        w.MouseX = c.mx;
        w.MouseY = c.my;
        w.CursorDX = 99;
        w.CursorDY = 99;
        s.canvas.Fill(0x1234);  // anything left in the buffer is erased by the pick
        StoreHoverCell(w, PickHoverCell(w));
        EXPECT_EQ(w.CursorDX, c.cursorX) << c.mx << "," << c.my;
        EXPECT_EQ(w.CursorDY, c.cursorY) << c.mx << "," << c.my;
        EXPECT_EQ(w.HoverCellDX, c.hoverX) << c.mx << "," << c.my;
        EXPECT_EQ(w.HoverCellDY, c.hoverY) << c.mx << "," << c.my;
        EXPECT_EQ(s.Lit(), 0);
    }
}

TEST(PickHoverCell, UnknownColourKeepsTheCursorAndTakesTheCentreCell) {
    Scene s;
    s.L(ListIcons)[38] = Solid(0x1234, 100, 58);
    Viewer& w = s.W();
    w.MouseX = 799;
    w.MouseY = 599;
    w.CursorDX = 50;
    w.CursorDY = -29;
    StoreHoverCell(w, PickHoverCell(w));
    EXPECT_EQ(w.CursorDX, 50);
    EXPECT_EQ(w.CursorDY, -29);
    EXPECT_EQ(w.HoverCellDX, 14);  // u = 7, v = 10
    EXPECT_EQ(w.HoverCellDY, 7);
    EXPECT_EQ(s.Lit(), 0);
}

TEST(PickHoverCell, MouseAtTheOrigin) {
    Scene s;
    Viewer& w = s.W();
    w.MouseX = w.MouseY = 0;
    w.CursorDX = w.CursorDY = 7;
    StoreHoverCell(w, PickHoverCell(w));
    // (0, 0) is the mask's red corner: the centre values -3, 4 corrected to -4, 4
    EXPECT_EQ(w.HoverCellDX, -4);
    EXPECT_EQ(w.HoverCellDY, 4);
    EXPECT_EQ(w.CursorDX, -50);
    EXPECT_EQ(w.CursorDY, -29);
}

// The pick and the projection agree: for every pointer position the hovered cell's diamond
// holds the pointer, and the cursor box is that cell's box at (SX, SY + 20).
TEST(PickHoverCell, HoveredCellsDiamondHoldsThePointer) {
    Scene s;
    Viewer& w = s.W();
    w.ViewX = 40;
    w.ViewY = 60;
    for (int my = 0; my < ScreenH; my += 7) {
        for (int mx = 0; mx < ScreenW; mx += 13) {
            w.MouseX = mx;
            w.MouseY = my;
            StoreHoverCell(w, PickHoverCell(w));
            const ScreenPoint p = CellToScreen(w, w.ViewX + w.HoverCellDX, w.ViewY + w.HoverCellDY, 0);
            const int bx = 100 * (mx / 100) + w.CursorDX, by = 58 * (my / 58) + w.CursorDY;
            ASSERT_EQ(p.x, bx) << mx << "," << my;
            ASSERT_EQ(p.y + 20, by) << mx << "," << my;
            const double cx = bx + 50, cy = by + 29;
            ASSERT_LE(std::abs(mx + 0.5 - cx) / 50 + std::abs(my + 0.5 - cy) / 29, 1.0) << mx << "," << my;
        }
    }
}

// On a blank canvas the pick reads the mask's pixel without drawing it; on any other canvas it
// draws, reads and clears. Both must give the same colour and leave the same blank canvas.
TEST(PickHoverCell, ReadOnABlankCanvasMatchesTheDrawnPick) {
    std::mt19937 rng(38);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Scene s;
    for (int round = 0; round < 400; ++round) {
        const int border = pick(0, 12);
        s.L(ListIcons)[38] = Painted(100, 58, [&](int x, int y) {
            const bool edge = x < border || y < border || x >= 100 - border;
            return edge || pick(0, 3) == 0 ? Key : uint16_t(pick(1, 0xFFFF));
        });
        if (round % 5 == 0) s.L(ListIcons)[38].transparent = false;
        Viewer& w = s.W();
        w.MouseX = pick(-3, ScreenW + 2);
        w.MouseY = pick(-3, ScreenH + 2);
        s.canvas.Fill(0);
        const std::optional<uint16_t> read = PickHoverCell(w);
        ASSERT_EQ(s.Lit(), 0);
        s.canvas.Fill(0);
        s.canvas.WritePixel(0, 0, 0);  // the same picture, but not known to be blank
        const std::optional<uint16_t> drawn = PickHoverCell(w);
        ASSERT_EQ(read, drawn) << w.MouseX << "," << w.MouseY << " round " << round;
        ASSERT_EQ(s.Lit(), 0);
    }
}

// ---- Cursor, pointer, hover feedback ------------------------------------------------------------

TEST(DrawCellCursor, AtTheMouseBlockMovedByTheCursorOffset) {
    Scene s;
    Viewer& w = s.W();
    w.MouseX = 456;
    w.MouseY = 123;  // u = 4, v = 2
    w.CursorDX = -50;
    w.CursorDY = 29;
    DrawCellCursor(w);
    EXPECT_EQ(s.Px(350, 145), Colour(ListIcons, 0));
    EXPECT_EQ(s.Lit(), 1);
}

TEST(DrawPointer, AtTheMouse) {
    Scene s;
    Viewer& w = s.W();
    w.MouseX = 17;
    w.MouseY = 599;
    DrawPointer(w);
    EXPECT_EQ(s.Px(17, 599), Colour(ListIcons, 1));
    EXPECT_EQ(s.Lit(), 1);
}

TEST(HoverPulses, TruncatedRealExpressions) {
    using namespace draw;
    struct Case {
        int anim, glow, highlight, frame, line;
    };
    // glow 2 * trunc(20 - 10 cos a); with w = sin(a / 6): trunc(50w + 50), trunc(255 - 55w), trunc(155w + 100)
    const Case cases[] = {{0, 20, 50, 255, 100}, {3, 58, 73, 228, 174}, {9, 58, 99, 200, 254}, {20, 30, 40, 265, 70}};
    for (const Case& c : cases) {
        EXPECT_EQ(CursorGlowStrength(c.anim), c.glow) << c.anim;
        EXPECT_EQ(HighlightStrength(c.anim), c.highlight) << c.anim;
        EXPECT_EQ(LifeFrameStrength(c.anim), c.frame) << c.anim;
        EXPECT_EQ(LifeLineStrength(c.anim), c.line) << c.anim;
    }
    // trunc(30 sin c + 200): 170 .. 229
    const int pulse[][2] = {{0, 200}, {5, 171}, {8, 229}, {11, 170}, {19, 204}};
    for (const auto& p : pulse) EXPECT_EQ(ProductPulseStrength(p[0]), p[1]) << p[0];
}

struct HoverScene : Scene {
    int bx = 0, by = 0, hx = 0, hy = 0;
    HoverScene() {
        Viewer& w = W();
        w.ViewX = 100;
        w.ViewY = 120;
        w.MouseX = 340;  // u = 3
        w.MouseY = 300;  // v = 5
        w.CursorDX = 50;
        w.CursorDY = -29;
        w.HoverCellDX = 5;
        w.HoverCellDY = 5;
        w.game->AnimA = 3;
        w.game->AnimE = 2;
        bx = 350;
        by = 261;
        hx = 105;
        hy = 125;
    }
};

TEST(DrawHoverFeedback, GlowOnlyOverAnEmptyCell) {
    HoverScene s;
    DrawHoverFeedback(s.W());
    Canvas want;
    want.DrawAdd(s.L(ListIcons), 0, {s.bx, s.by, 100, 58}, 58);
    EXPECT_TRUE(SameCanvas(s.canvas, want));
}

TEST(DrawHoverFeedback, OwnBaseGlowsOncePerWindowCell) {
    HoverScene s;
    Viewer& w = s.W();
    w.game->BaseTable[3][BldOwner] = 1;
    w.game->BaseTable[4][BldOwner] = 2;
    // Window: x from hx - 1 to hx + 3, y from hy to hy + 3.
    s.Layer(Occupant, s.hx - 1, s.hy) = BaseCode + 3;
    s.Layer(Occupant, s.hx + 3, s.hy + 3) = BaseCode + 3;
    s.Layer(Occupant, s.hx - 2, s.hy) = BaseCode + 3;      // outside the window
    s.Layer(Occupant, s.hx + 1, s.hy + 4) = BaseCode + 3;  // outside the window
    s.Layer(Occupant, s.hx, s.hy + 1) = BaseCode + 4;      // another side's base
    s.Layer(Occupant, s.hx + 1, s.hy + 1) = BaseCode + 25; // no such base
    s.Layer(Occupant, s.hx + 2, s.hy + 1) = BaseCode;      // base code 0 is no base
    DrawHoverFeedback(w);
    Canvas want;
    want.DrawAdd(s.L(ListIcons), 0, {s.bx, s.by, 100, 58}, 58);
    for (int k = 0; k < 2; ++k) want.DrawAdd(s.L(ListIcons), 52, {s.bx, s.by - 90, 100, 150}, 73);
    EXPECT_TRUE(SameCanvas(s.canvas, want)) << FirstDifference(s.canvas, want);
}

TEST(DrawHoverFeedback, UnitHighlightFrameAndLifeBar) {
    HoverScene s;
    Viewer& w = s.W();
    s.Layer(Occupant, s.hx, s.hy) = 500 + 7;  // side 2, slot 7
    w.game->ROBOTS[2][7][Life] = 100;
    DrawHoverFeedback(w);
    const ImageList& icons = s.L(ListIcons);
    Canvas want;
    want.DrawAdd(icons, 0, {s.bx, s.by, 100, 58}, 58);
    want.DrawAdd(icons, 5, {s.bx, s.by - 90, 100, 150}, 73);
    want.DrawAdd(icons, 17, {s.bx + 100, s.by - 65, 6, 104}, 228);
    for (int k = 1; k <= 100; ++k) want.DrawAdd(icons, 18, {s.bx + 102, s.by + 37 - k, 2, 1}, 174);
    EXPECT_TRUE(SameCanvas(s.canvas, want)) << FirstDifference(s.canvas, want);
    // The bar: 100 one-pixel lines from by + 36 up to by - 63, over the frame.
    const uint16_t frameOnly = s.Px(s.bx + 102, s.by + 37);
    EXPECT_NE(s.Px(s.bx + 102, s.by + 36), frameOnly);
    EXPECT_NE(s.Px(s.bx + 103, s.by - 63), frameOnly);
    EXPECT_EQ(s.Px(s.bx + 102, s.by - 64), frameOnly);
    EXPECT_EQ(s.Px(s.bx + 104, s.by), frameOnly);
}

TEST(DrawHoverFeedback, LifeBarLengthIsLifeModulo256) {
    struct Case {
        int life, lines;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {255, 255}, {300, 44}, {-5, 0}};
    for (const Case& c : cases) {
        HoverScene s;
        Viewer& w = s.W();
        s.Layer(Occupant, s.hx, s.hy) = 3000;  // side 6, slot 500
        w.game->ROBOTS[6][500][Life] = c.life;
        DrawHoverFeedback(w);
        int lines = 0;
        for (int y = 0; y < ScreenH; ++y) lines += s.Px(s.bx + 102, y) != s.Px(s.bx + 104, y);
        EXPECT_EQ(lines, c.lines) << c.life;
    }
}

TEST(DrawHoverFeedback, CodesOutsideTheUnitsAndTheMap) {
    // Past side 6: highlight and frame, no record to read. Reserved and building codes: no unit.
    for (int code : {3001, 99998, 99999, Reserved, FactoryCode + 1}) {
        HoverScene s;
        s.Layer(Occupant, s.hx, s.hy) = code;
        DrawHoverFeedback(s.W());
        const ImageList& icons = s.L(ListIcons);
        Canvas want;
        want.DrawAdd(icons, 0, {s.bx, s.by, 100, 58}, 58);
        if (code < 99999) {
            want.DrawAdd(icons, 5, {s.bx, s.by - 90, 100, 150}, 73);
            want.DrawAdd(icons, 17, {s.bx + 100, s.by - 65, 6, 104}, 228);
        }
        EXPECT_TRUE(SameCanvas(s.canvas, want)) << code;
    }
    // A hovered cell off the 500 x 500 storage reads no layer.
    HoverScene s;
    s.W().HoverCellDX = -200;
    DrawHoverFeedback(s.W());
    Canvas want;
    want.DrawAdd(s.L(ListIcons), 0, {s.bx, s.by, 100, 58}, 58);
    EXPECT_TRUE(SameCanvas(s.canvas, want));
}

}  // namespace
}  // namespace tv::test::render
