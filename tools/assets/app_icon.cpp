/*
 * Composes one 512-pixel picture of a robot on a rounded badge and reduces it to each icon size.
 * RenderMaster layers rim, steel, robot body and side marks, in that order, and takes the alpha
 * from the badge's outline alone. BuildAppIcons renders this once and passes it to ShrinkSquare
 * for each size. Colours are stored without alpha multiplied in, so the averaging has to weight
 * them by it.
 */
#include "app_icon.h"

#include <algorithm>
#include <cmath>

#include "lists.h"
#include "models.h"

namespace art {

namespace {

constexpr int Master = 512;

// Coverage of a rounded square (corner radius r) at a pixel, 4 x 4 samples.
double BadgeCoverage(int x, int y, double inset, double r) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            double lo = inset + r, hi = Master - inset - r;
            double dx = std::max({lo - px, 0.0, px - hi}), dy = std::max({lo - py, 0.0, py - hi});
            if (dx * dx + dy * dy <= r * r) ++hits;
        }
    return hits / 16.0;
}

uint8_t Byte(double v) { return uint8_t(std::clamp(int(std::lround(v * 255)), 0, 255)); }

tv::RgbaImage RenderMaster() {
    // Tracks and a cannon read at any size; heading 7 shows it three-quarter on.
    Mesh m;
    double yaw = HeadingYaw(7);
    // Chassis and cannon share one yaw, which keeps the barrel in line with the tracks.
    m.Append(Chassis(3, 0, SkinStyle(1)), RZ(yaw));
    m.Append(Weapon(2, 0), T(0, 0, MountZ) * RZ(yaw));
    View v;
    v.w = v.h = Master;
    v.ax = Master * 0.46;
    v.ay = Master * 0.70;
    v.ss = 2;
    v.scale = 100.0 / Master;
    v.groundShadow = false;
    Render r = Draw(m, v);
    Pic body = Resolve(r, m, v);
    Pic marks = ResolveMarks(r, m, v, SideColour(1));

    tv::RgbaImage img;
    img.width = img.height = Master;
    img.rgba.assign(size_t(Master) * Master * 4, 0);
    const Col rim = SideColour(1), top = Rgb(92, 104, 116), bottom = Rgb(38, 44, 52);
    for (int y = 0; y < Master; ++y)
        for (int x = 0; x < Master; ++x) {
            double outer = BadgeCoverage(x, y, 8, 96), inner = BadgeCoverage(x, y, 30, 76);
            // Pixels off the badge stay transparent black, even where the robot would reach over
            // the edge.
            if (outer <= 0) continue;
            // The inner outline blends rim into steel: at 0 the pixel is rim colour at 0.8, at 1
            // it is all steel, and at 0.5 it is half steel and half rim at 0.9.
            Col c = Lerp(rim * 0.8, rim, inner);
            if (inner > 0) c = Lerp(c, Lerp(top, bottom, double(y) / Master), inner);
            if (body.isOn(x, y)) c = body.c[size_t(y) * Master + x];
            if (marks.isOn(x, y)) c = marks.c[size_t(y) * Master + x];
            uint8_t* p = &img.rgba[(size_t(y) * Master + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(outer);
        }
    return img;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

// Each target pixel averages the square of source it covers, with partly covered pixels counted by
// their share. From 512 to 24, k is 21.33, so source column 21 gives a third of its width to
// target column 0 and two thirds to column 1. Both axes use the factor from the width, and size
// must be above zero.
tv::RgbaImage ShrinkSquare(const tv::RgbaImage& src, int size) {
    tv::RgbaImage out;
    out.width = out.height = size;
    out.rgba.assign(size_t(size) * size * 4, 0);
    const double k = double(src.width) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double acc[4] = {0, 0, 0, 0}, area = 0;
            double x0 = x * k, x1 = (x + 1) * k, y0 = y * k, y1 = (y + 1) * k;
            // The limit matters when rounding puts y1 just past the last row, where ceil would
            // lead one row too far.
            for (int sy = int(y0); sy < std::min(int(std::ceil(y1)), src.height); ++sy) {
                double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < std::min(int(std::ceil(x1)), src.width); ++sx) {
                    double w = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx)));
                    const uint8_t* p = &src.rgba[(size_t(sy) * src.width + sx) * 4];
                    double a = p[3] / 255.0;
                    for (int i = 0; i < 3; ++i) acc[i] += w * a * p[i];
                    acc[3] += w * a;
                    area += w;
                }
            }
            uint8_t* q = &out.rgba[(size_t(y) * size + x) * 4];
            // Dividing by the summed alpha takes the weighting out again; a fully transparent
            // square keeps its black and avoids a division by zero.
            if (acc[3] > 0)
                for (int i = 0; i < 3; ++i) q[i] = uint8_t(std::clamp(int(std::lround(acc[i] / acc[3])), 0, 255));
            q[3] = area > 0 ? Byte(acc[3] / area) : 0;
        }
    return out;
}

std::vector<tv::RgbaImage> BuildAppIcons() {
    tv::RgbaImage master = RenderMaster();
    std::vector<tv::RgbaImage> out;
    // The pictures come out in the order of AppIconSizes, so the two lists can be matched by
    // index.
    for (int size : AppIconSizes()) out.push_back(ShrinkSquare(master, size));
    return out;
}

}  // namespace art
