// fires1.dxg (shots), boom1.dxg (explosions) and flag.dxg: drawn in 2D, supersampled.
#include <string>

#include "lists.h"
#include "models.h"

namespace art {

namespace {

struct Sample {
    bool on = false;
    Col c;
};
using Shader = std::function<Sample(double x, double y)>;

// 4 x 4 samples per pixel; partly covered pixels take a darker copy of their own colour.
Pic Paint2D(int w, int h, const Shader& f, double keep = 0.3, int ss = 4) {
    Pic p(w, h);
    const int all = ss * ss;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            Col sum;
            for (int k = 0; k < all; ++k) {
                Sample s = f(x + (k % ss + 0.5) / ss, y + (k / ss + 0.5) / ss);
                if (s.on) ++n, sum = sum + s.c;
            }
            if (n == 0) continue;
            double cov = double(n) / all;
            Col avg = sum * (1.0 / n);
            if (cov >= 0.5) p.set(x, y, avg);
            else if (cov >= keep) p.set(x, y, avg * 0.7);
        }
    return p;
}

// Screen direction of heading 1..8.
void ScreenDir(int heading, double& dx, double& dy) {
    double a = HeadingYaw(heading);
    double mx = Cos(a), my = Sin(a);
    dx = 50 * (mx - my);
    dy = 29 * (mx + my);
    double l = Sqrt(dx * dx + dy * dy);
    dx /= l, dy /= l;
}

// Distance from p to the segment a-b, and the position along it (0 at a, 1 at b).
double SegDist(double px, double py, double ax, double ay, double bx, double by, double& along) {
    double vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    double t = Clamp((vx * wx + vy * wy) / (vx * vx + vy * vy + 1e-12));
    along = t;
    double dx = wx - vx * t, dy = wy - vy * t;
    return Sqrt(dx * dx + dy * dy);
}

tv::Image Shot(int kind, int heading) {
    double dx, dy;
    ScreenDir(heading, dx, dy);
    const double cx = 50, cy = 85;
    Pic p = Paint2D(100, 100, [&](double x, double y) -> Sample {
        double along;
        switch (kind) {
            case 1: {  // tracer
                double d = SegDist(x, y, cx - dx * 14, cy - dy * 14, cx + dx * 3, cy + dy * 3, along);
                if (d > 1.4) return {};
                return {true, Lerp(Rgb(255, 120, 30), Rgb(255, 250, 200), along)};
            }
            case 2: {  // shell with a smoke wisp
                double d = SegDist(x, y, cx - dx * 3, cy - dy * 3, cx + dx * 3, cy + dy * 3, along);
                if (d < 2.6) return {true, Lerp(Rgb(120, 90, 40), Rgb(255, 240, 180), along)};
                double ds = SegDist(x, y, cx - dx * 20, cy - dy * 20, cx - dx * 4, cy - dy * 4, along);
                if (ds < 0.6 + 1.6 * (1 - along) && Rand01(uint32_t(x * 4), uint32_t(y * 4), 5) < 0.55 * along + 0.15)
                    return {true, Rgb(170, 170, 165)};
                return {};
            }
            case 3: {  // laser bolt
                double d = SegDist(x, y, cx - dx * 16, cy - dy * 16, cx + dx * 8, cy + dy * 8, along);
                if (d > 2.4) return {};
                return {true, d < 1.0 ? Rgb(255, 235, 240) : Rgb(255, 50, 80)};
            }
            case 4: {  // nuclear blob with sparks
                double rx = x - cx, ry = y - cy, r = Sqrt(rx * rx + ry * ry);
                if (r < 5.5) return {true, Lerp(Rgb(240, 255, 220), Rgb(80, 230, 60), r / 5.5)};
                double d = SegDist(x, y, cx - dx * 16, cy - dy * 16, cx, cy, along);
                if (d < 1.8 * along + 0.3 && Rand01(uint32_t(x * 2), uint32_t(y * 2), 9) < 0.5) return {true, Rgb(120, 255, 90)};
                return {};
            }
            default: {  // rocket with its flame
                double d = SegDist(x, y, cx - dx * 6, cy - dy * 6, cx + dx * 6, cy + dy * 6, along);
                if (d < 1.9) return {true, along > 0.78 ? Rgb(210, 40, 30) : Lerp(Rgb(120, 124, 128), Rgb(200, 204, 208), 1 - d / 1.9)};
                double df = SegDist(x, y, cx - dx * 16, cy - dy * 16, cx - dx * 6, cy - dy * 6, along);
                if (df < 2.6 * along) return {true, Lerp(Rgb(255, 110, 20), Rgb(255, 240, 150), along)};
                return {};
            }
        }
    });
    static const char* names[6] = {"", "bullet", "shell", "laser bolt", "nuke blob", "rocket"};
    return ToImage(std::string(names[kind]) + " h" + std::to_string(heading), p);
}

// A fireball: heat from the centre, broken up by noise, cooling into smoke.
struct Blast {
    double radius;   // final radius in pixels
    Col hot, warm, smoke;
    double smokeFrom; // 0..1 of the life when the fire has gone to smoke
    int sparks;
    uint32_t seed;
};

tv::Image BlastFrame(const Blast& b, int frame, int size, const std::string& name, int startFrame = 0) {
    double t = (frame - startFrame + 1) / double(20 - startFrame);  // 0..1 over the life
    double grow = 1 - (1 - t) * (1 - t) * (1 - t);
    double r = b.radius * (0.25 + 0.75 * grow);
    double heat = Clamp(1.3 - t / b.smokeFrom);
    double c0 = size / 2.0;
    // Sparks: bright dots flying out.
    std::vector<std::pair<double, double>> sparks;
    for (int k = 0; k < b.sparks; ++k) {
        double a = 2 * Pi * Rand01(b.seed, uint32_t(k), 1), sp = 0.6 + 0.7 * Rand01(b.seed, uint32_t(k), 2);
        sparks.push_back({c0 + Cos(a) * r * 1.3 * sp, c0 + Sin(a) * r * 1.1 * sp - t * 6});
    }
    Pic p = Paint2D(size, size, [&](double x, double y) -> Sample {
        double rx = x - c0, ry = (y - c0) * 1.15, d = Sqrt(rx * rx + ry * ry);
        double n = Noise2(x / 7 + frame * 0.3, y / 7 - frame * 0.4, b.seed) * 0.6 + Noise2(x / 3, y / 3, b.seed + 1) * 0.4;
        double edge = r * (0.75 + 0.45 * n);
        for (const auto& [sx, sy] : sparks) {
            double dd = (x - sx) * (x - sx) + (y - sy) * (y - sy);
            if (dd < 1.6 && t < 0.75) return {true, Lerp(Rgb(255, 250, 200), Rgb(255, 120, 30), t)};
        }
        if (d > edge) return {};
        // Hollow out the cloud as it thins.
        double thin = Clamp((t - 0.55) * 2.2);
        if (n < thin * 0.85 + (d / edge) * thin * 0.3) return {};
        double fall = Clamp(1 - d / edge);
        double core = Sqrt(fall) * heat * 1.25 + (n - 0.5) * 0.5;
        Col c;
        if (core > 0.8) c = Lerp(Rgb(255, 210, 90), b.hot, Clamp((core - 0.8) / 0.2));
        else if (core > 0.55) c = Lerp(b.warm, Rgb(255, 210, 90), (core - 0.55) / 0.25);
        else if (core > 0.3) c = Lerp(Lerp(b.smoke, Rgb(150, 40, 20), heat), b.warm, (core - 0.3) / 0.25);
        else c = b.smoke * (0.7 + 0.5 * n);
        return {true, c};
    }, 0.3, size > 100 ? 2 : 3);
    return ToImage(name, p);
}

}  // namespace

Items BuildShots(int threads) {
    Items out(40);
    ParallelFor(40, threads, [&](int i) { out[size_t(i)] = Shot(i / 8 + 1, i % 8 + 1); });
    return out;
}

Items BuildBooms(int threads) {
    Items out(120);
    static const Blast blasts[7] = {
        {},
        {92, Rgb(255, 250, 210), Rgb(255, 140, 30), Rgb(70, 64, 60), 0.6, 16, 101},   // big: units and blasts
        {18, Rgb(255, 250, 200), Rgb(255, 180, 60), Rgb(110, 104, 96), 0.35, 6, 102}, // machine gun
        {36, Rgb(255, 240, 180), Rgb(240, 110, 30), Rgb(90, 80, 70), 0.5, 8, 103},    // cannon
        {22, Rgb(255, 230, 240), Rgb(255, 60, 100), Rgb(120, 60, 80), 0.45, 10, 104}, // laser
        {30, Rgb(240, 255, 220), Rgb(110, 240, 70), Rgb(130, 134, 126), 0.25, 6, 105},// nuke burst, then the smoke puff
        {44, Rgb(255, 250, 200), Rgb(255, 120, 20), Rgb(80, 74, 70), 0.55, 12, 106},  // rocket hit
    };
    static const char* names[7] = {"", "big blast", "bullet hit", "cannon burst", "laser burst", "nuke burst / rocket puff", "rocket burst"};
    ParallelFor(120, threads, [&](int i) {
        int kind = i / 20 + 1, frame = i % 20;
        int size = kind == 1 ? 200 : 100;
        out[size_t(i)] = BlastFrame(blasts[kind], frame, size, std::string(names[kind]) + " f" + std::to_string(frame));
    });
    return out;
}

namespace {

// Flag cloth per side. The statistics panel adds a flag onto itself many times, saturating each
// channel: a pixel keeps its hue only if its lit channels are equal (a corner of the colour cube),
// so every side colour is an ordered mix of two corners, each pixel saturating towards its own
// corner while the mix keeps the side's hue at every count. Rows 2k and 2k + 1 share a dither row,
// so the lit rows of the cloth hold the whole mix. Magenta stays one step off the colour key.
Col FlagColour(int side, int x, int y) {
    static const Col blue{0, 0, 1}, cyan{0, 1, 1}, red{1, 0, 0}, green{0, 1, 0}, yellow{1, 1, 0}, magenta{0.96, 0, 1};
    struct Mix2 {
        Col a, b;
        double share;  // of b
    };
    static const Mix2 m[7] = {{{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 0}, {blue, cyan, 0.375}, {red, red, 0},
                              {green, green, 0}, {yellow, yellow, 0}, {magenta, blue, 0.3125}, {red, yellow, 0.5}};
    const Mix2& c = m[(side >= 1 && side <= 6) ? side : 0];
    return Bayer(x, y / 2) < c.share ? c.b : c.a;
}

// The side's emblem, cut out of the banner: a shape of its own per side, so that the mark reads
// without its colour. (ex, ey) in units of the emblem's radius.
bool InEmblem(int side, double ex, double ey) {
    double ax = std::abs(ex), ay = std::abs(ey);
    switch (side) {
        case 1: return ax + ay < 1.0;                                            // diamond
        case 2: return ey > -0.95 && ey < 0.75 && ax < (ey + 0.95) * 0.62;       // triangle
        case 3: return ex * ex + ey * ey < 0.92;                                 // disc
        case 4: return (ax < 0.34 && ay < 1.0) || (ay < 0.34 && ax < 1.0);       // plus
        case 5: return ax > 0.22 && ax < 0.72 && ay < 0.95;                      // two bars
        default: return ax < 0.9 && ay < 0.9 && (std::abs(ex - ey) < 0.46 || std::abs(ex + ey) < 0.46);  // cross
    }
}

}  // namespace

// A banner of light projected into the air: nothing the rules draw can hold a flag up at its
// fixed place, so it floats by design. Every other row is left out (scan lines that show the
// ground through it); the emblem is black, so it stays dark however often the banner is added.
Items BuildFlags(int threads) {
    Items out(120);
    ParallelFor(120, threads, [&](int i) {
        int side = i / 20 + 1, f = i % 20;
        double ph = 2 * Pi * f / 20;
        const double left = 2.5, right = 47.5;
        auto ripple = [&](double x) { return 0.8 * Sin(2 * Pi * (x - left) / 30 - ph); };
        auto inBanner = [&](double x, double y) {
            double w = ripple(x), mid = 8.2 + w;
            if (x <= left || x >= right || y <= mid - 7 || y >= mid + 7) return false;
            // A swallow-tail notch at the free end.
            return !(x > right - 5 && std::abs(y - mid) < (x - (right - 5)) * 1.4);
        };
        auto inHole = [&](double x, double y) { return InEmblem(side, (x - 13.5) / 5.4, (y - 8.2 - ripple(x)) / 5.4); };
        auto cover = [&](auto&& fn, int x, int y) {
            int n = 0;
            for (int k = 0; k < 16; ++k) n += fn(x + (k % 4 + 0.5) / 4, y + (k / 4 + 0.5) / 4) ? 1 : 0;
            return n / 16.0;
        };
        int scan = (f * 17) / 20;  // the bright band sweeping down once a loop
        Pic p(50, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x) {
                double b = cover(inBanner, x, y), h = cover(inHole, x, y);
                Col sc = FlagColour(side, x, y);
                if (b >= 0.5 && h >= 0.5) {
                    p.set(x, y, Col{0, 0, 0});  // black adds nothing: the emblem stays dark on the panel
                } else if (b >= 0.5) {
                    // Rim of the banner and of the emblem's hole: solid and brighter.
                    bool rim = cover(inBanner, x - 1, y) < 0.5 || cover(inBanner, x + 1, y) < 0.5 ||
                               cover(inBanner, x, y - 1) < 0.5 || cover(inBanner, x, y + 1) < 0.5 || h > 0.05 ||
                               cover(inHole, x - 1, y) >= 0.5 || cover(inHole, x + 1, y) >= 0.5 ||
                               cover(inHole, x, y - 1) >= 0.5 || cover(inHole, x, y + 1) >= 0.5;
                    if (rim) p.set(x, y, sc);
                    else if (y == scan || y == scan + 1) p.set(x, y, sc * 0.6);
                    else if (y % 2 == 0) p.set(x, y, sc * (0.36 + 0.04 * Sin(x * 0.7 + ph)));
                } else if (b < 0.5 && b > 0 && ((x + y) & 1) == 0) {
                    p.set(x, y, sc * 0.45);  // a dithered glow round the edge
                } else if (y >= 17 && b < 0.5) {
                    // Specks of the projection's light under the banner, flickering along.
                    if ((x - 3) % 6 == 0 && x > 2 && x < 47 && y == 17 + (x / 6 + f) % 2)
                        p.set(x, y, FlagColour(side, x, y) * 0.7);
                }
            }
        out[size_t(i)] = ToImage("flag side " + std::to_string(side) + " f" + std::to_string(f), p);
    });
    return out;
}

}  // namespace art
