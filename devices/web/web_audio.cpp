#include "devices/web/web_audio.h"

#include "devices/sound/note_queue.h"
#include "devices/sound/speaker.h"
#include "devices/sound/speaker_units.h"
#include "devices/web/web_page.h"

namespace {

// At most about 43 ms of samples at a time; the host advances far more often.
constexpr int CHUNK = 2048;
constexpr double UNITS_PER_SECOND = static_cast<double>(TIMER_HZ * UNITS_PER_COUNT);

std::int16_t samples[CHUNK];
bool last_chunk_sounded = false;

bool all_silent(const std::int16_t* from, int count) {
    for (int i = 0; i < count; ++i)
        if (from[i] != 0) return false;
    return true;
}

}  // namespace

void web_audio_advance(std::int64_t now) {
    const std::int64_t until = now * UNITS_PER_COUNT;
    if (!web_audio_running()) {
        speaker_run(until, nullptr, 0);
        last_chunk_sounded = false;
        return;
    }
    while (speaker_clock() < until) {
        const int count = speaker_run(until, samples, CHUNK);
        // Silence is not sent: the page plays nothing in between anyway.
        last_chunk_sounded = !all_silent(samples, count);
        if (last_chunk_sounded)
            web_play_samples(samples, count, static_cast<double>(speaker_clock()) / UNITS_PER_SECOND);
    }
}

bool web_audio_busy() { return last_chunk_sounded || note_queue_sounding() != 0 || note_queue_view().count > 0; }
