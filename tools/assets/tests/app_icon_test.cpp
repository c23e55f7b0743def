// The program's icons: the shrinking that makes every size, and the files the build wrote.
#include <gtest/gtest.h>

#include <set>

#include "app_icon.h"
#include "formats/png.h"

namespace {

tv::RgbaImage Square(int size, uint32_t (*pixel)(int x, int y)) {
    tv::RgbaImage img;
    img.width = img.height = size;
    img.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t p = pixel(x, y);
            for (int i = 0; i < 4; ++i) img.rgba[(size_t(y) * size + x) * 4 + i] = uint8_t(p >> (24 - 8 * i));
        }
    return img;
}

TEST(AppIcon, ShrinkingAveragesByAreaWithoutBleedingHiddenColour) {
    struct Case {
        const char* name;
        uint32_t (*pixel)(int, int);
        int from, to;
        uint8_t r, g, b, a;  // every output pixel
    };
    const Case cases[] = {
        {"a flat colour stays", [](int, int) { return 0x3070B0FFu; }, 8, 3, 0x30, 0x70, 0xB0, 0xFF},
        // Fully transparent red between opaque blue must not tint the edge.
        {"transparent colour is not averaged in", [](int x, int) { return x % 2 ? 0x0000FFFFu : 0xFF000000u; }, 8, 4,
         0x00, 0x00, 0xFF, 0x80},
        {"half coverage halves alpha", [](int, int y) { return y % 2 ? 0xFFFFFFFFu : 0xFFFFFF00u; }, 6, 3, 0xFF, 0xFF,
         0xFF, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tv::RgbaImage out = art::ShrinkSquare(Square(c.from, c.pixel), c.to);
        ASSERT_EQ(out.width, c.to);
        ASSERT_EQ(out.rgba.size(), size_t(c.to) * c.to * 4);
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            EXPECT_EQ(out.rgba[i], c.r);
            EXPECT_EQ(out.rgba[i + 1], c.g);
            EXPECT_EQ(out.rgba[i + 2], c.b);
            EXPECT_NEAR(out.rgba[i + 3], c.a, 1);
        }
    }
}

// Every size is in the data folder, square, with see-through corners and an opaque middle, and
// the robot on it makes the middle differ from the plain badge.
TEST(AppIcon, TheBuildWroteEverySize) {
    for (int size : art::AppIconSizes()) {
        SCOPED_TRACE(size);
        tv::RgbaImage img = tv::ReadPng(std::string(TV_DATA_DIR) + "/icons/tarvoss-" + std::to_string(size) + ".png");
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.height, size);
        auto alpha = [&](int x, int y) { return img.rgba[(size_t(y) * size + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(size - 1, size - 1), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        std::set<uint32_t> colours;
        for (int y = size / 4; y < size * 3 / 4; ++y)
            for (int x = size / 4; x < size * 3 / 4; ++x) {
                const uint8_t* p = &img.rgba[(size_t(y) * size + x) * 4];
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), size >= 32 ? 20u : 5u);
    }
}

}  // namespace
