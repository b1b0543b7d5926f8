/*
 * Plays through level tables by way of the shared `game` state and checks the cells, the brick
 * counts and the drawn pixels. rewind_levels goes back to the start of the table, each load_level
 * puts the next level into game.bricks, and count_bricks then works out game.bricks_left, so the
 * order of these calls matters. set_up_level does the loading and counting itself, and also draws
 * the level and places the ball. use_level_data swaps in another table, and null brings the
 * built-in one back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "devices/screen/screen.h"
#include "playfield/levels.h"
#include "playfield/playfield.h"
#include "state/game_state.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/playfield_checks.h"

namespace {

using LevelsTest = HeadlessTest;

// The cells begin at game.bricks[1], hence the + 1. The result is a copy, so it can be compared
// after later loads have overwritten game.bricks.
std::array<int16, BRICK_CELLS> loaded_cells() {
    std::array<int16, BRICK_CELLS> cells{};
    std::copy(game.bricks + 1, game.bricks + 1 + BRICK_CELLS, cells.begin());
    return cells;
}

TEST_F(LevelsTest, FirstLoadIsLevelOneWithEmptyCellsAsBackground) {
    rewind_levels();
    load_level();
    // One colour for each row, where 198 is the background. Eight rows hold bricks, and 8 * 15
    // gives the 120 counted below.
    const int16 row_colours[12] = {198, 198, 1, 13, 12, 10, 11, 5, 14, 9, 198, 198};
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 15; ++column)
            ASSERT_EQ(game.bricks[1 + 15 * row + column], row_colours[row]) << "row " << row << " column " << column;
    count_bricks();
    EXPECT_EQ(game.bricks_left, 120);
}

TEST_F(LevelsTest, FifteenLevelsHaveTheirBrickCountsAndTheSixteenthIsLevelOne) {
    const int16 counts[15] = {120, 90, 144, 86, 124, 118, 64, 135, 157, 132, 47, 135, 150, 106, 90};
    rewind_levels();
    load_level();
    const auto level_one = loaded_cells();
    count_bricks();
    EXPECT_EQ(game.bricks_left, counts[0]);
    for (int level = 2; level <= 15; ++level) {
        load_level();
        count_bricks();
        EXPECT_EQ(game.bricks_left, counts[level - 1]) << "level " << level;
        // An empty cell is 0 in the table but has to be the background's colour once loaded, so no
        // 0 may be left.
        EXPECT_EQ(std::count(game.bricks + 1, game.bricks + 1 + BRICK_CELLS, int16{0}), 0) << "level " << level;
    }
    // The sixteenth load, past the table's last level.
    load_level();
    EXPECT_EQ(loaded_cells(), level_one);
    load_level();
    count_bricks();
    EXPECT_EQ(game.bricks_left, counts[1]) << "the level after the wrap is level 2";
}

TEST_F(LevelsTest, RewindStartsAgainFromLevelOneMidway) {
    rewind_levels();
    load_level();
    const auto level_one = loaded_cells();
    load_level();
    // Level 3 is loaded by now; without the rewind the next load would bring level 4.
    load_level();
    rewind_levels();
    load_level();
    EXPECT_EQ(loaded_cells(), level_one);
}

TEST_F(LevelsTest, ClearBricksEmptiesEveryCell) {
    rewind_levels();
    load_level();
    clear_bricks();
    count_bricks();
    EXPECT_EQ(game.bricks_left, 0);
}

TEST_F(LevelsTest, SetUpLevelOneDrawsBevelledBricksWallsAndServes) {
    // Any value but 130, so that the check at the end proves that set_up_level moved the ball.
    game.ball_x = 50;
    rewind_levels();
    set_up_level();
    struct Expected {
        int x, y;
        int16 colour;
    };
    // The corners show which edge wins where two meet. For the brick at (10, 40), the left edge
    // (24) has the top left corner, the bottom edge (28) the bottom left, and the right edge (27)
    // both corners on its side.
    const Expected pixels[] = {
        {9, 100, 198}, {8, 100, 3},     {10, 40, 24},  {11, 41, 1},     {10, 48, 28},   {29, 40, 198},
        {308, 40, 27}, {309, 40, 198},  {310, 40, 3},  {28, 40, 27},    {27, 40, 25},   {27, 48, 28},
        {28, 48, 27},  {10, 39, 198},   {10, 49, 198}, {160, 9, 3},     {160, 10, 198}, {0, 199, 3},
        {319, 199, 3}, {290, 119, 198}, {291, 111, 9}, {291, 121, 198},
    };
    for (const Expected& p : pixels) EXPECT_EQ(read_pixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
    EXPECT_EQ(pixels_not_of(9, 10, 309, 39, BACKGROUND_COLOUR), 0) << "rows 0 and 1 of level 1 are empty";
    // The ball's place, (130, 155), lies inside this area, so set_up_level has placed the ball
    // without drawing it.
    EXPECT_EQ(pixels_not_of(9, 139, 309, 199, BACKGROUND_COLOUR), 0) << "nothing between the bricks and the bottom";
    EXPECT_EQ(pixels_not_of(0, 0, 8, 199, WALL_COLOUR), 0);
    EXPECT_EQ(pixels_not_of(0, 0, 319, 9, WALL_COLOUR), 0);
    EXPECT_EQ(pixels_not_of(310, 0, 319, 199, WALL_COLOUR), 0);
    EXPECT_EQ(game.bricks_left, 120);
    EXPECT_EQ(game.ball_x, 130.0f);
    EXPECT_EQ(game.ball_y, 155.0f);
}

// A program's own set of two levels: read from the first cell on, empty
// cells as the background, the end marker sending the third load back to
// the first; and the built-in levels again once the program lets go of it.
TEST_F(LevelsTest, ASetOfItsOwnIsPlayedInOrderAndWrapsAfterItsLastLevel) {
    std::vector<int16> data(2 * BRICK_CELLS, 0);
    data[0] = 255;                // level 1: one brick in the top left corner
    data[BRICK_CELLS + 179] = 7;  // level 2: one in the bottom right
    data[BRICK_CELLS + 178] = 1;
    // The end marker: the load that finds it starts again at the first cell.
    data.push_back(-1);
    use_level_data(data.data());
    rewind_levels();
    const int16 first[] = {255, 198};
    // Cells 1, 179 and 180 as game.bricks counts them, one more than their place in the level's
    // data: data[BRICK_CELLS + 179] lands in game.bricks[180].
    const int16 second[] = {198, 1, 7};
    // The second round is the one that passes the end marker, and it has to find the same two
    // levels.
    for (int round = 0; round < 2; ++round) {
        load_level();
        count_bricks();
        EXPECT_EQ(game.bricks_left, 1) << "round " << round;
        EXPECT_EQ(game.bricks[1], first[0]) << "round " << round;
        EXPECT_EQ(game.bricks[2], first[1]) << "round " << round;
        load_level();
        count_bricks();
        EXPECT_EQ(game.bricks_left, 2) << "round " << round;
        EXPECT_EQ(game.bricks[1], second[0]) << "round " << round;
        EXPECT_EQ(game.bricks[179], second[1]) << "round " << round;
        EXPECT_EQ(game.bricks[180], second[2]) << "round " << round;
    }
    use_level_data(nullptr);
    // The place in the table is reset along with the table, so that the next load reads the
    // built-in level 1.
    rewind_levels();
    load_level();
    count_bricks();
    EXPECT_EQ(game.bricks_left, 120) << "the built-in level 1";
}

// The position in the data of a set of 255 levels reaches 45,900 at its end
// marker, past the largest int16.
TEST_F(LevelsTest, TheLastOfTwoHundredAndFiftyFiveLevelsIsReadAndWraps) {
    std::vector<int16> data(255 * BRICK_CELLS, 0);
    // One brick for each level, in a cell that moves on by one, so that neighbouring levels
    // differ. Level 255 has index 254, and 254 % 180 = 74, so its brick is in game.bricks[75].
    for (int level = 0; level < 255; ++level) data[static_cast<std::size_t>(level * BRICK_CELLS + level % 180)] = 1;
    data.push_back(-1);
    use_level_data(data.data());
    rewind_levels();
    for (int level = 0; level < 255; ++level) load_level();
    EXPECT_EQ(game.bricks[1 + 254 % 180], 1) << "level 255";
    // The last level leaves the position on the end marker. The next load goes back to 0 and reads
    // 180 cells, which is the position checked after it.
    EXPECT_EQ(game.level_position, 255 * BRICK_CELLS);
    load_level();
    EXPECT_EQ(game.bricks[1], 1) << "level 1 again";
    EXPECT_EQ(game.level_position, BRICK_CELLS);
    use_level_data(nullptr);
}

TEST_F(LevelsTest, EveryBrickOfLevelOneHasTheSameBevel) {
    rewind_levels();
    set_up_level();
    // Only these rows of level 1 hold bricks; the others are background.
    for (int row = 2; row <= 9; ++row)
        for (int column = 0; column < 15; ++column) {
            // A cell is 20 by 10 pixels, and the brick fills 19 by 9 of it: row 9, column 14 has
            // its corner at (290, 110).
            const int x = 10 + 20 * column, y = 20 + 10 * row;
            const int16 face = game.bricks[1 + 15 * row + column];
            // This and the next six checks cover the cell's 200 pixels between them: four edges,
            // the face, and a gap of one pixel on the right and below. The ranges include both
            // ends.
            ASSERT_EQ(pixels_not_of(x + 1, y, x + 17, y, 25), 0) << row << "," << column;
            ASSERT_EQ(pixels_not_of(x, y, x, y + 7, 24), 0) << row << "," << column;
            ASSERT_EQ(pixels_not_of(x + 18, y, x + 18, y + 8, 27), 0) << row << "," << column;
            ASSERT_EQ(pixels_not_of(x, y + 8, x + 17, y + 8, 28), 0) << row << "," << column;
            ASSERT_EQ(pixels_not_of(x + 1, y + 1, x + 17, y + 7, face), 0) << row << "," << column;
            ASSERT_EQ(pixels_not_of(x + 19, y, x + 19, y + 9, BACKGROUND_COLOUR), 0) << row << "," << column;
            ASSERT_EQ(pixels_not_of(x, y + 9, x + 19, y + 9, BACKGROUND_COLOUR), 0) << row << "," << column;
        }
}

}  // namespace
