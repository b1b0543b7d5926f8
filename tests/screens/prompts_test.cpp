/*
 * Runs the get-ready, quit, pause and game-over prompts over a level that has been set up, with
 * keys arriving at scripted virtual times. The tests call play to build the scene, let time pass
 * where the prompt should start later, call the prompt, and then compare the clock with the moment
 * at which the right key event happens. Afterwards they check that the banner is gone or still
 * there, as that prompt requires, and that the status bar was not damaged. The time windows are
 * narrow enough to tell a key's press from its release.
 */
#include <gtest/gtest.h>

#include "devices/keyboard/keyboard.h"
#include "devices/screen/screen.h"
#include "input/keys.h"
#include "playfield/images.h"
#include "playfield/levels.h"
#include "playfield/playfield.h"
#include "playfield/status_bar.h"
#include "screens/prompts.h"
#include "state/game_state.h"
#include "tests/support/screens_fixture.h"

namespace {

// A game in progress on level 1, ball and paddle at their serving places.
class Prompts : public ScreensTest {
protected:
    // begin comes first because the scene is built on the run it starts. The ball count is set
    // before the status bar is drawn, since a later change could make a redraw differ and fail
    // status_bar_is_whole.
    void play(const std::string& script) {
        begin(script);
        rewind_levels();
        set_up_level();
        game.balls = 3;
        draw_status_bar();
        put_paddle();
    }
    // Lets time pass as play does, reading the probe and leaving typed keys be.
    void idle_until(double seconds) {
        while (now_seconds() < seconds) read_key();
    }
};

bool prompt_area_is_empty() { return area_is(PROMPT_LEFT, PROMPT_TOP, PROMPT_RIGHT, PROMPT_BOTTOM, BACKGROUND_COLOUR); }

// Drawing the status bar again changes nothing: it was whole.
bool status_bar_is_whole() {
    // The redraw also repairs a damaged bar, so a second call in a row would no longer notice the
    // damage.
    auto before = screen_copy();
    draw_status_bar();
    return screen_copy() == before;
}

// True when some pixel of the prompt area shows the banners' face colour.
bool banner_shows() {
    // Both corners belong to the area, hence the + 1 on each side. If the pixels that are not 15
    // are fewer than this total, at least one pixel is 15.
    constexpr int AREA_PIXELS = (PROMPT_RIGHT - PROMPT_LEFT + 1) * (PROMPT_BOTTOM - PROMPT_TOP + 1);
    return pixels_not_of(PROMPT_LEFT, PROMPT_TOP, PROMPT_RIGHT, PROMPT_BOTTOM, 15) < AREA_PIXELS;
}

TEST_F(Prompts, GetReadyHoldsForASecondThatKeysCannotShorten) {
    for (const char* script : {"", "at 0.3\ntap a\ntap enter\ntap q\n"}) {
        SCOPED_TRACE(script);
        play(script);
        const double start = now_seconds();
        get_ready();
        const double held = now_seconds() - start;
        // 18 ticks of 55 ms make 0.99 s and 19 make 1.045 s; the two bounds admit both.
        EXPECT_GE(held, 0.98) << "a second by a clock of 55 ms ticks";
        EXPECT_LE(held, 1.05);
        EXPECT_TRUE(prompt_area_is_empty());
        EXPECT_TRUE(status_bar_is_whole());
        // Keys typed during the hold are dropped, so the a, Enter and q of the second script
        // cannot act on the play that follows.
        EXPECT_EQ(poll_typeahead().length, 0);
    }
}

struct QuitCase {
    const char* script;
    bool quit;
    // The moment the deciding key goes down. In the last case y is pressed at 1 with a still held
    // and released at 1.1, so waiting for the release would miss the window of 0.01 s.
    double answered_at;
};

const QuitCase QUIT_CASES[] = {
    {"at 0.5\ntap y\n", true, 0.5},
    {"at 0.5\ntap n\n", false, 0.5},
    {"at 0.5\ntap a\nat 1\ntap n\n", false, 1.0},
    {"at 0.5\ntap a\nat 1\ntap y\n", true, 1.0},
    {"at 0.5\npress a\nat 1\npress y\nat 1.1\nrelease y\nrelease a\n", true, 1.0},
};

TEST_F(Prompts, QuitIsAnsweredByYOrNAndNothingElse) {
    for (const auto& c : QUIT_CASES) {
        SCOPED_TRACE(c.script);
        play(c.script);
        // Kept for comparison: the question must not move the paddle or the ball, whichever way it
        // is answered.
        const int paddle_x = game.paddle_x;
        const single ball_x = game.ball_x, ball_y = game.ball_y;
        EXPECT_EQ(ask_quit(), c.quit);
        EXPECT_GE(now_seconds(), c.answered_at);
        EXPECT_LT(now_seconds(), c.answered_at + 0.01);
        EXPECT_EQ(prompt_area_is_empty(), !c.quit) << "N removes the banner, Y leaves it";
        EXPECT_EQ(banner_shows(), c.quit);
        EXPECT_TRUE(status_bar_is_whole());
        EXPECT_EQ(game.paddle_x, paddle_x);
        EXPECT_EQ(game.ball_x, ball_x);
        EXPECT_EQ(game.ball_y, ball_y);
    }
}

struct PauseCase {
    const char* script;
    double called_at;   // after play reading the probe until then
    // A tap holds its key for 0.1 s, so a P tapped at 0.5 resumes the game at 0.6.
    double resumed_at;  // when P is let go
};

const PauseCase PAUSE_CASES[] = {
    {"at 0.5\ntap p\n", 0.2, 0.6},
    {"at 0.5\ntap a\nat 1\ntap p\n", 0.2, 1.1},
    {"at 0.5\npress p\nat 1.5\nrelease p\n", 0.2, 1.5},
    // The P that paused was typed after play last emptied the buffer: it must
    // be let go, its repeats meanwhile do not count, and only the next P resumes.
    {"at 0.05\npress p\nat 1\nrelease p\nat 1.5\ntap p\n", 0.06, 1.6},
};

TEST_F(Prompts, PauseResumesOnlyWhenPIsLetGo) {
    for (const auto& c : PAUSE_CASES) {
        SCOPED_TRACE(c.script);
        play(c.script);
        // The loop in idle_until ends because read_key moves the virtual clock on; keys typed
        // meanwhile stay buffered for pause_game to find.
        idle_until(c.called_at);
        pause_game();
        EXPECT_GE(now_seconds(), c.resumed_at);
        EXPECT_LT(now_seconds(), c.resumed_at + 0.01);
        EXPECT_TRUE(prompt_area_is_empty());
        EXPECT_TRUE(status_bar_is_whole());
    }
}

struct GameOverCase {
    const char* what;
    const char* script;  // game_over is called at 0.5
    // A paddle key let go at 0.75 costs one extra typed key: the a at 1.5 is passed over and the b
    // at 2.5 returns. With another key the a at 1.5 is enough. Held until 2, a paddle key costs no
    // extra and the b at 3 returns.
    double returns_at;
};

const GameOverCase GAME_OVER_CASES[] = {
    {"last event a release: one typed key", "at 0.1\ntap z\nat 1\ntap a\nat 2\ntap b\n", 1.0},
    {"left paddle key held: a key, a release, a key",
     "at 0.3\npress left\nat 0.75\nrelease left\nat 1.5\ntap a\nat 2.5\ntap b\n", 2.5},
    {"right paddle key held: a key, a release, a key",
     "at 0.3\npress right\nat 0.75\nrelease right\nat 1.5\ntap a\nat 2.5\ntap b\n", 2.5},
    {"another key held: its release, then a key", "at 0.3\npress z\nat 0.75\nrelease z\nat 1.5\ntap a\nat 2.5\ntap b\n",
     1.5},
    {"another key held long: its repeats do not count", "at 0.3\npress z\nat 2\nrelease z\nat 3\ntap b\n", 3.0},
    {"left paddle key held long: its release, then a key", "at 0.3\npress left\nat 2\nrelease left\nat 3\ntap b\n",
     3.0},
};

TEST_F(Prompts, GameOverWaitsForTheKeysItNeeds) {
    for (const auto& c : GAME_OVER_CASES) {
        SCOPED_TRACE(c.what);
        play(c.script);
        // With the paddle removed beforehand, the pixel check at the end shows that game_over
        // itself drew it again.
        erase_paddle();
        idle_until(0.5);
        game_over();
        EXPECT_GE(now_seconds(), c.returns_at);
        EXPECT_LT(now_seconds(), c.returns_at + 0.01);
        EXPECT_TRUE(banner_shows()) << "the banner stays";
        EXPECT_TRUE(status_bar_is_whole());
        EXPECT_EQ(read_pixel(game.paddle_x, game.paddle_y), 32) << "the paddle is put back";
    }
}

}  // namespace
