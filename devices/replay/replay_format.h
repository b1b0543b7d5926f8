#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/clock/clock_host.h"
#include "devices/keyboard/keyboard_host.h"

// The recording of a run: what the game's polls saw from the outside world,
// poll for poll, in the same bytes on every host. docs/replay-format.md
// describes the file; this is its writing and reading, nothing else.

constexpr std::uint8_t RECORDING_MAGIC[8] = {0x89, 'P', 'L', 'V', 'R', '\r', '\n', 0x1A};
// A recording of the built-in levels is of format 1; one of a set of levels
// of its own, which its header carries, of format 2, so that a program that
// cannot play a set refuses it as of another format.
constexpr std::uint8_t RECORDING_FORMAT = 1;
constexpr std::uint8_t RECORDING_FORMAT_WITH_LEVELS = 2;
// A block's payload is at most this long, a whole file at most LARGEST_RECORDING.
constexpr std::size_t LARGEST_BLOCK = 1 << 16;
constexpr std::size_t LARGEST_RECORDING = std::size_t{1} << 26;
constexpr std::size_t LONGEST_PROGRAM_VERSION = 64;
// What a recording may not pass: 2^40 polls, and 30 days of the clock.
constexpr std::uint64_t MOST_POLLS = std::uint64_t{1} << 40;
constexpr std::int64_t LONGEST_RECORDING_COUNTS = 30 * COUNTS_PER_DAY;
// A set of levels: 1 to 255 levels of 12 rows of 15 cells.
constexpr std::size_t MOST_RECORDED_LEVELS = 255;
constexpr std::size_t RECORDED_LEVEL_CELLS = 12 * 15;

// Polls are counted from 1, the first host_pump of the run. An event at poll
// p is handed to the game during that poll, before the game reads what it
// polled; an event at poll 0 comes before the first poll.
enum class ReplayEventKind : std::uint8_t {
    tick,      // the time of day moved on by `ticks` clock ticks
    key_down,  // `key` went down
    key_up,    // `key` went up
    repeat,    // the held key repeated (the typematic repeat)
};
struct ReplayEvent {
    std::uint64_t poll;
    ReplayEventKind kind;
    Key key;              // key_down, key_up (only make and extended for key_up)
    std::uint32_t ticks;  // tick: 1 to TICKS_PER_DAY - 1
};

// How the run ended.
enum class RecordingEnd : std::uint8_t {
    game_exit,  // the game ended the program (the title's Exit), with `status`
    stopped,    // the host ended it: the window closed, a signal, a script's end
};
struct RecordingFinish {
    RecordingEnd how = RecordingEnd::stopped;
    std::uint8_t status = 0;
    std::uint64_t poll = 0;     // the poll at which it ended
    std::int64_t counts = 0;    // timer counts from the start to the end
    bool text_mode = false;     // what the screen showed at the end
    std::uint32_t picture = 0;  // CRC-32 of it (recording_picture_crc)
};

struct RecordingHeader {
    std::uint32_t behaviour = 0;    // the game's behaviour version
    std::string program_version;    // the program that recorded, e.g. "1.0.0"
    std::int64_t start_of_day = 0;  // time of day at the start, timer counts
    // The levels played, when they are not the built-in ones: their count,
    // then each level's cells row by row (0 empty, or the brick's colour),
    // RECORDED_LEVEL_CELLS a level. Empty for the built-in levels.
    std::vector<std::uint8_t> level_set;
};

// The keys a recording has named so far, each then named by its place: the
// same table in the writer and the reader.
constexpr int KEY_SLOTS = 15;
struct KeySlots {
    Key key[KEY_SLOTS];
    int used = 0, next = 0;
};

// A recording read and checked whole. Its events stay in the file's bytes
// and are read from them again, one by one, as a replay reaches them
// (next_recording_event), so that a recording costs its own size and no
// more, however many events it packs.
struct Recording {
    RecordingHeader header;
    std::vector<std::uint8_t> bytes;  // the file
    std::size_t events_at = 0;        // where its first event block begins
    bool finished = false;            // false: cut off (the program was killed or crashed)
    RecordingFinish finish;
};

// Where reading a recording's events has got to.
struct RecordingReader {
    std::size_t at = 0;         // the next byte
    std::size_t block_end = 0;  // the end of the payload being read; 0 before the first
    std::uint64_t poll = 0;     // where the events read so far have come to
    KeySlots slots;
};

// The next event of a recording parse_recording accepted, in order, polls
// never decreasing; false after the last.
bool next_recording_event(const Recording& recording, RecordingReader& reader, ReplayEvent& event);

// Writes a recording as it goes: the start (magic, format, header block),
// then events into the block in progress, which end_block closes. `bytes`
// holds every closed block and grows only at a close, so a writer may put it
// on disk whenever it likes; tail() is the block in progress as it would be
// closed now, for a writer that rewrites the whole file each time.
struct RecordingWriter {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> block;  // the block in progress
    std::uint64_t last_poll = 0;
    KeySlots slots;
    bool finished = false;

    void start(const RecordingHeader& header);
    void add(const ReplayEvent& event);
    void finish(const RecordingFinish& end);  // the last event; closes the block
    void end_block();                         // no-op when the block is empty
    void tail(std::vector<std::uint8_t>& out) const;
};

// Reads a whole recording file, which the recording then holds: a copy of
// `data`, or `bytes` themselves. On failure `reason` says why, in words that
// follow "cannot replay 'FILE': ": "it is not a PlinkVORT recording", "it is
// truncated ...", "it is damaged ...", "it is of recording format N ...".
// A set of levels in the header is checked as recorded_level_set_problem checks it.
bool parse_recording(const std::uint8_t* data, std::size_t size, Recording& recording, std::string& reason);
bool parse_recording(std::vector<std::uint8_t> bytes, Recording& recording, std::string& reason);

// Why a file of `size` bytes that begins with `head` (its first
// `head_size` bytes, up to the magic's length) is no recording, before any
// more of it is read: empty, without the magic, or larger than
// LARGEST_RECORDING; empty when it may be one.
std::string recording_size_problem(const std::uint8_t* head, std::size_t head_size, std::uint64_t size);

// What is wrong with a header's set of levels (`size` bytes at `data`), in
// words that follow "it is damaged (" and come before " at byte N)", and the
// offset of the byte at fault; empty when it is a set a game plays: a count
// of 1 to 255, then that many levels of RECORDED_LEVEL_CELLS cells, each
// cell 0 or a colour that draws a brick (never 3, the wall's, nor 198, the
// background's), at least one brick a level.
std::string recorded_level_set_problem(const std::uint8_t* data, std::size_t size, std::size_t& at);

// Whether this program can replay it: the same game behaviour, whatever the
// program version. On refusal `reason` names the recording's program version.
bool recording_playable(const Recording& recording, std::uint32_t behaviour, std::string& reason);

// The CRC-32 of the picture at the end: the 320 x 200 colour indices, or the
// 80 x 25 text cells (character, then attribute) in text mode.
std::uint32_t recording_picture_crc(bool text_mode, const std::uint8_t* pixels, const std::uint16_t* cells);
