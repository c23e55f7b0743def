// foot1.dxg, foot2.dxg, GUN.dxg and colors.dxg.
#include <string>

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
