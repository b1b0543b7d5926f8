#pragma once
#include <cstdint>
#include <string>

#include "devices/keyboard/keyboard_host.h"
#include "devices/replay/replay_format.h"

// The host driver: every poll of the game, every wait for the speaker and the
// run's end, one sequence for every host (the window, the runner, the page).
// It implements host_pump, host_wait_for_player, host_time_of_day and
// host_exit (devices/host.h) over the few things each host does its own way
// (devices/host_driver/host_port.h): read its clock, let time pass, take its
// input, show the picture, wait for the speaker and end.
//
// Where the game's input and clock come from is the run's source: the host
// (live, and recorded when asked) or a recording (a replay). The hosts never
// ask which: they hand the driver their keys and their clock alike, and the
// driver takes what the source says.
//
// A poll, in order:
//   1. the poll begins (recorded; a stop kept from a tune's wait ends the run
//      here);
//   2. a game that waits (a run of polls with nothing drawn) is shown its
//      picture, and the host sleeps until the next moment that can change
//      what a poll answers: a clock tick, a typematic repeat, scripted input,
//      the recording's next poll; a game that draws does not wait;
//   3. the game's clock is read, the typematic repeats due are delivered and
//      the host's input is taken;
//   4. while the player is away (the window without focus, the page hidden)
//      the game sits it out there, its clock standing still.
// A replay's poll comes when the recording says, and delivers the recorded
// keys and repeats instead of the host's; a key of the host's ends it.

constexpr std::int64_t FOREVER = INT64_MAX;

// The run a host starts.
struct RunStart {
    // The time of day at the run's start, in timer counts: the host's own
    // (a replay starts at its recording's).
    std::int64_t start_of_day = 0;
    // Recorded with this header when `record` (the start of day filled in).
    bool record = false;
    RecordingHeader record_header;
    // Replayed instead of taking the host's input (kept, not copied).
    const Recording* replay = nullptr;
    // The game's clock runs this many times as fast as the host's (a replay
    // shown faster).
    int speed = 1;
};
void driver_start(const RunStart& run);

// The game's clock now: timer counts since the run began, the player's time
// away left out. Every reading of it goes through here, and so to the
// recording.
std::int64_t driver_game_counts();

// The host's keys, each with the shared hold count already applied: a key
// going down, a key going up. Recorded when recording; a key that goes down
// during a replay ends it.
void driver_key_down(Key key);
void driver_key_up(Key key);
// The same through the host's one hold count (host_support/key_holds.h): a
// holder (the keyboard, a pad's input) takes the key or lets it go, and the
// key goes down with its first holder and up with its last.
void driver_hold_key(Key key);
void driver_let_go_key(Key key);

// The player went away (the window lost focus, the page was hidden) or came
// back. While away, the game's clock stands still and the driver sits it out
// at the end of the poll or wait under way, showing the picture and taking
// the host's input, until the player is back or an end is asked for.
void driver_away(bool away);
bool driver_is_away();

// An end asked for from outside the game (the window closed, a signal, the
// script's end). Inside a tune's wait a recording could not end exactly
// there, so the end is kept for the next poll, when the game has drawn the
// picture that poll comes to: then this returns, and the run ends there.
// Otherwise the run ends now.
void driver_stop(int status);

// The display went away: the run ends now, wherever it stands. Inside a
// tune's wait the recording is left without its end (false): it replays to
// there.
bool driver_finish_recording_now(int status);

// How a run ended, handed to the host's port_end.
enum class RunEndKind : std::uint8_t {
    game_exit,   // the game ended the program (the title's Exit)
    stopped,     // ended from outside: the window closed, a signal, the script's end
    replay_end,  // a replay reached the end of its recording, or went another way
};
enum class ReplayOutcome : std::uint8_t {
    none,         // not a replay
    as_recorded,  // it ended where and as the recording did
    cut_off,      // the recording ends early, cut off without its end: replayed to there
    differs,      // the game went another way than recorded
};
struct RunEnd {
    RunEndKind kind;
    int status;  // what the program ends with
    ReplayOutcome replay;
    std::string words;  // why a replay did not end as recorded; empty otherwise
};
