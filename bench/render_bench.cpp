// The terrain and objects passes on a busy view: every cell seen, objects, units, shots and
// explosions about, all 500 cars inside the view. The objects pass with the bucketed car lookup
// against the literal scan of all cars for every drawn cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "render/fixture.h"
#include "render/objects.h"

namespace tv {
namespace {

using test::render::Colour;

// Pictures at the sizes the lists use, or 1 x 1 so that the walk itself shows.
std::unique_ptr<test::render::Scene> BusyView(bool fullSize) {
    // The scene owns the viewer and the canvas, so a caller must hold the returned pointer for as
    // long as it uses W().
    auto s = std::make_unique<test::render::Scene>();
    if (fullSize) {
        ImageList& land = s->L(ListLand);
        for (int i = 0; i < 32; ++i)
            land[size_t(i)] = test::render::Painted(100, 78, [i](int x, int y) {
                // A diamond 100 wide and 58 high about (50, 49), measured at pixel centres. Pixel
                // (50, 49) gives 0.01 + 0.02 and is painted; the corner (0, 0) gives 0.99 + 1.67,
                // over 1, and gets Key. Rows 0 to 19 stay wholly Key.
                return std::abs(x + 0.5 - 50) / 50 + std::abs(y + 0.5 - 49) / 29 <= 1 ? Colour(ListLand, i) : test::render::Key;
            });
        s->L(ListWater) = test::render::SolidList(ListWater, 21, 100, 78);
        s->L(ListObjects) = test::render::SolidList(ListObjects, 64, 60, 80);
        s->L(ListFoot) = test::render::SolidList(ListFoot, 672, 40, 50);
        s->L(ListGun) = test::render::SolidList(ListGun, 824, 30, 12);
        s->L(ListColours) = test::render::SolidList(ListColours, 240, 12, 6);
        s->L(ListShots) = test::render::SolidList(ListShots, 40, 8, 6);
        s->L(ListBooms) = test::render::SolidList(ListBooms, 120, 100, 100);
        s->L(ListAnimObjects) = test::render::SolidList(ListAnimObjects, 20, 150, 41);
        s->L(ListFlags) = test::render::SolidList(ListFlags, 120, 45, 20);
        s->L(ListCars) = test::render::SolidList(ListCars, 20, 20, 12);
    }
    Viewer& w = s->W();
    w.ViewX = w.ViewY = 200;
    w.CarsOn = 1;
    // With a fixed seed, and no draw depending on fullSize, all the variants get the same cells
    // and cars.
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // 41 x 51 cells around the view's corner at (200, 200); the cells outside keep what the scene
    // gave them.
    for (int x = 190; x <= 230; ++x)
        for (int y = 180; y <= 230; ++y) {
            s->Layer(Visibility, x, y) = 1;
            s->Layer(Terrain, x, y) = pick(1, 27);
            // One roll decides the cell: 0 to 24 an object, 25 to 44 a unit, and the other 55 in
            // 100 bare terrain. A cell therefore never gets both from here.
            const int r = pick(0, 99);
            if (r < 25) {
                s->Layer(Object, x, y) = pick(1, 48);
                s->Layer(Mask, x, y) = pick(0, 3) == 0 ? pick(12, 14) : 11;
            } else if (r < 45) {
                const int side = pick(1, 6), slot = pick(1, 500);
                // Side 3, slot 120 is stored as 2 * 500 + 120 = 1120. Two cells may draw the same
                // slot; both then show the robot as the later cell filled it in.
                s->Layer(Occupant, x, y) = (side - 1) * 500 + slot;
                int32_t* u = w.game->ROBOTS[side][slot];
                u[Foot] = pick(1, 4); u[R] = pick(1, 8); u[Skin] = pick(0, 20); u[TurretR] = pick(1, 8);
                u[Gun1] = pick(1, 6); u[Gun2] = pick(0, 5); u[Gun3] = pick(0, 5); u[Equip1] = 1; u[Equip2] = 1;
            }
            // Rolled apart from the object or unit, so a shot can share its cell with either.
            // About one cell in 20 has one.
            if (pick(0, 19) == 0) {
                const int row = pick(1, ShotRows);
                s->Layer(ShotLayer, x, y) = row;
                w.game->ShotTable[row][ShotKind] = pick(1, 5);
                w.game->ShotTable[row][ShotHeading] = pick(1, 8);
                w.game->ShotTable[row][ShotMount] = pick(1, 3);
            }
            if (pick(0, 29) == 0) {
                // As with the shots, a row picked twice keeps the values of the last cell that
                // took it.
                const int row = pick(1, ExplosionRows);
                s->Layer(ExplosionLayer, x, y) = row;
                w.game->ExplosionTable[row][ExplKind] = pick(1, 6);
                w.game->ExplosionTable[row][ExplFrame] = pick(0, 19);
            }
        }
    for (int n = 1; n <= CarCount; ++n) {
        int32_t* c = w.CarTable[n];
        c[CarKind] = pick(1, 5);
        // The cars fall on 15 x 15 = 225 cells, x 200 to 214 and y 194 to 208. With 500 of them
        // that is over two a cell on average, so a lookup by cell often has several to find.
        c[CarX] = w.ViewX + pick(0, 14);
        c[CarY] = w.ViewY + pick(-6, 8);
        c[CarHeading] = pick(1, 4);
        c[CarOffX] = pick(-95, 95);
        w.CarPlaced[n] = 1;
    }
    return s;
}

void BM_TerrainAndObjects(benchmark::State& state, bool fullSize, bool literal) {
    auto s = BusyView(fullSize);
    Viewer& w = s->W();
    for (auto _ : state) {
        // The clearing and the terrain are timed in both variants, so the difference between them
        // comes from the objects pass alone, while their ratio understates it.
        s->canvas.Fill(0);
        DrawTerrain(w);
        literal ? DrawWorldObjectsLiteral(w) : DrawWorldObjects(w);
        // Reading one pixel, row 400 and column 300, keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(s->canvas.Pixels()[400 * ScreenW + 300]);
    }
}

// The two flags are fullSize, then literal.
BENCHMARK_CAPTURE(BM_TerrainAndObjects, full_pictures_bucketed_cars, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TerrainAndObjects, full_pictures_literal_car_scan, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TerrainAndObjects, one_pixel_pictures_bucketed_cars, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TerrainAndObjects, one_pixel_pictures_literal_car_scan, false, true)->Unit(benchmark::kMicrosecond);

// Only the cars on an otherwise empty, fully seen view: the car lookup alone.
void BM_CarsOnly(benchmark::State& state, bool literal) {
    // Small pictures keep the painting cheap, so that finding the cars weighs more in the time.
    auto s = BusyView(false);
    Viewer& w = s->W();
    // The layers are cleared by number, so the order of their enumerators decides which ones go.
    // The cars live in CarTable, not in a layer, and stay.
    for (int layer = Occupant; layer <= ExplosionLayer; ++layer)
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y) s->Layer(layer, x, y) = 0;
    for (auto _ : state) {
        // No clearing and no terrain here: each iteration paints over the last one's picture,
        // which leaves only the objects pass in the figure.
        literal ? DrawWorldObjectsLiteral(w) : DrawWorldObjects(w);
        benchmark::DoNotOptimize(s->canvas.Pixels()[400 * ScreenW + 300]);
    }
}

BENCHMARK_CAPTURE(BM_CarsOnly, bucketed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CarsOnly, literal_scan, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tv
