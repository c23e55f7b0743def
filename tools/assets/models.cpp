/*
 * Builds the meshes of unit chassis, weapons and cars from simple solids. Chassis and Weapon each
 * start an empty Mesh, register materials in it, and then choose a builder or branch by kind that
 * refers to those materials by index. Beam, Rod and Knee turn pairs of points into placed parts,
 * which is how limbs follow a moving foot. Animation keeps no state: Gait, Flash and Recoil turn a
 * frame number into offsets and strengths, so any frame can be built alone and in any order.
 * Throughout, x points forward and z up.
 */
#include "models.h"

#include <algorithm>

namespace art {

// The box's frame carries its size: one column is the axis times the length, the others are the
// cross directions times w and d, so a unit box centred on the midpoint reaches from a to b. Ends
// closer than 1e-9 add nothing, because they give no direction to normalise.
void Beam(Mesh& m, V3 a, V3 b, double w, double d, V3 side, int mat) {
    V3 ax = b - a;
    double L = Len(ax);
    if (L < 1e-9) return;
    V3 u = ax * (1 / L);
    // Removes the part of side that runs along the beam, so w is measured square to it. side may
    // be slanted but must not be parallel to the beam, or nothing is left to normalise.
    V3 s = Norm(side - u * Dot(side, u));
    V3 n = Cross(u, s);
    Xf x;
    x.cx = u * L;
    x.cy = s * w;
    x.cz = n * d;
    x.t = (a + b) * 0.5;
    m.Box(x, 1, 1, 1, mat);
}

// The frame sits at a rather than at the midpoint, because the cylinder grows from its origin
// along local z. r0 is therefore the radius at a and r1 the one at b; r1 = 0 makes a spike.
void Rod(Mesh& m, V3 a, V3 b, double r0, double r1, int seg, int mat, bool caps) {
    V3 ax = b - a;
    double L = Len(ax);
    if (L < 1e-9) return;
    V3 u = ax * (1 / L);
    // Crossing with z fails for an upright rod, where the product shrinks to nothing. Within about
    // 26 degrees of vertical (cosine 0.9) the x axis is used instead.
    V3 p = std::abs(u.z) < 0.9 ? Norm(Cross(u, V3{0, 0, 1})) : Norm(Cross(u, V3{1, 0, 0}));
    V3 q = Cross(u, p);
    Xf x;
    x.cx = p;
    x.cy = q;
    x.cz = u;
    x.t = a;
    m.Cyl(x, r0, r1, L, seg, mat, caps);
}

// Finds the joint of a two-part limb as the corner of a triangle with sides l1, l2 and L: a is how
// far along the hip-foot line the knee lies, h how far off it. For the standing metal leg L is
// about 0.41 and both parts 0.27, so a is 0.205 and h about 0.176.
V3 Knee(V3 hip, V3 foot, double l1, double l2, V3 bend) {
    V3 d = foot - hip;
    double L = Len(d);
    // A foot out of reach is treated as just within it, which keeps the root below from going
    // negative for a nearly straight limb. The lower bound keeps the division by L finite.
    L = std::min(L, (l1 + l2) * 0.999);
    L = std::max(L, 1e-6);
    V3 u = Norm(d);
    double a = (l1 * l1 - l2 * l2 + L * L) / (2 * L);
    double h = Sqrt(l1 * l1 - a * a);
    // Only the part of bend square to the limb counts; it picks the side the knee points to. bend
    // must not run along the limb.
    V3 k = Norm(bend - u * Dot(bend, u));
    return hip + u * a + k * h;
}

// Heading 1 is a quarter turn and each further heading adds 45 degrees, so 3 gives Pi and 7 a full
// 2 Pi.
double HeadingYaw(int heading) { return Pi / 2 + (heading - 1) * Pi / 4; }

// Only skin 2 selects the second style; every other number falls back to the standard one. The
// references point to statics and stay valid.
const Style& SkinStyle(int skin) {
    // Standard: olive field paint, gunmetal joints, hazard yellow, red lenses.
    static const Style standard{Rgb(112, 120, 84), Rgb(78, 84, 70),  Rgb(92, 96, 104), Rgb(34, 32, 30),
                                Rgb(222, 170, 40), Rgb(255, 60, 40), Rgb(255, 120, 60), false};
    // New: white ceramic shells, blue-grey joints, orange trim, cyan lenses, rounded forms.
    static const Style fresh{Rgb(214, 218, 222), Rgb(70, 88, 112), Rgb(120, 130, 146), Rgb(40, 44, 52),
                             Rgb(240, 120, 30), Rgb(60, 230, 255), Rgb(80, 220, 255), true};
    return skin == 2 ? fresh : standard;
}

namespace {

// Material indices into the one Mesh they were registered in; they mean nothing in another mesh.
struct Mats {
    int paint, paint2, metal, rubber, accent, lens, glow, dark;
};
Mats MakeMats(Mesh& m, const Style& st) {
    Mats k;
    k.paint = m.M({st.paint, st.round ? 0.45 : 0.18, st.round ? 24 : 10, {}, false, false});
    k.paint2 = m.M({st.paint2, 0.25, 16, {}, false, false});
    k.metal = m.M({st.metal, 0.6, 30, {}, false, false});
    k.rubber = m.M({st.rubber, 0.05, 4, {}, false, false});
    k.accent = m.M({st.accent, 0.3, 16, {}, false, false});
    // A lens keeps a dim base colour and emits most of its own, so it shows in shadow too. The
    // glow material has a black base and lives on emission alone.
    k.lens = m.M({st.lens * 0.3, 0.8, 40, st.lens * 0.8, false, false});
    k.glow = m.M({{0, 0, 0}, 0, 1, st.glow, false, true});
    k.dark = m.M({Rgb(24, 24, 28), 0.1, 8, {}, false, false});
    return k;
}

// Rounded or angular body block depending on the skin.
void Shell(Mesh& m, const Style& st, Xf x, double sx, double sy, double sz, int mat) {
    if (st.round) {
        // Radii of 0.62 instead of 0.5 let the ellipsoid bulge past the box by 24 percent on each
        // axis. That makes up for the missing corners: 4/3 Pi times 0.62 cubed is about 0.998,
        // nearly the box's volume.
        m.Sphere(x * S(sx * 0.62, sy * 0.62, sz * 0.62), 1, 16, mat);
    } else {
        m.Box(x, sx, sy, sz, mat);
    }
}

void Joint(Mesh& m, const Style& st, V3 at, double r, double width, int mat) {
    // The round form ignores width; the angular one is a short rod lying across the unit, centred
    // on the joint.
    if (st.round)
        m.Sphere(T(at.x, at.y, at.z), r, 10, mat);
    else
        Rod(m, at + V3{0, -width / 2, 0}, at + V3{0, width / 2, 0}, r, r, 10, mat);
}

// Gait: foot offsets along x and lift for a phase in turns; frame 0 and 20 stand.
void Gait(int frame, double stride, double lift, double& fx, double& fz, double& bob, double side) {
    if (frame <= 0 || frame >= 20) {
        fx = 0;
        fz = 0;
        bob = 0;
        return;
    }
    // Frames 1 to 19 share out one turn, and the two sides run half a turn apart. At frame 1 the
    // positive side passes under the hip at full lift while the other foot is planted.
    double ph = 2 * Pi * (frame - 1) / 19.0 + (side > 0 ? 0 : Pi);
    fx = stride * Sin(ph);
    // The cosine is positive just while the sine grows, so a foot is in the air when it swings
    // forward and on the ground when it slides back. Negative values are cut to zero to keep it
    // from sinking.
    fz = std::max(0.0, Cos(ph)) * lift;
    // Twice the phase makes the bob equal for both sides, since half a turn becomes a whole one.
    // Callers can thus take it from either leg.
    bob = Sin(2 * ph);
}

void MetalLegs(Mesh& m, int frame, const Style& st, const Mats& k) {
    double bobAll = 0;
    {
        double a, b;
        // This call is made for the bob alone; the feet get their own offsets per side below.
        Gait(frame, 0.1, 0.07, a, b, bobAll, 1);
    }
    // The hips dip by up to 0.012 while the deck below is placed from MountZ, so whatever stands
    // on the mount does not shake with the walk.
    double hipZ = 0.47 - 0.012 * std::abs(bobAll);
    // Pelvis block and the mount deck.
    Shell(m, st, T(0, 0, hipZ + 0.06), 0.32, 0.36, 0.16, k.paint2);
    m.Box(T(0, 0, MountZ - 0.035), 0.34, 0.34, 0.07, k.paint);
    m.Box(T(-0.02, 0, MountZ - 0.09), 0.26, 0.26, 0.08, k.metal);
    m.Box(T(0.15, 0, hipZ + 0.07), 0.05, 0.2, 0.08, k.accent);
    m.Sphere(T(0.18, 0.07, hipZ + 0.12), 0.025, 8, k.lens);
    m.Sphere(T(0.18, -0.07, hipZ + 0.12), 0.025, 8, k.lens);
    // Twin exhausts at the back, a sensor bar under the chin.
    for (int s = -1; s <= 1; s += 2) {
        Rod(m, V3{-0.17, 0.09 * s, hipZ + 0.02}, V3{-0.19, 0.09 * s, MountZ + 0.02}, 0.025, 0.025, 8, k.metal);
        m.Cyl(T(-0.19, 0.09 * s, MountZ + 0.02), 0.03, 0.03, 0.015, 8, k.dark);
    }
    m.Box(T(0.17, 0, hipZ + 0.02), 0.04, 0.16, 0.03, k.dark);
    for (int s = -1; s <= 1; s += 2) {
        double fx, fz, bob;
        Gait(frame, 0.14, 0.08, fx, fz, bob, s);
        // Armour skirt over the hip joint.
        m.Box(T(0.0, 0.285 * s, hipZ + 0.05) * RX(0.25 * s), 0.2, 0.025, 0.15, k.paint);
        m.Box(T(0.0, 0.3 * s, hipZ + 0.1) * RX(0.25 * s), 0.12, 0.012, 0.025, k.accent);
        double y = 0.2 * s;
        V3 hip{0, y, hipZ};
        V3 foot{fx, y * 1.05, 0.06 + fz};
        // The hip stays put over the ground and only the foot moves, so the knee is solved anew
        // for each frame. Bending towards +x keeps it in front.
        V3 knee = Knee(hip, foot, 0.27, 0.27, V3{1, 0, 0});
        // Thigh armour, shin, piston and a wide foot.
        Beam(m, hip, knee, 0.11, 0.13, V3{0, 1, 0}, k.paint);
        Beam(m, knee, foot, 0.09, 0.1, V3{0, 1, 0}, k.paint2);
        // Ends halfway down the shin, so the piston changes length and angle as the knee bends.
        Rod(m, hip + V3{-0.06, 0, -0.02}, knee * 0.5 + foot * 0.5 + V3{-0.05, 0, 0}, 0.018, 0.018, 6, k.metal);
        Joint(m, st, hip, 0.08, 0.14, k.metal);
        Joint(m, st, knee, 0.065, 0.13, k.metal);
        m.Box(T(foot.x + 0.02, foot.y, foot.z - 0.035), 0.22, 0.15, 0.06, k.rubber);
        for (int c = -1; c <= 1; ++c)  // three toes and a heel spur
            m.Box(T(foot.x + 0.16, foot.y + 0.05 * c, foot.z - 0.04) * RZ(0.3 * c), 0.09, 0.035, 0.045, k.accent);
        m.Box(T(foot.x - 0.11, foot.y, foot.z - 0.04), 0.06, 0.05, 0.04, k.metal);
    }
}

void AndroidLegs(Mesh& m, int frame, const Style& st, const Mats& k) {
    double a, b, bobAll;
    Gait(frame, 0.1, 0.07, a, b, bobAll, 1);
    // As with the metal legs the hips dip and the mount does not; here the torso column takes up
    // the difference, since its lower end is hipZ and its upper end is fixed.
    double hipZ = 0.38 - 0.015 * std::abs(bobAll);
    // Slim torso column rising to the mount.
    Rod(m, V3{0, 0, hipZ}, V3{0, 0, MountZ - 0.06}, 0.05, 0.06, 10, k.metal);
    Shell(m, st, T(0.01, 0, MountZ - 0.06), 0.16, 0.22, 0.1, k.paint);
    m.Box(T(0, 0, MountZ - 0.015), 0.2, 0.2, 0.03, k.paint2);
    Shell(m, st, T(0, 0, hipZ), 0.14, 0.2, 0.08, k.paint2);
    m.Sphere(T(0.085, 0, MountZ - 0.07), 0.022, 8, k.lens);
    for (int s = -1; s <= 1; s += 2) {
        double fx, fz, bob;
        Gait(frame, 0.16, 0.08, fx, fz, bob, s);
        double y = 0.085 * s;
        V3 hip{0, y, hipZ};
        V3 foot{fx, y, 0.035 + fz};
        // Shorter parts than the metal legs, to suit the lower hip: 0.2 + 0.2 spans the standing
        // distance of 0.345 with the knee still bent.
        V3 knee = Knee(hip, foot, 0.2, 0.2, V3{1, 0, 0});
        if (st.round) {
            Rod(m, hip, knee, 0.04, 0.03, 10, k.paint);
            Rod(m, knee, foot, 0.03, 0.022, 10, k.paint);
        } else {
            Beam(m, hip, knee, 0.06, 0.065, V3{0, 1, 0}, k.paint);
            Beam(m, knee, foot, 0.045, 0.05, V3{0, 1, 0}, k.paint);
        }
        m.Sphere(T(knee.x, knee.y, knee.z), 0.034, 8, k.metal);
        m.Box(T(knee.x + 0.03, knee.y, knee.z), 0.02, 0.045, 0.05, k.accent);
        m.Box(T(0.0, 0.12 * s, hipZ + 0.02) * RX(0.3 * s), 0.1, 0.015, 0.08, k.paint);
        m.Sphere(T(hip.x, hip.y, hip.z), 0.038, 8, k.metal);
        m.Box(T(foot.x + 0.03, foot.y, foot.z - 0.02), 0.12, 0.06, 0.035, k.rubber);
    }
}

void Tracks(Mesh& m, int frame, const Style& st, const Mats& k) {
    // Frame 20 would give a phase of 1, a whole cleat spacing, which looks the same as 0. Sending
    // it to 0 with the resting frame therefore leaves no jump in the belt.
    double phase = (frame <= 0 || frame >= 20) ? 0 : (frame - 1) / 19.0;
    const double L = 0.78, R = 0.1, W = 0.15;
    for (int s = -1; s <= 1; s += 2) {
        double y = 0.25 * s;
        // Track: two end drums and the belt between them.
        for (int e = -1; e <= 1; e += 2) {
            // The turn lays the cylinder's z axis along +y, so it starts at the inner or outer
            // edge y - W/2 and fills the track's width.
            Xf x = T(e * (L / 2 - R), y - W / 2, R + 0.005) * RX(-Pi / 2);
            m.Cyl(x, R, R, W, 14, k.rubber);
        }
        m.Box(T(0, y, R + 0.005), L - 2 * R, W, 2 * R, k.rubber);
        // Cleats moving along the belt: one lap of 20 frames covers one cleat spacing.
        const double perim = 2 * (L - 2 * R) + 2 * Pi * R;
        const int cleats = 14;
        for (int c = 0; c < cleats; ++c) {
            // u is the distance along the belt from the front end of the top run. The branches cut
            // it into top, rear drum, bottom and front drum. With flat = 0.58 and a lap of about
            // 1.788, cleat 5 at phase 0 has u = 0.639, which is 0.059 past the top run, or 0.59
            // radians round the rear drum.
            double u = std::fmod((c + phase) * perim / cleats, perim);
            double flat = L - 2 * R;
            V3 p, n;
            if (u < flat) {  // top run, moving back
                p = {flat / 2 - u, y, 2 * R + 0.005};
                n = {0, 0, 1};
            } else if (u < flat + Pi * R) {
                double a = (u - flat) / R;
                p = {-flat / 2 - R * Sin(a), y, R + 0.005 + R * Cos(a)};
                n = {-Sin(a), 0, Cos(a)};
            } else if (u < 2 * flat + Pi * R) {
                double v = u - flat - Pi * R;
                p = {-flat / 2 + v, y, 0.005};
                n = {0, 0, -1};
            } else {
                double a = (u - 2 * flat - Pi * R) / R;
                p = {flat / 2 + R * Sin(a), y, R + 0.005 - R * Cos(a)};
                n = {Sin(a), 0, -Cos(a)};
            }
            // n points out of the belt, so the cleat stands on its surface. The side vector is n
            // turned a quarter in the xz plane, which lays the cleat's width along the belt on the
            // drums as well as on the flats.
            V3 c0 = p + n * 0.012;
            Beam(m, c0 - V3{0, W / 2 + 0.005, 0}, c0 + V3{0, W / 2 + 0.005, 0}, 0.025, 0.02, V3{n.z, 0, -n.x}, k.metal);
        }
        // Road wheel hubs on the outside, turning with the belt.
        for (int w = -1; w <= 1; ++w) {
            V3 c{w * 0.22, y + s * (W / 2 + 0.004), R + 0.005};
            Rod(m, c - V3{0, 0.004 * s, 0}, c + V3{0, 0.006 * s, 0}, 0.06, 0.06, 12, k.metal);
            // The bar makes half a turn per lap, after which it looks as it did at the start, so
            // the loop closes. Adding w sets the three hubs at different angles.
            double a = phase * 2 * Pi * 0.5 + w;
            Beam(m, c + V3{0.05 * Cos(a), 0.008 * s, 0.05 * Sin(a)}, c + V3{-0.05 * Cos(a), 0.008 * s, -0.05 * Sin(a)}, 0.004,
                 0.02, V3{0, 1, 0}, k.dark);
        }
        // Mudguard
        m.Box(T(0, y, 2 * R + 0.035), L - 0.04, W + 0.03, 0.025, k.paint2);
    }
    // Hull with a sloped glacis, then the turret ring up to the mount.
    std::vector<std::pair<double, double>> side = {{-0.36, 0.1}, {0.28, 0.1}, {0.4, 0.2}, {0.3, 0.34}, {-0.36, 0.34}};
    // This turn maps the profile's second coordinate to height and extrudes towards -y, so the
    // hull starts at y = 0.18 and ends at -0.18.
    Xf hx = T(0, 0.18, 0) * RX(Pi / 2);
    m.Prism(hx, side, 0.36, k.paint);
    m.Box(T(0.3, 0, 0.27), 0.04, 0.3, 0.03, k.accent);
    m.Box(T(-0.25, 0, 0.355), 0.16, 0.3, 0.03, k.paint2);
    m.Sphere(T(0.36, 0.12, 0.22), 0.025, 8, k.lens);
    m.Sphere(T(0.36, -0.12, 0.22), 0.025, 8, k.lens);
    Xf ring = T(-0.02, 0, 0.34);
    if (st.round)
        m.Cyl(ring, 0.2, 0.14, MountZ - 0.34, 18, k.paint);
    else
        m.Cyl(ring, 0.17, 0.15, MountZ - 0.34, 8, k.paint);
    m.Cyl(T(-0.02, 0, MountZ - 0.03), 0.15, 0.15, 0.03, 16, k.metal);
}

void Antigrav(Mesh& m, int frame, const Style& st, const Mats& k) {
    double ph = (frame <= 0 || frame >= 20) ? 0 : 2 * Pi * (frame - 1) / 19.0;
    // The whole disc rides on z0, between 0.278 and 0.322. The mount plate and the spot on the
    // ground do not use it and stay level.
    double bob = 0.022 * Sin(ph);
    double z0 = 0.3 + bob;
    // Disc: a lens of two frustums, a rim band and a dome, the column to the fixed mount plate.
    m.Cyl(T(0, 0, z0), 0.22, 0.36, 0.07, 28, k.paint2);
    m.Cyl(T(0, 0, z0 + 0.07), 0.36, 0.3, 0.035, 28, k.accent);
    m.Cyl(T(0, 0, z0 + 0.105), 0.3, 0.18, 0.08, 28, k.paint);
    // Starts 0.035 below the top of the upper frustum, so no gap opens between disc and column as
    // the disc bobs.
    Rod(m, V3{0, 0, z0 + 0.15}, V3{0, 0, MountZ - 0.02}, 0.09, 0.1, 16, k.metal);
    m.Cyl(T(0, 0, MountZ - 0.03), 0.14, 0.14, 0.03, 16, k.paint2);
    // Running lights around the rim, rotating one step per frame.
    for (int i = 0; i < 8; ++i) {
        // Over the cycle ph / 4 adds a quarter turn, which is two of the eight light spacings.
        // Since the colours alternate, each light then arrives where one of its own colour began.
        double a = 2 * Pi * i / 8 + ph / 4;
        m.Sphere(T(0.345 * Cos(a), 0.345 * Sin(a), z0 + 0.085), 0.022, 6, (i % 2) ? k.lens : k.glow);
    }
    // The glow beneath: an emitter ring, a cone of light and a bright spot on the ground.
    m.Torus(T(0, 0, z0 - 0.005), 0.15, 0.03, 20, k.glow);
    m.Cyl(T(0, 0, z0 - 0.02), 0.12, 0.12, 0.02, 20, k.glow);
    // The brightness depends on the frame, from 0.6 to 0.9 and twice per cycle, so the spot needs
    // a material of its own beside the shared glow.
    Mat spot{{0, 0, 0}, 0, 1, st.glow * (0.75 + 0.15 * Sin(ph * 2)), false, true};
    spot.dither = true;
    int beam = m.M(spot);
    m.Cyl(T(0, 0, 0.004), 0.2 + 0.02 * Sin(ph), 0.2 + 0.02 * Sin(ph), 0.003, 20, beam);
}

}  // namespace

Mesh Chassis(int kind, int frame, const Style& st) {
    Mesh m;
    // Must come before the builder, which takes these indices as given. Any kind other than 1 to 3
    // gets the hovering chassis.
    Mats k = MakeMats(m, st);
    switch (kind) {
        case 1: MetalLegs(m, frame, st, k); break;
        case 2: AndroidLegs(m, frame, st, k); break;
        case 3: Tracks(m, frame, st, k); break;
        default: Antigrav(m, frame, st, k); break;
    }
    return m;
}

namespace {

struct WMats {
    int body, dark, metal, barrel, plate, flash, flash2, hot;
};

WMats MakeWMats(Mesh& m, double flash, Col flashCol) {
    WMats k;
    k.body = m.M({Rgb(124, 128, 132), 0.35, 20, {}, false, false});
    k.dark = m.M({Rgb(58, 60, 66), 0.3, 16, {}, false, false});
    k.metal = m.M({Rgb(150, 154, 160), 0.7, 40, {}, false, false});
    k.barrel = m.M({Rgb(62, 64, 70), 0.6, 30, {}, false, false});
    // The flag set here, and left false on the other weapon materials, marks the plates that carry
    // the side colour.
    k.plate = m.M({Rgb(150, 150, 150), 0.3, 16, {}, true, false});
    // Flashes stay bright and shrink as they fade.
    double glow = 0.75 + 0.25 * flash;
    // The shared flash materials dim only from 1 to 0.75; the fading itself comes from the sizes
    // the weapons pass in.
    k.flash = m.M({{0, 0, 0}, 0, 1, flashCol * glow, false, true});
    k.flash2 = m.M({{0, 0, 0}, 0, 1, Lerp(flashCol, Col{1, 1, 0.9}, 0.7) * glow, false, true});
    k.hot = m.M({{0, 0, 0}, 0, 1, Col{1, 0.55, 0.2} * glow, false, true});
    return k;
}

// Falls with the square of the time left: 1 at frame 1, 0.25 at frame 7 and 0 from frame 13 on.
// Frame 0 and below mean at rest.
double Flash(int f) {
    if (f <= 0) return 0;
    double t = 1 - (f - 1) / 12.0;
    return t > 0 ? t * t : 0;
}
// Rises evenly to 1 at frame peak, then eases back over the next back frames. With peak 2 and back
// 6, frame 1 gives 0.5, frame 2 gives 1, frame 5 gives 0.5 and frame 8 gives 0.
double Recoil(int f, int peak, int back) {
    if (f <= 0) return 0;
    if (f <= peak) return double(f) / peak;
    double t = 1 - double(f - peak) / back;
    return t > 0 ? t : 0;
}

void FlashStar(Mesh& m, V3 at, double size, const WMats& k) {
    // Drops a flash too small to see, which also covers the resting size of 0. The cannon's star
    // is last drawn at frame 11, since frame 12 gives 0.26 / 144, about 0.0018.
    if (size <= 0.002) return;
    m.Sphere(T(at.x, at.y, at.z), size * 0.45, 10, k.flash2);
    for (int i = 0; i < 5; ++i) {
        double a = 2 * Pi * i / 5 + 0.3;
        // The spikes spread round +x in a forward cone, long and short by turns.
        V3 d = Norm(V3{1.0, 0.7 * Cos(a), 0.7 * Sin(a)});
        Rod(m, at, at + d * size * (i % 2 ? 0.9 : 1.4), size * 0.18, 0, 6, k.flash);
    }
}

// The fixed turret base every weapon sits on, with the side-colour plates.
void Base(Mesh& m, const WMats& k, double r, double sx, double sy, double h) {
    m.Cyl(T(0, 0, 0), r, r * 0.95, 0.04, 16, k.dark);
    m.Box(T(-0.02, 0, 0.04 + h / 2), sx, sy, h, k.body);
    // The plates sit 0.001 inside the body and stand 0.009 out of it, so no two faces share a
    // plane and flicker.
    m.Box(T(-0.02, sy / 2 + 0.004, 0.04 + h * 0.45), sx * 0.62, 0.01, h * 0.5, k.plate);
    m.Box(T(-0.02, -sy / 2 - 0.004, 0.04 + h * 0.45), sx * 0.62, 0.01, h * 0.5, k.plate);
    m.Box(T(-0.02 - sx * 0.28, 0, 0.04 + h + 0.004), sx * 0.3, sy * 0.8, 0.01, k.plate);
}

}  // namespace

// f counts frames since the shot; at 0 or below the weapon is at rest. Kinds 6 and up have no
// moving parts and look the same for every f.
Mesh Weapon(int kind, int f) {
    Mesh m;
    Col fc = kind == 3 ? Rgb(255, 70, 90) : kind == 4 ? Rgb(110, 255, 80) : Rgb(255, 190, 60);
    WMats k = MakeWMats(m, Flash(f), fc);
    double fl = Flash(f);
    switch (kind) {
        case 1: {  // twin-barrel machine gun, barrels kick in turn
            Base(m, k, 0.11, 0.2, 0.15, 0.1);
            for (int s = -1; s <= 1; s += 2) {
                // Odd frames push back the barrel on +y, even frames the one on -y, up to frame
                // 11. The barrel that is forward is the one that flashes, so at frame 1 the fire
                // is on -y.
                double rc = (f > 0 && f < 12 && ((f + (s > 0)) % 2 == 0)) ? 0.035 : 0.0;
                double y = 0.035 * s;
                Rod(m, V3{0.06 - rc, y, 0.1}, V3{0.4 - rc, y, 0.1}, 0.017, 0.017, 8, k.barrel);
                Rod(m, V3{0.33 - rc, y, 0.1}, V3{0.4 - rc, y, 0.1}, 0.024, 0.024, 8, k.dark);
                // The added 0.4 keeps the last shots visible: at frame 11 the flash strength is
                // only 0.028, yet the star still has a size of about 0.056.
                if (f > 0 && f < 12 && rc == 0) FlashStar(m, V3{0.43, y, 0.1}, 0.13 * (0.4 + fl), k);
            }
            m.Box(T(0.02, -0.1, 0.09), 0.1, 0.05, 0.06, k.dark);  // ammo box
            m.Box(T(0.02, -0.129, 0.09), 0.08, 0.008, 0.045, k.plate);  // it covers that side's plate
            m.Box(T(0.08, 0, 0.15), 0.1, 0.05, 0.03, k.metal);
            break;
        }
        case 2: {  // thick cannon with a muzzle brake
            // Barrel, collar and brake all subtract rc and slide as one. At full recoil the
            // barrel's rear end moves from 0.12 to 0.03, inside the fixed housing.
            double rc = 0.09 * Recoil(f, 1, 7);
            Base(m, k, 0.14, 0.28, 0.22, 0.12);
            std::vector<std::pair<double, double>> prof = {{-0.14, 0.04}, {0.1, 0.04}, {0.16, 0.09}, {0.1, 0.16}, {-0.14, 0.16}};
            m.Prism(T(0, 0.11, 0) * RX(Pi / 2), prof, 0.22, k.body);
            Rod(m, V3{0.12 - rc, 0, 0.1}, V3{0.47 - rc, 0, 0.1}, 0.04, 0.035, 14, k.barrel);
            Rod(m, V3{0.1 - rc, 0, 0.1}, V3{0.18 - rc, 0, 0.1}, 0.055, 0.05, 14, k.dark);
            m.Box(T(0.48 - rc, 0, 0.1), 0.06, 0.1, 0.06, k.dark);
            FlashStar(m, V3{0.55, 0, 0.1}, 0.26 * fl, k);
            break;
        }
        case 3: {  // laser: slim emitter with cooling rings and a glowing lens
            double rc = 0.02 * Recoil(f, 1, 3);
            Base(m, k, 0.11, 0.18, 0.16, 0.09);
            m.Sphere(T(0.0, 0, 0.12) * S(1.3, 1, 0.8), 0.08, 16, k.body);
            // The round body hides the base's plates: plates of its own stand proud of it, so the
            // side reads in every heading.
            for (int s = -1; s <= 1; s += 2) m.Box(T(-0.03, 0.088 * s, 0.115), 0.13, 0.012, 0.08, k.plate);
            m.Box(T(-0.05, 0, 0.18), 0.08, 0.09, 0.014, k.plate);
            Rod(m, V3{0.05 - rc, 0, 0.12}, V3{0.38 - rc, 0, 0.12}, 0.025, 0.02, 10, k.metal);
            for (int i = 0; i < 3; ++i) m.Torus(T(0.14 + 0.07 * i - rc, 0, 0.12) * RY(Pi / 2), 0.03, 0.011, 12, k.dark);
            // Made per call because its emission follows the shot, from 0.45 at rest to 1 at frame
            // 1.
            int lens = m.M({Rgb(120, 20, 30), 0.9, 50, Rgb(255, 60, 80) * (0.45 + 0.55 * fl), false, true});
            m.Sphere(T(0.4 - rc, 0, 0.12), 0.035, 12, lens);
            if (fl > 0) {
                // Big enough that a firing laser reads at a glance next to an idle one.
                m.Sphere(T(0.42, 0, 0.12), 0.025 + 0.045 * fl, 12, k.flash2);
                // Four diagonal spikes and one forward, all scaled by the flash strength, shrink
                // back into the muzzle together.
                for (int i = 0; i < 4; ++i) {
                    double a = Pi / 4 + Pi / 2 * i;
                    Rod(m, V3{0.42, 0, 0.12}, V3{0.42, 0.13 * fl * Cos(a), 0.12 + 0.13 * fl * Sin(a)}, 0.014, 0, 6, k.flash);
                }
                Rod(m, V3{0.42, 0, 0.12}, V3{0.42 + 0.26 * fl, 0, 0.12}, 0.02, 0, 6, k.flash2);
            }
            break;
        }
        case 4: {  // nuke thrower: short fat flared muzzle and a glowing canister
            // Peaks at frame 2 rather than 1, a slower kick than the cannon's.
            double rc = 0.06 * Recoil(f, 2, 6);
            Base(m, k, 0.13, 0.24, 0.2, 0.11);
            Rod(m, V3{0.08 - rc, 0, 0.11}, V3{0.34 - rc, 0, 0.11}, 0.055, 0.085, 14, k.barrel);
            Rod(m, V3{0.3 - rc, 0, 0.11}, V3{0.35 - rc, 0, 0.11}, 0.092, 0.092, 14, k.dark);
            int glow = m.M({Rgb(40, 90, 30), 0.5, 20, Rgb(90, 255, 60) * (0.5 + 0.5 * fl), false, false});
            Rod(m, V3{-0.13, -0.06, 0.2}, V3{-0.13, 0.06, 0.2}, 0.05, 0.05, 12, k.metal);
            // Only a narrow band glows: a whole green canister on top outshone the side colour
            // and made every nuke thrower look like side 3's.
            Rod(m, V3{-0.13, -0.014, 0.2}, V3{-0.13, 0.014, 0.2}, 0.054, 0.054, 12, glow);
            int haz = m.M({Rgb(230, 190, 30), 0.3, 16, {}, false, false});
            m.Box(T(0.2 - rc, 0, 0.17), 0.06, 0.03, 0.02, haz);
            m.Box(T(0.0, 0, 0.154), 0.07, 0.14, 0.01, k.plate);  // the canister hides the base's top plate
            FlashStar(m, V3{0.42, 0, 0.11}, 0.24 * fl, k);
            break;
        }
        case 5: {  // rocket pod: six tubes, red warheads; the pod stays put, the launch shows as fire
            Base(m, k, 0.12, 0.16, 0.14, 0.06);
            // Tips the pod nose up by about 7 degrees. Parts multiplied onto pod are given in its
            // own axes and tilt with it.
            Xf pod = T(0.02, 0, 0.15) * RY(-0.12);
            m.Box(pod, 0.3, 0.24, 0.15, k.body);
            m.Box(pod * T(-0.02, 0.124, 0), 0.2, 0.01, 0.09, k.plate);
            m.Box(pod * T(-0.02, -0.124, 0), 0.2, 0.01, 0.09, k.plate);
            m.Box(pod * T(-0.06, 0, 0.079), 0.14, 0.2, 0.01, k.plate);
            int war = m.M({Rgb(200, 40, 30), 0.4, 20, {}, false, false});
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j) {
                    double y = -0.075 + 0.075 * i, z = -0.035 + 0.07 * j;
                    // The upper middle tube, at y = 0 and z = 0.035 in the pod. The star below
                    // uses the same spot, so both must change together. Its warhead stays missing
                    // for every f above 0, even after the fire is gone.
                    bool fired = f > 0 && i == 1 && j == 1;
                    Xf tube = pod * T(0.151, y, z) * RY(Pi / 2);
                    m.Cyl(tube, 0.028, 0.028, 0.01, 10, k.dark);
                    if (!fired) m.Cyl(pod * T(0.16, y, z) * RY(Pi / 2), 0.022, 0, 0.04, 8, war);
                }
            if (fl > 0) {
                FlashStar(m, pod.P(V3{0.2, 0, 0.035}), 0.18 * fl, k);
                m.Sphere(pod * T(-0.2, 0, 0.0), 0.05 + 0.05 * fl, 10, k.hot);
            }
            break;
        }
        case 6: {  // A-bomb: a marked warhead on a cradle
            m.Cyl(T(0, 0, 0), 0.1, 0.09, 0.04, 12, k.dark);
            m.Box(T(0, 0, 0.06), 0.1, 0.14, 0.04, k.metal);
            // Mid grey: the dark shell it had vanished into the olive chassis.
            int shell = m.M({Rgb(135, 140, 135), 0.4, 20, {}, false, false});
            int yel = m.M({Rgb(240, 200, 30), 0.35, 20, {}, false, false});
            int blk = m.M({Rgb(20, 20, 20), 0.2, 10, {}, false, false});
            Rod(m, V3{-0.2, 0, 0.14}, V3{0.16, 0, 0.14}, 0.07, 0.07, 16, shell);
            m.Cyl(T(0.16, 0, 0.14) * RY(Pi / 2), 0.07, 0.0, 0.13, 16, shell);
            m.Sphere(T(-0.2, 0, 0.14) * S(0.5, 1, 1), 0.07, 14, shell);
            Rod(m, V3{-0.06, 0, 0.14}, V3{0.04, 0, 0.14}, 0.074, 0.074, 16, yel);
            for (int i = 0; i < 3; ++i) {
                double a = 2 * Pi * i / 3 + Pi / 2;
                Xf x = T(-0.01, 0, 0.14) * RX(a);
                // Read from the right: pushed out to the band's surface, then turned about the
                // bomb's long axis, then moved to the bomb. The fins are placed the same way.
                m.Box(x * T(0, 0, 0.074), 0.035, 0.04, 0.006, blk);
            }
            for (int i = 0; i < 4; ++i) {
                double a = Pi / 4 + Pi / 2 * i;
                Xf x = T(-0.26, 0, 0.14) * RX(a);
                m.Box(x * T(0, 0, 0.08), 0.08, 0.01, 0.07, yel);
            }
            break;
        }
        case 7: {  // electronics: small antenna box with a dish
            int led = m.M({{0, 0, 0}, 0, 1, Rgb(80, 255, 100), false, true});
            m.Box(T(-0.04, 0, 0.035), 0.16, 0.12, 0.07, k.dark);
            m.Box(T(-0.04, 0, 0.075), 0.14, 0.1, 0.012, k.metal);
            Rod(m, V3{-0.09, 0.03, 0.07}, V3{-0.09, 0.03, 0.3}, 0.007, 0.004, 6, k.metal);
            m.Sphere(T(-0.09, 0.03, 0.3), 0.012, 6, led);
            m.Cyl(T(0.02, -0.02, 0.12) * RY(-1.0), 0.055, 0.01, 0.03, 12, k.body);
            Rod(m, V3{0.02, -0.02, 0.08}, V3{0.02, -0.02, 0.12}, 0.008, 0.008, 6, k.metal);
            m.Sphere(T(0.04, 0.05, 0.08), 0.012, 6, led);
            break;
        }
        default: {  // biochip: a glowing hexagonal cell with gold pins
            std::vector<std::pair<double, double>> hex;
            for (int i = 0; i < 6; ++i) hex.push_back({0.09 * Cos(Pi / 3 * i), 0.09 * Sin(Pi / 3 * i)});
            int gold = m.M({Rgb(220, 170, 60), 0.8, 40, {}, false, false});
            int core = m.M({Rgb(20, 80, 60), 0.9, 50, Rgb(60, 255, 170), false, false});
            m.Prism(T(0, 0, 0.0), hex, 0.03, k.dark);
            std::vector<std::pair<double, double>> hex2;
            for (auto [x, y] : hex) hex2.push_back({x * 0.62, y * 0.62});
            m.Prism(T(0, 0, 0.03), hex2, 0.03, core);
            for (int i = 0; i < 6; ++i) {
                // Half a step off the corners puts each pin at the middle of an edge. The edge
                // lies 0.078 from the centre, so a pin starting at 0.075 is rooted just inside the
                // slab.
                double a = Pi / 3 * i + Pi / 6;
                Beam(m, V3{0.075 * Cos(a), 0.075 * Sin(a), 0.015}, V3{0.12 * Cos(a), 0.12 * Sin(a), 0.005}, 0.014, 0.01,
                     V3{-Sin(a), Cos(a), 0}, gold);
            }
            break;
        }
    }
    return m;
}

Mesh Car(int kind, bool lit) {
    Mesh m;
    static const Col paints[5] = {Rgb(170, 40, 36), Rgb(40, 90, 170), Rgb(210, 190, 60), Rgb(220, 220, 215), Rgb(70, 110, 60)};
    // Kinds count from 1, and those above 5 reuse the colours with the default body: kind 6 is
    // painted like kind 1.
    Col paint = paints[(kind - 1) % 5];
    int body = m.M({paint, 0.5, 30, {}, false, false});
    int glass = m.M({Rgb(40, 60, 80), 0.9, 60, {}, false, false});
    int tyre = m.M({Rgb(24, 24, 24), 0.05, 4, {}, false, false});
    int trim = m.M({Rgb(160, 160, 165), 0.6, 30, {}, false, false});
    int lamp = m.M({{0, 0, 0}, 0, 1, Rgb(255, 240, 190), false, true});
    // Sizes of the plain car, replaced below by kind. A cabH of 0 means no separate cab and
    // selects the window band further down.
    double L = 0.42, W = 0.2, H = 0.09, cabL = 0.22, cabH = 0.08, cabX = -0.02;
    switch (kind) {
        case 2: L = 0.46, W = 0.22, H = 0.17, cabL = 0.0, cabH = 0; break;        // van
        case 3: L = 0.6, W = 0.22, H = 0.1, cabL = 0.14, cabH = 0.1, cabX = 0.2; break;  // truck
        case 4: L = 0.7, W = 0.22, H = 0.2, cabL = 0, cabH = 0; break;           // bus
        case 5: L = 0.38, W = 0.21, H = 0.1, cabL = 0.16, cabH = 0.08, cabX = -0.04; break;  // jeep
        default: break;
    }
    double wz = 0.045;
    m.Box(T(0, 0, wz + H / 2), L, W, H, body);
    if (cabH > 0) {
        m.Box(T(cabX, 0, wz + H + cabH / 2), cabL, W * 0.9, cabH, kind == 5 ? trim : body);
        m.Box(T(cabX + cabL / 2 + 0.002, 0, wz + H + cabH / 2), 0.006, W * 0.78, cabH * 0.7, glass);
        m.Box(T(cabX, W * 0.45 + 0.002, wz + H + cabH / 2), cabL * 0.8, 0.006, cabH * 0.65, glass);
        m.Box(T(cabX, -W * 0.45 - 0.002, wz + H + cabH / 2), cabL * 0.8, 0.006, cabH * 0.65, glass);
    } else {
        // windows band round a tall body
        m.Box(T(0.03, W / 2 + 0.002, wz + H * 0.72), L * 0.8, 0.006, H * 0.3, glass);
        m.Box(T(0.03, -W / 2 - 0.002, wz + H * 0.72), L * 0.8, 0.006, H * 0.3, glass);
        m.Box(T(L / 2 + 0.002, 0, wz + H * 0.7), 0.006, W * 0.8, H * 0.35, glass);
    }
    if (kind == 3) m.Box(T(-0.1, 0, wz + H + 0.06), 0.36, W, 0.12, trim);  // cargo box
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            Xf x = T(sx * (L / 2 - 0.08), sy * (W / 2) - 0.02, wz) * RX(-Pi / 2);
            // The height of the axle equals the wheel's radius, so the tyres just touch z = 0. The
            // two y offsets make the 0.04 wide tyre stand 0.005 out of the body on either side.
            m.Cyl(T(sx * (L / 2 - 0.08), sy * (W / 2) + (sy < 0 ? -0.005 : -0.035), wz) * RX(-Pi / 2), wz, wz, 0.04, 10, tyre);
            (void)x;
        }
    m.Box(T(L / 2 + 0.003, W * 0.33, wz + H * 0.5), 0.006, 0.04, 0.025, lamp);
    m.Box(T(L / 2 + 0.003, -W * 0.33, wz + H * 0.5), 0.006, 0.04, 0.025, lamp);
    // The headlamps above are drawn either way; only the parts below depend on lit.
    if (!lit) return m;
    // Tail lamps, and the headlamps' light on the road ahead (every other pixel, as a glow).
    int tail = m.M({{0, 0, 0}, 0, 1, Rgb(255, 40, 30), false, true});
    m.Box(T(-L / 2 - 0.003, W * 0.36, wz + H * 0.55), 0.006, 0.035, 0.022, tail);
    m.Box(T(-L / 2 - 0.003, -W * 0.36, wz + H * 0.55), 0.006, 0.035, 0.022, tail);
    int pool = m.M({{0, 0, 0}, 0, 1, Rgb(255, 250, 215), false, true, true});
    // Lies 0.002 above the road so the two do not coincide, and widens from 0.42 to 0.55 of W on
    // each side as it leaves the bumper.
    m.Quad(T(0, 0, 0.002), V3{L / 2 + 0.01, -W * 0.42, 0}, V3{L / 2 + 0.15, -W * 0.55, 0}, V3{L / 2 + 0.15, W * 0.55, 0},
           V3{L / 2 + 0.01, W * 0.42, 0}, pool);
    return m;
}

}  // namespace art
