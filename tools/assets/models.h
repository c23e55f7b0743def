// Models shared by several lists: the four chassis, the weapons and equipment, and the helpers
// that build limbs and rods between two points.
#pragma once

#include "render3d.h"

namespace art {

// A box from a to b (its length axis), `w` wide along `side`, `d` deep along the third axis.
void Beam(Mesh& m, V3 a, V3 b, double w, double d, V3 side, int mat);
// A cylinder (or frustum) from a to b.
void Rod(Mesh& m, V3 a, V3 b, double r0, double r1, int seg, int mat, bool caps = true);
// Knee of a two-bone limb from hip to foot, bending towards `bend`.
V3 Knee(V3 hip, V3 foot, double l1, double l2, V3 bend);

// Yaw of screen heading 1..8 (1 down-left, 2 left, ... 8 down) for a model facing +x.
double HeadingYaw(int heading);

struct Style {
    Col paint, paint2, metal, rubber, accent, lens, glow;
    bool round;
};
const Style& SkinStyle(int skin);  // 1 standard, 2 new

// Chassis 1..4 (metal legs, android legs, tracks, antigrav), frame 0..20, facing +x, ground at z 0,
// the mount plate at z = MountZ.
constexpr double MountZ = 39.0 / 57.6;
constexpr double MountStep = 15.0 / 57.6;
Mesh Chassis(int kind, int frame, const Style& st);

// Weapons 1..5 with firing frame 0..19, 6 the A-bomb, 7 electronics, 8 biochip; origin at the mount
// point, facing +x. Side-colour plates are `mark` materials.
Mesh Weapon(int kind, int frame);

// Small wrecks and props reuse these; a car that is not `lit` has no tail lamps or headlamp light.
Mesh Car(int kind, bool lit = true);

// A factory hall; product 1..12 adds the product's model on a plinth as the hall's sign.
Mesh FactoryHall(int product);

}  // namespace art
