/*
 * Turns a key script into a running headless session with a new game record and graphics mode on,
 * and converts its timer counts to seconds.
 */
#include "tests/support/headless_fixture.h"
#include "devices/clock/clock_host.h"

#include "devices/screen/screen.h"
#include "state/game_state.h"

void HeadlessTest::start(const std::string& script_text, double clock_start) {
    Script script;
    std::string error;
    // A failed assertion here leaves start alone; the calling test carries on.
    ASSERT_TRUE(parse_script("test", script_text, script, error)) << error;
    game = GameState{};
    HeadlessOptions options;
    options.clock_start = clock_start;
    options.exit_process = false;
    options.time_limit = seconds_to_counts(4 * 3600.0);
    ASSERT_TRUE(headless_start(options, script, error)) << error;
    enter_graphics_mode();
}

double HeadlessTest::now_seconds() const { return static_cast<double>(headless_now()) / TIMER_HZ; }
