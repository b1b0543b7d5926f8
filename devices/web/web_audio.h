#pragma once
#include <cstdint>

// The speaker in the browser. The player runs on the game's clock: whenever
// the host advances it, the samples of the time passed are rendered by the
// speaker and handed to the page, which schedules them in Web Audio at a
// fixed distance behind the game's clock. Before the page may play sound (a
// browser starts audio only after a key or a click) the player runs silently
// on the same clock, so nothing ever waits for audio.

// Runs the player up to `now` (timer counts since the host started).
void web_audio_advance(std::int64_t now);

// Whether the speaker is sounding or has notes waiting: the host then wakes
// often enough to hand the samples over in time.
bool web_audio_busy();
