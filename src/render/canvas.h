// The 800x600 RGB565 back buffer and the five drawing operations every pass uses.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/basics.h"
#include "formats/dxg.h"

namespace tv {

using ImageList = std::vector<Image>;

struct Rect {
    int left, top, width, height;
};

// n pixels from `from` to `to` (the two do not overlap) in blocks of fixed size, the last block
// overlapping the one before: a row run of a picture is too short for memmove's set-up to pay.
inline void CopyRun(uint16_t* to, const uint16_t* from, int n) {
    if (n >= 16) {
        int i = 0;
        for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 32);
        if (i < n) std::memcpy(to + n - 16, from + n - 16, 32);
    } else if (n >= 8) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 8, from + n - 8, 16);
    } else if (n >= 4) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 4, from + n - 4, 8);
    } else if (n >= 2) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 2, from + n - 2, 4);
    } else if (n == 1) {
        to[0] = from[0];
    }
}

class Canvas {
public:
    Canvas() : px_(size_t(ScreenW) * ScreenH, 0) {}

    // Whoever takes the pixels to write may change any of them.
    uint16_t* Pixels() {
        blank_ = false;
        return px_.data();
    }
    const uint16_t* Pixels() const { return px_.data(); }

    // Offers the buffer to `take`, which may keep it and put another of the same size in its
    // place (any pixels); true when it did.
    template <typename Take>
    bool HandOver(Take&& take) {
        if (!take(px_)) return false;
        if (px_.size() != size_t(ScreenW) * ScreenH) px_.assign(size_t(ScreenW) * ScreenH, 0);
        blank_ = false;
        return true;
    }

    void Fill(uint16_t colour);
    // Every pixel is 0: nothing was drawn since Fill(0).
    bool Blank() const { return blank_; }
    // Raw value at (x, y); 0 off the screen.
    uint16_t ReadPixel(int x, int y) const;
    void WritePixel(int x, int y, uint16_t c) {
        blank_ = false;
        if (unsigned(x) < unsigned(ScreenW) && unsigned(y) < unsigned(ScreenH)) px_[size_t(y) * ScreenW + x] = c;
    }

    // Item `item` of `list` at its own size with its top-left corner at (x, y). An item that does
    // not exist draws nothing.
    void DrawPlain(const ImageList& list, int item, int x, int y);
    // The part `part` of the item (in the item's own coordinates, crop box or not) at its own
    // size with its top-left corner at (x, y); key pixels are left out.
    void DrawPlainPart(const ImageList& list, int item, Rect part, int x, int y);
    // Stretched into r, colour values added, scaled by strength / 255; nothing when strength <= 0.
    void DrawAdd(const ImageList& list, int item, Rect r, int strength);
    // The same draw made `times` times over: each channel saturates, so the repeats add up to
    // one draw with the channel's step taken that many times.
    void DrawAdd(const ImageList& list, int item, Rect r, int strength, int times);
    // Stretched into r, blended with opacity / 255; 255 or more is an opaque copy; nothing when <= 0.
    void DrawAlpha(const ImageList& list, int item, Rect r, int opacity);
    // The same draw made just before DrawPlain(coverList, coverItem, cx, cy): pixels that plain
    // draw overwrites may be left as they were. Both draws together give what both give.
    void DrawAlphaUnder(const ImageList& list, int item, Rect r, int opacity, const ImageList& coverList,
                        int coverItem, int cx, int cy);

    // DrawPlain(list, item, x, y) writes every pixel of the screen, none of them left as it was.
    static bool CoversScreen(const ImageList& list, int item, int x, int y);

    // The pixel that DrawPlain(list, item, x, y) would leave at (px, py) on a blank canvas.
    static uint16_t PlainPixelOnBlank(const ImageList& list, int item, int x, int y, int px, int py);

private:
    std::vector<uint16_t> px_;
    bool blank_ = true;
};

// RGB565 helpers
constexpr uint16_t Rgb565(int r, int g, int b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace tv
