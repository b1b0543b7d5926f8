/*
 * Checks the enlarged, shadowed lettering against a picture painted independently from the font
 * table. The drawing call first writes its text small into the top text row, so comparisons of the
 * lettering start at y 8 and that row is checked separately. Tests fill the screen with the
 * background first, because earlier boxes would otherwise stay and count as part of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "devices/screen/screen.h"
#include "devices/screen/vga_tables.h"
#include "screens/big_text.h"
#include "state/game_state.h"
#include "tests/support/playfield_checks.h"

namespace {

class BigText : public HeadlessTest {};

bool font_lit(std::string_view text, int px, int py) {
    // Each character takes 8 font columns, and the highest bit of a font byte is the leftmost
    // pixel. Columns past the end of the text count as unlit, which gives the blank cell after it.
    int cell = px / 8;
    if (cell >= static_cast<int>(text.size())) return false;
    return (VGA_FONT[static_cast<unsigned char>(text[cell])][py] & (0x80 >> (px % 8))) != 0;
}

// What the lettering should look like below row 1, painted from the font table:
// every lit pixel a shadow box and then a face box one pixel up and left, each
// `extent` pixels wide and high, corners rounded halves to even.
void paint_expected(std::vector<std::uint8_t>& pixels, std::string_view text, int x, int y, single scale_x,
                    single scale_y, int extent_x, int extent_y, int shadow, int face) {
    // Positions are worked out in single precision and rounded only here, since rounding each step
    // first would let the error grow along the text. The clip is needed at the largest scale: font
    // column 31 at scale 10 starts at 11 + 310 = 321, beyond the last screen column.
    auto box = [&](single left, single top, int colour) {
        int bx = static_cast<int>(std::nearbyint(left)), by = static_cast<int>(std::nearbyint(top));
        for (int row = by; row < by + extent_y; ++row)
            for (int column = bx; column < bx + extent_x; ++column)
                if (column >= 0 && column < SCREEN_WIDTH && row >= 0 && row < SCREEN_HEIGHT)
                    pixels[row * SCREEN_WIDTH + column] = static_cast<std::uint8_t>(colour);
    };
    // Boxes overlap at the larger scales and the later one wins, so the shadow has to be painted
    // before the face of the same pixel.
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8 * static_cast<int>(text.size()); ++px) {
            if (!font_lit(text, px, py)) continue;
            box(static_cast<single>(x) + scale_x * static_cast<single>(px),
                static_cast<single>(y) + scale_y * static_cast<single>(py), shadow);
            box(static_cast<single>(x - 1) + scale_x * static_cast<single>(px),
                static_cast<single>(y - 1) + scale_y * static_cast<single>(py), face);
        }
}

// Row 1 after a call: the scratch text in colour 16 on 0, len + 1 cells wide.
void expect_scratch_row(std::string_view text, const std::vector<std::uint8_t>& before) {
    // One cell more than the text is blanked, so four characters change 40 pixels; the rest of the
    // row must be as it was before.
    int width = 8 * (static_cast<int>(text.size()) + 1);
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            int want = px < width ? (font_lit(text, px, py) ? 16 : 0) : before[py * SCREEN_WIDTH + px];
            ASSERT_EQ(read_pixel(px, py), want) << "row 1 pixel " << px << "," << py;
        }
}

struct ScaleCase {
    single scale;
    int extent;  // pixels a box covers along that axis
};

// Every scale the game draws at, with the box extent its rounded offset gives.
constexpr ScaleCase SCALES[] = {{0.8f, 1}, {0.9f, 1}, {1.0f, 1}, {1.2f, 2}, {4.0f, 5}, {10.0f, 11}};

// The extent is not just the scale rounded up: 1.0 covers 1 pixel, but 4.0 covers 5. Both axes are
// tried in all combinations, as width and height come from separate scales.
TEST_F(BigText, BoxesHaveTheExtentOfTheRoundedOffsetAtEveryScaleInUse) {
    for (auto sx : SCALES)
        for (auto sy : SCALES) {
            fill_box(0, 0, 319, 199, BACKGROUND_COLOUR);
            // Taken after the fill and before the drawing, this copy serves twice: as the ground
            // for the expected picture, and as the part of the top row that must not change.
            auto before = screen_copy();
            const std::string text = "Ag%W";
            draw_big_text(text, 11, 13, sx.scale, sy.scale, 46, 5);
            auto want = before;
            paint_expected(want, text, 11, 13, sx.scale, sy.scale, sx.extent, sy.extent, 46, 5);
            for (int y = 8; y < SCREEN_HEIGHT; ++y)
                for (int x = 0; x < SCREEN_WIDTH; ++x)
                    ASSERT_EQ(read_pixel(x, y), want[y * SCREEN_WIDTH + x])
                        << "scale " << sx.scale << " x " << sy.scale << " at " << x << "," << y;
            expect_scratch_row(text, before);
        }
}

TEST_F(BigText, AtScaleOneTheFaceSitsUpLeftAndTheShadowShowsBelowRight) {
    fill_box(0, 0, 319, 199, BACKGROUND_COLOUR);
    draw_big_text("L", 100, 50, 1.0f, 1.0f, 1, 15);
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px)
            if (font_lit("L", px, py)) {
                // The face of font pixel (0, 0) would be at (99, 49), one up and left of the given
                // position.
                EXPECT_EQ(read_pixel(100 + px - 1, 50 + py - 1), 15) << px << "," << py;
            }
    // The last lit pixel's shadow is never covered.
    int last_x = -1, last_y = -1;
    // The search goes row by row, so it ends on the rightmost lit pixel of the lowest lit row. A
    // shadow is covered by the face of the pixel one right and one down, and below that row there
    // is none.
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px)
            if (font_lit("L", px, py)) last_x = px, last_y = py;
    EXPECT_EQ(read_pixel(100 + last_x, 50 + last_y), 1);
    EXPECT_EQ(read_pixel(100 + last_x + 1, 50 + last_y + 1), BACKGROUND_COLOUR);
    // This lies just outside the corner (99, 49), the furthest up and left that a face can reach.
    EXPECT_EQ(read_pixel(98, 48), BACKGROUND_COLOUR);
}

TEST_F(BigText, TheTitleWordStaysWithinItsExtent) {
    fill_box(0, 0, 319, 199, BACKGROUND_COLOUR);
    draw_big_text("PlinkVORT", 14, 30, 4.0f, 10.0f, 46, 5);
    int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
    for (int y = 8; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (read_pixel(x, y) != BACKGROUND_COLOUR) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 13);
    // Nine characters have 72 font columns. The last starts at 14 + 4 x 71 = 298, and a 5-pixel
    // shadow box ends at 302.
    EXPECT_LE(right, 302);
    EXPECT_GE(top, 29);
    // The lowest font row starts at 30 + 10 x 7 = 100, and an 11-pixel box ends at 110.
    EXPECT_LE(bottom, 110);
    // The P's stem starts in font column 0 and row 0: its face box is the top-left corner.
    EXPECT_EQ(left, 13);
    EXPECT_EQ(top, 29);
    EXPECT_EQ(read_pixel(13, 29), 5);
    // The first face box runs from (13, 29) to (17, 39), so this is its opposite corner.
    EXPECT_EQ(read_pixel(17, 39), 5);  // 5 x 11 face box
}

TEST_F(BigText, RedrawingInTheBackgroundColourErasesEveryBox) {
    struct Case {
        const char* text;
        int x, y;
        single scale_x, scale_y;
    };
    const Case cases[] = {
        {"Left Key:  75", 65, 61, 1.2f, 1.0f},
        {"Speed:  10", 65, 101, 1.2f, 1.0f},
        {"created by Orvin Kelmaro", 77, 107, 0.9f, 1.0f},
        {"PlinkVORT", 14, 30, 4.0f, 10.0f},
    };
    for (const auto& c : cases) {
        fill_box(0, 0, 319, 199, BACKGROUND_COLOUR);
        draw_big_text(c.text, c.x, c.y, c.scale_x, c.scale_y, 138, 14);
        // Erasing works only with the same text, position and scales, which give the same boxes;
        // both colours must be the background, or shadow or face would stay visible.
        draw_big_text(c.text, c.x, c.y, c.scale_x, c.scale_y, BACKGROUND_COLOUR, BACKGROUND_COLOUR);
        for (int y = 8; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                ASSERT_EQ(read_pixel(x, y), BACKGROUND_COLOUR) << c.text << " at " << x << "," << y;
    }
}

TEST_F(BigText, EmptyTextDrawsNothingButBlanksTheFirstCell) {
    fill_box(0, 0, 319, 199, BACKGROUND_COLOUR);
    auto before = screen_copy();
    draw_big_text("", 50, 50, 1.2f, 1.0f, 138, 14);
    // Even without a character, the one extra cell is blanked to 0, so 8 by 8 pixels change at the
    // top left and nothing else does.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(read_pixel(x, y), x < 8 && y < 8 ? 0 : before[y * SCREEN_WIDTH + x]) << x << "," << y;
    // Text colour 16 and the cursor on row 2, column 1: a full block lands there in 16.
    print_text("\xDB", false);
    // Column 1 of row 2 covers x 0 to 7 and y 8 to 15; its two opposite corners are checked. The
    // call leaves colour and cursor changed, so later text has to set its own.
    EXPECT_EQ(read_pixel(0, 8), 16);
    EXPECT_EQ(read_pixel(7, 15), 16);
}

}  // namespace
