#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"

namespace {

int16 at(int x, int y) { return read_pixel(static_cast<single>(x), static_cast<single>(y)); }

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { enter_graphics_mode(); }
};

TEST_F(ScreenTest, SinglesRoundToNearestWithHalvesToEven) {
    set_pixel(10, 3, 5);
    set_pixel(10, 2, 4);
    set_pixel(12, 3, 6);
    EXPECT_EQ(read_pixel(10.5f, 3), 5);
    EXPECT_EQ(read_pixel(11.5f, 3), 6);
    EXPECT_EQ(read_pixel(10.49f, 2.5f), 4);  // 2.5 rounds down to 2, 3.5 up to 4
    EXPECT_EQ(read_pixel(10.5f, 3.5f), 0);
    EXPECT_EQ(read_pixel(-1, 0), -1);
    EXPECT_EQ(read_pixel(320, 0), -1);
    EXPECT_EQ(read_pixel(0, 199.5f), -1);  // rounds to 200
    EXPECT_EQ(read_pixel(-0.5f, 0), 0);    // rounds to 0
}

TEST_F(ScreenTest, OffsetCornerIsRoundedOnItsOwn) {
    // 0.5 + 0.5: the first corner rounds to 0 and the offset to 0, so one pixel;
    // as an absolute corner 1.0 would have given two.
    fill_box_step(0.5f, 10.5f, 0.5f, 1.5f, 7);
    EXPECT_EQ(at(0, 10), 7);
    EXPECT_EQ(at(1, 10), 0);
    EXPECT_EQ(at(0, 12), 7);  // 10.5 -> 10, 1.5 -> 2
    EXPECT_EQ(at(0, 13), 0);
    fill_box(0.5f, 20, 1.0f, 20, 8);
    EXPECT_EQ(at(1, 20), 8);
}

TEST_F(ScreenTest, BoxesAndLinesIncludeBothEndsInAnyOrderAndClip) {
    fill_box(5, 6, 2, 3, 9);
    EXPECT_EQ(at(2, 3), 9);
    EXPECT_EQ(at(5, 6), 9);
    EXPECT_EQ(at(6, 6), 0);
    draw_box(20, 20, 24, 23, 4);
    EXPECT_EQ(at(20, 20), 4);
    EXPECT_EQ(at(24, 23), 4);
    EXPECT_EQ(at(22, 21), 0);           // outline only
    draw_line(300, 100, 400, 100, 11);  // off the right edge: clipped, no harm
    EXPECT_EQ(at(319, 100), 11);
    draw_line(0, 150, 3, 153, 12);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(at(i, 150 + i), 12);
    fill_box(310, 0, 320, 200, 3);  // the right wall as the game gives it
    EXPECT_EQ(at(319, 199), 3);
    EXPECT_EQ(at(309, 199), 0);
}

TEST_F(ScreenTest, RadiusFourCircleIsNineByNineSevenAndHoldsAFill) {
    fill_box(0, 0, 319, 199, 198);
    draw_circle(100, 100, 4, 19);
    // 9 wide, 7 tall: vertical offsets squashed by 213/256.
    EXPECT_EQ(at(96, 100), 19);
    EXPECT_EQ(at(104, 100), 19);
    EXPECT_EQ(at(100, 97), 19);
    EXPECT_EQ(at(100, 103), 19);
    EXPECT_EQ(at(100, 96), 198);
    EXPECT_EQ(at(100, 104), 198);
    fill_region(100, 100, 29, 19);
    EXPECT_EQ(at(100, 100), 29);
    EXPECT_EQ(at(103, 101), 29);
    // Nothing outside leaked: a diagonal step would get through the corners.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x < 95 || x > 105 || y < 95 || y > 105) {
                ASSERT_EQ(at(x, y), 198) << x << "," << y;
            }
        }
    draw_circle(50, 50, 0, 5);
    EXPECT_EQ(at(50, 50), 5);
    EXPECT_EQ(at(51, 50), 198);
}

TEST_F(ScreenTest, FillStopsAtBordersAndAtRegionsAlreadyPainted) {
    // A ring of colour 80 with colour 111 already inside part of the outside.
    draw_box(100, 50, 200, 150, 80);
    fill_box(0, 0, 319, 40, 111);
    fill_box(0, 60, 50, 70, 7);
    fill_region(3, 100, 111, 80);
    EXPECT_EQ(at(3, 100), 111);
    EXPECT_EQ(at(10, 65), 111);  // reached through unpainted pixels
    EXPECT_EQ(at(150, 100), 0);  // inside the ring: untouched
    EXPECT_EQ(at(100, 50), 80);  // the border itself

    // Paint equal to border: every non-paint pixel joined to the start changes.
    enter_graphics_mode();
    fill_box(10, 10, 28, 18, 25);
    fill_box(11, 11, 27, 17, 4);
    fill_box(30, 10, 48, 18, 4);  // the neighbour, one pixel apart
    fill_box(0, 0, 9, 199, 198);
    fill_box(29, 0, 29, 199, 198);
    fill_box(10, 0, 28, 9, 198);
    fill_box(10, 19, 28, 199, 198);
    fill_region(15, 15, 198, 198);
    EXPECT_EQ(at(10, 10), 198);
    EXPECT_EQ(at(28, 18), 198);
    EXPECT_EQ(at(30, 10), 4);

    // Starting on the border colour, or off screen, does nothing.
    fill_region(30, 10, 9, 4);
    EXPECT_EQ(at(31, 11), 4);
    fill_region(-5, 10, 9, -1);
    EXPECT_EQ(at(0, 10), 198);
}

// A region carved out of a screen of the border colour as boxes, filled from
// one point: every pixel of those boxes takes the paint and nothing else
// changes, the island apart from it included. A region that turns back on
// itself is reached only by carrying a run back towards the row it was found
// from, where it reaches past the run it was found under: a U filled from
// either arm, one upside down filled from below, a spiral from its outer end.
TEST_F(ScreenTest, FillReachesEveryPartOfARegionThatTurnsBack) {
    struct Box {
        int x1, y1, x2, y2;
    };
    struct Shape {
        const char* name;
        std::vector<Box> boxes;
        int x, y;  // the start
    };
    const std::vector<Box> u = {{100, 50, 109, 120}, {150, 50, 159, 120}, {100, 121, 159, 130}};
    const std::vector<Box> n = {{100, 60, 109, 130}, {150, 60, 159, 130}, {100, 50, 159, 59}};
    const std::vector<Box> spiral = {{40, 20, 279, 24}, {275, 20, 279, 179}, {40, 175, 279, 179}, {40, 40, 44, 179},
                                     {40, 40, 259, 44}, {255, 40, 259, 159}, {60, 155, 259, 159}, {60, 60, 64, 159},
                                     {60, 60, 239, 64}, {235, 60, 239, 139}, {80, 135, 239, 139}, {80, 80, 84, 139},
                                     {80, 80, 219, 84}, {215, 80, 219, 119}, {100, 115, 219, 119}};
    const Shape shapes[] = {
        {"U from its right arm", u, 155, 52},
        {"U from its left arm", u, 104, 52},
        {"upside-down U from its right leg", n, 155, 128},
        {"upside-down U from its left leg", n, 104, 128},
        {"spiral from its outer end", spiral, 42, 22},
    };
    constexpr int BORDER = 80, PAINT = 111, ISLAND = 0;
    const Box island{5, 5, 15, 15};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        enter_graphics_mode();
        fill_box(0, 0, 319, 199, BORDER);
        std::vector<std::uint8_t> want(SCREEN_WIDTH * SCREEN_HEIGHT, BORDER);
        auto carve = [&](const Box& b, int colour) {
            fill_box(b.x1, b.y1, b.x2, b.y2, ISLAND);
            for (int y = b.y1; y <= b.y2; ++y)
                for (int x = b.x1; x <= b.x2; ++x) want[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(colour);
        };
        for (const Box& b : shape.boxes) carve(b, PAINT);
        carve(island, ISLAND);
        fill_region(shape.x, shape.y, PAINT, BORDER);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (at(x, y) != want[y * SCREEN_WIDTH + x] && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(at(x, y)) + ", not " +
                            std::to_string(want[y * SCREEN_WIDTH + x]);
        EXPECT_EQ(wrong, 0) << "pixels wrong, the first " << first;
    }
}

TEST_F(ScreenTest, PathDrawsFromTheCurrentPointInTheDrawingColour) {
    set_pixel(10, 10, 80);
    draw_path("D100 F70 r160 E70 U100 L300");
    const int corners[][2] = {{10, 10}, {10, 110}, {80, 180}, {240, 180}, {310, 110}, {310, 10}};
    for (auto& c : corners) EXPECT_EQ(at(c[0], c[1]), 80) << c[0] << "," << c[1];
    EXPECT_EQ(at(45, 145), 80);  // on the diagonal
    EXPECT_EQ(at(46, 145), 0);
    // A count of 1 by default; the path ends where the next one starts.
    set_pixel(0, 199, 2);
    draw_path("U R2");
    EXPECT_EQ(at(0, 198), 2);
    EXPECT_EQ(at(2, 198), 2);
    EXPECT_EQ(at(3, 198), 0);
}

TEST_F(ScreenTest, CaptureAndPutAreOpaqueAndExact) {
    fill_box(0, 0, 2, 1, 0);
    set_pixel(1, 0, 5);
    set_pixel(2, 1, 6);
    BlockImage image{};
    capture_block(0, 0, 2, 1, image);
    EXPECT_EQ(image.width_bits, 24);
    EXPECT_EQ(image.height, 2);
    fill_box(100, 100, 110, 110, 9);
    put_block(100, 100, image);
    EXPECT_EQ(at(100, 100), 0);  // 0 replaces too
    EXPECT_EQ(at(101, 100), 5);
    EXPECT_EQ(at(102, 101), 6);
    EXPECT_EQ(at(103, 100), 9);
}

TEST_F(ScreenTest, BlockOffTheScreenStopsWithAMessageNamingTheCall) {
    BlockImage image{};
    capture_block(0, 0, 8, 8, image);
    EXPECT_DEATH(put_block(315, 0, image),
                 "put_block: rectangle \\(315, 0\\)-\\(323, 8\\) is not on the 320 x 200 screen");
    EXPECT_DEATH(capture_block(-1, 0, 3, 3, image), "capture_block");
    EXPECT_DEATH(draw_path("U3 X2"), "draw_path: \"U3 X2\": no path command 'X' at position 4");
}

TEST_F(ScreenTest, TextCellsAreOpaqueWrapAndScroll) {
    fill_box(0, 0, 319, 15, 9);
    set_text_colour(40);
    set_text_cursor(1, 1);
    print_text("A", false);
    // 'A' is 30 78 cc cc fc cc cc 00.
    EXPECT_EQ(at(2, 0), 40);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(0, 2), 40);
    EXPECT_EQ(at(7, 7), 0);
    EXPECT_EQ(at(8, 0), 9);  // the next cell is untouched
    set_text_colour(3);
    set_text_cursor(1, 40);
    print_text("\xdb\xdb", false);  // the second block wraps to row 2, column 1
    EXPECT_EQ(at(312, 0), 3);
    EXPECT_EQ(at(0, 8), 3);
    EXPECT_EQ(at(8, 8), 9);

    // A line break on row 24 scrolls rows 1 to 24 up; row 25 stays.
    enter_graphics_mode();
    set_text_cursor(2, 1);
    print_text("\xdb", true);
    set_text_cursor(25, 1);
    print_text("\xdb", false);
    set_text_cursor(24, 1);
    print_text("", true);
    EXPECT_EQ(at(0, 0), 15);  // row 2 moved to row 1
    EXPECT_EQ(at(0, 8), 0);
    EXPECT_EQ(at(0, 192), 15);  // row 25 untouched
    EXPECT_EQ(at(0, 184), 0);   // row 24 cleared
}

TEST_F(ScreenTest, ModesAndTables) {
    EXPECT_EQ(screen_mode(), ScreenMode::graphics);
    set_pixel(5, 5, 7);
    clear_screen();
    EXPECT_EQ(at(5, 5), 0);
    enter_text_mode();
    EXPECT_EQ(screen_mode(), ScreenMode::text);
    EXPECT_EQ(text_mode_cells()[0], ' ' | (7 << 8));
    // Palette: 16 is black like 0, 31 white; 198 and 200 as the standard VGA has them.
    EXPECT_EQ(VGA_PALETTE[16][0] + VGA_PALETTE[16][1] + VGA_PALETTE[16][2], 0);
    EXPECT_EQ(VGA_PALETTE[31][0], 255);
    EXPECT_EQ(VGA_PALETTE[3][1], 170);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(VGA_FONT[219][row], 0xff);
}

}  // namespace
