#include "render/canvas.h"

#include <algorithm>

namespace tv {

namespace {

const Image* Item(const ImageList& list, int item) {
    if (item < 0 || static_cast<size_t>(item) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(item)];
}

inline uint16_t AddPixel(uint16_t d, uint16_t s, int strength) {
    int r = (d >> 11) + ((s >> 11) * strength) / 255;
    int g = ((d >> 5) & 63) + (((s >> 5) & 63) * strength) / 255;
    int b = (d & 31) + ((s & 31) * strength) / 255;
    return uint16_t((std::min(r, 31) << 11) | (std::min(g, 63) << 5) | std::min(b, 31));
}

inline uint16_t BlendPixel(uint16_t d, uint16_t s, int a) {
    int ia = 255 - a;
    int r = ((s >> 11) * a + (d >> 11) * ia) / 255;
    int g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * ia) / 255;
    int b = ((s & 31) * a + (d & 31) * ia) / 255;
    return uint16_t((r << 11) | (g << 5) | b);
}

template <typename Op>
void Stretch(uint16_t* px, const Image& img, Rect r, Op op) {
    if (r.width <= 0 || r.height <= 0 || img.cropW == 0) return;
    int x0 = std::max(r.left, 0), x1 = std::min(r.left + r.width, ScreenW);
    int y0 = std::max(r.top, 0), y1 = std::min(r.top + r.height, ScreenH);
    if (x0 >= x1 || y0 >= y1) return;
    // Source columns once per draw, not per pixel.
    int srcX[ScreenW];
    for (int x = x0; x < x1; ++x) srcX[x] = int(int64_t(x - r.left) * img.width / r.width);
    for (int y = y0; y < y1; ++y) {
        int sy = int(int64_t(y - r.top) * img.height / r.height);
        int cy = sy - img.cropY;
        if (unsigned(cy) >= unsigned(img.cropH)) continue;
        const uint16_t* srcRow = &img.pixels[size_t(cy) * img.cropW];
        uint16_t* row = px + size_t(y) * ScreenW;
        for (int x = x0; x < x1; ++x) {
            int cx = srcX[x] - img.cropX;
            if (unsigned(cx) >= unsigned(img.cropW)) continue;
            uint16_t s = srcRow[cx];
            if (img.transparent && s == img.key) continue;
            row[x] = op(row[x], s);
        }
    }
}

}  // namespace

void Canvas::Fill(uint16_t colour) { std::fill(px_.begin(), px_.end(), colour); }

uint16_t Canvas::ReadPixel(int x, int y) const {
    if (unsigned(x) >= unsigned(ScreenW) || unsigned(y) >= unsigned(ScreenH)) return 0;
    return px_[size_t(y) * ScreenW + x];
}

void Canvas::DrawPlain(const ImageList& list, int item, int x, int y) {
    const Image* img = Item(list, item);
    if (!img || img->cropW == 0) return;
    int left = x + img->cropX, top = y + img->cropY;
    int x0 = std::max(left, 0), x1 = std::min(left + img->cropW, ScreenW);
    int y0 = std::max(top, 0), y1 = std::min(top + img->cropH, ScreenH);
    if (x0 >= x1 || y0 >= y1) return;
    for (int yy = y0; yy < y1; ++yy) {
        const uint16_t* src = &img->pixels[size_t(yy - top) * img->cropW + (x0 - left)];
        uint16_t* dst = &px_[size_t(yy) * ScreenW + x0];
        int n = x1 - x0;
        if (!img->transparent) {
            std::copy(src, src + n, dst);
            continue;
        }
        const uint16_t key = img->key;
        for (int i = 0; i < n; ++i)
            if (src[i] != key) dst[i] = src[i];
    }
}

void Canvas::DrawAdd(const ImageList& list, int item, Rect r, int strength) {
    const Image* img = Item(list, item);
    if (!img || strength <= 0) return;
    Stretch(px_.data(), *img, r, [strength](uint16_t d, uint16_t s) { return AddPixel(d, s, strength); });
}

void Canvas::DrawAlpha(const ImageList& list, int item, Rect r, int opacity) {
    const Image* img = Item(list, item);
    if (!img || opacity <= 0) return;
    if (opacity >= 255) {
        Stretch(px_.data(), *img, r, [](uint16_t, uint16_t s) { return s; });
        return;
    }
    Stretch(px_.data(), *img, r, [opacity](uint16_t d, uint16_t s) { return BlendPixel(d, s, opacity); });
}

}  // namespace tv
