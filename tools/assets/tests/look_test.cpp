// Checks of how the pictures read in the game: ground that joins without a grid, firing frames
// that carry the shot through, the laser's beam, cars in their lane, flags that survive the
// statistics panel's additive draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <set>

#include "fixture.h"
#include "formats/dxg.h"
#include "lists.h"

namespace {

constexpr uint16_t Key = 0xF81F;

using art::test::At;
using art::test::List;
using art::test::ReadFile;

// Opaque and inside the picture (the lists checked here are all colour-keyed).
bool On(const tv::Image& m, int x, int y) { return x >= 0 && y >= 0 && x < m.width && y < m.height && art::test::Opaque(m, x, y); }

struct Rgb8 {
    int r, g, b;
};
Rgb8 Colour(uint16_t p) { return {(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31}; }
int Diff(uint16_t a, uint16_t b) {
    Rgb8 x = Colour(a), y = Colour(b);
    return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}

// The variants of each ground family, as the maps use them.
const std::vector<std::vector<int>>& Families() {
    static const std::vector<std::vector<int>> f = {{1, 2, 3, 5}, {6, 7, 8, 9}, {10, 11, 12, 13}, {14, 15, 16, 17}, {18, 19, 20, 21}};
    return f;
}

// The mean colour step between 4-neighbour pixels where tile b, laid at (dx, dy) from tile a as
// the terrain pass lays a neighbour cell, meets a; and the mean step inside a.
void SeamSteps(const tv::Image& a, const tv::Image& b, int dx, int dy, double& seam, double& inside) {
    long sum = 0, n = 0, isum = 0, in = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!On(a, x, y)) continue;
            for (auto [ox, oy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
                int nx = x + ox, ny = y + oy;
                if (On(a, nx, ny)) {
                    isum += Diff(At(a, x, y), At(a, nx, ny));
                    ++in;
                } else if (On(b, nx - dx, ny - dy)) {
                    sum += Diff(At(a, x, y), At(b, nx - dx, ny - dy));
                    ++n;
                }
            }
        }
    seam = n ? double(sum) / n : 1e9;
    inside = in ? double(isum) / in : 0;
}

TEST(GroundLook, VariantsOfAFamilyJoinSeamlesslyWhicheverMeet) {
    const auto& land = List("land.dxg");
    ASSERT_EQ(land.size(), 68u);
    // The neighbour along map x lies 50 px right and 29 px down, along y 50 px left and 29 down.
    for (const auto& fam : Families())
        for (int a : fam)
            for (int b : fam)
                for (auto [dx, dy] : {std::pair{50, 29}, std::pair{-50, 29}}) {
                    double seam, inside;
                    SeamSteps(land[size_t(a)], land[size_t(b)], dx, dy, seam, inside);
                    EXPECT_LT(seam, inside * 1.6 + 4) << "tiles " << a << " and " << b << " across (" << dx << ", " << dy << ")";
                }
}

TEST(GroundLook, BlendsJoinTheirFirstFamilyOnTheFarSide) {
    // Tile 28 + 4p + d brings the second family of pair p in from side d; on the opposite side it
    // meets cells of the first family, whichever variant they are.
    const auto& land = List("land.dxg");
    static const int pairs[7][2] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {3, 4}};
    static const std::pair<int, int> away[4] = {{50, 29}, {-50, -29}, {-50, 29}, {50, -29}};  // opposite of -x, +x, -y, +y
    for (int p = 0; p < 7; ++p)
        for (int d = 0; d < 4; ++d)
            for (int v : Families()[size_t(pairs[p][0])]) {
                double seam, inside;
                SeamSteps(land[size_t(28 + 4 * p + d)], land[size_t(v)], away[d].first, away[d].second, seam, inside);
                EXPECT_LT(seam, inside * 1.6 + 4) << "blend " << 28 + 4 * p + d << " and tile " << v;
            }
}

TEST(GroundLook, VariantsDifferThroughTheirInsideNotOnlyInSpots) {
    // Tiles that share one pattern show a grid over a large field: two variants must differ
    // across the inside of the cell about as much as the texture varies in itself, not only in a
    // few details.
    const auto& land = List("land.dxg");
    auto inner = [](int x, int y) { return std::abs(x - 50) / 50.0 + std::abs(y - 49) / 29.0 < 0.7; };
    for (const auto& fam : Families())
        for (size_t i = 0; i < fam.size(); ++i)
            for (size_t j = i + 1; j < fam.size(); ++j) {
                const tv::Image &a = land[size_t(fam[i])], &b = land[size_t(fam[j])];
                double mean[3] = {}, n = 0;
                for (int y = 20; y < 78; ++y)
                    for (int x = 0; x < 100; ++x)
                        if (inner(x, y)) {
                            Rgb8 c = Colour(At(a, x, y));
                            mean[0] += c.r, mean[1] += c.g, mean[2] += c.b, ++n;
                        }
                double spread = 0, apart = 0;
                for (int y = 20; y < 78; ++y)
                    for (int x = 0; x < 100; ++x)
                        if (inner(x, y)) {
                            Rgb8 c = Colour(At(a, x, y));
                            spread += std::abs(c.r - mean[0] / n) + std::abs(c.g - mean[1] / n) + std::abs(c.b - mean[2] / n);
                            apart += Diff(At(a, x, y), At(b, x, y));
                        }
                EXPECT_GT(apart, spread * 0.7) << "tiles " << fam[i] << " and " << fam[j];
            }
}

TEST(GroundLook, CellEdgesRepeatNothingAndAreNoCalmerThanTheInside) {
    // Whatever every variant of a family shows along the cell edges comes back in every cell of
    // a field and draws the grid; so does an edge band that is smoother than the inside. The band
    // is the outer 15 % of the diamond, the inside the inner 60 %.
    const auto& land = List("land.dxg");
    auto place = [](int x, int y) { return std::abs(x - 49.5) / 50.0 + std::abs(y - 48.5) / 29.0; };
    auto luma = [](uint16_t p) {
        Rgb8 c = Colour(p);
        return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    };
    std::vector<std::pair<int, int>> band, inside;
    for (int y = 20; y < 78; ++y)
        for (int x = 0; x < 100; ++x) {
            double d = place(x, y);
            if (d > 0.85 && d <= 0.98) band.emplace_back(x, y);
            if (d < 0.6) inside.emplace_back(x, y);
        }
    auto spread = [&](const tv::Image& m, const std::vector<std::pair<int, int>>& at) {
        double sum = 0, sq = 0;
        for (auto [x, y] : at) sum += luma(At(m, x, y));
        double mean = sum / double(at.size());
        for (auto [x, y] : at) sq += (luma(At(m, x, y)) - mean) * (luma(At(m, x, y)) - mean);
        return std::sqrt(sq / double(at.size()));
    };
    auto correlation = [&](const tv::Image& a, const tv::Image& b) {
        double ma = 0, mb = 0;
        for (auto [x, y] : band) ma += luma(At(a, x, y)), mb += luma(At(b, x, y));
        ma /= double(band.size()), mb /= double(band.size());
        double ab = 0, aa = 0, bb = 0;
        for (auto [x, y] : band) {
            double da = luma(At(a, x, y)) - ma, db = luma(At(b, x, y)) - mb;
            ab += da * db, aa += da * da, bb += db * db;
        }
        return ab / std::sqrt(aa * bb);
    };
    for (size_t f = 0; f < Families().size(); ++f) {
        const auto& fam = Families()[f];
        double edge = 0, inner = 0;
        for (int v : fam) edge += spread(land[size_t(v)], band), inner += spread(land[size_t(v)], inside);
        EXPECT_GT(edge, inner * 0.75) << "family of tile " << fam[0] << ": a calm band along the edges";
        if (f == 2) continue;  // sand's ripples run on from cell to cell by design
        for (size_t i = 0; i < fam.size(); ++i)
            for (size_t j = i + 1; j < fam.size(); ++j)
                EXPECT_LT(correlation(land[size_t(fam[i])], land[size_t(fam[j])]), 0.15) << "tiles " << fam[i] << " and " << fam[j];
    }
}

// Pixels of firing frame f that differ from the idle frame 0 of the same weapon and heading.
int ChangedPixels(const tv::Image& idle, const tv::Image& frame) {
    int n = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) n += At(idle, x, y) != At(frame, x, y);
    return n;
}

TEST(FiringLook, LateFramesShowSmokeOrHeatThatThinsOut) {
    const auto& gun = List("GUN.dxg");
    ASSERT_EQ(gun.size(), 824u);
    for (int g = 1; g <= 5; ++g)
        for (int h = 1; h <= 8; ++h) {
            SCOPED_TRACE("weapon " + std::to_string(g) + " heading " + std::to_string(h));
            auto item = [&](int f) -> const tv::Image& { return gun[size_t((g - 1) * 160 + (h - 1) * 20 + f)]; };
            std::array<int, 20> changed{};
            for (int f = 1; f < 20; ++f) changed[size_t(f)] = ChangedPixels(item(0), item(f));
            for (int f = 13; f < 20; ++f) EXPECT_GT(changed[size_t(f)], 0) << "frame " << f << " shows nothing of the shot";
            EXPECT_GE(changed[13], 12);
            EXPECT_LT(changed[19], changed[13]) << "frame 19 is not thinner than frame 13";
        }
}

TEST(FiringLook, LaserBeamRunsToTheEdgeOfThePicture) {
    // The beam leaves the lens along the turret heading; the picture ends where the rules stop
    // it, so a beam you can see reaches that edge in the first firing frames.
    const auto& gun = List("GUN.dxg");
    for (int h = 1; h <= 8; ++h)
        for (int f = 1; f <= 5; ++f) {
            const tv::Image& idle = gun[size_t(320 + (h - 1) * 20)];
            const tv::Image& m = gun[size_t(320 + (h - 1) * 20 + f)];
            bool reaches = false;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    if (At(m, x, y) == Key || At(m, x, y) == At(idle, x, y)) continue;
                    Rgb8 c = Colour(At(m, x, y));
                    bool beam = c.r >= 200 && (c.g < c.r * 0.6 || (c.g > 235 && c.b > 235));  // red glow, white core
                    if (beam && std::min({x, y, 99 - x, 99 - y}) <= 1) reaches = true;
                }
            EXPECT_TRUE(reaches) << "heading " << h << " frame " << f;
        }
}

// Centre of the opaque pixels of a car picture that are not its dithered shadow.
std::pair<double, double> CarCentre(const tv::Image& m) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (!On(m, x, y)) continue;
            Rgb8 c = Colour(At(m, x, y));
            if (c.r + c.g + c.b < 60) continue;
            sx += x, sy += y, ++n;
        }
    return n ? std::pair{sx / n, sy / n} : std::pair{50.0, 49.0};
}

TEST(CarLook, CarsKeepToTheRightHandLaneInEveryHeading) {
    // Headings 1 (towards -y) and 3 (+y) share a road along y, 2 (-x) and 4 (+x) one along x.
    // Driving on the right puts the two directions on opposite sides of the road's middle:
    // right of -y is +x (screen lower right), right of -x is -y (screen upper right).
    const auto& car = List("car.dxg");
    ASSERT_EQ(car.size(), 20u);
    const double ux[2] = {50 / 57.97, 29 / 57.97}, uy[2] = {-50 / 57.97, 29 / 57.97};
    for (int k = 0; k < 5; ++k) {
        auto c = [&](int h) { return CarCentre(car[size_t(k * 4 + h - 1)]); };
        auto [x1, y1] = c(1);
        auto [x3, y3] = c(3);
        auto [x2, y2] = c(2);
        auto [x4, y4] = c(4);
        double alongX = (x1 - x3) * ux[0] + (y1 - y3) * ux[1];   // heading 1 right of heading 3
        double alongY = -((x2 - x4) * uy[0] + (y2 - y4) * uy[1]);  // heading 2 towards -y of heading 4
        EXPECT_GT(alongX, 8) << "kind " << k + 1 << ": cars on a road along y share its middle";
        EXPECT_GT(alongY, 8) << "kind " << k + 1 << ": cars on a road along x share its middle";
        EXPECT_LT(alongX, 22) << "kind " << k + 1 << ": off the road";
        EXPECT_LT(alongY, 22) << "kind " << k + 1 << ": off the road";
    }
}

// The statistics panel adds a flag n times onto the dark panel (saturating each channel).
std::vector<uint16_t> Stacked(const tv::Image& flag, int n) {
    std::vector<uint16_t> out(size_t(flag.width) * flag.height, 0);
    for (int y = 0; y < flag.height; ++y)
        for (int x = 0; x < flag.width; ++x) {
            uint16_t s = At(flag, x, y);
            if (s == Key) continue;
            int r = std::min(31, (s >> 11) * n), g = std::min(63, ((s >> 5) & 63) * n), b = std::min(31, (s & 31) * n);
            out[size_t(y) * flag.width + x] = uint16_t((r << 11) | (g << 5) | b);
        }
    return out;
}

TEST(FlagLook, StatisticsFlagsKeepTheSideColourAndEmblemWhenAdded) {
    const auto& flag = List("flag.dxg");
    ASSERT_EQ(flag.size(), 120u);
    for (int f : {0, 7, 13})
        for (int n : {1, 2, 3, 4, 6, 10, 16, 30}) {
            SCOPED_TRACE("frame " + std::to_string(f) + ", added " + std::to_string(n) + " times");
            double mean[6][3] = {};
            std::set<int> dark[6];
            for (int s = 0; s < 6; ++s) {
                const tv::Image& m = flag[size_t(s * 20 + f)];
                std::vector<uint16_t> px = Stacked(m, n);
                int lit = 0;
                for (int y = 0; y < m.height; ++y)
                    for (int x = 0; x < m.width; ++x) {
                        uint16_t p = px[size_t(y) * m.width + x];
                        if (At(m, x, y) != Key && p == 0) dark[s].insert(y * 100 + x);
                        if (p == 0) continue;
                        Rgb8 c = Colour(p);
                        mean[s][0] += c.r, mean[s][1] += c.g, mean[s][2] += c.b;
                        ++lit;
                    }
                ASSERT_GT(lit, 150) << "side " << s + 1;
                for (double& c : mean[s]) c /= lit;
                // Never washed out to white: one channel stays well below the brightest.
                double hi = std::max({mean[s][0], mean[s][1], mean[s][2]}), lo = std::min({mean[s][0], mean[s][1], mean[s][2]});
                EXPECT_LT(lo, hi * 0.5) << "side " << s + 1;
                // The emblem stays dark however often the flag is added.
                EXPECT_GE(dark[s].size(), 25u) << "side " << s + 1;
            }
            for (int a = 0; a < 6; ++a)
                for (int b = a + 1; b < 6; ++b) {
                    double d = 0;
                    for (int k = 0; k < 3; ++k) d += (mean[a][k] - mean[b][k]) * (mean[a][k] - mean[b][k]);
                    std::vector<int> onlyOne;
                    std::set_symmetric_difference(dark[a].begin(), dark[a].end(), dark[b].begin(), dark[b].end(),
                                                  std::back_inserter(onlyOne));
                    // The colours alone tell the sides apart on long bars too, and so do the
                    // emblems' shapes.
                    EXPECT_GT(d, 40.0 * 40.0) << "sides " << a + 1 << " and " << b + 1;
                    EXPECT_GE(onlyOne.size(), 12u) << "emblems of sides " << a + 1 << " and " << b + 1;
                }
        }
}

TEST(FlagLook, AddedFlagsKeepTheirHueAtEveryCount) {
    // A side whose mark drifts towards another hue on long bars (blue to cyan, violet to
    // magenta) no longer shows the colour its units carry.
    const auto& flag = List("flag.dxg");
    auto hue = [&](const tv::Image& m, int n) {
        std::vector<uint16_t> px = Stacked(m, n);
        double sum[3] = {};
        for (uint16_t p : px) {
            Rgb8 c = Colour(p);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
        double hi = std::max({sum[0], sum[1], sum[2], 1.0});
        return std::array<double, 3>{sum[0] / hi, sum[1] / hi, sum[2] / hi};
    };
    for (int s = 0; s < 6; ++s)
        for (int f : {0, 7, 13}) {
            const tv::Image& m = flag[size_t(s * 20 + f)];
            auto first = hue(m, 1);
            for (int n : {2, 4, 10, 30}) {
                auto later = hue(m, n);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(later[size_t(k)], first[size_t(k)], 0.12)
                        << "side " << s + 1 << " frame " << f << " added " << n << " times, channel " << k;
            }
        }
}

TEST(Determinism, OneThreadBuildsTheSameBytesAsTheDataFolder) {
    // The lists whose pictures mix 3D renders with 2D work; the content test covers another
    // thread count for every list.
    for (const art::ListSpec& l : art::AllLists()) {
        std::string f = l.file;
        if (f != "land.dxg" && f != "GUN.dxg" && f != "flag.dxg" && f != "car.dxg") continue;
        EXPECT_TRUE(tv::EncodeImageList(l.build(1)) == ReadFile(std::string(TV_DATA_DIR) + "/" + f)) << f;
    }
}

}  // namespace
