#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devices/keyboard/keyboard.h"
#include "devices/screen/screen.h"
#include "devices/screen/vga_tables.h"
#include "screens/big_text.h"
#include "screens/prompts.h"
#include "state/game_state.h"
#include "tests/support/journey_run.h"

namespace {

// The size is asserted first so that the probes stay inside the picture. A failed ASSERT returns
// from this helper only, so the calling test carries on with its remaining checks.
void expect_title_picture(const Shot& shot) {
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    struct Probe {
        int x, y, colour;
    };
    // Several probes sit in close pairs across an edge, so a picture shifted by a pixel or two
    // fails: (10,10) is 80 but (11,11) is 200, and (160,179) is 200 but (160,181) is 111.
    const Probe probes[] = {{3, 3, 111},    {0, 0, 111},    {319, 199, 111}, {10, 10, 80},    {10, 110, 80},
                            {80, 180, 80},  {240, 180, 80}, {310, 110, 80},  {310, 10, 80},   {11, 11, 200},
                            {12, 111, 200}, {11, 112, 111}, {160, 179, 200}, {160, 181, 111}, {13, 29, 5}};
    for (const auto& p : probes) EXPECT_EQ(shot.at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// Tells whether pixel (px, py) of a one-line text is set, counted from the text's top left corner.
// Anything outside the text is unlit, which lets callers probe every pixel of a larger area.
bool font_lit(const std::string& text, int px, int py) {
    if (px < 0 || py < 0 || py > 7 || px >= 8 * static_cast<int>(text.size())) return false;
    // The leftmost pixel is the high bit: px 10 falls in the second character and tests 0x80 >> 2,
    // which is 0x20. The unsigned cast keeps character codes above 127 from becoming negative
    // indexes.
    return (VGA_FONT[static_cast<unsigned char>(text[px / 8])][py] & (0x80 >> (px % 8))) != 0;
}

// The prompt area holds the banner and nothing else: at scale 1 each lit font
// pixel shows its face colour 15 one pixel up and left, and its shadow where
// no face covers it.
void expect_banner(const Shot& shot, const std::string& text, int x, int y, int shadow) {
    for (int py = PROMPT_TOP; py <= PROMPT_BOTTOM; ++py)
        for (int px = PROMPT_LEFT; px <= PROMPT_RIGHT; ++px) {
            // The face is tested before the shadow because it covers it. With x 123 and y 150,
            // screen pixel (122,149) can only be face, from font pixel (0,0); pixel (123,150) is
            // face if font pixel (1,1) is lit, else shadow if (0,0) is, else the background 198.
            int want = font_lit(text, px - x + 1, py - y + 1) ? 15 : font_lit(text, px - x, py - y) ? shadow : 198;
            ASSERT_EQ(shot.at(px, py), want) << text << " at " << px << "," << py;
        }
}

// The ball's 9 x 9 square, around its centre in a state line.
bool in_ball(const Fields& state, int x, int y) {
    const double bx = number(state, "ball_x"), by = number(state, "ball_y");
    // Both ends are inclusive, so a centre of 100 covers 96 to 104, nine pixels, while a centre of
    // 100.5 covers 96 to 105, ten.
    return x >= bx - 4.5 && x <= bx + 4.5 && y >= by - 4.5 && y <= by + 4.5;
}

// A precondition for expect_banner on a shot taken in play: that check makes no allowance for the
// ball, so a ball overlapping the area would fail it.
bool ball_clear_of_prompt_area(const Fields& state) {
    return number(state, "ball_y") + 4 < PROMPT_TOP || number(state, "ball_y") - 4 > PROMPT_BOTTOM;
}

// Unlike expect_banner, this tolerates a ball inside the area by skipping its square, so the state
// must describe the same moment as the shot.
void expect_prompt_area_bare(const Shot& shot, const Fields& state) {
    for (int py = PROMPT_TOP; py <= PROMPT_BOTTOM; ++py)
        for (int px = PROMPT_LEFT; px <= PROMPT_RIGHT; ++px)
            if (!in_ball(state, px, py)) {
                ASSERT_EQ(shot.at(px, py), 198) << px << "," << py;
            }
}

// An options label: the big text drawn here, on the band's colour, must match
// the screenshot pixel for pixel over the label's extent (its first column
// aside, where the Left Key outline runs).
void expect_label(const Shot& shot, const std::string& text, int x, int y) {
    // The reference is drawn on the test's own screen, so the mode must be set and the band filled
    // before the text, and read_pixel must come after all three.
    enter_graphics_mode();
    fill_box(0, 30, 319, 170, BACKGROUND_COLOUR);
    draw_big_text(text, static_cast<int16>(x), static_cast<int16>(y), 1.2f, 1.0f, 138, 14);
    // Each character is 8 x 1.2 = 9.6 pixels wide. The 14 characters of "Right Key:  32" give
    // 134.4, cut to 134, so from x 65 the last column compared is 199.
    const int right = x + static_cast<int>(9.6 * static_cast<double>(text.size()));
    for (int py = y - 1; py <= y + 8; ++py)
        for (int px = x; px <= right; ++px)
            ASSERT_EQ(shot.at(px, py), read_pixel(px, py)) << text << " at " << px << "," << py;
}

TEST(Journeys, StartAGameLoseEveryBallSeeGameOverAndComeBackToTheTitle) {
    Journey j = run_journey("game_over");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 4u);
    EXPECT_EQ(j.states[0].at("mode"), "graphics");
    EXPECT_EQ(number(j.states[0], "left_key"), 75);
    EXPECT_EQ(number(j.states[0], "right_key"), 77);
    EXPECT_EQ(number(j.states[0], "speed"), 4);
    expect_title_picture(read_shot(j, "title.png"));
    expect_banner(read_shot(j, "get_ready.png"), "Get Ready!", 123, 150, 32);

    const Fields& over = j.states[1];
    EXPECT_EQ(number(over, "balls"), 0);
    EXPECT_EQ(number(over, "score"), 0);
    EXPECT_EQ(number(over, "ball_y"), 195) << "lost where the ball line is";
    EXPECT_EQ(number(over, "last_make_code"), 75) << "the left key still held";
    Shot game_over = read_shot(j, "game_over.png");
    expect_banner(game_over, "GAME OVER", 128, 150, 1);
    EXPECT_EQ(game_over.at(254, 4), WALL_COLOUR) << "no spare-ball icons";

    // Letting a key go reports its make code plus 128: 75 for the left arrow becomes 203. In the
    // last state 185 is likewise 57 + 128, the space bar.
    EXPECT_EQ(number(j.states[2], "last_make_code"), 203) << "let go, the banner still waits";
    EXPECT_EQ(j.states[2].at("mode"), "graphics");
    EXPECT_EQ(number(j.states[3], "last_make_code"), 185);
    expect_title_picture(read_shot(j, "title_again.png"));
}

TEST(Journeys, PauseHoldsTheGameUntilPIsPressedAndLetGo) {
    Journey j = run_journey("pause");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 4u);
    const Fields& paused = j.states[0];
    ASSERT_TRUE(ball_clear_of_prompt_area(paused));
    expect_banner(read_shot(j, "paused.png"), "*PAUSED*", 127, 150, 1);
    const Fields& still = j.states[1];
    EXPECT_EQ(number(still, "last_make_code"), 30) << "A was pressed";
    // The fields are compared as text, so any difference in the written digits counts as movement.
    for (const char* field : {"ball_x", "ball_y", "ball_dx", "ball_dy", "paddle_x", "score"})
        EXPECT_EQ(paused.at(field), still.at(field)) << field << " moved while paused";
    const Fields& resumed = j.states[2];
    EXPECT_NE(paused.at("ball_y"), resumed.at("ball_y"));
    expect_prompt_area_bare(read_shot(j, "resumed.png"), resumed);
    // Speed 4: four frames to a clock tick, across four ticks.
    const long first = frame_of(j, j.states[2]), second = frame_of(j, j.states[3]);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(second - first, 16);
}

// Each key comes while the game waits, and the game sees it when it next
// reads the keyboard: the keys during the lost ball's tune after it, the P
// let go in Get Ready's second not at all, the Left in the pause at once.
TEST(Journeys, KeysComingWhileTheGameWaitsAreSeenAtItsNextRead) {
    Journey j = run_journey("keys_in_waits");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 4u);
    const Fields& in_tune = j.states[0];
    EXPECT_EQ(number(in_tune, "balls"), 2);
    EXPECT_GE(number(in_tune, "ball_y"), 195) << "the lost ball's tune holds the game";
    EXPECT_EQ(number(in_tune, "last_make_code"), 156) << "the last key read is Enter let go";
    const Fields& ready = j.states[1];
    EXPECT_EQ(number(ready, "ball_x"), 130) << "served again, standing";
    EXPECT_EQ(number(ready, "ball_y"), 155);
    EXPECT_NE(j.states[2].at("ball_y"), ready.at("ball_y")) << "play went on, unpaused";
    const Fields& paused = j.states[3];
    EXPECT_EQ(number(paused, "last_make_code"), 75) << "Left reached the paused game";
    ASSERT_TRUE(ball_clear_of_prompt_area(paused));
    expect_banner(read_shot(j, "paused.png"), "*PAUSED*", 127, 150, 1);
}

TEST(Journeys, QuitRefusedWithNPlaysOnAndConfirmedWithYGoesToTheTitle) {
    Journey j = run_journey("quit");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 4u);
    ASSERT_TRUE(ball_clear_of_prompt_area(j.states[0]));
    expect_banner(read_shot(j, "quit_prompt.png"), "Quit? Y/N", 123, 150, 1);
    const Fields& refused = j.states[1];
    // N is make code 49, so its release reads 177; Y is 21, so the confirming release below reads
    // 149.
    EXPECT_EQ(number(refused, "last_make_code"), 177) << "N let go";
    expect_prompt_area_bare(read_shot(j, "refused.png"), refused);
    EXPECT_NE(j.states[2].at("ball_y"), refused.at("ball_y")) << "play went on";
    EXPECT_EQ(number(j.states[3], "last_make_code"), 149) << "Y let go";
    expect_title_picture(read_shot(j, "title.png"));
}

TEST(Journeys, RebindBothPaddleKeysPlayWithThemAndKeepThemForASecondGame) {
    Journey j = run_journey("rebind");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 6u);
    Shot options = read_shot(j, "options.png");
    expect_label(options, "Left Key:  30", 65, 61);
    expect_label(options, "Right Key:  32", 65, 81);
    // All six states are checked, including the two from the second game, so a binding that fell
    // back to the arrows between games would be caught.
    for (const auto& state : j.states) {
        EXPECT_EQ(number(state, "left_key"), 30);
        EXPECT_EQ(number(state, "right_key"), 32);
    }
    // These four positions form a chain: each is compared with the one before it, so the states
    // must stay in the order in which the journey presses the keys.
    const double serving = number(j.states[0], "paddle_x");
    const double after_a = number(j.states[1], "paddle_x");
    const double after_left = number(j.states[2], "paddle_x");
    const double after_d = number(j.states[3], "paddle_x");
    EXPECT_EQ(serving, 160);
    EXPECT_LT(after_a, serving) << "A moves left";
    EXPECT_EQ(after_left, after_a) << "the left arrow does nothing now";
    EXPECT_GT(after_d, after_left) << "D moves right";
    // The second game: a fresh serve, and A still moves the paddle left.
    EXPECT_EQ(number(j.states[4], "balls"), 3);
    EXPECT_EQ(number(j.states[4], "score"), 0);
    EXPECT_LT(number(j.states[5], "paddle_x"), 160);
}

TEST(Journeys, AtSpeedTenTenFramesRunToEveryClockTick) {
    Journey j = run_journey("speed");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 2u);
    expect_label(read_shot(j, "options.png"), "Speed:  10", 65, 101);
    EXPECT_EQ(number(j.states[0], "speed"), 10);
    const long first = frame_of(j, j.states[0]), second = frame_of(j, j.states[1]);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(second - first, 20) << "two clock ticks apart";
}

// This journey is judged by its single exit event rather than by state lines; the time bounds are
// exclusive.
TEST(Journeys, ExitEndsTheProgramInTextModeWithStatusZero) {
    Journey j = run_journey("exit");
    EXPECT_EQ(j.status, 0);
    ASSERT_EQ(j.events.size(), 1u);
    EXPECT_EQ(j.events[0].at("event"), "exit");
    EXPECT_EQ(j.events[0].at("status"), "0");
    EXPECT_EQ(j.events[0].at("mode"), "text");
    EXPECT_GT(number(j.events[0], "t"), 0.5);
    EXPECT_LT(number(j.events[0], "t"), 0.8);
}

TEST(Journeys, AttractModeAcrossMidnightTracksTheBallAndEndsOnAKey) {
    // The clock starts at 86390 seconds, ten before the day's 86400 run out, so the wait of about
    // 15 seconds for the demonstration spans the return to zero.
    Journey j = run_journey("attract", "--clock-start 86390");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 4u);
    EXPECT_EQ(number(j.states[0], "bricks_left"), 0) << "still the title at 14.9 s";
    EXPECT_EQ(number(j.states[1], "bricks_left"), 120) << "the demonstration's first level at 15.2 s";
    EXPECT_EQ(number(j.states[1], "balls"), 3);
    // From the serve the paddle closes 2 pixels a frame for 7 frames, then
    // waits for the ball to come within 10 pixels of its centre.
    ASSERT_GE(j.trace.size(), 10u);
    const int paddle[] = {160, 158, 156, 154, 152, 150, 148, 146, 146, 146};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::stoi(j.trace[i][5]), paddle[i]) << "frame " << i + 1;
    EXPECT_EQ(j.trace[0][1], "130");
    EXPECT_EQ(j.trace[0][2], "155");
    EXPECT_EQ(read_shot(j, "attract.png").at(0, 100), WALL_COLOUR);
    // 172 is 44 + 128, the release of Z.
    EXPECT_EQ(number(j.states[3], "last_make_code"), 172) << "Z ended it";
    expect_title_picture(read_shot(j, "title.png"));
}

// The outline's colour after each pass: up from 17 to 28, down to 17, up again.
int options_outline_colour(int pass) {
    int colour = 17, step = 1;
    for (int i = 0; i < pass; ++i) {
        colour += step;
        // The turn is tested after the move, so the starting 17 does not reverse the step. Pass 11
        // gives 28, pass 12 gives 27 and pass 22 is back at 17, a period of 22 passes.
        if (colour == 17 || colour == 28) step = -step;
    }
    return colour;
}

TEST(Journeys, OptionsOutlinePulsesBetweenSeventeenAndTwentyEight) {
    Journey j = run_journey("options_pulse");
    ASSERT_EQ(j.status, 0);
    std::vector<int> seen;
    for (int i = 0; i < 26; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pulse%02d.png", i);
        seen.push_back(read_shot(j, name).at(64, 58));
    }
    // Two passes to a clock tick: the shots see every second colour, from a
    // pass that depends on when the menu began.
    bool matched = false;
    // Trying 22 starting passes covers one whole period, hence every possible phase. From pass 0
    // the shots read 17, 19, up to 27, then 27 again and down, stepping over 28; from pass 1 they
    // read 18, 20, up to 28.
    for (int first = 0; first < 22 && !matched; ++first) {
        matched = true;
        // The whole series must fit a single phase; the first mismatch ends this loop and moves on
        // to the next start.
        for (int i = 0; i < 26 && matched; ++i) matched = seen[i] == options_outline_colour(first + 2 * i);
    }
    EXPECT_TRUE(matched) << "colours seen: " << ::testing::PrintToString(seen);
}

}  // namespace
