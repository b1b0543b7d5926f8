// The speaker on the headless host's virtual clock: the player runs as virtual
// time moves, and with --wav every sample is written, rendered by the same
// synthesis as the window's audio device.
#include "devices/headless/headless_audio.h"

#include "devices/headless/wav_file.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"

namespace {

constexpr int CHUNK = 4096;

WavFile wav;
std::int16_t chunk[CHUNK];

}  // namespace

bool headless_audio_open(const std::string& wav_path, std::string& error) {
    wav.discard();
    sound_reset();
    if (wav_path.empty()) return true;
    return wav.open(wav_path, SAMPLE_RATE, error);
}

void headless_audio_advance(std::int64_t now) {
    std::int64_t until = now * UNITS_PER_COUNT;
    if (!wav.file.file) {
        speaker_run(until, nullptr, 0);
        return;
    }
    while (speaker_clock() < until) wav.write(chunk, speaker_run(until, chunk, CHUNK));
}

bool headless_audio_close(bool keep, std::string& error) {
    sound_stop();
    if (!keep) {
        wav.discard();
        return true;
    }
    return wav.complete(error);
}

bool headless_audio_put_in_place(std::string& error) { return wav.put_in_place(error); }
