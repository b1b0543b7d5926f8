/*
 * Checks that a paddle step changes the position and erases only the columns the paddle leaves,
 * without drawing it anew. The paddle is 31 pixels wide around its centre, and the following put
 * covers the rest of the old image. Each test therefore puts the paddle first, so that there is
 * something to erase.
 */
#include <gtest/gtest.h>

#include "devices/screen/screen.h"
#include "input/paddle.h"
#include "playfield/images.h"
#include "state/game_state.h"
#include "tests/support/playfield_checks.h"

namespace {

class PaddleTest : public PlayfieldTest {
protected:
    void place(int16 x) {
        game.paddle_x = x;
        put_paddle();
    }
};

TEST_F(PaddleTest, LeftMovesTwoPixelsErasingTheRightEndColumns) {
    place(100);
    paddle_left();
    EXPECT_EQ(game.paddle_x, 98);
    // At 100 the image spans x 85 to 115; at 98 it will span 83 to 113, so just 114 and 115 are
    // left over.
    EXPECT_EQ(pixels_not_of(114, 186, 115, 190, BACKGROUND_COLOUR), 0);
    EXPECT_EQ(read_pixel(113, 186), 22) << "the rest of the old image stays until the next put";
    EXPECT_EQ(read_pixel(85, 188), 22);
}

TEST_F(PaddleTest, RightMovesTwoPixelsErasingTheLeftEndColumns) {
    place(100);
    paddle_right();
    EXPECT_EQ(game.paddle_x, 102);
    EXPECT_EQ(pixels_not_of(85, 186, 86, 190, BACKGROUND_COLOUR), 0);
    EXPECT_EQ(read_pixel(87, 186), 22);
}

TEST_F(PaddleTest, StopsAtTwentyFourAndTwoHundredNinetyFour) {
    place(25);
    paddle_left();
    // From 25 a full step would give 23; it is cut to 24, where the left end stands at 24 - 15 =
    // 9, the first column beside the wall.
    EXPECT_EQ(game.paddle_x, 24);
    EXPECT_EQ(read_pixel(39, 186), 22) << "only one column erased";
    // The put completes the picture at the limit, so the comparison shows that a blocked step does
    // not even erase.
    put_paddle();
    const auto before = screen_copy();
    paddle_left();
    EXPECT_EQ(game.paddle_x, 24);
    EXPECT_EQ(screen_copy(), before) << "nothing drawn at the limit";

    place(293);
    paddle_right();
    EXPECT_EQ(game.paddle_x, 294);
    put_paddle();
    const auto at_right = screen_copy();
    paddle_right();
    EXPECT_EQ(game.paddle_x, 294);
    EXPECT_EQ(screen_copy(), at_right);
    EXPECT_EQ(read_pixel(309, 188), 22) << "the paddle reaches the right wall";
    EXPECT_EQ(read_pixel(310, 188), WALL_COLOUR);
}

}  // namespace
