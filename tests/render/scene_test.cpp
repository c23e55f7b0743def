// A whole view drawn from pictures shaped like the real ones (diamond tiles, objects standing on
// the diamond centre, robots on their ground point), written as a PNG to look at the layering.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/png.h"
#include "render/fixture.h"
#include "ui/steps.h"

namespace tv::test::render {
namespace {

// Scales each RGB565 channel on its own and truncates: a full green of 63 at 0.6 gives 37. The
// clamp matters only for factors above 1, where a channel would otherwise spill into its
// neighbour's bits.
uint16_t Shade(uint16_t c, double f) {
    int r = int((c >> 11) * f), g = int(((c >> 5) & 63) * f), b = int((c & 31) * f);
    return uint16_t((std::min(r, 31) << 11) | (std::min(g, 63) << 5) | std::min(b, 31));
}

bool InDiamond(int x, int y, double cx, double cy, double hw, double hh) {
    return std::abs(x + 0.5 - cx) / hw + std::abs(y + 0.5 - cy) / hh <= 1.0;
}

// The diamond fills rows 20 to 77 of the picture, so it starts 20 px below the picture's top.
// Hover coordinates further down count on that gap.
Image Tile(uint16_t c) {
    return Painted(100, 78, [c](int x, int y) {
        if (!InDiamond(x, y, 50, 49, 50, 29)) return Key;
        return (x + y) % 7 == 0 ? Shade(c, 0.85) : c;
    });
}

// A box standing on the point (gx, gy) of its picture: w wide, h tall, lit from the upper left.
uint16_t BoxAt(int x, int y, int gx, int gy, int w, int h, uint16_t c) {
    // The ranges are half open: the box ends on row gy - 1 and leaves row gy itself unpainted.
    // With gx = 50, w = 70, gy = 88, h = 41 it covers x 15 to 84 and y 47 to 87.
    if (x < gx - w / 2 || x >= gx + w / 2 || y < gy - h || y >= gy) return Key;
    if (x == gx - w / 2 || x == gx + w / 2 - 1 || y == gy - h || y == gy - 1) return 0x2104;  // outline
    return x < gx ? c : Shade(c, 0.6);
}

// Only the land list is given its size here. The other lists are written by index, so Scene must
// already have made them long enough for the highest index used.
struct ShapedScene : Scene {
    ShapedScene() {
        const uint16_t grass = Rgb565(90, 140, 70), earth = Rgb565(150, 120, 80), road = Rgb565(110, 110, 115);
        ImageList& land = L(ListLand);
        land.assign(30, Tile(grass));
        // A checkerboard: inside the diamond every second pixel is black and the rest stay Key, so
        // half of what lies beneath remains visible.
        land[0] = Painted(100, 78, [](int x, int y) { return InDiamond(x, y, 50, 49, 50, 29) && (x + y) % 2 ? uint16_t(0) : Key; });
        land[4] = Tile(Rgb565(255, 0, 128));
        land[6] = Tile(earth);
        land[24] = Tile(road);
        ImageList& water = L(ListWater);
        for (int i = 0; i < 21; ++i) water[size_t(i)] = Tile(Rgb565(40, 80, 160 + 3 * i));

        ImageList& obj = L(ListObjects);
        obj[0] = Painted(100, 100, [](int x, int y) {  // a tree on the diamond centre (50, 74)
            // The trunk is tested before the crown, so it stays visible on rows 50 to 54 where the
            // two overlap. The crown's right half has its own darker green, which the test looks
            // for later.
            if (x >= 47 && x < 53 && y >= 50 && y < 74) return Rgb565(100, 60, 30);
            if (std::abs(x - 50) * 2 < (y - 5) && y < 55 && y >= 5) return (x < 50) ? Rgb565(40, 150, 50) : Rgb565(30, 100, 40);
            return Key;
        });
        obj[1] = Painted(100, 100, [](int x, int y) { return BoxAt(x, y, 50, 88, 70, 41, Rgb565(170, 170, 180)); });

        ImageList& foot = L(ListFoot);  // ground point (100, 159), body up to 39 px above it
        for (int i = 0; i < 672; ++i)
            foot[size_t(i)] = Painted(200, 200, [i](int x, int y) {
                // The first 168 pictures have a body colour of their own, (120, 120, 130), and the
                // tower check at the end relies on it to notice a chassis.
                const uint16_t body = i < 168 ? Rgb565(120, 120, 130) : Rgb565(90, 100, 90);
                // Tested before the body, so the shadow covers the lowest rows of the box instead
                // of being hidden behind it.
                if (InDiamond(x, y, 100, 158, 26, 8)) return Rgb565(30, 30, 30);  // shadow
                return BoxAt(x, y, 100, 158, 36, 38, body);
            });
        ImageList& gun = L(ListGun);  // mount point (50, 70)
        for (int i = 0; i < 824; ++i) {
            const bool equipment = i >= 808;
            gun[size_t(i)] = Painted(100, 100, [equipment, i](int x, int y) {
                // Equipment fills columns 44 to 55 only, while the weapon block below spans 40 to
                // 59. Columns 40 to 43 therefore show the weapon even with equipment drawn on top.
                if (equipment) return (x >= 44 && x < 56 && y >= 60 && y < 70) ? (i < 816 ? Rgb565(60, 200, 220) : Rgb565(240, 60, 200)) : Key;
                if (x >= 40 && x < 60 && y >= 63 && y < 72) return Rgb565(70, 70, 70);
                if (x >= 60 && x < 85 && y >= 65 && y < 69) return Rgb565(40, 40, 40);
                return Key;
            });
        }
        ImageList& colours = L(ListColours);
        const uint16_t sides[6] = {Rgb565(40, 90, 255), Rgb565(230, 40, 40), Rgb565(40, 200, 60),
                                   Rgb565(240, 220, 40), Rgb565(160, 60, 220), Rgb565(250, 140, 30)};
        for (int i = 0; i < 240; ++i) {
            // Each run of 48 pictures holds six colours of eight pictures: i = 57 gives 57 % 48 =
            // 9, and 9 / 8 = 1, the second colour.
            const uint16_t c = sides[(i % 48) / 8];
            colours[size_t(i)] = Painted(100, 100, [c](int x, int y) { return x >= 42 && x < 58 && y >= 65 && y < 70 ? c : Key; });
        }
        ImageList& shots = L(ListShots);
        for (int i = 0; i < 40; ++i)
            shots[size_t(i)] = Painted(100, 100, [](int x, int y) { return InDiamond(x, y, 50, 85, 4, 3) ? Rgb565(255, 240, 120) : Key; });
        ImageList& booms = L(ListBooms);
        for (int i = 0; i < 120; ++i)
            booms[size_t(i)] = Painted(100, 100, [](int x, int y) {
                // Centred between pixels 49 and 50, so the disc is symmetric in a picture of even
                // size.
                const double d = std::hypot(x - 49.5, y - 49.5);
                return d < 40 ? (d < 20 ? Rgb565(255, 240, 160) : Rgb565(250, 120, 30)) : Key;
            });
        ImageList& anim = L(ListAnimObjects);  // base: the cell centre 119 px from the left edge
        for (int i = 0; i < 10; ++i)
            anim[size_t(i)] = Painted(240, 100, [](int x, int y) { return BoxAt(x, y, 119, 93, 150, 41, Rgb565(120, 130, 150)); });
        for (int i = 10; i < 20; ++i)
            anim[size_t(i)] = Painted(100, 100, [i](int x, int y) {
                return InDiamond(x, y, 50, 50, 5, 5) ? (i % 2 ? Rgb565(255, 40, 40) : Rgb565(120, 0, 0)) : Key;
            });
        ImageList& flags = L(ListFlags);
        for (int i = 0; i < 120; ++i) {
            // Twenty pictures in a row share a colour, so the 120 pictures use up exactly the six
            // entries of sides.
            const uint16_t c = sides[i / 20];
            flags[size_t(i)] = Painted(60, 60, [c](int x, int y) {
                if (x == 5 && y < 60) return uint16_t(0x4208);
                return x > 5 && x < 50 && y < 20 ? c : Key;
            });
        }
        ImageList& cars = L(ListCars);
        for (int i = 0; i < 20; ++i)
            cars[size_t(i)] = Painted(100, 78, [i, &sides](int x, int y) {
                return InDiamond(x, y, 50, 49, 10, 6) ? sides[i / 4] : Key;
            });
        ImageList& icons = L(ListIcons);
        icons[0] = Painted(100, 58, [](int x, int y) {
            // The larger diamond minus the smaller one leaves a thin outline, with the middle left
            // as Key.
            return InDiamond(x, y, 50, 29, 50, 29) && !InDiamond(x, y, 50, 29, 47, 27) ? Rgb565(255, 255, 0) : Key;
        });
        icons[5] = Painted(100, 150, [](int x, int y) { return InDiamond(x, y, 50, 110, 40, 22) ? Rgb565(0, 200, 0) : Key; });
        icons[17] = Solid(Rgb565(60, 60, 60), 6, 104);
        icons[18] = Solid(Rgb565(0, 255, 0), 2, 1);
    }
};

// Fills the map layers and the tables they point into, settles the hover cell, then draws ground,
// cursor, objects and hover feedback over one another on one canvas. A few pixels are then checked
// where the result depends on the layering.
TEST(RenderScene, BusyViewReadsRight) {
    ShapedScene s;
    Viewer& w = s.W();
    w.ViewX = w.ViewY = 100;
    w.CarsOn = 1;
    w.game->AnimA = 5;
    w.game->AnimB = 3;
    w.game->AnimC = 4;
    w.game->AnimD = 6;
    // Cells by view offset (i, j): (350 + 50 (i - j), 29 (i + j) - 49).
    auto at = [&](int layer, int i, int j) -> int32_t& { return s.Layer(layer, 100 + i, 100 + j); };
    for (int i = -4; i <= 16; ++i)
        for (int j = -4; j <= 16; ++j) {
            // The formula scatters earth among the grass: (1, 5) gives 7 + 15 = 22, a multiple of
            // 11, so it gets 6.
            at(Terrain, i, j) = (i * 7 + j * 3) % 11 == 0 ? 6 : 1;
            // Cells with i below 0 are never seen, and those with i - j of 5 or more are
            // remembered. That makes (9, 4) and (10, 4) remembered cells, which the objects placed
            // there depend on.
            at(Visibility, i, j) = i < 0 ? 0 : (i - j >= 5 ? 2 : 1);
        }
    // Must follow the loop above, which would overwrite it. Offset 7 is map column 107, the CarX
    // of the cars below.
    for (int j = -4; j <= 16; ++j) at(Terrain, 7, j) = 24;  // a road along y
    for (int k = 0; k < 30; ++k) {
        const int n = k + 1;
        w.CarTable[n][CarKind] = 1 + k % 5;
        w.CarTable[n][CarX] = 107;
        // Two cars share each cell, from y 97 to 111. Their CarOffY values differ, 0 and 37 for
        // the first pair, so they don't coincide.
        w.CarTable[n][CarY] = 97 + k / 2;
        w.CarTable[n][CarHeading] = 3;
        w.CarTable[n][CarOffY] = (k * 37) % 90;
        w.CarPlaced[n] = 1;
    }
    auto tree = [&](int i, int j) { at(Object, i, j) = 1; at(Mask, i, j) = 11; };
    tree(4, 4); tree(5, 3); tree(8, 5); tree(3, 9); tree(10, 7); tree(6, 6); tree(9, 3);
    at(Object, 6, 3) = 2;
    at(Mask, 6, 3) = 14;  // a four-storey block
    at(Object, 9, 4) = 2;
    at(Mask, 9, 4) = 14;  // remembered: one translucent copy

    auto robot = [&](int i, int j, int side, int slot, int foot, int g1, int g2, int g3, int xx) {
        // The layer code and the ROBOTS row must name the same robot: side 2, slot 3 is stored as
        // 503. Slots run from 1 to 500, since a larger one would read as the next side.
        at(Occupant, i, j) = (side - 1) * 500 + slot;
        int32_t* u = w.game->ROBOTS[side][slot];
        u[Life] = 60; u[Foot] = foot; u[R] = 2; u[TurretR] = 6; u[Gun1] = g1; u[Gun2] = g2; u[Gun3] = g3;
        u[Equip1] = 1; u[Equip2] = 1; u[XX] = xx;
    };
    robot(5, 5, 1, 1, 1, 1, 2, 0, 0);    // behind the tree at (6, 6)
    robot(5, 9, 2, 3, 2, 3, 0, 0, 40);   // on its way along x
    robot(7, 7, 1, 450, 1, 5, 6, 0, 0);  // a tower: no chassis
    robot(10, 4, 3, 5, 1, 1, 0, 0, 0);   // remembered cell: not drawn

    // The number added to BaseCode or FactoryCode is the table row, so the row filled in must
    // match it. The shot and explosion layers below hold their row number directly.
    at(Occupant, 9, 8) = BaseCode + 2;
    w.game->BaseTable[2][BldOwner] = 1;
    at(Occupant, 3, 7) = FactoryCode + 7;
    at(Object, 3, 7) = 2;
    w.game->FactoryTable[7][BldOwner] = 2;
    w.game->FactoryTable[7][FactProduct] = 6;
    at(ShotLayer, 6, 4) = 1;
    w.game->ShotTable[1][ShotKind] = 1; w.game->ShotTable[1][ShotHeading] = 6; w.game->ShotTable[1][ShotMount] = 1;
    w.game->ShotTable[1][ShotOffX] = 30;
    at(ExplosionLayer, 7, 4) = 2;
    w.game->ExplosionTable[2][ExplKind] = 1; w.game->ExplosionTable[2][ExplFrame] = 4;
    at(ExplosionLayer, 4, 9) = 3;
    w.game->ExplosionTable[3][ExplKind] = 2; w.game->ExplosionTable[3][ExplFrame] = 8;

    // Hover over the robot at (5, 9): its box (150, 377) is the cyan corner of block u = 1, v = 6.
    w.MouseX = 197;
    // This gives y = 403. The cell's diamond starts at (150, 377) and is centred on (200, 406), so
    // the mouse is 3 px from the centre each way.
    w.MouseY = 58 * 6 + 55;
    StoreHoverCell(w, PickHoverCell(w));
    ASSERT_EQ(w.HoverCellDX, 5);
    ASSERT_EQ(w.HoverCellDY, 9);
    DrawTerrain(w);
    DrawCellCursor(w);
    DrawWorldObjects(w);
    DrawHoverFeedback(w);

    // Written before the pixel checks, so the picture is there to look at when one of them fails.
    // A failed hover assertion above ends the test without it.
    WritePng(std::string(TV_BUILD_DIR) + "/render_a_scene.png", FromRgb565(s.canvas.Pixels(), ScreenW, ScreenH));

    // The canopy of the tree at (6, 6) covers the body of the robot at (5, 5) behind it.
    EXPECT_EQ(s.Px(400, 284), Rgb565(30, 100, 40));
    // The tower at (7, 7), anchor (350, 357), shows its weapons but no chassis.
    EXPECT_NE(s.Px(400, 357 + 30), Rgb565(120, 120, 130));
    // Pixel (41, 64) of a weapon picture whose top left corner is at (350, 297). Column 41 lies on
    // the weapon block but left of the equipment.
    EXPECT_EQ(s.Px(391, 357 - 60 + 64), Rgb565(70, 70, 70));
    // The never-seen cells stay black.
    EXPECT_EQ(s.Px(10, 10), 0);
}

}  // namespace
}  // namespace tv::test::render
