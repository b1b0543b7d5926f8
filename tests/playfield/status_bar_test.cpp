/*
 * Checks the line of text and the row of ball icons above the playfield. Text columns are 8 pixels
 * wide and count from 1, so column 16 starts at x 120. The score is followed by five blocks in the
 * wall colour, which hide digits left from a longer score, and the ball label is written over
 * whatever reaches its place.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "devices/screen/screen.h"
#include "playfield/status_bar.h"
#include "state/game_state.h"
#include "tests/support/playfield_checks.h"

namespace {

class StatusBarTest : public PlayfieldTest {
protected:
    void expect_text(int column, std::string_view text, int16 colour) {
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_TRUE(status_cell_shows(column + static_cast<int>(i), static_cast<unsigned char>(text[i]), colour))
                << "column " << column + static_cast<int>(i) << " should show '" << text[i] << "'";
    }
    void expect_blocks(int first, int last) {
        for (int column = first; column <= last; ++column)
            EXPECT_TRUE(status_cell_shows(column, 219, WALL_COLOUR)) << "column " << column;
    }
};

TEST_F(StatusBarTest, ScoreZeroFillsColumnsThreeToFifteen) {
    game.score = 0;
    game.balls = 3;
    draw_status_bar();
    expect_blocks(1, 2);
    expect_text(3, "Score: 0", 40);
    // The one digit stands in column 10, so the five blocks take 11 to 15.
    expect_blocks(11, 15);
    expect_text(20, "Balls Left:", 55);
    EXPECT_EQ(pixels_not_of(120, 0, 151, 9, WALL_COLOUR), 0) << "columns 16 to 19 keep the wall";
    EXPECT_EQ(pixels_not_of(0, 8, 249, 9, WALL_COLOUR), 0) << "text row 1 ends at y 7";
}

TEST_F(StatusBarTest, SixDigitsPushTheBlocksUnderBallsLeft) {
    game.score = 999999;
    game.balls = 3;
    draw_status_bar();
    expect_text(3, "Score: 999999", 40);
    // Six digits end in column 15 and the blocks run to 20; the label printed after them takes
    // column 20 back.
    expect_blocks(16, 19);
    expect_text(20, "Balls Left:", 55);
}

TEST_F(StatusBarTest, ALongerEarlierScoreIsCoveredByTheBlocks) {
    game.score = 123456;
    print_status_text();
    game.score = 5;
    // The blocks now reach only column 15, which is enough to cover the old digits. Those in 16 to
    // 19 remain from the first print.
    print_status_text();
    expect_text(3, "Score: 5", 40);
    expect_blocks(11, 19);
}

TEST_F(StatusBarTest, SpareBallsAreIconsAlongTheTopRight) {
    game.balls = 7;
    draw_status_bar();
    // The ball in play has no icon, so 7 balls show 6, the last of them ending at x 250 + 9 x 6 -
    // 1 = 303.
    for (int i = 0; i < 6; ++i) {
        const int x = 250 + 9 * i;
        EXPECT_EQ(read_pixel(x + 4, 4), 29) << "icon " << i + 1;
        EXPECT_EQ(pixels_not_of(x, 0, x + 8, 0, BACKGROUND_COLOUR), 0) << "icon " << i + 1;
    }
    EXPECT_EQ(pixels_not_of(304, 0, 319, 9, WALL_COLOUR), 0);
    EXPECT_EQ(pixels_not_of(250, 9, 319, 9, WALL_COLOUR), 0) << "the icons are 9 tall, from y 0";

    game.balls = 1;
    draw_status_bar();
    // The same call must also take icons away: with one ball left, the whole strip is wall again.
    EXPECT_EQ(pixels_not_of(250, 0, 319, 9, WALL_COLOUR), 0);
}

}  // namespace
