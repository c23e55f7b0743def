// foot1.dxg, foot2.dxg, GUN.dxg and colors.dxg.
#include <string>
#include <vector>

#include "lists.h"
#include "models.h"

namespace art {

Col SideColour(int side) {
    // Blue, red, green, yellow, violet, orange: hue and value both differ.
    static const Col c[7] = {Rgb(128, 128, 128), Rgb(40, 110, 255), Rgb(215, 20, 45), Rgb(40, 190, 60),
                             Rgb(255, 240, 70), Rgb(160, 60, 220), Rgb(255, 128, 0)};
    return (side >= 1 && side <= 6) ? c[side] : c[0];
}

namespace {

const char* ChassisName(int k) {
    static const char* n[5] = {"", "metal legs", "android legs", "tracks", "antigrav"};
    return n[k];
}
const char* WeaponName(int k) {
    static const char* n[9] = {"", "machine gun", "cannon", "laser", "nuke thrower", "rockets", "A-bomb", "electronics", "biochip"};
    return n[k];
}

Items BuildFoot(int skin, int threads) {
    Items out(672);
    const Style& st = SkinStyle(skin);
    ParallelFor(672, threads, [&](int i) {
        int kind = i / 168 + 1, heading = (i % 168) / 21 + 1, frame = i % 21;
        Mesh m;
        m.Append(Chassis(kind, frame, st), RZ(HeadingYaw(heading)));
        View v;
        v.w = v.h = 200;
        v.ax = 100;
        v.ay = 159;
        Pic p = Resolve(Draw(m, v), m, v);
        out[size_t(i)] = ToImage(std::string(ChassisName(kind)) + " h" + std::to_string(heading) + " f" + std::to_string(frame), p);
    });
    return out;
}

View GunView() {
    View v;
    v.w = v.h = 100;
    v.ax = 50;
    v.ay = 70;
    v.groundShadow = false;
    return v;
}

// What a shot leaves at the muzzle once the flash has gone: smoke that drifts out and rises, heat
// that shimmers over the barrel, and for the laser its beam. Drawn in 2D over the rendered weapon
// so that frames 13 to 19 carry the shot through to the idle frame. Smoke is a dithered veil (the
// pictures are colour-keyed), thinning to a trace by frame 19.
struct Puffs {
    int count;
    int firstBirth, lastBirth;
    double r0, r1, life, drift, rise, density;
    Col colour;
};

const Puffs& PuffsOf(int kind, bool back) {
    static const Puffs mg{9, 1, 11, 1.8, 6.5, 16, 4, 0.7, 1.0, Rgb(196, 194, 186)};
    static const Puffs cannon{10, 1, 6, 3.0, 12.5, 20, 6, 0.9, 1.1, Rgb(150, 146, 140)};
    static const Puffs laser{5, 3, 8, 1.6, 5.5, 16, 3, 0.6, 0.8, Rgb(216, 190, 200)};
    static const Puffs nuke{8, 1, 6, 2.6, 10.0, 20, 5, 0.8, 1.05, Rgb(146, 166, 132)};
    static const Puffs front{6, 1, 5, 2.0, 7.5, 19, 5, 0.7, 1.0, Rgb(204, 202, 196)};
    static const Puffs rear{9, 1, 7, 2.6, 10.5, 20, 6, 0.8, 1.1, Rgb(196, 194, 188)};
    switch (kind) {
        case 1: return mg;
        case 2: return cannon;
        case 3: return laser;
        case 4: return nuke;
        default: return back ? rear : front;
    }
}

struct Muzzle {
    double x, y;    // screen position in the picture
    double dx, dy;  // unit screen direction the shot leaves in
    bool front;     // nearer the viewer than the mount: its smoke covers the weapon
};

Muzzle MuzzleOf(const View& v, double yaw, V3 local, V3 forward) {
    Xf r = RZ(yaw);
    V3 a = r.P(local), b = r.P(local + forward * 0.2);
    Muzzle m{};
    double bx, by;
    Project(v, a, m.x, m.y);
    Project(v, b, bx, by);
    double l = Sqrt((bx - m.x) * (bx - m.x) + (by - m.y) * (by - m.y));
    m.dx = l > 0 ? (bx - m.x) / l : 1;
    m.dy = l > 0 ? (by - m.y) / l : 0;
    m.front = a.x + a.y > 0.02;
    return m;
}

void SmokeAt(Pic& p, const Muzzle& mz, const Puffs& k, int frame, uint32_t seed) {
    struct Puff {
        double x, y, r, d;
    };
    std::vector<Puff> live;
    for (int i = 0; i < k.count; ++i) {
        double birth = k.firstBirth + (k.lastBirth - k.firstBirth) * double(i) / std::max(1, k.count - 1);
        double age = frame - birth;
        if (age < 0) continue;
        double t = age / k.life;
        if (t >= 1) continue;
        double j1 = Rand01(seed, uint32_t(i), 1) - 0.5, j2 = Rand01(seed, uint32_t(i), 2) - 0.5;
        double out = k.drift * (0.5 + 0.5 * Rand01(seed, uint32_t(i), 3)) * (1 - 1 / (1 + age * 0.45));
        // Sideways spread across the line of fire, and a rise that grows as the puff slows.
        double side = j1 * (1.5 + age * 0.6);
        Puff q;
        q.x = mz.x + mz.dx * out - mz.dy * side + j2 * 1.5;
        q.y = mz.y + mz.dy * out + mz.dx * side - k.rise * age - age * age * 0.02;
        q.r = k.r0 + (k.r1 - k.r0) * Sqrt(Clamp(t));
        q.d = k.density * 1.3 * (1 - t) * (age < 1 ? 0.7 : 1.0);
        // The picture ends where the rules stop it: a cloud pushed against its edge gathers
        // there instead of being cut off.
        q.x = Clamp(q.x, q.r + 1, p.w - q.r - 1);
        q.y = std::max(q.y, q.r + 1);
        live.push_back(q);
    }
    if (live.empty()) return;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            double px = x + 0.5, py = y + 0.5, dens = 0, lit = 0;
            for (const Puff& q : live) {
                double ex = px - q.x, ey = py - q.y, dd = (ex * ex + ey * ey) / (q.r * q.r);
                if (dd >= 1) continue;
                double w = q.d * (1 - dd);
                if (w > dens) dens = w, lit = Clamp(0.5 - (ex + ey) / (2.8 * q.r));
            }
            if (dens <= 0) continue;
            double n = Noise2(px / 2.6 + frame * 0.35, py / 2.6 - frame * 0.5, seed + 7);
            dens *= 0.6 + 0.8 * n;
            if (dens <= Bayer(x, y)) continue;
            if (p.isOn(x, y) && !mz.front) continue;
            p.set(x, y, k.colour * (0.78 + 0.34 * lit));
        }
}

// Hot air over the muzzle: thin wavering strands that bend the light; a few pale pixels each.
void ShimmerAt(Pic& p, const Muzzle& mz, int frame, double strength, uint32_t seed) {
    double s = strength * Clamp(1.1 - frame / 21.0);
    if (s <= 0) return;
    for (int strand = -1; strand <= 1; ++strand)
        for (int up = 1; up <= 15; ++up) {
            double y = mz.y - up;
            double x = mz.x + strand * 2.2 + 1.3 * Sin(up * 0.75 + frame * 1.4 + strand * 2.0);
            int ix = int(std::floor(x)), iy = int(std::floor(y));
            if (!p.in(ix, iy)) continue;
            double fade = s * (1 - up / 16.0);
            if (fade * 0.9 <= Bayer(ix + int(seed % 4), iy)) continue;
            Col under = p.isOn(ix, iy) ? p.at(ix, iy) : Rgb(150, 140, 128);
            p.set(ix, iy, Lerp(under, Rgb(236, 226, 206), 0.45));
        }
}

// The laser's beam along its line of fire to the edge of the picture: a white core in a red glow.
void BeamFrom(Pic& p, const Muzzle& mz, int frame) {
    double b = frame <= 5 ? 1.0 : Clamp(1 - (frame - 5) / 5.0);
    if (b <= 0) return;
    double core = 0.45 + 0.5 * b, glow = 0.9 + 1.3 * b;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            double ex = x + 0.5 - mz.x, ey = y + 0.5 - mz.y;
            double along = ex * mz.dx + ey * mz.dy, across = std::abs(ey * mz.dx - ex * mz.dy);
            if (along < 0.5 || across > glow) continue;
            // The beam's far part fades as it dies, the end nearest the lens last.
            if (b < 1 && along > 90 * b) continue;
            bool inCore = across <= core;
            if (p.isOn(x, y) && !mz.front && !inCore) continue;
            Col c = inCore ? Lerp(Rgb(255, 120, 140), Rgb(255, 244, 246), b) : Rgb(255, 40, 70) * (0.7 + 0.3 * b);
            p.set(x, y, c);
        }
}

void Afterglow(Pic& p, const View& v, int kind, int heading, int frame) {
    if (kind < 1 || kind > 5 || frame <= 0) return;
    double yaw = HeadingYaw(heading);
    uint32_t seed = uint32_t(kind * 37 + heading);
    switch (kind) {
        case 1: {
            Muzzle mz = MuzzleOf(v, yaw, V3{0.43, 0, 0.1}, V3{1, 0, 0});
            SmokeAt(p, mz, PuffsOf(1, false), frame, seed);
            ShimmerAt(p, mz, frame, 0.7, seed);
            break;
        }
        case 2: {
            Muzzle mz = MuzzleOf(v, yaw, V3{0.55, 0, 0.1}, V3{1, 0, 0});
            SmokeAt(p, mz, PuffsOf(2, false), frame, seed);
            ShimmerAt(p, MuzzleOf(v, yaw, V3{0.36, 0, 0.14}, V3{1, 0, 0}), frame, 0.9, seed);
            break;
        }
        case 3: {
            Muzzle mz = MuzzleOf(v, yaw, V3{0.43, 0, 0.12}, V3{1, 0, 0});
            BeamFrom(p, mz, frame);
            if (frame >= 4) SmokeAt(p, mz, PuffsOf(3, false), frame, seed);
            ShimmerAt(p, mz, frame, 1.0, seed);
            break;
        }
        case 4: {
            Muzzle mz = MuzzleOf(v, yaw, V3{0.4, 0, 0.11}, V3{1, 0, 0});
            SmokeAt(p, mz, PuffsOf(4, false), frame, seed);
            ShimmerAt(p, mz, frame, 0.8, seed);
            break;
        }
        default: {
            // The pod's transform in the weapon model: the rocket leaves at the front, the blast
            // at the back.
            Xf pod = T(0.02, 0, 0.15) * RY(-0.12);
            V3 fwd = pod.D(V3{1, 0, 0});
            SmokeAt(p, MuzzleOf(v, yaw, pod.P(V3{0.2, 0, 0.035}), fwd), PuffsOf(5, false), frame, seed);
            SmokeAt(p, MuzzleOf(v, yaw, pod.P(V3{-0.2, 0, 0.0}), -fwd), PuffsOf(5, true), frame, seed + 1);
            break;
        }
    }
}

}  // namespace

Items BuildFoot1(int threads) { return BuildFoot(1, threads); }
Items BuildFoot2(int threads) { return BuildFoot(2, threads); }

Items BuildGuns(int threads) {
    Items out(824);
    ParallelFor(824, threads, [&](int i) {
        int kind, heading, frame;
        if (i < 800) {
            kind = i / 160 + 1;
            heading = (i % 160) / 20 + 1;
            frame = i % 20;
        } else {
            kind = 6 + (i - 800) / 8;
            heading = (i - 800) % 8 + 1;
            frame = 0;
        }
        Mesh m;
        m.Append(Weapon(kind, frame), RZ(HeadingYaw(heading)));
        View v = GunView();
        Pic p = Resolve(Draw(m, v), m, v);
        Afterglow(p, v, kind, heading, frame);
        std::string name = std::string(WeaponName(kind)) + " h" + std::to_string(heading);
        if (kind <= 5) name += " f" + std::to_string(frame);
        out[size_t(i)] = ToImage(name, p);
    });
    return out;
}

Items BuildColours(int threads) {
    Items out(240);
    // One render per weapon and heading; the six sides recolour its plates.
    ParallelFor(40, threads, [&](int j) {
        int kind = j / 8 + 1, heading = j % 8 + 1;
        Mesh m;
        m.Append(Weapon(kind, 0), RZ(HeadingYaw(heading)));
        View v = GunView();
        Render r = Draw(m, v);
        for (int side = 1; side <= 6; ++side) {
            Pic p = ResolveMarks(r, m, v, SideColour(side));
            size_t idx = size_t((kind - 1) * 48 + (side - 1) * 8 + heading - 1);
            out[idx] = ToImage(std::string(WeaponName(kind)) + " side " + std::to_string(side) + " h" + std::to_string(heading), p);
        }
    });
    return out;
}

}  // namespace art
