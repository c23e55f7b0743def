/*
 * Turns triangle meshes into finished sprite pictures in two stages. Mesh methods append
 * transformed triangles that refer to materials by index. Draw then projects them into buffers
 * holding several samples per output pixel, keeping the sample nearest the camera and lighting it
 * with help from a shadow map built beforehand from the same mesh. Resolve and ResolveMarks
 * average those samples down to pixels, so both need the Render together with the mesh and view
 * that Draw was given. Raster does the scan conversion for both the shadow map and the picture.
 */
#include "render3d.h"

#include <algorithm>

namespace art {

namespace {

// The camera: cell diamond 100 x 58, one cell side of height shows as 57.6 px.
constexpr double Kx = 50, Ky = 29, Kz = 57.6;
// Unit length, and it must agree with Kx, Ky and Kz: moving a point along it leaves its projected
// position unchanged, since 29 * (0.57602 + 0.57602) and 57.6 * 0.58 both come to about 33.41.
// Changing one of the scales means deriving this again, or the depth order goes wrong.
const V3 ViewDir{0.57602, 0.57602, 0.58};              // towards the camera
const V3 SunDir = Norm(V3{-0.575, 0.287, 0.766});      // from the upper left of the screen, high
const Col Ambient{0.40, 0.43, 0.52};
const Col Sun{1.0, 0.92, 0.78};
const Col Outline{0.07, 0.065, 0.08};
const Col ShadowCol{0.05, 0.06, 0.09};

// Rasterises a triangle given in sample space; calls f(index, b0, b1, b2) for covered samples.
template <typename F>
void Raster(int W, int H, const double* X, const double* Y, F f) {
    double minx = std::min({X[0], X[1], X[2]}), maxx = std::max({X[0], X[1], X[2]});
    double miny = std::min({Y[0], Y[1], Y[2]}), maxy = std::max({Y[0], Y[1], Y[2]});
    int x0 = std::max(0, int(std::floor(minx))), x1 = std::min(W - 1, int(std::ceil(maxx)));
    int y0 = std::max(0, int(std::floor(miny))), y1 = std::min(H - 1, int(std::ceil(maxy)));
    double area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    // Edge-on triangles have no area to divide by. The area is signed, and multiplying by its
    // inverse makes the weights positive inside for either winding, so back faces are rasterised
    // too.
    if (std::abs(area) < 1e-12) return;
    double inv = 1.0 / area;
    for (int y = y0; y <= y1; ++y) {
        double py = y + 0.5;
        for (int x = x0; x <= x1; ++x) {
            double px = x + 0.5;
            double w0 = ((X[1] - px) * (Y[2] - py) - (X[2] - px) * (Y[1] - py)) * inv;
            double w1 = ((X[2] - px) * (Y[0] - py) - (X[0] - px) * (Y[2] - py)) * inv;
            double w2 = 1 - w0 - w1;
            // Samples exactly on an edge count as inside, so two triangles sharing that edge may
            // both report them. The callers cope because they compare depths instead of adding up.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            f(size_t(y) * W + x, w0, w1, w2);
        }
    }
}

// A depth picture of the mesh as seen from the sun. u and v span the plane across the sun's rays,
// and depth is measured along SunDir, so larger values are nearer the sun.
struct ShadowMap {
    V3 u, v;
    double u0 = 0, v0 = 0, texel = 1;
    int n = 0, m = 0;
    std::vector<float> d;  // nearest-to-sun depth per texel
    bool any = false;

    void Build(const Mesh& mesh) {
        u = Norm(Cross(V3{0, 0, 1}, SunDir));
        v = Cross(SunDir, u);
        double umin = 1e9, umax = -1e9, vmin = 1e9, vmax = -1e9;
        for (const Tri& t : mesh.tris) {
            if (mesh.mats[size_t(t.mat)].noCast) continue;
            for (const V3& p : t.p) {
                umin = std::min(umin, Dot(p, u));
                umax = std::max(umax, Dot(p, u));
                vmin = std::min(vmin, Dot(p, v));
                vmax = std::max(vmax, Dot(p, v));
            }
        }
        // With no casting triangle the bounds keep their inverted start values. The map then stays
        // unbuilt, `any` stays false and Lit answers 1.
        if (umax < umin) return;
        any = true;
        texel = 1.0 / 160;
        u0 = umin - 4 * texel;
        v0 = vmin - 4 * texel;
        // The 9 extra texels hold the 4 texel margin on both sides plus one for rounding down. The
        // cap takes effect at about 6.3 units of width; whatever lies beyond the map counts as
        // lit.
        n = std::min(1024, int((umax - umin) / texel) + 9);
        m = std::min(1024, int((vmax - vmin) / texel) + 9);
        // The very low start value lets texels that no caster covers pass the comparison in Lit as
        // lit.
        d.assign(size_t(n) * m, -1e30f);
        for (const Tri& t : mesh.tris) {
            if (mesh.mats[size_t(t.mat)].noCast) continue;
            double X[3], Y[3], Z[3];
            for (int k = 0; k < 3; ++k) {
                X[k] = (Dot(t.p[k], u) - u0) / texel;
                Y[k] = (Dot(t.p[k], v) - v0) / texel;
                Z[k] = Dot(t.p[k], SunDir);
            }
            Raster(n, m, X, Y, [&](size_t i, double a, double b, double c) {
                float z = float(a * Z[0] + b * Z[1] + c * Z[2]);
                if (z > d[i]) d[i] = z;
            });
        }
    }
    // 1 lit .. 0 in shadow, filtered over 3 x 3 texels.
    double Lit(V3 p, double bias) const {
        if (!any) return 1;
        double fu = (Dot(p, u) - u0) / texel - 0.5, fv = (Dot(p, v) - v0) / texel - 0.5;
        double z = Dot(p, SunDir);
        int iu = int(std::floor(fu)), iv = int(std::floor(fv));
        int lit = 0, all = 0;
        for (int dv = -1; dv <= 1; ++dv)
            for (int du = -1; du <= 1; ++du) {
                int a = iu + du, b = iv + dv;
                ++all;
                // Outside the map there is no recorded caster, so the texel counts as lit but
                // still takes part in the average.
                if (a < 0 || b < 0 || a >= n || b >= m) {
                    ++lit;
                    continue;
                }
                // The bias lets a surface pass against its own depth, which was recorded at texel
                // resolution and would otherwise speckle it with shadow. Nine such tests give
                // steps of one ninth: 3 blocked texels return 6/9.
                if (d[size_t(b) * n + a] <= z + bias) ++lit;
            }
        return double(lit) / all;
    }
};

}  // namespace

// The product applies b first, then a. The axes go through D, which ignores translation, while b's
// origin goes through P and so picks up a's translation.
Xf operator*(const Xf& a, const Xf& b) {
    Xf r;
    r.cx = a.D(b.cx);
    r.cy = a.D(b.cy);
    r.cz = a.D(b.cz);
    r.t = a.P(b.t);
    return r;
}
Xf T(double x, double y, double z) {
    Xf r;
    r.t = {x, y, z};
    return r;
}
Xf S(double x, double y, double z) {
    Xf r;
    r.cx = {x, 0, 0};
    r.cy = {0, y, 0};
    r.cz = {0, 0, z};
    return r;
}
// Angles are in radians. A quarter turn here takes +y to +z.
Xf RX(double a) {
    Xf r;
    double c = Cos(a), s = Sin(a);
    r.cy = {0, c, s};
    r.cz = {0, -s, c};
    return r;
}
// A quarter turn takes +z to +x and +x to -z, so a positive angle tips a model facing +x
// downwards.
Xf RY(double a) {
    Xf r;
    double c = Cos(a), s = Sin(a);
    r.cx = {c, 0, -s};
    r.cz = {s, 0, c};
    return r;
}
Xf RZ(double a) {
    Xf r;
    double c = Cos(a), s = Sin(a);
    r.cx = {c, s, 0};
    r.cy = {-s, c, 0};
    return r;
}

// The normal is computed from the transformed corners, so it stays perpendicular under uneven
// scaling. Corners running counter-clockwise as seen from outside give an outward normal.
void Mesh::Tri3(const Xf& x, V3 a, V3 b, V3 c, int mat) {
    Tri t;
    t.p[0] = x.P(a);
    t.p[1] = x.P(b);
    t.p[2] = x.P(c);
    V3 n = Norm(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
    t.n[0] = t.n[1] = t.n[2] = n;
    t.mat = mat;
    tris.push_back(t);
}

// The corners must follow the outline in order, because the quad is split along the diagonal from
// a to c.
void Mesh::Quad(const Xf& x, V3 a, V3 b, V3 c, V3 d, int mat) {
    Tri3(x, a, b, c, mat);
    Tri3(x, a, c, d, mat);
}

void Mesh::Box(const Xf& x, double sx, double sy, double sz, int mat) {
    double a = sx / 2, b = sy / 2, c = sz / 2;
    // Corners 0 to 3 go round the bottom and 4 to 7 sit directly above them. The quads below list
    // them so that the normals point outwards.
    V3 p[8] = {{-a, -b, -c}, {a, -b, -c}, {a, b, -c}, {-a, b, -c}, {-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}};
    Quad(x, p[0], p[3], p[2], p[1], mat);  // bottom
    Quad(x, p[4], p[5], p[6], p[7], mat);  // top
    Quad(x, p[0], p[1], p[5], p[4], mat);
    Quad(x, p[1], p[2], p[6], p[5], mat);
    Quad(x, p[2], p[3], p[7], p[6], mat);
    Quad(x, p[3], p[0], p[4], p[7], mat);
}

void Mesh::Cyl(const Xf& x, double r0, double r1, double h, int seg, int mat, bool caps) {
    // The z part of the side normal before normalising: r0 = 1, r1 = 0 and h = 1 give 1, a normal
    // tilted up by 45 degrees. h must not be zero.
    double slope = (r0 - r1) / h;
    for (int i = 0; i < seg; ++i) {
        double a0 = 2 * Pi * i / seg, a1 = 2 * Pi * (i + 1) / seg;
        double c0 = Cos(a0), s0 = Sin(a0), c1 = Cos(a1), s1 = Sin(a1);
        V3 b0{r0 * c0, r0 * s0, 0}, b1{r0 * c1, r0 * s1, 0}, t0{r1 * c0, r1 * s0, h}, t1{r1 * c1, r1 * s1, h};
        V3 n0 = x.N(Norm(V3{c0, s0, slope})), n1 = x.N(Norm(V3{c1, s1, slope}));
        Tri t;
        t.mat = mat;
        t.p[0] = x.P(b0);
        t.p[1] = x.P(b1);
        t.p[2] = x.P(t1);
        t.n[0] = n0;
        t.n[1] = n1;
        t.n[2] = n1;
        tris.push_back(t);
        // At a cone's tip t0 and t1 coincide, so the second triangle of the side and the top cap
        // would have no area.
        if (r1 > 0) {
            t.p[0] = x.P(b0);
            t.p[1] = x.P(t1);
            t.p[2] = x.P(t0);
            t.n[0] = n0;
            t.n[1] = n1;
            t.n[2] = n0;
            tris.push_back(t);
        }
        // Caps go through Tri3 for flat normals, which keeps the rim sharp while the side is
        // shaded smoothly.
        if (caps) {
            Tri3(x, V3{0, 0, 0}, b1, b0, mat);
            if (r1 > 0) Tri3(x, V3{0, 0, h}, t0, t1, mat);
        }
    }
}

void Mesh::Sphere(const Xf& x, double r, int seg, int mat) {
    // seg must be at least 4: with a single ring both pole tests below fail and nothing is added.
    // seg = 8 gives 4 rings and 48 triangles.
    int rings = seg / 2;
    auto pt = [&](int i, int j) {
        double th = Pi * j / rings, ph = 2 * Pi * i / seg;
        return V3{Sin(th) * Cos(ph), Sin(th) * Sin(ph), Cos(th)};
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            V3 a = pt(i, j), b = pt(i + 1, j), c = pt(i + 1, j + 1), d = pt(i, j + 1);
            Tri t;
            t.mat = mat;
            auto put = [&](V3 p, V3 q, V3 s) {
                t.p[0] = x.P(p * r);
                t.p[1] = x.P(q * r);
                t.p[2] = x.P(s * r);
                // On the unit sphere a point is its own normal. Xf::N carries it over correctly
                // even when the transform squashes the sphere into an ellipsoid.
                t.n[0] = x.N(p);
                t.n[1] = x.N(q);
                t.n[2] = x.N(s);
                tris.push_back(t);
            };
            // In the first ring a and b meet at the pole, and in the last c and d do, so each of
            // those quads is reduced to the one triangle that has area.
            if (j > 0) put(a, d, b);
            if (j < rings - 1) put(b, d, c);
        }
}

void Mesh::Torus(const Xf& x, double R, double r, int seg, int mat) {
    int sm = std::max(6, seg / 2);
    auto pt = [&](int i, int j, V3& n) {
        double a = 2 * Pi * i / seg, b = 2 * Pi * j / sm;
        V3 c{Cos(a), Sin(a), 0};
        // c is the unit direction to the centre of the tube, so n is a unit vector too and serves
        // both as the normal and as the offset from the tube's centre line.
        n = V3{c.x * Cos(b), c.y * Cos(b), Sin(b)};
        return c * R + n * r;
    };
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < sm; ++j) {
            V3 na, nb, nc, nd;
            V3 a = pt(i, j, na), b = pt(i + 1, j, nb), c = pt(i + 1, j + 1, nc), d = pt(i, j + 1, nd);
            Tri t;
            t.mat = mat;
            t.p[0] = x.P(a), t.p[1] = x.P(b), t.p[2] = x.P(c);
            t.n[0] = x.N(na), t.n[1] = x.N(nb), t.n[2] = x.N(nc);
            tris.push_back(t);
            t.p[0] = x.P(a), t.p[1] = x.P(c), t.p[2] = x.P(d);
            t.n[0] = x.N(na), t.n[1] = x.N(nc), t.n[2] = x.N(nd);
            tris.push_back(t);
        }
}

void Mesh::Prism(const Xf& x, const std::vector<std::pair<double, double>>& poly, double h, int mat) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        auto [ax, ay] = poly[i];
        auto [bx, by] = poly[(i + 1) % n];
        Quad(x, V3{ax, ay, 0}, V3{bx, by, 0}, V3{bx, by, h}, V3{ax, ay, h}, mat);
    }
    // Both caps are fans from the first point, hence the need for a convex outline. List the
    // points counter-clockwise for outward normals. Writing i + 1 < n instead of subtracting from
    // the unsigned n also keeps an empty outline from wrapping round.
    for (size_t i = 1; i + 1 < n; ++i) {
        Tri3(x, V3{poly[0].first, poly[0].second, h}, V3{poly[i].first, poly[i].second, h},
             V3{poly[i + 1].first, poly[i + 1].second, h}, mat);
        Tri3(x, V3{poly[0].first, poly[0].second, 0}, V3{poly[i + 1].first, poly[i + 1].second, 0},
             V3{poly[i].first, poly[i].second, 0}, mat);
    }
}

void Mesh::Append(const Mesh& o, const Xf& x) {
    // Must be read before the insert: it is the shift for the incoming material indices. With 3
    // materials already here, the other mesh's material 0 becomes 3.
    int base = int(mats.size());
    mats.insert(mats.end(), o.mats.begin(), o.mats.end());
    for (Tri t : o.tris) {
        for (int k = 0; k < 3; ++k) {
            t.p[k] = x.P(t.p[k]);
            t.n[k] = x.N(t.n[k]);
        }
        t.mat += base;
        tris.push_back(t);
    }
}

// Screen y grows downwards. At scale 1 a step of 1 along x moves the point 50 right and 29 down,
// and a step of 1 up in z moves it 57.6 up; scale 2 halves these.
void Project(const View& v, V3 p, double& sx, double& sy) {
    double k = 1.0 / v.scale;
    sx = v.ax + Kx * (p.x - p.y) * k;
    sy = v.ay + (Ky * (p.x + p.y) - Kz * p.z) * k;
}

Render Draw(const Mesh& mesh, const View& v) {
    Render r;
    r.S = v.ss;
    r.w = v.w * v.ss;
    r.h = v.h * v.ss;
    size_t n = size_t(r.w) * r.h;
    r.depth.assign(n, -1e30f);
    r.mat.assign(n, -1);
    r.col.assign(n, Rgbf{0, 0, 0});
    bool marks = false;
    for (const Mat& m : mesh.mats) marks = marks || m.mark;
    // Light and highlight are stored apart from the material colour so that ResolveMarks can paint
    // one render in different side colours without drawing again.
    if (marks) {
        r.light.assign(n, Rgbf{0, 0, 0});
        r.spec.assign(n, Rgbf{0, 0, 0});
    }
    ShadowMap sm;
    if (v.selfShadow || v.groundShadow) sm.Build(mesh);
    const double S = v.ss;
    // Sun and camera directions are the same for the whole scene, so one half vector serves for
    // every highlight.
    const V3 H = Norm(SunDir + ViewDir);
    for (const Tri& t : mesh.tris) {
        double X[3], Y[3], Z[3];
        for (int k = 0; k < 3; ++k) {
            Project(v, t.p[k], X[k], Y[k]);
            X[k] *= S;
            Y[k] *= S;
            Z[k] = Dot(t.p[k], ViewDir);
        }
        const Mat& m = mesh.mats[size_t(t.mat)];
        Raster(r.w, r.h, X, Y, [&](size_t i, double a, double b, double c) {
            float z = float(a * Z[0] + b * Z[1] + c * Z[2]);
            // On equal depth the triangle drawn first stays, so the order of triangles in the mesh
            // decides between coplanar faces.
            if (z <= r.depth[i]) return;
            r.depth[i] = z;
            r.mat[i] = int16_t(t.mat);
            V3 N = Norm(t.n[0] * a + t.n[1] * b + t.n[2] * c);
            // Turning the normal towards the camera lights both sides of a face, so the winding
            // does not affect the shading.
            if (Dot(N, ViewDir) < 0) N = -N;
            double lit = 1;
            double nl = Dot(N, SunDir);
            if (v.selfShadow && nl > 0) {
                V3 P = t.p[0] * a + t.p[1] * b + t.p[2] * c;
                // Faces that the sun only grazes span more depth per texel and need more bias:
                // 0.012 facing the sun, 0.022 at nl = 0.5, nearly 0.032 at a grazing angle.
                lit = sm.Lit(P, 0.012 + 0.02 * (1 - nl));
            }
            double diff = std::max(0.0, nl) * lit;
            // Ambient light depends on how far the face looks up: 0.62 facing down, 0.81 sideways,
            // 1.0 straight up.
            double hemi = 0.62 + 0.38 * (N.z * 0.5 + 0.5);
            Col L = Ambient * hemi + Sun * diff;
            double sp = m.spec * PowInt(std::max(0.0, Dot(N, H)), m.shin) * lit;
            Col Sp = Sun * sp;
            if (marks) {
                r.light[i] = {float(L.r), float(L.g), float(L.b)};
                r.spec[i] = {float(Sp.r), float(Sp.g), float(Sp.b)};
            }
            Col out = m.albedo * L + Sp + m.emit;
            r.col[i] = {float(out.r), float(out.g), float(out.b)};
        });
    }
    // Without a caster `shade` stays empty, which Resolve reads as no shadow.
    if (v.groundShadow && sm.any) {
        // Per output pixel, filtered wide: the ground shadow is soft anyway.
        r.shade.assign(size_t(v.w) * v.h, 0);
        for (int y = 0; y < v.h; ++y)
            for (int x = 0; x < v.w; ++x) {
                double X = (x + 0.5 - v.ax) * v.scale, Y = (y + 0.5 - v.ay) * v.scale;
                // Inverts Project for ground points at z = 0: X / Kx is gx - gy and Y / Ky is gx +
                // gy. An offset of 50 right and 29 down gives gx = 1, gy = 0.
                double gx = (X / Kx + Y / Ky) / 2, gy = (Y / Ky - X / Kx) / 2;
                double l = sm.Lit(V3{gx, gy, 0}, 0.01);
                r.shade[size_t(y) * v.w + x] = uint8_t(std::lround((1 - l) * 255));
            }
    }
    return r;
}

namespace {
struct PixelSums {
    int geom = 0, marks = 0, dither = 0;
    Col sum, markLight, markSpec;
    double shade = 0;
};
// Adds up the samples of one output pixel. Colours are summed over covered samples, so averages
// divide by `geom` or `marks`, not by the sample count.
PixelSums Sum(const Render& r, const Mesh& mesh, int x, int y) {
    PixelSums p;
    for (int j = 0; j < r.S; ++j)
        for (int i = 0; i < r.S; ++i) {
            size_t k = size_t(y * r.S + j) * r.w + size_t(x * r.S + i);
            if (r.mat[k] >= 0) {
                ++p.geom;
                p.sum = p.sum + Col{r.col[k].r, r.col[k].g, r.col[k].b};
                if (mesh.mats[size_t(r.mat[k])].dither) ++p.dither;
                if (mesh.mats[size_t(r.mat[k])].mark && !r.light.empty()) {
                    ++p.marks;
                    p.markLight = p.markLight + Col{r.light[k].r, r.light[k].g, r.light[k].b};
                    p.markSpec = p.markSpec + Col{r.spec[k].r, r.spec[k].g, r.spec[k].b};
                }
            }
        }
    return p;
}
}  // namespace

Pic Resolve(const Render& r, const Mesh& mesh, const View& v) {
    Pic p(v.w, v.h);
    std::vector<double> shadow(size_t(v.w) * v.h, 0);
    const double all = double(r.S * r.S);
    for (int y = 0; y < v.h; ++y)
        for (int x = 0; x < v.w; ++x) {
            PixelSums s = Sum(r, mesh, x, y);
            double cov = s.geom / all;
            double sh = r.shade.empty() ? 0 : r.shade[size_t(y) * v.w + x] / 255.0;
            // The part of a pixel the model covers counts as full shadow, so that the blur further
            // down does not lighten the shadow where it meets the model. Half shadow at a quarter
            // coverage gives 0.625.
            shadow[size_t(y) * v.w + x] = sh * (1 - cov) + cov;
            // Where more than half of the covered samples are `dither` material, one colour of the
            // chequerboard is left out. This comes after the shadow value is stored, since the
            // blur reads that for neighbouring pixels too.
            if (s.dither * 2 > s.geom && ((x + y) & 1)) continue;
            // With 3 x 3 samples, 5 or more covered give a colour that clears towards the plain
            // average as coverage grows, 2 to 4 give mostly outline colour, and a single one
            // leaves the pixel empty.
            if (cov >= 0.45) {
                Col avg = s.sum * (1.0 / s.geom);
                p.set(x, y, Lerp(Outline, avg, 0.35 + 0.65 * Smooth(0.45, 1.0, cov)));
            } else if (cov >= 0.2) {
                Col avg = s.sum * (1.0 / s.geom);
                p.set(x, y, Lerp(Outline, avg, 0.3));
            }
        }
    // Silhouette rim, then the soft ground shadow as an ordered dither (the key cannot be half
    // transparent).
    Pic out = p;
    for (int y = 0; y < v.h; ++y)
        for (int x = 0; x < v.w; ++x) {
            if (!p.isOn(x, y)) continue;
            bool edge = !p.isOn(x - 1, y) || !p.isOn(x + 1, y) || !p.isOn(x, y - 1) || !p.isOn(x, y + 1);
            if (edge) out.at(x, y) = Lerp(p.at(x, y), Outline, v.outline);
        }
    if (v.groundShadow)
        for (int y = 0; y < v.h; ++y)
            for (int x = 0; x < v.w; ++x) {
                if (out.isOn(x, y)) continue;
                double sum = 0, wsum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= v.w || yy >= v.h) continue;
                        // The centre weighs 2 and each neighbour 1. Dividing by the weights
                        // actually used keeps the shadow from fading at the picture's border,
                        // where a corner pixel has a total of 5 instead of 10.
                        double w = (dx == 0 && dy == 0) ? 2 : 1;
                        sum += w * std::min(1.0, shadow[size_t(yy) * v.w + xx]);
                        wsum += w;
                    }
                double sh = sum / wsum;
                // The threshold varies from pixel to pixel, so a deeper shadow passes it at more
                // pixels and looks denser; shadowDensity scales how dense full shadow gets.
                if (sh * v.shadowDensity > Bayer(x, y)) out.set(x, y, ShadowCol);
            }
    return out;
}

Pic ResolveMarks(const Render& r, const Mesh& mesh, const View& v, Col side) {
    Pic p(v.w, v.h);
    const double all = double(r.S * r.S);
    std::vector<uint8_t> solid(size_t(v.w) * v.h, 0);
    for (int y = 0; y < v.h; ++y)
        for (int x = 0; x < v.w; ++x) {
            PixelSums s = Sum(r, mesh, x, y);
            // The same minimum coverage as in Resolve, so the rim here follows the silhouette of
            // the whole model.
            solid[size_t(y) * v.w + x] = s.geom / all >= 0.2;
            // Plates must fill at least half of the pixel's samples, 5 of 9 at 3 x 3, which also
            // rules out dividing by zero below. A mesh without plates gives an empty picture.
            if (s.marks * 2 >= r.S * r.S) {
                Col L = s.markLight * (1.0 / s.marks), Sp = s.markSpec * (1.0 / s.marks);
                p.set(x, y, side * L + Sp);
            }
        }
    // Tests the model's coverage, not the plate picture: a plate is darkened where the model
    // itself ends, but not where it borders on other parts of the body.
    auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < v.w && y < v.h && solid[size_t(y) * v.w + x]; };
    for (int y = 0; y < v.h; ++y)
        for (int x = 0; x < v.w; ++x)
            if (p.isOn(x, y) && (!on(x - 1, y) || !on(x + 1, y) || !on(x, y - 1) || !on(x, y + 1)))
                p.at(x, y) = Lerp(p.at(x, y), Outline, v.outline);
    return p;
}

}  // namespace art
