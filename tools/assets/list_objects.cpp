// objesk.dxg (static objects), anim_objesk.dxg (base storeys and the beacon) and car.dxg.
#include <algorithm>
#include <string>

#include "lists.h"
#include "models.h"

namespace art {

namespace {

// Adds a non-emitting material to the mesh and returns its index. The index refers to that mesh's
// own palette, so it must not be passed to calls on another mesh.
int Plain(Mesh& m, Col c, double spec = 0.12, int shin = 10) { return m.M({c, spec, shin, {}, false, false}); }
// Black albedo and zero specular leave the emitted colour as the sole contribution, so a glowing
// part keeps the colour it is given.
int Glow(Mesh& m, Col c) { return m.M({{0, 0, 0}, 0, 1, c, false, true}); }

// A faceted boulder: a sphere whose radius wanders with hashed noise.
void Rock(Mesh& m, V3 at, double r, double flat, uint32_t seed, int mat) {
    const int seg = 10, rings = 6;
    // Returns the surface point of column i, row j. Row 0 is the top pole and row 6 the bottom
    // one.
    auto pt = [&](int i, int j) {
        double th = Pi * j / rings, ph = 2 * Pi * i / seg;
        // With noise from 0 to 1 the radius factor runs from 0.86 to 1.14. Taking i modulo seg
        // makes column 10 hash like column 0, so the last strip meets the first without a crack.
        double k = 1 + 0.28 * (Rand01(uint32_t(i % seg), uint32_t(j), seed) - 0.5);
        // At a pole all columns share one direction, but their noise differs. Without a fixed
        // factor the cap triangles would end at different heights and leave holes.
        if (j == 0 || j == rings) k = 1;
        V3 d{Sin(th) * Cos(ph), Sin(th) * Sin(ph), Cos(th)};
        // The clamp flattens the lower half to 0.02 below the given position, so the boulder sits
        // on the ground instead of reaching a full radius into it. The factor flat scales height
        // alone.
        return at + V3{d.x * r * k, d.y * r * k, std::max(-0.02, d.z * r * k * flat)};
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            V3 a = pt(i, j), b = pt(i + 1, j), c = pt(i + 1, j + 1), d = pt(i, j + 1);
            // In the top row a and b are the same pole point, and in the bottom row c and d are.
            // The two tests drop those zero-area triangles, which leaves 10 + 4 * 20 + 10 = 100.
            if (j > 0) m.Tri3(Xf{}, a, d, b, mat);
            if (j < rings - 1) m.Tri3(Xf{}, b, d, c, mat);
        }
}

// Builds a crown from n overlapping spheres around its centre, not its base. Radii run from 0.45 r
// to 0.75 r and centres stray up to 0.6 r sideways, so the crown can reach 1.35 r from the middle.
// Every value is hashed from seed, k and a separate channel number, so raising n adds spheres
// without moving the earlier ones.
void Foliage(Mesh& m, V3 at, double r, int mat, uint32_t seed, int n) {
    for (int k = 0; k < n; ++k) {
        double a = 2 * Pi * Rand01(seed, uint32_t(k), 1), d = r * 0.6 * Rand01(seed, uint32_t(k), 2);
        double z = r * 0.5 * (Rand01(seed, uint32_t(k), 3) - 0.3);
        double rr = r * (0.45 + 0.3 * Rand01(seed, uint32_t(k), 4));
        m.Sphere(T(at.x + d * Cos(a), at.y + d * Sin(a), at.z + z), rr, 10, mat);
    }
}

// Windows on the four sides of a block of the given size, centred at the origin, base at z0.
void Windows(Mesh& m, double sx, double sy, double z0, double h, int cols, int rows, double ww, double wh, int mat) {
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 face along x, so their windows are spread along y and need the y size; the
        // other two sides are the reverse.
        double len = (side < 2) ? sy : sx;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                // Panes sit in the middle of equal cells, which leaves half a cell at both ends. A
                // length of 0.87 with 3 columns gives -0.29, 0 and 0.29.
                double along = -len / 2 + len * (c + 0.5) / cols;
                double z = z0 + h * (r + 0.5) / rows;
                switch (side) {
                    // A pane is 0.01 thick and centred 0.004 outside the wall: its back lies 0.001
                    // inside and its front stands 0.009 proud. No face shares a plane with the
                    // wall, so the two cannot fight for the same pixels.
                    case 0: m.Box(T(sx / 2 + 0.004, along, z), 0.01, ww, wh, mat); break;
                    case 1: m.Box(T(-sx / 2 - 0.004, along, z), 0.01, ww, wh, mat); break;
                    case 2: m.Box(T(along, sy / 2 + 0.004, z), ww, 0.01, wh, mat); break;
                    default: m.Box(T(along, -sy / 2 - 0.004, z), ww, 0.01, wh, mat); break;
                }
            }
    }
}

// About 0.712 units. Storey and BaseStorey both take their height from here, so a change affects
// both kinds of stack.
constexpr double StoreyH = 41.0 / 57.6;

// Builds one storey with its floor at z = 0 and its top at exactly StoreyH, so copies can be
// stacked. The style must be 0 to 5, because it indexes the wall colours without a check; style 5
// is handled by the default case below.
Mesh Storey(int style) {
    Mesh m;
    const double W = 0.87, H = StoreyH;  // corners on pixel centres: a full column of edge pixels
    static const Col walls[6] = {Rgb(150, 148, 140), Rgb(150, 78, 60), Rgb(60, 80, 110), Rgb(120, 124, 116), Rgb(92, 94, 90), Rgb(214, 216, 220)};
    int wall = Plain(m, walls[style], style == 2 ? 0.6 : 0.12, style == 2 ? 40 : 10);
    int trim = Plain(m, style == 1 ? Rgb(210, 200, 180) : style == 3 ? Rgb(220, 170, 40) : Rgb(70, 72, 76), 0.3);
    int glass = m.M({Rgb(40, 62, 86), 0.9, 60, {}, false, false});
    int lit = m.M({Rgb(60, 60, 40), 0.6, 30, Rgb(150, 130, 70), false, false});
    m.Box(T(0, 0, H / 2), W, W, H, wall);
    // Spans H - 0.04 to H, so it adds no height to the storey. The 0.002 overhang on a side is
    // just enough to keep it in front of the wall.
    m.Box(T(0, 0, H - 0.02), W + 0.004, W + 0.004, 0.04, trim);  // flush cornice: wider ones would float between storeys
    switch (style) {
        case 0: Windows(m, W, W, 0.06, H - 0.12, 3, 2, 0.14, 0.14, glass); break;
        case 1:
            Windows(m, W, W, 0.08, H - 0.16, 3, 2, 0.12, 0.17, glass);
            // Sills for the lower row alone. That row is centred at 0.08 + 0.138 = 0.218 and its
            // panes end at 0.133; the single sill row is centred at 0.118 and is 0.025 high, so it
            // stops at 0.130, just under the glass. Changing the pane height means changing the
            // 0.11 too.
            Windows(m, W, W, 0.08 + (H - 0.16) / 4 - 0.11, 0.02, 3, 1, 0.15, 0.025, trim);
            break;
        case 2:
            // Full-height fins at the middle of five equal strips, 0.174 apart, on the +x and +y
            // sides; the other two sides stay plain.
            for (int i = 0; i < 5; ++i) {
                double a = -W / 2 + W * (i + 0.5) / 5;
                m.Box(T(W / 2 + 0.005, a, H / 2), 0.012, 0.02, H, trim);
                m.Box(T(a, W / 2 + 0.005, H / 2), 0.02, 0.012, H, trim);
            }
            break;
        case 3:
            for (int i = 0; i < 9; ++i) {
                double a = -W / 2 + W * (i + 0.5) / 9;
                m.Box(T(W / 2 + 0.004, a, H / 2), 0.01, 0.03, H - 0.06, trim);
                m.Box(T(a, W / 2 + 0.004, H / 2), 0.03, 0.01, H - 0.06, trim);
            }
            Windows(m, W, W, H * 0.55, H * 0.3, 2, 1, 0.2, 0.1, lit);
            break;
        case 4: Windows(m, W, W, H * 0.45, H * 0.2, 2, 1, 0.3, 0.05, m.M({Rgb(10, 10, 12), 0.1, 4, {}, false, false})); break;
        default: {
            int band = Glow(m, Rgb(80, 220, 255));
            // The band is wider than the block by 0.006 on a side and so shows as a ring around
            // all four walls. The windows below it end near z = 0.217, well under the band at
            // 0.356.
            m.Box(T(0, 0, H * 0.5), W + 0.012, W + 0.012, 0.03, band);
            Windows(m, W, W, 0.05, H * 0.3, 4, 1, 0.1, 0.12, glass);
            break;
        }
    }
    return m;
}

// Builds one frame of the base storey. Everything except the door leaf and its slats is
// independent of gate, so the frames differ in the doorway alone and the rest stays still during
// the animation. Gate 0 is shut and 9 is fully open.
Mesh BaseStorey(int gate) {
    Mesh m;
    const double W = 1.7, H = StoreyH;
    int armour = Plain(m, Rgb(96, 102, 100), 0.3, 16);
    int rib = Plain(m, Rgb(70, 74, 74), 0.3, 16);
    int stripe = Plain(m, Rgb(220, 170, 40), 0.3, 16);
    int dark = Plain(m, Rgb(20, 20, 24));
    int door = Plain(m, Rgb(120, 124, 118), 0.4, 20);
    int light = Glow(m, Rgb(255, 200, 110));
    m.Box(T(0, 0, H / 2), W, W, H, armour);
    m.Box(T(0, 0, H - 0.03), W + 0.03, W + 0.03, 0.06, rib);
    m.Box(T(0, 0, 0.03), W + 0.03, W + 0.03, 0.06, rib);
    // Corner bastions
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) m.Box(T(sx * W / 2, sy * W / 2, H / 2), 0.2, 0.2, H, rib);
    // Ribs along the faces
    for (int i = 1; i < 6; ++i) {
        // Five inner positions from -0.567 to 0.567, leaving the corners to the bastions.
        double a = -W / 2 + W * i / 6;
        m.Box(T(W / 2 + 0.01, a, H / 2), 0.03, 0.05, H - 0.1, rib);
        // The +y face keeps just its outermost ribs. Those at -0.283 and 0 would cross the gate,
        // which spans x from -0.45 to 0.15, and the one at 0.283 would crowd its frame.
        if (i < 2 || i > 4) m.Box(T(a, W / 2 + 0.01, H / 2), 0.05, 0.03, H - 0.1, rib);
    }
    // The gate on the face towards +y: the door rises over frames 0..9.
    double gw = 0.6, gh = 0.5, gx = -0.15;
    double open = gate / 9.0;
    // The wall is not cut: this dark panel stands for the opening and is present in all frames.
    // The door lies in front of it and the slats in front of the door, so their y offsets must
    // keep growing in that order.
    m.Box(T(gx, W / 2 + 0.004, gh / 2 + 0.04), gw, 0.01, gh, dark);
    m.Box(T(gx, W / 2 - 0.2, 0.06), gw - 0.04, 0.01, 0.02, light);
    // Height of door still showing: 0.5 at gate 0, 0.333 at gate 3 and 0 at gate 9. The test below
    // skips the leaf once it is too thin to draw, which also avoids a box of no height.
    double dh = gh * (1 - open);
    if (dh > 0.01) {
        // The top edge stays at 0.04 + 0.5 = 0.54 while the height shrinks, so the bottom edge
        // climbs. At gate 3 the leaf covers 0.207 to 0.54.
        m.Box(T(gx, W / 2 + 0.015, 0.04 + gh - dh / 2), gw, 0.02, dh, door);
        for (int k = 0; k < 4; ++k) {
            // The four slats are spaced by the remaining height, so they draw together as the door
            // rises and never hang below it.
            double z = 0.04 + gh - dh * (k + 0.5) / 4;
            m.Box(T(gx, W / 2 + 0.027, z), gw - 0.04, 0.006, 0.012, rib);
        }
    }
    m.Box(T(gx, W / 2 + 0.02, gh + 0.08), gw + 0.12, 0.03, 0.05, stripe);
    m.Box(T(gx - gw / 2 - 0.04, W / 2 + 0.02, 0.3), 0.05, 0.03, 0.56, stripe);
    m.Box(T(gx + gw / 2 + 0.04, W / 2 + 0.02, 0.3), 0.05, 0.03, 0.56, stripe);
    // Slit windows facing +x
    for (int i = 0; i < 3; ++i) m.Box(T(W / 2 + 0.012, -0.5 + 0.5 * i, H * 0.62), 0.01, 0.26, 0.05, light);
    // Roof of the top storey: a landing ring, vents and a hatch (low enough that the storey above
    // hides them on the lower copies).
    m.Torus(T(0.25, 0.2, H + 0.005) * S(1, 1, 0.15), 0.3, 0.03, 28, stripe);
    // The landing mark is centred on the same point, (0.25, 0.2), as the ring; move both together.
    m.Box(T(0.25, 0.2, H + 0.006), 0.22, 0.04, 0.01, stripe);
    for (int i = 0; i < 2; ++i) {
        m.Box(T(-0.45, -0.3 + 0.4 * i, H + 0.05), 0.2, 0.14, 0.1, rib);
        m.Box(T(-0.45, -0.3 + 0.4 * i, H + 0.102), 0.16, 0.1, 0.006, dark);
    }
    m.Box(T(-0.1, -0.55, H + 0.02), 0.24, 0.24, 0.04, door);
    return m;
}

// Builds one frame of the blink cycle. The frame number wraps at 10 and must not be negative,
// since the remainder indexes the table directly. The brightness b drives both the lamp's emission
// and the length of the rays.
Mesh Beacon(int frame) {
    Mesh m;
    static const double blink[10] = {1.0, 0.85, 0.55, 0.3, 0.15, 0.06, 0.06, 0.06, 0.1, 0.45};
    double b = blink[frame % 10];
    int post = Plain(m, Rgb(80, 84, 88), 0.4, 20);
    int cap = Plain(m, Rgb(40, 40, 44));
    // The 0.25 floor keeps the lamp faintly lit in its dimmest frames: the factor goes from 0.304
    // at b = 0.06 to 1.15 at b = 1.
    int lamp = m.M({Rgb(90, 20, 10), 0.8, 40, Rgb(255, 70, 30) * (0.25 + 0.9 * b), false, true});
    // A cylinder stands on its transform's origin, whereas a box is centred on it. The post
    // therefore starts at 0.05, on top of this foot, and runs to 0.41, slightly into the collar
    // that begins at 0.4.
    m.Cyl(T(0, 0, 0), 0.13, 0.11, 0.05, 12, cap);
    m.Cyl(T(0, 0, 0.05), 0.035, 0.03, 0.36, 8, post);
    m.Cyl(T(0, 0, 0.4), 0.06, 0.06, 0.03, 12, cap);
    m.Sphere(T(0, 0, 0.5), 0.075, 14, lamp);
    for (int i = 0; i < 4; ++i) Rod(m, V3{0.06 * Cos(Pi / 2 * i), 0.06 * Sin(Pi / 2 * i), 0.43}, V3{0.06 * Cos(Pi / 2 * i), 0.06 * Sin(Pi / 2 * i), 0.57}, 0.006, 0.006, 4, cap);
    m.Cyl(T(0, 0, 0.57), 0.07, 0.0, 0.05, 10, cap);
    // Rays appear in frames 0, 1, 2 and 9, where b is 1, 0.85, 0.55 and 0.45. Their length follows
    // b, so a level ray shrinks from 0.26 to 0.117 before it vanishes.
    if (b > 0.4) {
        int halo = m.M({{0, 0, 0}, 0, 1, Rgb(255, 150, 80) * b, false, true});
        for (int i = 0; i < 4; ++i) {
            // The 45 degree start puts the rays midway between the four cage bars.
            double a = Pi / 4 + Pi / 2 * i;
            Rod(m, V3{0, 0, 0.5}, V3{0.26 * b * Cos(a), 0.26 * b * Sin(a), 0.5}, 0.016, 0, 6, halo);
        }
        Rod(m, V3{0, 0, 0.5}, V3{0, 0, 0.5 + 0.3 * b}, 0.016, 0, 6, halo);
    }
    return m;
}

// Builds the ground object with the given list number. The case numbers must match the positions
// in the name table of BuildObjects. Numbers without a case, such as 22 to 33 and 38 to 43, return
// a mesh with no geometry; BuildObjects gets those from FactoryHall and Storey instead.
Mesh Object(int item) {
    Mesh m;
    // Depends on the item alone, so a rebuild repeats the same shapes whatever the thread order.
    // Steps of 31 leave room for the small offsets used below: item 12 uses 379 to 383, and item
    // 13 starts at 410.
    uint32_t seed = uint32_t(item) * 31u + 7u;
    int bark = Plain(m, Rgb(86, 64, 44));
    int leaf = Plain(m, Rgb(58, 96, 44), 0.08, 6);
    int leaf2 = Plain(m, Rgb(40, 74, 40), 0.08, 6);
    int stone = Plain(m, Rgb(132, 128, 120), 0.1, 8);
    int concrete = Plain(m, Rgb(150, 146, 136));
    int metal = Plain(m, Rgb(110, 114, 118), 0.5, 24);
    int rust = Plain(m, Rgb(96, 62, 40), 0.2, 8);
    int burnt = Plain(m, Rgb(40, 36, 34), 0.1, 6);
    switch (item) {
        case 0:  // conifer
            m.Cyl(T(0, 0, 0), 0.05, 0.04, 0.2, 8, bark);
            // Four cones, each starting inside the one below: the first spans 0.14 to 0.52, the
            // second begins at 0.34. The last runs from 0.74 to 1.0, which is the tree's height.
            for (int k = 0; k < 4; ++k) m.Cyl(T(0, 0, 0.14 + 0.2 * k), 0.3 - 0.06 * k, 0, 0.38 - 0.04 * k, 12, k % 2 ? leaf2 : leaf);
            break;
        case 1:  // broadleaf
            m.Cyl(T(0, 0, 0), 0.06, 0.045, 0.45, 8, bark);
            Foliage(m, V3{0, 0, 0.62}, 0.3, leaf, seed, 7);
            break;
        case 2: {  // birch
            int white = Plain(m, Rgb(220, 218, 208));
            m.Cyl(T(0, 0, 0), 0.035, 0.025, 0.75, 8, white);
            for (int k = 0; k < 5; ++k) m.Box(T(0.03, 0, 0.1 + 0.13 * k), 0.012, 0.03, 0.02, burnt);
            Foliage(m, V3{0, 0, 0.78}, 0.2, Plain(m, Rgb(122, 156, 70), 0.08, 6), seed, 6);
            break;
        }
        case 3:  // dead tree
            m.Cyl(T(0, 0, 0), 0.06, 0.03, 0.8, 8, rust);
            for (int k = 0; k < 5; ++k) {
                // A turn of 1.3 radians, about 74 degrees, for each step upwards keeps the five
                // branches from lining up above one another.
                double a = 1.3 * k, z = 0.35 + 0.1 * k;
                Rod(m, V3{0, 0, z}, V3{0.25 * Cos(a), 0.25 * Sin(a), z + 0.2}, 0.02, 0.006, 6, rust);
            }
            break;
        case 4: {  // palm
            V3 p{0, 0, 0};
            for (int k = 0; k < 6; ++k) {
                // The sideways offset grows with the square of k, so the trunk leaves the ground
                // upright and bends more towards the top, ending at x = 0.15, z = 0.84.
                V3 q{0.03 * k * k / 5.0, 0.0, p.z + 0.14};
                Rod(m, p, q, 0.045 - 0.004 * k, 0.04 - 0.004 * k, 8, bark);
                // Carries the joint to the next segment. After the loop p is the top of the trunk,
                // and the fronds below start from it.
                p = q;
            }
            int palm = Plain(m, Rgb(70, 120, 50), 0.1, 8);
            for (int k = 0; k < 8; ++k) {
                double a = 2 * Pi * k / 8;
                V3 tip = p + V3{0.38 * Cos(a), 0.38 * Sin(a), -0.15};
                // A frond is two beams meeting at a midpoint raised by 0.06. That joint is just
                // 0.015 below the crown while the tip is 0.15 below, so the frond leaves almost
                // level and then droops. Both beams must use the same midpoint expression or they
                // come apart. The last vector is the horizontal direction across the frond.
                Beam(m, p, p * 0.5 + tip * 0.5 + V3{0, 0, 0.06}, 0.1, 0.01, V3{-Sin(a), Cos(a), 0}, palm);
                Beam(m, p * 0.5 + tip * 0.5 + V3{0, 0, 0.06}, tip, 0.07, 0.01, V3{-Sin(a), Cos(a), 0}, palm);
            }
            break;
        }
        case 5:  // burnt stump
            m.Cyl(T(0, 0, 0), 0.11, 0.09, 0.18, 10, burnt);
            for (int k = 0; k < 5; ++k) m.Cyl(T(0.05 * Cos(k * 1.3), 0.05 * Sin(k * 1.3), 0.18), 0.04, 0, 0.1 + 0.03 * k, 6, burnt);
            Rod(m, V3{0, 0, 0.02}, V3{0.3, 0.1, 0.03}, 0.03, 0.02, 6, burnt);
            break;
        case 6: Foliage(m, V3{0, 0, 0.1}, 0.2, leaf, seed, 6); break;
        case 7:
            Foliage(m, V3{0, 0, 0.08}, 0.22, leaf2, seed, 7);
            for (int k = 0; k < 6; ++k) m.Sphere(T(0.18 * Cos(k), 0.18 * Sin(k), 0.16 + 0.04 * (k % 3)), 0.025, 6, Plain(m, Rgb(180, 40, 50)));
            break;
        case 8: Foliage(m, V3{0, 0, 0.08}, 0.18, Plain(m, Rgb(130, 130, 60), 0.08, 6), seed, 5); break;
        case 9: Rock(m, V3{0, 0, 0}, 0.22, 0.7, seed, stone); break;
        case 10:
            Rock(m, V3{-0.08, -0.05, 0}, 0.24, 0.8, seed, stone);
            // The next seed gives the small rock its own outline instead of a scaled repeat of the
            // large one.
            Rock(m, V3{0.18, 0.12, 0}, 0.12, 0.7, seed + 1, stone);
            break;
        case 11: Rock(m, V3{0, 0, 0}, 0.32, 1.1, seed, Plain(m, Rgb(112, 106, 98), 0.1, 8)); break;
        case 12:
            for (int k = 0; k < 5; ++k) Rock(m, V3{0.25 * Cos(k * 1.7), 0.25 * Sin(k * 1.7), 0}, 0.08 + 0.02 * k, 0.8, seed + uint32_t(k), stone);
            break;
        case 13: case 14: case 15: case 16: {  // ruins
            int brick = Plain(m, item % 2 ? Rgb(150, 90, 70) : Rgb(140, 138, 130));
            double hs[5] = {0.5, 0.32, 0.45, 0.2, 0.38};
            for (int k = 0; k < 5; ++k) {
                // The item number rotates the height list, so the ruins differ in silhouette: item
                // 13 starts at index 3 and gives 0.2, 0.38, 0.5, 0.32, 0.45.
                double h = hs[(k + item) % 5];
                // Item 14 keeps just the wall along x and item 15 just the one along y; 13 and 16
                // have both and form a corner.
                if (item != 15) m.Box(T(-0.35 + 0.16 * k, -0.3, h / 2), 0.15, 0.12, h, brick);
                if (item != 14) m.Box(T(-0.3, -0.35 + 0.16 * k, h * 0.4), 0.12, 0.15, h * 0.8, brick);
            }
            // Rubble falls between -0.05 and 0.25 on both axes, on the inner side of the walls,
            // with a different turn for each piece.
            for (int k = 0; k < 7; ++k)
                m.Box(T(0.3 * Rand01(seed, uint32_t(k)) - 0.05, 0.3 * Rand01(seed, uint32_t(k), 1) - 0.05, 0.03) * RZ(k), 0.09, 0.07, 0.06, brick);
            if (item == 16) m.Box(T(0, 0, 0.02), 0.5, 0.5, 0.04, burnt);
            break;
        }
        case 17: {  // wooden crates
            int wood = Plain(m, Rgb(150, 112, 66));
            int plank = Plain(m, Rgb(110, 80, 46));
            for (int k = 0; k < 3; ++k) {
                // The third crate rests on the first: its centre is at 0.22 + 0.11 = 0.33. The
                // second is smaller, so its centre is at 0.09 to stand on the ground.
                V3 c = k == 0 ? V3{0, 0, 0.11} : k == 1 ? V3{0.0, 0.24, 0.09} : V3{0.02, 0.05, 0.33};
                double s = k == 1 ? 0.18 : 0.22;
                m.Box(T(c.x, c.y, c.z), s, s, s, wood);
                m.Box(T(c.x, c.y, c.z), s + 0.01, s * 0.2, s + 0.01, plank);
                m.Box(T(c.x, c.y, c.z), s * 0.2, s + 0.01, s + 0.01, plank);
            }
            break;
        }
        case 18: {  // steel container
            int cont = Plain(m, Rgb(60, 110, 140), 0.3, 16);
            m.Box(T(0, 0, 0.16), 0.7, 0.3, 0.32, cont);
            for (int k = 0; k < 8; ++k) m.Box(T(-0.3 + 0.085 * k, 0.152, 0.16), 0.02, 0.01, 0.3, metal);
            break;
        }
        case 19: {  // wrecked tank
            Mesh t = Chassis(3, 0, SkinStyle(1));
            // Moves the colours 70 percent of the way to soot while keeping some difference
            // between parts. The blend is done on the chassis mesh before it is appended, so the
            // palette of m, including the burnt gun barrel, is left alone.
            for (auto& mt : t.mats) mt.albedo = Lerp(mt.albedo, Rgb(40, 34, 30), 0.7);
            m.Append(t, RZ(0.6) * RY(0.12));
            Rod(m, V3{0.0, 0, 0.5}, V3{0.3, 0.35, 0.02}, 0.03, 0.03, 8, burnt);
            break;
        }
        case 20: {  // wrecked car
            Mesh c = Car(1, false);
            // The comma joins both assignments into the single loop body. Clearing the emission
            // puts out any lamps, which would otherwise still shine on a wreck.
            for (auto& mt : c.mats) mt.albedo = Lerp(mt.albedo, Rgb(70, 44, 30), 0.8), mt.emit = {};
            m.Append(c, RZ(-0.4) * RX(0.3) * S(1.3));
            break;
        }
        case 21: {  // wrecked robot lying on its side
            Mesh r = Chassis(1, 5, SkinStyle(1));
            for (auto& mt : r.mats) mt.albedo = Lerp(mt.albedo, Rgb(50, 40, 34), 0.6), mt.emit = {};
            // Read from right to left: turn about the vertical, tip over by 1.35 radians (about 77
            // degrees), then lift by 0.2 because the tipped body would otherwise reach below the
            // ground.
            m.Append(r, T(0, 0, 0.2) * RX(1.35) * RZ(0.5));
            break;
        }
        case 34: case 35: case 36: case 37: {  // walls
            int stripe = Plain(m, Rgb(90, 90, 86));
            // Draws one straight run of wall, 0.44 high, with a coping on top that overhangs by
            // 0.02 on both sides. The offset moves the run along its own direction.
            auto wall = [&](bool alongX, double len, double off) {
                if (alongX) {
                    m.Box(T(off, 0, 0.22), len, 0.16, 0.44, concrete);
                    m.Box(T(off, 0, 0.46), len, 0.2, 0.04, stripe);
                } else {
                    m.Box(T(0, off, 0.22), 0.16, len, 0.44, concrete);
                    m.Box(T(0, off, 0.46), 0.2, len, 0.04, stripe);
                }
            };
            if (item == 34) wall(true, 1.0, 0);
            if (item == 35) wall(false, 1.0, 0);
            if (item == 36) {
                // Both arms span 0.21 - 0.29 = -0.08 to 0.5. The start matches half the wall's
                // thickness of 0.16, so the outer corner closes flush, and the far ends reach the
                // same 0.5 as the straight walls.
                wall(true, 0.58, 0.21);
                wall(false, 0.58, 0.21);
            }
            if (item == 37) {
                m.Box(T(0, 0, 0.3), 0.28, 0.28, 0.6, concrete);
                m.Box(T(0, 0, 0.62), 0.34, 0.34, 0.05, stripe);
            }
            break;
        }
        case 44:  // barrels
            for (int k = 0; k < 4; ++k) {
                int b = Plain(m, k % 2 ? Rgb(170, 60, 40) : Rgb(60, 110, 160), 0.4, 20);
                // Steps of 1.6 radians on a circle of radius 0.13 put neighbours at least 0.175
                // apart, more than the 0.156 width of the hoops, so the barrels do not cut into
                // each other.
                V3 c{0.13 * Cos(k * 1.6), 0.13 * Sin(k * 1.6), 0};
                m.Cyl(T(c.x, c.y, 0), 0.075, 0.075, 0.22, 12, b);
                m.Cyl(T(c.x, c.y, 0.08), 0.078, 0.078, 0.015, 12, metal);
                m.Cyl(T(c.x, c.y, 0.16), 0.078, 0.078, 0.015, 12, metal);
            }
            break;
        case 45:  // lamp post
            m.Cyl(T(0, 0, 0), 0.05, 0.04, 0.04, 8, metal);
            m.Cyl(T(0, 0, 0), 0.018, 0.014, 1.05, 8, metal);
            Rod(m, V3{0, 0, 1.0}, V3{0.16, 0.16, 1.02}, 0.012, 0.012, 6, metal);
            m.Box(T(0.17, 0.17, 0.99), 0.09, 0.06, 0.03, Glow(m, Rgb(255, 240, 180)));
            break;
        case 46: {  // antenna mast
            double h = 1.2;
            for (int k = 0; k < 3; ++k) {
                double a = 2 * Pi * k / 3;
                Rod(m, V3{0.14 * Cos(a), 0.14 * Sin(a), 0}, V3{0.02 * Cos(a), 0.02 * Sin(a), h}, 0.012, 0.008, 6, metal);
            }
            for (int j = 1; j < 6; ++j) {
                // The rings use the same taper as the legs, 0.14 at the foot to 0.02 at the top,
                // so they touch them: at j = 3 the height is 0.6 and the radius 0.08. Change the
                // leg radii and this line together.
                double z = h * j / 6, r = 0.14 - 0.12 * j / 6;
                m.Torus(T(0, 0, z), r, 0.006, 12, metal);
            }
            m.Sphere(T(0, 0, h + 0.02), 0.03, 8, Glow(m, Rgb(255, 60, 40)));
            m.Cyl(T(0.05, 0, h * 0.7) * RY(1.2), 0.08, 0.01, 0.03, 12, Plain(m, Rgb(200, 200, 200), 0.4, 20));
            break;
        }
        case 47: {  // fuel tank
            int tank = Plain(m, Rgb(200, 200, 190), 0.5, 30);
            m.Cyl(T(0, 0, 0), 0.3, 0.3, 0.45, 20, tank);
            m.Cyl(T(0, 0, 0.45), 0.3, 0.12, 0.08, 20, tank);
            m.Cyl(T(0, 0, 0.2), 0.305, 0.305, 0.05, 20, Plain(m, Rgb(200, 60, 40)));
            Rod(m, V3{0.3, 0, 0.05}, V3{0.42, 0.12, 0.05}, 0.025, 0.025, 6, metal);
            break;
        }
        case 48: {  // guard tower pedestal: the guns sit on its top at mount height
            std::vector<std::pair<double, double>> oct;
            // The turn of an eighth of pi makes flat sides, not corners, face along the axes.
            for (int k = 0; k < 8; ++k) oct.push_back({0.26 * Cos(Pi / 8 + Pi / 4 * k), 0.26 * Sin(Pi / 8 + Pi / 4 * k)});
            m.Prism(Xf{}, oct, 0.1, Plain(m, Rgb(90, 92, 90)));
            std::vector<std::pair<double, double>> oct2;
            // The narrower column gets its own list because the cap further down reuses the
            // full-size outline.
            for (auto [x, y] : oct) oct2.push_back({x * 0.72, y * 0.72});
            // The three parts add up to the mount height: 0.1 for the foot, MountZ - 0.16 for the
            // column and 0.06 for the cap. Altering one height means correcting the column.
            m.Prism(T(0, 0, 0.1), oct2, MountZ - 0.16, concrete);
            m.Prism(T(0, 0, MountZ - 0.06), oct, 0.06, Plain(m, Rgb(220, 170, 40), 0.3, 16));
            for (int k = 0; k < 4; ++k)
                m.Box(T(0.19 * Cos(Pi / 4 + Pi / 2 * k), 0.19 * Sin(Pi / 4 + Pi / 2 * k), 0.35) * RZ(Pi / 4 + Pi / 2 * k), 0.01, 0.08, 0.04,
                      Glow(m, Rgb(255, 200, 120)));
            break;
        }
        case 49: {  // base apron
            int pad = Plain(m, Rgb(120, 122, 118));
            int mark = Plain(m, Rgb(210, 170, 50));
            // The pad's top is at 0.02. The markings are centred at 0.022 and 0.005 high, so they
            // rise slightly above it and stay visible.
            m.Box(T(0, 0, 0.01), 0.98, 0.98, 0.02, pad);
            for (int k = 0; k < 4; ++k) m.Box(T(-0.3 + 0.2 * k, 0.4, 0.022), 0.1, 0.06, 0.005, mark);
            m.Box(T(0, 0, 0.022), 0.5, 0.04, 0.005, mark);
            break;
        }
        default: break;
    }
    (void)leaf2;
    return m;
}

}  // namespace

// Builds the hall and, for products from 1 up, sets a model of the product in front. Products 1 to
// 4 are chassis, 5 to 9 weapons and 10 upwards the last group, with a band colour for each group.
// A product below 1 gives the bare hall.
Mesh FactoryHall(int product) {
    Mesh m;
    int wall = Plain(m, Rgb(136, 130, 116));
    int roof = Plain(m, Rgb(96, 100, 106), 0.4, 20);
    int glass = m.M({Rgb(70, 110, 150), 0.9, 60, Rgb(20, 36, 50), false, false});
    int dark = Plain(m, Rgb(36, 36, 38));
    int rib = Plain(m, Rgb(104, 100, 90));
    static const Col groups[3] = {Rgb(60, 110, 200), Rgb(200, 60, 40), Rgb(60, 170, 90)};
    Col gc = groups[product <= 4 ? 0 : product <= 9 ? 1 : 2];
    int band = Plain(m, gc, 0.3);
    // A works hall with a sawtooth roof whose glazed faces look towards +y; the ridges reach the
    // height where the beacon stands.
    double cx = -0.1, cy = -0.1, sx = 0.74, sy = 0.74, wh = 0.56, tooth = 0.36;
    // The hall is centred at -0.1 on both axes and ends at 0.27, which lets the plinth at (0.3,
    // 0.3) stand out from its front corner.
    m.Box(T(cx, cy, wh / 2), sx, sy, wh, wall);
    m.Box(T(cx, cy, wh - 0.04), sx + 0.01, sy + 0.01, 0.06, band);
    for (int k = 0; k < 4; ++k) {  // pilasters
        double a = -sx / 2 + sx * (k + 0.5) / 4;
        m.Box(T(cx + sx / 2 + 0.006, cy + a, wh / 2 - 0.03), 0.012, 0.035, wh - 0.06, rib);
    }
    const int teeth = 3;
    double tw = sy / teeth;
    for (int k = 0; k < teeth; ++k) {
        double y0 = cy - sy / 2 + tw * k;
        // A right triangle whose upright side is at the far end, tw. The roof slopes up towards +y
        // and drops vertically there, giving the face that carries the glass. The ridge is at 0.56
        // + 0.36 = 0.92.
        std::vector<std::pair<double, double>> prof = {{0, 0}, {tw, 0}, {tw, tooth}};
        Xf g;  // profile in the y-z plane, extruded along x
        // Profile x becomes world y, profile y becomes world z, and the extrusion runs along world
        // x. The axes are a cyclic swap, so the prism is turned and not mirrored, which would
        // reverse its faces.
        g.cx = {0, 1, 0};
        g.cy = {0, 0, 1};
        g.cz = {1, 0, 0};
        g.t = {cx - sx / 2, y0, wh};
        m.Prism(g, prof, sx, roof);
        m.Box(T(cx, y0 + tw + 0.004, wh + tooth * 0.5), sx - 0.06, 0.008, tooth * 0.7, glass);
    }
    // Roll-up door facing +y, a chimney at the back.
    m.Box(T(cx + 0.1, cy + sy / 2 + 0.005, 0.2), 0.3, 0.012, 0.4, dark);
    for (int k = 0; k < 6; ++k) m.Box(T(cx + 0.1, cy + sy / 2 + 0.012, 0.04 + 0.065 * k), 0.28, 0.004, 0.01, rib);
    m.Box(T(cx + 0.1, cy + sy / 2 + 0.012, 0.43), 0.34, 0.012, 0.03, band);
    // Starts at 0.5, below the wall top at 0.56, so the sloping roof closes around it with no gap
    // at its foot.
    m.Cyl(T(cx - 0.25, cy - 0.22, 0.5), 0.05, 0.045, 0.75, 12, Plain(m, Rgb(110, 90, 80)));
    m.Cyl(T(cx - 0.25, cy - 0.22, 1.2), 0.055, 0.055, 0.04, 12, dark);
    // Must come before the lookups below, which would otherwise be called with a product number
    // that has no model.
    if (product < 1) return m;
    // The product on a plinth at the front corner: the factory's sign.
    m.Cyl(T(0.3, 0.3, 0), 0.15, 0.14, 0.12, 16, band);
    Mesh prod;
    Xf px;
    if (product <= 4) {
        prod = Chassis(product, 0, SkinStyle(1));
        // The model is turned first, then scaled, then set on the plinth, whose top is at 0.12.
        // The scale differs by group: 0.5 for chassis, 1.0 and 1.4 for the two weapon ranges.
        px = T(0.3, 0.3, 0.12) * S(0.5) * RZ(HeadingYaw(8));
    } else if (product <= 9) {
        // Weapon numbers start at 1 after the four chassis, so product 5 is weapon 1, and product
        // 12, in the branch below, is weapon 8.
        prod = Weapon(product - 4, 0);
        px = T(0.3, 0.3, 0.12) * S(1.0) * RZ(HeadingYaw(8));
    } else {
        prod = Weapon(product - 4, 0);
        px = T(0.3, 0.3, 0.12) * S(1.4) * RZ(HeadingYaw(8));
    }
    m.Append(prod, px);
    return m;
}

// Renders the 50 static objects, with the list position deciding both name and builder. Inserting
// an entry shifts all later numbers, including the ranges tested below and the cases in Object.
Items BuildObjects(int threads) {
    Items out(50);
    static const char* names[50] = {
        "conifer", "broadleaf", "birch", "dead tree", "palm", "burnt stump", "bush", "berry bush", "dry bush",
        "rock", "rocks", "boulder", "stones", "ruin", "ruin", "ruin", "burnt ruin", "crates", "container",
        "tank wreck", "car wreck", "robot wreck", "factory: metal legs", "factory: android legs", "factory: tracks",
        "factory: antigrav", "factory: machine guns", "factory: cannons", "factory: lasers", "factory: nuke throwers",
        "factory: rockets", "factory: A-bombs", "factory: electronics", "factory: biochips", "wall along x",
        "wall along y", "wall corner", "wall pillar", "storey: concrete", "storey: brick", "storey: glass",
        "storey: works", "storey: bunker", "storey: white", "barrels", "lamp post", "antenna mast", "fuel tank",
        "guard tower pedestal", "base apron"};
    // The list has its full size before the threads start, and each task writes just its own slot,
    // so no lock is needed and the order does not depend on timing.
    ParallelFor(50, threads, [&](int i) {
        Mesh m;
        View v;
        v.w = v.h = 100;
        v.ax = 50;
        v.ay = 74;
        if (i >= 22 && i <= 33) {
            // Positions 22 to 33 become products 1 to 12, so the bare hall is not part of this
            // list.
            m = FactoryHall(i - 21);
        } else if (i >= 38 && i <= 43) {
            m = Storey(i - 38);
            v.groundShadow = false;  // stacked copies would print it onto the storey below
        } else {
            m = Object(i);
        }
        if (i == 49) v.groundShadow = false;
        // Draw and Resolve take the same mesh and view, so all view settings, the shadow flag
        // included, must be made before this line.
        Pic p = Resolve(Draw(m, v), m, v);
        out[size_t(i)] = ToImage(names[i], p);
    });
    return out;
}

// Puts two animations of ten frames in one list: positions 0 to 9 are the gate from shut to open,
// 10 to 19 the beacon's blink cycle. Within an animation the view is constant, so frames can
// replace each other without a jump.
Items BuildAnimObjects(int threads) {
    Items out(20);
    ParallelFor(20, threads, [&](int i) {
        if (i < 10) {
            Mesh m = BaseStorey(i);
            View v;
            v.w = 240;
            v.h = 144;
            v.ax = 119;
            v.ay = 93;
            v.groundShadow = false;
            out[size_t(i)] = ToImage("base gate " + std::to_string(i), Resolve(Draw(m, v), m, v));
        } else {
            Mesh m = Beacon(i - 10);
            View v;
            v.w = v.h = 100;
            v.ax = 50;
            v.ay = 95;
            v.groundShadow = false;
            out[size_t(i)] = ToImage("beacon " + std::to_string(i - 10), Resolve(Draw(m, v), m, v));
        }
    });
    return out;
}

// Renders five kinds of car in four headings, grouped by kind. Position 6 is kind 6 / 4 = 1, a
// van, with heading 6 % 4 = 2, so it calls Car(2), uses a yaw of Pi / 2 and is named "van h3".
Items BuildCars(int threads) {
    Items out(20);
    static const double yaw[4] = {3 * Pi / 2, Pi, Pi / 2, 0};
    static const char* kinds[5] = {"sedan", "van", "truck", "bus", "jeep"};
    // Cars keep to the right-hand lane: shifted off the road's middle to the right of their way
    // (map x runs to the lower right, y to the lower left, so the right of +x is +y).
    const double lane = 0.135;
    ParallelFor(20, threads, [&](int i) {
        Mesh m;
        double a = yaw[i % 4];
        // The car is turned about its own middle and then shifted in map axes. At yaw 0 the shift
        // is (0, 0.135), at Pi / 2 it is (-0.135, 0). Swapping the two transforms would rotate the
        // shift a second time and put cars in the wrong lane.
        m.Append(Car(i / 4 + 1), T(-Sin(a) * lane, Cos(a) * lane, 0) * RZ(a));
        View v;
        v.w = 100;
        v.h = 78;
        v.ax = 50;
        v.ay = 49;
        out[size_t(i)] = ToImage(std::string(kinds[i / 4]) + " h" + std::to_string(i % 4 + 1), Resolve(Draw(m, v), m, v));
    });
    return out;
}

}  // namespace art
