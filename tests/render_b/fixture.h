// A world with small image lists of solid pictures, so that a pixel read tells which item was
// drawn where.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/png.h"
#include "render/assets.h"
#include "render/canvas.h"
#include "support/null_world.h"
#include "world/world.h"

namespace tv::testing {

inline Image SolidImage(int width, int height, uint16_t colour) {
    return MakeImage("solid", width, height, std::vector<uint16_t>(size_t(width) * height, colour));
}

// A colour of its own for every item of every list; never black and never the key.
inline uint16_t CodeColour(int list, int item) { return uint16_t(list * 1024 + item + 1); }

struct RenderFixture {
    WorldPtr world = tv::test::NullWorld();
    World& w = *world;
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

#ifdef TV_BUILD_DIR
    // Into the build folder, to be looked at.
    void WritePicture(const std::string& name) const {
        WritePng(std::string(TV_BUILD_DIR) + "/" + name, FromRgb565(canvas.Pixels(), ScreenW, ScreenH));
    }
#endif
};

}  // namespace tv::testing
