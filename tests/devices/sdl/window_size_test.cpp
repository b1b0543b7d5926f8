/*
 * Checks the arithmetic that sizes the window, with plain numbers and no real display. The first
 * test covers the starting size, chosen from the usable area and the whole display; the second
 * covers the upper limit derived from the display and the clamping of a requested size to it. A
 * size of 0 by 0 stands for an unknown one.
 */
#include "devices/sdl/window_size.h"

#include <gtest/gtest.h>

namespace {

struct FirstSizeCase {
    Size usable, display, want;
};

// For 3840x2120 usable, 80 % is 3072x1696; seven times 320x240 is 2240x1680 and fits, eight times
// is too large. For 399x299, 80 % is below 320x240, so 90 % (359x269) is filled at 4:3, giving
// 356x267.
TEST(WindowSize, FirstWindowIsTheLargestMultipleOf320By240InEightyPercentOfTheDisplay) {
    const FirstSizeCase cases[] = {
        {{1280, 1024}, {1280, 1024}, {960, 720}},
        {{1920, 1050}, {1920, 1080}, {960, 720}},  // a panel takes 30 rows
        {{2560, 1600}, {2560, 1600}, {1600, 1200}},
        {{3840, 2120}, {3840, 2160}, {2240, 1680}},  // 4K
        {{1024, 768}, {1024, 768}, {640, 480}},
        {{800, 600}, {800, 600}, {640, 480}},
        {{640, 480}, {640, 480}, {320, 240}},
        {{399, 299}, {399, 299}, {356, 267}},  // no whole multiple fits: 4:3 in 90 %
        {{300, 200}, {300, 200}, {240, 180}},
        {{0, 0}, {1280, 1024}, {960, 720}},        // usable area unknown: the display's
        {{0, 0}, {0, 0}, {960, 720}},              // nothing known
        {{5000, 5000}, {1280, 1024}, {960, 720}},  // never larger than the display
    };
    for (const FirstSizeCase& c : cases) {
        Size got = first_window_size(c.usable, c.display);
        EXPECT_EQ(got.width, c.want.width) << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(got.height, c.want.height) << c.usable.width << "x" << c.usable.height;
    }
}

TEST(WindowSize, TheWindowNeverGrowsBeyondTheDisplayOrTheStatedLargestSide) {
    Size largest = largest_window_size(Size{1280, 1024});
    EXPECT_EQ(largest.width, 1280);
    EXPECT_EQ(largest.height, 1024);
    Size huge = clamp_window_size(Size{32767, 32767}, largest);
    EXPECT_EQ(huge.width, 1280);
    EXPECT_EQ(huge.height, 1024);
    // A size within the limit is kept as it is, even when, like this one, it is not 4:3.
    Size within = clamp_window_size(Size{1000, 700}, largest);
    EXPECT_EQ(within.width, 1000);
    EXPECT_EQ(within.height, 700);

    Size unknown = largest_window_size(Size{0, 0});
    EXPECT_EQ(unknown.width, LARGEST_WINDOW_SIDE);
    EXPECT_EQ(unknown.height, LARGEST_WINDOW_SIDE);
    Size beyond = largest_window_size(Size{32767, 32767});
    EXPECT_EQ(beyond.width, LARGEST_WINDOW_SIDE);
    EXPECT_EQ(beyond.height, LARGEST_WINDOW_SIDE);
    // The limit has a floor of 320x240, even on a display smaller than that.
    Size tiny = largest_window_size(Size{200, 100});
    EXPECT_EQ(tiny.width, 320);
    EXPECT_EQ(tiny.height, 240);
    // What SDL allocates for the largest window stays well within its sizes.
    EXPECT_LT(static_cast<long long>(LARGEST_WINDOW_SIDE) * LARGEST_WINDOW_SIDE * 4, 1LL << 31);
}

}  // namespace
