// The row-batched stretch of the additive and alpha draws against the literal rule: every screen
// pixel of the rectangle takes the picture's pixel at (x - left) * width / w, (y - top) * height / h
// of the full-size picture, the transparent colour left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/canvas.h"

namespace tv::test::render {
namespace {

uint16_t PlainAdd(uint16_t d, uint16_t s, int k) {
    int r = std::min((d >> 11) + ((s >> 11) * k) / 255, 31);
    int g = std::min(((d >> 5) & 63) + (((s >> 5) & 63) * k) / 255, 63);
    int b = std::min((d & 31) + ((s & 31) * k) / 255, 31);
    return uint16_t((r << 11) | (g << 5) | b);
}

uint16_t PlainBlend(uint16_t d, uint16_t s, int a) {
    if (a >= 255) return s;
    int r = ((s >> 11) * a + (d >> 11) * (255 - a)) / 255;
    int g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * (255 - a)) / 255;
    int b = ((s & 31) * a + (d & 31) * (255 - a)) / 255;
    return uint16_t((r << 11) | (g << 5) | b);
}

void LiteralStretch(std::vector<uint16_t>& screen, const Image& img, Rect r, bool add, int k) {
    if (k <= 0 || r.width <= 0 || r.height <= 0) return;
    const std::vector<uint16_t> full = FullPixels(img);
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) {
            if (x < 0 || x >= ScreenW || y < 0 || y >= ScreenH) continue;
            int sx = int(int64_t(x - r.left) * img.width / r.width);
            int sy = int(int64_t(y - r.top) * img.height / r.height);
            uint16_t s = full[size_t(sy) * img.width + sx];
            if (img.transparent && s == img.key) continue;
            uint16_t& d = screen[size_t(y) * ScreenW + x];
            d = add ? PlainAdd(d, s, k) : PlainBlend(d, s, k);
        }
}

TEST(CanvasStretch, MatchesTheLiteralRuleOnRandomDraws) {
    std::mt19937 rng(2026);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Canvas c;
    std::vector<uint16_t> want(size_t(ScreenW) * ScreenH);
    for (int round = 0; round < 300; ++round) {
        // A picture with a keyed border of random width, so that the stored crop box is smaller.
        const int w = pick(1, 120), h = pick(1, 90);
        const int bx = pick(0, w / 3), by = pick(0, h / 3);
        const bool transparent = pick(0, 3) != 0;
        const int keyShare = pick(0, 4);
        std::vector<uint16_t> full(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool border = x < bx || y < by || x >= w - bx || y >= h - by;
                full[size_t(y) * w + x] = border || pick(0, 9) < keyShare ? 0xF81F : uint16_t(pick(0, 0xFFFF));
            }
        ImageList l = {MakeImage("r", w, h, full, 0xF81F, transparent)};
        // Rectangles shrinking or enlarging the picture, partly or wholly off the screen.
        Rect r{pick(-300, 850), pick(-250, 650), pick(-2, 900), pick(-2, 700)};
        // Draws at the picture's own width read its rows in place; taller ones repeat rows; a
        // little narrower or wider, the rows are gathered in runs of columns.
        switch (pick(0, 4)) {
            case 0: r.width = w; break;
            case 1: r.width = w, r.height = h; break;
            case 2: r.height = h * pick(2, 7); break;
            case 3: r.width = std::max(1, w + pick(-w / 6, w / 6)); break;
            default: break;
        }
        const bool add = pick(0, 1) == 1;
        const int k = add ? pick(-5, 1200) : pick(-5, 300);
        for (size_t i = 0; i < want.size(); ++i) want[i] = uint16_t(rng());
        std::copy(want.begin(), want.end(), c.Pixels());
        LiteralStretch(want, l[0], r, add, k);
        if (add) c.DrawAdd(l, 0, r, k);
        else c.DrawAlpha(l, 0, r, k);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), c.Pixels()))
            << "round " << round << " rect " << r.left << "," << r.top << " " << r.width << "x" << r.height
            << (add ? " add " : " alpha ") << k << " picture " << w << "x" << h;
    }
}

}  // namespace
}  // namespace tv::test::render

namespace tv::test::render {
namespace {

// The branch-free plain draw against the literal rule: the picture's pixels at their own size
// from (x, y), the transparent colour left out, clipped at the screen edges.
TEST(CanvasStretch, PlainDrawMatchesTheLiteralRuleOnRandomDraws) {
    std::mt19937 rng(77);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Canvas c;
    std::vector<uint16_t> want(size_t(ScreenW) * ScreenH);
    for (int round = 0; round < 150; ++round) {
        const int w = pick(1, 260), h = pick(1, 200);
        const bool transparent = pick(0, 3) != 0;
        std::vector<uint16_t> full(size_t(w) * h);
        for (uint16_t& p : full) p = pick(0, 2) == 0 ? 0xF81F : uint16_t(pick(0, 0xFFFF));
        ImageList l = {MakeImage("p", w, h, full, 0xF81F, transparent)};
        const int x0 = pick(-300, 850), y0 = pick(-250, 650);
        for (size_t i = 0; i < want.size(); ++i) want[i] = uint16_t(rng());
        std::copy(want.begin(), want.end(), c.Pixels());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x0 + x, sy = y0 + y;
                const uint16_t p = full[size_t(y) * w + x];
                if (sx < 0 || sx >= ScreenW || sy < 0 || sy >= ScreenH || (transparent && p == 0xF81F)) continue;
                want[size_t(sy) * ScreenW + sx] = p;
            }
        c.DrawPlain(l, 0, x0, y0);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), c.Pixels()))
            << "round " << round << " at " << x0 << "," << y0 << " picture " << w << "x" << h;
    }
}

}  // namespace
}  // namespace tv::test::render

namespace tv::test::render {
namespace {

TEST(CanvasRows, IndexRowsFindsEachRowsRunAndWhetherItIsSolid) {
    constexpr uint16_t K = 0xF81F;
    // Rows: all key, solid in the middle, a key inside the run, solid edge to edge.
    const std::vector<uint16_t> full = {K, K, K, K, K,  //
                                        K, 1, 2, K, K,  //
                                        3, K, K, 4, K,  //
                                        5, 6, 7, 8, 9};
    const Image img = MakeImage("rows", 5, 4, full);
    ASSERT_EQ(img.cropY, 1);  // the all-key row is cropped away; the box is 5 wide from row 1
    ASSERT_EQ(img.rows.size(), 3u);
    EXPECT_EQ(img.rows[0], 1u | 3u << 16 | 1u << 31);
    EXPECT_EQ(img.rows[1], 0u | 4u << 16);
    EXPECT_EQ(img.rows[2], 0u | 5u << 16 | 1u << 31);
    Image blank = img;
    blank.pixels.assign(blank.pixels.size(), K);
    IndexRows(blank);
    for (uint32_t span : blank.rows) EXPECT_EQ(span, 0u);
    EXPECT_TRUE(MakeImage("opaque", 5, 4, full, K, false).rows.empty());
}

// The row index eight pixels a step against the plain one: runs of key at either end, holes inside
// or not, at every width across the step's edges, with a key that other pixels come close to.
TEST(CanvasRows, IndexRowsMatchesThePlainFormOnRandomRows) {
    std::mt19937 rng(27);
    for (int width = 1; width <= 40; ++width)
        for (int round = 0; round < 60; ++round) {
            Image img;
            img.key = uint16_t(rng());
            img.cropW = img.width = width;
            img.cropH = img.height = 6;
            img.pixels.resize(size_t(width) * 6);
            for (int y = 0; y < 6; ++y) {
                const int lead = int(rng() % (width + 1)), trail = int(rng() % (width + 1));
                const int holes = round % 3 == 0 ? 0 : int(rng() % 3);
                for (int x = 0; x < width; ++x) {
                    uint16_t& p = img.pixels[size_t(y) * width + x];
                    p = uint16_t(img.key ^ (1u << (rng() % 16)));  // one bit off the key
                    if (x < lead || x >= width - trail) p = img.key;
                }
                for (int h = 0; h < holes; ++h) img.pixels[size_t(y) * width + rng() % width] = img.key;
            }
            Image plain = img;
            IndexRows(img);
            IndexRowsPlain(plain);
            ASSERT_EQ(img.rows, plain.rows) << "width " << width << " round " << round;
        }
}

// The draws that skip the key at each row's ends against the same draws reading every pixel (the
// picture without its row index), on shaped pictures like the land tiles: a run per row, solid
// or with holes, at random places on and off the screen.
TEST(CanvasRows, IndexedDrawsMatchTheUnindexedOnRandomShapes) {
    std::mt19937 rng(1515);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Canvas fast, plain;
    std::vector<uint16_t> start(size_t(ScreenW) * ScreenH);
    for (int round = 0; round < 300; ++round) {
        const int w = pick(1, 200), h = pick(1, 120);
        std::vector<uint16_t> full(size_t(w) * h, 0xF81F);
        for (int y = 0; y < h; ++y) {
            const int a = pick(0, w), b = pick(a, w);
            const bool holes = pick(0, 2) == 0;
            for (int x = a; x < b; ++x) full[size_t(y) * w + x] = holes && pick(0, 4) == 0 ? 0xF81F : uint16_t(pick(0, 0xF81E));
        }
        ImageList indexed = {MakeImage("s", w, h, full)};
        ImageList unindexed = indexed;
        unindexed[0].rows.clear();
        for (uint16_t& p : start) p = uint16_t(rng());
        std::copy(start.begin(), start.end(), fast.Pixels());
        std::copy(start.begin(), start.end(), plain.Pixels());
        const int x = pick(-250, 850), y = pick(-150, 650), kind = pick(0, 2), k = pick(1, 1100);
        const Rect r{x, y, w, pick(0, 1) ? h : h * pick(2, 4)};
        for (auto* pair : {&fast, &plain}) {
            const ImageList& l = pair == &fast ? indexed : unindexed;
            if (kind == 0) pair->DrawPlain(l, 0, x, y);
            else if (kind == 1) pair->DrawAdd(l, 0, r, k);
            else pair->DrawAlpha(l, 0, r, k % 256);
        }
        ASSERT_TRUE(std::equal(fast.Pixels(), fast.Pixels() + start.size(), plain.Pixels()))
            << "round " << round << " kind " << kind << " at " << x << "," << y << " picture " << w << "x" << h;
    }
}

}  // namespace
}  // namespace tv::test::render

namespace tv::test::render {
namespace {

// One additive draw with a count against the same draw made that many times, strengths both
// sides of the fast form's limit and far past saturation.
TEST(CanvasRows, RepeatedAddMatchesTheDrawMadeManyTimes) {
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Canvas once, many;
    std::vector<uint16_t> start(size_t(ScreenW) * ScreenH);
    for (int round = 0; round < 120; ++round) {
        const int w = pick(1, 120), h = pick(1, 160);
        std::vector<uint16_t> full(size_t(w) * h);
        for (uint16_t& p : full) p = pick(0, 3) == 0 ? 0xF81F : uint16_t(pick(0, 0xFFFF));
        const ImageList l = {MakeImage("g", w, h, full, 0xF81F, pick(0, 3) != 0)};
        const Rect r{pick(-100, 800), pick(-100, 600), pick(-2, 300), pick(-2, 300)};
        const int times = pick(-1, 24);
        const int strengths[] = {pick(-5, 300), pick(300, 1040), pick(1041, 5000), 100000};
        const int k = strengths[pick(0, 3)];
        for (uint16_t& p : start) p = uint16_t(rng());
        std::copy(start.begin(), start.end(), once.Pixels());
        std::copy(start.begin(), start.end(), many.Pixels());
        once.DrawAdd(l, 0, r, k, times);
        for (int i = 0; i < times; ++i) many.DrawAdd(l, 0, r, k);
        ASSERT_TRUE(std::equal(once.Pixels(), once.Pixels() + start.size(), many.Pixels()))
            << "round " << round << " times " << times << " strength " << k;
        EXPECT_EQ(once.Blank(), many.Blank());
    }
}

}  // namespace
}  // namespace tv::test::render
