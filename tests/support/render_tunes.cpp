// render_tunes OUT.wav STRING...: plays the music strings one after another
// on the headless host, a short pause after each, and writes what the speaker
// played to OUT.wav. For listening to tunes and looking at them with sox.
#include <cstdint>
#include <cstdio>

#include "devices/headless/headless_host.h"
#include "devices/host.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_tunes OUT.wav STRING...\n");
        return 2;
    }
    HeadlessOptions options;
    options.wav_path = argv[1];
    Script script{"render_tunes", "", INT64_MAX, 0, false};
    std::string error;
    if (!headless_start(options, script, error)) {
        std::fprintf(stderr, "render_tunes: %s\n", error.c_str());
        return 2;
    }
    constexpr int PAUSE_TICKS = 100;
    for (int i = 2; i < argc; ++i) {
        play_music(argv[i]);
        while (note_queue_view().sounding) host_wait_for_player();
        for (int t = 0; t < PAUSE_TICKS; ++t) host_wait_for_player();
    }
    headless_finish(0);
}
