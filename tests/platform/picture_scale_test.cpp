#include "platform/picture_scale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tv::test::platform {
namespace {

TEST(PictureScale, ChannelsWidenByRepeatingTheirTopBits) {
    EXPECT_EQ(Rgb565ToXrgb(0x0000), 0xFF000000u);
    EXPECT_EQ(Rgb565ToXrgb(0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Rgb565ToXrgb(0xF800), 0xFFFF0000u);
    EXPECT_EQ(Rgb565ToXrgb(0x07E0), 0xFF00FF00u);
    EXPECT_EQ(Rgb565ToXrgb(0x001F), 0xFF0000FFu);
    EXPECT_EQ(Rgb565ToXrgb(0x8410), 0xFF848284u);  // the middle of each channel
}

// A row at once gives each pixel's own conversion: every value, at every start and length.
TEST(PictureScale, ARowConvertsAsItsPixels) {
    std::vector<uint16_t> all(65536 + 9);
    for (size_t i = 0; i < all.size(); ++i) all[i] = uint16_t(i * 40503u);
    for (int start : {0, 1, 3}) {
        for (int n : {0, 1, 7, 8, 9, 23, 65536}) {
            std::vector<uint32_t> got(size_t(n) + 1, 7u);
            Rgb565ToXrgbRow(all.data() + start, got.data(), n);
            for (int i = 0; i < n; ++i) ASSERT_EQ(got[size_t(i)], Rgb565ToXrgb(all[size_t(start + i)])) << start << " " << n << " " << i;
            EXPECT_EQ(got[size_t(n)], 7u);
        }
    }
}

// The scaler against every pixel worked out on its own, on random pictures, at the sizes a
// window takes (whole multiples, between them, below one, odd sizes) in both modes, drawn into a
// wider surface whose pixels beside the picture must stay as they were. One scaler for the whole
// run, so that its kept tables and rows meet every change of size and picture.
TEST(PictureScale, TheScalerGivesThePixelsOfThePlainForm) {
    std::mt19937 rng(27);
    struct Size {
        int sw, sh, w, h;
    } sizes[] = {
        {800, 600, 800, 600}, {800, 600, 1600, 1200}, {800, 600, 2400, 1800}, {800, 600, 1440, 1080},
        {800, 600, 400, 300}, {800, 600, 533, 400},   {800, 600, 1023, 767},  {37, 23, 101, 59},
        {37, 23, 12, 7},      {1, 1, 5, 3},           {5, 3, 1, 1},           {64, 48, 64, 200},
    };
    PictureScaler scaler;
    for (int round = 0; round < 3; ++round) {
        for (const Size& s : sizes) {
            std::vector<uint16_t> src(size_t(s.sw) * size_t(s.sh));
            for (uint16_t& p : src) p = uint16_t(rng());
            for (bool smooth : {false, true}) {
                const int pitch = s.w + 3;
                std::vector<uint32_t> want(size_t(pitch) * size_t(s.h), 0x12345678u), got = want;
                ScalePicturePlain(src.data(), s.sw, s.sh, want.data(), pitch, s.w, s.h, smooth);
                scaler.Scale(src.data(), s.sw, s.sh, got.data(), pitch, s.w, s.h, smooth);
                ASSERT_EQ(got, want) << s.sw << "x" << s.sh << " into " << s.w << "x" << s.h << (smooth ? " smoothed" : " nearest");
            }
        }
    }
}

// Smoothing blends neighbours; a flat picture stays flat at every size, and the nearest mode
// takes each source pixel whole at a whole multiple.
TEST(PictureScale, FlatStaysFlatAndWholeMultiplesRepeatPixels) {
    std::vector<uint16_t> flat(800 * 600, 0x4A69);
    std::vector<uint32_t> out(1000 * 700);
    PictureScaler scaler;
    scaler.Scale(flat.data(), 800, 600, out.data(), 1000, 1000, 700, true);
    for (uint32_t p : out) ASSERT_EQ(p, Rgb565ToXrgb(0x4A69));
    std::vector<uint16_t> src = {0x0000, 0xFFFF, 0xF800, 0x001F};
    std::vector<uint32_t> big(16);
    scaler.Scale(src.data(), 2, 2, big.data(), 4, 4, 4, false);
    const uint32_t a = Rgb565ToXrgb(0x0000), b = Rgb565ToXrgb(0xFFFF), c = Rgb565ToXrgb(0xF800), d = Rgb565ToXrgb(0x001F);
    EXPECT_EQ(big, (std::vector<uint32_t>{a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d}));
}

}  // namespace
}  // namespace tv::test::platform
