/*
 * Builds recordings in memory with RecordingWriter, reads them back with parse_recording and
 * compares events, header and end field by field. The helpers at the top make events and turn a
 * list of them into bytes; expect_same compares the list with what was read. Damaged files are
 * made by changing a good one, or by giving a hand-written payload a matching length and CRC
 * through with_block, so that the reader gets past the checksum to the fault meant. The exact
 * sizes and byte offsets expected here pin the layout itself, so a change of encoding shows up
 * even when writer and reader still agree with each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/replay/crc32.h"
#include "devices/replay/replay_format.h"
#include "tests/support/recording_events.h"

namespace {

// The other tests count on these values: behaviour 7 and "1.2.3" appear in expected messages, and
// the start of day takes six bytes in the file, which fixes the header at 13 bytes and the first
// block after it at byte 27.
RecordingHeader test_header() {
    RecordingHeader header;
    header.behaviour = 7;
    header.program_version = "1.2.3";
    header.start_of_day = 43200 * TIMER_HZ + 12345;
    return header;
}

// An event that is not a tick carries 0 ticks, and one that is not of a key carries an empty Key.
// expect_same compares these fields for each kind, so the makers must fill them as the reader
// does.
ReplayEvent tick(std::uint64_t poll, std::uint32_t ticks = 1) { return {poll, ReplayEventKind::tick, Key{}, ticks}; }
ReplayEvent repeat(std::uint64_t poll) { return {poll, ReplayEventKind::repeat, Key{}, 0}; }
ReplayEvent down(std::uint64_t poll, Key key) { return {poll, ReplayEventKind::key_down, key, 0}; }
ReplayEvent up(std::uint64_t poll, Key key) {
    key.character = TYPES_NOTHING;  // a release carries only the key
    return {poll, ReplayEventKind::key_up, key, 0};
}

// Without an end the bytes are those of a recording cut off. With block_each each event is closed
// into a block of its own, so the last end_block may find nothing waiting; it then adds no bytes,
// as a recording without events is its header alone.
std::vector<std::uint8_t> write(const std::vector<ReplayEvent>& events, const RecordingFinish* end,
                                bool block_each = false, const RecordingHeader& header = test_header()) {
    RecordingWriter writer;
    writer.start(header);
    for (const ReplayEvent& event : events) {
        writer.add(event);
        if (block_each) writer.end_block();
    }
    // The end is added before the block is closed, so without block_each a short recording holds
    // its events and its end in one block. The offsets expected for damaged files rely on that.
    if (end) writer.finish(*end);
    writer.end_block();
    return writer.bytes;
}

void expect_same(const std::vector<ReplayEvent>& events, const Recording& recording) {
    const std::vector<ReplayEvent> read = recording_events(recording);
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves this helper
    // alone; the test that called it runs on.
    ASSERT_EQ(read.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(read[i].poll, events[i].poll) << i;
        EXPECT_EQ(read[i].kind, events[i].kind) << i;
        EXPECT_EQ(read[i].ticks, events[i].ticks) << i;
        EXPECT_EQ(read[i].key.make, events[i].key.make) << i;
        EXPECT_EQ(read[i].key.extended, events[i].key.extended) << i;
        // A release is of the key alone: what it types is not kept.
        if (events[i].kind == ReplayEventKind::key_down) {
            EXPECT_EQ(read[i].key.character, events[i].key.character) << i;
        }
    }
}

TEST(Crc32Test, KnownValues) {
    const std::string text = "123456789";
    // 0xCBF43926 is the published check value of the common CRC-32 for the digits 1 to 9, so this
    // ties the function to the standard and not just to itself.
    EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    // Carried from one call to the next.
    auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The first four digits, then the other five with the first result passed in, must give the
    // same value as all nine at once.
    EXPECT_EQ(crc32(bytes + 4, 5, crc32(bytes, 4)), 0xCBF43926u);
}

// Every kind of event, at every distance from the one before that changes its
// encoding, reads back as written, in one block or one block each.
TEST(RecordingFormatTest, EventsReadBackAsWritten) {
    // The keys cover an extended key, one that types a character, one that types nothing, and make
    // codes and characters at far ends: 127 with 255, and 0 with 1.
    const Key left{75, true, TYPES_SCAN_CODE}, a{30, false, 'a'}, shift{42, false, TYPES_NOTHING},
        high{127, false, 255}, low{0, false, 1};
    // The gaps sit on both sides of the one-byte limits. Ticks come 127 and then 128 polls after
    // the event before; repeats come 0, 63 and 64 after. Two events may share a poll, as at 256,
    // 300, 427 and 442, and the last three run up to MOST_POLLS itself, which must still be
    // accepted.
    const std::vector<ReplayEvent> events = {
        tick(0),
        tick(127),
        tick(255),
        tick(256),
        tick(256, 2),
        tick(300, TICKS_PER_DAY - 1),
        repeat(300),
        repeat(363),
        repeat(427),
        down(427, left),
        down(434, a),
        up(442, a),
        down(442, shift),
        up(100000, left),
        down(MOST_POLLS - 2, high),
        down(MOST_POLLS - 1, low),
        tick(MOST_POLLS),
    };
    // The end stands at the same poll as the last event and carries the largest count of time, so
    // the limits are tested as allowed values. The picture value has its top bit set, to show that
    // all 32 bits come back.
    RecordingFinish end;
    end.how = RecordingEnd::game_exit;
    end.status = 3;
    end.poll = MOST_POLLS;
    end.counts = LONGEST_RECORDING_COUNTS;
    end.text_mode = true;
    end.picture = 0xDEADBEEF;
    for (bool block_each : {false, true}) {
        std::vector<std::uint8_t> bytes = write(events, &end, block_each);
        Recording read;
        std::string reason;
        ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
        EXPECT_EQ(read.header.behaviour, 7u);
        EXPECT_EQ(read.header.program_version, "1.2.3");
        EXPECT_EQ(read.header.start_of_day, test_header().start_of_day);
        expect_same(events, read);
        ASSERT_TRUE(read.finished);
        EXPECT_EQ(read.finish.how, RecordingEnd::game_exit);
        EXPECT_EQ(read.finish.status, 3);
        EXPECT_EQ(read.finish.poll, MOST_POLLS);
        EXPECT_EQ(read.finish.counts, LONGEST_RECORDING_COUNTS);
        EXPECT_TRUE(read.finish.text_mode);
        EXPECT_EQ(read.finish.picture, 0xDEADBEEFu);
    }
}

// The common events take one byte each: a tick of the clock up to 127 polls
// after the event before, a repeat up to 63; a key named before takes two.
TEST(RecordingFormatTest, CommonEventsTakeOneByte) {
    // The size with no events is the header's alone, so each difference below is the cost of one
    // block.
    const std::size_t empty = write({}, nullptr).size();
    std::vector<ReplayEvent> events;
    std::uint64_t poll = 0;
    for (int i = 1; i <= 1000; ++i) {
        // Odd steps are ticks 127 polls on and even ones repeats 63 on, the farthest each reaches
        // in one byte. One poll more on either would lengthen the file and fail the sum.
        poll += i % 2 ? 127 : 63;
        events.push_back(i % 2 ? tick(poll) : repeat(poll));
    }
    // A payload of 1000 bytes is past 127, so its length takes two bytes of seven bits each.
    EXPECT_EQ(write(events, nullptr).size() - empty, 1000u + 2 + 4);  // the events, a length, a CRC
    const Key left{75, true, TYPES_SCAN_CODE};
    events = {down(1, left), up(2, left), down(3, left)};
    // The first press names the key and takes 4 bytes; the release and the second press refer to
    // that name and take 2 each. The length then fits in 1 byte, and the CRC takes 4.
    EXPECT_EQ(write(events, nullptr).size() - empty, 4u + 2 + 2 + 1 + 4);
}

// Sixteen keys or more: the oldest names give way, and still every key reads back.
TEST(RecordingFormatTest, ManyKeysReadBack) {
    std::vector<ReplayEvent> events;
    for (std::uint64_t i = 0; i < 100; ++i) {
        // Make codes run through 40 values before one returns, far more than sixteen names. The
        // key of i = 10 (make 30, not extended, character -1) comes back at i = 50 after 39
        // others, so a reader and a writer that drop names in a different order would disagree
        // here.
        Key key{static_cast<std::uint8_t>(i * 7 % 40), i % 3 == 0, static_cast<int16>(i % 5 == 0 ? -1 : 'a' + i % 26)};
        events.push_back(down(i * 2, key));
        // One key in four is never released, so presses and releases do not simply alternate.
        if (i % 4) events.push_back(up(i * 2 + 1, key));
    }
    std::vector<std::uint8_t> bytes = write(events, nullptr);
    Recording read;
    std::string reason;
    ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
    expect_same(events, read);
}

TEST(RecordingFormatTest, LongRunsSplitIntoBlocksThatReadBack) {
    std::vector<ReplayEvent> events;
    // Three polls apart, each tick takes one byte. No block is closed by hand until the very end,
    // so the writer has to split the run itself.
    for (std::uint64_t i = 1; i <= 3 * LARGEST_BLOCK; ++i) events.push_back(tick(i * 3));
    std::vector<std::uint8_t> bytes = write(events, nullptr);
    Recording read;
    std::string reason;
    ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
    expect_same(events, read);
    EXPECT_FALSE(read.finished);
}

// A file whose last block is whole but holds no end was cut off by a crash:
// it reads, not finished. One cut inside a block is truncated.
TEST(RecordingFormatTest, CutOffAtABlockIsReadCutInsideIsRefused) {
    // Each block here is 6 bytes: a length, one event and a 4-byte CRC. Cutting 6 bytes leaves the
    // header and the first event, cutting 12 the header alone, and both are whole files.
    std::vector<std::uint8_t> bytes = write({tick(5), tick(9)}, nullptr, true);
    Recording read;
    std::string reason;
    ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
    EXPECT_FALSE(read.finished);
    EXPECT_EQ(recording_events(read).size(), 2u);
    // Size 0 is left out because an empty file has a reason of its own. A file cut within its
    // magic counts as truncated too.
    for (std::size_t size = 1; size < bytes.size(); ++size) {
        bool whole = parse_recording(bytes.data(), size, read, reason);
        if (whole) {
            EXPECT_FALSE(read.finished);
        }
        // Only the ends of blocks are whole.
        EXPECT_EQ(whole, size == bytes.size() - 6 || size == bytes.size() - 12) << size << ": " << reason;
        if (!whole) {
            EXPECT_EQ(reason.rfind("it is truncated", 0), 0u) << size << ": " << reason;
        }
    }
}

// Rewrites the block at `at` (its length and payload given) with a good CRC,
// so that what it holds is read.
std::vector<std::uint8_t> with_block(std::vector<std::uint8_t> bytes, std::size_t at,
                                     const std::vector<std::uint8_t>& payload) {
    // Whatever stood from `at` on is dropped. With `at` at the end of the file nothing is, and the
    // block is simply appended.
    bytes.resize(at);
    std::size_t start = bytes.size();
    // The length goes out seven bits at a time, lowest first, with the top bit set on each byte
    // but the last: 200 becomes 0xC8, 0x01. The test for the end comes after the push, so a length
    // of 0 still writes its one byte.
    for (std::size_t length = payload.size();; length >>= 7) {
        bytes.push_back(static_cast<std::uint8_t>((length & 0x7F) | (length >= 0x80 ? 0x80 : 0)));
        if (length < 0x80) break;
    }
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    // The CRC covers the length bytes as well as the payload, which is why the sum begins at
    // `start`. It is stored lowest byte first.
    std::uint32_t crc = crc32(bytes.data() + start, bytes.size() - start);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return bytes;
}

TEST(RecordingFormatTest, BadFilesAreRefusedWithTheReason) {
    RecordingFinish end;
    const std::vector<std::uint8_t> good = write({tick(5), repeat(9)}, &end);
    // This comes to 27, so in the cases below the events block has its length at byte 27 and its
    // payload from byte 28. The check after it fails first if the header's size ever changes.
    const std::size_t header_end = 9 + 1 + 1 + 1 + 5 + 6 + 4;  // magic, format, length, header, CRC
    ASSERT_EQ(good[9], header_end - 9 - 1 - 4);
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](auto) { return std::vector<std::uint8_t>{}; }, "it is empty, not a PlinkVORT recording"},
        {"text",
         [](auto) {
             return std::vector<std::uint8_t>{'a', 't', ' ', '1', '\n'};
         },
         "it is not a PlinkVORT recording"},
        {"magic only",
         [](auto b) {
             b.resize(8);
             return b;
         },
         "it is truncated (it ends before its header)"},
        {"another format",
         [](auto b) {
             b[8] = 3;
             return b;
         },
         "it is of recording format 3; this program reads formats 1 and 2"},
        {"a bit flipped",
         [](auto b) {
             // This is the second byte of the payload. The length before it is untouched, so the
             // block is still found whole and it is the checksum that fails.
             b[header_end + 2] ^= 0x10;
             return b;
         },
         "it is damaged (the block at byte 27 fails its checksum)"},
        {"the checksum flipped",
         [](auto b) {
             b.back() ^= 1;
             return b;
         },
         "it is damaged (the block at byte 27 fails its checksum)"},
        {"cut in the header",
         [](auto b) {
             b.resize(14);
             return b;
         },
         "it is truncated (it ends inside the block at byte 9)"},
        {"cut in a block",
         [](auto b) {
             b.pop_back();
             return b;
         },
         "it is truncated (it ends inside the block at byte 27)"},
        {"a block of length 0",
         [](auto b) {
             b.resize(header_end);
             b.push_back(0);
             return b;
         },
         "it is damaged (a block of a bad length at byte 27)"},
        {"an unknown event", [](auto b) { return with_block(b, header_end, {0xF0}); },
         "it is damaged (an unknown event at byte 28)"},
        {"a key cut short",
         [](auto b) {
             // 0x05 is a good tick at byte 28, so the fault is reported at the key that follows
             // it, at 29.
             return with_block(b, header_end, {0x05, 0xD0});
         },
         "it is damaged (a key cut short at byte 29)"},
        {"a character past 255",
         [](auto b) {
             // The last two bytes spell 2 + 4 * 128 = 514, too large for a character. The fault is
             // placed at the start of the event and not at the number.
             return with_block(b, header_end, {0xDF, 0x00, 30, 0x82, 0x04});
         },
         "it is damaged (a key that types no character at byte 28)"},
        {"a key never named",
         [](auto b) {
             // The first four bytes name one key properly, at bytes 28 to 31. The event at 32 then
             // refers to a name that has not been given.
             return with_block(b, header_end, {0xDF, 0x00, 30, 0x02, 0xC1, 0x00});
         },
         "it is damaged (a key never named at byte 32)"},
        {"an overlong count",
         [](auto b) {
             // 0x80, 0x00 spells 0 in two bytes where one is enough; a count has one accepted
             // spelling, its shortest.
             return with_block(b, header_end, {0xE0, 0x80, 0x00});
         },
         "it is damaged (a bad count of polls at byte 28)"},
        {"too many polls",
         [](auto b) {
             // The first count is 0x20 shifted by 35 bits, 2 to the 40th polls, and is accepted.
             // The event at byte 35 goes one poll further and is the one refused.
             return with_block(b, header_end, {0xE0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0xE0, 0x01});
         },
         "it is damaged (more polls than a recording holds at byte 35)"},
        {"a day of ticks",
         [](auto b) {
             // The ticks are spelled 0xB0, 0x81, 0x60: 48 + 128 + 96 * 16384 = 1573040, a whole
             // day. One tick less is the most a single event may carry, as the test of reading
             // back shows.
             return with_block(b, header_end, {0xE1, 0x00, 0xB0, 0x81, 0x60});
         },
         "it is damaged (a bad count of clock ticks at byte 28)"},
        {"events after the end",
         [](auto b) {
             // Takes the payload out of the good block, without its one length byte and its CRC.
             // It is 12 bytes long, so the tick added after the end lands at byte 40.
             std::vector<std::uint8_t> payload(b.begin() + static_cast<long>(header_end) + 1, b.end() - 4);
             payload.push_back(0x01);
             return with_block(b, header_end, payload);
         },
         "it is damaged (events after its end at byte 40)"},
        {"a block after the end", [](auto b) { return with_block(b, b.size(), {0x01}); },
         "it is damaged (events after its end at byte 45)"},
        {"a bad end",
         [](auto b) {
             // This end is ten bytes long, like the one in the good file, so it is refused for its
             // values and not for its size.
             return with_block(b, header_end, {0xE2, 0, 2, 0, 0, 0, 0, 0, 0, 0});
         },
         "it is damaged (a bad end at byte 28)"},
        {"a program version with a blank",
         [](auto b) {
             b.resize(9);
             return with_block(b, 9, {0x01, 0x03, 'a', ' ', 'b', 0x00});
         },
         "it is damaged (a bad header at byte 9)"},
        {"a start past midnight",
         [](auto b) {
             b.resize(9);
             // The start is 4 shifted by 35 bits, 137438953472 counts, more than a day has.
             return with_block(b, 9, {0x01, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x04});
         },
         "it is damaged (a bad header at byte 9)"},
    };
    for (const Case& c : cases) {
        // The change gets a copy, so each case starts from the same good file.
        std::vector<std::uint8_t> bytes = c.change(good);
        Recording read;
        std::string reason;
        EXPECT_FALSE(parse_recording(bytes.data(), bytes.size(), read, reason)) << c.what;
        // The whole reason is compared, so the byte it names is tested along with the wording.
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

TEST(RecordingFormatTest, AnotherGameBehaviourIsRefusedNamingTheProgram) {
    std::vector<std::uint8_t> bytes = write({}, nullptr);
    Recording read;
    std::string reason;
    // Parsing does not look at the behaviour, so a recording of another game still reads;
    // recording_playable is the separate step that refuses it.
    ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
    EXPECT_TRUE(recording_playable(read, 7, reason));
    EXPECT_FALSE(recording_playable(read, 8, reason));
    EXPECT_EQ(reason,
              "it was recorded by PlinkVORT 1.2.3, whose game plays differently (game behaviour 7; this program's "
              "is 8)");
}

// A set of `levels` levels, each a row of bricks of colour 1, then colours
// that run on from cell to cell and level to level, 3 and 198 left empty:
// 255 levels hold every colour a brick may have.
std::vector<std::uint8_t> level_set(int levels) {
    // The set begins with its count of levels in one byte, which is why it can hold no more than
    // 255.
    std::vector<std::uint8_t> set = {static_cast<std::uint8_t>(levels)};
    for (int level = 0; level < levels; ++level) {
        for (std::size_t cell = 0; cell < RECORDED_LEVEL_CELLS; ++cell) {
            // The remainder runs from 0 to 256. The 256 does not fit a byte and becomes empty, as
            // do 3 and 198, the colours a set may not hold. Cell 20 of the level numbered 0 gets
            // 20, and of the one numbered 236 gets 256, so empty.
            int colour = static_cast<int>(cell + static_cast<std::size_t>(level)) % 257;
            colour = colour == 3 || colour == 198 || colour > 255 ? 0 : colour;
            // The first 15 cells are bricks whatever the sum gives, so no level is left without
            // one.
            set.push_back(static_cast<std::uint8_t>(cell < 15 ? 1 : colour));
        }
    }
    return set;
}

// The built-in levels keep the file as it always was: format 1, a header of
// the behaviour, the program version and the start of day, nothing more.
TEST(RecordingLevelsTest, TheBuiltInLevelsKeepFormatOneAndItsHeader) {
    std::vector<std::uint8_t> want(RECORDING_MAGIC, RECORDING_MAGIC + 8);
    want.push_back(1);
    // Spelled out byte by byte and not made by the writer, so that a change made to both writer
    // and reader is still caught. The leading 13 is the block's length, which the CRC below
    // covers.
    const std::vector<std::uint8_t> block = {13, 7, 5, '1', '.', '2', '.', '3', 0xB9, 0xEA, 0xE0, 0x82, 0xC0, 0x01};
    want.insert(want.end(), block.begin(), block.end());
    const std::uint32_t crc = crc32(block.data(), block.size());
    for (int i = 0; i < 4; ++i) want.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    EXPECT_EQ(write({}, nullptr), want);
}

// A set of levels goes into the header, in format 2, and reads back whole:
// one level, and the most a set holds, with events after it.
TEST(RecordingLevelsTest, ASetOfLevelsReadsBackInFormatTwo) {
    const std::vector<ReplayEvent> events = {tick(3), down(4, Key{75, true, TYPES_SCAN_CODE}), repeat(40)};
    RecordingFinish end;
    // The end must not come before the last event, which is at poll 40.
    end.poll = 50;
    for (int levels : {1, 2, static_cast<int>(MOST_RECORDED_LEVELS)}) {
        SCOPED_TRACE(levels);
        RecordingHeader header = test_header();
        header.level_set = level_set(levels);
        // The same events as in the other format, so the set and the format byte are what differ.
        const std::vector<std::uint8_t> bytes = write(events, &end, false, header);
        EXPECT_EQ(bytes[8], RECORDING_FORMAT_WITH_LEVELS);
        Recording read;
        std::string reason;
        ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
        EXPECT_EQ(read.header.level_set, header.level_set);
        EXPECT_EQ(read.header.program_version, "1.2.3");
        EXPECT_EQ(read.header.start_of_day, header.start_of_day);
        expect_same(events, read);
        EXPECT_TRUE(read.finished);
        // The set costs its own bytes and a little more for its length.
        EXPECT_LE(bytes.size(), write(events, &end).size() + header.level_set.size() + 2);
    }
}

// A header whose set is not one a game plays is refused as damaged, naming
// what is wrong and the byte at fault; a format 1 header holds no set.
TEST(RecordingLevelsTest, ADamagedSetIsRefusedWithTheReason) {
    const std::vector<std::uint8_t> fields = {7, 5, '1', '.', '2', '.', '3', 0};  // the header before a set
    // This is 19, and holds for a payload of 128 bytes or more. The two cases with hardly any set
    // have a one-byte length, so their faults lie one byte earlier, at 18.
    const std::size_t set_at = 9 + 2 + fields.size();                             // magic, format, a 2-byte length
    struct Case {
        const char* what;
        std::uint8_t format;
        std::function<void(std::vector<std::uint8_t>&)> change;  // of a good set of two levels
        std::string reason;
    };
    // Where the second level begins within the set: past the count and the first level's cells.
    const std::size_t level_2 = 1 + RECORDED_LEVEL_CELLS;
    const Case cases[] = {
        {"no set", 2, [](auto& set) { set.clear(); },
         "it is damaged (a set of levels without its count at byte " + std::to_string(set_at - 1) + ")"},
        {"no levels", 2, [](auto& set) { set = {0}; },
         "it is damaged (a set of no levels at byte " + std::to_string(set_at - 1) + ")"},
        {"a level short", 2, [](auto& set) { set[0] = 3; },
         "it is damaged (a set of levels cut short at byte " + std::to_string(set_at) + ")"},
        {"a cell short", 2, [](auto& set) { set.pop_back(); },
         "it is damaged (a set of levels cut short at byte " + std::to_string(set_at) + ")"},
        {"a cell more", 2, [](auto& set) { set.push_back(1); },
         "it is damaged (a set of levels longer than its count at byte " + std::to_string(set_at + 2 * level_2 - 1) +
             ")"},
        {"a level more than its count", 2, [](auto& set) { set[0] = 1; },
         "it is damaged (a set of levels longer than its count at byte " + std::to_string(set_at + level_2) + ")"},
        {"a wall brick", 2, [](auto& set) { set[20] = 3; },
         "it is damaged (a brick of colour 3 (the wall's) in level 1 at byte " + std::to_string(set_at + 20) + ")"},
        {"a background brick", 2, [&](auto& set) { set[level_2 + 179] = 198; },
         "it is damaged (a brick of colour 198 (the background's) in level 2 at byte " +
             std::to_string(set_at + level_2 + 179) + ")"},
        {"a level without a brick", 2,
         [&](auto& set) { std::fill(set.begin() + static_cast<long>(level_2), set.end(), 0); },
         "it is damaged (level 2 without a brick at byte " + std::to_string(set_at + level_2) + ")"},
        {"a set in format 1", 1, [](auto&) {}, "it is damaged (a bad header at byte 9)"},
    };
    auto file_of = [&](std::uint8_t format, const std::vector<std::uint8_t>& set) {
        // The payload is put together first and then given a proper length and CRC, so nothing but
        // the set, or its presence in format 1, can be refused.
        std::vector<std::uint8_t> payload = fields;
        payload.insert(payload.end(), set.begin(), set.end());
        std::vector<std::uint8_t> start(RECORDING_MAGIC, RECORDING_MAGIC + 8);
        start.push_back(format);
        return with_block(start, 9, payload);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> set = level_set(2);
        c.change(set);
        const std::vector<std::uint8_t> bytes = file_of(c.format, set);
        Recording read;
        std::string reason;
        EXPECT_FALSE(parse_recording(bytes.data(), bytes.size(), read, reason));
        EXPECT_EQ(reason, c.reason);
        std::size_t at = 0;
        // The set's own check must find the same faults without a file around it. In the last case
        // the set is good and the format is at fault, so there it finds no problem.
        EXPECT_EQ(recorded_level_set_problem(set.data(), set.size(), at).empty(), c.format == 1);
    }
    // The good set itself reads.
    const std::vector<std::uint8_t> bytes = file_of(2, level_set(2));
    Recording read;
    std::string reason;
    EXPECT_TRUE(parse_recording(bytes.data(), bytes.size(), read, reason)) << reason;
}

}  // namespace
