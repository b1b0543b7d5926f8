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

// Samples before the first that sounds.
int leading_silence(const std::int16_t* from, int count) {
    int silent = 0;
    while (silent < count && from[silent] == 0) ++silent;
    return silent;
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
        // Silence is not sent, not even before a note starts: the page plays
        // nothing in between anyway, and a batch that reaches back before
        // the last hand-over would arrive too late to be played in time.
        const int silent = leading_silence(samples, count);
        last_chunk_sounded = silent < count;
        if (last_chunk_sounded)
            web_play_samples(samples + silent, count - silent, static_cast<double>(speaker_clock()) / UNITS_PER_SECOND,
                             static_cast<double>(now) / TIMER_HZ);
    }
}

bool web_audio_busy() { return last_chunk_sounded || note_queue_sounding() != 0 || note_queue_view().count > 0; }
