// Any script the parser accepts, run on the virtual clock for a few seconds:
// the game and the host must neither crash nor misbehave under the sanitizers.
// Shots land in one file of a private folder (each shot's file name in the
// script is replaced by it); state lines go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devices/headless/headless_host.h"
#include "devices/headless/script.h"
#include "game/start_up.h"
#include "state/game_state.h"

namespace {

std::string folder_path, shot_path;

void remove_folder() {
    std::remove(shot_path.c_str());
    rmdir(folder_path.c_str());
}

// The script's text with every shot's file name replaced by shot_path.
std::string shots_to_private_file(const Script& script) {
    std::string text;
    std::size_t copied = 0;
    ScriptReader reader;
    for (ScriptEvent event; next_script_event(script, reader, event);) {
        if (event.action != ScriptAction::shot) continue;
        auto start = static_cast<std::size_t>(event.file.data() - script.text.data());
        text.append(script.text, copied, start - copied);
        text += shot_path;
        copied = start + event.file.size();
    }
    return text.append(script.text, copied);
}

}  // namespace

// libFuzzer calls these by its own names.
extern "C" int LLVMFuzzerInitialize(int*, char***) {  // NOLINT(readability-identifier-naming)
    char folder[] = "/tmp/plinkvort-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    folder_path = folder;
    shot_path = folder_path + "/shot.png";
    std::atexit(remove_folder);
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
    Script script;
    std::string error;
    if (!parse_script("f", std::string(reinterpret_cast<const char*>(data), size), script, error)) return 0;
    if (script.shots && !parse_script("f", shots_to_private_file(script), script, error)) std::abort();
    game = GameState{};
    HeadlessOptions options;
    options.exit_process = false;
    options.time_limit = seconds_to_counts(3.0);
    if (!headless_start(options, std::move(script), error)) std::abort();
    try {
        start_up();
    } catch (const HeadlessStop& stop) {
        // The end of the script, the game's own exit or the time limit; a
        // failed shot would be status 2.
        if (stop.status == 2) std::abort();
    }
    return 0;
}
