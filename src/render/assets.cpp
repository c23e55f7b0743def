/*
 * Loads numbered image lists into the viewer's assets and supplies side-coloured pictures in an
 * alternative palette. LoadImageList records the file name beside each list; SideList compares
 * that name to decide when its recoloured copy is stale. The copy is built on first request, using
 * SideOfItem to choose the items and DistinctSidePixel to convert them.
 */
#include "render/assets.h"

#include <algorithm>

#include "platform/platform.h"

namespace tv {

void LoadImageList(Viewer& w, int n, const std::string& file) {
    if (!w.assets || n < 1 || n > ImageListCount) throw GameError("File not found");
    std::vector<uint8_t> bytes = w.platform->files->ReadAll(file, MaxListBytes);
    try {
        // A decoding error throws before either assignment, so the previous list and its name stay
        // paired.
        w.assets->lists[n] = DecodeImageList(bytes);
        w.assets->files[n] = file;
    } catch (const GameError& e) {
        throw GameError(file + ": " + e.what());
    }
}

uint16_t DistinctSidePixel(uint16_t pixel, int side) {
    if (side < 1 || side > SideCount) return pixel;
    const int r = (pixel >> 11) * 255 / 31, g = ((pixel >> 5) & 63) * 255 / 63, b = (pixel & 31) * 255 / 31;
    const int bright = std::max({r, g, b});
    const uint8_t* to = DistinctSideRgb[side];
    // Rounds to the nearest channel step: for side 2, full red (31, 0, 0) has brightness 255 and
    // becomes (26, 23, 0).
    auto part = [bright](int c, int bits) { return (c * bright / 255 * ((1 << bits) - 1) + 127) / 255; };
    return uint16_t(part(to[0], 5) << 11 | part(to[1], 6) << 5 | part(to[2], 5));
}

int SideOfItem(int n, size_t item) {
    constexpr size_t DotSide1 = 44, FlagFrames = 20, MarksPerWeapon = 48, Headings = 8;
    if (n == ListIcons) return item >= DotSide1 && item < DotSide1 + SideCount ? int(item - DotSide1) + 1 : 0;
    if (n == ListFlags) return item < FlagFrames * SideCount ? int(item / FlagFrames) + 1 : 0;
    // Item 61 is 13 within its weapon's 48 marks, and 13 / 8 + 1 gives side 2.
    if (n == ListColours) return item < MarksPerWeapon * 5 ? int(item % MarksPerWeapon / Headings) + 1 : 0;
    return 0;
}

const ImageList& SideList(const Viewer& w, int n) {
    Assets& a = *w.assets;
    if (w.SideColours == 0 || n < 1 || n > ImageListCount) return a.lists[n];
    // The item count is compared as well as the name, so a list of another length never reuses the
    // copy.
    if (a.distinctOf[n] != a.files[n] || a.distinct[n].size() != a.lists[n].size()) {
        ImageList copy = a.lists[n];
        for (size_t i = 0; i < copy.size(); ++i) {
            const int side = SideOfItem(n, i);
            if (side == 0) continue;
            Image& img = copy[i];
            for (uint16_t& p : img.pixels)
                if (!(img.transparent && p == img.key)) p = DistinctSidePixel(p, side);
            // The row spans depend on which pixels equal the key, so they must follow the
            // recolouring.
            IndexRows(img);
        }
        a.distinct[n] = std::move(copy);
        a.distinctOf[n] = a.files[n];
    }
    return a.distinct[n];
}

}  // namespace tv
