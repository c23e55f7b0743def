/*
 * Checks the objects pass of the map view: which cells are visited and in what order, and what is
 * painted for the objects, units, bases, factories and cars on them. A test writes map layers and
 * table records into an ObjectScene, runs DrawWorldObjects and reads single pixels, whose colours
 * name the list and item drawn there. As most list items are 1 x 1, Lit() then tells whether
 * anything else was painted. The car tests also run DrawWorldObjectsLiteral, a plain scan whose
 * picture the bucketed lookup must reproduce, and the last test inspects the buckets themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "render/fixture.h"
#include "render/objects.h"

namespace tv::test::render {
namespace {

// The view puts cell (106, 106) at (350, 299) in the objects pass.
struct ObjectScene : Scene {
    static constexpr int CX = 106, CY = 106, SX = 350, SY = 299;
    ObjectScene() {
        W().ViewX = W().ViewY = 100;
        W().CarsOn = 0;
    }
    void See(int x, int y, int v = 1) { Layer(Visibility, x, y) = v; }
    int32_t* Unit(int side, int slot) { return W().game->ROBOTS[side][slot]; }
};

// ---- Visiting order and window --------------------------------------------------------------------

TEST(DrawWorldObjects, NearerCellsPaintOverFartherOnes) {
    ObjectScene s;
    ImageList& objects = s.L(ListObjects);
    // Cells in one row are 100 px apart and row pairs 58 px, so pictures of 150 x 100 overlap by
    // 50 px sideways and 42 px downward. Each check below reads a pixel inside such an overlap,
    // apart from the first.
    for (int i = 0; i < 8; ++i) objects[size_t(i)] = Solid(Colour(ListObjects, i), 150, 100);
    const int far = 1, mid = 2, right = 3, near = 4;
    struct { int x, y, obj; } cells[] = {
        {105, 105, far},    // one row pair behind: 58 px higher
        {106, 106, mid},    // at (350, 299)
        {107, 105, right},  // same row, 100 px to the right
        {107, 107, near},   // 58 px lower
    };
    for (auto& c : cells) {
        s.See(c.x, c.y);
        // The layer holds the item number plus one, since 0 stands for no object.
        s.Layer(Object, c.x, c.y) = c.obj + 1;
    }
    DrawWorldObjects(s.W());
    // Objects sit at (SX, SY - 25), 150 x 100.
    EXPECT_EQ(s.Px(360, 250), Colour(ListObjects, far));    // only the far one reaches here
    EXPECT_EQ(s.Px(360, 300), Colour(ListObjects, mid));    // mid over far
    EXPECT_EQ(s.Px(460, 300), Colour(ListObjects, right));  // right over mid, same row
    EXPECT_EQ(s.Px(360, 340), Colour(ListObjects, near));   // near over mid
    EXPECT_EQ(s.Px(460, 340), Colour(ListObjects, near));   // near over right
}

TEST(DrawWorldObjects, WindowAndSkips) {
    // A base is drawn 126 px above its cell and more, so the bottom rows show whether a cell
    // was visited. Rows 2a + b run from -8 to 23.
    struct Case {
        int x, y, shake, vis;
        bool drawn;
    };
    // A window cell is x = ViewX + a + b + c, y = ViewY + a - c, and its row is 2a + b. The sum
    // 100 + 11 + 1 + 0 spells out a = 11, b = 1, c = 0, which is row 23 at SY = 29 * 23 - 49 =
    // 618.
    const Case cases[] = {
        {112, 112, 0, 1, false},                      // 2a + b = 24: past the window, SY = 647
        {100 + 11 + 1 + 0, 100 + 11, 0, 1, true},     // a = 11, b = 1: the bottom row, SY = 618
        {100 + 11 + 1 + 0, 100 + 11, 82, 1, true},    // SY = 700: still drawn
        {100 + 11 + 1 + 0, 100 + 11, 83, 1, false},   // SY = 701
        {100 + 11 + 1 + 0, 100 + 11, 0, 0, false},    // never seen
        {100 + 11 + 1 + 0, 100 + 11, 0, 2, false},    // remembered: no base
    };
    for (const Case& c : cases) {
        ObjectScene s;
        Viewer& w = s.W();
        w.ScreenShake = c.shake;
        // A gate value other than 0 gives the storeys an item number of their own to look for.
        w.game->BaseTable[1][BaseGate] = 3;
        s.See(c.x, c.y, c.vis);
        s.Layer(Occupant, c.x, c.y) = BaseCode + 1;
        DrawWorldObjects(w);
        const ScreenPoint p = s.At(c.x, c.y, c.shake);
        // The top storey is the one probed because it stays on the screen when the cell itself is
        // below it: at SY = 701 it would be at 575, so a missing pixel means the cell was skipped,
        // not clipped.
        const int top = p.y - 126;
        const bool seen = top >= 0 && top < ScreenH && s.Px(p.x - 69, top) == Colour(ListAnimObjects, 3);
        EXPECT_EQ(seen, c.drawn) << c.x << "," << c.y << " shake " << c.shake << " vis " << c.vis;
        if (!c.drawn) {
            EXPECT_EQ(s.Lit(), 0);
        }
    }
}

TEST(DrawWorldObjects, OffTheMapAndPastTheStorage) {
    ObjectScene s;
    Viewer& w = s.W();
    s.See(105, 106);
    s.Layer(Object, 105, 106) = 1;
    // The map limit is inclusive: column 105 is off the map at 104 and on it at 105. The canvas
    // needs no clearing in between, as the first draw must leave it blank.
    w.game->MapMaxX = 104;
    DrawWorldObjects(w);
    EXPECT_EQ(s.Lit(), 0);
    w.game->MapMaxX = 105;
    DrawWorldObjects(w);
    EXPECT_EQ(s.Lit(), 1);

    // A bad map info file must not open cells past the 500 x 500 storage.
    ObjectScene t;
    Viewer& v = t.W();
    v.game->MapMaxX = v.game->MapMaxY = 900;
    // Cell (500, 500) is a = 7, b = 1, c = 2 in this view, so the window runs on well past column
    // and row 500. The single lit pixel shows that the last stored cell is drawn and nothing
    // beyond it.
    v.ViewX = 490;
    v.ViewY = 495;
    t.See(500, 500);
    t.Layer(Object, 500, 500) = 2;
    DrawWorldObjects(v);
    EXPECT_EQ(t.Lit(), 1);
}

// ---- Static objects -------------------------------------------------------------------------------

TEST(DrawCell, StackedObjectsByMask) {
    struct Case {
        int mask;
        std::vector<int> rows;  // offsets from SY where a copy sits
    };
    // From mask 11 up there are mask - 10 copies. The first sits at -25 and the nth one above it
    // at -16 - 41n, so the step from the first to the second is 32 px and each later step is 41
    // px: mask 14 gives -25, -57, -98 and -139.
    const std::vector<Case> cases = {
        {0, {-25}}, {11, {-25}}, {12, {-25, -57}}, {14, {-25, -57, -98, -139}}, {16, {-25, -57, -98, -139, -180, -221}},
    };
    for (const Case& c : cases) {
        ObjectScene s;
        s.See(106, 106);
        s.Layer(Object, 106, 106) = 8;
        s.Layer(Mask, 106, 106) = c.mask;
        DrawWorldObjects(s.W());
        for (int dy : c.rows) EXPECT_EQ(s.Px(350, 299 + dy), Colour(ListObjects, 7)) << c.mask << " " << dy;
        // The count catches a surplus copy, which the loop over the expected rows would miss.
        EXPECT_EQ(s.Lit(), int(c.rows.size())) << c.mask;
    }
}

TEST(DrawCell, HugeMaskStacksUpToTheTopOfTheScreen) {
    ObjectScene s;
    s.See(106, 106);
    s.Layer(Object, 106, 106) = 8;
    // The stack must end at the screen edge and not at the mask: copy 7 would be at 299 - 16 - 287
    // = -4.
    s.Layer(Mask, 106, 106) = INT_MAX;
    DrawWorldObjects(s.W());
    // Copies at 274, 242, 201, ... while they stay on the screen: 299 - 16 - 41n >= 0 for n <= 6.
    EXPECT_EQ(s.Lit(), 1 + 6);
    EXPECT_EQ(s.Px(350, 299 - 16 - 41 * 6), Colour(ListObjects, 7));
}

TEST(DrawCell, RememberedObjectTranslucentAndNothingElse) {
    ObjectScene s;
    Viewer& w = s.W();
    s.See(106, 106, 2);
    s.Layer(Object, 106, 106) = 3;
    s.Layer(Mask, 106, 106) = 14;
    // Code 501 is side 2, slot 1, the record filled in below. Unit, shot and explosion are all
    // given valid fields, so only the visibility value 2 can keep them off the picture.
    s.Layer(Occupant, 106, 106) = 501;
    w.game->ROBOTS[2][1][Foot] = 1;
    w.game->ROBOTS[2][1][R] = 1;
    w.game->ROBOTS[2][1][Gun1] = 1;
    w.game->ROBOTS[2][1][TurretR] = 1;
    s.Layer(ShotLayer, 106, 106) = 4;
    w.game->ShotTable[4][ShotKind] = 1;
    w.game->ShotTable[4][ShotHeading] = 1;
    w.game->ShotTable[4][ShotMount] = 1;
    s.Layer(ExplosionLayer, 106, 106) = 9;
    w.game->ExplosionTable[9][ExplKind] = 2;
    DrawWorldObjects(w);
    Canvas want;
    // The remembered object is blended over a full 100 x 100 rect at opacity 200, and just once
    // although mask 14 would stack four copies.
    want.DrawAlpha(s.L(ListObjects), 2, {350, 274, 100, 100}, 200);
    EXPECT_TRUE(SameCanvas(s.canvas, want)) << FirstDifference(s.canvas, want);

    // The same cell seen now shows the object opaque, stacked, and everything on it.
    ObjectScene t;
    std::memcpy(t.w.get()->game->ROBOTS, w.game->ROBOTS, sizeof w.game->ROBOTS);
    std::memcpy(t.w.get()->game->ShotTable, w.game->ShotTable, sizeof w.game->ShotTable);
    std::memcpy(t.w.get()->game->ExplosionTable, w.game->ExplosionTable, sizeof w.game->ExplosionTable);
    for (int layer = 0; layer < LayerCount; ++layer) t.Layer(layer, 106, 106) = s.Layer(layer, 106, 106);
    // This has to follow the layer copy, which brought over the visibility value 2 from the first
    // scene.
    t.See(106, 106, 1);
    DrawWorldObjects(t.W());
    EXPECT_EQ(t.Px(350, 274 - 32), Colour(ListObjects, 2));
    EXPECT_EQ(t.Px(300, 189), Colour(ListFoot, 0));       // chassis at (ax - 50, ay - 110)
    EXPECT_EQ(t.Px(350, 299 - 75), Colour(ListShots, 0)); // shot
    EXPECT_NE(t.Px(350, 249), 0);                         // explosion rect top-left
}

// ---- Robots ---------------------------------------------------------------------------------------

struct RobotScene : ObjectScene {
    RobotScene() {
        // Guns 2 x 1 so the side colour (1 x 1, drawn after) leaves the gun's second pixel showing.
        ImageList& gun = L(ListGun);
        for (int i = 0; i < int(gun.size()); ++i) gun[size_t(i)] = Solid(Colour(ListGun, i), 2, 1);
        See(CX, CY);
    }
    // Puts a unit code on the cell and returns the record it names, for the test to fill in before
    // drawing. Codes run through 500 slots per side, and the - 1 keeps the last slot with its own
    // side: 505 is side 2, slot 5, while 1000 is side 2, slot 500. The code must lie in 1 to 3000,
    // as the record is looked up without a check.
    int32_t* Place(int code) {
        Layer(Occupant, CX, CY) = code;
        int side = (code - 1) / 500 + 1;
        return W().game->ROBOTS[side][code - (side - 1) * 500];
    }
};

TEST(DrawRobot, ChassisWeaponsSideColoursAndEquipment) {
    RobotScene s;
    int32_t* u = s.Place(505);  // side 2, slot 5
    u[Foot] = 2;
    u[R] = 3;
    u[Skin] = 4;
    u[TurretR] = 5;
    u[Gun1] = 1;
    u[Fire1] = 7;
    // The A-bomb has one picture per heading, so the Fire2 value must have no effect on the item
    // expected below.
    u[Gun2] = 6;  // A-bomb
    u[Fire2] = 3;
    u[Gun3] = 5;
    u[Fire3] = 19;
    u[Equip1] = 1;
    u[Equip2] = 1;
    DrawWorldObjects(s.W());
    // The chassis item is (Foot - 1) * 168 + (R - 1) * 21 + Skin, here 168 + 42 + 4 = 214.
    EXPECT_EQ(s.Px(300, 189), Colour(ListFoot, 168 + 2 * 21 + 4));  // (ax - 50, ay - 110)
    // mount 1 at ay - 60: gun (g-1)*160 + (TurretR-1)*20 + f under colour (g-1)*48 + (s-1)*8 + TurretR-1
    EXPECT_EQ(s.Px(350, 239), Colour(ListColours, 0 + 8 + 4));
    EXPECT_EQ(s.Px(351, 239), Colour(ListGun, 0 + 80 + 7));
    // mount 2 at ay - 75: the A-bomb by heading, no side colour
    EXPECT_EQ(s.Px(350, 224), Colour(ListGun, 799 + 5));
    // The second pixel alone would not show a side colour; the first one having the gun's colour
    // too proves that none was drawn.
    EXPECT_EQ(s.Px(351, 224), Colour(ListGun, 799 + 5));
    // mount 3 at ay - 90
    EXPECT_EQ(s.Px(350, 209), Colour(ListColours, 4 * 48 + 8 + 4));
    EXPECT_EQ(s.Px(351, 209), Colour(ListGun, 4 * 160 + 80 + 19));
    // all mounts filled: electronics at ay - 105, biochip at ay - 115
    EXPECT_EQ(s.Px(350, 194), Colour(ListGun, 807 + 5));
    EXPECT_EQ(s.Px(350, 184), Colour(ListGun, 815 + 5));
    // One pixel for the chassis, then two for each of the three weapons and the two pieces of
    // equipment. A side colour adds none, because it covers a gun pixel.
    EXPECT_EQ(s.Lit(), 1 + 2 + 2 + 2 + 2 + 2);
}

TEST(DrawRobot, EquipmentSitsOnTheFirstEmptyMount) {
    struct Case {
        int g1, g2, g3, electronics, biochip;
        int elecY, bioY;  // 0: not drawn
    };
    // The height starts at 60 px above the cell and grows by 15 for each filled mount below the
    // first empty one; the biochip sits 10 px above the electronics. With mounts 1 and 3 filled
    // the count stops at 1, giving 75.
    const Case cases[] = {
        {0, 0, 0, 1, 0, 299 - 60, 0},
        {1, 0, 0, 1, 1, 299 - 75, 299 - 85},
        {1, 2, 0, 1, 1, 299 - 90, 299 - 100},
        {1, 2, 3, 1, 1, 299 - 105, 299 - 115},
        {1, 0, 3, 1, 0, 299 - 75, 0},   // counted up to the first empty mount
        {6, 0, 0, 1, 0, 299 - 75, 0},   // the A-bomb fills a mount
        {0, 0, 0, 0, 1, 0, 0},          // a biochip without electronics is not drawn
        {0, 0, 0, 2, 1, 0, 0},          // only the value 1 counts
    };
    for (const Case& c : cases) {
        RobotScene s;
        int32_t* u = s.Place(1);
        u[Foot] = 1;
        u[R] = 1;
        u[TurretR] = 2;
        u[Gun1] = c.g1;
        u[Gun2] = c.g2;
        u[Gun3] = c.g3;
        u[Equip1] = c.electronics;
        u[Equip2] = c.biochip;
        DrawWorldObjects(s.W());
        int found = 0;
        // The whole column is searched so that equipment at a wrong height is reported too. With
        // heading 2 the electronics are item 807 + 2 and the biochip 815 + 2, numbers that no
        // weapon in these cases uses.
        for (int y = 0; y < ScreenH; ++y) {
            if (s.Px(351, y) == Colour(ListGun, 809)) {
                EXPECT_EQ(y, c.elecY) << c.g1 << c.g2 << c.g3;
                ++found;
            }
            if (s.Px(351, y) == Colour(ListGun, 817)) {
                EXPECT_EQ(y, c.bioY) << c.g1 << c.g2 << c.g3;
                ++found;
            }
        }
        EXPECT_EQ(found, (c.elecY != 0) + (c.bioY != 0)) << c.g1 << c.g2 << c.g3;
    }
}

TEST(DrawRobot, BetweenCellsShiftedTowardTheNext) {
    struct Case {
        int xx, yy, dx, dy;
    };
    // Each part is cut toward zero: -95 along y is -47.5 across and -27.55 down, which gives 47 to
    // the right and 27 up.
    const Case cases[] = {{0, 0, 0, 0}, {50, 0, 25, 14}, {0, 50, -25, 14}, {-50, 0, -25, -14}, {0, -95, 47, -27}};
    for (const Case& c : cases) {
        RobotScene s;
        int32_t* u = s.Place(1000);  // side 2, slot 500: a tower, so only the weapon shows
        u[Gun1] = 2;
        u[TurretR] = 1;
        u[XX] = c.xx;
        u[YY] = c.yy;
        DrawWorldObjects(s.W());
        // Column 351 is the second gun pixel, since the side colour hides the first. Fire1 is left
        // at 0, so gun 2 at heading 1 is item 160.
        EXPECT_EQ(s.Px(351 + c.dx, 239 + c.dy), Colour(ListGun, 160)) << c.xx << "," << c.yy;
    }
}

TEST(DrawRobot, TowersHaveNoChassis) {
    // Slot 400 is the last one with a chassis. The record carries valid chassis fields in all
    // three cases, so the slot number alone decides; the weapon is expected either way.
    for (int slot : {400, 401, 500}) {
        RobotScene s;
        int32_t* u = s.Place(2 * 500 + slot);  // side 3
        u[Foot] = 1;
        u[R] = 1;
        u[Gun1] = 1;
        u[TurretR] = 1;
        DrawWorldObjects(s.W());
        EXPECT_EQ(s.Px(300, 189) == Colour(ListFoot, 0), slot <= 400) << slot;
        EXPECT_EQ(s.Px(350, 239), Colour(ListColours, 2 * 8)) << slot;
    }
}

TEST(DrawRobot, UnitCodesAndBadFields) {
    // Codes past side 6 name no record; fields that overflow an item number name no item.
    RobotScene s;
    Viewer& w = s.W();
    // Six sides of 500 slots end at code 3000, so 3001 is the first past them.
    for (int code : {3001, 50000, 99998}) {
        s.Layer(Occupant, ObjectScene::CX, ObjectScene::CY) = code;
        DrawWorldObjects(w);
        EXPECT_EQ(s.Lit(), 0) << code;
    }
    // Slot 17 is no tower, so the chassis path is taken as well as weapon and equipment. Sums such
    // as 807 + INT_MAX leave the int range and must not end up at a valid item.
    int32_t* u = s.Place(17);
    u[Foot] = INT_MIN;
    u[R] = INT_MAX;
    u[Skin] = INT_MAX;
    u[Gun1] = 1;
    u[Fire1] = INT_MAX;
    u[TurretR] = INT_MAX;
    u[Equip1] = 1;
    u[XX] = INT_MAX;
    u[YY] = INT_MIN;
    DrawWorldObjects(w);
    EXPECT_EQ(s.Lit(), 0);
}

// ---- Bases and factories --------------------------------------------------------------------------

TEST(DrawBase, ThreeStoreysBeaconAndFlag) {
    // Owner 0 flies no flag, and owner 6 uses the last of the six blocks of 20 flag pictures: 5 *
    // 20 + 19 = 119.
    for (int owner : {0, 1, 6}) {
        ObjectScene s;
        Viewer& w = s.W();
        s.See(106, 106);
        s.Layer(Occupant, 106, 106) = BaseCode + 20;
        w.game->BaseTable[20][BldOwner] = owner;
        w.game->BaseTable[20][BaseGate] = 7;
        w.game->AnimB = 9;
        w.game->AnimC = 19;
        DrawWorldObjects(w);
        for (int y : {299 - 44, 299 - 85, 299 - 126}) EXPECT_EQ(s.Px(281, y), Colour(ListAnimObjects, 7)) << y;
        // The beacon item is 10 + AnimB, so 9 selects the last of the 20 items, and the gate
        // values stay below 10.
        EXPECT_EQ(s.Px(300, 130), Colour(ListAnimObjects, 19));
        if (owner > 0) {
            EXPECT_EQ(s.Px(400, 24), Colour(ListFlags, (owner - 1) * 20 + 19));
        }
        EXPECT_EQ(s.Lit(), owner > 0 ? 5 : 4) << owner;
    }
}

TEST(DrawBase, NumbersOutsideTheTableDrawNothing) {
    // Bases are numbered from 1, so BaseCode itself names none; number 20 is drawn in the test
    // above and 21 is the first past the table.
    for (int code : {BaseCode, BaseCode + 21, FactoryCode - 1}) {
        ObjectScene s;
        s.See(106, 106);
        s.Layer(Occupant, 106, 106) = code;
        DrawWorldObjects(s.W());
        EXPECT_EQ(s.Lit(), 0) << code;
    }
}

TEST(DrawFactory, FlagBeaconAndPulsingProduct) {
    struct Case {
        int kind, list, item, top;  // list 0: no product
    };
    const int animD = 18;
    // Kinds 1 to 4 show a chassis, (kind - 1) * 168 + AnimD + 1, and kinds 5 to 9 a weapon, (kind
    // - 5) * 160 + AnimD. Kinds 10 to 12 show one fixed item each and do not follow AnimD. A
    // chassis sits 28 px higher than the rest.
    const Case cases[] = {
        {1, ListFoot, 0 + animD + 1, 299 - 145},
        {4, ListFoot, 3 * 168 + animD + 1, 299 - 145},
        {5, ListGun, animD, 299 - 117},
        {9, ListGun, 4 * 160 + animD, 299 - 117},
        {10, ListGun, 800, 299 - 117},
        {11, ListGun, 808, 299 - 117},
        {12, ListGun, 816, 299 - 117},
        {0, 0, 0, 0},
        {13, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Owners 0 and 7 lie on either side of the valid range and must both leave the flag out
        // without losing the beacon or the product.
        for (int owner : {0, 2, 7}) {
            ObjectScene s;
            Viewer& w = s.W();
            s.See(106, 106);
            s.Layer(Occupant, 106, 106) = FactoryCode + 100;
            w.game->FactoryTable[100][BldOwner] = owner;
            w.game->FactoryTable[100][FactProduct] = c.kind;
            w.game->AnimB = 4;
            w.game->AnimC = 8;  // pulse trunc(30 sin 8 + 200) = 229
            w.game->AnimD = animD;
            DrawWorldObjects(w);
            Canvas want;
            if (owner >= 1 && owner <= 6) want.DrawPlain(s.L(ListFlags), (owner - 1) * 20 + 8, 300, 164);
            want.DrawPlain(s.L(ListAnimObjects), 14, 350, 199);
            // The product has to come after the beacon: its rect covers the beacon's pixel at
            // (350, 199), and adding light to that pixel differs from painting the beacon over it.
            if (c.list) want.DrawAdd(s.L(c.list), c.item, {345, c.top, 100, 100}, 229);
            EXPECT_TRUE(SameCanvas(s.canvas, want)) << "kind " << c.kind << " owner " << owner;
        }
    }
}

TEST(DrawFactory, NumbersOutsideTheTableDrawNothing) {
    for (int code : {FactoryCode, FactoryCode + 101, INT_MAX}) {
        ObjectScene s;
        s.See(106, 106);
        s.Layer(Occupant, 106, 106) = code;
        DrawWorldObjects(s.W());
        EXPECT_EQ(s.Lit(), 0) << code;
    }
}

// ---- Cars ---------------------------------------------------------------------------------------

void PutCar(Viewer& w, int n, int kind, int x, int y, int heading, int ox = 0, int oy = 0) {
    int32_t* c = w.CarTable[n];
    c[CarKind] = kind;
    c[CarX] = x;
    c[CarY] = y;
    c[CarHeading] = heading;
    c[CarOffX] = ox;
    c[CarOffY] = oy;
    // The placed flag is kept apart from the record; a car with a complete record is still not
    // drawn without it.
    w.CarPlaced[n] = 1;
}

TEST(DrawCar, OnSeenAndRememberedCellsOnly) {
    struct Case {
        int vis, carsOn, placed;
        bool drawn;
    };
    const Case cases[] = {{1, 1, 1, true}, {2, 1, 1, true}, {0, 1, 1, false}, {1, 0, 1, false}, {1, 1, 0, false}};
    for (const Case& c : cases) {
        for (bool literal : {false, true}) {
            ObjectScene s;
            Viewer& w = s.W();
            w.CarsOn = uint8_t(c.carsOn);
            s.See(106, 106, c.vis);
            PutCar(w, 77, 2, 106, 106, 3, 10, 0);
            // This overrides the flag that PutCar has just set, so the order of the two calls
            // matters.
            w.CarPlaced[77] = uint8_t(c.placed);
            literal ? DrawWorldObjectsLiteral(w) : DrawWorldObjects(w);
            // item (kind - 1) * 4 + heading - 1 at (SX, SY) + SubCellShift(10, 0) = (+5, +2)
            EXPECT_EQ(s.Px(355, 301) == Colour(ListCars, 6), c.drawn) << c.vis << c.carsOn << c.placed << literal;
            EXPECT_EQ(s.Lit(), c.drawn ? 1 : 0);
        }
    }
}

TEST(DrawCar, AscendingCarNumberWithinACellAndUnderTheObject) {
    for (bool literal : {false, true}) {
        ObjectScene s;
        Viewer& w = s.W();
        w.CarsOn = 1;
        s.L(ListCars) = SolidList(ListCars, 20, 30, 20);
        s.See(106, 106);
        // The cars are put down as 9, 3, 400, so the expected order can only come from their
        // numbers. Their items are 19, 0 and 9.
        PutCar(w, 9, 5, 106, 106, 4);
        PutCar(w, 3, 1, 106, 106, 1);
        PutCar(w, 400, 3, 106, 106, 2, 20, 0);
        // One cell drawn directly at its screen position is the reference that both full passes
        // must match.
        DrawCell(w, 106, 106, 350, 299);
        Canvas direct = s.canvas;
        s.canvas.Fill(0);
        literal ? DrawWorldObjectsLiteral(w) : DrawWorldObjects(w);
        EXPECT_TRUE(SameCanvas(s.canvas, direct));
        EXPECT_EQ(s.Px(351, 300), Colour(ListCars, 19));  // car 9 over car 3
        EXPECT_EQ(s.Px(365, 305), Colour(ListCars, 9));   // car 400 over both, 10 px right, 5 down
        // The cell's object comes after its cars: car 400 moved up under it.
        w.CarTable[400][CarOffX] = w.CarTable[400][CarOffY] = -45;  // (0, -26)
        s.Layer(Object, 106, 106) = 1;
        s.canvas.Fill(0);
        literal ? DrawWorldObjectsLiteral(w) : DrawWorldObjects(w);
        EXPECT_EQ(s.Px(350, 274), Colour(ListObjects, 0));
        EXPECT_EQ(s.Px(351, 274), Colour(ListCars, 9));
    }
}

// The bucketed car lookup gives the very picture of the literal scan.
TEST(DrawWorldObjects, BucketedCarsMatchTheLiteralScan) {
    // The seed fixes the engine's sequence, but how the distribution maps it is left to the
    // library, so the rounds repeat exactly only with the same standard library.
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    ObjectScene s;
    s.L(ListCars) = SolidList(ListCars, 20, 30, 20);
    ImageList& objects = s.L(ListObjects);
    for (int i = 0; i < 16; ++i) objects[size_t(i)] = Solid(Colour(ListObjects, i), 60, 40);
    Viewer& w = s.W();
    int roundsWithCars = 0;
    for (int round = 0; round < 60; ++round) {
        // These ranges push the window over every edge of the map as well as its middle.
        w.ViewX = pick(-20, 510);
        w.ViewY = pick(-20, 510);
        w.FollowDX = pick(-99, 99);
        w.FollowDY = pick(-99, 99);
        w.ScreenShake = pick(-20, 20);
        w.game->MapMaxX = pick(1, 3) == 1 ? pick(50, 500) : 500;
        w.game->MapMaxY = 500;
        w.CarsOn = uint8_t(pick(0, 5) != 0);
        // The filled block is wider than the window, which spans ViewX - 8 to ViewX + 23 and ViewY
        // - 15 to ViewY + 15, so no cell in it keeps values from an earlier round. The clamp keeps
        // the writes within the map's cells 1 to 500.
        for (int x = std::max(1, w.ViewX - 20); x <= std::min(500, w.ViewX + 30); ++x) {
            for (int y = std::max(1, w.ViewY - 20); y <= std::min(500, w.ViewY + 30); ++y) {
                s.Layer(Visibility, x, y) = pick(0, 2);
                s.Layer(Object, x, y) = pick(0, 4) == 0 ? pick(1, 16) : 0;
            }
        }
        for (int n = 1; n <= CarCount; ++n) {
            // Half the cars crowd a few cells, the rest scatter over and around the view.
            const bool crowd = pick(0, 1) == 0;
            // A crowd shares just 16 cells, which makes several cars per cell likely and so puts
            // the drawing order to the test. Positions are not clamped, so some cars stand off the
            // map.
            const int x = crowd ? w.ViewX + pick(4, 7) : w.ViewX + pick(-12, 30);
            const int y = crowd ? w.ViewY + pick(4, 7) : w.ViewY + pick(-16, 20);
            PutCar(w, n, pick(1, 5), x, y, pick(1, 4), pick(-95, 95), pick(-95, 95));
            w.CarPlaced[n] = uint8_t(pick(0, 20) != 0);
        }
        s.canvas.Fill(0);
        DrawWorldObjectsLiteral(w);
        Canvas literal = s.canvas;
        for (int i = 0; i < ScreenW * ScreenH; ++i)
            if (literal.Pixels()[i] >> 12 == ListCars) {
                ++roundsWithCars;
                break;
            }
        s.canvas.Fill(0);
        DrawWorldObjects(w);
        ASSERT_TRUE(SameCanvas(s.canvas, literal))
            << "round " << round << " at pixel " << FirstDifference(s.canvas, literal);
    }
    // Two pictures without cars would match trivially, so more than half of the rounds must show
    // some.
    EXPECT_GT(roundsWithCars, 30);
}

TEST(BuildCarBuckets, EveryWindowCellListsItsCarsAscending) {
    ObjectScene s;
    Viewer& w = s.W();
    std::mt19937 rng(7);
    w.ViewX = 37;
    w.ViewY = -3;
    for (int n = 1; n <= CarCount; ++n) {
        w.CarTable[n][CarX] = w.ViewX + std::uniform_int_distribution<int>(-10, 30)(rng);
        w.CarTable[n][CarY] = w.ViewY + std::uniform_int_distribution<int>(-20, 20)(rng);
    }
    // Extreme positions must drop out and not wrap round into a window cell.
    w.CarTable[1][CarX] = INT_MAX;
    w.CarTable[2][CarY] = INT_MIN;
    CarBuckets b;
    BuildCarBuckets(w, b);
    int listed = 0;
    for (int a = -4; a <= 11; ++a)
        for (int bb = 0; bb <= 1; ++bb)
            for (int c = -4; c <= 11; ++c) {
                // Each map cell has just one (a, b, c): the distances from the view add up to 2a +
                // b, so b is the parity of that sum. Distances 6 and 6 give 12, hence a = 6, b =
                // 0, c = 0.
                const int x = w.ViewX + a + bb + c, y = w.ViewY + a - c;
                std::vector<int> want, got;
                // The expected list goes by position alone, so CarPlaced has no say in what a
                // bucket holds.
                for (int n = 1; n <= CarCount; ++n)
                    if (w.CarTable[n][CarX] == x && w.CarTable[n][CarY] == y) want.push_back(n);
                // A bucket is a chain of car numbers: head gives the first, next is indexed by
                // car, and 0 ends it, which works because cars are numbered from 1.
                for (int n = b.head[WindowCell(a, bb, c)]; n != 0; n = b.next[n]) got.push_back(n);
                ASSERT_EQ(got, want) << a << "," << bb << "," << c;
                listed += int(got.size());
            }
    // Empty buckets would equal empty lists, so a fair number of cars must have been found.
    EXPECT_GT(listed, 100);
}

}  // namespace
}  // namespace tv::test::render
