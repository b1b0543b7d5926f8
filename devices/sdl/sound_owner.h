#pragma once
#include <cstdint>

// The window's sound as its one owner runs it: which output plays the
// speaker, when it is opened, paused and closed, when the system clock times
// the tunes instead, and what the player is told. Everything here runs on
// the owner's thread (sdl_audio.cpp), at its turns, with the time it is given
// (steady nanoseconds): a test gives it turns and times of its own, and
// outputs of its own.
//
// The rules:
//  - One output at a time plays the speaker: the sound server's stream, or
//    an SDL device where there is no server. The owner opens it when notes
//    come, plays it while something sounds, and lets it go once nothing has
//    sounded for LINGER: a server's stream is paused (corked) and stays
//    connected, an SDL device (which streams silence while paused) is closed.
//  - Whenever the output does not play the speaker (while it opens, when it
//    pauses in its requests, when there is none) the owner runs the speaker
//    on the time it is given, silently, from where its clock stands: the
//    tunes keep their time, and the game never waits on an output.
//  - Nothing waits for an output: opening is begun and looked at again at the
//    next turn. An output that does not answer within OPEN_TIMEOUT, or is not
//    ready to play within START_TIMEOUT, is given up;
//    one that stops asking for samples for STALLED is lost. Either is tried
//    again with notes that come RETRY later or after.
//  - Notes that come to an output on its way wait for it GRACE (FIRST_GRACE
//    at the first open) before the clock times them, so that the usual open is
//    heard from the first note; after a slower one the sound joins mid-tone,
//    faded in.
//  - Silence and its reason are said once, and the sound's return once.

constexpr std::int64_t OWNER_FOREVER = INT64_MAX;

// Opening: on its way, given up after OPEN_TIMEOUT. Starting: it answers
// and is getting ready to play on time, given up after START_TIMEOUT.
enum class OutputState : std::uint8_t { opening, starting, open, failed, lost };

// One way of playing sound. `open` begins opening (false: it cannot even
// begin) and `state` says how it goes; `play` starts the samples, which the
// output then asks for through sound_owner_fill (the first at once); `pause`
// stops them, dropping what the output holds; `close` lets go of it all. An
// output that is fed rather than asking gets `serve` at each of the owner's
// turns and answers when it wants the next.
struct SoundOutput {
    const char* name;
    bool pauses;  // silent, it is paused and kept, rather than closed
    bool (*open)();
    OutputState (*state)();
    void (*play)();
    void (*pause)();
    void (*close)();
    std::int64_t (*serve)(std::int64_t now);  // may be null
    // Why it failed, in words for the player, or null.
    const char* (*why)();  // may be null
    // At the end, after close: whatever it kept between opens is let go.
    void (*finish)();  // may be null
};

// What the owner has done, for measurements and tests.
struct SoundCounts {
    std::uint64_t opens = 0;         // tries to open an output, failed ones included
    std::uint64_t failed_opens = 0;  // none could be opened
    std::uint64_t joins = 0;         // an opened output started playing the speaker
    std::uint64_t faded_joins = 0;   // of those, joining a tone under way (the clock had timed it unheard)
    std::uint64_t closes = 0;        // a playing output handed the speaker back to the clock
    std::uint64_t losses = 0;        // of those, because it stopped or was lost
    std::uint64_t gaps = 0;          // a playing output paused in its requests: the clock timed meanwhile
    bool output_playing = false;     // an output plays the speaker now
};

// Starts with the outputs to try, in order, at `now`; nothing is opened until
// notes come, or at once when `open_now`. `say` tells the player a line.
void sound_owner_start(const SoundOutput* const* outputs, int count, std::int64_t now, bool open_now,
                       void (*say)(const char* line));

// What the game asks: notes were queued; the game is suspended or goes on.
void sound_owner_notes();
void sound_owner_suspend(bool suspended);

// A turn at `now`: the owner looks at its output and runs the clock. Returns
// the next moment it wants a turn (OWNER_FOREVER: only when asked).
std::int64_t sound_owner_turn(std::int64_t now);

// The output asks for `frames` samples at `now`.
void sound_owner_fill(std::int16_t* out, int frames, std::int64_t now);

// Everything let go: the output closed, the speaker left where it stands.
void sound_owner_stop();

// From another thread, when the owner's has stopped answering (held inside
// an output's call): the owner never runs the speaker again, and the caller
// runs it from then on with sound_owner_run_alone, silently, on the time it
// gives. The owner runs the speaker only under a lock of its own, which this
// takes, so the speaker passes from one to the other whole.
void sound_owner_abandon();
bool sound_owner_abandoned();
void sound_owner_run_alone(std::int64_t now);

SoundCounts sound_owner_counts();
