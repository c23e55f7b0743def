// land.dxg and woter.dxg: ground tiles on the exact cell diamond. Every texture is periodic over
// one cell and its edges are the same in every variant, so tiles of a family meet without a seam
// whichever variants the map puts side by side; inside the cell each variant has noise of its own.
#include <string>

#include "lists.h"
#include "core.h"

namespace art {

namespace {

enum Family { Grass, Earth, Sand, Stone, Snow, Water, Lava, Asphalt, Gravel, Concrete };

const V3 Sun = Norm(V3{-0.575, 0.287, 0.766});

struct Ground {
    Col c;
    double h;  // height for the relief shading
};

// u, v in 0..1 across the cell along map x and y (wrapping); variant adds the inner details.
Ground Texture(Family f, double u, double v, int variant) {
    // Variant -1 (the second family of a blend) has an inside of its own too.
    uint32_t var = uint32_t(variant + 1);
    auto fbm = [&](int p, int o, uint32_t seed) { return CellFbm(u, v, p, o, seed, var); };
    switch (f) {
        case Grass: {
            double n = fbm(4, 4, 11), d = fbm(24, 2, 12);
            Col c = Lerp(Rgb(74, 98, 48), Rgb(104, 124, 62), n);
            c = Lerp(c, Rgb(60, 82, 42), Smooth(0.55, 0.8, d) * 0.6);
            return {c, 0.5 * n + 0.5 * d};
        }
        case Earth: {
            double n = fbm(4, 4, 21), d = fbm(24, 2, 22);
            Col c = Lerp(Rgb(96, 76, 54), Rgb(128, 102, 70), n);
            c = Lerp(c, Rgb(80, 62, 46), Smooth(0.6, 0.85, d) * 0.7);
            return {c, 0.6 * n + 0.4 * d};
        }
        case Sand: {
            double n = fbm(4, 3, 31);
            double rip = 0.5 + 0.5 * Sin(2 * Pi * (3 * u + 2 * v) + 3 * n);
            Col c = Lerp(Rgb(170, 150, 106), Rgb(196, 176, 128), n);
            c = c * (0.96 + 0.06 * rip);
            return {c, 0.3 * n + 0.25 * rip};
        }
        case Stone: {
            double n = fbm(4, 4, 41), d = fbm(8, 3, 42);
            // Cracks follow a contour above the middle value: the cell edges hold values near the
            // middle, and a crack there would draw the cell grid.
            double crack = Smooth(0.6, 0.63, d) * (1 - Smooth(0.63, 0.66, d));
            Col c = Lerp(Rgb(104, 102, 96), Rgb(140, 136, 126), n);
            c = Lerp(c, Rgb(62, 60, 58), crack * 0.8);
            return {c, 0.8 * n - crack * 0.6};
        }
        case Snow: {
            double n = fbm(4, 4, 51);
            Col c = Lerp(Rgb(206, 214, 224), Rgb(236, 240, 246), n);
            return {c, 0.7 * n};
        }
        case Water: {
            double n = fbm(4, 3, 61);
            double w = 0.5 + 0.5 * Sin(2 * Pi * (2 * u - v) + 4 * n);
            Col c = Lerp(Rgb(26, 58, 88), Rgb(38, 80, 112), n * 0.6 + w * 0.4);
            return {c, 0.2 * w};
        }
        case Lava: {
            double n = fbm(4, 4, 71), d = fbm(8, 3, 72);
            double crack = 1 - Smooth(0.0, 0.08, std::abs(d - 0.64));
            Col crust = Lerp(Rgb(46, 30, 26), Rgb(76, 50, 40), n);
            Col hot = Lerp(Rgb(255, 90, 20), Rgb(255, 210, 80), crack * crack);
            return {Lerp(crust, hot, crack), n * 0.6 - crack * 0.5};
        }
        case Asphalt: {
            double n = fbm(16, 3, 81);
            return {Lerp(Rgb(64, 66, 70), Rgb(80, 82, 86), n), 0.15 * n};
        }
        case Gravel: {
            double n = fbm(8, 3, 91), d = fbm(32, 1, 92);
            return {Lerp(Rgb(104, 96, 82), Rgb(136, 126, 108), n * 0.5 + d * 0.5), 0.3 * d};
        }
        case Concrete: {
            double n = fbm(8, 3, 101);
            double ju = std::abs(std::fmod(u * 2 + 1e-9, 1.0) - 0.5), jv = std::abs(std::fmod(v * 2 + 1e-9, 1.0) - 0.5);
            double joint = Smooth(0.47, 0.495, std::max(ju, jv));
            Col c = Lerp(Rgb(132, 132, 126), Rgb(154, 152, 144), n);
            return {Lerp(c, Rgb(88, 88, 86), joint * 0.8), 0.2 * n - 0.4 * joint};
        }
    }
    return {};
}

// Details that stay clear of the cell's edges, different per variant. Only four variants meet
// over a field, so one of them recurs in every fourth cell: many small, soft spots read as
// ground, where a few bold ones would be picked out again and again.
void Details(Family f, double s, double t, int variant, Col& c) {
    if (variant < 0) return;
    int count = f == Grass ? 15 : f == Stone ? 8 : f == Earth ? 10 : 7;
    for (int k = 0; k < count; ++k) {
        double cs = (Rand01(uint32_t(f), uint32_t(variant), uint32_t(k), 1) - 0.5) * 0.8;
        double ct = (Rand01(uint32_t(f), uint32_t(variant), uint32_t(k), 2) - 0.5) * 0.8;
        double r = 0.012 + 0.022 * Rand01(uint32_t(f), uint32_t(variant), uint32_t(k), 3);
        double ds = s - cs, dt = t - ct, d = Sqrt(ds * ds + dt * dt);
        if (d > r * 1.6) continue;
        double in = 1 - Smooth(r * 0.6, r, d);
        switch (f) {
            case Grass: c = Lerp(c, k % 4 == 0 ? Rgb(150, 140, 70) : Rgb(52, 74, 36), in * (k % 4 == 0 ? 0.5 : 0.6)); break;
            case Earth: c = Lerp(c, Rgb(78, 60, 44), in * 0.55); break;
            case Sand: c = Lerp(c, Rgb(150, 130, 96), in * 0.4); break;
            case Stone: {
                double hl = Clamp(0.5 - (ds - dt) / r);
                c = Lerp(c, Lerp(Rgb(90, 88, 84), Rgb(170, 166, 156), hl), in);
                break;
            }
            case Snow: c = Lerp(c, Rgb(180, 192, 206), in * 0.4); break;
            default: break;
        }
    }
}

// Lambert's law to first order in the slope: slopes towards and away from the sun balance out,
// so a patch of relief is as bright on average as the flat ground along the cell edges, where
// the noise is level, and the edges do not show as light lines.
Col Shade(Ground g0, double hs, double ht, double relief) {
    double lit = 1 - (hs * Sun.x + ht * Sun.y) * relief / Sun.z;
    return g0.c * (0.82 + 0.18 * Clamp(lit, 0, 2));
}

using TileFn = std::function<Col(double s, double t)>;

// Pixel colour from a ground function with relief shading, sampled 2 x 2.
Pic Tile(const TileFn& fn) {
    Pic p(100, 78);
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 100; ++x) {
            if (!InDiamond(x, y)) continue;
            Col sum;
            for (int k = 0; k < 4; ++k) {
                double s, t;
                DiamondST(x + 0.25 + 0.5 * (k & 1), y + 0.25 + 0.5 * (k >> 1), s, t);
                sum = sum + fn(s, t);
            }
            p.set(x, y + 20, sum * 0.25);
        }
    return p;
}

Col Plain(Family f, double s, double t, int variant) {
    const double e = 1.0 / 256;
    double u = s + 0.5, v = t + 0.5;
    Ground g = Texture(f, u, v, variant);
    double hs = (Texture(f, u + e, v, variant).h - g.h) / e / 40;
    double ht = (Texture(f, u, v + e, variant).h - g.h) / e / 40;
    Col c = Shade(g, hs, ht, f == Sand ? 0.6 : 1.2);
    // A pixel-fine grain of the variant's own: it fades out within a pixel of the edges, so it
    // keeps the narrow corners where the coarser noise has to level off from looking smooth.
    if (f <= Snow) c = c * (1 + 0.08 * (CellFbm(u, v, 64, 1, 7 + uint32_t(f), uint32_t(variant + 1)) - 0.5));
    Details(f, s, t, variant, c);
    return c;
}

// Coordinate towards side d: 0 -x, 1 +x, 2 -y, 3 +y; the other coordinate along the edge.
void Side(int d, double s, double t, double& w, double& along) {
    switch (d) {
        case 0: w = -s, along = t; break;
        case 1: w = s, along = t; break;
        case 2: w = -t, along = s; break;
        default: w = t, along = s; break;
    }
}

double Boundary(double along, uint32_t seed) {
    double u = along + 0.5;
    return 0.02 + 0.16 * (PeriodicNoise(u * 3, 0.5, 3, seed) - 0.5) + 0.05 * (PeriodicNoise(u * 9, 1.5, 9, seed + 1) - 0.5);
}

Pic Blend(Family a, Family b, int d, int variant, bool shore) {
    return Tile([=](double s, double t) {
        double w, along;
        Side(d, s, t, w, along);
        double bnd = Boundary(along, 500 + uint32_t(d % 2));
        double m = Smooth(-0.035, 0.035, w - bnd);
        Col ca = Plain(a, s, t, variant), cb = Plain(b, s, t, -1);
        Col c = Lerp(ca, cb, m);
        if (shore && b == Water) {
            // Shallows near the line, a line of foam on it.
            double dist = w - bnd;
            if (dist > 0) c = Lerp(Lerp(Rgb(70, 118, 120), cb, Smooth(0.0, 0.18, dist)), c, 0.15);
            double foam = 1 - Smooth(0.0, 0.025, std::abs(dist - 0.01));
            c = Lerp(c, Rgb(200, 220, 220), foam * 0.7);
        }
        if (shore && b == Lava) {
            double dist = w - bnd;
            double glow = (dist < 0) ? (1 - Smooth(0.0, 0.08, -dist)) : 0;
            c = Lerp(c, Rgb(150, 60, 20), glow * 0.5);
        }
        return c;
    });
}

Pic Road(int kind) {
    return Tile([=](double s, double t) {
        double half = 0.27;
        bool alongX = std::abs(t) < half, alongY = std::abs(s) < half;
        bool on = kind == 24 ? alongX : kind == 25 ? alongY : (alongX || alongY);
        Col c;
        if (kind == 27) return Plain(Concrete, s, t, -1);
        if (!on) return Plain(Gravel, s, t, -1);
        c = Plain(Asphalt, s, t, -1);
        // Kerb lines and faded dashes along the middle.
        auto dash = [&](double across, double alongPos, double len) {
            double period = std::fmod(alongPos + 1.25, 0.5);
            return std::abs(across) < 0.014 && period < len;
        };
        double kx = std::abs(std::abs(t) - half + 0.03), ky = std::abs(std::abs(s) - half + 0.03);
        bool inCross = alongX && alongY;
        if (kind != 25 && alongX && !alongY && kx < 0.012) c = Lerp(c, Rgb(170, 168, 150), 0.5);
        if (kind != 24 && alongY && !alongX && ky < 0.012) c = Lerp(c, Rgb(170, 168, 150), 0.5);
        if (kind == 24 && kx < 0.012) c = Lerp(c, Rgb(170, 168, 150), 0.5);
        if (kind == 25 && ky < 0.012) c = Lerp(c, Rgb(170, 168, 150), 0.5);
        if ((kind == 24 || (kind == 26 && !inCross && alongX)) && dash(t, s, 0.25)) c = Lerp(c, Rgb(200, 190, 140), 0.55);
        if ((kind == 25 || (kind == 26 && !inCross && alongY)) && dash(s, t, 0.25)) c = Lerp(c, Rgb(200, 190, 140), 0.55);
        double edge = kind == 24 ? std::abs(t) : kind == 25 ? std::abs(s) : std::min(std::abs(t), std::abs(s));
        c = c * (0.96 + 0.05 * Smooth(half, half - 0.05, edge));
        return c;
    });
}

}  // namespace

Items BuildLand(int threads) {
    Items out(68);
    ParallelFor(68, threads, [&](int i) {
        Pic p;
        std::string name;
        static const Family families[5] = {Grass, Earth, Sand, Stone, Snow};
        static const char* famNames[5] = {"grass", "earth", "sand", "stone", "snow"};
        static const int pairs[7][2] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {3, 4}};
        if (i == 0) {
            p = Pic(100, 78);
            for (int y = 0; y < 58; ++y)
                for (int x = 0; x < 100; ++x)
                    if (InDiamond(x, y) && ((x + y) & 1) == 0) p.set(x, y + 20, Rgb(8, 10, 16));
            name = "veil";
        } else if (i == 4) {
            p = Pic(100, 78);
            for (int y = 0; y < 58; ++y)
                for (int x = 0; x < 100; ++x) {
                    if (!InDiamond(x, y)) continue;
                    bool rim = !InDiamond(x - 3, y) || !InDiamond(x + 3, y) || !InDiamond(x, y - 2) || !InDiamond(x, y + 2);
                    bool stripe = ((x + 2 * y) / 6) % 2 == 0;
                    if (rim) p.set(x, y + 20, Rgb(255, 40, 40));
                    else if (((x + y) & 1) == 0) p.set(x, y + 20, stripe ? Rgb(255, 220, 0) : Rgb(230, 30, 30));
                }
            name = "occupied marker";
        } else if (i <= 21) {
            int fam, var;
            if (i <= 5) fam = 0, var = i == 5 ? 3 : i - 1;
            else fam = (i - 6) / 4 + 1, var = (i - 6) % 4;
            p = Tile([=](double s, double t) { return Plain(families[fam], s, t, var); });
            name = std::string(famNames[fam]) + " " + std::to_string(var + 1);
        } else if (i == 22) {
            p = Tile([](double s, double t) { return Plain(Water, s, t, -1); });
            name = "deep water";
        } else if (i == 23) {
            p = Tile([](double s, double t) { return Plain(Lava, s, t, -1); });
            name = "lava";
        } else if (i <= 27) {
            p = Road(i);
            static const char* rn[4] = {"road along x", "road along y", "road crossing", "paved surface"};
            name = rn[i - 24];
        } else if (i < 56) {
            int pr = (i - 28) / 4, d = (i - 28) % 4;
            p = Blend(families[pairs[pr][0]], families[pairs[pr][1]], d, i % 3, false);
            name = std::string(famNames[pairs[pr][0]]) + "/" + famNames[pairs[pr][1]] + " side " + std::to_string(d);
        } else if (i < 60) {
            p = Blend(Grass, Water, i - 56, 1, true);
            name = "grass shore " + std::to_string(i - 56);
        } else if (i < 64) {
            p = Blend(Sand, Water, i - 60, 1, true);
            name = "sand shore " + std::to_string(i - 60);
        } else {
            p = Blend(Stone, Lava, i - 64, 1, true);
            name = "lava edge " + std::to_string(i - 64);
        }
        out[size_t(i)] = ToImage(name, p);
    });
    return out;
}

Items BuildWater(int threads) {
    Items out(21);
    ParallelFor(21, threads, [&](int f) {
        double ph = 2 * Pi * f / 21.0;
        // Whole wave numbers over the cell and whole turns per loop: tiles and loops meet exactly.
        struct Wave {
            int ku, kv, speed;
            double amp;
        };
        static const Wave waves[5] = {{2, 1, 1, 1.0}, {-1, 3, 2, 0.6}, {3, -2, -1, 0.45}, {1, 5, 3, 0.25}, {6, 2, -2, 0.2}};
        auto height = [&](double u, double v) {
            double h = 0;
            for (const Wave& w : waves) h += w.amp * Sin(2 * Pi * (w.ku * u + w.kv * v) + w.speed * ph);
            return h;
        };
        Pic p = Tile([&](double s, double t) {
            double u = s + 0.5, v = t + 0.5, e = 1.0 / 512;
            double h = height(u, v);
            double hs = (height(u + e, v) - h) / e, ht = (height(u, v + e) - h) / e;
            V3 n = Norm(V3{-hs * 0.012, -ht * 0.012, 1});
            double lit = Dot(n, Sun);
            V3 view{0.576, 0.576, 0.58};
            V3 hv = Norm(Sun + view);
            double sp = PowInt(std::max(0.0, Dot(n, hv)), 60);
            Col deep = Lerp(Rgb(22, 54, 84), Rgb(40, 86, 118), Clamp(0.5 + h * 0.2));
            Col c = deep * (0.8 + 0.3 * lit) + Rgb(230, 240, 240) * (sp * 0.9);
            double crest = Smooth(1.6, 2.2, h);
            return Lerp(c, Rgb(170, 200, 210), crest * 0.5);
        });
        out[size_t(f)] = ToImage("water " + std::to_string(f), p);
    });
    return out;
}

}  // namespace art
