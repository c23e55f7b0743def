// A small software renderer for the pre-rendered sprites: meshes from boxes, cylinders, cones,
// spheres, tori and extrusions; the game's one orthographic camera and one sun; a depth buffer,
// Lambert and specular shading, a shadow map for self and ground shadows, and supersampling
// resolved against the outline colour.
#pragma once

#include <vector>

#include "core.h"

namespace art {

// Affine transform: 3 x 3 matrix (columns are the images of the axes) and a translation.
struct Xf {
    V3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1}, t{0, 0, 0};
    V3 P(V3 p) const { return cx * p.x + cy * p.y + cz * p.z + t; }
    V3 D(V3 d) const { return cx * d.x + cy * d.y + cz * d.z; }
    V3 N(V3 n) const { return Norm(Cross(cy, cz) * n.x + Cross(cz, cx) * n.y + Cross(cx, cy) * n.z); }
};
Xf operator*(const Xf& a, const Xf& b);
Xf T(double x, double y, double z);
Xf S(double x, double y, double z);
inline Xf S(double s) { return S(s, s, s); }
Xf RX(double a);
Xf RY(double a);
Xf RZ(double a);

struct Mat {
    Col albedo{0.5, 0.5, 0.5};
    double spec = 0.15;
    int shin = 12;
    Col emit{0, 0, 0};
    bool mark = false;      // a side-colour plate
    bool noCast = false;    // casts no shadow (glows, flashes)
    bool dither = false;    // shows on every other pixel (light on the ground)
};

struct Tri {
    V3 p[3];
    V3 n[3];
    int mat;
};

struct Mesh {
    std::vector<Mat> mats;
    std::vector<Tri> tris;
    int M(const Mat& m) {
        mats.push_back(m);
        return int(mats.size()) - 1;
    }
    void Tri3(const Xf& x, V3 a, V3 b, V3 c, int mat);  // flat
    void Quad(const Xf& x, V3 a, V3 b, V3 c, V3 d, int mat);
    // Centred at the origin.
    void Box(const Xf& x, double sx, double sy, double sz, int mat);
    // Along z, from z = 0 to z = h, radius r0 at the bottom and r1 at the top (a cone when r1 is 0).
    void Cyl(const Xf& x, double r0, double r1, double h, int seg, int mat, bool caps = true);
    void Sphere(const Xf& x, double r, int seg, int mat);
    void Torus(const Xf& x, double R, double r, int seg, int mat);
    // A convex polygon in the x-y plane, extruded along z from 0 to h.
    void Prism(const Xf& x, const std::vector<std::pair<double, double>>& poly, double h, int mat);
    void Append(const Mesh& o, const Xf& x);
};

struct View {
    int w = 100, h = 100;
    double ax = 50, ay = 70;   // where the model origin lands, in output pixels
    int ss = 3;                // samples per pixel along each axis
    bool groundShadow = true;
    bool selfShadow = true;
    double shadowDensity = 0.55;
    double outline = 0.45;     // darkening of silhouette pixels
    double scale = 1.0;        // model units per cell side (shrinks small sprites)
};

struct Rgbf {
    float r, g, b;
};
struct Render {
    int w = 0, h = 0, S = 1;
    std::vector<float> depth;
    std::vector<int16_t> mat;   // -1 background
    std::vector<Rgbf> col;
    std::vector<Rgbf> light, spec;  // only kept when the mesh has side-colour plates
    std::vector<uint8_t> shade; // per output pixel: how much of the ground lies in shadow
};

Render Draw(const Mesh& m, const View& v);
// The sprite: colour-keyed, edges resolved toward the outline colour, dithered ground shadow.
Pic Resolve(const Render& r, const Mesh& m, const View& v);
// Only the side-colour plates, painted in `side`, where they are visible.
Pic ResolveMarks(const Render& r, const Mesh& m, const View& v, Col side);

// Screen position of a model point for a view (output pixels), as the renderer projects it.
void Project(const View& v, V3 p, double& sx, double& sy);

}  // namespace art
