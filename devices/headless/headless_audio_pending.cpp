// Placeholder until the speaker lands: no WAV output yet.
#include "devices/headless/headless_audio.h"

bool headless_audio_open(const std::string& wav_path, std::string& error) {
    if (wav_path.empty()) return true;
    error = "--wav: sound output is not built yet";
    return false;
}
void headless_audio_advance(std::int64_t) {}
bool headless_audio_close(bool, std::string&) { return true; }
