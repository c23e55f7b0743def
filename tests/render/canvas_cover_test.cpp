#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/canvas.h"

namespace tv::test::render {
namespace {

// The answer a draw gives: the picture covers the screen when drawing it over two different
// backgrounds leaves the same pixels.
bool CoversByDrawing(const ImageList& l, int x, int y) {
    Canvas a, b;
    a.Fill(0x0001);
    b.Fill(0x0002);
    a.DrawPlain(l, 0, x, y);
    b.DrawPlain(l, 0, x, y);
    const uint16_t* pa = a.Pixels();
    const uint16_t* pb = b.Pixels();
    return std::equal(pa, pa + size_t(ScreenW) * ScreenH, pb);
}

// Screen-sized and slightly larger pictures, solid or with a key pixel or a key border somewhere,
// keyed or opaque, placed at and around the corner.
TEST(CanvasCover, AgreesWithDrawingOnRandomPictures) {
    constexpr uint16_t K = 0xF81F;
    std::mt19937 rng(600);
    int covering = 0, open = 0;
    for (int round = 0; round < 60; ++round) {
        const int w = ScreenW + int(rng() % 3), h = ScreenH + int(rng() % 3);
        std::vector<uint16_t> full(size_t(w) * h, 0x1234);
        switch (rng() % 4) {
            case 0: break;
            case 1: full[rng() % full.size()] = K; break;
            case 2:  // a key column at the left or right edge
                for (int y = 0; y < h; ++y) full[size_t(y) * w + (rng() % 2 ? 0 : w - 1)] = K;
                break;
            case 3: full.assign(full.size(), K); break;
        }
        const bool transparent = rng() % 5 != 0;
        ImageList l = {MakeImage("p", w, h, full, K, transparent)};
        const int x = -int(rng() % 3), y = -int(rng() % 3);
        const bool covers = CoversByDrawing(l, x, y);
        ASSERT_EQ(Canvas::CoversScreen(l, 0, x, y), covers) << "round " << round;
        (covers ? covering : open) += 1;
    }
    // Both answers were met.
    EXPECT_GT(covering, 0);
    EXPECT_GT(open, 0);
    ImageList none;
    EXPECT_FALSE(Canvas::CoversScreen(none, 0, 0, 0));
}

}  // namespace
}  // namespace tv::test::render
