// Shared pieces of the picture builder: vectors, colours, deterministic maths and noise, a float
// picture that turns into a colour-keyed list item, and the parallel loop over items.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/dxg.h"

namespace art {

constexpr double Pi = 3.14159265358979323846;
constexpr uint16_t Key = 0xF81F;

// sin and cos of our own: the pictures must not depend on the C library's rounding.
double Sin(double x);
double Cos(double x);
inline double Sqrt(double x) { return x > 0 ? std::sqrt(x) : 0.0; }  // IEEE exact everywhere
inline double Clamp(double v, double lo = 0, double hi = 1) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline double Smooth(double e0, double e1, double x) {
    double t = Clamp((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
double PowInt(double b, int e);

struct V3 {
    double x = 0, y = 0, z = 0;
    V3() = default;
    V3(double a, double b, double c) : x(a), y(b), z(c) {}
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    V3 operator-() const { return {-x, -y, -z}; }
};
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len(V3 a) { return Sqrt(Dot(a, a)); }
inline V3 Norm(V3 a) {
    double l = Len(a);
    return l > 0 ? a * (1.0 / l) : V3{0, 0, 1};
}

// Linear RGB in 0..1 (the pictures are authored directly in display values).
struct Col {
    double r = 0, g = 0, b = 0;
    Col() = default;
    Col(double a, double b_, double c) : r(a), g(b_), b(c) {}
    Col operator+(Col o) const { return {r + o.r, g + o.g, b + o.b}; }
    Col operator*(double s) const { return {r * s, g * s, b * s}; }
    Col operator*(Col o) const { return {r * o.r, g * o.g, b * o.b}; }
};
inline Col Lerp(Col a, Col b, double t) { return a * (1 - t) + b * t; }
inline Col Rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
uint16_t To565(Col c);  // rounded, clamped, never the key

// Hash noise: same numbers on every machine.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
double Rand01(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
// Value noise on a torus of `period` cells (u, v in cells), smooth, 0..1.
double PeriodicNoise(double u, double v, int period, uint32_t seed);
// Octaves of periodic noise over one cell (u, v in 0..1 wrap) whose lattice points on the cell's
// edges all sit at the middle value: tiles of a family join seamlessly whichever variants meet,
// their insides differ, and nothing on the edges repeats from cell to cell over a field. Near the
// edges, where the coarsest octave levels off, the finer ones are raised to keep the grain even.
double CellFbm(double u, double v, int basePeriod, int octaves, uint32_t seed, uint32_t variant);
// Plain (non-periodic) value noise in 2D, 0..1.
double Noise2(double x, double y, uint32_t seed);

// A picture under construction: colour and a coverage mask.
struct Pic {
    int w = 0, h = 0;
    std::vector<Col> c;
    std::vector<uint8_t> on;  // 1 = opaque pixel
    Pic() = default;
    Pic(int w_, int h_) : w(w_), h(h_), c(size_t(w_) * h_), on(size_t(w_) * h_, 0) {}
    Col& at(int x, int y) { return c[size_t(y) * w + x]; }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void set(int x, int y, Col col) {
        if (!in(x, y)) return;
        at(x, y) = col;
        on[size_t(y) * w + x] = 1;
    }
    bool isOn(int x, int y) const { return in(x, y) && on[size_t(y) * w + x]; }
    void fill(Col col) {
        for (auto& p : c) p = col;
        for (auto& o : on) o = 1;
    }
};
tv::Image ToImage(const std::string& name, const Pic& p, bool transparent = true);
// An item that draws nothing.
tv::Image EmptyImage(const std::string& name, int w, int h);

// Ordered dither threshold (4 x 4 Bayer), 0..1.
double Bayer(int x, int y);

// Runs fn(i) for i in 0..n-1 on `threads` threads; fn writes only its own result slot.
void ParallelFor(int n, int threads, const std::function<void(int)>& fn);

// The isometric cell diamond: the exact tile of 100 x 58 pixels that tessellates the plane.
bool InDiamond(int x, int y);  // x 0..99, y 0..57 relative to the diamond's box
// Lattice coordinates of a pixel centre of the diamond box: s along map x, t along map y, each
// in -0.5..0.5 inside the cell.
void DiamondST(double px, double py, double& s, double& t);

}  // namespace art
