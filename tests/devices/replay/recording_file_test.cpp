// What a recording costs the program that replays it: the heap this program
// holds at its most while a crafted file is read, checked and replayed to
// its end, against the file's size. A program of its own, since it counts
// every allocation through its own operator new.
#include "devices/replay/recording_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "devices/keyboard/keyboard_host.h"
#include "devices/replay/replayer.h"

namespace {

// The heap in use and its most since the last reset, in bytes. Each block
// carries its size in front of it, so that its release counts it off.
std::atomic<std::size_t> heap_now{0}, heap_most{0};
constexpr std::size_t FRONT = alignof(std::max_align_t);

void* take(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + FRONT));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = heap_now += size;
    for (std::size_t most = heap_most; now > most && !heap_most.compare_exchange_weak(most, now);) {
    }
    return block + FRONT;
}

void give(void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - FRONT;
    heap_now -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return take(size); }
void* operator new[](std::size_t size) { return take(size); }
void operator delete(void* pointer) noexcept { give(pointer); }
void operator delete[](void* pointer) noexcept { give(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { give(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { give(pointer); }

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t BEHAVIOUR = 5;
constexpr std::size_t EVENTS = std::size_t{1} << 22;  // a 4 MB file of one-byte events
// What the reading and the replay may hold beyond the file's own bytes.
constexpr std::size_t SLACK = 256 << 10;

RecordingHeader header(std::uint32_t behaviour) {
    RecordingHeader h;
    h.behaviour = behaviour;
    h.program_version = "1.0.0";
    h.start_of_day = 0;
    return h;
}

// EVENTS events of one kind, all at the first poll, with no end (cut off):
// the most events a file of its size holds; with a set of `levels` levels
// when not 0.
std::vector<std::uint8_t> crafted(ReplayEventKind kind, bool block_each, std::uint32_t behaviour = BEHAVIOUR,
                                  std::size_t levels = 0) {
    RecordingWriter writer;
    RecordingHeader h = header(behaviour);
    if (levels) {
        h.level_set.assign(1 + levels * RECORDED_LEVEL_CELLS, 1);
        h.level_set[0] = static_cast<std::uint8_t>(levels);
    }
    writer.start(h);
    const Key a{30, false, 'a'};
    for (std::size_t i = 0; i < (block_each ? EVENTS / 6 : EVENTS); ++i) {
        ReplayEvent event{1, kind, Key{}, kind == ReplayEventKind::tick ? 1u : 0u};
        if (kind == ReplayEventKind::key_down) {
            event.kind = i % 2 ? ReplayEventKind::key_up : ReplayEventKind::key_down;
            event.key = a;
        }
        writer.add(event);
        if (block_each) writer.end_block();
    }
    writer.end_block();
    return std::move(writer.bytes);
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Replays a recording to its end, as a host does, poll by poll.
void replay_to_the_end(const Recording& recording) {
    keyboard_reset();
    replayer_start(&recording);
    std::int64_t now = 0;
    std::uint64_t polls = 0;
    ReplayStep step = ReplayStep::play;
    while (step == ReplayStep::play && ++polls < 1000) {
        now = std::max(now + 12, replayer_next_poll_time());
        step = replayer_poll(now);
    }
    EXPECT_EQ(step, ReplayStep::cut_off);
    replayer_stop();
}

struct Case {
    const char* what;
    std::vector<std::uint8_t> (*make)();
    bool through_pipe;
    const char* refusal;   // the start of the reason; nullptr: it replays
    double most_per_byte;  // the heap at its most, per byte of the file, beside SLACK
};

const Case CASES[] = {
    {"repeats", [] { return crafted(ReplayEventKind::repeat, false); }, false, nullptr, 1.0},
    {"clock ticks", [] { return crafted(ReplayEventKind::tick, false); }, false, nullptr, 1.0},
    {"keys down and up", [] { return crafted(ReplayEventKind::key_down, false); }, false, nullptr, 1.0},
    {"one event a block", [] { return crafted(ReplayEventKind::repeat, true); }, false, nullptr, 1.0},
    {"repeats after a set of the most levels",
     [] { return crafted(ReplayEventKind::repeat, false, BEHAVIOUR, MOST_RECORDED_LEVELS); }, false, nullptr, 1.0},
    {"damaged in its last byte, read whole first",
     [] {
         auto bytes = crafted(ReplayEventKind::repeat, false);
         bytes.back() ^= 1;
         return bytes;
     },
     false, "it is damaged (the block at byte ", 1.0},
    {"of another game behaviour, read whole first", [] { return crafted(ReplayEventKind::repeat, false, 6); }, false,
     "it was recorded by PlinkVORT 1.0.0, whose game plays differently", 1.0},
    // A pipe's size is known only at its end: the room for it doubles as it
    // comes, the old room let go once the new one holds its bytes.
    {"repeats through a pipe", [] { return crafted(ReplayEventKind::repeat, false); }, true, nullptr, 3.0},
    {"damaged, through a pipe",
     [] {
         auto bytes = crafted(ReplayEventKind::repeat, false);
         bytes.back() ^= 1;
         return bytes;
     },
     true, "it is damaged (the block at byte ", 3.0},
};

// Every crafted recording costs the replaying program its own size (up to
// three times that in room through a pipe) and little more, however many events it packs, and
// one refused is refused as before.
TEST(RecordingFileMemory, ARecordingCostsItsOwnSize) {
    const fs::path dir = fs::temp_directory_path() / ("plinkvort-recording-memory-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const Case& c : CASES) {
        const fs::path file = dir / "crafted.pvr";
        std::size_t size = 0;
        {
            const std::vector<std::uint8_t> bytes = c.make();
            size = bytes.size();
            write_file(file, bytes);
        }
        std::string path = file.string();
        std::thread feeder;
        int pipe_ends[2] = {-1, -1};
        if (c.through_pipe) {
            ASSERT_EQ(pipe(pipe_ends), 0);
            path = "/proc/self/fd/" + std::to_string(pipe_ends[0]);
            feeder = std::thread([&] {
                std::FILE* in = std::fopen(file.string().c_str(), "rb");
                char chunk[1 << 15];
                for (std::size_t got; in && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
                    if (write(pipe_ends[1], chunk, got) != static_cast<ssize_t>(got)) break;
                if (in) std::fclose(in);
                close(pipe_ends[1]);
            });
        }
        heap_most = heap_now.load();
        const std::size_t before = heap_now;
        {
            Recording recording;
            std::string reason;
            const bool loaded = load_recording(path, BEHAVIOUR, recording, reason);
            if (feeder.joinable()) feeder.join();
            if (c.refusal) {
                EXPECT_FALSE(loaded) << c.what;
                EXPECT_EQ(reason.rfind(c.refusal, 0), 0u) << c.what << ": " << reason;
            } else {
                ASSERT_TRUE(loaded) << c.what << ": " << reason;
                replay_to_the_end(recording);
            }
        }
        if (pipe_ends[0] >= 0) close(pipe_ends[0]);
        const std::size_t most = heap_most - before;
        EXPECT_LE(most, static_cast<std::size_t>(c.most_per_byte * static_cast<double>(size)) + SLACK)
            << c.what << ": " << most << " bytes at most for a file of " << size;
    }
    fs::remove_all(dir);
}

// A file larger than any recording is refused from its size, unread: it
// costs next to nothing, however large.
TEST(RecordingFileMemory, ALargerFileIsRefusedUnread) {
    const fs::path file = fs::temp_directory_path() / ("plinkvort-too-large-" + std::to_string(getpid()) + ".pvr");
    write_file(file, crafted(ReplayEventKind::repeat, false));
    fs::resize_file(file, LARGEST_RECORDING + 1);  // sparse: no disk taken
    heap_most = heap_now.load();
    const std::size_t before = heap_now;
    Recording recording;
    std::string reason;
    EXPECT_FALSE(load_recording(file.string(), BEHAVIOUR, recording, reason));
    EXPECT_EQ(reason, "it is larger than any recording (64 MB)");
    EXPECT_LE(heap_most - before, SLACK);
    fs::resize_file(file, 0);
    EXPECT_FALSE(load_recording(file.string(), BEHAVIOUR, recording, reason));
    EXPECT_EQ(reason, "it is empty, not a PlinkVORT recording");
    fs::remove(file);
}

}  // namespace
