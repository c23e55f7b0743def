#include "core.h"

#include <atomic>
#include <thread>

namespace art {

namespace {
// sin on [-pi/2, pi/2] by its series; exact enough for pictures, identical everywhere.
double SinSeries(double x) {
    double x2 = x * x, term = x, sum = x;
    for (int k = 1; k <= 10; ++k) {
        term *= -x2 / double((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
}  // namespace

double Sin(double x) {
    double turns = std::nearbyint(x / (2 * Pi));
    x -= turns * 2 * Pi;  // now -pi..pi
    if (x > Pi / 2) x = Pi - x;
    if (x < -Pi / 2) x = -Pi - x;
    return SinSeries(x);
}
double Cos(double x) { return Sin(x + Pi / 2); }

double PowInt(double b, int e) {
    double r = 1;
    while (e > 0) {
        if (e & 1) r *= b;
        b *= b;
        e >>= 1;
    }
    return r;
}

uint16_t To565(Col c) {
    int r = int(Clamp(c.r) * 31 + 0.5), g = int(Clamp(c.g) * 63 + 0.5), b = int(Clamp(c.b) * 31 + 0.5);
    uint16_t v = uint16_t((r << 11) | (g << 5) | b);
    if (v == Key) v = 0xF83F;  // a hair of green off pure magenta
    return v;
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h = 0x9E3779B9u ^ a;
    auto mix = [&h](uint32_t v) {
        h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
    };
    mix(b);
    mix(c);
    mix(d);
    mix(a * 0x27D4EB2Du);
    return h;
}
double Rand01(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return (Hash(a, b, c, d) >> 8) / double(1u << 24); }

namespace {
// Smooth interpolation between the values `at` gives the whole-number lattice points.
template <class At>
double SmoothLattice(double u, double v, const At& at) {
    double fu = std::floor(u), fv = std::floor(v);
    int iu = int(fu), iv = int(fv);
    double tu = u - fu, tv = v - fv;
    tu = tu * tu * (3 - 2 * tu);
    tv = tv * tv * (3 - 2 * tv);
    double a = Mix(at(iu, iv), at(iu + 1, iv), tu);
    double b = Mix(at(iu, iv + 1), at(iu + 1, iv + 1), tu);
    return Mix(a, b, tv);
}

int Wrap(int a, int period) { return ((a % period) + period) % period; }
}  // namespace

double PeriodicNoise(double u, double v, int period, uint32_t seed) {
    return SmoothLattice(u, v, [&](int a, int b) {
        return Rand01(uint32_t(Wrap(a, period)), uint32_t(Wrap(b, period)), seed, uint32_t(period));
    });
}

double CellFbm(double u, double v, int basePeriod, int octaves, uint32_t seed, uint32_t variant) {
    // Every lattice point on the cell's edges sits at the middle value: whatever the edges carried
    // would repeat in every cell and draw the grid. The inside points are the variant's own.
    auto octave = [&](int o, int p) {
        uint32_t s = seed + uint32_t(o) * 101u;
        return SmoothLattice(u * p, v * p, [&](int a, int b) {
            a = Wrap(a, p);
            b = Wrap(b, p);
            if (a == 0 || b == 0) return 0.5;
            return Rand01(uint32_t(a), uint32_t(b), s ^ (variant * 0x9E3779B1u + 0x5bd1e995u), uint32_t(p) + 1000u);
        }) - 0.5;
    };
    // The coarsest octave dies away over its own lattice step from an edge, which would leave a
    // calm band along every cell edge; the finer octaves, whose own fade is much narrower, are
    // raised there by what the coarse one lost, so the grain stays even up to the edge.
    auto fromEdge = [&](double w) {
        double f = w - std::floor(w);
        return Smooth(0.0, 1.0, std::min(1.0, std::min(f, 1 - f) * basePeriod));
    };
    double coarse = fromEdge(u) * fromEdge(v);
    // The coarse octave weighs less than in a halving series: cell-sized blobs are what a variant
    // that comes back every few cells is recognised by.
    double a0 = 0.3, fine = 0, fineSq = 0, norm = a0, amp = 0.25;
    int p = basePeriod * 2;
    for (int o = 1; o < octaves; ++o) {
        fine += amp * octave(o, p);
        fineSq += amp * amp;
        norm += amp;
        amp *= 0.5;
        p *= 2;
    }
    double gain = fineSq > 0 ? Sqrt(1 + a0 * a0 * (1 - coarse * coarse) / fineSq) : 1;
    return Clamp(0.5 + (a0 * octave(0, basePeriod) + gain * fine) / norm);
}

double Noise2(double x, double y, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int a, int b) { return Rand01(uint32_t(a + 100000), uint32_t(b + 100000), seed, 7); };
    return Mix(Mix(at(ix, iy), at(ix + 1, iy), tx), Mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

tv::Image ToImage(const std::string& name, const Pic& p, bool transparent) {
    std::vector<uint16_t> full(size_t(p.w) * p.h, Key);
    for (size_t i = 0; i < full.size(); ++i)
        if (p.on[i] || !transparent) full[i] = To565(p.c[i]);
    return tv::MakeImage(name, p.w, p.h, full, Key, transparent);
}

tv::Image EmptyImage(const std::string& name, int w, int h) {
    std::vector<uint16_t> full(size_t(w) * h, Key);
    return tv::MakeImage(name, w, h, full, Key, true);
}

double Bayer(int x, int y) {
    static constexpr int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (M[y & 3][x & 3] + 0.5) / 16.0;
}

void ParallelFor(int n, int threads, const std::function<void(int)>& fn) {
    if (threads <= 1 || n <= 1) {
        for (int i = 0; i < n; ++i) fn(i);
        return;
    }
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    int t = threads < n ? threads : n;
    for (int k = 0; k < t; ++k)
        pool.emplace_back([&] {
            for (int i = next++; i < n; i = next++) fn(i);
        });
    for (auto& th : pool) th.join();
}

// In integers so that the partition of the plane is exact: S and T are the lattice coordinates
// of the pixel centre scaled by 5800; the cell is the half-open square [-2900, 2900).
bool InDiamond(int x, int y) {
    int px = 2 * x + 1 - 100, py = 2 * y + 1 - 58;
    int s = px * 29 + py * 50, t = py * 50 - px * 29;
    return s >= -2900 && s < 2900 && t >= -2900 && t < 2900;
}

void DiamondST(double px, double py, double& s, double& t) {
    double X = px - 50, Y = py - 29;
    s = (X / 50 + Y / 29) / 2;
    t = (Y / 29 - X / 50) / 2;
}

}  // namespace art
