/*
 * Checks how shots and explosions are painted on one map cell, by writing table rows into a scene
 * and reading the canvas back. The cell's layer entry names a row of ShotTable or ExplosionTable,
 * and the fields of that row choose the picture, its place and its opacity. EffectScene prepares
 * the view and the visible cell, a case fills in its row, and only then does DrawWorldObjects run.
 * Results are judged by pixel colour, by the number of lit pixels or against a canvas painted by
 * hand.
 */
#include <gtest/gtest.h>

#include <climits>

#include "render/fixture.h"

namespace tv::test::render {
namespace {

// Cell (106, 106) is drawn at (350, 299).
struct EffectScene : Scene {
    // Scene switches the cars on; they are off here so that Lit() counts the pixels of the effect
    // alone.
    EffectScene() {
        W().ViewX = W().ViewY = 100;
        W().CarsOn = 0;
        Layer(Visibility, 106, 106) = 1;
    }
};

TEST(DrawShot, HeightPerMountAndOffsets) {
    struct Case {
        int mount, ox, oy, x, y;
    };
    // An offset of 100 is a whole cell, 50 px across and 29 px down. The two parts are cut toward
    // zero before they are added: -30 gives -8 and 60 gives 17, so 9, where cutting the sum 8.7
    // would give 8.
    const Case cases[] = {
        {1, 0, 0, 350, 299 - 75},          // mount 1: 75 px up
        {2, 0, 0, 350, 299 - 90},
        {3, 0, 0, 350, 299 - 105},         // mount 3: 105 px up
        {0, 0, 0, 350, 299 - 60},
        {2, 50, 0, 375, 299 + 14 - 90},    // halfway along x
        {1, -30, 60, 305, 299 + 9 - 75},   // (-15 - 30, 17 - 8)
    };
    for (const Case& c : cases) {
        EffectScene s;
        Viewer& w = s.W();
        s.Layer(ShotLayer, 106, 106) = 500;
        int32_t* shot = w.game->ShotTable[500];
        shot[ShotKind] = 3;
        shot[ShotHeading] = 2;
        shot[ShotOffX] = c.ox;
        shot[ShotOffY] = c.oy;
        shot[ShotMount] = c.mount;
        DrawWorldObjects(w);
        EXPECT_EQ(s.Px(c.x, c.y), Colour(ListShots, (3 - 1) * 8 + 2 - 1)) << c.mount << " " << c.ox << "," << c.oy;
        EXPECT_EQ(s.Lit(), 1);
    }
}

TEST(DrawShot, RowsOutsideTheTableAndBadFields) {
    // Row 500 is drawn in the test above, so 501 is the first number past the table.
    for (int row : {501, INT_MAX}) {
        EffectScene s;
        s.Layer(ShotLayer, 106, 106) = row;
        DrawWorldObjects(s.W());
        EXPECT_EQ(s.Lit(), 0) << row;
    }
    EffectScene s;
    int32_t* shot = s.W().game->ShotTable[1];
    s.Layer(ShotLayer, 106, 106) = 1;
    shot[ShotKind] = INT_MIN;
    shot[ShotHeading] = INT_MIN;
    shot[ShotMount] = INT_MIN;
    shot[ShotOffX] = INT_MAX;
    DrawWorldObjects(s.W());
    EXPECT_EQ(s.Lit(), 0);
}

TEST(DrawExplosion, KindsFramesAndOpacities) {
    struct Case {
        int kind, frame;
        bool drawn;
        int item, opacity;
        Rect rect;
    };
    const Rect small{350, 249, 100, 100}, big{300, 199, 200, 200};
    // The item is (kind - 1) * 20 + frame, so kind 3 at frame 19 is 59. Opacity is 255 less 10 per
    // frame, or 20 per frame for kind 1: 255 - 19 * 10 = 65 and 255 - 12 * 20 = 15.
    const Case cases[] = {
        {3, 19, true, 59, 65, small},   // still showing at the end of its run
        {2, 0, true, 20, 255, small},   // opaque in its first frame
        {5, 5, true, 85, 205, small},   // a rocket's puff starts at frame 5
        {1, 0, true, 0, 255, big},      // the big blast: four times the area
        {1, 12, true, 12, 15, big},
        {1, 13, false, 0, 0, big},      // opacity -5: gone
        {1, 19, false, 0, 0, big},
        {0, 3, false, 0, 0, small},     // a free row
        {-4, 3, false, 0, 0, small},
        {2, 30, false, 0, 0, small},    // opacity below 0 past frame 25
    };
    for (const Case& c : cases) {
        EffectScene s;
        Viewer& w = s.W();
        s.Layer(ExplosionLayer, 106, 106) = 17;
        w.game->ExplosionTable[17][ExplKind] = c.kind;
        w.game->ExplosionTable[17][ExplFrame] = c.frame;
        DrawWorldObjects(w);
        Canvas want;
        if (c.drawn) want.DrawAlpha(s.L(ListBooms), c.item, c.rect, c.opacity);
        EXPECT_TRUE(SameCanvas(s.canvas, want)) << c.kind << "/" << c.frame;
        // Two blank canvases would match as well, so a drawn case must also light something.
        EXPECT_EQ(s.Lit() > 0, c.drawn) << c.kind << "/" << c.frame;
    }
}

TEST(DrawExplosion, BigBlastFadesTwiceAsFast) {
    // All frames white, so brightness shows the opacity alone.
    auto brightness = [](int kind, int frame) {
        EffectScene s;
        for (Image& img : s.L(ListBooms)) img = Solid(0xFFFF, 1, 1);
        s.Layer(ExplosionLayer, 106, 106) = 1;
        s.W().game->ExplosionTable[1][ExplKind] = kind;
        s.W().game->ExplosionTable[1][ExplFrame] = frame;
        DrawWorldObjects(s.W());
        return int(s.Px(400, 299) >> 11);  // red channel at the centre of both rects
    };
    for (int f = 1; f <= 19; ++f) {
        EXPECT_LE(brightness(2, f), brightness(2, f - 1)) << f;
        EXPECT_LE(brightness(1, f), brightness(1, f - 1)) << f;
        // At frame 10 kind 1 is down to 55 while kind 4 is at 155.
        EXPECT_LE(brightness(1, f), brightness(4, f)) << f;
    }
    EXPECT_EQ(brightness(1, 0), 31);
    EXPECT_EQ(brightness(1, 13), 0);
    EXPECT_GT(brightness(1, 12), 0);
    EXPECT_GT(brightness(3, 19), 0);  // 65 / 255 of full
}

TEST(DrawExplosion, BadRowsAndFrames) {
    for (int row : {501, INT_MAX}) {
        EffectScene s;
        s.Layer(ExplosionLayer, 106, 106) = row;
        DrawWorldObjects(s.W());
        EXPECT_EQ(s.Lit(), 0) << row;
    }
    for (int frame : {INT_MIN, INT_MAX}) {
        EffectScene s;
        s.Layer(ExplosionLayer, 106, 106) = 2;
        s.W().game->ExplosionTable[2][ExplKind] = INT_MAX;
        s.W().game->ExplosionTable[2][ExplFrame] = frame;
        DrawWorldObjects(s.W());
        // The canvas is not cleared between the two draws, so the one count below covers the bad
        // kind and then the bad frame under a good kind.
        s.W().game->ExplosionTable[2][ExplKind] = 1;
        DrawWorldObjects(s.W());
        EXPECT_EQ(s.Lit(), 0) << frame;
    }
}

// Within a cell: object, unit, shot, explosion, then base or factory.
TEST(DrawCell, EffectsLieBetweenTheUnitAndTheBuildings) {
    EffectScene s;
    Viewer& w = s.W();
    // The pictures are large enough to overlap and still leave parts of each other in sight: the
    // object spans y 274 to 373, the chassis 189 to 388, the explosion 249 to 348.
    s.L(ListObjects)[0] = Solid(Colour(ListObjects, 0), 100, 100);
    s.L(ListFoot)[0] = Solid(Colour(ListFoot, 0), 200, 200);
    s.Layer(Object, 106, 106) = 1;
    s.Layer(Occupant, 106, 106) = 1;
    w.game->ROBOTS[1][1][Foot] = 1;
    w.game->ROBOTS[1][1][R] = 1;
    s.Layer(ShotLayer, 106, 106) = 1;
    w.game->ShotTable[1][ShotKind] = 1;
    w.game->ShotTable[1][ShotHeading] = 1;
    w.game->ShotTable[1][ShotMount] = 1;
    s.Layer(ExplosionLayer, 106, 106) = 1;
    w.game->ExplosionTable[1][ExplKind] = 2;
    DrawWorldObjects(w);
    EXPECT_EQ(s.Px(360, 360), Colour(ListFoot, 0));    // the chassis over the object
    EXPECT_EQ(s.Px(350, 224), Colour(ListShots, 0));   // the shot over the chassis
    EXPECT_EQ(s.Px(400, 300), Colour(ListBooms, 20));  // the explosion over all of them

    // A base on the cell paints over the explosion.
    s.L(ListAnimObjects)[0] = Solid(Colour(ListAnimObjects, 0), 100, 100);
    s.Layer(Occupant, 106, 106) = BaseCode + 1;
    s.canvas.Fill(0);
    DrawWorldObjects(w);
    EXPECT_EQ(s.Px(360, 300), Colour(ListAnimObjects, 0));
    // The base pictures start at x 281 and are 100 px wide, so x 440 is clear of them.
    EXPECT_EQ(s.Px(440, 300), Colour(ListBooms, 20));
}

}  // namespace
}  // namespace tv::test::render
