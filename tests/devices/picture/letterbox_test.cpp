#include "devices/picture/letterbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LetterboxCase {
    int window_width, window_height;
    Letterbox expected;
};

// clang-format off
const LetterboxCase LETTERBOX_CASES[] = {
    {960, 720, {0, 0, 960, 720}},          // the default window
    {1600, 1200, {0, 0, 1600, 1200}},
    {1920, 1080, {240, 0, 1440, 1080}},    // a wide window: bars left and right
    {800, 1000, {0, 200, 800, 600}},       // a tall window: bars above and below
    {320, 240, {0, 0, 320, 240}},          // the smallest
    {1001, 751, {0, 0, 1001, 751}},        // an odd size keeps inside the window
    {1280, 1024, {0, 32, 1280, 960}},      // full screen on a 5:4 display
};
// clang-format on

TEST(Letterbox, PlacesThePictureAtFourToThree) {
    for (const LetterboxCase& c : LETTERBOX_CASES) {
        SCOPED_TRACE(testing::Message() << c.window_width << "x" << c.window_height);
        Letterbox box = letterbox_for(c.window_width, c.window_height);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
    }
}

struct AxisCase {
    int source, picture;
    std::vector<std::int32_t> first;  // of the first picture pixels
    std::vector<std::uint16_t> share;
};

const AxisCase AXIS_CASES[] = {
    // Columns of the default window: exactly three each, nothing mixed.
    {320, 960, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // Its rows, 3.6 each: the fourth pixel is 0.6 of row 0 and 0.4 of row 1,
    // the eighth 0.2 of row 1 and 0.8 of row 2, the eleventh 0.8 of row 2 and 0.2 of row 3.
    {200, 720, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 102, 0, 0, 0, 205, 0, 0, 51}},
    // Exactly six.
    {200, 1200, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // The text mode's 640 columns in 960: every other pixel half and half.
    {640, 960, {0, 0, 1, 2, 2, 3}, {0, 128, 0, 0, 128, 0}},
    // Shrunk to half: each pixel two columns, half and half.
    {640, 320, {0, 2, 4, 6}, {128, 128, 128, 128}},
    // Unchanged.
    {320, 320, {0, 1, 2, 3}, {0, 0, 0, 0}},
};

TEST(AxisMap, ShowsEachSourcePixelByItsShareOfArea) {
    for (const AxisCase& c : AXIS_CASES) {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.picture);
        AxisMap map = axis_map(c.source, c.picture);
        ASSERT_EQ(map.first.size(), static_cast<std::size_t>(c.picture));
        ASSERT_EQ(map.share.size(), static_cast<std::size_t>(c.picture));
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(map.first[i], c.first[i]) << i;
            EXPECT_EQ(map.share[i], c.share[i]) << i;
        }
        // Whatever the sizes, the map keeps inside the source and ends on its last pixel.
        for (int i = 0; i < c.picture; ++i) {
            ASSERT_GE(map.first[i], 0);
            ASSERT_LT(map.first[i] + (map.share[i] ? 1 : 0), c.source);
            ASSERT_LT(map.share[i], 256);
            if (i > 0) {
                ASSERT_GE(map.first[i], map.first[i - 1]);
            }
        }
        EXPECT_EQ(map.first.back() + (map.share.back() ? 1 : 0), c.source - 1);
    }
}

// Every source pixel gets its own area's worth of picture, within a pixel, so
// rows and columns stay even.
TEST(AxisMap, GivesEverySourcePixelTheSameArea) {
    for (auto [source, picture] : {std::pair{200, 720}, {200, 961}, {320, 1001}, {200, 1080}, {640, 960}}) {
        SCOPED_TRACE(testing::Message() << source << " to " << picture);
        AxisMap map = axis_map(source, picture);
        std::vector<int> area(source, 0);  // in 256ths of a picture pixel
        for (int i = 0; i < picture; ++i) {
            area[map.first[i]] += 256 - map.share[i];
            if (map.share[i]) area[map.first[i] + 1] += map.share[i];
        }
        const double each = 256.0 * picture / source;
        for (int k = 0; k < source; ++k) ASSERT_NEAR(area[k], each, 256.0) << k;
    }
}

// Picture row 3 mixes source rows 0 and 1, row 7 rows 1 and 2: a change in
// row 1 shows in rows 3 to 7 only.
TEST(AxisMap, FindsThePictureRowsThatShowAChangedRow) {
    AxisMap rows = axis_map(200, 720);
    bool changed[200] = {};
    changed[1] = true;
    std::vector<int> shown;
    for (int y = 0; y < 720; ++y)
        if (shows_changed_source(rows, y, changed)) shown.push_back(y);
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 6, 7}));
}

}  // namespace
