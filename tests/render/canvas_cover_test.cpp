#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

namespace tv::test::render {
namespace {

// A picture of random size with random key pixels, a key border, solid rows or no key at all.
Image RandomPicture(std::mt19937& rng, int maxW, int maxH) {
    constexpr uint16_t K = 0xF81F;
    const int w = 1 + int(rng() % unsigned(maxW)), h = 1 + int(rng() % unsigned(maxH));
    std::vector<uint16_t> full(size_t(w) * h);
    const unsigned keyShare = rng() % 4;  // 0: none, else about one in 2, 6, 30 pixels
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t v = uint16_t(rng());
            if (v == K) v = 0;
            if (keyShare && rng() % (keyShare == 1 ? 2 : keyShare == 2 ? 6 : 30) == 0) v = K;
            if (rng() % 3 == 0 && (x == 0 || y == 0)) v = K;
            full[size_t(y) * w + x] = v;
        }
    return MakeImage("r", w, h, full, K, rng() % 6 != 0);
}

// The alpha draw that leaves out what the cover then overwrites, followed by the cover, against
// the full alpha draw followed by the cover: stretched, 1:1 and shrunk pictures, covers of every
// kind partly off the screen, every opacity class.
TEST(CanvasCover, AlphaUnderACoverMatchesTheFullDraw) {
    std::mt19937 rng(2040);
    for (int round = 0; round < 300; ++round) {
        ImageList pic = {RandomPicture(rng, 40, 30)};
        ImageList cover = {RandomPicture(rng, 900, 700)};
        const Image& p = pic[0];
        Rect r{int(rng() % 200) - 100, int(rng() % 200) - 100, 0, 0};
        switch (rng() % 3) {
            case 0: r.width = p.width, r.height = p.height; break;
            case 1: r.width = 1 + int(rng() % 900), r.height = 1 + int(rng() % 700); break;
            case 2: r.width = 800, r.height = 600, r.left = r.top = 0; break;
        }
        const int opacity = std::array<int, 5>{0, 1, 200, 254, 255}[rng() % 5];
        const int cx = int(rng() % 300) - 150, cy = int(rng() % 300) - 150;
        Canvas full, under;
        for (int i = 0; i < ScreenW * ScreenH; ++i) full.Pixels()[i] = under.Pixels()[i] = uint16_t(i * 31 + round);
        full.DrawAlpha(pic, 0, r, opacity);
        full.DrawPlain(cover, 0, cx, cy);
        under.DrawAlphaUnder(pic, 0, r, opacity, cover, rng() % 8 ? 0 : 5, cx, cy);  // 5: no such cover
        under.DrawPlain(cover, 0, cx, cy);
        ASSERT_TRUE(std::equal(full.Pixels(), full.Pixels() + ScreenW * ScreenH, under.Pixels())) << "round " << round;
    }
}


// The block copy against std::copy at every length a row run can have, from every alignment,
// with the pixels on either side left alone.
TEST(CopyRun, SameAsACopyAtEveryLengthAndOffset) {
    std::mt19937 rng(27);
    std::vector<uint16_t> from(1200);
    for (uint16_t& v : from) v = uint16_t(rng());
    for (int n = 0; n <= ScreenW; ++n) {
        const int a = int(rng() % 17), b = int(rng() % 17);
        std::vector<uint16_t> fast(1200, 0x5555), plain(1200, 0x5555);
        CopyRun(fast.data() + b, from.data() + a, n);
        std::copy(from.begin() + a, from.begin() + a + n, plain.begin() + b);
        ASSERT_EQ(fast, plain) << "length " << n << " from " << a << " to " << b;
    }
}

}  // namespace
}  // namespace tv::test::render
