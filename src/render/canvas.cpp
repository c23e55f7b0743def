#include "render/canvas.h"

#include <algorithm>

namespace tv {

namespace {

const Image* Item(const ImageList& list, int item) {
    if (item < 0 || static_cast<size_t>(item) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(item)];
}

// x / 255 for 0 <= x < 65535 without a division.
inline int Div255(int x) { return (x + 1 + (x >> 8)) >> 8; }

inline uint16_t AddPixel(uint16_t d, uint16_t s, int strength) {
    int r = (d >> 11) + ((s >> 11) * strength) / 255;
    int g = ((d >> 5) & 63) + (((s >> 5) & 63) * strength) / 255;
    int b = (d & 31) + ((s & 31) * strength) / 255;
    return uint16_t((std::min(r, 31) << 11) | (std::min(g, 63) << 5) | std::min(b, 31));
}

// The same for strengths up to 1040, where every product stays below 65535.
inline uint16_t AddPixelFast(uint16_t d, uint16_t s, int strength) {
    int r = (d >> 11) + Div255((s >> 11) * strength);
    int g = ((d >> 5) & 63) + Div255(((s >> 5) & 63) * strength);
    int b = (d & 31) + Div255((s & 31) * strength);
    return uint16_t((std::min(r, 31) << 11) | (std::min(g, 63) << 5) | std::min(b, 31));
}

// Every sum stays below 63 * 255 + 64, so the whole blend fits 16-bit lanes.
inline uint16_t Div255u16(uint16_t x) { return uint16_t(uint16_t(x + 1 + (x >> 8)) >> 8); }

inline uint16_t BlendPixel(uint16_t d, uint16_t s, uint16_t a) {
    const uint16_t ia = uint16_t(255 - a);
    const uint16_t r = Div255u16(uint16_t((s >> 11) * a + (d >> 11) * ia));
    const uint16_t g = Div255u16(uint16_t(((s >> 5) & 63) * a + ((d >> 5) & 63) * ia));
    const uint16_t b = Div255u16(uint16_t((s & 31) * a + (d & 31) * ia));
    return uint16_t((r << 11) | (g << 5) | b);
}

// Inlined into each draw, so that a draw compiled for wider lanes runs its loops in them.
// A picture whose plain draw with its crop box's top-left at screen (left, top) follows the draw
// at once: the pixels of its solid runs are overwritten, so the draw need not make them.
struct Cover {
    const Image* img = nullptr;
    int64_t left = 0, top = 0;

    // The screen columns [a, b) of row y that the cover overwrites (none: a >= b).
    void Hidden(int y, int& a, int& b) const {
        a = b = 0;
        if (!img || y < top || y >= top + img->cropH) return;
        int64_t first = 0, last = img->cropW;
        if (img->transparent) {
            if (img->rows.size() != size_t(img->cropH)) return;
            const uint32_t span = img->rows[size_t(y - top)];
            if ((span >> 31) == 0) return;
            first = span & 0xFFFF;
            last = (span >> 16) & 0x7FFF;
        }
        a = int(std::clamp<int64_t>(left + first, 0, ScreenW));
        b = int(std::clamp<int64_t>(left + last, 0, ScreenW));
    }
};

template <typename Op>
[[gnu::always_inline]] inline void Stretch(uint16_t* px, const Image& img, Rect r, Op op, Cover cover = {}) {
    if (r.width <= 0 || r.height <= 0 || img.cropW == 0) return;
    int x0 = std::max(r.left, 0), x1 = std::min(r.left + r.width, ScreenW);
    int y0 = std::max(r.top, 0), y1 = std::min(r.top + r.height, ScreenH);
    if (x0 >= x1 || y0 >= y1) return;
    // Source columns once per draw, not per pixel. They never decrease with x, so the columns
    // inside the crop box are one run [xa, xb).
    int srcX[ScreenW];
    int xa = x1, xb = x0;
    for (int x = x0; x < x1; ++x) {
        srcX[x] = int(int64_t(x - r.left) * img.width / r.width) - img.cropX;
        if (unsigned(srcX[x]) < unsigned(img.cropW)) {
            xa = std::min(xa, x);
            xb = x + 1;
        }
    }
    if (xa >= xb) return;
    // Where the source columns go up one by one (a picture drawn a little narrower or wider than
    // itself), a gather is a few plain copies: the runs of such columns.
    int runStart[ScreenW + 1];
    int runs = 0;
    for (int x = xa; x < xb; ++x)
        if (x == xa || srcX[x] != srcX[x - 1] + 1) runStart[runs++] = x;
    runStart[runs] = xb;
    const bool copyRuns = runs * 8 <= xb - xa;
    // Each row is gathered first and blended after, so that the blend loop has no lookups and
    // the compiler can run it over many pixels at once.
    uint16_t src[ScreenW];
    const uint16_t key = img.key;
    const bool oneToOne = r.width == img.width;
    const bool indexed = img.transparent && img.rows.size() == size_t(img.cropH);
    int gathered = -1;  // the source row now in src
    for (int y = y0; y < y1; ++y) {
        int sy = int(int64_t(y - r.top) * img.height / r.height);
        int cy = sy - img.cropY;
        if (unsigned(cy) >= unsigned(img.cropH)) continue;
        const uint16_t* srcRow = &img.pixels[size_t(cy) * img.cropW];
        uint16_t* row = px + size_t(y) * ScreenW;
        if (oneToOne && (!img.transparent || indexed)) {
            // At its own width the source row is read in place, and only between its first and
            // last non-key pixels.
            const int shift = r.left + img.cropX;  // screen x of the crop box's column 0
            int a = xa, b = xb;
            bool solid = !img.transparent;
            if (indexed) {
                const uint32_t span = img.rows[size_t(cy)];
                a = std::max(a, int(span & 0xFFFF) + shift);
                b = std::min(b, int((span >> 16) & 0x7FFF) + shift);
                solid = (span >> 31) != 0;
            }
            if (a >= b) continue;
            const uint16_t* s = srcRow + (a - shift);
            uint16_t* d0 = row + a;
            const int n = b - a;
            if (solid) {
                for (int i = 0; i < n; ++i) d0[i] = op(d0[i], s[i]);
            } else {
                for (int i = 0; i < n; ++i) {
                    const uint16_t v = s[i], d = d0[i];
                    const uint16_t o = op(d, v);
                    d0[i] = v == key ? d : o;
                }
            }
            continue;
        }
        // A picture stretched taller repeats its rows: gather each once.
        if (cy != gathered) {
            if (copyRuns)
                for (int k = 0; k < runs; ++k) {
                    const int a = runStart[k];
                    std::copy(srcRow + srcX[a], srcRow + srcX[a] + (runStart[k + 1] - a), src + a);
                }
            else
                for (int x = xa; x < xb; ++x) src[x] = srcRow[srcX[x]];
            gathered = cy;
        }
        int ha, hb;
        cover.Hidden(y, ha, hb);
        // The row in up to two pieces, left and right of what the cover hides.
        const int pieces[2][2] = {{xa, ha < hb ? std::min(xb, ha) : xb}, {ha < hb ? std::max(xa, hb) : xb, xb}};
        for (const auto& piece : pieces) {
            const int pa = piece[0], pb = piece[1];
            if (img.transparent) {
                for (int x = pa; x < pb; ++x) {
                    const uint16_t s = src[x], d = row[x];
                    const uint16_t v = op(d, s);
                    row[x] = s == key ? d : v;
                }
            } else {
                for (int x = pa; x < pb; ++x) row[x] = op(row[x], src[x]);
            }
        }
    }
}

}  // namespace

void Canvas::Fill(uint16_t colour) {
    std::fill(px_.begin(), px_.end(), colour);
    blank_ = colour == 0;
}

uint16_t Canvas::PlainPixelOnBlank(const ImageList& list, int item, int x, int y, int px, int py) {
    const Image* img = Item(list, item);
    if (!img || unsigned(px) >= unsigned(ScreenW) || unsigned(py) >= unsigned(ScreenH)) return 0;
    const int64_t cx = int64_t(px) - x - img->cropX, cy = int64_t(py) - y - img->cropY;
    if (cx < 0 || cx >= img->cropW || cy < 0 || cy >= img->cropH) return 0;
    const uint16_t v = img->pixels[size_t(cy) * size_t(img->cropW) + size_t(cx)];
    return img->transparent && v == img->key ? 0 : v;
}

bool Canvas::CoversScreen(const ImageList& list, int item, int x, int y) {
    const Image* img = Item(list, item);
    if (!img || img->cropW == 0 || img->cropH == 0) return false;
    const int64_t left = int64_t(x) + img->cropX, top = int64_t(y) + img->cropY;
    if (left > 0 || top > 0 || left + img->cropW < ScreenW || top + img->cropH < ScreenH) return false;
    if (!img->transparent) return true;
    if (img->rows.size() != size_t(img->cropH)) return false;
    // Every screen row lies on a picture row whose run is solid and spans the screen's width.
    for (int64_t sy = 0; sy < ScreenH; ++sy) {
        const uint32_t span = img->rows[size_t(sy - top)];
        if ((span >> 31) == 0 || left + int64_t(span & 0xFFFF) > 0 || left + int64_t((span >> 16) & 0x7FFF) < ScreenW)
            return false;
    }
    return true;
}

uint16_t Canvas::ReadPixel(int x, int y) const {
    if (unsigned(x) >= unsigned(ScreenW) || unsigned(y) >= unsigned(ScreenH)) return 0;
    return px_[size_t(y) * ScreenW + x];
}

void Canvas::DrawPlain(const ImageList& list, int item, int x, int y) {
    blank_ = false;
    const Image* img = Item(list, item);
    if (!img || img->cropW == 0) return;
    int left = x + img->cropX, top = y + img->cropY;
    int x0 = std::max(left, 0), x1 = std::min(left + img->cropW, ScreenW);
    int y0 = std::max(top, 0), y1 = std::min(top + img->cropH, ScreenH);
    if (x0 >= x1 || y0 >= y1) return;
    const bool indexed = img->transparent && img->rows.size() == size_t(img->cropH);
    for (int yy = y0; yy < y1; ++yy) {
        int a = x0 - left, b = x1 - left;  // the columns drawn, in the crop box
        bool solid = !img->transparent;
        if (indexed) {
            const uint32_t span = img->rows[size_t(yy - top)];
            a = std::max(a, int(span & 0xFFFF));
            b = std::min(b, int((span >> 16) & 0x7FFF));
            if (a >= b) continue;
            solid = (span >> 31) != 0;
        }
        const uint16_t* src = &img->pixels[size_t(yy - top) * img->cropW + size_t(a)];
        uint16_t* dst = &px_[size_t(yy) * ScreenW + size_t(left + a)];
        const int n = b - a;
        if (solid) {
            CopyRun(dst, src, n);
            continue;
        }
        // Every pixel of the row is stored (the old value where the key is), so that the loop
        // has no branch and runs many pixels at once.
        const uint16_t key = img->key;
        for (int i = 0; i < n; ++i) dst[i] = src[i] != key ? src[i] : dst[i];
    }
}

void Canvas::DrawPlainPart(const ImageList& list, int item, Rect part, int x, int y) {
    const Image* img = Item(list, item);
    if (!img || img->cropW == 0 || part.width <= 0 || part.height <= 0) return;
    blank_ = false;
    // The part cut to the crop box, then to the screen.
    const int64_t sx0 = std::max<int64_t>(part.left, img->cropX);
    const int64_t sy0 = std::max<int64_t>(part.top, img->cropY);
    const int64_t sx1 = std::min<int64_t>(int64_t(part.left) + part.width, int64_t(img->cropX) + img->cropW);
    const int64_t sy1 = std::min<int64_t>(int64_t(part.top) + part.height, int64_t(img->cropY) + img->cropH);
    for (int64_t sy = sy0; sy < sy1; ++sy) {
        const int64_t dy = int64_t(y) + (sy - part.top);
        if (dy < 0 || dy >= ScreenH) continue;
        for (int64_t sx = sx0; sx < sx1; ++sx) {
            const int64_t dx = int64_t(x) + (sx - part.left);
            if (dx < 0 || dx >= ScreenW) continue;
            const uint16_t s = img->pixels[size_t(sy - img->cropY) * size_t(img->cropW) + size_t(sx - img->cropX)];
            if (img->transparent && s == img->key) continue;
            px_[size_t(dy) * ScreenW + size_t(dx)] = s;
        }
    }
}

// The blend loops run twice the lanes with AVX2, chosen at run time where the processor has it.
// They are free functions of this file: clang multiversions no member called from elsewhere.
#define TV_WIDE_LANES __attribute__((target_clones("avx2", "default")))

namespace {

TV_WIDE_LANES void AddOnce(uint16_t* px, const Image& img, Rect r, int strength) {
    if (strength <= 1040)
        Stretch(px, img, r, [strength](uint16_t d, uint16_t s) { return AddPixelFast(d, s, strength); });
    else
        Stretch(px, img, r, [strength](uint16_t d, uint16_t s) { return AddPixel(d, s, strength); });
}

TV_WIDE_LANES void AddTimes(uint16_t* px, const Image& img, Rect r, int strength, int times) {
    // The step of one draw is at most 63 * strength / 255, so the sums stay far inside int for
    // any strength and count the game uses; clamp both anyway.
    const int k = std::min(strength, 1 << 16), n = std::min(times, 1 << 8);
    Stretch(px, img, r, [k, n](uint16_t d, uint16_t s) {
        const int r = (d >> 11) + n * (((s >> 11) * k) / 255);
        const int g = ((d >> 5) & 63) + n * ((((s >> 5) & 63) * k) / 255);
        const int b = (d & 31) + n * (((s & 31) * k) / 255);
        return uint16_t((std::min(r, 31) << 11) | (std::min(g, 63) << 5) | std::min(b, 31));
    });
}

TV_WIDE_LANES void AlphaUnder(uint16_t* px, const Image& img, Rect r, int opacity, Cover cover) {
    if (opacity >= 255) {
        Stretch(px, img, r, [](uint16_t, uint16_t s) { return s; }, cover);
        return;
    }
    const uint16_t a = uint16_t(opacity);
    Stretch(px, img, r, [a](uint16_t d, uint16_t s) { return BlendPixel(d, s, a); }, cover);
}

}  // namespace

void Canvas::DrawAdd(const ImageList& list, int item, Rect r, int strength) {
    blank_ = false;
    const Image* img = Item(list, item);
    if (!img || strength <= 0) return;
    AddOnce(px_.data(), *img, r, strength);
}

void Canvas::DrawAdd(const ImageList& list, int item, Rect r, int strength, int times) {
    if (times <= 0) return;
    if (times == 1) {
        DrawAdd(list, item, r, strength);
        return;
    }
    blank_ = false;
    const Image* img = Item(list, item);
    if (!img || strength <= 0) return;
    AddTimes(px_.data(), *img, r, strength, times);
}

void Canvas::DrawAlphaUnder(const ImageList& list, int item, Rect r, int opacity, const ImageList& coverList,
                            int coverItem, int cx, int cy) {
    blank_ = false;
    const Image* img = Item(list, item);
    if (!img || opacity <= 0) return;
    Cover cover;
    if (const Image* c = Item(coverList, coverItem); c && c->cropW > 0)
        cover = {c, int64_t(cx) + c->cropX, int64_t(cy) + c->cropY};
    AlphaUnder(px_.data(), *img, r, opacity, cover);
}

void Canvas::DrawAlpha(const ImageList& list, int item, Rect r, int opacity) {
    DrawAlphaUnder(list, item, r, opacity, list, -1, 0, 0);
}

}  // namespace tv
