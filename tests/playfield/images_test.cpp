/*
 * Checks the ball and paddle images pixel by pixel, then where putting and erasing place them on
 * the screen. The setup clears the screen and resets the serve before it makes the images, and the
 * tests rely on the positions this leaves. The drawing tests first fill the screen with colour 5,
 * so that the background pixels an image brings with it can be told from pixels it did not touch.
 */
#include <gtest/gtest.h>

#include "devices/keyboard/key_table.h"
#include "devices/screen/screen.h"
#include "input/keys.h"
#include "playfield/images.h"
#include "playfield/serve.h"
#include "state/game_state.h"
#include "tests/support/headless_fixture.h"

namespace {

class ImagesTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        clear_screen();
        reset_serve();
        make_images();
    }
};

TEST_F(ImagesTest, BallImageMatchesItsTable) {
    constexpr int B = 198;
    // clang-format off
    const int expected[9][9] = {
        {B, B, B, B, B, B, B, B, B},
        {B, B, B, 19, 19, 19, B, B, B},
        {B, 19, 23, 26, 26, 26, 23, 19, B},
        {19, 23, 26, 29, 28, 29, 26, 23, 19},
        {19, 23, 26, 28, 29, 28, 26, 23, 19},
        {19, 23, 26, 29, 28, 29, 26, 23, 19},
        {B, 19, 23, 26, 26, 26, 23, 19, B},
        {B, B, B, 19, 19, 19, B, B, B},
        {B, B, B, B, B, B, B, B, B},
    };
    // clang-format on
    const BlockImage& ball = game.ball_image;
    // The width is kept in bits at 8 per pixel, while the pixels themselves lie one per element,
    // row after row without padding.
    ASSERT_EQ(ball.width_bits, 9 * 8);
    ASSERT_EQ(ball.height, 9);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            EXPECT_EQ(ball.pixels[row * 9 + column], expected[row][column]) << "row " << row << " column " << column;
}

TEST_F(ImagesTest, PaddleImageMatchesItsTable) {
    const BlockImage& paddle = game.paddle_image;
    ASSERT_EQ(paddle.width_bits, 31 * 8);
    ASSERT_EQ(paddle.height, 5);
    for (int row = -2; row <= 2; ++row)
        for (int o = -15; o <= 15; ++o) {
            // The order of these cases matters: the centre marks run through all five rows, so
            // they must be tested before the border. At row -2, offset 0 gives 32 and not 22. In
            // the middle row the 27 stops at offset 13, leaving 25 at 14.
            int want;
            if (o == 0)
                want = 32;
            else if (o == 1 || o == -1)
                want = 34;
            else if (row == -2 || row == 2 || o == 15 || o == -15)
                want = 22;
            else if (row == 0 && o != 14 && o != -14)
                want = 27;
            else
                want = 25;
            // Rows run from -2 and offsets from -15, so both are shifted to start at 0: the centre
            // is element 2 x 31 + 15 = 77.
            EXPECT_EQ(paddle.pixels[(row + 2) * 31 + o + 15], want) << "row " << row << " offset " << o;
        }
}

TEST_F(ImagesTest, PutAndEraseRoundTheBallPositionHalvesToEven) {
    fill_box(0, 0, 319, 199, 5);
    game.ball_x = 131.5f;
    game.ball_y = 156.0f;
    put_ball();
    // 131.5 rounds to 132, so the image covers x 128 to 136 and y 152 to 160. Cutting off the
    // fraction would start it at 127, which the check at (127, 156) rules out.
    EXPECT_EQ(read_pixel(128, 152), 198);  // the image's corner
    EXPECT_EQ(read_pixel(132, 156), 29);   // its centre
    EXPECT_EQ(read_pixel(127, 156), 5);
    EXPECT_EQ(read_pixel(137, 156), 5);
    fill_box(0, 0, 319, 199, 5);
    // Erasing must round just as putting does, or a strip of the old ball would stay behind.
    erase_ball();
    EXPECT_EQ(read_pixel(128, 152), 198);
    EXPECT_EQ(read_pixel(136, 160), 198);
    EXPECT_EQ(read_pixel(127, 152), 5);
    EXPECT_EQ(read_pixel(137, 160), 5);
    EXPECT_EQ(read_pixel(136, 161), 5);
}

TEST_F(ImagesTest, PaddlePutAndEraseCoverItsThirtyOneByFive) {
    fill_box(0, 0, 319, 199, 5);
    put_paddle();
    // With its centre at (160, 188), the paddle covers x 145 to 175 and y 186 to 190.
    EXPECT_EQ(read_pixel(145, 186), 22);
    EXPECT_EQ(read_pixel(175, 190), 22);
    EXPECT_EQ(read_pixel(160, 188), 32);
    EXPECT_EQ(read_pixel(144, 188), 5);
    erase_paddle();
    EXPECT_EQ(read_pixel(145, 186), 198);
    EXPECT_EQ(read_pixel(175, 190), 198);
    EXPECT_EQ(read_pixel(176, 190), 5);
}

TEST_F(ImagesTest, ServeAndFirstMove) {
    EXPECT_EQ(game.ball_x, 130.0f);
    EXPECT_EQ(game.ball_y, 155.0f);
    // The first step is 1 right and 1 down, which play relies on for its first position of (131,
    // 156).
    EXPECT_EQ(game.ball_x + game.ball_dx, 131.0f);
    EXPECT_EQ(game.ball_y + game.ball_dy, 156.0f);
    EXPECT_EQ(game.paddle_x, 160);
    EXPECT_EQ(game.paddle_y, 188);
}

}  // namespace
