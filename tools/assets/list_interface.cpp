// ico.dxg (pointer, cursor, bars, research pictures, veils, radar dots) and menu.dxg (panels and
// the title picture). Panels are painted steel: bevelled plates, recessed frames where the game
// draws icons, dark screens where it writes lime text.
#include <algorithm>
#include <string>

#include "lists.h"
#include "models.h"

namespace art {

// Declared in art itself, ahead of the unnamed namespace: BuildIcons uses it for the white-out
// picture long before its definition. Inside an unnamed namespace the same line would name a
// different function.
Mesh TitleNameMesh();

namespace {

// ---- 2D painting on opaque or keyed pictures -------------------------------------------------

using Inside = std::function<bool(double x, double y)>;

// Blends `c` over the picture where the shape covers it (4 x 4 samples). On key pixels the shape
// is laid down opaque where it covers at least half.
void Shape(Pic& p, int x0, int y0, int x1, int y1, const Inside& in, Col c, double alpha = 1) {
    // The box is clipped before the loops because at() does no range check of its own. x1 and y1
    // are exclusive, so a box wholly off the picture leaves both loops empty.
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(p.w, x1), y1 = std::min(p.h, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Counts how many of the 16 sample points, at offsets 0.125, 0.375, 0.625 and 0.875
            // both ways, fall inside the shape.
            int n = 0;
            for (int k = 0; k < 16; ++k)
                if (in(x + (k % 4 + 0.5) / 4, y + (k / 4 + 0.5) / 4)) ++n;
            if (n == 0) continue;
            // Coverage and alpha multiply: 8 samples of 16 at alpha 0.7 blend in 0.35 of the
            // colour.
            double a = n / 16.0 * alpha;
            // alpha plays no part on an unset pixel: it gets the full colour or nothing, since a
            // keyed picture has no half-transparent pixels. A translucent shape therefore needs a
            // painted background under it.
            if (p.isOn(x, y)) p.at(x, y) = Lerp(p.at(x, y), c, a);
            else if (n >= 8) p.set(x, y, c);
        }
}
// Replaces pixels outright, with no blending, and may run over the picture's edge because set
// drops whatever lies outside.
void Rect(Pic& p, int x, int y, int w, int h, Col c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) p.set(i, j, c);
}
// The box is a loose bound for Shape: int() cuts the fraction and the far end is exclusive, hence
// the margins of 1 and 2. With cx 45 and r 8 it runs from 36 up to 55, while the circle spans 37
// to 53.
void Circle(Pic& p, double cx, double cy, double r, Col c, double alpha = 1) {
    Shape(p, int(cx - r - 1), int(cy - r - 1), int(cx + r + 2), int(cy + r + 2),
          [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; }, c, alpha);
}
// r is the middle of the band and w its full width: r 24 with w 3 covers distances from 22.5 to
// 25.5.
void Ring(Pic& p, double cx, double cy, double r, double w, Col c, double alpha = 1) {
    Shape(p, int(cx - r - w - 1), int(cy - r - w - 1), int(cx + r + w + 2), int(cy + r + w + 2),
          [=](double x, double y) {
              double d = Sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
              return std::abs(d - r) < w / 2;
          },
          c, alpha);
}
// Takes the samples nearer than w / 2 to the segment, so the ends come out round.
void Line(Pic& p, double ax, double ay, double bx, double by, double w, Col c, double alpha = 1) {
    Shape(p, int(std::min(ax, bx) - w - 1), int(std::min(ay, by) - w - 1), int(std::max(ax, bx) + w + 2), int(std::max(ay, by) + w + 2),
          [=](double x, double y) {
              double vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
              // Clamping t keeps the nearest point on the segment. The 1e-12 keeps a zero-length
              // line from dividing zero by zero; it becomes a dot of diameter w.
              double t = Clamp((vx * wx + vy * wy) / (vx * vx + vy * vy + 1e-12));
              double dx = wx - vx * t, dy = wy - vy * t;
              // Squared distance against the squared half width, which spares a root per sample.
              return dx * dx + dy * dy < w * w / 4;
          },
          c, alpha);
}
// Convex polygon, points in order.
void Poly(Pic& p, const std::vector<std::pair<double, double>>& pts, Col c, double alpha = 1) {
    // The box starts inside out so that the first point sets all four sides. With no points it
    // stays inverted and Shape paints nothing.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Shape(p, int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2,
          [&](double x, double y) {
              // A sample is inside when it lies on the same side of every edge. The first edge
              // fixes which side that is, so the points may run clockwise or anticlockwise; a
              // concave outline would lose parts of its area.
              int sign = 0;
              for (size_t i = 0; i < pts.size(); ++i) {
                  auto [ax, ay] = pts[i];
                  // The modulo joins the last point back to the first.
                  auto [bx, by] = pts[(i + 1) % pts.size()];
                  double cr = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                  // A sample exactly on an edge counts as the negative side, so it is in for one
                  // winding and out for the other.
                  int s = cr > 0 ? 1 : -1;
                  if (sign == 0) sign = s;
                  else if (s != sign) return false;
              }
              return true;
          },
          c, alpha);
}

// Brushed steel plate with a bevel: light towards the upper left, dark towards the lower right.
void Plate(Pic& p, int x, int y, int w, int h, Col base, int bevel = 3, uint32_t seed = 1) {
    // Works in picture coordinates, so the grain depends on where the plate stands as well as on
    // its seed.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (!p.in(i, j)) continue;
            // Dividing x by far more than y stretches the noise into horizontal streaks, a long
            // one and a short one. seed + 3 keeps the two layers from repeating each other.
            double n = Noise2(i / 40.0, j / 1.5, seed) * 0.5 + Noise2(i / 9.0, j / 0.7, seed + 3) * 0.5;
            // n stays in 0..1, so the grain scales the base between 0.94 and 1.04.
            Col c = base * (0.94 + 0.1 * n);
            int dl = i - x, dt = j - y, dr = x + w - 1 - i, db = y + h - 1 - j;
            // e is the distance to the nearest side, 0 on the outermost pixel, so the bevel is the
            // pixels with e below bevel.
            int e = std::min({dl, dt, dr, db});
            if (e < bevel) {
                // Ties decide the corners. The upper right corner is nearest to the top and the
                // right side at once, and the second half of the test makes it dark; the lower
                // left goes the same way.
                bool light = (dl == e || dt == e) && !(dr == e || db == e);
                c = light ? Lerp(c, Col{1, 1, 1}, 0.35) : c * 0.55;
            }
            p.set(i, j, c);
        }
}
// A recessed frame: dark towards the upper left, light towards the lower right, filled.
void Recess(Pic& p, int x, int y, int w, int h, Col fill, int bevel = 2) {
    // Same distance-to-side scheme as Plate, but with the light reversed and no grain. Everything
    // inside the frame is overwritten, so the contents must be painted afterwards.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (!p.in(i, j)) continue;
            int dl = i - x, dt = j - y, dr = x + w - 1 - i, db = y + h - 1 - j;
            int e = std::min({dl, dt, dr, db});
            Col c = fill;
            // Here a tie goes to the dark side too: the upper right and lower left corners count
            // as top and left.
            if (e < bevel) c = (dl == e || dt == e) ? fill * 0.45 : Lerp(fill, Col{1, 1, 1}, 0.3);
            p.set(i, j, c);
        }
}
// Bit 0 of k picks the right side and bit 1 the bottom. The offsets 6 and w - 7 put a rivet
// equally far from either side, since the last pixel is at w - 1.
void Rivets(Pic& p, int x, int y, int w, int h, Col base) {
    for (int k = 0; k < 4; ++k) {
        double cx = (k & 1) ? x + w - 7 : x + 6, cy = (k & 2) ? y + h - 7 : y + 6;
        // The dark, larger disc goes down first and half a pixel towards the lower right, so what
        // stays visible round the bright one reads as its shadow.
        Circle(p, cx + 0.5, cy + 0.5, 2.2, base * 0.5);
        Circle(p, cx, cy, 1.6, Lerp(base, Col{1, 1, 1}, 0.4));
    }
}
// A dark screen with faint scan lines, for lime text.
void Screen(Pic& p, int x, int y, int w, int h) {
    // The frame's fill is overwritten below; what remains of this call is its 2 pixel rim, so the
    // loops' inset of 2 has to match the bevel.
    Recess(p, x, y, w, h, Rgb(14, 22, 20), 2);
    for (int j = y + 2; j < y + h - 2; ++j)
        for (int i = x + 2; i < x + w - 2; ++i)
            if (p.in(i, j)) p.at(i, j) = Rgb(12, 20, 18) * (j % 3 == 0 ? 1.25 : 1.0);
}
// Stripes are 6 pixels wide and slant because i + j is constant along a diagonal: sums 0 to 5 are
// yellow, 6 to 11 dark. Picture coordinates keep neighbouring strips in step.
void Hazard(Pic& p, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            p.set(i, j, ((i + j) / 6) % 2 ? Rgb(30, 30, 30) : Rgb(220, 170, 30));
}

// Renders a model into a picture at (ox, oy) with its origin landing on (ax, ay) of a w x h box.
void Model(Pic& dst, const Mesh& m, int ox, int oy, int w, int h, double ax, double ay, double scale) {
    // Renders into a picture of its own and copies just the covered pixels, so the background
    // already in dst survives round the model. set clips whatever would land outside dst.
    View v;
    v.w = w, v.h = h, v.ax = ax, v.ay = ay, v.scale = scale;
    // Without this the result could carry a shadow on the ground, which makes no sense over a flat
    // picture.
    v.groundShadow = false;
    Pic p = Resolve(Draw(m, v), m, v);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p.isOn(x, y)) dst.set(ox + x, oy + y, p.at(x, y));
}

const Col Steel = Rgb(150, 158, 166);
// Goes to both Plate and Rivets in the orders, side bar and unit panels, so the rivets match their
// plate.
const Col DarkSteel = Rgb(62, 68, 74);
const Col Lime = Rgb(0, 255, 0);

// ---- Research pictures ----------------------------------------------------------------------

Pic Research(int d) {
    // Paints the 90 x 90 picture for research d, where BuildIcons passes 1 to 20. Things are laid
    // down back to front, so the order of calls within a case decides what covers what.
    Pic p(90, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            // A corner is about 63.6 pixels from the centre, so dividing by 64 keeps r below 1 and
            // Lerp within its two colours. As this sets each pixel, all later shapes blend instead
            // of falling under the half-coverage rule.
            double r = Sqrt((x - 45.0) * (x - 45.0) + (y - 45.0) * (y - 45.0)) / 64;
            p.set(x, y, Lerp(Rgb(30, 52, 70), Rgb(8, 14, 22), r));
        }
    Col red = Rgb(255, 50, 40), green = Rgb(80, 255, 120), gold = Rgb(240, 200, 60), white = Rgb(235, 240, 245);
    // Positions and sizes hash from d and k: a picture gets the same sky on every run, and two
    // pictures get different ones. The last argument separates x, y and radius.
    auto stars = [&](int n) {
        for (int k = 0; k < n; ++k)
            Circle(p, 4 + 82 * Rand01(uint32_t(d), uint32_t(k), 1), 4 + 82 * Rand01(uint32_t(d), uint32_t(k), 2),
                   0.6 + 0.8 * Rand01(uint32_t(d), uint32_t(k), 3), white);
    };
    // Two bars of 15 x 5, reaching 7 pixels each way from the centre.
    auto plus = [&](double x, double y, Col c) {
        Rect(p, int(x) - 7, int(y) - 2, 15, 5, c);
        Rect(p, int(x) - 2, int(y) - 7, 5, 15, c);
    };
    // y is the base of the arrow head: the tip is 10 pixels above it and the stem runs 9 pixels
    // below.
    auto arrowUp = [&](double x, double y, Col c) {
        Poly(p, {{x, y - 10}, {x + 8, y}, {x - 8, y}}, c);
        Rect(p, int(x) - 3, int(y), 7, 9, c);
    };
    // Builds a body, a panel on either side along y and a dish, then draws it with the model's
    // origin at (x, y).
    auto satellite = [&](double x, double y) {
        Mesh m;
        int body = m.M({Rgb(200, 190, 120), 0.6, 30, {}, false, false});
        int panel = m.M({Rgb(40, 70, 160), 0.8, 40, {}, false, false});
        m.Box(T(0, 0, 0), 0.3, 0.3, 0.3, body);
        m.Box(T(0, 0.45, 0), 0.2, 0.55, 0.02, panel);
        m.Box(T(0, -0.45, 0), 0.2, 0.55, 0.02, panel);
        m.Cyl(T(0.15, 0, 0) * RY(Pi / 2), 0.1, 0.02, 0.1, 12, body);
        Model(p, m, 0, 0, 90, 90, x, y, 1.3);
    };
    auto antigrav = [&](double x, double y, double s) {
        Mesh m;
        // Heading 6 is also used for the guns in several pictures below, so a gun mounted on this
        // chassis points the same way.
        m.Append(Chassis(4, 3, SkinStyle(1)), RZ(HeadingYaw(6)));
        Model(p, m, 0, 0, 90, 90, x, y, s);
    };
    switch (d) {
        case 1: {  // diamond optics
            Mesh m;
            int gem = m.M({Rgb(150, 220, 255), 1.0, 60, Rgb(30, 60, 80), false, false});
            std::vector<std::pair<double, double>> sq = {{0.3, 0}, {0, 0.3}, {-0.3, 0}, {0, -0.3}};
            // Walks the square's four sides; each gives one facet up to the tip at 0.7 and one
            // down to the point at -0.2.
            for (int k = 0; k < 4; ++k) {
                auto [ax, ay] = sq[size_t(k)];
                auto [bx, by] = sq[size_t((k + 1) % 4)];
                m.Tri3(Xf{}, V3{ax, ay, 0.3}, V3{bx, by, 0.3}, V3{0, 0, 0.7}, gem);
                // The lower facet lists its corners in the opposite order to the upper one, so
                // that both wind outwards. For the first side the cross products point to (+, +,
                // +) and (+, +, -).
                m.Tri3(Xf{}, V3{ax, ay, 0.3}, V3{0, 0, -0.2}, V3{bx, by, 0.3}, gem);
            }
            Ring(p, 45, 45, 30, 3, Rgb(120, 200, 255), 0.7);
            Model(p, m, 0, 0, 90, 90, 45, 62, 1.2);
            plus(72, 74, green);
            break;
        }
        case 2:  // stars and a compass
            stars(40);
            Ring(p, 45, 48, 24, 3, gold);
            Poly(p, {{45, 22}, {51, 48}, {45, 74}, {39, 48}}, white);
            // Covers the upper half of the white needle, so it must follow it.
            Poly(p, {{45, 22}, {51, 48}, {39, 48}}, red);
            Line(p, 20, 20, 30, 12, 1.2, white);
            Line(p, 30, 12, 38, 16, 1.2, white);
            break;
        case 3:
        case 7:  // aerodynamics / hyperdrive
            // Five streaks, 9 pixels apart, shortening from 30 to 14 pixels on the way down. Both
            // 3 and 7 draw them and the chassis.
            for (int k = 0; k < 5; ++k) Line(p, 6, 30 + 9 * k, 36 - 4 * k, 30 + 9 * k, 2, Rgb(150, 220, 255), 0.8);
            antigrav(55, 70, 0.9);
            // Picture 7 adds a flame over the chassis and a second plus; 3 has the one plus.
            if (d == 7) {
                Circle(p, 24, 58, 8, Rgb(255, 160, 60));
                Circle(p, 24, 58, 4, Rgb(255, 250, 210));
                plus(74, 16, green);
                plus(56, 16, green);
            } else {
                plus(74, 16, green);
            }
            break;
        case 4: {  // new alloy: ingots
            Mesh m;
            int ingot = m.M({Rgb(200, 205, 215), 0.9, 50, {}, false, false});
            // k % 2 shifts the middle ingot by 0.1, and the fourth then lies on top of the three.
            for (int k = 0; k < 3; ++k) m.Box(T(-0.25 + 0.25 * k, 0.1 * (k % 2), 0.1), 0.22, 0.42, 0.16, ingot);
            m.Box(T(0, 0.05, 0.28), 0.22, 0.42, 0.16, ingot);
            Model(p, m, 0, 0, 90, 90, 45, 55, 1.1);
            arrowUp(72, 22, green);
            break;
        }
        case 5: {  // laser guidance
            Mesh m;
            m.Append(Weapon(3, 2), RZ(HeadingYaw(6)));
            Model(p, m, 0, 0, 90, 90, 22, 66, 0.55);
            Line(p, 40, 54, 70, 30, 2.5, red);
            Ring(p, 72, 28, 10, 2, red);
            Line(p, 72, 14, 72, 42, 1.2, red);
            Line(p, 58, 28, 86, 28, 1.2, red);
            break;
        }
        case 6:  // map orientation
            // Three folds sharing the edges at x 34 and 56, the middle one darker so that the
            // sheet reads as creased. The route and the pin go on top.
            Poly(p, {{12, 28}, {34, 20}, {34, 70}, {12, 78}}, Rgb(200, 190, 150));
            Poly(p, {{34, 20}, {56, 28}, {56, 78}, {34, 70}}, Rgb(170, 160, 120));
            Poly(p, {{56, 28}, {78, 20}, {78, 70}, {56, 78}}, Rgb(200, 190, 150));
            Line(p, 16, 60, 40, 40, 2, Rgb(60, 120, 60));
            Line(p, 40, 40, 70, 50, 2, Rgb(60, 120, 60));
            Circle(p, 60, 38, 6, red);
            Poly(p, {{54, 40}, {66, 40}, {60, 52}}, red);
            break;
        case 8: {  // strong antigrav engine, three guns
            Mesh m;
            m.Append(Chassis(4, 3, SkinStyle(1)), RZ(HeadingYaw(6)));
            // Each gun sits one MountStep above the last and is turned to the chassis heading, so
            // the three stack in line.
            for (int k = 0; k < 3; ++k) m.Append(Weapon(k + 1, 0), T(0, 0, MountZ + MountStep * k) * RZ(HeadingYaw(6)));
            Model(p, m, 0, 0, 90, 90, 42, 84, 1.0);
            arrowUp(76, 20, green);
            break;
        }
        case 9: {  // launch a satellite: rocket on the pad
            stars(18);
            Poly(p, {{40, 16}, {50, 16}, {52, 66}, {38, 66}}, white);
            Poly(p, {{40, 16}, {45, 4}, {50, 16}}, red);
            Poly(p, {{38, 54}, {30, 68}, {38, 66}}, red);
            Poly(p, {{52, 54}, {60, 68}, {52, 66}}, red);
            Circle(p, 45, 74, 8, Rgb(255, 160, 60));
            Circle(p, 45, 72, 4, Rgb(255, 250, 200));
            // The pad comes last to cut off the flame, which reaches down to y 82 while the pad
            // starts at y 80.
            Rect(p, 20, 80, 50, 4, Rgb(90, 90, 96));
            break;
        }
        case 10:  // photos of the whole map
            for (int k = 0; k < 6; ++k) {
                Line(p, 10 + 14 * k, 56, 10 + 14 * k, 86, 1, Rgb(80, 160, 90), 0.8);
                Line(p, 6, 58 + 5 * k, 84, 58 + 5 * k, 1, Rgb(80, 160, 90), 0.8);
            }
            // Blended at a quarter strength, so the map grid drawn before it shows through the
            // beam. The satellite then hides its top.
            Poly(p, {{30, 38}, {60, 38}, {80, 86}, {10, 86}}, Rgb(255, 255, 200), 0.25);
            satellite(45, 26);
            break;
        case 11:  // satellite laser guidance
            stars(12);
            Line(p, 45, 34, 45, 78, 3, red);
            Ring(p, 45, 78, 8, 2, red);
            satellite(45, 26);
            plus(74, 70, green);
            break;
        case 12:  // ballistics from the satellite
            stars(12);
            for (int k = 0; k < 9; ++k) {
                double t = k / 8.0;
                // 4t(1 - t) is 0 at both ends and 1 in the middle, so the dots rise from y 80 to y
                // 30 and return to 80.
                Circle(p, 12 + 66 * t, 80 - 50 * 4 * t * (1 - t), 1.8, gold);
            }
            satellite(45, 22);
            plus(74, 70, green);
            break;
        case 13: case 14: {  // nanotech biochip / biochip in towers
            Mesh m;
            // For 14 the enlarged subject is a tower with weapon 2 and weapon 8 one step above it;
            // 13 shows weapon 8 alone. Both then get the badge in the upper right corner.
            if (d == 14) {
                Mesh tower;
                int concrete = tower.M({Rgb(150, 146, 136), 0.12, 10, {}, false, false});
                tower.Cyl(Xf{}, 0.2, 0.18, MountZ, 8, concrete);
                m.Append(tower, Xf{});
                m.Append(Weapon(2, 0), T(0, 0, MountZ) * RZ(HeadingYaw(7)));
                m.Append(Weapon(8, 0), T(0, 0, MountZ + MountStep + 0.1) * RZ(HeadingYaw(7)));
                Model(p, m, 0, 0, 90, 90, 38, 80, 1.1);
            } else {
                m.Append(Weapon(8, 0), RZ(HeadingYaw(7)));
                Model(p, m, 0, 0, 90, 90, 40, 56, 0.42);
            }
            Circle(p, 70, 22, 12, white);
            Rect(p, 63, 19, 15, 6, Rgb(40, 200, 80));
            Rect(p, 67, 15, 6, 15, Rgb(40, 200, 80));
            break;
        }
        case 15:  // sniper
            Ring(p, 45, 45, 26, 3, red);
            Ring(p, 45, 45, 12, 2, red);
            // The four hairs stop at 34 and 56, leaving the middle free for the dot.
            Line(p, 45, 8, 45, 34, 2, red);
            Line(p, 45, 56, 45, 82, 2, red);
            Line(p, 8, 45, 34, 45, 2, red);
            Line(p, 56, 45, 82, 45, 2, red);
            Circle(p, 45, 45, 3, red);
            plus(76, 78, green);
            break;
        case 16: {  // tower gun tuning
            Mesh m;
            int concrete = m.M({Rgb(150, 146, 136), 0.12, 10, {}, false, false});
            m.Cyl(Xf{}, 0.22, 0.2, MountZ, 8, concrete);
            m.Append(Weapon(2, 0), T(0, 0, MountZ) * RZ(HeadingYaw(6)));
            Model(p, m, 0, 0, 90, 90, 26, 82, 1.0);
            for (int k = 0; k < 8; ++k) {
                double t = k / 7.0;
                // The 20 * t term drops the end of the arc 20 pixels below its start: the dots
                // leave at (40, 46) and land at (84, 66).
                Circle(p, 40 + 44 * t, 46 - 34 * 4 * t * (1 - t) + 20 * t, 1.8, gold);
            }
            plus(76, 76, green);
            plus(58, 76, green);
            plus(40, 76, green);
            break;
        }
        case 17: {  // machine gun cooling
            Mesh m;
            m.Append(Weapon(1, 0), RZ(HeadingYaw(6)));
            Model(p, m, 0, 0, 90, 90, 36, 62, 0.5);
            // Each line passes through the centre, so three of them 60 degrees apart give six
            // arms.
            for (int k = 0; k < 3; ++k) {
                double a = Pi / 3 * k;
                Line(p, 68 - 12 * Cos(a), 24 - 12 * Sin(a), 68 + 12 * Cos(a), 24 + 12 * Sin(a), 2.5, Rgb(160, 220, 255));
            }
            break;
        }
        case 18:  // new warhead
            // Eight spikes, each 0.4 radians wide and about 24 pixels long. The disc drawn next
            // hides the point where they meet.
            for (int k = 0; k < 8; ++k) {
                double a = Pi / 4 * k;
                Poly(p, {{62, 30}, {62 + 24 * Cos(a + 0.2), 30 + 24 * Sin(a + 0.2)}, {62 + 24 * Cos(a - 0.2), 30 + 24 * Sin(a - 0.2)}}, Rgb(255, 160, 40));
            }
            Circle(p, 62, 30, 10, Rgb(255, 240, 170));
            Poly(p, {{10, 76}, {46, 40}, {54, 48}, {18, 84}}, Rgb(200, 204, 210));
            Poly(p, {{46, 40}, {58, 30}, {54, 48}}, red);
            Poly(p, {{10, 76}, {4, 70}, {14, 66}}, red);
            Poly(p, {{18, 84}, {24, 90}, {26, 78}}, red);
            break;
        case 19: {  // factory equipment
            Mesh m = FactoryHall(0);
            Model(p, m, 0, 0, 90, 90, 45, 66, 1.1);
            for (int k = 0; k < 8; ++k) {
                double a = Pi / 4 * k;
                // Teeth centred 11 pixels out overlap the ring below, whose band runs from 5.5 to
                // 10.5, so the gear comes out in one piece.
                Rect(p, int(72 + 11 * Cos(a)) - 2, int(20 + 11 * Sin(a)) - 2, 5, 5, gold);
            }
            Ring(p, 72, 20, 8, 5, gold);
            arrowUp(20, 24, green);
            break;
        }
        default:  // more credits
            // Coins go from the bottom up, 9 pixels apart, each covering part of the one beneath.
            // The darker disc one pixel off shows as the coin's edge.
            for (int k = 0; k < 4; ++k) {
                Circle(p, 30 + 1, 70 - 9 * k + 1, 16, Rgb(120, 90, 20));
                Circle(p, 30, 70 - 9 * k, 16, gold);
                Ring(p, 30, 70 - 9 * k, 12, 1.5, Rgb(180, 140, 30));
            }
            Line(p, 66, 18, 66, 74, 3, green);
            Shape(p, 48, 20, 86, 72,
                  [](double x, double y) {
                      double d1 = Sqrt((x - 66) * (x - 66) + (y - 35) * (y - 35)), d2 = Sqrt((x - 66) * (x - 66) + (y - 57) * (y - 57));
                      // An S from two rings of radius 10 centred at y 35 and y 57: the upper one
                      // loses its lower right part, the lower one its upper left, and the bands
                      // overlap where they meet.
                      return (std::abs(d1 - 10) < 2.5 && !(x > 66 && y > 33 && y < 44)) || (std::abs(d2 - 10) < 2.5 && !(x < 66 && y < 59 && y > 48));
                  },
                  green);
            break;
    }
    return p;
}

}  // namespace

namespace {

// Outline of the cell diamond. d is 1 on its border, and a step of 1 / 29 in d is one pixel
// vertically, so width is the line's vertical thickness: 2.2 fills y 0 to 2.2 at the top corner.
// The inside stays unset and see-through.
Pic Cursor(Col c, double width) {
    Pic p(100, 58);
    Shape(p, 0, 0, 100, 58,
          [=](double x, double y) {
              double d = std::abs(x - 50) / 50 + std::abs(y - 29) / 29;
              return d < 1.0 && d > 1.0 - width / 29;
          },
          c);
    return p;
}

Pic Pointer() {
    Pic p(24, 28);
    std::vector<std::pair<double, double>> arrow = {{1, 1}, {1, 21}, {6.5, 16}, {10, 24}};
    // Poly takes convex shapes only, so head and tail are separate pieces. The dark pair goes down
    // first, and the smaller green pair leaves it visible as an outline.
    Poly(p, {{0.5, 0.5}, {0.5, 22.5}, {7, 17.5}, {17, 17}}, Rgb(10, 20, 10));
    Poly(p, {{5, 15}, {9, 13}, {13.5, 23}, {9.5, 25}}, Rgb(10, 20, 10));
    Poly(p, {{2, 3}, {2, 19.5}, {6.8, 15.3}, {14, 15.5}}, Rgb(120, 255, 120));
    Poly(p, {{6.3, 15.2}, {8.6, 14.3}, {12.2, 22.4}, {9.9, 23.3}}, Rgb(90, 220, 90));
    Line(p, 2.5, 4, 2.5, 17, 1.2, Rgb(220, 255, 220));
    return p;
}

// Soft brackets round a unit or a base for the additive highlights; black reads as nothing.
Pic Highlight(int w, int h, Col c, double phase) {
    Pic p(w, h);
    // Marks all pixels as painted, so the loop can write through at() and none is left to the
    // colour key.
    p.fill(Col{0, 0, 0});
    // For 100 x 150 this gives an ellipse centred on (50, 93) with radii 42 and 45, in the lower
    // part of the picture where the object stands.
    double cx = w / 2.0, cy = h * 0.62, rx = w * 0.42, ry = h * 0.3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = Sqrt((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry));
            // The glow peaks on the ellipse, where d is 1, and falls off to both sides: at d 1.1,
            // q is 1.3 and ring about 0.59.
            double q = 1 + 30 * (d - 1) * (d - 1);
            double ring = 1 / (q * q);
            double fill = d < 1 ? 0.18 * (1 - d) : 0;
            // The centre can fall exactly on a pixel; the 1e-9 then keeps the divisions below from
            // being zero by zero.
            double r = Sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) + 1e-9;
            double co = (x - cx) / r, si = (y - cy) / r;
            // Cosine and sine of four times the angle, straight from co and si. No arc tangent is
            // needed, whose rounding could differ between C libraries.
            double c4 = 1 - 8 * si * si * co * co, s4 = 4 * si * co * (co * co - si * si);
            // Cosine of four times the angle plus phase: four brighter places round the ring. A
            // phase step of Pi / 2 turns them by 22.5 degrees, so four steps bring the pattern
            // back onto itself.
            double tick = 0.5 + 0.5 * (c4 * Cos(phase) - s4 * Sin(phase));
            p.at(x, y) = c * Clamp(ring * (0.55 + 0.45 * tick) + fill);
        }
    return p;
}

}  // namespace

Items BuildIcons(int threads) {
    // The index is the picture's place in the list, so a branch must keep its number. The list
    // gets its full size first, and each call writes its own slot alone, as ParallelFor requires.
    Items out(54);
    ParallelFor(54, threads, [&](int i) {
        Pic p;
        std::string name;
        // Cleared below only for pictures in which every pixel is painted.
        bool transparent = true;
        if (i == 0) {
            p = Cursor(Rgb(120, 255, 140), 2.2);
            name = "cell cursor";
        } else if (i == 1) {
            p = Pointer();
            name = "pointer";
        } else if (i >= 2 && i <= 4) {
            static const Col bars[3] = {Rgb(40, 230, 60), Rgb(150, 170, 190), Rgb(255, 170, 30)};
            p = Pic(2, 7);
            // A lighter top row and a darker bottom row make the flat strip look rounded.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 2; ++x) p.set(x, y, bars[i - 2] * (y == 0 ? 1.25 : y == 6 ? 0.6 : 1.0));
            static const char* n[3] = {"bar: life", "bar: track", "bar: reload"};
            name = n[i - 2];
        } else if (i == 5) {
            p = Highlight(100, 150, Rgb(120, 255, 140), 0);
            name = "unit highlight";
            transparent = false;
        } else if (i == 6) {
            p = Pic(340, 600);
            // Every other pixel stays unset, so the scene shows through as if dimmed. The last two
            // columns are solid and form the right border.
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 340; ++x)
                    if (((x + y) & 1) == 0 || x >= 338) p.set(x, y, x >= 338 ? Rgb(200, 200, 60) : Rgb(6, 10, 12));
            name = "overlay backdrop";
        } else if (i == 7) {
            p = Pic(90, 90);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 90; ++x)
                    if (((x + y) & 1) == 0) p.set(x, y, Rgb(10, 12, 16));
            // A padlock in the corner.
            Rect(p, 64, 66, 18, 14, Rgb(200, 170, 60));
            // Drawn after the padlock's body, so the shackle's lower half lies on it. On the
            // chequered ground it blends where a pixel is set and lays itself down where one is
            // not.
            Ring(p, 73, 65, 6, 2.5, Rgb(200, 170, 60));
            Rect(p, 72, 70, 3, 6, Rgb(60, 40, 10));
            name = "research: locked";
        } else if (i == 8) {
            p = Pic(90, 90);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 90; ++x) {
                    // e counts pixels in from the border: 0 and 3 are dark lines, and 1 and 2 the
                    // steel between them, darker below the main diagonal than above it. Inside
                    // that nothing is set, so the picture underneath stays visible.
                    int e = std::min({x, y, 89 - x, 89 - y});
                    if (e < 4) p.set(x, y, e == 0 ? Rgb(20, 24, 28) : (e == 3 ? Rgb(40, 46, 52) : ((x < y) ? Rgb(110, 120, 130) : Rgb(190, 200, 210))));
                }
            for (int k = 0; k < 4; ++k) Rect(p, (k & 1) ? 78 : 4, (k & 2) ? 78 : 4, 8, 8, Rgb(120, 255, 140));
            name = "research: frame";
        } else if (i == 9 || i == 10) {
            p = Pic(90, 90);
            // Leaves 4 pixels free on all sides, as wide as the rim of the research frame.
            for (int y = 4; y < 86; ++y)
                for (int x = 4; x < 86; ++x) p.set(x, y, Lerp(Rgb(60, 66, 72), Rgb(28, 32, 36), y / 90.0));
            if (i == 9) {  // back
                Poly(p, {{18, 45}, {44, 22}, {44, 68}}, Rgb(230, 180, 40));
                Rect(p, 42, 36, 30, 18, Rgb(230, 180, 40));
                name = "research: back button";
            } else {  // buy
                Line(p, 22, 46, 38, 64, 9, Rgb(60, 230, 80));
                Line(p, 38, 64, 70, 26, 9, Rgb(60, 230, 80));
                name = "research: buy button";
            }
        } else if (i == 11 || (i >= 19 && i <= 37)) {
            // Entry k holds the list slot of research k + 1, and the loop searches it backwards:
            // slot 11 is entry 1, so research 2. The 20 entries cover slot 11 and slots 19 to 37
            // once each, so d is found for all that come here.
            static const int pictureOf[20] = {22, 11, 26, 28, 21, 19, 27, 29, 25, 24, 23, 32, 30, 20, 31, 33, 34, 35, 36, 37};
            int d = 0;
            for (int k = 0; k < 20; ++k)
                if (pictureOf[k] == i) d = k + 1;
            p = Research(d);
            name = "research " + std::to_string(d);
        } else if (i >= 12 && i <= 15) {
            p = Pic(11, 11);
            if (i == 12) {
                // Lines on the left and top only: cells laid side by side at a pitch of 11 then
                // share single lines.
                for (int y = 0; y < 11; ++y)
                    for (int x = 0; x < 11; ++x) p.set(x, y, (x == 0 || y == 0) ? Rgb(60, 70, 80) : Rgb(20, 26, 30));
                name = "path grid: cell";
            } else {
                static const Col c[3] = {Rgb(150, 140, 120), Rgb(230, 40, 40), Rgb(40, 110, 255)};
                // An inset of 1 fills pixels 1 to 10 and spares the grid line in row and column 0;
                // an inset of 3 fills 3 to 7, a 5 x 5 square in the centre.
                int inset = i == 15 ? 3 : 1;
                for (int y = inset; y < 11 - inset + (inset == 1 ? 1 : 0); ++y)
                    for (int x = inset; x < 11 - inset + (inset == 1 ? 1 : 0); ++x) p.set(x, y, c[i - 13]);
                static const char* n[3] = {"path grid: wall", "path grid: blocked", "path grid: wave"};
                name = n[i - 13];
            }
        } else if (i == 16) {
            p = Pic(1, 1);
            name = "unused";
        } else if (i == 17) {
            p = Pic(6, 104);
            for (int y = 0; y < 104; ++y)
                for (int x = 0; x < 6; ++x)
                    if (x == 0 || x == 5 || y == 0 || y == 103) p.set(x, y, Rgb(120, 200, 130));
            name = "life bar frame";
        } else if (i == 18) {
            p = Pic(2, 1);
            p.set(0, 0, Rgb(60, 255, 80));
            p.set(1, 0, Rgb(40, 200, 60));
            name = "life bar line";
        } else if (i == 38) {
            p = Pic(100, 58);
            // Flat colours with no smoothing, so a pixel belongs to exactly one region: black for
            // the cell itself and one colour per corner outside it. The fourth corner is cyan, as
            // pure magenta is the colour key.
            for (int y = 0; y < 58; ++y)
                for (int x = 0; x < 100; ++x) {
                    Col c;
                    if (InDiamond(x, y)) c = Col{0, 0, 0};
                    else if (x < 50 && y < 29) c = Col{1, 0, 0};
                    else if (y < 29) c = Col{0, 1, 0};
                    else if (x < 50) c = Col{0, 0, 1};
                    else c = Col{0, 1, 1};
                    p.set(x, y, c);
                }
            name = "pick mask";
            transparent = false;
        } else if (i == 39) {
            p = Pic(16, 12);
            p.fill(Rgb(4, 6, 10));
            name = "menu veil";
            transparent = false;
        } else if (i == 40) {
            p = Pic(800, 600);
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    // The corners reach about 1.1 here, which is why r is clamped before the
                    // blend.
                    double r = Sqrt((x - 400.0) * (x - 400.0) + (y - 300.0) * (y - 300.0) * 1.6) / 500;
                    p.set(x, y, Lerp(Rgb(255, 255, 255), Rgb(200, 212, 224), Clamp(r)));
                }
            Mesh nm;
            nm.Append(TitleNameMesh(), RZ(-Pi / 4));
            View v;
            // The same turn and view as in Title, so the lettering comes out identical; it is only
            // pasted lower, at y 230 instead of 22.
            v.w = 640, v.h = 130, v.ax = 38, v.ay = 100, v.scale = 0.77;
            v.groundShadow = false;
            Pic t = Resolve(Draw(nm, v), nm, v);
            for (int y = 0; y < t.h; ++y)
                for (int x = 0; x < t.w; ++x)
                    if (t.isOn(x, y)) p.set(80 + x, 230 + y, t.at(x, y));
            name = "white-out";
            transparent = false;
        } else if (i == 41) {
            p = Pic(18, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 18; ++x) {
                    // Falls off from the middle both ways: about 0.71 at the centre, which the
                    // factor 1.4 lifts to nearly full brightness, and about 0.05 in the corners.
                    double a = (1 - std::abs(y - 1.5) / 2.0) * (1 - std::abs(x - 8.5) / 10.0);
                    p.set(x, y, Rgb(80, 255, 160) * Clamp(a * 1.4));
                }
            name = "scanner segment";
            transparent = false;
        } else if (i >= 42 && i <= 49) {
            p = Pic(1, 1);
            // Slots 44 to 49 are sides 1 to 6, hence i - 43.
            if (i == 42) p.set(0, 0, Rgb(150, 120, 80)), name = "radar: blocked";
            else if (i == 43) p.set(0, 0, Rgb(200, 200, 200)), name = "radar: road";
            else p.set(0, 0, SideColour(i - 43)), name = "radar: side " + std::to_string(i - 43);
        } else {
            // Four frames a quarter turn of phase apart, so playing them in a loop has no jump.
            p = Highlight(100, 150, SideColour(1) * 1.1, (i - 50) * Pi / 2);
            name = "own base highlight " + std::to_string(i - 50);
            transparent = false;
        }
        out[size_t(i)] = ToImage(name, p, transparent);
    });
    return out;
}

namespace {

// Paints from the large plate to the small details; each Plate and Recess overwrites what lies
// beneath, so later calls sit on top.
Pic BasePanel() {
    Pic p(800, 600);
    Plate(p, 0, 0, 800, 600, Rgb(96, 104, 112), 4, 11);
    // Statistics strip under the top bar: a light plate for blue text.
    Plate(p, 88, 66, 624, 56, Rgb(176, 184, 190), 3, 12);
    // Chassis bay: four overlapping 200 x 200 icon boxes; one recessed window over the click areas.
    Recess(p, 104, 132, 372, 168, Rgb(166, 174, 182), 3);
    for (int c = 1; c <= 4; ++c) {
        // The windows follow uneven borders at 110, 192, 295, 380 and 470. Each is drawn 2 pixels
        // in from both borders, leaving a 4 pixel bar between neighbours.
        int x0 = c == 1 ? 110 : c == 2 ? 192 : c == 3 ? 295 : 380, x1 = c == 1 ? 192 : c == 2 ? 295 : c == 3 ? 380 : 470;
        Recess(p, x0 + 2, 138, x1 - x0 - 4, 124, Rgb(182, 190, 196), 2);
    }
    // Weapons and equipment: one light bay, so the bars and the blue counters under every row
    // read; thin frames mark the eight slots where the icons are drawn.
    Recess(p, 100, 302, 400, 212, Rgb(178, 186, 192), 3);
    for (int row = 0; row < 2; ++row)
        for (int w = 1; w <= 4; ++w) {
            // Slots start at x 108, 208, 308 and 408, in rows at y 316 and 416.
            int x = 100 * w + 8, y = row == 0 ? 316 : 416;
            Recess(p, x, y, 86, 72, Rgb(188, 196, 202), 1);
        }
    // Assembly preview bay
    Recess(p, 500, 160, 208, 226, Rgb(150, 160, 168), 3);
    // A line of width 1 centred on a whole y covers half of two rows, so it comes out two pixels
    // high at half strength.
    for (int y = 300; y < 380; y += 10) Line(p, 512, y, 696, y, 1, Rgb(130, 140, 150));
    Hazard(p, 504, 372, 200, 8);
    // Money counter plate and the buttons
    Plate(p, 530, 392, 170, 22, Rgb(186, 192, 198), 2, 16);
    // The button texts of size 12 stand 20 px apart with descenders: one plate, divided by
    // 1 px grooves that fall between a row's descenders and the next row's capitals.
    Plate(p, 500, 429, 202, 89, Rgb(196, 202, 208), 2, 20);
    // A dark line with a light one just below or to the right of it reads as cut into the plate.
    const Col groove = Rgb(196, 202, 208) * 0.5, lip = Lerp(Rgb(196, 202, 208), Col{1, 1, 1}, 0.35);
    for (int y : {454, 494}) {
        Rect(p, 502, y, 198, 1, groove);
        Rect(p, 502, y + 1, 198, 1, lip);
    }
    // Ends at x 601, right before the vertical groove.
    Rect(p, 502, 474, 100, 1, groove);  // "Очистить" owns the right half of rows 2 and 3
    Rect(p, 502, 475, 100, 1, lip);
    // 85 rows from 431 is the plate's height of 89 less its 2 pixel bevel at either end.
    Rect(p, 602, 431, 1, 85, groove);
    Rect(p, 603, 431, 1, 85, lip);
    Hazard(p, 0, 588, 800, 12);
    // Comes after the hazard strip, because the lower two rivets sit on it.
    Rivets(p, 0, 0, 800, 600, Rgb(96, 104, 112));
    return p;
}

Pic OrdersPanel() {
    Pic p(160, 270);
    Plate(p, 0, 0, 160, 270, DarkSteel, 3, 31);
    Screen(p, 10, 12, 144, 250);
    // Ruled lines every 20 pixels from y 35 to 255. Leaving out 8 and 10 joins rows 8 and 9, and
    // rows 10 and 11, into taller blocks.
    for (int r = 0; r < 12; ++r)
        if (r != 8 && r != 10) Rect(p, 14, 20 + 20 * r + 15, 136, 1, Rgb(24, 40, 34));
    Rivets(p, 0, 0, 160, 270, DarkSteel);
    return p;
}

Pic ResearchPanel() {
    Pic p(800, 600);
    Plate(p, 0, 0, 800, 600, Rgb(70, 76, 84), 4, 41);
    Recess(p, 145, 45, 510, 410, Rgb(20, 26, 32), 3);
    // Twenty slots, 100 pixels apart. Each is 94 wide with a 2 pixel bevel, which leaves exactly
    // the 90 x 90 of a research picture, the first at (155, 55).
    for (int k = 1; k <= 5; ++k)
        for (int j = 1; j <= 4; ++j) Recess(p, 100 * k + 53, 100 * j - 47, 94, 94, Rgb(28, 36, 44), 2);
    Screen(p, 145, 452, 305, 96);
    Recess(p, 452, 452, 96, 96, Rgb(28, 36, 44), 2);
    Recess(p, 552, 452, 96, 96, Rgb(28, 36, 44), 2);
    Hazard(p, 0, 0, 800, 10);
    Hazard(p, 0, 590, 800, 10);
    // The box leaves out the two hazard strips, so the rivets stand on bare steel.
    Rivets(p, 0, 10, 800, 580, Rgb(70, 76, 84));
    return p;
}

Pic TopBar() {
    Pic p(250, 42);
    // The slanted sides leave the lower corners unset, so the scene shows beside the bar.
    Poly(p, {{0, 0}, {250, 0}, {236, 41}, {14, 41}}, Rgb(60, 64, 70));
    Shape(p, 3, 0, 247, 38, [](double x, double y) { return y < 38 && x > 3 + y * 0.33 && x < 247 - y * 0.33; }, Rgb(178, 186, 194));
    // Adds the brushed grain to the light face only, keeping one pixel clear of its edge.
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 250; ++x)
            if (p.isOn(x, y) && y < 37 && x > 4 + y * 0.33 && x < 246 - y * 0.33) p.at(x, y) = p.at(x, y) * (0.95 + 0.08 * Noise2(x / 30.0, y / 1.5, 51));
    // The time of size 16 at x 450 runs to about 505 for two-digit hours, its digits to y 35.
    Recess(p, 30, 8, 202, 28, Rgb(196, 204, 210), 2);
    return p;
}

}  // namespace

// Extruded block letters of the name, built from boxes.
Mesh TitleNameMesh() {
    // Letters stand in the plane of x and z, from z 0 to H, with y as their depth. Nothing is
    // turned here: Title and the white-out picture each turn the mesh towards the camera.
    Mesh m;
    // Polished steel catching the sky: lit even where the sun does not reach the letter fronts.
    int face = m.M({Rgb(170, 180, 190), 0.8, 40, Rgb(120, 130, 146), false, false});
    int edge = m.M({Rgb(60, 110, 200), 0.6, 30, Rgb(20, 50, 120), false, false});
    const double th = 0.18, dep = 0.22;
    // Each stroke is two beams: the steel one and a thinner, deeper blue one shifted slightly
    // along y, which shows as a coloured line along the stroke.
    auto bar = [&](double x0, double z0, double x1, double z1) {
        Beam(m, V3{x0, 0, z0}, V3{x1, 0, z1}, dep, th, V3{0, 1, 0}, face);
        Beam(m, V3{x0, -0.04, z0}, V3{x1, -0.04, z1}, dep + 0.08, th * 0.55, V3{0, 1, 0}, edge);
    };
    // x is the left edge of the current letter. Each letter ends by moving it on by W + g, 0.9, so
    // seven letters span 6.1 units.
    double x = 0;
    const double H = 1.0, W = 0.7, g = 0.2;
    // T
    bar(x, H, x + W, H);
    bar(x + W / 2, H, x + W / 2, 0);
    x += W + g;
    // A
    bar(x, 0, x + W / 2, H);
    bar(x + W / 2, H, x + W, 0);
    // At height 0.38 the left leg is at 0.19 W, so starting at 0.22 W buries the end of the
    // crossbar in the leg's thickness.
    bar(x + W * 0.22, 0.38, x + W * 0.78, 0.38);
    x += W + g;
    // R
    bar(x, 0, x, H);
    bar(x, H, x + W * 0.8, H);
    // Three short strokes cut the corners and stand in for the round of the bowl.
    bar(x + W * 0.8, H, x + W, H * 0.8);
    bar(x + W, H * 0.8, x + W, H * 0.6);
    bar(x + W, H * 0.6, x + W * 0.8, H * 0.48);
    bar(x, H * 0.48, x + W * 0.8, H * 0.48);
    bar(x + W * 0.45, H * 0.48, x + W, 0);
    x += W + g;
    // V
    bar(x, H, x + W / 2, 0);
    bar(x + W / 2, 0, x + W, H);
    x += W + g;
    // O
    bar(x, 0, x, H);
    bar(x + W, 0, x + W, H);
    bar(x, H, x + W, H);
    bar(x, 0, x + W, 0);
    x += W + g;
    // S S
    for (int k = 0; k < 2; ++k) {
        bar(x, H, x + W, H);
        bar(x, H, x, H / 2);
        bar(x, H / 2, x + W, H / 2);
        bar(x + W, H / 2, x + W, 0);
        bar(x, 0, x + W, 0);
        x += W + g;
    }
    return m;
}

namespace {

Pic Title() {
    Pic p(800, 600);  // transparent: the darkened map shows round the plate
    // The name across the top, rendered as metal letters seen from the front.
    {
        Mesh name = TitleNameMesh();
        Mesh turned;
        // Face the camera: the camera looks along -(1,1) in the ground plane.
        turned.Append(name, RZ(-Pi / 4));
        View v;
        v.w = 640, v.h = 130, v.ax = 38, v.ay = 100, v.scale = 0.77;
        v.groundShadow = false;
        Pic t = Resolve(Draw(turned, v), turned, v);
        // The 640 wide rendering is pasted 80 from the left, which centres its box on the 800 wide
        // picture. Unset pixels are skipped and stay transparent.
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x)
                if (t.isOn(x, y)) p.set(80 + x, 22 + y, t.at(x, y));
    }
    // Underline bar with hazard ends.
    Plate(p, 150, 150, 500, 12, Rgb(60, 110, 200), 2, 61);
    // The light steel plate behind the menu texts.
    Plate(p, 146, 188, 508, 326, Rgb(92, 98, 106), 4, 62);
    // Inset by 6 on all sides, so the darker plate remains as a border. The hazard strip then
    // starts at y 514, directly below that border.
    Plate(p, 152, 194, 496, 314, Rgb(172, 180, 188), 3, 63);
    Hazard(p, 146, 514, 508, 8);
    Rivets(p, 146, 188, 508, 326, Rgb(92, 98, 106));
    return p;
}

Pic SideBar() {
    Pic p(150, 150);
    Plate(p, 0, 0, 150, 150, DarkSteel, 3, 71);
    Recess(p, 13, 13, 124, 124, Rgb(6, 20, 12), 3);
    // 16 to 133 is exactly the recess without its 3 pixel bevel.
    for (int y = 16; y < 134; ++y)
        for (int x = 16; x < 134; ++x) {
            double r = Sqrt((x - 75.0) * (x - 75.0) + (y - 75.0) * (y - 75.0));
            Col c = Rgb(6, 22, 12);
            // Range circles and a cross hair through (75, 75). 58 is the largest radius that still
            // fits, as the field ends at 133.
            if (std::abs(r - 20) < 0.6 || std::abs(r - 40) < 0.6 || std::abs(r - 58) < 0.6 || x == 75 || y == 75) c = Rgb(14, 52, 28);
            p.set(x, y, c);
        }
    Rivets(p, 0, 0, 150, 150, DarkSteel);
    return p;
}

Pic UnitPanel() {
    Pic p(200, 140);
    Plate(p, 0, 0, 200, 140, DarkSteel, 3, 81);
    Screen(p, 34, 8, 160, 126);
    for (int k = 0; k < 4; ++k) {
        // Grooves at 42, 80, 100 and 120: the first stands apart from the other three.
        int y = k == 0 ? 42 : 60 + 20 * k;
        Recess(p, 43, y - 2, 140, 11, Rgb(24, 30, 30), 1);
    }
    Hazard(p, 4, 10, 24, 120);
    return p;
}

Pic RadarPanel() {
    Pic p(800, 600);
    Plate(p, 0, 0, 800, 600, Rgb(70, 76, 84), 4, 91);
    // Less the 4 pixel bevel, the window starts at (150, 40), the point the tick marks count from.
    Recess(p, 146, 36, 510, 510, Rgb(8, 12, 14), 4);
    // Tick marks every 50 cells round the map window.
    for (int k = 0; k <= 10; ++k) {
        Rect(p, 150 + 50 * k, 28, 1, 6, Rgb(200, 210, 220));
        Rect(p, 150 + 50 * k, 548, 1, 6, Rgb(200, 210, 220));
        Rect(p, 138, 40 + 50 * k, 6, 1, Rgb(200, 210, 220));
        Rect(p, 658, 40 + 50 * k, 6, 1, Rgb(200, 210, 220));
    }
    Hazard(p, 0, 0, 800, 10);
    Hazard(p, 0, 590, 800, 10);
    Rivets(p, 0, 10, 800, 580, Rgb(70, 76, 84));
    return p;
}

}  // namespace

Items BuildMenu(int threads) {
    // Sized before the threads start and never grown, so each case can fill its own slot with no
    // lock. The slot numbers are the pictures' places in the list.
    Items out(8);
    ParallelFor(8, threads, [&](int i) {
        switch (i) {
            case 0: out[0] = ToImage("base panel", BasePanel()); break;
            case 1: out[1] = ToImage("orders panel", OrdersPanel()); break;
            case 2: out[2] = ToImage("research panel", ResearchPanel()); break;
            case 3: out[3] = ToImage("top bar", TopBar()); break;
            case 4: out[4] = ToImage("title", Title()); break;
            case 5: out[5] = ToImage("side bar", SideBar()); break;
            case 6: out[6] = ToImage("unit panel", UnitPanel()); break;
            default: out[7] = ToImage("radar and statistics panel", RadarPanel()); break;
        }
    });
    return out;
}

}  // namespace art
