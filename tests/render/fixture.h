// Small image lists for the drawing tests: every item a solid picture whose colour names its list
// and item, so a pixel read tells which picture was drawn where. Scene fills every list with 1 x 1
// items for the map view; RenderFixture makes the lists at their drawn sizes for the panels and
// screens.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/assets.h"
#include "render/canvas.h"
#include "formats/png.h"
#include "render/render.h"
#include "support/null_world.h"
#include "world/world.h"

namespace tv::test::render {

constexpr uint16_t Key = 0xF81F;

// Unique per list (1..14) and item (0..4095); never black and never the key.
constexpr uint16_t Colour(int list, int item) { return uint16_t((list << 12) | item); }

inline Image Solid(uint16_t colour, int w, int h) {
    return MakeImage("", w, h, std::vector<uint16_t>(size_t(w) * h, colour), Key, true);
}

// A picture painted pixel by pixel; `paint` returns the colour of (x, y), Key for transparent.
inline Image Painted(int w, int h, const std::function<uint16_t(int, int)>& paint) {
    std::vector<uint16_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = paint(x, y);
    return MakeImage("", w, h, px, Key, true);
}

inline ImageList SolidList(int list, int count, int w = 1, int h = 1) {
    ImageList l;
    l.reserve(size_t(count));
    for (int i = 0; i < count; ++i) l.push_back(Solid(Colour(list, i), w, h));
    return l;
}

// Item counts as the lists hold them.
inline int ItemCount(int list) {
    switch (list) {
        case ListLand: return 512;
        case ListFoot: return 672;
        case ListGun: return 824;
        case ListWater: return 21;
        case ListObjects: return 64;
        case ListIcons: return 54;
        case ListShots: return 40;
        case ListBooms: return 120;
        case ListColours: return 240;
        case ListAnimObjects: return 20;
        case ListFlags: return 120;
        case ListMenu: return 8;
        case ListCars: return 20;
        default: return 0;
    }
}

// The pick mask: black diamond inscribed in 100 x 58, the four corners in the key colours.
inline uint16_t MaskColourAt(int x, int y) {
    const double fx = x + 0.5, fy = y + 0.5;
    if (std::abs(fx - 50) / 50 + std::abs(fy - 29) / 29 <= 1) return 0x0000;
    if (fx < 50) return fy < 29 ? 0xF800 : 0x001F;
    return fy < 29 ? 0x07E0 : 0x07FF;
}
inline Image PickMask() { return Painted(100, 58, MaskColourAt); }

// A world with a full 500 x 500 map, every list filled with 1 x 1 solid items, and its own canvas.
struct Scene {
    WorldPtr w = tv::test::NullWorld();
    Assets assets;
    Canvas canvas;

    Scene() {
        w->assets = &assets;
        w->canvas = &canvas;
        w->game->MapMaxX = w->game->MapMaxY = MapSize;
        w->CarsOn = 1;
        for (int n = 1; n <= ImageListCount; ++n) assets.lists[n] = SolidList(n, ItemCount(n));
        assets.lists[ListIcons][38] = PickMask();
    }
    Viewer& W() { return *w; }
    ImageList& L(int n) { return assets.lists[n]; }
    uint16_t Px(int x, int y) const { return canvas.ReadPixel(x, y); }
    int Lit() const {
        int n = 0;
        for (int i = 0; i < ScreenW * ScreenH; ++i) n += canvas.Pixels()[i] != 0;
        return n;
    }
    int32_t& Layer(int layer, int x, int y) { return w->game->MapLayers[layer][x][y]; }
    ScreenPoint At(int x, int y, int shake = 0) const { return CellToScreen(*w, x, y, shake); }
};

inline bool SameCanvas(const Canvas& a, const Canvas& b) {
    for (int i = 0; i < ScreenW * ScreenH; ++i)
        if (a.Pixels()[i] != b.Pixels()[i]) return false;
    return true;
}

// First differing pixel, for failure messages.
inline int FirstDifference(const Canvas& a, const Canvas& b) {
    for (int i = 0; i < ScreenW * ScreenH; ++i)
        if (a.Pixels()[i] != b.Pixels()[i]) return i;
    return -1;
}

inline Image SolidImage(int width, int height, uint16_t colour) {
    return MakeImage("solid", width, height, std::vector<uint16_t>(size_t(width) * height, colour));
}

// A colour of its own for every item of every list; never black and never the key.
inline uint16_t CodeColour(int list, int item) { return uint16_t(list * 1024 + item + 1); }

struct RenderFixture {
    WorldPtr world = tv::test::NullWorld();
    Viewer& w = *world;
    Assets assets;
    Canvas canvas;

    RenderFixture() {
        w.assets = &assets;
        w.canvas = &canvas;
    }

    // Every item of list n a solid width x height picture in CodeColour.
    void CodedList(int n, int count, int width, int height) {
        assets.lists[n].clear();
        for (int i = 0; i < count; ++i) assets.lists[n].push_back(SolidImage(width, height, CodeColour(n, i)));
    }
    void SetItem(int n, int item, Image img) {
        auto& list = assets.lists[n];
        if (list.size() <= size_t(item)) list.resize(size_t(item) + 1);
        list[size_t(item)] = std::move(img);
    }
    void SetItem(int n, int item, int width, int height, uint16_t colour) {
        SetItem(n, item, SolidImage(width, height, colour));
    }
    // Every list at the sizes the pictures are made in; the dots and bar segments one pixel.
    void StandardLists() {
        CodedList(ListFoot, 672, 200, 200);
        CodedList(ListGun, 824, 100, 100);
        CodedList(ListIcons, 54, 90, 90);
        for (int i : {2, 3, 4, 18}) SetItem(ListIcons, i, 1, 1, CodeColour(ListIcons, i));
        for (int i = 42; i <= 49; ++i) SetItem(ListIcons, i, 1, 1, CodeColour(ListIcons, i));
        for (int i = 12; i <= 15; ++i) SetItem(ListIcons, i, 10, 10, CodeColour(ListIcons, i));
        SetItem(ListIcons, 6, 800, 600, CodeColour(ListIcons, 6));
        CodedList(ListFlags, 120, 50, 20);
        CodedList(ListMenu, 8, 800, 600);
        SetItem(ListMenu, 1, 160, 260, CodeColour(ListMenu, 1));
        SetItem(ListMenu, 3, 250, 40, CodeColour(ListMenu, 3));
        SetItem(ListMenu, 5, 150, 150, CodeColour(ListMenu, 5));
        SetItem(ListMenu, 6, 200, 140, CodeColour(ListMenu, 6));
    }

    // Panel positions of start-up, every panel closed.
    void StartPositions() {
        const int start[PanelRecords + 1] = {0, -900, 840, -600, 0, 800, -200, 800, 800};
        for (int r = 1; r <= PanelRecords; ++r) {
            w.PanelTable[r][PanelOpen] = 0;
            w.PanelTable[r][PanelPos] = start[r];
        }
    }

    uint16_t At(int x, int y) const { return canvas.ReadPixel(x, y); }

    // Into the build folder, to be looked at.
    void WritePicture(const std::string& name) const {
        WritePng(std::string(TV_BUILD_DIR) + "/" + name, FromRgb565(canvas.Pixels(), ScreenW, ScreenH));
    }
};

}  // namespace tv::test::render
