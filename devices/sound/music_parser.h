#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devices/sound/note_queue.h"

// The settings a music string makes; they stay in force for the next string.
struct MusicState {
    int tempo = 120;          // quarter notes per minute, 32 to 255
    int note_length = 4;      // a note lasts 1/note_length of a whole note, 1 to 64
    int octave = 4;           // 0 to 6
    bool legato = false;      // full length; otherwise 7/8 sound and 1/8 rest
    bool background = false;  // play_music returns once the notes are queued
};

// What one note letter queues: a tone, and in normal articulation possibly a
// silent remainder after it.
struct MusicNote {
    NoteEntry entries[2];
    int count;
};

enum class MusicStep { note, end, error };

// Reads a music string command by command. `state` changes as the commands
// are read; `problem` and `problem_at` (0-based) say what stopped it on error.
struct MusicReader {
    std::string_view text;
    std::size_t pos = 0;
    MusicState state;
    const char* problem = nullptr;
    std::size_t problem_at = 0;
};

// Reads up to and including the next note letter: `note` when one was read
// (filled in), `end` at the end of the text, `error` for anything the device
// does not play.
MusicStep read_music_note(MusicReader& reader, MusicNote& note);

// Frequency in Hz of note `letter` (A to G, upper case) in `octave` 0 to 6.
std::uint16_t note_frequency(char letter, int octave);

// Sound ticks an entry of `units` lasts.
std::uint16_t ticks_for_units(int units);
