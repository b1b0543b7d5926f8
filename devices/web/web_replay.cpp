// Recordings on the page: the recording the page handed over read and
// checked with the same parser as the window and the runner, so the reasons
// for refusing a file are theirs, and the run's own recording handed to the
// page.
#include "devices/web/web_replay.h"

#include <emscripten/emscripten.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/host_driver/host_driver.h"
#include "devices/replay/recorder.h"
#include "devices/web/web_page.h"

namespace {

// The largest recording the page replays. It is held as its bytes and its
// events read as the replay goes; 4 MiB is 40 to 50 hours of the page's own
// recording.
constexpr std::size_t PAGE_LARGEST_REPLAY = std::size_t{4} << 20;

Recording replayed;

// Reads the page's recording of `size` bytes: false, with the reason, when
// this program does not play it.
bool read_recording(std::size_t size, std::uint32_t behaviour, std::string& reason) {
    if (size > PAGE_LARGEST_REPLAY) {
        std::uint8_t head[sizeof RECORDING_MAGIC] = {};
        web_replay_copy(head, sizeof head);
        const bool ours = std::memcmp(head, RECORDING_MAGIC, sizeof head) == 0;
        reason = ours ? "it is larger than the page replays (" + std::to_string(PAGE_LARGEST_REPLAY >> 20) + " MB)"
                      : "it is not a PlinkVORT recording";
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    web_replay_copy(bytes.data(), static_cast<int>(size));
    return parse_recording(std::move(bytes), replayed, reason) && recording_playable(replayed, behaviour, reason);
}

}  // namespace

const Recording* web_replay_read(std::uint32_t behaviour) {
    replayed = Recording{};
    const int size = web_replay_size();
    if (size < 0) return nullptr;
    std::string reason;
    if (!read_recording(static_cast<std::size_t>(size), behaviour, reason)) {
        replayed = Recording{};
        web_replay_checked(reason.c_str());
        web_exit(2);
    }
    web_replay_checked("");
    return &replayed;
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_recording_take() {
    if (!recorder_on()) return 0;
    if (!recorder_can_stop_now()) return -1;
    const std::vector<std::uint8_t> bytes = recorder_bytes_stopped_now(driver_game_counts());
    web_take_recording(bytes.data(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}
