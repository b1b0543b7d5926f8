/*
 * Checks which rows of a picture are marked as changed against the one shown before, and where the
 * current picture comes from. A ShownPicture carries the pixels, the size and the row flags from
 * one call of mark_changed_rows to the next, so the order of the calls decides what is marked;
 * changed_row_span then reads the flags left by the latest call. The fixture tests follow
 * current_picture from graphics mode into text mode.
 */
#include "devices/host_support/shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/screen/screen.h"
#include "tests/support/headless_fixture.h"

namespace {

// The rows a marking left changed, as a string of 0s and 1s.
std::string marks(const ShownPicture& shown) {
    std::string text;
    // The height is that of the picture last marked, so a 4 by 3 picture gives three digits, not
    // four.
    for (int y = 0; y < shown.height; ++y) text += shown.changed[y] ? '1' : '0';
    return text;
}

// A sequence of pictures shown one after the other, each with the rows it
// should find changed and the span they make.
TEST(ShownPicture, MarksTheRowsThatDifferFromThoseShown) {
    struct Step {
        const char* what;
        std::vector<std::uint8_t> pixels;
        int width, height;
        bool whole;
        const char* changed;
        // The end is one past the last changed row. With nothing changed, both equal the height,
        // as in 4, 4.
        int first, end;
    };
    // Four rows of three pixels: index 4 falls in row 1, column 1, and index 11 in row 3, column
    // 2.
    const std::vector<std::uint8_t> first = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    std::vector<std::uint8_t> second = first;
    second[4] = 9;  // row 1
    std::vector<std::uint8_t> third = second;
    third[0] = 9;   // row 0
    third[11] = 9;  // row 3
    const Step steps[] = {
        {"nothing shown yet: every row", first, 3, 4, false, "1111", 0, 4},
        {"the same again: none", first, 3, 4, false, "0000", 4, 4},
        {"one row", second, 3, 4, false, "0100", 1, 2},
        {"the first and the last: the span takes in those between", third, 3, 4, false, "1001", 0, 4},
        {"drawn afresh: every row", third, 3, 4, true, "1111", 0, 4},
        {"another size, the same bytes: every row", third, 4, 3, false, "111", 0, 3},
        {"back to the first size: every row", third, 3, 4, false, "1111", 0, 4},
    };
    // One object serves all the steps, and each is compared with what the step before it left
    // there, so they cannot be reordered on their own.
    auto shown = std::make_unique<ShownPicture>();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Picture picture{step.pixels.data(), step.width, step.height};
        const bool any = mark_changed_rows(*shown, picture, step.whole);
        EXPECT_EQ(marks(*shown), step.changed);
        // The return value must agree with the flags: true as soon as one row is marked.
        EXPECT_EQ(any, std::string(step.changed).find('1') != std::string::npos);
        const RowSpan span = changed_row_span(*shown);
        EXPECT_EQ(span.first, step.first);
        EXPECT_EQ(span.end, step.end);
        // What was marked is now what is shown.
        EXPECT_EQ(std::memcmp(shown->pixels, step.pixels.data(), step.pixels.size()), 0);
    }
}

TEST(ShownPicture, TakesThePicturesOfBothModesAtTheirLargest) {
    auto shown = std::make_unique<ShownPicture>();
    std::vector<std::uint8_t> text(MOST_PICTURE_PIXELS, 7);
    std::vector<std::uint8_t> graphics(SCREEN_WIDTH * SCREEN_HEIGHT, 1);
    EXPECT_TRUE(mark_changed_rows(*shown, Picture{text.data(), TEXT_PICTURE_WIDTH, TEXT_PICTURE_HEIGHT}, false));
    EXPECT_TRUE(mark_changed_rows(*shown, Picture{graphics.data(), SCREEN_WIDTH, SCREEN_HEIGHT}, false));
    EXPECT_EQ(changed_row_span(*shown).end, SCREEN_HEIGHT);
    // The very last pixel. The graphics picture came in between, so the size changes back too and
    // the span must again reach the full text height.
    text[TEXT_PICTURE_WIDTH * TEXT_PICTURE_HEIGHT - 1] = 8;
    EXPECT_TRUE(mark_changed_rows(*shown, Picture{text.data(), TEXT_PICTURE_WIDTH, TEXT_PICTURE_HEIGHT}, false));
    EXPECT_EQ(changed_row_span(*shown).end, TEXT_PICTURE_HEIGHT);
}

TEST(ShownPictureDeath, APictureLargerThanTheRoomIsAFault) {
    auto shown = std::make_unique<ShownPicture>();
    // Room for one row more than the most allowed, so the source really holds the picture that is
    // too tall and only its size is at fault.
    std::vector<std::uint8_t> pixels(MOST_PICTURE_PIXELS + TEXT_PICTURE_WIDTH);
    EXPECT_DEATH(mark_changed_rows(*shown, Picture{pixels.data(), TEXT_PICTURE_WIDTH, TEXT_PICTURE_HEIGHT + 1}, false),
                 "does not fit");
    EXPECT_DEATH(mark_changed_rows(*shown, Picture{pixels.data(), 0, 1}, false), "does not fit");
}

using CurrentPictureTest = HeadlessTest;

TEST_F(CurrentPictureTest, IsTheScreensPixelsOrItsTextInTheFont) {
    std::vector<std::uint8_t> text_pixels(MOST_PICTURE_PIXELS);
    set_pixel(5, 2, 14);
    const Picture graphics = current_picture(text_pixels.data());
    // In graphics mode the result points straight at the screen's pixels, and the buffer passed in
    // is not what comes back.
    EXPECT_EQ(graphics.pixels, screen_pixels());
    EXPECT_EQ(graphics.width, SCREEN_WIDTH);
    EXPECT_EQ(graphics.height, SCREEN_HEIGHT);
    EXPECT_EQ(graphics.pixels[2 * SCREEN_WIDTH + 5], 14);

    enter_text_mode();
    print_text("A", false);
    const Picture text = current_picture(text_pixels.data());
    // In text mode the picture is drawn into the caller's buffer, which must therefore outlive the
    // use of the result.
    EXPECT_EQ(text.pixels, text_pixels.data());
    EXPECT_EQ(text.width, TEXT_PICTURE_WIDTH);
    EXPECT_EQ(text.height, TEXT_PICTURE_HEIGHT);
    std::vector<std::uint8_t> expected(MOST_PICTURE_PIXELS);
    text_mode_picture(text_mode_cells(), expected.data());
    EXPECT_EQ(std::vector<std::uint8_t>(text.pixels, text.pixels + MOST_PICTURE_PIXELS), expected);
    // The A's strokes stand out from its background.
    const auto top_cells = expected.begin() + 8 * TEXT_PICTURE_WIDTH;
    // Finds the first two neighbouring pixels that differ within the top 8 pixel rows. Reaching
    // the end would mean a single colour, and two blank pictures would have passed the comparison
    // above.
    EXPECT_NE(std::adjacent_find(expected.begin(), top_cells, std::not_equal_to<>()), top_cells);
}

}  // namespace
