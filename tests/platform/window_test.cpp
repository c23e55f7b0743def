/*
 * Checks the window arithmetic with plain numbers: the size a window opens at, where the picture
 * lies inside it, and which picture pixel a pointer position hits. The expected values follow from
 * a picture of 800 x 600 that keeps its shape, centred with borders where the window has another.
 * The last tests cover whether a remembered place still counts on a screen, and the names of the
 * scale modes.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

namespace tv::test::platform {
namespace {

TEST(WindowFit, AScaleIsLoweredToTheLargestThatFitsTheUsableArea) {
    // The scale asked for and the usable area, then the expected size, the scale used and whether
    // it was lowered. A used scale of 0 means that not even 1 fits. An area of 1366 x 500 allows a
    // width of 500 * 4 / 3 = 666, rounded down, and from that a height of 666 * 3 / 4 = 499.
    struct Case {
        int scale, areaW, areaH, w, h, used;
        bool lowered;
    } cases[] = {
        {1, 1280, 1024, 800, 600, 1, false},
        {2, 1280, 1024, 800, 600, 1, true},    // 1600 x 1200 would hang off the screen
        {9, 1280, 1024, 800, 600, 1, true},
        {2, 1920, 1200, 1600, 1200, 2, false},
        {3, 2560, 1400, 1600, 1200, 2, true},  // the height decides
        {4, 3840, 2160, 2400, 1800, 3, true},
        {1, 1024, 576, 768, 576, 0, true},     // below one: the aspect kept
        {1, 1366, 500, 666, 499, 0, true},  // whole pixels, never past the area
        {1, 300, 200, 400, 300, 0, true},      // never under the smallest window
    };
    for (const Case& c : cases) {
        const WindowFit f = FitWindow(c.scale, Area{0, 0, c.areaW, c.areaH});
        EXPECT_EQ(f.w, c.w) << c.scale << " on " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(f.h, c.h) << c.scale << " on " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(f.scale, c.used) << c.scale << " on " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(f.lowered, c.lowered) << c.scale << " on " << c.areaW << "x" << c.areaH;
    }
}

// Each side is limited on its own, so the aspect may change: 3000 x 700 becomes 1280 x 700.
// Raising a size to the minimum does not count as lowered.
TEST(WindowFit, ARememberedSizeIsKeptWithinTheAreaAndAboveTheSmallest) {
    const Area area{0, 0, 1280, 1024};
    struct Case {
        int w, h, wantW, wantH;
        bool lowered;
    } cases[] = {
        {1000, 700, 1000, 700, false},
        {100, 80, MinWindowW, MinWindowH, false},
        {3000, 700, 1280, 700, true},
        {1000, 5000, 1000, 1024, true},
    };
    for (const Case& c : cases) {
        const WindowFit f = FitSize(c.w, c.h, area);
        EXPECT_EQ(f.w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(f.h, c.wantH) << c.w << "x" << c.h;
        EXPECT_EQ(f.lowered, c.lowered) << c.w << "x" << c.h;
    }
}

TEST(WindowFit, ThePictureKeepsItsAspectAndTheIntegerModeWholeMultiples) {
    // In 1920 x 1080 the smooth picture is 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440) / 2 =
    // 240 on each side. Integer mode stays at 800 x 600 there, because twice the height would need
    // 1200. A window of no size gives an empty rectangle.
    struct Case {
        int w, h;
        ScaleMode mode;
        Area want;
    } cases[] = {
        {800, 600, ScaleMode::Smooth, {0, 0, 800, 600}},
        {1920, 1080, ScaleMode::Smooth, {240, 0, 1440, 1080}},
        {1920, 1080, ScaleMode::Sharp, {240, 0, 1440, 1080}},
        {1920, 1080, ScaleMode::Integer, {560, 240, 800, 600}},
        {1600, 1300, ScaleMode::Integer, {0, 50, 1600, 1200}},
        {1000, 1000, ScaleMode::Smooth, {0, 125, 1000, 750}},
        {600, 450, ScaleMode::Integer, {0, 0, 600, 450}},  // smaller than one: fitted, not cut
        {0, 0, ScaleMode::Smooth, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureRect(c.w, c.h, c.mode), c.want) << c.w << "x" << c.h << " " << ScaleModeName(c.mode);
}

TEST(WindowFit, PointerPositionsOnTheBordersAreOffThePicture) {
    // 1000 x 600 in integer mode: the picture at x 100 .. 899.
    struct Case {
        int x, y;
        bool on;
        int px, py;
    } cases[] = {
        {100, 0, true, 0, 0},   {899, 599, true, 799, 599}, {500, 300, true, 400, 300},
        {99, 300, false, 0, 0}, {900, 300, false, 0, 0},    {-1, 300, false, 0, 0},
        {500, 600, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto p = WindowToPicture(c.x, c.y, 1000, 600, ScaleMode::Integer);
        // Stops on a mismatch; for positions off the picture the zeros in the table are only
        // fillers and are not compared.
        ASSERT_EQ(p.has_value(), c.on) << c.x << "," << c.y;
        if (p) {
            EXPECT_EQ(p->x, c.px);
            EXPECT_EQ(p->y, c.py);
        }
    }
    // Scaled up twice: every picture pixel is two window pixels.
    const auto p = WindowToPicture(1599, 1199, 1600, 1200, ScaleMode::Smooth);
    // Halves round down: 1599 / 2 gives 799 and 1199 / 2 gives 599, the last pixel of the picture.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->x, 799);
    EXPECT_EQ(p->y, 599);
}

TEST(WindowFit, ARememberedPlaceCountsOnlyOnAScreenThatHoldsMostOfIt) {
    // At x 1500, 420 of the 800 columns are on the screen, which is enough; at 1800 only 120 are,
    // which is not.
    const Area screen{0, 0, 1920, 1080};
    EXPECT_TRUE(MostlyOn(Area{100, 100, 800, 600}, screen));
    EXPECT_TRUE(MostlyOn(Area{1500, 100, 800, 600}, screen));   // about half on
    EXPECT_FALSE(MostlyOn(Area{1800, 100, 800, 600}, screen));  // a monitor that is gone
    EXPECT_FALSE(MostlyOn(Area{-5000, -5000, 800, 600}, screen));
}

TEST(WindowFit, ScaleModesByName) {
    // Each mode's name must parse back to the same mode, while an unknown name gives no value
    // instead of a default.
    for (ScaleMode m : {ScaleMode::Smooth, ScaleMode::Sharp, ScaleMode::Integer})
        EXPECT_EQ(ParseScaleMode(ScaleModeName(m)), m);
    EXPECT_FALSE(ParseScaleMode("nearest").has_value());
    EXPECT_FALSE(ParseScaleMode("").has_value());
}

}  // namespace
}  // namespace tv::test::platform
