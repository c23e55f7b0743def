/*
 * Draws small known pictures onto a canvas and reads single pixels back, to pin down how plain,
 * stretched, additive and alpha draws treat the key colour, the screen edges and out-of-range
 * arguments. The hand-worked tests fill the canvas first, so a pixel that still holds the fill
 * shows that nothing was drawn there. The last test feeds pseudo-random 1 x 1 pictures and
 * compares the result with formulas written out in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/canvas.h"

namespace tv::test::render {
namespace {

// A 4 x 2 picture: key, red, green, blue / white, key, black, key.
ImageList Pattern(bool transparent = true) {
    constexpr uint16_t K = 0xF81F;
    std::vector<uint16_t> full = {K, 0xF800, 0x07E0, 0x001F, 0xFFFF, K, 0x0000, K};
    return {MakeImage("p", 4, 2, full, K, transparent)};
}

TEST(Canvas, PlainDrawLeavesTheKeyOutAndClips) {
    Canvas c;
    c.Fill(0x1234);
    ImageList l = Pattern();
    c.DrawPlain(l, 0, 10, 20);
    EXPECT_EQ(c.ReadPixel(10, 20), 0x1234);  // key
    EXPECT_EQ(c.ReadPixel(11, 20), 0xF800);
    EXPECT_EQ(c.ReadPixel(13, 20), 0x001F);
    EXPECT_EQ(c.ReadPixel(10, 21), 0xFFFF);
    EXPECT_EQ(c.ReadPixel(11, 21), 0x1234);
    EXPECT_EQ(c.ReadPixel(12, 21), 0x0000);
    // Partly off every edge: only the visible part is drawn, nothing wraps.
    c.Fill(0);
    c.DrawPlain(l, 0, -2, -1);
    EXPECT_EQ(c.ReadPixel(0, 0), 0x0000);  // the black of (2, 1)
    EXPECT_EQ(c.ReadPixel(1, 0), 0);
    // The key of column 0 lands at x = 797, red at 798 and green at 799; blue would be at 800 and
    // the second row at y = 600, so both are cut.
    c.DrawPlain(l, 0, 797, 599);
    EXPECT_EQ(c.ReadPixel(798, 599), 0xF800);
    EXPECT_EQ(c.ReadPixel(799, 599), 0x07E0);
    EXPECT_EQ(c.ReadPixel(0, 0), 0x0000);
    c.DrawPlain(l, 0, 5000, -5000);
    c.DrawPlain(l, 0, -4, 0);
}

TEST(Canvas, OpaqueItemsDrawTheKeyToo) {
    Canvas c;
    c.Fill(0x1234);
    ImageList l = Pattern(false);
    c.DrawPlain(l, 0, 0, 0);
    EXPECT_EQ(c.ReadPixel(0, 0), 0xF81F);
}

TEST(Canvas, MissingItemsDrawNothing) {
    Canvas c;
    c.Fill(7);
    ImageList l = Pattern();
    for (int item : {-1, 1, 1000}) {
        c.DrawPlain(l, item, 0, 0);
        c.DrawAdd(l, item, {0, 0, 8, 8}, 255);
        c.DrawAlpha(l, item, {0, 0, 8, 8}, 255);
    }
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.ReadPixel(x, 0), 7);
}

TEST(Canvas, StretchedDrawsScaleTheWholePicture) {
    Canvas c;
    c.Fill(0);
    ImageList l = Pattern();
    // Twice the size each way: target (102, 101) is offset (2, 1), which halves to source (1, 0),
    // the red.
    c.DrawAlpha(l, 0, {100, 100, 8, 4}, 255);
    // Each source pixel becomes 2 x 2.
    EXPECT_EQ(c.ReadPixel(100, 100), 0);
    EXPECT_EQ(c.ReadPixel(102, 101), 0xF800);
    EXPECT_EQ(c.ReadPixel(107, 101), 0x001F);
    EXPECT_EQ(c.ReadPixel(101, 103), 0xFFFF);
    EXPECT_EQ(c.ReadPixel(108, 100), 0);
    c.DrawAlpha(l, 0, {0, 0, 0, 5}, 255);
    c.DrawAlpha(l, 0, {0, 0, -3, 5}, 255);
    EXPECT_EQ(c.ReadPixel(0, 0), 0);
}

TEST(Canvas, AdditiveStrengthScalesAndSaturates) {
    // The pixel checked is the red one, channel value 31. Strength 127 gives 31 * 127 / 255 = 15,
    // and 510 gives 62, held to 31 while the blue of the background stays 1.
    struct Case {
        int strength;
        uint16_t dst, want;
    } cases[] = {
        {0, 0x0000, 0x0000},
        {-5, 0x0000, 0x0000},
        {255, 0x0000, 0xF800},
        {255, 0x8000, 0xF800},        // saturates at full red
        {127, 0x0000, uint16_t((31 * 127 / 255) << 11)},
        {510, 0x0001, 0xF801},
    };
    for (const Case& k : cases) {
        Canvas c;
        c.Fill(k.dst);
        ImageList l = Pattern();
        c.DrawAdd(l, 0, {0, 0, 4, 2}, k.strength);
        EXPECT_EQ(c.ReadPixel(1, 0), k.want) << k.strength;
        EXPECT_EQ(c.ReadPixel(0, 0), k.dst) << "key stays out";
    }
}

TEST(Canvas, AlphaOpacityBlends) {
    // Opacity is held to 0..255, hence -1 acts as 0 and 1000 as 255. At 128 the channels come to
    // 15, 31 and 15, which is 0x7BEF.
    struct Case {
        int opacity;
        uint16_t want;  // white over black
    } cases[] = {
        {0, 0x0000}, {-1, 0x0000}, {255, 0xFFFF}, {1000, 0xFFFF},
        {128, uint16_t(((31 * 128 / 255) << 11) | ((63 * 128 / 255) << 5) | (31 * 128 / 255))},
    };
    for (const Case& k : cases) {
        Canvas c;
        c.Fill(0);
        ImageList l = Pattern();
        c.DrawAlpha(l, 0, {0, 0, 4, 2}, k.opacity);
        EXPECT_EQ(c.ReadPixel(0, 1), k.want) << k.opacity;
    }
}

TEST(Canvas, ReadOffTheScreenIsZero) {
    Canvas c;
    c.Fill(5);
    EXPECT_EQ(c.ReadPixel(-1, 0), 0);
    EXPECT_EQ(c.ReadPixel(800, 0), 0);
    EXPECT_EQ(c.ReadPixel(0, 600), 0);
    EXPECT_EQ(c.ReadPixel(799, 599), 5);
}

}  // namespace
}  // namespace tv::test::render

namespace tv::test::render {
namespace {

// The division-free blends against the plain arithmetic, every source and destination value.
TEST(Canvas, FastBlendsMatchPlainArithmetic) {
    auto plainAdd = [](uint16_t d, uint16_t s, int k) {
        // The source share is cut to a whole number before it is added, and the clamp keeps a
        // channel from spilling into its neighbour.
        int r = std::min((d >> 11) + ((s >> 11) * k) / 255, 31);
        int g = std::min(((d >> 5) & 63) + (((s >> 5) & 63) * k) / 255, 63);
        int b = std::min((d & 31) + ((s & 31) * k) / 255, 31);
        return uint16_t((r << 11) | (g << 5) | b);
    };
    auto plainBlend = [](uint16_t d, uint16_t s, int a) {
        // One division for the whole sum: for s = d = 1 and a = 128 it gives (128 + 127) / 255 =
        // 1, while two separate divisions would give 0.
        int r = ((s >> 11) * a + (d >> 11) * (255 - a)) / 255;
        int g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * (255 - a)) / 255;
        int b = ((s & 31) * a + (d & 31) * (255 - a)) / 255;
        return uint16_t((r << 11) | (g << 5) | b);
    };
    uint32_t seed = 7;
    Canvas c;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        uint16_t src = uint16_t(seed >> 16), dst = uint16_t(seed);
        if (src == 0xF81F) continue;
        // Strength runs up to 1200 to reach saturation; opacity stays within 1..254, its ends
        // being covered by AlphaOpacityBlends.
        int k = int(seed % 1200) + 1, a = int(seed % 254) + 1;
        ImageList l = {MakeImage("p", 1, 1, {src})};
        c.WritePixel(0, 0, dst);
        c.DrawAdd(l, 0, {0, 0, 1, 1}, k);
        ASSERT_EQ(c.ReadPixel(0, 0), plainAdd(dst, src, k)) << k;
        // The additive draw changed the pixel, so the background is put back before the blend.
        c.WritePixel(0, 0, dst);
        c.DrawAlpha(l, 0, {0, 0, 1, 1}, a);
        ASSERT_EQ(c.ReadPixel(0, 0), plainBlend(dst, src, a)) << a;
    }
}

}  // namespace
}  // namespace tv::test::render
