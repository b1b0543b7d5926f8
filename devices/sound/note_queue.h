#pragma once
#include <cstdint>

// The one queue of notes waiting to sound, shared by every music string, and
// the entry now sounding. The game thread appends; the player (on the audio
// device's thread, or the headless clock) takes. Every routine here holds the
// queue's lock for its whole work, so appending and taking exclude each other.

constexpr int NOTE_QUEUE_CAPACITY = 38;

// A tone of `frequency` Hz, or a silence when frequency is 0, lasting `ticks`
// sound ticks.
struct NoteEntry {
    std::uint16_t frequency;
    std::uint16_t ticks;
};

// Appends an entry; false (and nothing appended) when 38 are already waiting.
bool note_queue_append(NoteEntry entry);

// Starts playing when stopped: the first waiting entry starts sounding at once.
void note_queue_start();

// A foreground string may return: at most one tone waiting to start (silences
// not counted) and the sounding entry, if any, has at most one tick left.
bool note_queue_foreground_done();

// Drops every waiting entry and the sounding one: the speaker falls silent.
void note_queue_clear();

// One sound tick of the player: the sounding entry loses a tick, and when none
// is left the next one starts at once (or playing stops when none waits).
void note_queue_tick();

// Frequency now sounding, 0 for silence or when stopped.
std::uint16_t note_queue_sounding();

// Whether an entry is sounding, a tone or a silence: while none is, the
// player's ticks leave the queue as it is.
bool note_queue_playing();

// A consistent copy of the whole queue, for tests and diagnostics.
struct NoteQueueView {
    NoteEntry waiting[NOTE_QUEUE_CAPACITY];
    int count;
    bool sounding;
    NoteEntry now;             // valid when sounding
    std::uint16_t ticks_left;  // of the sounding entry
};
NoteQueueView note_queue_view();
