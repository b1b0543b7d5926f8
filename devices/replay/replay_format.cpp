/*
 * Packs a run's events into a compact byte stream and reads them back, refusing bytes that break
 * its rules. A recording is a magic, a format byte, a header block and then event blocks, each
 * made of a varint length, a payload and a CRC-32. The writer is started, fed events in poll order
 * and finished; events gather in `block` and move to `bytes` as whole blocks. Parsing checks the
 * entire file first, and the replay then pulls events one at a time through the same item decoder.
 * Writer and readers carry the poll count and the table of recent keys from block to block, so
 * blocks make sense only in order from the first.
 */
#include "devices/replay/replay_format.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "devices/replay/crc32.h"
#include "devices/screen/screen_host.h"

namespace {

// Event bytes: the common events are one byte each, with the polls since the
// event before in their low bits; the rest begin with an escape byte.
constexpr std::uint8_t TICK = 0x00;    // 0xxxxxxx: one tick, 0 to 127 polls on
constexpr std::uint8_t REPEAT = 0x80;  // 10xxxxxx: a repeat, 0 to 63 polls on
constexpr std::uint8_t KEY = 0xC0;     // 110dssss: a key down (d) or up, from slot s, then polls on (varint)
constexpr std::uint8_t KEY_DOWN_BIT = 0x10;
// Slot numbers must stay below 15 for this escape to be unambiguous, so KEY_SLOTS may not be
// larger than 15.
constexpr std::uint8_t NEW_KEY = 0x0F;  // slot 15: the key follows (make, then (character + 1) * 2 + extended)
constexpr std::uint8_t SKIP = 0xE0;     // polls on, varint
constexpr std::uint8_t TICKS = 0xE1;    // polls on, ticks: varints
constexpr std::uint8_t END = 0xE2;      // polls on, how, status, counts, mode, picture CRC
constexpr std::uint64_t TICK_POLLS = 0x7F;
constexpr std::uint64_t REPEAT_POLLS = 0x3F;
// Room kept in a block for its largest event, after a skip.
constexpr std::size_t LARGEST_EVENT = 40;

// Seven bits a byte, lowest first, with the top bit set on all but the last. 300 becomes 0xAC
// 0x02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 is 2.
void put_varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// Lowest byte first, whatever the host's byte order; Reader::u32 undoes it.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The checksum covers the length bytes as well as the payload, so `start` is taken before the
// length is written. check_recording sums the same range.
void put_block(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& payload) {
    std::size_t start = out.size();
    put_varint(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    put_u32(out, crc32(out.data() + start, out.size() - start));
}

// Reading within one block's payload.
struct Reader {
    const std::uint8_t* data;
    // `at` is the next byte to read and `size` the end of what may be read, both counted from
    // `data`. next_recording_event passes the whole file as `data` with a block's end as `size`.
    std::size_t size, at;

    // At the end it leaves `value` as it was, so a caller that ignores the result must have set it
    // first.
    bool byte(std::uint8_t& value) {
        if (at >= size) return false;
        value = data[at++];
        return true;
    }
    // A varint of at most 63 bits (nine bytes), in its shortest form.
    bool varint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift <= 56; shift += 7) {
            std::uint8_t b;
            if (!byte(b)) return false;
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            // A last byte of 0 adds nothing, so 0x80 0x00 is refused as a longer spelling of 0,
            // while a lone 0x00 passes.
            if (!(b & 0x80)) return b != 0 || shift == 0;
        }
        return false;
    }
    bool u32(std::uint32_t& value) {
        // `at` is compared with `size` first, because the unsigned subtraction would wrap if it
        // were already past the end.
        if (at > size || size - at < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
        at += 4;
        return true;
    }
};

std::string at_byte(std::size_t offset) { return "at byte " + std::to_string(offset); }

// The slot that holds `key` (a release matches on the key alone, whatever it
// types), or -1.
int find_slot(const KeySlots& slots, Key key, bool down) {
    for (int i = 0; i < slots.used; ++i) {
        const Key& k = slots.key[i];
        // A press must match the character too, since the replay hands the game the slot's key:
        // the same key typing something else needs a slot of its own. A release takes the first
        // slot with the same make and extended flag, and reads back with that slot's character.
        if (k.make == key.make && k.extended == key.extended && (!down || k.character == key.character)) return i;
    }
    return -1;
}

// A new key takes the next slot, the oldest giving way once all are used.
void remember(KeySlots& slots, Key key) {
    // Writer and reader both call this at each newly named key and at no other time, which keeps
    // their slot numbers equal without the file storing them. A change to the replacement order
    // here changes what existing recordings mean.
    slots.key[slots.next] = key;
    slots.next = (slots.next + 1) % KEY_SLOTS;
    // `used` grows with `next` until the last slot is filled; `next` then wraps to 0, which stands
    // for all slots used, and the maximum keeps `used` there from then on.
    slots.used = std::max(slots.used, slots.next == 0 ? KEY_SLOTS : slots.next);
}

}  // namespace

// The header, a set of the most levels in it, fits one block.
static_assert(16 + LONGEST_PROGRAM_VERSION + 1 + MOST_RECORDED_LEVELS * RECORDED_LEVEL_CELLS <= LARGEST_BLOCK);

// Begins a new file in `bytes`, dropping what was there. The header goes out at once as a block of
// its own, while `block` is kept for events. For the result to parse, `start_of_day` must lie from
// 0 to below COUNTS_PER_DAY, and the version must be printable ASCII without spaces.
void RecordingWriter::start(const RecordingHeader& header) {
    bytes.assign(RECORDING_MAGIC, RECORDING_MAGIC + sizeof RECORDING_MAGIC);
    // The format byte tells the reader whether a level set follows the start of day. Without one,
    // the reader refuses anything left over in the header.
    bytes.push_back(header.level_set.empty() ? RECORDING_FORMAT : RECORDING_FORMAT_WITH_LEVELS);
    std::vector<std::uint8_t> payload;
    put_varint(payload, header.behaviour);
    std::size_t length = std::min(header.program_version.size(), LONGEST_PROGRAM_VERSION);
    put_varint(payload, length);
    payload.insert(payload.end(), header.program_version.begin(),
                   header.program_version.begin() + static_cast<long>(length));
    put_varint(payload, static_cast<std::uint64_t>(header.start_of_day));
    payload.insert(payload.end(), header.level_set.begin(), header.level_set.end());
    put_block(bytes, payload);
    // Deltas and slots start from nothing, as they do in a fresh reader. They are not reset again
    // at later block ends.
    block.clear();
    last_poll = 0;
    slots = KeySlots{};
    finished = false;
}

// Appends one event as the polls since the event before plus its own data. Events after the end
// are dropped, because the reader refuses anything that follows it.
void RecordingWriter::add(const ReplayEvent& event) {
    if (finished) return;
    // Closed before the event rather than after, so that a skip and its event land in one block
    // and the payload stays within LARGEST_BLOCK.
    if (block.size() > LARGEST_BLOCK - LARGEST_EVENT) end_block();
    // An event dated before the last one counts as 0 polls on, so the unsigned difference cannot
    // wrap and the stream never goes back in time.
    std::uint64_t polls = event.poll > last_poll ? event.poll - last_poll : 0;
    last_poll += polls;
    const bool one_tick = event.kind == ReplayEventKind::tick && event.ticks == 1;
    // Keys and many ticks at once carry their polls in a varint of their own.
    std::uint64_t fits = one_tick ? TICK_POLLS : event.kind == ReplayEventKind::repeat ? REPEAT_POLLS : UINT64_MAX;
    // A delta too big for the low bits goes out first as a skip, leaving 0 for the event. A tick 5
    // polls on is the single byte 0x05; one 200 polls on is 0xE0, 0xC8 0x01, then 0x00.
    if (polls > fits) {
        block.push_back(SKIP);
        put_varint(block, polls);
        polls = 0;
    }
    switch (event.kind) {
        case ReplayEventKind::tick:
            if (one_tick) {
                block.push_back(static_cast<std::uint8_t>(TICK | polls));
            } else {
                // The count must be from 1 to TICKS_PER_DAY - 1, or the reader calls the file
                // damaged. The recorder splits longer gaps to keep to this.
                block.push_back(TICKS);
                put_varint(block, polls);
                put_varint(block, event.ticks);
            }
            break;
        case ReplayEventKind::repeat: block.push_back(static_cast<std::uint8_t>(REPEAT | polls)); break;
        case ReplayEventKind::key_down:
        case ReplayEventKind::key_up: {
            const bool down = event.kind == ReplayEventKind::key_down;
            int slot = find_slot(slots, event.key, down);
            // A press held in slot 2 gives 0xC0 | 0x10 | 2 = 0xD2, and its release 0xC2. A press
            // with no slot gives 0xDF, with the key spelled out after the polls.
            block.push_back(static_cast<std::uint8_t>(KEY | (down ? KEY_DOWN_BIT : 0) | (slot < 0 ? NEW_KEY : slot)));
            put_varint(block, polls);
            if (slot < 0) {
                block.push_back(event.key.make);
                // Adding 1 makes a character of -1 storable as 0, and the lowest bit holds the
                // extended flag. Character 97 gives 98 * 2 = 196, or 197 when extended; the reader
                // halves and subtracts 1 to get 97 back.
                put_varint(block,
                           static_cast<std::uint64_t>(event.key.character + 1) * 2 + (event.key.extended ? 1 : 0));
                remember(slots, event.key);
            }
            break;
        }
    }
}

// Writes the end as the last item and closes its block, after which `bytes` is the complete file.
// A second call does nothing, so the first end stands.
void RecordingWriter::finish(const RecordingFinish& end) {
    if (finished) return;
    if (block.size() > LARGEST_BLOCK - LARGEST_EVENT) end_block();
    block.push_back(END);
    put_varint(block, end.poll > last_poll ? end.poll - last_poll : 0);
    block.push_back(static_cast<std::uint8_t>(end.how));
    block.push_back(end.status);
    // A negative count cast to unsigned would become a varint too long for the reader, so it is
    // stored as 0.
    put_varint(block, static_cast<std::uint64_t>(end.counts > 0 ? end.counts : 0));
    block.push_back(end.text_mode ? 1 : 0);
    put_u32(block, end.picture);
    end_block();
    finished = true;
}

// Gives the bytes end_block would append now, without changing the writer, so `bytes` followed by
// `out` is a whole file at this moment. `out` is left empty when no event is pending.
void RecordingWriter::tail(std::vector<std::uint8_t>& out) const {
    out.clear();
    if (!block.empty()) put_block(out, block);
}

void RecordingWriter::end_block() {
    // An empty block would have length 0, which the reader takes as damage.
    if (block.empty()) return;
    put_block(bytes, block);
    block.clear();
}

namespace {

// What one item of an event block is.
enum class Item : std::uint8_t { event, skip, end, damaged };

// Reads one item of an event block from `r`: an event, a run of polls
// passing, or the end (into `end`), `poll` moved on to it; or, for bytes no
// recorder writes, `damaged` with what is wrong. The reader of a whole file
// and the replay's reader of its events both read through here.
Item read_item(Reader& r, KeySlots& slots, std::uint64_t& poll, ReplayEvent& event, RecordingFinish& end,
               const char*& damage) {
    auto damaged = [&](const char* what) {
        damage = what;
        return Item::damaged;
    };
    std::uint8_t b = 0;
    // The result is not looked at: callers make sure a byte is left. Without one, `b` would stay 0
    // and pass for a tick.
    r.byte(b);
    event = ReplayEvent{};
    std::uint64_t polls = 0;
    // The ranges are tested in rising order, so each branch relies on the ones before it: ticks
    // below 0x80, repeats below 0xC0, keys below 0xE0, then the exact escape bytes.
    if (b < REPEAT) {
        event.kind = ReplayEventKind::tick;
        event.ticks = 1;
        polls = b & TICK_POLLS;
    } else if (b < KEY) {
        event.kind = ReplayEventKind::repeat;
        polls = b & REPEAT_POLLS;
    } else if (b < SKIP) {
        event.kind = b & KEY_DOWN_BIT ? ReplayEventKind::key_down : ReplayEventKind::key_up;
        const int slot = b & NEW_KEY;
        if (!r.varint(polls)) return damaged("a key cut short");
        if (slot == NEW_KEY) {
            std::uint64_t typed = 0;
            if (!r.byte(event.key.make) || !r.varint(typed)) return damaged("a key cut short");
            // The largest value, 513, is character 255 with the extended flag: 513 / 2 - 1 = 255.
            // The limit also keeps the narrowing below from changing the character.
            if (typed > 257 * 2 - 1) return damaged("a key that types no character");
            event.key.extended = (typed & 1) != 0;
            event.key.character = static_cast<int16>(static_cast<int>(typed / 2) - 1);
            remember(slots, event.key);
        } else if (slot < slots.used) {
            // The slot must already have been filled, or the key would be one the stream never
            // gave.
            event.key = slots.key[slot];
        } else {
            return damaged("a key never named");
        }
    } else if (b == SKIP) {
        // The writer skips only when a delta is too large for its event, so a skip of 0 is damage.
        // Checking `polls` alone before adding it keeps the sum from overflowing.
        if (!r.varint(polls) || polls == 0 || polls > MOST_POLLS) return damaged("a bad count of polls");
        poll += polls;
        if (poll > MOST_POLLS) return damaged("more polls than a recording holds");
        return Item::skip;
    } else if (b == TICKS) {
        std::uint64_t count = 0;
        if (!r.varint(polls) || !r.varint(count) || count == 0 || count >= TICKS_PER_DAY)
            return damaged("a bad count of clock ticks");
        event.kind = ReplayEventKind::tick;
        event.ticks = static_cast<std::uint32_t>(count);
    } else if (b == END) {
        std::uint8_t how = 0, mode = 0;
        std::uint64_t counts = 0;
        if (!r.varint(polls) || !r.byte(how) || !r.byte(end.status) || !r.varint(counts) || !r.byte(mode) ||
            !r.u32(end.picture) || how > 1 || mode > 1 || counts > static_cast<std::uint64_t>(LONGEST_RECORDING_COUNTS))
            return damaged("a bad end");
        // The left side bounds `polls` before the right side adds it, so `poll` cannot wrap and
        // never passes MOST_POLLS in an accepted file.
        if (polls > MOST_POLLS || (poll += polls) > MOST_POLLS) return damaged("more polls than a recording holds");
        end.how = static_cast<RecordingEnd>(how);
        end.poll = poll;
        end.counts = static_cast<std::int64_t>(counts);
        end.text_mode = mode == 1;
        return Item::end;
    } else {
        return damaged("an unknown event");
    }
    if (polls > MOST_POLLS || (poll += polls) > MOST_POLLS) return damaged("more polls than a recording holds");
    event.poll = poll;
    return Item::event;
}

// Checks one event block's payload, the recording's end read into
// `recording`. False with the reason.
bool check_events(Reader r, std::size_t offset, Recording& recording, KeySlots& slots, std::uint64_t& poll,
                  std::int64_t& ticks, std::string& reason) {
    while (r.at < r.size) {
        const std::size_t event_at = offset + r.at;
        auto damaged = [&](const char* what) {
            reason = std::string("it is damaged (") + what + " " + at_byte(event_at) + ")";
            return false;
        };
        // `finished` outlives the block, so an item after the end is refused even when it comes in
        // a later block.
        if (recording.finished) return damaged("events after its end");
        ReplayEvent event;
        const char* damage = "";
        switch (read_item(r, slots, poll, event, recording.finish, damage)) {
            case Item::damaged: return damaged(damage);
            case Item::skip: break;
            case Item::end: recording.finished = true; break;
            case Item::event:
                if (event.kind == ReplayEventKind::tick &&
                    (ticks += event.ticks) > LONGEST_RECORDING_COUNTS / COUNTS_PER_TICK)
                    return damaged("more than 30 days of the clock");
                break;
        }
    }
    return true;
}

// Checks a whole file, reading its header and end into `recording` and
// where its events begin; its bytes are the caller's to hand over.
bool check_recording(const std::uint8_t* data, std::size_t size, Recording& recording, std::string& reason) {
    // Starts from an empty recording, so after a failure `bytes` is empty, though the header may
    // be partly filled. A file that stops cleanly after any block is accepted without an end, with
    // `finished` left false.
    recording = Recording{};
    const std::size_t magic = sizeof RECORDING_MAGIC;
    reason = recording_size_problem(data, std::min(size, magic), size);
    if (!reason.empty()) return false;
    if (size <= magic) {
        reason = "it is truncated (it ends before its header)";
        return false;
    }
    const std::uint8_t format = data[magic];
    if (format != RECORDING_FORMAT && format != RECORDING_FORMAT_WITH_LEVELS) {
        reason = "it is of recording format " + std::to_string(format) + "; this program reads formats " +
                 std::to_string(RECORDING_FORMAT) + " and " + std::to_string(RECORDING_FORMAT_WITH_LEVELS);
        return false;
    }
    std::size_t at = magic + 1;
    std::uint64_t poll = 0;
    std::int64_t ticks = 0;
    KeySlots slots;
    bool header = true;
    // The header is demanded even when nothing is left: a file that stops right after its format
    // byte still enters the loop and is reported as truncated.
    while (at < size || header) {
        const std::size_t block_at = at;
        Reader lengths{data, size, at};
        std::uint64_t length = 0;
        bool length_read = lengths.varint(length);
        // Running out of file inside the length is truncation. A length that goes wrong with bytes
        // still left, such as one of more than nine bytes, is damage.
        if (!length_read && lengths.at >= size) {
            reason = "it is truncated (it ends inside the block " + at_byte(block_at) + ")";
            return false;
        }
        if (!length_read || length == 0 || length > LARGEST_BLOCK) {
            reason = "it is damaged (a block of a bad length " + at_byte(block_at) + ")";
            return false;
        }
        const std::size_t payload_at = lengths.at;
        // `length` is already held to LARGEST_BLOCK, so adding the 4 checksum bytes cannot
        // overflow, and `payload_at` never passes `size`.
        if (size - payload_at < length + 4) {
            reason = "it is truncated (it ends inside the block " + at_byte(block_at) + ")";
            return false;
        }
        Reader sum{data, size, payload_at + static_cast<std::size_t>(length)};
        std::uint32_t stored = 0;
        sum.u32(stored);
        // The sum is checked before the payload is decoded, so a changed byte is normally reported
        // as a failed checksum and not as some odd event.
        if (crc32(data + block_at, payload_at + length - block_at) != stored) {
            reason = "it is damaged (the block " + at_byte(block_at) + " fails its checksum)";
            return false;
        }
        // Its size ends at the payload, so an item that runs over the block's end fails to read
        // instead of taking bytes from the checksum.
        Reader payload{data + payload_at, static_cast<std::size_t>(length), 0};
        if (header) {
            RecordingHeader& h = recording.header;
            std::uint64_t behaviour = 0, version_length = 0, start = 0;
            bool read = payload.varint(behaviour) && behaviour <= UINT32_MAX && payload.varint(version_length) &&
                        version_length <= LONGEST_PROGRAM_VERSION && payload.size - payload.at >= version_length;
            if (read) {
                h.program_version.assign(reinterpret_cast<const char*>(payload.data + payload.at), version_length);
                payload.at += version_length;
                // Bytes of 0x80 and up fail here whether `char` is signed or not: they are either
                // negative or not below 0x7F. An empty version passes.
                for (char c : h.program_version) read = read && c > ' ' && c < 0x7F;
            }
            if (!read || !payload.varint(start) || start >= static_cast<std::uint64_t>(COUNTS_PER_DAY) ||
                (format == RECORDING_FORMAT && payload.at != payload.size)) {
                reason = "it is damaged (a bad header " + at_byte(block_at) + ")";
                return false;
            }
            if (format == RECORDING_FORMAT_WITH_LEVELS) {
                // The rest of the header is the set, no larger than the block.
                std::size_t fault = 0;
                const std::string problem =
                    recorded_level_set_problem(payload.data + payload.at, payload.size - payload.at, fault);
                if (!problem.empty()) {
                    // `fault` counts from the start of the set, so the set's place in the payload
                    // and the payload's place in the file are added to name a file offset.
                    reason = "it is damaged (" + problem + " " + at_byte(payload_at + payload.at + fault) + ")";
                    return false;
                }
                h.level_set.assign(payload.data + payload.at, payload.data + payload.size);
            }
            h.behaviour = static_cast<std::uint32_t>(behaviour);
            h.start_of_day = static_cast<std::int64_t>(start);
            header = false;
            // Past the header's checksum, where the first event block begins if there is one.
            recording.events_at = payload_at + length + 4;
        } else if (!check_events(payload, payload_at, recording, slots, poll, ticks, reason)) {
            return false;
        }
        at = payload_at + length + 4;
    }
    return true;
}

}  // namespace

// Expects a count byte and then exactly RECORDED_LEVEL_CELLS bytes for each level; returns an
// empty string when the set is good. On a problem `at` is the offset of the byte to blame, the
// count itself when the set is cut short.
std::string recorded_level_set_problem(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    at = 0;
    if (size == 0) return "a set of levels without its count";
    const std::size_t levels = data[0];
    if (levels == 0) return "a set of no levels";
    // Size 0 has already returned, so `size - 1` cannot wrap.
    if (size - 1 < levels * RECORDED_LEVEL_CELLS) return "a set of levels cut short";
    if (size - 1 > levels * RECORDED_LEVEL_CELLS) {
        at = 1 + levels * RECORDED_LEVEL_CELLS;
        return "a set of levels longer than its count";
    }
    // The game finds a brick by the colour it reads back from the screen:
    // one drawn in the wall's or the background's colour would be none.
    constexpr std::uint8_t WALL = 3, BACKGROUND = 198;
    for (std::size_t level = 0; level < levels; ++level) {
        const std::size_t first = 1 + level * RECORDED_LEVEL_CELLS;
        bool bricks = false;
        for (std::size_t cell = first; cell < first + RECORDED_LEVEL_CELLS; ++cell) {
            if (data[cell] == WALL || data[cell] == BACKGROUND) {
                at = cell;
                return "a brick of colour " + std::to_string(data[cell]) + " (the " +
                       (data[cell] == WALL ? "wall's" : "background's") + ") in level " + std::to_string(level + 1);
            }
            // A cell of 0 is no brick, and a level needs at least one that is not 0.
            bricks = bricks || data[cell] != 0;
        }
        if (!bricks) {
            at = first;
            return "level " + std::to_string(level + 1) + " without a brick";
        }
    }
    return "";
}

// Judges a file from its first bytes and its size, so load_recording can refuse a huge one without
// reading it all. An empty string means no problem so far.
std::string recording_size_problem(const std::uint8_t* head, std::size_t head_size, std::uint64_t size) {
    // Comes before the comparison, so `head` is not touched for an empty file, whose data pointer
    // may be null.
    if (size == 0) return "it is empty, not a PlinkVORT recording";
    // Only the bytes present are compared, so a file holding just the first part of the magic
    // passes here and is called truncated by check_recording.
    if (std::memcmp(head, RECORDING_MAGIC, std::min(head_size, sizeof RECORDING_MAGIC)) != 0)
        return "it is not a PlinkVORT recording";
    if (size > LARGEST_RECORDING)
        return "it is larger than any recording (" + std::to_string(LARGEST_RECORDING >> 20) + " MB)";
    return "";
}

// Copies the bytes once they have passed. `data` must not point into `recording.bytes`, since the
// check clears `recording` before it reads.
bool parse_recording(const std::uint8_t* data, std::size_t size, Recording& recording, std::string& reason) {
    if (!check_recording(data, size, recording, reason)) return false;
    recording.bytes.assign(data, data + size);
    return true;
}

// Takes the caller's buffer over instead of copying it, so that moving a large file in does not
// hold it in memory twice.
bool parse_recording(std::vector<std::uint8_t> bytes, Recording& recording, std::string& reason) {
    if (!check_recording(bytes.data(), bytes.size(), recording, reason)) return false;
    recording.bytes = std::move(bytes);
    return true;
}

// Moves `reader` on to the next event and returns false at the end. It does not verify checksums
// again, so `recording` must have come through parse_recording. The position, poll count and slots
// all live in `reader`, which therefore belongs to one recording from its first event on.
bool next_recording_event(const Recording& recording, RecordingReader& reader, ReplayEvent& event) {
    const std::vector<std::uint8_t>& bytes = recording.bytes;
    for (;;) {
        if (reader.at >= reader.block_end) {
            // The next block's payload, past the checksum of the one before.
            const std::size_t block_at = reader.block_end == 0 ? recording.events_at : reader.block_end + 4;
            Reader length{bytes.data(), bytes.size(), block_at};
            std::uint64_t payload = 0;
            // Running out of blocks is how a recording without an end stops, and how calls after
            // the end keep returning false.
            if (block_at >= bytes.size() || !length.varint(payload) || payload == 0) return false;
            reader.at = length.at;
            reader.block_end = std::min(bytes.size(), length.at + static_cast<std::size_t>(payload));
            continue;
        }
        Reader r{bytes.data(), reader.block_end, reader.at};
        RecordingFinish end;
        const char* damage = "";
        const Item item = read_item(r, reader.slots, reader.poll, event, end, damage);
        // Stored before the item is judged, so a skip is passed over on the next turn; its polls
        // are already in `reader.poll` and count towards the event that follows.
        reader.at = r.at;
        if (item == Item::event) return true;
        if (item != Item::skip) return false;  // the end (or what a checked recording never holds)
    }
}

// The behaviour numbers must be equal; the program version only goes into the message, so
// recordings from another version with the same behaviour still play.
bool recording_playable(const Recording& recording, std::uint32_t behaviour, std::string& reason) {
    if (recording.header.behaviour == behaviour) return true;
    reason = "it was recorded by PlinkVORT " +
             (recording.header.program_version.empty() ? std::string("(version unknown)")
                                                       : recording.header.program_version) +
             ", whose game plays differently (game behaviour " + std::to_string(recording.header.behaviour) +
             "; this program's is " + std::to_string(behaviour) + ")";
    return false;
}

// In text mode only `cells` is read, otherwise only `pixels`.
std::uint32_t recording_picture_crc(bool text_mode, const std::uint8_t* pixels, const std::uint16_t* cells) {
    if (!text_mode) return crc32(pixels, static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    std::uint32_t crc = 0;
    for (int i = 0; i < TEXT_MODE_COLUMNS * TEXT_MODE_ROWS; ++i) {
        // Each cell is split low byte first, so 0x0741 is summed as 0x41, 0x07 on any host and the
        // result can be compared between machines. Passing `crc` along makes it one checksum over
        // all the cells.
        const std::uint8_t cell[2] = {static_cast<std::uint8_t>(cells[i] & 0xFF),
                                      static_cast<std::uint8_t>(cells[i] >> 8)};
        crc = crc32(cell, 2, crc);
    }
    return crc;
}
