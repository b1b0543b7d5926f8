#include "playfield/status_bar.h"

#include "devices/screen/screen.h"
#include "state/game_state.h"
#include "state/number_text.h"

namespace {

constexpr char FULL_BLOCK = '\xDB';
constexpr int16 SCORE_COLOUR = 40;
constexpr int16 BALLS_LEFT_COLOUR = 55;
constexpr int16 SCORE_COLUMN = 3;
constexpr int16 SCORE_LABEL_LENGTH = 7;  // "Score: "
constexpr int16 BALLS_LEFT_COLUMN = 20;
constexpr int16 SPARE_BALLS_X = 250;
constexpr int16 SPARE_BALL_SPACING = 9;

void print_at(int16 column, int16 colour, std::string_view text) {
    set_text_cursor(1, column);
    set_text_colour(colour);
    print_text(text, true);
}

}  // namespace

// Row 1 in the wall colour, with the score's digits followed by five blocks
// that cover what a longer earlier score left behind.
void print_status_text() {
    constexpr char BLOCKS[] = {FULL_BLOCK, FULL_BLOCK, FULL_BLOCK, FULL_BLOCK, FULL_BLOCK};
    print_at(1, WALL_COLOUR, {BLOCKS, 2});

    NumberText score = number_text(game.score);
    std::string_view digits = score.digits();
    set_text_cursor(1, SCORE_COLUMN);
    set_text_colour(SCORE_COLOUR);
    print_text("Score: ", false);
    print_text(digits, true);

    print_at(static_cast<int16>(SCORE_COLUMN + SCORE_LABEL_LENGTH + digits.size()), WALL_COLOUR, {BLOCKS, 5});
    print_at(BALLS_LEFT_COLUMN, BALLS_LEFT_COLOUR, "Balls Left:");
}

// One ball icon per spare ball along the top wall's right end.
void draw_status_bar() {
    print_status_text();
    fill_box(SPARE_BALLS_X, 0, 320, 9, WALL_COLOUR);
    for (int16 i = 1; i <= game.balls - 1; ++i)
        put_block(SPARE_BALLS_X + SPARE_BALL_SPACING * (i - 1), 0, game.ball_image);
}
