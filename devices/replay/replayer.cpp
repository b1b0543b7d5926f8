// The replayer: the recording's events handed to the keyboard at their polls,
// and the game's clock held to the recording's ticks.
#include "devices/replay/replayer.h"

#include <algorithm>

#include "devices/screen/screen_host.h"

namespace {

// The recording's events are read from its bytes as the polls reach them,
// one ahead of the poll (`upcoming`), never held all at once.
struct ReplayerState {
    const Recording* recording = nullptr;
    RecordingReader reader;
    ReplayEvent upcoming{};  // the next event, while has_upcoming
    bool has_upcoming = false;
    std::uint64_t last_event_poll = 0;  // the poll of the last event handed over
    std::uint64_t polls = 0;            // host_pump calls begun
    std::int64_t ticks = 0;             // clock ticks passed since the start
    // replayer_next_poll_time's answer, worked out once for `next_time_polls`.
    std::uint64_t next_time_polls = UINT64_MAX;
    std::int64_t next_time = 0;
};

// The one replay of the program. The helpers below follow its recording pointer unchecked, so
// except for replayer_on, replayer_polls and replayer_stop, calls belong between replayer_start
// and replayer_stop.
ReplayerState replayer;

void read_upcoming() {
    replayer.has_upcoming = next_recording_event(*replayer.recording, replayer.reader, replayer.upcoming);
}

std::int64_t start_of_day() { return replayer.recording->header.start_of_day; }

// Timer counts from the start to the beginning of the tick `ticks` after the
// start's (0 for the start's own).
std::int64_t tick_begins(std::int64_t ticks) {
    if (ticks == 0) return 0;
    // Ticks begin at whole multiples of COUNTS_PER_TICK in the day, not at the start of the
    // recording. A start 2.5 ticks into the day has its next tick half a tick later: 3 ticks less
    // 2.5.
    return (start_of_day() / COUNTS_PER_TICK + ticks) * COUNTS_PER_TICK - start_of_day();
}

const Recording& recording() { return *replayer.recording; }

}  // namespace

void replayer_start(const Recording* recording) {
    replayer = ReplayerState{};
    replayer.recording = recording;
    read_upcoming();
    keyboard_reset();
}

bool replayer_on() { return replayer.recording != nullptr; }

std::int64_t replayer_next_poll_time() {
    if (replayer.next_time_polls == replayer.polls) return replayer.next_time;
    const std::uint64_t poll = replayer.polls + 1;
    std::int64_t ticks = replayer.ticks;
    // The next poll's events read ahead, on a copy of where the reading stands.
    RecordingReader ahead = replayer.reader;
    ReplayEvent event = replayer.upcoming;
    for (bool more = replayer.has_upcoming; more && event.poll <= poll;
         more = next_recording_event(recording(), ahead, event))
        if (event.kind == ReplayEventKind::tick) ticks += event.ticks;
    std::int64_t when = tick_begins(ticks);
    if (recording().finished && recording().finish.poll <= poll) when = std::max(when, recording().finish.counts);
    replayer.next_time_polls = replayer.polls;
    replayer.next_time = when;
    return when;
}

ReplayStep replayer_poll(std::int64_t now) {
    const std::uint64_t poll = ++replayer.polls;
    while (replayer.has_upcoming && replayer.upcoming.poll <= poll) {
        const ReplayEvent event = replayer.upcoming;
        replayer.last_event_poll = event.poll;
        read_upcoming();
        switch (event.kind) {
            case ReplayEventKind::tick: replayer.ticks += event.ticks; break;
            case ReplayEventKind::key_down: keyboard_key_down(event.key, now); break;
            case ReplayEventKind::key_up: keyboard_key_up(event.key); break;
            // The repeat that was due: exactly one, whenever the host's clock says it is due.
            case ReplayEventKind::repeat: keyboard_update(keyboard_next_repeat()); break;
        }
    }
    if (recording().finished) {
        if (recording().finish.poll <= poll && recording().finish.how == RecordingEnd::stopped)
            return ReplayStep::finished;
        if (recording().finish.poll < poll) return ReplayStep::out_of_step;
    } else if (!replayer.has_upcoming && replayer.last_event_poll < poll) {
        return ReplayStep::cut_off;
    }
    return ReplayStep::play;
}

std::int64_t replayer_time_of_day(std::int64_t now) {
    // A `now` outside the current tick is held at its first or last count, so the game sees a new
    // tick only once the recording's event brings it.
    const std::int64_t counts = std::clamp(now, tick_begins(replayer.ticks), tick_begins(replayer.ticks + 1) - 1);
    return (start_of_day() + counts) % COUNTS_PER_DAY;
}

bool replayer_game_exit(int status, std::string& reason) {
    const RecordingFinish& end = recording().finish;
    if (!recording().finished) {
        reason = "the game ended the program at poll " + std::to_string(replayer.polls) +
                 ", where the recording, cut off, goes on";
        return false;
    }
    if (end.how == RecordingEnd::game_exit && end.poll == replayer.polls && end.status == status) return true;
    reason = "the game ended the program at poll " + std::to_string(replayer.polls) + " with status " +
             std::to_string(status) + ", where the recording " +
             (end.how == RecordingEnd::game_exit
                  ? "has it end at poll " + std::to_string(end.poll) + " with status " + std::to_string(end.status)
                  : std::string("goes on to poll ") + std::to_string(end.poll));
    return false;
}

bool replayer_check_picture(std::string& reason) {
    // A cut-off recording holds no final picture to compare with.
    if (!recording().finished) return true;
    const bool text = screen_mode() == ScreenMode::text;
    const RecordingFinish& end = recording().finish;
    if (text == end.text_mode && recording_picture_crc(text, screen_pixels(), text_mode_cells()) == end.picture)
        return true;
    reason = "the replay ends on another picture than the recording did: the game played it differently";
    return false;
}

// The poll number is read from the live state, so ask for the words before replayer_stop sets it
// back to zero.
std::string replayer_step_words(ReplayStep step) {
    if (step == ReplayStep::cut_off) return "the recording ends early, cut off without its end: replayed to there";
    if (step == ReplayStep::out_of_step)
        return "the game goes on at poll " + std::to_string(replayer.polls) +
               ", where the recording has it end the program";
    return "";
}

std::uint64_t replayer_polls() { return replayer.polls; }

void replayer_stop() { replayer = ReplayerState{}; }
