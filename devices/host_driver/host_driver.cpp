// The host driver: one sequence for the game's polls, its waits for the
// speaker and the run's end, over the host's own parts (host_port.h) and the
// run's source: the host's input, recorded when asked, or a recording.
#include "devices/host_driver/host_driver.h"

#include <algorithm>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/host_driver/host_port.h"
#include "devices/host_support/host_clock.h"
#include "devices/host_support/idle_watch.h"
#include "devices/host_support/key_holds.h"
#include "devices/replay/recorder.h"
#include "devices/replay/replayer.h"
#include "devices/screen/screen_host.h"

namespace {

struct DriverState {
    HostClock clock;  // the game's clock on the host's: the time away left out
    std::int64_t speed = 1;
    IdleWatch idle;
    bool replaying = false;
    bool away = false;
    // An end asked for inside a tune's wait, taken at the next poll.
    bool stop_kept = false;
    int stop_status = 0;
};

DriverState driver;

// The host's clock at which the game's clock reaches `counts`, the player
// being here.
std::int64_t host_moment(std::int64_t counts) {
    if (counts >= FOREVER / 2) return FOREVER;
    return (counts + driver.speed - 1) / driver.speed + driver.clock.suspension.suspended_total;
}

std::int64_t next_clock_tick(std::int64_t now) {
    return now + counts_to_next_tick(time_of_day_after(driver.clock.start_of_day, now));
}

[[noreturn]] void end_run(const RunEnd& end) { port_end(end); }

RunEnd replay_end_at_poll(ReplayStep step) {
    std::string words = replayer_step_words(step);
    switch (step) {
        case ReplayStep::finished:
            if (replayer_check_picture(words)) return RunEnd{RunEndKind::replay_end, 0, ReplayOutcome::as_recorded, ""};
            return RunEnd{RunEndKind::replay_end, 1, ReplayOutcome::differs, words};
        case ReplayStep::cut_off: return RunEnd{RunEndKind::replay_end, 0, ReplayOutcome::cut_off, words};
        case ReplayStep::play:
        case ReplayStep::out_of_step: break;
    }
    return RunEnd{RunEndKind::replay_end, 1, ReplayOutcome::differs, words};
}

RunEnd replay_end_at_exit(int status) {
    std::string words;
    if (replayer_game_exit(status, words) && replayer_check_picture(words))
        return RunEnd{RunEndKind::game_exit, status, ReplayOutcome::as_recorded, ""};
    return RunEnd{RunEndKind::game_exit, 1, ReplayOutcome::differs, words};
}

// The end of a run stopped from outside, now.
[[noreturn]] void end_stopped(int status) {
    recorder_finish(RecordingEnd::stopped, status, driver_game_counts());
    end_run(RunEnd{RunEndKind::stopped, status, ReplayOutcome::none, ""});
}

// While the player is away the game waits here, its clock standing still.
// The host still shows the picture and takes its input, so that an end asked
// for meanwhile ends the run (in a tune's wait, once the tune has played on
// to the next poll).
void sit_out_away() {
    while (driver.away && !driver.stop_kept) {
        port_show();
        port_pass_time(FOREVER);
        port_take_input();
    }
}

// Time has passed: the game's clock is read (and recorded), the repeats due
// by then are delivered, and then what the host has for the game.
void time_passed() {
    const std::int64_t now = driver_game_counts();
    if (!driver.replaying) feed_keyboard_update(now);
    port_take_input();
    sit_out_away();
}

void live_poll() {
    recorder_poll();
    if (driver.stop_kept) end_stopped(driver.stop_status);
    std::int64_t until = port_clock();
    // Frames that draw never wait; a game that polls without drawing does.
    if (game_is_waiting(driver.idle, screen_change_count())) {
        port_show();
        const std::int64_t now = driver_game_counts();
        until = std::min(host_moment(std::min(next_clock_tick(now), keyboard_next_repeat())), port_next_input());
    }
    port_pass_time(until);
    time_passed();
}

// A replayed poll comes when the recording's clock says; until then the host
// shows the picture and takes its input.
void replay_poll() {
    const std::int64_t due = replayer_next_poll_time();
    if (driver_game_counts() < due) port_show();
    do {
        port_pass_time(host_moment(due));
        time_passed();
    } while (driver_game_counts() < due);
    const ReplayStep step = replayer_poll(driver_game_counts());
    if (step != ReplayStep::play) end_run(replay_end_at_poll(step));
}

}  // namespace

void driver_start(const RunStart& run) {
    recorder_stop();
    replayer_stop();
    keyboard_reset();
    driver = DriverState{};
    driver.clock = host_clock_starting(run.replay ? run.replay->header.start_of_day : run.start_of_day);
    driver.speed = std::max(1, run.speed);
    driver.idle.last_change_count = screen_change_count();
    if (run.replay) {
        driver.replaying = true;
        replayer_start(run.replay);
    } else if (run.record) {
        RecordingHeader header = run.record_header;
        header.start_of_day = driver.clock.start_of_day;
        recorder_start(header);
    }
}

std::int64_t driver_game_counts() {
    const std::int64_t counts = host_clock_counts(driver.clock, port_clock()) * driver.speed;
    recorder_clock(counts);
    return counts;
}

void driver_key_down(Key key) {
    if (driver.replaying) {
        driver_stop(0);
        return;
    }
    feed_key_down(key, driver_game_counts());
}

void driver_key_up(Key key) {
    if (!driver.replaying) feed_key_up(key);
}

void driver_hold_key(Key key) {
    if (hold_key(shared_key_holds(), key)) driver_key_down(key);
}

void driver_let_go_key(Key key) {
    if (let_go_key(shared_key_holds(), key)) driver_key_up(key);
}

void driver_away(bool away) {
    if (away == driver.away) return;
    driver.away = away;
    if (away)
        suspend_clock_stop(driver.clock.suspension, port_clock());
    else
        suspend_clock_resume(driver.clock.suspension, port_clock());
}

bool driver_is_away() { return driver.away; }

void driver_stop(int status) {
    if (driver.replaying) end_run(RunEnd{RunEndKind::stopped, status, ReplayOutcome::none, ""});
    if (recorder_on() && !recorder_can_stop_now()) {
        if (!driver.stop_kept) driver.stop_status = status;
        driver.stop_kept = true;
        return;
    }
    end_stopped(status);
}

bool driver_finish_recording_now(int status) {
    if (!recorder_on()) return true;
    if (!recorder_can_stop_now()) return false;
    recorder_finish(RecordingEnd::stopped, status, driver_game_counts());
    return true;
}

void host_pump() {
    if (driver.replaying)
        replay_poll();
    else
        live_poll();
}

std::int64_t host_time_of_day() {
    const std::int64_t now = driver_game_counts();
    return driver.replaying ? replayer_time_of_day(now) : time_of_day_after(driver.clock.start_of_day, now);
}

void host_wait_for_player() {
    recorder_wait();
    port_show();
    port_wait_for_player();
    time_passed();
}

void host_exit(int status) {
    if (driver.replaying) end_run(replay_end_at_exit(status));
    recorder_finish(RecordingEnd::game_exit, status, driver_game_counts());
    end_run(RunEnd{RunEndKind::game_exit, status, ReplayOutcome::none, ""});
}
