// The recording parser on any bytes, with a model check: whatever it reads
// writes back and reads again the same, and every series of events the
// recorder's writer is given (made from the input's bytes too) reads back as
// those events, however its blocks fall.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/replay/replay_format.h"
#include "tests/support/recording_events.h"

namespace {

// A recording as a series of events, the model a writer is given.
struct Events {
    RecordingHeader header;
    std::vector<ReplayEvent> events;
    bool finished = false;
    RecordingFinish finish;
};

Events events_of(const Recording& recording) {
    return Events{recording.header, recording_events(recording), recording.finished, recording.finish};
}

// Aborting is what makes the fuzzer record the input as a failure, and unlike assert it still
// works in builds that define NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

// The character counts only for key_down; the other fields are compared for every kind.
bool same_event(const ReplayEvent& a, const ReplayEvent& b) {
    return a.poll == b.poll && a.kind == b.kind && a.ticks == b.ticks && a.key.make == b.key.make &&
           a.key.extended == b.key.extended &&
           (a.kind != ReplayEventKind::key_down || a.key.character == b.key.character);
}

bool same_finish(const RecordingFinish& a, const RecordingFinish& b) {
    return a.how == b.how && a.status == b.status && a.poll == b.poll && a.counts == b.counts &&
           a.text_mode == b.text_mode && a.picture == b.picture;
}

// Writes `recording` with the writer, a block closed wherever `cuts` says.
std::vector<std::uint8_t> write(const Events& recording, const std::vector<bool>& cuts) {
    RecordingWriter writer;
    writer.start(recording.header);
    for (std::size_t i = 0; i < recording.events.size(); ++i) {
        writer.add(recording.events[i]);
        if (i < cuts.size() && cuts[i]) writer.end_block();
    }
    if (recording.finished) writer.finish(recording.finish);
    writer.end_block();
    return writer.bytes;
}

void check_reads_back(const Events& written, const std::vector<bool>& cuts) {
    std::vector<std::uint8_t> bytes = write(written, cuts);
    Recording parsed;
    std::string reason;
    require(parse_recording(bytes.data(), bytes.size(), parsed, reason));
    const Events read = events_of(parsed);
    require(read.header.behaviour == written.header.behaviour);
    require(read.header.program_version == written.header.program_version);
    require(read.header.start_of_day == written.header.start_of_day);
    require(read.header.level_set == written.header.level_set);
    require(read.events.size() == written.events.size());
    for (std::size_t i = 0; i < read.events.size(); ++i) require(same_event(read.events[i], written.events[i]));
    require(read.finished == written.finished);
    if (read.finished) require(same_finish(read.finish, written.finish));
}

// The input's bytes as a series of events a recorder could write: polls
// that only go forward, within the format's limits.
Events events_from(const std::uint8_t* data, std::size_t size, std::vector<bool>& cuts) {
    Events recording;
    recording.header.behaviour = size ? data[0] : 0;
    recording.header.program_version = "1.0.0";
    recording.header.start_of_day = size > 1 ? data[1] * (COUNTS_PER_DAY / 256) + data[0] : 0;
    // One input in three plays a set of levels, each cell of it a byte of the
    // input, those that draw no brick (3, 198) empty, a brick in each level.
    if (size % 3 == 1) {
        const std::size_t levels = 1 + data[size - 1] % 3;
        std::vector<std::uint8_t>& set = recording.header.level_set;
        set.push_back(static_cast<std::uint8_t>(levels));
        for (std::size_t cell = 0; cell < levels * RECORDED_LEVEL_CELLS; ++cell) {
            const std::uint8_t colour = data[cell % size];
            set.push_back(cell % RECORDED_LEVEL_CELLS == 0 ? 1 : colour == 3 || colour == 198 ? 0 : colour);
        }
        std::size_t at = 0;
        require(recorded_level_set_problem(set.data(), set.size(), at).empty());
    }
    std::uint64_t poll = 0;
    std::int64_t ticks = 0;
    for (std::size_t i = 2; i + 2 < size; i += 3) {
        const std::uint8_t what = data[i], a = data[i + 1], b = data[i + 2];
        std::uint64_t step = what & 0x40 ? static_cast<std::uint64_t>(a) << (b % 32) : a;
        if (poll + step >= MOST_POLLS) break;
        poll += step;
        ReplayEvent event{};
        event.poll = poll;
        switch (what & 3) {
            case 0: {
                event.kind = ReplayEventKind::tick;
                event.ticks = what & 0x80 ? 1 + b * 6000u : 1;
                if ((ticks += event.ticks) > LONGEST_RECORDING_COUNTS / COUNTS_PER_TICK) return recording;
                break;
            }
            case 1: event.kind = ReplayEventKind::repeat; break;
            default:
                event.kind = (what & 3) == 2 ? ReplayEventKind::key_down : ReplayEventKind::key_up;
                event.key.make = b;
                event.key.extended = (what & 0x20) != 0;
                event.key.character =
                    event.kind == ReplayEventKind::key_down ? static_cast<int16>(a - 1) : TYPES_NOTHING;
                break;
        }
        recording.events.push_back(event);
        cuts.push_back((what & 0x10) != 0);
    }
    if (size % 2) {
        recording.finished = true;
        recording.finish.how = size % 4 == 1 ? RecordingEnd::game_exit : RecordingEnd::stopped;
        recording.finish.status = size > 2 ? data[2] : 0;
        recording.finish.poll = poll + (size > 3 ? data[3] : 0);
        recording.finish.counts = static_cast<std::int64_t>(size) * TIMER_HZ;
        recording.finish.text_mode = size > 4 && data[4] & 1;
        recording.finish.picture = static_cast<std::uint32_t>(size * 2654435761u);
    }
    return recording;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Recording read;
    std::string reason;
    if (parse_recording(data, size, read, reason)) {
        require(reason.empty());
        // What the recording holds is the file itself, whose events are read from it.
        require(read.bytes.size() == size);
        const Events events = events_of(read);
        require(events.events.size() <= size);
        check_reads_back(events, {});
    } else {
        require(!reason.empty());
    }
    std::vector<bool> cuts;
    check_reads_back(events_from(data, size, cuts), cuts);
    return 0;
}
