// The distinct side colours: the six sides of the built pictures stay apart for a viewer with
// deuteranopia, where the usual ones do not; the usual colours are the pictures as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/dxg.h"
#include "render/assets.h"
#include "support/testdata.h"

namespace tv::test::render {
namespace {

using Rgb = std::array<double, 3>;  // linear light, 0..1

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb FromPixel(uint16_t p) {
    return {Linear((p >> 11) / 31.0), Linear(((p >> 5) & 63) / 63.0), Linear((p & 31) / 31.0)};
}

// Machado, Oliveira and Fernandes (2009), deuteranopia at severity 1.0, on linear RGB.
Rgb Deuteranopia(const Rgb& c) {
    constexpr double M[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 1.042940}};
    Rgb o{};
    for (int i = 0; i < 3; ++i) o[i] = std::clamp(M[i][0] * c[0] + M[i][1] * c[1] + M[i][2] * c[2], 0.0, 1.0);
    return o;
}

// CIELAB of linear sRGB under D65.
Rgb Lab(const Rgb& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Rgb& a, const Rgb& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The colour a side's items show: the mean in linear light of their visible pixels.
std::array<Rgb, SideCount + 1> SideColours(const ImageList& list, int n) {
    std::array<Rgb, SideCount + 1> sum{};
    std::array<double, SideCount + 1> count{};
    for (size_t i = 0; i < list.size(); ++i) {
        const int side = SideOfItem(n, i);
        if (side == 0) continue;
        for (uint16_t p : list[i].pixels) {
            if (list[i].transparent && p == list[i].key) continue;
            const Rgb c = FromPixel(p);
            for (int k = 0; k < 3; ++k) sum[size_t(side)][k] += c[k];
            ++count[size_t(side)];
        }
    }
    for (int s = 1; s <= SideCount; ++s)
        for (int k = 0; k < 3; ++k) sum[size_t(s)][k] /= std::max(1.0, count[size_t(s)]);
    return sum;
}

// The smallest distance between two sides, as seen through `eye`.
template <class Eye>
double Closest(const std::array<Rgb, SideCount + 1>& c, Eye eye, int& a, int& b) {
    double least = 1e9;
    for (int s = 1; s <= SideCount; ++s)
        for (int t = 1; t < s; ++t) {
            const double d = DeltaE(Lab(eye(c[size_t(s)])), Lab(eye(c[size_t(t)])));
            if (d < least) least = d, a = t, b = s;
        }
    return least;
}

ImageList Built(const std::string& file) {
    std::ifstream f(std::filesystem::path(test::BuiltDataFolder()) / file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return DecodeImageList(bytes);
}

// Two colours 20 apart in CIELAB (some nine just noticeable differences of 2.3) are told apart at
// a glance even as marks of a few pixels, which is what a plate on a weapon and a radar dot are;
// the usual red, green, yellow and orange come within a few of each other under deuteranopia.
constexpr double Apart = 20;

TEST(SideColours, TheDistinctOnesStayApartUnderDeuteranopiaOnThePlatesFlagsAndDots) {
    const struct {
        const char* file;
        int list;
    } pictures[] = {{"colors.dxg", ListColours}, {"flag.dxg", ListFlags}, {"ico.dxg", ListIcons}};
    auto none = [](const Rgb& c) { return c; };
    auto deut = [](const Rgb& c) { return Deuteranopia(c); };
    for (const auto& p : pictures) {
        Assets assets;
        assets.lists[p.list] = Built(p.file);
        assets.files[p.list] = p.file;
        ASSERT_GT(assets.lists[p.list].size(), 0u) << p.file;
        Viewer w{};
        w.assets = &assets;
        EXPECT_EQ(&SideList(w, p.list), &assets.lists[p.list]) << "the usual colours draw the pictures themselves";
        int a = 0, b = 0;
        const double usual = Closest(SideColours(assets.lists[p.list], p.list), deut, a, b);
        EXPECT_LT(usual, Apart) << p.file << ": the usual colours were already apart (" << a << ", " << b << ")";
        w.SideColours = 1;
        const auto distinct = SideColours(SideList(w, p.list), p.list);
        const double seen = Closest(distinct, deut, a, b);
        EXPECT_GE(seen, Apart) << p.file << ": sides " << a << " and " << b << " under deuteranopia";
        EXPECT_GE(Closest(distinct, none, a, b), Apart) << p.file << ": sides " << a << " and " << b;
        std::printf("%s: closest under deuteranopia %.1f usual, %.1f distinct\n", p.file, usual, seen);
    }
}

TEST(SideColours, ADistinctPixelKeepsItsBrightnessAndTheKeyStays) {
    // Full brightness is the side's colour itself, black stays black, half is half.
    EXPECT_EQ(DistinctSidePixel(0xF800, 3), uint16_t(0 << 11 | 39 << 5 | 14));  // (0, 158, 115)
    EXPECT_EQ(DistinctSidePixel(0x0000, 2), 0);
    EXPECT_EQ(DistinctSidePixel(0x001F, 4), 0xFFE0);
    EXPECT_EQ(DistinctSidePixel(0x1234, 0), 0x1234) << "no side: as it was";
    Assets assets;
    Image img;
    img.cropW = img.cropH = 2;
    img.pixels = {img.key, 0xF800, 0x07E0, img.key};
    assets.lists[ListIcons].assign(50, img);
    Viewer w{};
    w.assets = &assets;
    w.SideColours = 1;
    const ImageList& d = SideList(w, ListIcons);
    EXPECT_EQ(d[44].pixels[0], img.key);
    EXPECT_EQ(d[44].pixels[1], 0x001F) << "side 1 is blue";
    EXPECT_EQ(d[43].pixels, img.pixels) << "not a side's dot";
    EXPECT_EQ(d[50 - 1].pixels[1], DistinctSidePixel(0xF800, 6));
}

}  // namespace
}  // namespace tv::test::render
