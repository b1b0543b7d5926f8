// Recordings on the page: the run recorded, or a recording the page handed
// over read, checked and replayed, with the same recorder, parser and
// replayer as the window and the runner, so the bytes and the reasons for
// refusing a file are theirs.
#include "devices/web/web_replay.h"

#include <emscripten/emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/replay/recorder.h"
#include "devices/web/web_page.h"

namespace {

// The largest recording the page replays. Its events take about 24 times its
// size in memory; 4 MiB is some 60 hours at the title.
constexpr std::size_t PAGE_LARGEST_REPLAY = std::size_t{4} << 20;

struct ReplayState {
    Recording recording;  // the recording replayed
    bool replaying = false;
};

ReplayState replay;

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
    return parse_recording(bytes.data(), bytes.size(), replay.recording, reason) &&
           recording_playable(replay.recording, behaviour, reason);
}

}  // namespace

void web_replay_open(RecordingHeader header, std::int64_t& start_of_day) {
    replay = ReplayState{};
    recorder_stop();
    replayer_stop();
    const int size = web_replay_size();
    if (size < 0) {
        header.start_of_day = start_of_day;
        recorder_start(header);
        return;
    }
    std::string reason;
    if (!read_recording(static_cast<std::size_t>(size), header.behaviour, reason)) {
        replay.recording = Recording{};
        web_replay_checked(reason.c_str());
        web_exit(2);
    }
    web_replay_checked("");
    replay.replaying = true;
    start_of_day = replay.recording.header.start_of_day;
    replayer_start(&replay.recording);
}

bool web_replaying() { return replay.replaying; }

int web_replay_end_at_poll(ReplayStep step) {
    std::string words;
    switch (step) {
        case ReplayStep::play: return 0;
        case ReplayStep::finished:
            if (replayer_check_picture(words)) {
                web_replay_ended(0, "");
                return 0;
            }
            web_replay_ended(2, words.c_str());
            return 1;
        case ReplayStep::cut_off: web_replay_ended(1, replayer_step_words(step).c_str()); return 0;
        case ReplayStep::out_of_step: web_replay_ended(2, replayer_step_words(step).c_str()); return 1;
    }
    return 1;
}

int web_replay_end_at_exit(int status) {
    std::string words;
    if (replayer_game_exit(status, words) && replayer_check_picture(words)) {
        web_replay_ended(0, "");
        return status;
    }
    web_replay_ended(2, words.c_str());
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_recording_take() {
    if (!recorder_on()) return 0;
    if (!recorder_can_stop_now()) return -1;
    const std::vector<std::uint8_t> bytes = recorder_bytes_stopped_now(web_game_counts());
    web_take_recording(bytes.data(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}
