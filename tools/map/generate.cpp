#include "generate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvmap {

using namespace tv;

// Number 4 is the one gap in 1 .. 67. The plain grass tiles picked in GroundTile are 1, 2, 3 and 5
// for the same reason.
bool TerrainInCatalogue(int t) { return (t >= 1 && t <= 3) || (t >= 5 && t <= 67); }
// 0 counts as valid because it stands for a cell with no object.
bool ObjectInCatalogue(int o) { return o >= 0 && o <= 50; }

namespace {

constexpr int N = MapSize;
// One spare row and column on each side of 1 .. N, so that the four neighbours of an edge cell are
// still valid indexes and need no test of their own.
constexpr int Stride = N + 2;
inline int Idx(int x, int y) { return x * Stride + y; }
constexpr int GridCells = Stride * Stride;

enum Kind : uint8_t { Land, Water, Lava };
enum Family : uint8_t { Grass, Earth, Sand, Stone, Snow };
// What a cell is kept for; a stronger use is never replaced by a weaker one.
enum Use : uint8_t { Free, Clear, Approach, RobotCell, House, TowerCell, Building };

constexpr int DX4[4] = {-1, 1, 0, 0};  // the sides d of the blend and shore tiles
constexpr int DY4[4] = {0, 0, -1, 1};

// Run hands the world only to Emit, its last step, and Emit does not call this. A recipe refused
// here therefore leaves the caller's world as it was.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The splitmix64 finisher. Each step can be undone (xor-shift, product with an odd number), so two
// different inputs never give the same output.
uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A value that depends on seed and cell alone, not on when it is asked for. It takes nothing from
// the random stream, so it can be used in const methods and in any order. The casts through
// uint32_t give negative coordinates a defined wrap-around.
uint64_t Hash(uint64_t seed, int x, int y) {
    return Mix(seed * 0x9E3779B97F4A7C15ull + uint64_t(uint32_t(x)) * 0xD1B54A32D192ED03ull +
               uint64_t(uint32_t(y)) * 0xABC98388FB8FAC03ull);
}

// The tool's own generator (splitmix64): the same seed gives the same map on every platform.
struct Rng {
    uint64_t s;
    uint64_t Next() { return Mix(s += 0x9E3779B97F4A7C15ull); }
    // 0 .. n - 1. With n of 0 or less it returns 0 and draws nothing, so the stream does not
    // advance in that case.
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }
    // Both ends are included. When hi is below lo the result is lo: Range(5, 3) asks Below(-1) and
    // returns 5.
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // The top 53 bits times 2^-53, which a double holds exactly: 0 can come out, 1 cannot.
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

double Lattice(uint64_t seed, int x, int y) { return double(Hash(seed, x, y) >> 11) * (1.0 / 9007199254740992.0); }

double ValueNoise(uint64_t seed, double fx, double fy) {
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = Lattice(seed, ix, iy), b = Lattice(seed, ix + 1, iy);
    double c = Lattice(seed, ix, iy + 1), d = Lattice(seed, ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Four layers of noise, each at twice the frequency and half the weight of the one before. The
// weights 1, 0.5, 0.25 and 0.125 add up to 1.875, and dividing by that sum keeps the result in 0
// .. 1. Each layer has its own seed so that the layers do not repeat one another.
double Fbm(uint64_t seed, double x, double y) {
    double sum = 0, amp = 1, norm = 0, f = 1;
    for (int o = 0; o < 4; ++o) {
        sum += amp * ValueNoise(seed + uint64_t(o) * 7919, x * f, y * f);
        norm += amp;
        amp *= 0.5;
        f *= 2;
    }
    return sum / norm;
}

struct BaseRec {
    int owner, x, y;
};
struct FactoryRec {
    int owner, x, y, kind;
};
// f is indexed from 1 like the world's unit rows; element 0 is not copied by Emit.
struct UnitRec {
    int side, slot;
    int32_t f[UnitFields + 1];
};

class Generator {
public:
    // Keeps a reference to the recipe, so the recipe must outlive the generator. The grids have a
    // fixed size, so width and height must not exceed N.
    Generator(const Recipe& r) : r_(r), W(r.width), H(r.height), rng_{r.seed} {
        kind_.assign(GridCells, Land);
        fam_.assign(GridCells, Grass);
        use_.assign(GridCells, Free);
        road_.assign(GridCells, 0);
        obj_.assign(GridCells, 0);
        storeys_.assign(GridCells, 0);
        occ_.assign(GridCells, 0);
        elev_.assign(GridCells, 0.0);
    }

    void Run(Viewer& w) {
        Ground();
        Sea();
        for (int i = 0; i < r_.lakes.count; ++i) Pool(Water, r_.lakes);
        for (const River& v : r_.rivers) RiverPath(v);
        for (int i = 0; i < r_.lava.count; ++i) Pool(Lava, r_.lava);
        Buildings();
        for (const Town& t : r_.towns) TownBlocks(t);
        Roads();
        for (int i = 0; i < r_.ridges.count; ++i) Ridge();
        for (int i = 0; i < r_.forests.count; ++i) Forest();
        Props();
        Connect();
        FillPockets();
        Emit(w);
    }

private:
    const Recipe& r_;
    const int W, H;
    Rng rng_;
    // All of these share the Idx index. fam_ is kept for water cells too, so a cell that is dried
    // needs a new family unless its old one suits. storeys_ only has a meaning where a house
    // stands.
    std::vector<uint8_t> kind_, fam_, use_, road_, storeys_;
    std::vector<int16_t> obj_;
    // The number that goes to the Occupant layer: a base or factory code plus its index, Reserved
    // for the rest of a base, or a unit's side and slot packed into one number. 0 is an empty
    // cell.
    std::vector<int32_t> occ_;
    std::vector<double> elev_;
    // The position in these two lists plus one is the row in the world table and also the number
    // inside the occupant code, so entries must not be reordered or removed once placed.
    std::vector<BaseRec> bases_;
    std::vector<FactoryRec> factories_;
    std::vector<UnitRec> units_;
    std::vector<Point> roadNodes_;
    std::vector<Point> targets_;  // cells every robot must be able to reach
    // Next free slot for each side; index 0 is unused. Robots count up from 1 and towers from 401
    // within the same range of slots, which is why the two have separate limits.
    int nextRobot_[SideCount + 1] = {0, 1, 1, 1, 1, 1, 1};
    int nextTower_[SideCount + 1] = {0, 401, 401, 401, 401, 401, 401};

    bool InPlay(int x, int y) const { return x >= 1 && x <= W && y >= 1 && y <= H; }
    // Inside the cells the path search treats as open (it walls x <= 1 and x >= MapMaxX).
    bool Inner(int x, int y) const { return x >= 2 && x <= W - 1 && y >= 2 && y <= H - 1; }
    // Raises the use of a cell and never lowers it, so overlapping boxes may be marked in any
    // order: Clear on a cell that is already Approach changes nothing. Cells outside the map are
    // skipped, which lets callers mark boxes that stick out over the edge.
    void Mark(int x, int y, Use u) {
        if (!InPlay(x, y)) return;
        uint8_t& c = use_[Idx(x, y)];
        if (u > c) c = u;
    }
    // The common test for anything that blocks a robot. Asking for Free, not just for no building,
    // is what keeps trees and rocks off cleared ground and approaches.
    bool OpenForObstacle(int x, int y) const {
        if (!Inner(x, y)) return false;
        int i = Idx(x, y);
        return kind_[i] == Land && use_[i] == Free && !road_[i] && obj_[i] == 0;
    }
    // A random cell of open land, so that the patches of a map with much sea still land on it.
    bool RandomLand(int margin, int& x, int& y) {
        for (int t = 0; t < 400; ++t) {
            x = rng_.Range(margin, W - margin);
            y = rng_.Range(margin, H - margin);
            if (OpenForObstacle(x, y)) return true;
        }
        return false;
    }

    // Makes a box dry land for a building the recipe placed by hand.
    void Drain(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                if (!InPlay(x, y)) continue;
                int i = Idx(x, y);
                if (kind_[i] == Water) fam_[i] = Sand;
                if (kind_[i] == Lava) fam_[i] = Stone;
                kind_[i] = Land;
            }
    }

    // ---- ground ---------------------------------------------------------------------------------
    void Ground() {
        std::vector<double> e, m;
        e.reserve(size_t(W) * H);
        m.reserve(size_t(W) * H);
        std::vector<double> moist(GridCells, 0.0);
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                int i = Idx(x, y);
                elev_[i] = Fbm(r_.seed * 31 + 1, x / r_.groundScale, y / r_.groundScale);
                moist[i] = Fbm(r_.seed * 31 + 2, x / r_.moistureScale, y / r_.moistureScale);
                e.push_back(elev_[i]);
                m.push_back(moist[i]);
            }
        // Takes the values by copy because nth_element reorders them, while e is needed three
        // times. With 1000 values and q = 0.25 it returns element 250 of the sorted order. The min
        // keeps q = 1 on the last element instead of one past it.
        auto quantile = [](std::vector<double> v, double q) {
            if (v.empty()) return 0.0;
            size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
            std::nth_element(v.begin(), v.begin() + long(k), v.end());
            return v[k];
        };
        double qSand = quantile(e, r_.sandShare);
        double qLow = quantile(e, r_.sandShare + r_.lowlandShare);
        double qStone = quantile(e, std::min(1.0, r_.sandShare + r_.lowlandShare + r_.stoneShare));
        // Measured over the whole map, not over the lowland alone, so the part of the lowland that
        // turns to earth is only roughly earthShare.
        double qEarth = quantile(m, r_.earthShare);
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                int i = Idx(x, y);
                double v = elev_[i];
                // From low to high: sand, lowland split by moisture, stone, snow. The <= for stone
                // matters when the three shares add up to 1: qStone is then the highest value on
                // the map, and with < that top cell would turn to snow.
                fam_[i] = v < qSand ? Sand : v < qLow ? (moist[i] < qEarth ? Earth : Grass) : v <= qStone ? Stone : Snow;
            }
    }

    // Decides land or water for each cell on its own; cells inside any island or land rectangle
    // add up to one shape. Only kind_ changes, the ground family under the sea stays.
    void Sea() {
        const uint64_t s = r_.seed * 31 + 3;
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                double n = Fbm(s, x / 9.0, y / 9.0);  // 0 .. 1, about 0.5
                // With neither islands nor rectangles in the recipe the whole map starts as land,
                // and only the border strip below can turn it to sea.
                bool land = r_.islands.empty() && r_.land.empty();
                for (const Circle& c : r_.islands) {
                    double d = std::hypot(double(x - c.at.x), double(y - c.at.y));
                    // The noise moves the shore by up to coast cells either way. With radius 30,
                    // coast 4 and n = 0.75 the limit is 30 + 0.25 * 2 * 4 = 32.
                    if (d < c.radius + (n - 0.5) * 2 * r_.coast) land = true;
                }
                {
                    for (const Rect& a : r_.land) {
                        // Distance to the nearest side of the rectangle: 0 on the side itself,
                        // negative outside. A positive noise term can therefore add land beyond
                        // the rectangle.
                        double inside = std::min({double(x - a.from.x), double(a.to.x - x), double(y - a.from.y), double(a.to.y - y)});
                        if (inside + (n - 0.5) * 2 * r_.coast >= 0) land = true;
                    }
                }
                // 0 on the outermost row. The border wins over islands and rectangles because it
                // is tested last. With border 3, coast 4 and n = 0.5 the limit is 5, so rows 0 to
                // 4 from the edge become sea.
                int edge = std::min({x - 1, y - 1, W - x, H - y});
                if (r_.border > 0 && edge < r_.border + n * r_.coast) land = false;
                if (!land) kind_[Idx(x, y)] = Water;
            }
    }

    // A lake or lava pool: low ground for water, high ground for lava.
    void Pool(Kind k, const Patches& p) {
        Point best{0, 0};
        double bestScore = -1;
        for (int t = 0; t < 24; ++t) {
            int x, y;
            if (!RandomLand(3, x, y)) continue;
            double score = k == Water ? 1 - elev_[Idx(x, y)] : elev_[Idx(x, y)];
            if (score > bestScore) bestScore = score, best = {x, y};
        }
        if (bestScore < 0) return;
        int rad = rng_.Range(p.rmin, p.rmax);
        uint64_t s = rng_.Next();
        for (int x = best.x - rad - 2; x <= best.x + rad + 2; ++x)
            for (int y = best.y - rad - 2; y <= best.y + rad + 2; ++y) {
                if (!Inner(x, y)) continue;
                double d = std::hypot(double(x - best.x), double(y - best.y)) / std::max(1, rad);
                // The noise shifts the rim by up to 0.35 of the radius, so the pool is not a plain
                // circle. The loops end two cells beyond the radius, which caps the bulge of a
                // large pool.
                if (d + (ValueNoise(s, x / 3.0, y / 3.0) - 0.5) * 0.7 < 1.0) {
                    kind_[Idx(x, y)] = k;
                    if (k == Lava) fam_[Idx(x, y)] = Stone;
                }
            }
    }

    // Walks from one end to the other in steps of one cell. The course may bend at most 0.8
    // radians from the straight line to the goal, less than a right angle, so the walk keeps
    // gaining on it; the guard bounds the loop regardless.
    void RiverPath(const River& v) {
        double x = v.from.x, y = v.from.y;
        double wob = rng_.Unit() * 6.28;
        int step = 0;
        std::vector<Point> fords;
        for (int guard = 0; guard < 4 * (W + H); ++guard) {
            double dx = v.to.x - x, dy = v.to.y - y, len = std::hypot(dx, dy);
            if (len < 1.5) break;
            // The phase of the bend drifts by small random amounts, so one bend runs smoothly into
            // the next.
            wob += (rng_.Unit() - 0.5) * 0.6;
            double a = std::atan2(dy, dx) + std::sin(wob) * 0.8;
            x += std::cos(a);
            y += std::sin(a);
            ++step;
            int cx = int(std::lround(x)), cy = int(std::lround(y));
            // The first ford comes half an interval in, then one each interval: fordEvery 20 gives
            // steps 10, 30, 50. fordEvery must not be 0, as it is a divisor.
            if (step % v.fordEvery == v.fordEvery / 2) fords.push_back({cx, cy});
            // Stamps a rounded patch of water. Width 1 gives the limit 0 + 1 = 1, a cross of 5
            // cells; width 2 gives 2 + 1 = 3, a block of 3 x 3.
            for (int i = -v.width; i <= v.width; ++i)
                for (int j = -v.width; j <= v.width; ++j)
                    if (i * i + j * j <= v.width * v.width / 2 + 1 && InPlay(cx + i, cy + j)) kind_[Idx(cx + i, cy + j)] = Water;
        }
        // Fords keep the river from cutting the map: the path search only sees 20 cells around.
        // Wide enough that robots heading across meet one straight on more often than not.
        const int fr = v.width + 3;
        // Done after the whole walk, because later steps stamp water over cells near a ford. The
        // patch is a diamond: width 1 makes fr 4, so its middle row is 9 cells long.
        for (Point f : fords)
            for (int i = -fr; i <= fr; ++i)
                for (int j = -fr; j <= fr; ++j)
                    if (std::abs(i) + std::abs(j) <= fr && Inner(f.x + i, f.y + j)) {
                        int c = Idx(f.x + i, f.y + j);
                        if (kind_[c] == Water) fam_[c] = Sand;
                        kind_[c] = Land;
                    }
    }

    // ---- buildings and units ----------------------------------------------------------------------
    void CheckInside(Point p, int margin, const char* what) const {
        if (p.x < 1 + margin || p.x > W - margin || p.y < 1 + margin || p.y > H - margin)
            Fail(std::string(what) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is too near the edge");
    }

    // Claims the ground of a base. The overlap test covers only the base and its approach and
    // looks for Approach or stronger, so the cleared margins of two buildings may overlap. Clear
    // is marked on a wider box, then Approach, then Building, each raising the one below.
    void PlaceBase(int owner, Point p) {
        if (bases_.size() >= size_t(BaseCount)) Fail("more than 20 bases");
        // The entrance column must stay inside the cells the path search keeps open.
        if (p.x < 4 || p.y < 4 || p.x > W - 3 || p.y > H - 4)
            Fail("base at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is too near the edge");
        auto taken = [&](int x, int y) { return InPlay(x, y) && use_[Idx(x, y)] >= Approach; };
        for (int x = p.x - 5; x <= p.x + 1; ++x)
            for (int y = p.y - 1; y <= p.y + 2; ++y)
                if (taken(x, y)) Fail("base at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") overlaps another building");
        Drain(p.x - 6, p.y - 3, p.x + 3, p.y + 4);
        // Numbered from 1, to match the row Emit fills for this base.
        int k = int(bases_.size()) + 1;
        bases_.push_back({owner, p.x, p.y});
        for (int x = p.x - 6; x <= p.x + 3; ++x)
            for (int y = p.y - 3; y <= p.y + 4; ++y) Mark(x, y, Clear);
        for (int x = p.x - 5; x <= p.x - 1; ++x)
            for (int y = p.y - 1; y <= p.y + 2; ++y) Mark(x, y, Approach);
        Mark(p.x, p.y, Building);
        occ_[Idx(p.x, p.y)] = BaseCode + k;
        obj_[Idx(p.x, p.y)] = ObjApron;
        // The footprint offsets are used as indexes with no test, relying on the edge check above.
        // Reserved keeps units off these cells without naming the base a second time.
        for (const auto& d : BaseFootprint) {
            int c = Idx(p.x + d[0], p.y + d[1]);
            Mark(p.x + d[0], p.y + d[1], Building);
            occ_[c] = Reserved;
            // Only the cells painted before the base's own cell carry the apron picture: a cell
            // in front would paint its object over the building.
            if (d[0] + d[1] < 0) obj_[c] = ObjApron;
        }
        // Two cells of the entrance side go on the list that Connect joins up, so a base is not
        // left shut in by water or trees.
        targets_.push_back({p.x - 1, p.y});
        targets_.push_back({p.x - 1, p.y + 1});
        // Roads run to a point in front of the entrance, not to the base itself. The max with 3 is
        // there because RoadBetween does not use cells below 3.
        roadNodes_.push_back({std::max(3, p.x - 5), p.y});
    }

    // A factory keeps a box of x - 2 .. x + 2, y - 2 .. y + 3 for its cell and its capture way;
    // one placed by hand may share the cleared ground of another building.
    bool FactoryFits(int x, int y, bool byHand) const {
        if (x < 4 || x > W - 4 || y < 4 || y > H - 5) return false;
        for (int i = x - 2; i <= x + 2; ++i)
            for (int j = y - 2; j <= y + 3; ++j) {
                int c = Idx(i, j);
                if (kind_[c] != Land || use_[c] > (byHand ? Clear : Free) || road_[c]) return false;
            }
        return true;
    }

    // Does no checking of its own; FactoryFits must have accepted the place first. The way in is
    // from the y + 1 side, and the cell there joins the targets.
    void PutFactory(int owner, int kind, Point p) {
        if (factories_.size() >= size_t(FactoryCount)) Fail("more than 100 factories");
        int k = int(factories_.size()) + 1;
        factories_.push_back({owner, p.x, p.y, kind});
        for (int i = p.x - 2; i <= p.x + 2; ++i)
            for (int j = p.y - 2; j <= p.y + 3; ++j) Mark(i, j, Clear);
        Mark(p.x, p.y + 1, Approach);
        Mark(p.x - 1, p.y + 1, Approach);
        Mark(p.x + 1, p.y + 1, Approach);
        Mark(p.x, p.y + 2, Approach);
        Mark(p.x, p.y, Building);
        occ_[Idx(p.x, p.y)] = FactoryCode + k;
        obj_[Idx(p.x, p.y)] = int16_t(ObjHall(kind));
        targets_.push_back({p.x, p.y + 1});
    }

    // A group with fixed places needs one entry in at for each entry in kinds, as they are paired
    // by index. Fixed places are dried first; the others are drawn at random and must find dry
    // land. Failing to place even one factory stops the whole map.
    void PlaceFactories(int owner, const FactoryGroup& g, Point defaultNear) {
        for (size_t i = 0; i < g.kinds.size(); ++i) {
            if (!g.at.empty()) {
                Point p = g.at[i];
                CheckInside(p, 4, "factory");
                Drain(p.x - 2, p.y - 2, p.x + 2, p.y + 3);
                if (!FactoryFits(p.x, p.y, true)) Fail("factory at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") overlaps another building");
                PutFactory(owner, g.kinds[i], p);
                continue;
            }
            Point c = g.hasNear ? g.near : defaultNear;
            bool done = false;
            for (int t = 0; t < 600 && !done; ++t) {
                // Tries 0 .. 149 use the ring as given, and each further 150 add 4 to its outer
                // radius. With rmax 20 the last tries reach out to 32.
                int grow = t / 150;  // widen the ring when it is crowded
                double a = rng_.Unit() * 6.283185307;
                double d = rng_.Range(g.rmin, g.rmax + 4 * grow);
                int x = c.x + int(std::lround(std::cos(a) * d)), y = c.y + int(std::lround(std::sin(a) * d));
                if (FactoryFits(x, y, false)) {
                    PutFactory(owner, g.kinds[i], {x, y});
                    done = true;
                }
            }
            if (!done) Fail("no room for a factory near (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        }
    }

    bool research() const { return r_.research; }

    // Later lines override earlier ones. Slots above 200 capture bases, 101 .. 200 draw order 2 or
    // 3, and up to 100 they capture factories. One in twenty is then turned to capturing bases,
    // and the four named slots patrol whatever came before. The draw for slots up to 200 is made
    // even where the next line replaces it, so it is part of the random stream.
    int ComputerOrder(int slot) {
        // The order a base gives the robot it builds in this slot.
        int o = OrderCaptureBases;
        if (slot <= 200) o = rng_.Below(2) + 2;
        if (slot <= 100) o = OrderCaptureFactories;
        if (rng_.Below(20) + 1 == 2) o = OrderCaptureBases;
        if (slot == 15 || slot == 20 || slot == 50 || slot == 100) o = OrderPatrol;
        return o;
    }

    // Takes the entry by value, as fields left open are filled in here. The caller must have
    // checked the cell with UnitCellFree; this only checks the loadout and the order.
    void AddRobot(UnitEntry u) {
        int s = u.side;
        if (nextRobot_[s] > RobotSlots) Fail("more than 400 robots of one side");
        int slot = nextRobot_[s]++;
        if (u.foot == 0) u.foot = rng_.Range(1, 4);
        // Weapons are drawn only when no mount is set. The draw covers 1 .. 5, so an automatic
        // robot does not carry weapon 6, the A-bomb.
        if (u.guns[0] == 0 && u.guns[1] == 0 && u.guns[2] == 0) {
            int n = rng_.Range(1, 3);
            if (s == 1 && u.foot == PartAntigrav && !research()) n = 1;  // the load limit of construction
            for (int g = 0; g < n; ++g) u.guns[g] = rng_.Range(1, 5);
        }
        if (u.guns[0] == 0) Fail("a robot needs a weapon in mount 1");
        if (u.equip1 < 0) u.equip1 = rng_.Below(2);
        // The second equipment is drawn one time in three, and only on top of the first, since the
        // check below refuses it alone.
        if (u.equip2 < 0) u.equip2 = u.equip1 ? int(rng_.Below(3) == 0) : 0;
        if (u.equip2 && !u.equip1) Fail("a biochip needs electronics");
        // An order in the recipe wins. Otherwise side 1 stands and waits, and the other sides get
        // what ComputerOrder gives for the slot.
        int order = u.order >= 0 ? u.order : s == 1 ? OrderHold : ComputerOrder(slot);
        bool bomb = u.guns[0] == 6 || u.guns[1] == 6 || u.guns[2] == 6;
        if ((order == OrderBombFactory || order == OrderBombBase) && !bomb) Fail("demolition orders need an A-bomb");
        if (order < 0 || (order > 7 && order != OrderNoAI)) Fail("order must be 0 .. 7 or 10");
        UnitRec rec{s, slot, {}};
        int32_t* f = rec.f;
        f[Life] = 100;
        f[X] = u.at.x;
        f[Y] = u.at.y;
        f[R] = 1;
        f[Foot] = u.foot;
        f[Gun1] = u.guns[0];
        f[Gun2] = u.guns[1];
        f[Gun3] = u.guns[2];
        f[Equip1] = u.equip1;
        f[Equip2] = u.equip2;
        f[TurretR] = 1;
        f[Order] = order;
        f[TargetX] = u.at.x;
        f[TargetY] = u.at.y;
        // Indexed by foot. Entry 0 is a filler, because a foot of 0 has been replaced by 1 .. 4
        // above. Research only changes the last entry, from 10 to 50.
        const int speeds[5] = {10, 10, 5, 20, research() ? 50 : 10};
        f[Speed] = speeds[u.foot];
        f[MaxLife] = 100;
        f[HomeX] = u.at.x;
        f[HomeY] = u.at.y;
        units_.push_back(rec);
        int c = Idx(u.at.x, u.at.y);
        // Side and slot packed into one number: side 1 slot 3 is 3, side 2 slot 3 is SlotCount +
        // 3. Towers use the same form, and their slots from 401 keep them apart from robots.
        occ_[c] = (s - 1) * SlotCount + slot;
        Mark(u.at.x, u.at.y, RobotCell);
        // Each robot's own cell must be reachable too, or it would start shut in.
        targets_.push_back(u.at);
    }

    // Like AddRobot, but the cell does not join the targets, since a tower blocks its cell and
    // nobody has to walk onto it.
    void AddTower(UnitEntry u) {
        int s = u.side;
        if (nextTower_[s] > SlotCount) Fail("more than 100 guard towers of one side");
        int slot = nextTower_[s]++;
        if (u.guns[0] == 0 && u.guns[1] == 0 && u.guns[2] == 0) {
            u.guns[0] = rng_.Range(1, 4);
            if (rng_.Below(2)) u.guns[1] = rng_.Range(1, 5);
        }
        for (int g : u.guns)
            if (g == 6) Fail("a guard tower cannot carry the A-bomb");
        int heading = u.heading ? u.heading : rng_.Range(1, 8);
        UnitRec rec{s, slot, {}};
        int32_t* f = rec.f;
        f[Life] = 100;
        f[X] = u.at.x;
        f[Y] = u.at.y;
        f[R] = heading;
        f[Gun1] = u.guns[0];
        f[Gun2] = u.guns[1];
        f[Gun3] = u.guns[2];
        // Equipment left open (negative) counts as none here, while AddRobot draws it. The second
        // piece is dropped without the first, with no failure.
        f[Equip1] = u.equip1 > 0 ? 1 : 0;
        f[Equip2] = u.equip1 > 0 && u.equip2 > 0 ? 1 : 0;
        f[TurretR] = heading;
        f[Order] = OrderHold;
        f[TargetX] = u.at.x;
        f[TargetY] = u.at.y;
        f[MaxLife] = 100;
        f[HomeX] = u.at.x;
        f[HomeY] = u.at.y;
        units_.push_back(rec);
        int c = Idx(u.at.x, u.at.y);
        occ_[c] = (s - 1) * SlotCount + slot;
        // The pedestal also marks the cell as taken for later units and obstacles, which look for
        // an object of 0.
        obj_[c] = ObjPedestal;
        Mark(u.at.x, u.at.y, TowerCell);
    }

    // Clear ground is allowed but an approach is not, so no unit is set down in the way in of a
    // base or factory.
    bool UnitCellFree(int x, int y) const {
        if (!Inner(x, y)) return false;
        int c = Idx(x, y);
        return kind_[c] == Land && use_[c] <= Clear && occ_[c] == 0 && obj_[c] == 0;
    }

    // Bases come first, because their approaches must be known before anything else is set down.
    // Factories come before the automatic towers and robots, which fit into small gaps more easily
    // than a factory's box.
    void Buildings() {
        for (const SideEntry& s : r_.sides)
            for (Point b : s.bases) PlaceBase(s.side, b);
        for (Point b : r_.neutral.bases) PlaceBase(r_.neutral.owner, b);
        // Hand-placed units first, so that the automatic ones keep off their cells.
        for (const UnitEntry& u : r_.towers) {
            Drain(u.at.x, u.at.y, u.at.x, u.at.y);
            if (!UnitCellFree(u.at.x, u.at.y)) Fail("tower at (" + std::to_string(u.at.x) + ", " + std::to_string(u.at.y) + ") is on a taken cell");
            AddTower(u);
        }
        for (const UnitEntry& u : r_.robots) {
            Drain(u.at.x, u.at.y, u.at.x, u.at.y);
            if (!UnitCellFree(u.at.x, u.at.y)) Fail("robot at (" + std::to_string(u.at.x) + ", " + std::to_string(u.at.y) + ") is on a taken cell");
            AddRobot(u);
        }
        for (const SideEntry& s : r_.sides) {
            // Must stay ahead of the uses of bases.front() here and in the robot loop further
            // down.
            if (s.bases.empty()) Fail("every side has a base");
            for (const FactoryGroup& g : s.factories) PlaceFactories(s.side, g, s.bases.front());
        }
        for (const FactoryGroup& g : r_.neutral.factories) {
            if (!g.hasNear && g.at.empty()) Fail("neutral factories need \"near\" or \"at\"");
            PlaceFactories(r_.neutral.owner, g, g.near);
        }
        // Guard towers round each base, off its approach.
        static constexpr int Ring[][2] = {{3, -3}, {3, 3}, {-2, -3}, {-3, 4}, {4, 0}, {0, 4}, {-5, -3}, {2, 5}, {5, -2}, {-6, 4}};
        for (const SideEntry& s : r_.sides)
            for (Point b : s.bases) {
                int placed = 0;
                for (const auto& o : Ring) {
                    if (placed >= s.towersPerBase) break;
                    int x = b.x + o[0], y = b.y + o[1];
                    if (!UnitCellFree(x, y)) continue;
                    UnitEntry u;
                    u.side = s.side;
                    u.at = {x, y};
                    AddTower(u);
                    ++placed;
                }
            }
        // Starting robots on the free ground beside the first base, a cell apart.
        for (const SideEntry& s : r_.sides) {
            Point b = s.bases.front();
            std::vector<Point> cells;
            // Keeping only cells with an even x + y gives a chessboard, so no two of these robots
            // stand side by side in a row or column. Cells closer than 3 to the base are left out.
            for (int x = b.x - 12; x <= b.x + 12; ++x)
                for (int y = b.y - 12; y <= b.y + 12; ++y)
                    if ((x + y) % 2 == 0 && std::max(std::abs(x - b.x), std::abs(y - b.y)) >= 3) cells.push_back({x, y});
            // Nearest first to a point 4 cells to the low x and high y side of the base. The
            // stable sort leaves equal distances in scan order, so ties do not depend on the
            // library in use.
            std::stable_sort(cells.begin(), cells.end(), [&](Point a, Point c) {
                return std::hypot(a.x - (b.x - 4.0), a.y - (b.y + 4.0)) < std::hypot(c.x - (b.x - 4.0), c.y - (b.y + 4.0));
            });
            int placed = 0;
            for (Point p : cells) {
                if (placed >= s.robots) break;
                if (!UnitCellFree(p.x, p.y)) continue;
                UnitEntry u;
                u.side = s.side;
                u.at = p;
                AddRobot(u);
                ++placed;
            }
            if (placed < s.robots) Fail("no room for the robots of side " + std::to_string(s.side));
        }
    }

    // ---- towns and roads --------------------------------------------------------------------------
    void TownBlocks(const Town& t) {
        auto street = [&](int x, int y) { return (x - t.at.x) % 5 == 0 || (y - t.at.y) % 5 == 0; };
        for (int x = t.at.x; x < t.at.x + t.w; ++x)
            for (int y = t.at.y; y < t.at.y + t.h; ++y) {
                if (!Inner(x, y)) continue;
                int c = Idx(x, y);
                // Streets cross water by drying it but stop at lava. They may run over cleared
                // ground and approaches, as a road does not block a robot.
                if (street(x, y) && kind_[c] != Lava && use_[c] < House) {
                    if (kind_[c] == Water) fam_[c] = Sand;
                    kind_[c] = Land;
                    road_[c] = 1;
                }
            }
        // Houses of 2 x 2 cells in each 4 x 4 block between the streets, some left as yards.
        for (int bx = t.at.x + 1; bx + 3 < t.at.x + t.w; bx += 5)
            for (int by = t.at.y + 1; by + 3 < t.at.y + t.h; by += 5)
                for (int hx = 0; hx < 2; ++hx)
                    for (int hy = 0; hy < 2; ++hy) {
                        // One lot in five stays empty. The style and height are then not drawn.
                        if (rng_.Below(5) == 0) continue;
                        int style = rng_.Range(ObjStoreyFirst, ObjStoreyLast);
                        int floors = rng_.Range(t.minStoreys, t.maxStoreys);
                        for (int i = 0; i < 2; ++i)
                            for (int j = 0; j < 2; ++j) {
                                int x = bx + 2 * hx + i, y = by + 2 * hy + j;
                                // Tested cell by cell, so a house next to a kept cell or a street
                                // may be smaller than 2 x 2.
                                if (!OpenForObstacle(x, y)) continue;
                                int c = Idx(x, y);
                                obj_[c] = int16_t(style);
                                storeys_[c] = uint8_t(floors);
                                use_[c] = House;
                            }
                    }
        // Rounds the middle down to a multiple of 5 so that the node falls on a street crossing: a
        // width of 23 gives 23 / 10 * 5 = 10. The clamp keeps it where RoadBetween can work.
        roadNodes_.push_back({std::clamp(t.at.x + (t.w / 10) * 5, 3, W - 2), std::clamp(t.at.y + (t.h / 10) * 5, 3, H - 2)});
    }

    // Price of taking a road over a cell; a negative value means closed. Existing road is the
    // cheapest at 0.3, which makes new roads join old ones, and water at 14 makes a long way round
    // better than a bridge. The heuristic in RoadBetween relies on 0.3 being the lowest price.
    double StepCost(int c) const {
        if (use_[c] >= House) return -1;
        if (kind_[c] == Lava) return -1;
        if (road_[c]) return 0.3;
        if (kind_[c] == Water) return 14;
        double k = 1.0 + (fam_[c] == Stone ? 0.6 : 0) + (fam_[c] == Snow ? 1.2 : 0);
        return k + 0.4 * Lattice(r_.seed * 31 + 5, c / Stride, c % Stride);
    }

    // Moves a road's end onto the nearest cell a road may take; false when there is none close.
    bool Roadable(Point& p) const {
        p = {std::clamp(p.x, 3, W - 2), std::clamp(p.y, 3, H - 2)};
        for (int r = 0; r <= 6; ++r)
            for (int i = -r; i <= r; ++i)
                for (int j = -r; j <= r; ++j) {
                    if (std::max(std::abs(i), std::abs(j)) != r) continue;
                    int x = p.x + i, y = p.y + j;
                    if (x < 3 || x > W - 2 || y < 3 || y > H - 2 || StepCost(Idx(x, y)) < 0) continue;
                    p = {x, y};
                    return true;
                }
        return false;
    }

    // Cheapest orthogonal way from a to b; turns cost extra so the roads run straight.
    void RoadBetween(Point a, Point b) {
        std::vector<float> cost(GridCells, std::numeric_limits<float>::max());
        std::vector<int> from(GridCells, -1);
        std::vector<uint8_t> dir(GridCells, 255);
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        if (!Roadable(a) || !Roadable(b)) return;
        int start = Idx(a.x, a.y), goal = Idx(b.x, b.y);
        cost[start] = 0;
        // Steps left times the cheapest step price. It must not exceed the true cost, so if a
        // price below 0.3 is added to StepCost this factor has to drop as well, or the search may
        // settle on a dearer road.
        auto h = [&](int c) { return float(0.3 * (std::abs(c / Stride - b.x) + std::abs(c % Stride - b.y))); };
        open.push({h(start), start});
        while (!open.empty()) {
            auto [f, c] = open.top();
            open.pop();
            if (c == goal) break;
            // Cells are pushed again when a cheaper way is found and old entries stay in the
            // queue; this skips them. The small margin absorbs float rounding from adding and
            // subtracting h.
            if (f - h(c) > cost[c] + 1e-3f) continue;
            int x = c / Stride, y = c % Stride;
            for (int d = 0; d < 4; ++d) {
                int nx = x + DX4[d], ny = y + DY4[d];
                if (nx < 3 || nx > W - 2 || ny < 3 || ny > H - 2) continue;
                int n = Idx(nx, ny);
                double sc = StepCost(n);
                if (sc < 0) continue;
                // 255 marks the start, which has no direction yet, so the first step is not
                // charged as a turn.
                float nc = cost[c] + float(sc) + (dir[c] != 255 && dir[c] != d ? 2.5f : 0.0f);
                if (nc < cost[n]) {
                    cost[n] = nc;
                    from[n] = c;
                    dir[n] = uint8_t(d);
                    open.push({nc + h(n), n});
                }
            }
        }
        if (from[goal] < 0 && goal != start) return;  // walled off: the connection pass opens it
        // Follows the links back from the goal to the start, whose link is -1. Widen needs a
        // neighbour on the way to tell its direction: the cell just left, or for the goal itself
        // the one that comes next.
        for (int c = goal, prev = -1; c >= 0; prev = c, c = from[c]) {
            if (kind_[c] == Water) {
                fam_[c] = Sand;
                Widen(c, prev >= 0 ? prev : from[c]);
            }
            kind_[c] = Land;
            road_[c] = 1;
        }
    }

    // A way over water gets a second lane of dry land beside it: two robots of one side meeting
    // on a way one cell wide would wait for each other for ever.
    void Widen(int c, int along) {
        if (along < 0) return;
        int x = c / Stride, y = c % Stride;
        bool alongX = along / Stride != x;
        int nx = alongX ? x : x + 1, ny = alongX ? y + 1 : y;
        if (!Inner(nx, ny)) return;
        int n = Idx(nx, ny);
        if (use_[n] >= House || kind_[n] == Land) return;
        fam_[n] = kind_[n] == Lava ? Stone : Sand;
        kind_[n] = Land;
        obj_[n] = 0;
    }

    void Roads() {
        size_t n = roadNodes_.size();
        if (n < 2) {
            // A map with a single base still gets a loop road for the cars.
            Point c = n ? roadNodes_[0] : Point{W / 2, H / 2};
            RoadBetween(c, {std::clamp(c.x + 12, 3, W - 3), c.y});
            RoadBetween(c, {c.x, std::clamp(c.y + 12, 3, H - 3)});
            return;
        }
        auto dist = [&](size_t i, size_t j) {
            return std::hypot(double(roadNodes_[i].x - roadNodes_[j].x), double(roadNodes_[i].y - roadNodes_[j].y));
        };
        // Prim's tree over the nodes, then the shortest of the edges left as extra loops.
        std::vector<bool> in(n, false);
        std::vector<double> best(n, 1e18);
        std::vector<size_t> link(n, 0);
        std::vector<std::pair<size_t, size_t>> edges;
        best[0] = 0;
        for (size_t it = 0; it < n; ++it) {
            // n means no node picked yet. The first round picks node 0, whose best is 0, and adds
            // no edge because nothing is linked to it yet.
            size_t u = n;
            for (size_t i = 0; i < n; ++i)
                if (!in[i] && (u == n || best[i] < best[u])) u = i;
            in[u] = true;
            if (it > 0) edges.push_back({link[u], u});
            for (size_t i = 0; i < n; ++i)
                if (!in[i] && dist(u, i) < best[i]) best[i] = dist(u, i), link[i] = u;
        }
        std::vector<std::pair<double, std::pair<size_t, size_t>>> rest;
        // Collects the pairs the tree did not use, each once with i < j. With 5 nodes there are 10
        // pairs, 4 in the tree and 6 left.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                bool used = false;
                for (auto e : edges) used |= (e.first == i && e.second == j) || (e.first == j && e.second == i);
                if (!used) rest.push_back({dist(i, j), {i, j}});
            }
        // Equal distances are ordered by node index, so the choice of extra roads is settled by
        // the recipe.
        std::sort(rest.begin(), rest.end());
        for (int k = 0; k < r_.extraRoads && size_t(k) < rest.size(); ++k) edges.push_back(rest[size_t(k)].second);
        for (auto e : edges) RoadBetween(roadNodes_[e.first], roadNodes_[e.second]);
    }

    // ---- obstacles --------------------------------------------------------------------------------
    void Ridge() {
        Point best{0, 0};
        double bestE = -1;
        for (int t = 0; t < 20; ++t) {
            int x, y;
            if (RandomLand(4, x, y) && elev_[Idx(x, y)] > bestE) bestE = elev_[Idx(x, y)], best = {x, y};
        }
        if (bestE < 0) return;
        double x = best.x, y = best.y, a = rng_.Unit() * 6.283185307;
        int len = rng_.Range(r_.ridges.lmin, r_.ridges.lmax);
        int wd = std::max(1, r_.ridges.width);
        for (int s = 0; s < len; ++s) {
            a += (rng_.Unit() - 0.5) * 0.5;
            x += std::cos(a);
            y += std::sin(a);
            // The last three steps of each passEvery stay open: with 12 these are steps 9, 10, 11,
            // then 21, 22, 23. A value of 3 or less leaves no rocks at all, and 0 would divide by
            // zero.
            if (s % r_.ridges.passEvery >= r_.ridges.passEvery - 3) continue;  // a pass
            int cx = int(std::lround(x)), cy = int(std::lround(y));
            for (int i = 0; i < wd; ++i)
                for (int j = 0; j < wd; ++j) {
                    int px = cx + i, py = cy + j;
                    if (!OpenForObstacle(px, py)) continue;
                    int c = Idx(px, py);
                    obj_[c] = int16_t(rng_.Range(10, 13));
                    fam_[c] = Stone;
                }
            // Turns the bare ground one cell round the rocks to stone as well, except snow. The
            // cells that just got a rock are no longer open and were coloured above.
            for (int i = -1; i <= wd; ++i)
                for (int j = -1; j <= wd; ++j)
                    if (OpenForObstacle(cx + i, cy + j) && fam_[Idx(cx + i, cy + j)] != Snow) fam_[Idx(cx + i, cy + j)] = Stone;
        }
    }

    // A number that appears more than once is drawn more often: object 5 fills three of the six
    // sandy places, so half the draws. There is one draw whatever the ground, so the family does
    // not shift the random stream.
    int TreeFor(int family) {
        static constexpr int Grassy[] = {1, 2, 3, 2, 7, 8};
        static constexpr int Earthy[] = {1, 4, 1, 7, 9, 6};
        static constexpr int Sandy[] = {5, 5, 7, 9, 5, 6};
        static constexpr int Stony[] = {6, 4, 9, 1, 8, 4};
        static constexpr int Snowy[] = {1, 1, 4, 1, 1, 9};
        int k = rng_.Below(6);
        switch (family) {
            case Earth: return Earthy[k];
            case Sand: return Sandy[k];
            case Stone: return Stony[k];
            case Snow: return Snowy[k];
            default: return Grassy[k];
        }
    }

    void Forest() {
        int x0, y0;
        if (!RandomLand(3, x0, y0)) return;
        int rad = rng_.Range(r_.forests.rmin, r_.forests.rmax);
        uint64_t s = rng_.Next();
        for (int x = x0 - rad; x <= x0 + rad; ++x)
            for (int y = y0 - rad; y <= y0 + rad; ++y) {
                if (!OpenForObstacle(x, y)) continue;
                double d = std::hypot(double(x - x0), double(y - y0)) / std::max(1, rad);
                double n = ValueNoise(s, x / 2.5, y / 2.5);
                // Trees thin out from the middle to the rim, with the noise making clumps. With
                // density 0.5, n = 0.6 and d = 0.2 the chance is 0.5 * 1.0 * 1.0 = 0.5. Cells
                // outside the circle draw nothing.
                if (d < 1 && rng_.Unit() < r_.forests.density * (0.4 + n) * (1.2 - d)) obj_[Idx(x, y)] = int16_t(TreeFor(fam_[Idx(x, y)]));
            }
    }

    void Props() {
        static constexpr int Scatter[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 48, 7, 8, 10};
        for (int i = 0; i < r_.props; ++i) {
            int x, y;
            // Once 400 tries find no open cell the map is as good as full, so the remaining props
            // are dropped.
            if (!RandomLand(3, x, y)) break;
            bool byRoad = false;
            for (int d = 0; d < 4; ++d) byRoad |= road_[Idx(x + DX4[d], y + DY4[d])] != 0;
            // Lamp posts and masts stand by the roads; the rest lies about the country.
            obj_[Idx(x, y)] = int16_t(byRoad ? (rng_.Below(3) ? 46 : 47) : Scatter[rng_.Below(int(std::size(Scatter)))]);
        }
        // Crates and barrels behind the factories, on cells the capture way does not need.
        for (const FactoryRec& f : factories_) {
            int x = f.x + 1, y = f.y - 1;
            int c = Idx(x, y);
            // Only plain cleared ground qualifies. A stronger use, a unit, an object or a road
            // leaves the cell as it is.
            if (kind_[c] == Land && use_[c] == Clear && occ_[c] == 0 && obj_[c] == 0 && !road_[c]) obj_[c] = int16_t(rng_.Below(2) ? 18 : 45);
        }
    }

    // ---- reachability -----------------------------------------------------------------------------
    bool Passable(int x, int y) const {
        if (!Inner(x, y)) return false;
        int c = Idx(x, y);
        return kind_[c] == Land && obj_[c] == 0 && use_[c] != Building && use_[c] != TowerCell;
    }

    // A flood fill in which the vector is both the queue and the list of visited cells; h is the
    // read position. The start is marked without asking whether it is passable.
    std::vector<uint8_t> Reach(Point from) const {
        std::vector<uint8_t> seen(GridCells, 0);
        std::vector<int> q{Idx(from.x, from.y)};
        seen[q[0]] = 1;
        for (size_t h = 0; h < q.size(); ++h) {
            int x = q[h] / Stride, y = q[h] % Stride;
            for (int d = 0; d < 4; ++d) {
                int nx = x + DX4[d], ny = y + DY4[d];
                if (!Passable(nx, ny) || seen[Idx(nx, ny)]) continue;
                seen[Idx(nx, ny)] = 1;
                q.push_back(Idx(nx, ny));
            }
        }
        return seen;
    }

    // Opens the cheapest way from p to the reached area: trees felled, water filled.
    void Carve(Point p, const std::vector<uint8_t>& reached) {
        std::vector<float> cost(GridCells, std::numeric_limits<float>::max());
        std::vector<int> from(GridCells, -1);
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        int start = Idx(p.x, p.y);
        cost[start] = 0;
        open.push({0.f, start});
        int end = -1;
        while (!open.empty()) {
            auto [f, c] = open.top();
            open.pop();
            if (f > cost[c]) continue;
            if (reached[c]) {
                end = c;
                break;
            }
            int x = c / Stride, y = c % Stride;
            for (int d = 0; d < 4; ++d) {
                int nx = x + DX4[d], ny = y + DY4[d];
                if (!Inner(nx, ny)) continue;
                int n = Idx(nx, ny);
                if (use_[n] == Building || use_[n] == TowerCell) continue;
                // Plain ground costs 1, a tree, rock or house 6, water 25 and lava 30. Felling 4
                // trees (24) is thus preferred to filling one water cell, while 5 (30) are not.
                // Buildings and towers are not crossed at any price.
                float sc = Passable(nx, ny) ? 1.f : kind_[n] == Water ? 25.f : kind_[n] == Lava ? 30.f : 6.f;
                if (cost[c] + sc < cost[n]) {
                    cost[n] = cost[c] + sc;
                    from[n] = c;
                    open.push({cost[n], n});
                }
            }
        }
        if (end < 0) Fail("cell (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") cannot be joined to the rest of the map");
        for (int c = end, prev = -1; c >= 0; prev = c, c = from[c]) {
            // Has to come before the cell is turned to land, since the test looks at what it was.
            if (kind_[c] != Land) Widen(c, prev >= 0 ? prev : from[c]);
            if (kind_[c] == Water) fam_[c] = Sand;
            if (kind_[c] == Lava) fam_[c] = Stone;
            kind_[c] = Land;
            // A house in the way gives up this cell; the object and storeys go with it below, or
            // the mask would still block it.
            if (use_[c] == House) use_[c] = Free;
            obj_[c] = 0;
            storeys_[c] = 0;
        }
    }

    // Open ground that orthogonal steps cannot join to the rest is a trap: a robot can walk in
    // diagonally, and the path search, whose wave moves orthogonally, then finds no way out.
    // Such pockets are filled with bushes or rocks.
    void FillPockets() {
        if (targets_.empty()) return;
        std::vector<uint8_t> seen = Reach(targets_[0]);
        for (int x = 2; x <= W - 1; ++x)
            for (int y = 2; y <= H - 1; ++y) {
                int c = Idx(x, y);
                if (!Passable(x, y) || seen[c] || road_[c] || occ_[c] != 0) continue;
                obj_[c] = int16_t(fam_[c] == Grass || fam_[c] == Earth ? rng_.Range(7, 9) : rng_.Range(10, 13));
                storeys_[c] = 0;
            }
    }

    // Joins the targets one at a time to the area round the first. The flood is repeated each
    // round because one carved way often joins several. Carving only opens cells, so what was
    // joined stays joined, and each round settles at least one target; the loop bound is thus more
    // than enough.
    void Connect() {
        if (targets_.empty()) return;
        for (Point t : targets_)
            if (!Inner(t.x, t.y)) Fail("a building's way in lies on the map edge");
        for (size_t round = 0; round <= targets_.size(); ++round) {
            std::vector<uint8_t> seen = Reach(targets_[0]);
            size_t missing = targets_.size();
            for (size_t i = 0; i < targets_.size(); ++i)
                if (!seen[Idx(targets_[i].x, targets_[i].y)]) {
                    missing = i;
                    break;
                }
            if (missing == targets_.size()) return;
            Carve(targets_[missing], seen);
        }
        Fail("the map could not be joined up");
    }

    // ---- the world tables -------------------------------------------------------------------------
    int GroundTile(int x, int y) const {
        // Each pair is listed one way round, so only one of two neighbouring cells draws the
        // blend. A grass cell with sand on side 1 matches pair 1 and gets 28 + 4 + 1 = 33, while
        // the sand cell finds no pair with grass and stays plain.
        static constexpr int First[7] = {Grass, Grass, Earth, Grass, Earth, Grass, Stone};
        static constexpr int Second[7] = {Earth, Sand, Sand, Stone, Stone, Snow, Snow};
        int c = Idx(x, y);
        int f = fam_[c];
        // The variant comes from the hash and not from rng_, so a cell's picture depends on its
        // place and the seed alone.
        int v = int(Hash(r_.seed * 31 + 7, x, y) % 4);
        for (int d = 0; d < 4; ++d) {
            int nx = x + DX4[d], ny = y + DY4[d];
            if (!InPlay(nx, ny) || kind_[Idx(nx, ny)] == Water) return (f == Grass || f == Earth ? 56 : 60) + d;
        }
        // Needs no InPlay test: a cell with a neighbour outside the map has already returned in
        // the loop above.
        for (int d = 0; d < 4; ++d)
            if (kind_[Idx(x + DX4[d], y + DY4[d])] == Lava) return 64 + d;
        if (use_[c] != Building)
            for (int d = 0; d < 4; ++d) {
                int n = Idx(x + DX4[d], y + DY4[d]);
                if (road_[n] || use_[n] == Building) continue;
                for (int p = 0; p < 7; ++p)
                    if (First[p] == f && Second[p] == fam_[n]) return 28 + 4 * p + d;
            }
        if (use_[c] == Building) return 14 + v;
        static constexpr int GrassTiles[4] = {1, 2, 3, 5};
        switch (f) {
            case Earth: return 6 + v;
            case Sand: return 10 + v;
            case Stone: return 14 + v;
            case Snow: return 18 + v;
            default: return GrassTiles[v];
        }
    }

    void Emit(Viewer& w) {
        for (int x = 1; x <= N; ++x)
            for (int y = 1; y <= N; ++y) {
                for (int l = 0; l < LayerCount; ++l) w.game->MapLayers[l][x][y] = 0;
                if (!InPlay(x, y)) {
                    // Outside the playable size: sea that nothing can enter.
                    w.game->MapLayers[Terrain][x][y] = 22;
                    w.game->MapLayers[Mask][x][y] = MaskWater;
                    continue;
                }
                int c = Idx(x, y);
                int t, m = 0;
                if (kind_[c] == Water) {
                    t = 22, m = MaskWater;
                } else if (kind_[c] == Lava) {
                    t = 23, m = MaskWater;
                } else if (road_[c]) {
                    bool ax = road_[Idx(x - 1, y)] || road_[Idx(x + 1, y)];
                    bool ay = road_[Idx(x, y - 1)] || road_[Idx(x, y + 1)];
                    t = ax && ay ? 26 : ax ? 24 : ay ? 25 : 27;
                } else {
                    t = GroundTile(x, y);
                }
                if (kind_[c] == Land) {
                    if (use_[c] == Building || use_[c] == TowerCell) m = 11;
                    else if (obj_[c] > 0) m = storeys_[c] > 1 ? 10 + storeys_[c] : 11;
                }
                w.game->MapLayers[Terrain][x][y] = t;
                w.game->MapLayers[Mask][x][y] = m;
                w.game->MapLayers[Object][x][y] = kind_[c] == Land ? obj_[c] : 0;
                w.game->MapLayers[Occupant][x][y] = occ_[c];
            }
        for (size_t k = 0; k < bases_.size(); ++k) {
            int32_t* b = w.game->BaseTable[k + 1];
            b[BldOwner] = bases_[k].owner;
            b[BldX] = bases_[k].x;
            b[BldY] = bases_[k].y;
        }
        for (size_t k = 0; k < factories_.size(); ++k) {
            int32_t* f = w.game->FactoryTable[k + 1];
            f[BldOwner] = factories_[k].owner;
            f[BldX] = factories_[k].x;
            f[BldY] = factories_[k].y;
            f[FactProduct] = factories_[k].kind;
        }
        for (const UnitRec& u : units_)
            for (int n = 1; n <= UnitFields; ++n) w.game->ROBOTS[u.side][u.slot][n] = u.f[n];
        w.game->MapMaxX = W;
        w.game->MapMaxY = H;
    }
};

}  // namespace

void GenerateMap(const Recipe& r, Viewer& w) {
    Generator g(r);
    g.Run(w);
}

}  // namespace tvmap
