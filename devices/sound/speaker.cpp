// The speaker's player and its clock. The clock moves on in segments that end
// at sound ticks: at each tick the player steps the note queue, and the tone
// it leaves sounding is rendered up to the next tick. A tone started by
// play_music between ticks is picked up where the next segment begins. With
// no one listening and nothing playing the ticks change nothing but their
// count, so a silence of any length is crossed in one step.
#include "devices/sound/speaker.h"

#include <algorithm>

#include "devices/sound/note_queue.h"
#include "devices/sound/square_voice.h"

namespace {

struct Speaker {
    std::int64_t clock;      // units
    std::int64_t next_tick;  // time of the next sound tick
    std::uint64_t ticks;
    SquareVoice voice;
};

// A tick at time 0 would shorten a note started at the very start, so the
// first tick comes one tick period in.
Speaker speaker{0, UNITS_PER_SOUND_TICK, 0, {}};

// Unheard, with nothing playing, each tick up to `until` (and at it) would
// only be counted: they are counted all at once, and the clock set there.
void skip_silent_ticks(std::int64_t until) {
    if (speaker.next_tick <= until) {
        const std::int64_t ticks = (until - speaker.next_tick) / UNITS_PER_SOUND_TICK + 1;
        speaker.ticks += static_cast<std::uint64_t>(ticks);
        speaker.next_tick += ticks * UNITS_PER_SOUND_TICK;
    }
    speaker.clock = until;
}

}  // namespace

void speaker_reset() {
    note_queue_clear();
    speaker = Speaker{0, UNITS_PER_SOUND_TICK, 0, {}};
    voice_reset(speaker.voice);
}

int speaker_run(std::int64_t until, std::int16_t* out, int capacity) {
    if (out) {
        // No further than the last sample that fits.
        std::int64_t last = speaker.voice.next_sample + capacity - 1;
        until = std::min(until, last * UNITS_PER_SAMPLE + 1);
    }
    int written = 0;
    while (true) {
        while (speaker.next_tick <= speaker.clock) {
            note_queue_tick();
            ++speaker.ticks;
            speaker.next_tick += UNITS_PER_SOUND_TICK;
        }
        if (speaker.clock >= until) break;
        if (!out && !note_queue_playing()) {
            voice_set_divisor(speaker.voice, speaker.clock, 0);
            skip_silent_ticks(until);
            return written + voice_render(speaker.voice, until, nullptr);
        }
        voice_set_divisor(speaker.voice, speaker.clock, divisor_for(note_queue_sounding()));
        std::int64_t end = std::min(until, speaker.next_tick);
        written += voice_render(speaker.voice, end, out ? out + written : nullptr);
        speaker.clock = end;
    }
    return written;
}

void speaker_render(std::int16_t* out, int frames) {
    std::int64_t last = speaker.voice.next_sample + frames - 1;
    speaker_run(last * UNITS_PER_SAMPLE + 1, out, frames);
}

std::int64_t speaker_clock() { return speaker.clock; }
std::uint64_t speaker_tick_count() { return speaker.ticks; }