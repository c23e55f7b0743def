// The objects pass: cars, static objects and their storeys, units, shots, explosions, bases and
// factories, cell by cell from the back of the view to the front.
#include "render/objects.h"

#include "render/draw_support.h"
#include "render/render.h"
#include "world/weapons.h"

namespace tv {

using namespace draw;

namespace {

// Every car whose cell is (x, y), in ascending number: all 500 checked for every cell.
struct ScanAllCars {
    const Viewer& w;
    template <typename F>
    void operator()(int64_t x, int64_t y, int /*cell*/, F&& draw) const {
        for (int n = 1; n <= CarCount; ++n)
            if (w.CarTable[n][CarX] == x && w.CarTable[n][CarY] == y) draw(n);
    }
};

// Follows the chain BuildCarBuckets made for this window cell and ignores x and y, so the buckets
// must come from the same view position as the walk.
struct BucketedCars {
    const CarBuckets& b;
    template <typename F>
    void operator()(int64_t, int64_t, int cell, F&& draw) const {
        for (int n = b.head[cell]; n != 0; n = b.next[n]) draw(n);
    }
};

// Paints one cell in a fixed order, later pictures over earlier ones: cars, the object and its
// storeys, unit, shot, explosion, base, factory. It indexes the map layers without a check, so
// callers must test the coordinates first.
template <typename Cars>
void PaintCell(const Viewer& w, int x, int y, int sx, int sy, int cell, const Cars& cars) {
    Canvas& c = *w.canvas;
    // 1 shows the cell in full, 2 leaves a blended object and the cars, and 0 leaves at most the
    // cars, which are drawn without asking v.
    const int v = SeenAt(w, x, y);
    const int32_t o = w.game->MapLayers[Occupant][x][y];
    const int32_t obj = w.game->MapLayers[Object][x][y];
    const int32_t m = w.game->MapLayers[Mask][x][y];
    const int32_t shot = w.game->MapLayers[ShotLayer][x][y];
    const int32_t boom = w.game->MapLayers[ExplosionLayer][x][y];
    const ImageList& objects = List(w, ListObjects);

    if (w.CarsOn != 0) cars(x, y, cell, [&](int n) { DrawCar(w, n, sx, sy); });
    if (v == 1 && obj > 0) c.DrawPlain(objects, obj - 1, sx, sy - 25);
    // A Mask of 12 adds one copy and each step above it one more: 13 gives two, at sy - 57 and sy
    // - 98.
    if (v == 1 && obj > 0 && m >= 12) {
        // Copies stack upwards; once one lies wholly above the screen the rest do too, which
        // keeps a huge Mask value from a map file from costing billions of draws.
        const int item = obj - 1;
        if (size_t(item) < objects.size()) {
            const int64_t height = objects[size_t(item)].height;
            for (int64_t n = 1; n <= int64_t(m) - 11; ++n) {
                const int64_t top = int64_t(sy) - 16 - 41 * n;
                if (top + height <= 0) break;
                c.DrawPlain(objects, item, sx, Coord(top));
            }
        }
    }
    if (v == 2 && obj > 0) c.DrawAlpha(objects, obj - 1, {sx, sy - 25, 100, 100}, 200);
    // The occupant code tells its kind by range: units lie below 99999, bases start at BaseCode
    // and factories at FactoryCode. Subtracting the start gives the table row.
    if (v == 1 && o > 0 && o < 99999) DrawRobot(w, sx, sy, o);
    if (v == 1 && shot > 0) DrawShot(w, shot, sx, sy);
    if (v == 1 && boom > 0) DrawExplosion(w, boom, sx, sy);
    if (v == 1 && o >= BaseCode && o < FactoryCode) DrawBase(w, o - BaseCode, sx, sy);
    if (v == 1 && o >= FactoryCode) DrawFactory(w, o - FactoryCode, sx, sy);
}

template <typename Cars>
void VisitCells(const Viewer& w, const Cars& cars) {
    // With no follow offset or shake, cell (a, b, c) lands on x = 350 + 50b + 100c, y = 58a + 29b
    // - 49. So c runs along one screen row and b picks the half row below it, which paints nearer
    // cells over farther ones. For a = 0, b = 1, c = 2 that is (600, -20).
    for (int a = -4; a <= 11; ++a) {
        for (int b = 0; b <= 1; ++b) {
            for (int c = -4; c <= 11; ++c) {
                const int64_t x = int64_t(w.ViewX) + a + b + c, y = int64_t(w.ViewY) + a - c;
                const ScreenPoint p = CellPos(w, x, y, w.ScreenShake);
                if (p.x < -100 || p.x > 850 || p.y < -70 || p.y > 700) continue;
                // Must come before SeenAt and PaintCell, which index the layers directly: near the
                // map's edge the window reaches past it.
                if (!OnPlayableMap(w, x, y)) continue;
                if (SeenAt(w, x, y) == 0) continue;
                PaintCell(w, int(x), int(y), p.x, p.y, WindowCell(a, b, c), cars);
            }
        }
    }
}

}  // namespace

void BuildCarBuckets(const Viewer& w, CarBuckets& out) {
    for (int16_t& h : out.head) h = 0;
    // From the last car down, each pushed in front, so every cell lists its cars ascending.
    for (int n = CarCount; n >= 1; --n) {
        out.next[n] = 0;
        const int64_t dx = int64_t(w.CarTable[n][CarX]) - w.ViewX;
        const int64_t dy = int64_t(w.CarTable[n][CarY]) - w.ViewY;
        // Inverse of the window walk: x = ViewX + a + b + c, y = ViewY + a - c.
        const int64_t s = dx + dy;
        // Since dx + dy = 2a + b, the parity gives b; s & 1 is 0 or 1 for negative s too, so the
        // halving is exact. dx = 3, dy = -1 gives s = 2, b = 0, a = 1, c = 2; s = -3 gives b = 1,
        // a = -2.
        const int64_t b = s & 1;
        const int64_t a = (s - b) / 2, c = a - dy;
        if (a < -4 || a > 11 || c < -4 || c > 11) continue;
        const int cell = WindowCell(int(a), int(b), int(c));
        out.next[n] = out.head[cell];
        out.head[cell] = int16_t(n);
    }
}

void DrawWorldObjects(const Viewer& w) {
    if (!CanPaint(w)) return;
    CarBuckets buckets;
    // With cars off the buckets stay uninitialised; PaintCell tests CarsOn before it reads them.
    if (w.CarsOn != 0) BuildCarBuckets(w, buckets);
    VisitCells(w, BucketedCars{buckets});
}

void DrawWorldObjectsLiteral(const Viewer& w) {
    if (!CanPaint(w)) return;
    VisitCells(w, ScanAllCars{w});
}

// Paints a single cell at a place the caller chooses. Cars are found by the full scan, which
// ignores the cell index 0, and a cell with sight 0 is not skipped here as it is in VisitCells.
void DrawCell(const Viewer& w, int x, int y, int sx, int sy) {
    if (!CanPaint(w) || !OnMap(x, y)) return;
    PaintCell(w, x, y, sx, sy, 0, ScanAllCars{w});
}

void DrawRobot(const Viewer& w, int sx, int sy, int code) {
    if (!CanPaint(w)) return;
    const auto [s, slot] = DecodeUnitCode(code);
    if (s == 0) return;
    Canvas& c = *w.canvas;
    const ImageList& gun = List(w, ListGun);
    const ImageList& colours = SideList(w, ListColours);
    const int32_t* u = w.game->ROBOTS[s][slot];
    const ScreenPoint d = Shift(u[XX], u[YY]);
    // Coord bounds the point, so the offsets subtracted below stay inside int.
    const int ax = Coord(int64_t(sx) + d.x), ay = Coord(int64_t(sy) + d.y);
    const int64_t turret = u[TurretR];

    // Slots above RobotSlots get no chassis. There are 168 pictures to a chassis and 21 to a
    // heading: Foot 2, R 3, Skin 5 gives 168 + 42 + 5 = 215.
    if (slot <= RobotSlots) {
        const int64_t item = (int64_t(u[Foot]) - 1) * 168 + (int64_t(u[R]) - 1) * 21 + u[Skin];
        c.DrawPlain(List(w, ListFoot), ItemNo(item), ax - 50, ay - 110);
    }

    const int guns[3] = {u[Gun1], u[Gun2], u[Gun3]};
    const int fires[3] = {u[Fire1], u[Fire2], u[Fire3]};
    const int heights[3] = {60, 75, 90};
    // The weapon goes first and the side's colours over it at the same point. Weapon 2 with turret
    // 3 and fire value 4 is item 160 + 40 + 4 = 204; weapon 6 has its own run, starting at 800.
    for (int m = 0; m < 3; ++m) {
        const int64_t g = guns[m];
        if (FiresShots(g))
            c.DrawPlain(gun, ItemNo((g - 1) * 160 + (turret - 1) * 20 + fires[m]), ax, ay - heights[m]);
        if (g == 6) c.DrawPlain(gun, ItemNo(799 + turret), ax, ay - heights[m]);
        if (FiresShots(g))
            c.DrawPlain(colours, ItemNo((g - 1) * 48 + (s - 1) * 8 + turret - 1), ax, ay - heights[m]);
    }

    if (u[Equip1] == 1) {
        // Counts filled mounts from the bottom up to the first empty one, so the equipment sits
        // just above them: one weapon gives e = 1 and a height of 75, that of mount 2.
        const int e = u[Gun1] == 0 ? 0 : u[Gun2] == 0 ? 1 : u[Gun3] == 0 ? 2 : 3;
        c.DrawPlain(gun, ItemNo(807 + turret), ax, ay - 60 - 15 * e);
        if (u[Equip2] == 1) c.DrawPlain(gun, ItemNo(815 + turret), ax, ay - 70 - 15 * e);
    }
}

void DrawBase(const Viewer& w, int k, int sx, int sy) {
    if (!CanPaint(w) || k < 1 || k > BaseCount) return;
    Canvas& c = *w.canvas;
    const ImageList& anim = List(w, ListAnimObjects);
    const int32_t gate = w.game->BaseTable[k][BaseGate];
    const int64_t owner = w.game->BaseTable[k][BldOwner];
    c.DrawPlain(anim, gate, sx - 69, sy - 44);
    c.DrawPlain(anim, gate, sx - 69, sy - 85);
    c.DrawPlain(anim, gate, sx - 69, sy - 126);
    c.DrawPlain(anim, 10 + w.game->AnimB, sx - 50, sy - 169);
    if (owner > 0) c.DrawPlain(SideList(w, ListFlags), ItemNo((owner - 1) * 20 + w.game->AnimC), sx + 50, sy - 275);
}

void DrawFactory(const Viewer& w, int k, int sx, int sy) {
    if (!CanPaint(w) || k < 1 || k > FactoryCount) return;
    Canvas& c = *w.canvas;
    const int32_t owner = w.game->FactoryTable[k][BldOwner];
    const int32_t kind = w.game->FactoryTable[k][FactProduct];
    // The range test also keeps the item number inside int, as no ItemNo guards it here.
    if (owner >= 1 && owner <= SideCount)
        c.DrawPlain(SideList(w, ListFlags), (owner - 1) * 20 + w.game->AnimC, sx - 50, sy - 135);
    c.DrawPlain(List(w, ListAnimObjects), 10 + w.game->AnimB, sx, sy - 100);
    const int t = ProductPulseStrength(w.game->AnimC);
    if (kind >= PartMetalLegs && kind <= PartAntigrav)
        c.DrawAdd(List(w, ListFoot), (kind - 1) * 168 + w.game->AnimD + 1, {sx - 5, sy - 145, 100, 100}, t);
    else if (kind >= PartMachineGun && kind <= PartRockets)
        c.DrawAdd(List(w, ListGun), (kind - 5) * 160 + w.game->AnimD, {sx - 5, sy - 117, 100, 100}, t);
    else if (kind >= PartABomb && kind <= PartBiochip)
        c.DrawAdd(List(w, ListGun), (kind - 10) * 8 + 800, {sx - 5, sy - 117, 100, 100}, t);
}

void DrawCar(const Viewer& w, int n, int sx, int sy) {
    // A car that never found a road keeps stale or empty fields: it is not shown.
    if (!CanPaint(w) || n < 1 || n > CarCount || !w.CarPlaced[n]) return;
    const int32_t* car = w.CarTable[n];
    const ScreenPoint d = Shift(car[CarOffX], car[CarOffY]);
    // Four headings to a kind: kind 2 with heading 3 is item 6.
    const int64_t item = (int64_t(car[CarKind]) - 1) * 4 + car[CarHeading] - 1;
    w.canvas->DrawPlain(List(w, ListCars), ItemNo(item), Coord(int64_t(sx) + d.x), Coord(int64_t(sy) + d.y));
}

}  // namespace tv
